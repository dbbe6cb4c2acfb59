// The spectrogram view of the current recording, below the waveform: time
// in samples on the x axis, frequency in Hz on the y axis, log power in
// colour; the same mouse navigation and axis-click marker as the waveform
// view. GUI thread only; the plotting library renders the picture on its own
// threads, which only read the data.
#pragma once

#include <qwt_plot.h>

#include <cstdint>

class QwtPlotMarker;

class SpectrogramPlot : public QwtPlot
{
    Q_OBJECT

public:
    // Computes the spectrogram of count samples at rate Hz (copied; the
    // caller keeps its buffer) and builds the whole view.
    SpectrogramPlot(QWidget *parent, const std::int16_t *samples, std::uint64_t count, int rate);

public slots:
    // Guide line of an axis click (ScalePicker): horizontal at y = base for
    // axis 0 or 1, vertical at x = base for axis 2 or 3.
    void updateMarker(int axis, double base);

private:
    QwtPlotMarker *valueMarker = nullptr;  // none until the first axis click; owned by the plot
};
