// The guide line that an axis click places on a view (ScalePicker): shared by
// the waveform and the spectrogram view.
#pragma once

class QwtPlot;
class QwtPlotMarker;

namespace ValueMarker {

// Creates the marker on first use (marker null: a light grey dotted line of
// width 2, attached to plot), then makes it a horizontal line at y = base for
// axis 0 or 1, a vertical line at x = base for axis 2 or 3, and redraws the
// plot. Returns the marker, which the plot owns.
QwtPlotMarker *update(QwtPlot *plot, QwtPlotMarker *marker, int axis, double base);

} // namespace ValueMarker
