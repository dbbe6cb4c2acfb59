// The waveform view of the current recording: the samples ("pcm") with the
// step curves of the frame VAD ("vad"), the neural SAD ("sad") and the file's
// own label ("label") over them, all built once by the constructor. The
// point editor edits the step curves on the canvas; the main window reads the
// edited boundaries and the samples back through the members below. The view
// also carries the play-position marker and the value marker of axis clicks.
// GUI thread only.
#pragma once

#include "engine/sad_engine.h"

#include <QString>
#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>

#include <cstdint>

class QwtPlotCurve;

class PcmPlot : public QwtPlot
{
    Q_OBJECT

public:
    // Copies what it keeps; the caller frees samples. vad may be null only
    // when no SAD model is loaded. label_times are the label's boundaries
    // (empty: no "label" curve); sad_refine non-zero refines the "sad" curve.
    PcmPlot(QWidget *parent, VadHandle *vad, const std::int16_t *samples, u64 n, int rate,
            const QVector<double> &label_times, int sad_refine);
    ~PcmPlot() override;

    // Samples start up to min(end, sample count) of the "pcm" curve, in a new
    // array from the C allocator that the caller releases with free(); returns
    // their number. 0 with *out null when that range is empty or there is no
    // "pcm" curve. With remember the range becomes the play marker's range
    // (also when nothing was copied).
    u64 getPcm(std::int16_t **out, u64 start, u64 end, bool remember);

    // The x values of the first curve titled name, fraction dropped; empty
    // when there is none.
    QVector<quint64> curvePoints(QString name);

    // Segment i (points i and i + 1) of the curve titled name.
    bool segmentRange(QString name, int i, u64 *start, u64 *end);

    // Canvas pixel px as a sample position on the x axis of "pcm"; 0 without
    // such a curve.
    double sampleAt(double px);

    // Shows or hides the first curve titled name and raises it above the
    // others; false when there is none.
    bool showCurve(QString name, bool visible);

    // Moves the boundaries of the curve titled name with a fresh libfvad pass
    // and merges pauses shorter than min_gap samples.
    void correctCurve(QString name, int mode, int flags, int threshold, int min_gap);
    // Draws the streaming detector's decisions as a new curve "sadtest".
    void runSadTest();

signals:
    void clicked(QString curve, int index);
    void dblClicked(QString curve, int index);

public slots:
    // Guide line of an axis click (ScalePicker): horizontal at y = base for
    // axis 0 or 1, vertical at x = base for axis 2 or 3.
    void updateMarker(int axis, double base);
    // Play marker: follows the play clock over the remembered range.
    void updatePlay();
    void play();
    void stopPlay();
    // The point editor picked a point: the curve is raised and the pick
    // passed on by the curve's title.
    void onClicked(QwtPlotCurve *curve, int index);
    void onDblClicked(QwtPlotCurve *curve, int index);

private:
    QwtPlotCurve *findCurve(const QString &name) const;
    QwtPlotCurve *addCurve(const QString &title, const QColor &colour, int style);
    void raise(QwtPlotCurve *curve);

    QwtPlotMarker *valueMarker;  // null until the first axis click; then owned by the plot
    QElapsedTimer playClock;     // started when a play begins (QTime's clock is deprecated)
    QTimer playTimer;            // drives updatePlay
    QwtPlotMarker playMarker;    // vertical play-position line, hidden until the first play
    u64 playStart;               // sample range being played
    u64 playEnd;
    int sampleRate;              // samples per second (8000)
    int topZ;                    // z last given to a raised curve
};
