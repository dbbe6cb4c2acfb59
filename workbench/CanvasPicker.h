// The point editor of the waveform view: an event filter on the plot's
// canvas that picks, drags, inserts and deletes boundary points of the
// visible "vad", "sad" and "label" curves, and plays the segment ending at a
// Control-clicked point. It draws nothing itself; it only replaces the
// curves' points, which the plot then redraws. GUI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QVector>

class QwtPlot;
class QwtPlotCurve;

class CanvasPicker : public QObject
{
    Q_OBJECT

public:
    // parent = plot; no selection; installs itself on the plot's canvas.
    // constrain keeps a dragged point between its neighbours; dragMode 1
    // moves x only, 2 y only, 3 both.
    CanvasPicker(bool constrain, int dragMode, QwtPlot *plot);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The selected point; null and -1 when nothing is selected.
    QwtPlotCurve *selectedPointCurve() const { return selectedCurve; }
    int selectedPointIndex() const { return selectedIndex; }

signals:
    // A curve and a segment index picked by a press or a right double-click.
    void clicked(QwtPlotCurve *curve, int index);
    // A left double-click away from every point, with the segment under it.
    void dblClicked(QwtPlotCurve *curve, int index);

private:
    // How selectPoint was reached.
    enum SelectMode { RightDoubleClick = 0, Press = 1, LeftDoubleClick = 2 };

    QwtPlot *plot() const;
    // Visible plot curves titled "vad", "sad" or "label", in item order.
    QVector<QwtPlotCurve *> editableCurves() const;

    void selectPoint(const QPoint &pos, int mode, double threshold);
    void dragPoint(const QPoint &pos);
    void insertSegment(const QPoint &pos);
    void deletePair();
    void release(const QPoint &pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void playSegmentAt(const QPoint &pos);
    void clearSelection();

    QwtPlotCurve *selectedCurve = nullptr; // curve of the selected point; null: none
    int selectedIndex = -1;                // point index in that curve; -1: none
    bool constrain;
    int dragMode;
};
