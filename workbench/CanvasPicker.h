// The point editor of the waveform view: an event filter on the plot's
// canvas that picks, drags, inserts and deletes boundary points of the
// visible "vad", "sad" and "label" curves. It draws nothing itself.
#pragma once

#include <QObject>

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

signals:
    // A curve and a segment index picked by a press or a right double-click.
    void clicked(QwtPlotCurve *curve, int index);
    // A left double-click away from every point, with the segment under it.
    void dblClicked(QwtPlotCurve *curve, int index);

private:
    QwtPlotCurve *selectedCurve = nullptr; // curve of the selected point; null: none
    int selectedIndex = -1;                // point index in that curve; -1: none
    bool constrain;
    int dragMode;
};
