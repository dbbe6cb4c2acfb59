// Mouse navigation shared by the views, attached to a plot's canvas: the
// wheel zooms x, Shift + wheel zooms y, Shift + left drag pans, a tracker
// shows the position, and Ctrl + left drag zooms to a rectangle (Ctrl +
// right goes back to the whole signal, a third pattern one step back).
#pragma once

#include <Qt>

class QColor;
class QwtPlot;

namespace PlotNavigation {

// pen colours the rubber bands and the tracker; the third zoomer pattern
// (one step back) is the right button with backModifiers. Call it after
// every other event filter of the canvas, so these objects see events first.
void install(QwtPlot *plot, const QColor &pen, Qt::KeyboardModifiers backModifiers);

} // namespace PlotNavigation
