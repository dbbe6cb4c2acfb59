/*
 * Attaches two magnifiers, a panner, a picker and a zoomer to the canvas of a plot. The canvas is
 * their parent and deletes them, so nothing is returned or kept. Different modifier keys separate
 * the gestures that share the wheel or a mouse button.
 */
#include "workbench/PlotNavigation.h"

#include "workbench/qwt_compat.h"

#include <QColor>
#include <QPen>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_zoomer.h>

namespace PlotNavigation {

void install(QwtPlot *plot, const QColor &pen, Qt::KeyboardModifiers backModifiers)
{
    QWidget *canvas = plot->canvas();

    auto *xMagnifier = new QwtPlotMagnifier(canvas);
    // Each magnifier gives up one axis, so that x and y can be scaled separately by different
    // wheel modifiers.
    xMagnifier->setAxisEnabled(QwtCompat::YLeft, false);

    auto *yMagnifier = new QwtPlotMagnifier(canvas);
    yMagnifier->setWheelModifiers(Qt::ShiftModifier);
    yMagnifier->setAxisEnabled(QwtCompat::XBottom, false);

    auto *panner = new QwtPlotPanner(canvas);
    panner->setMouseButton(Qt::LeftButton, Qt::ShiftModifier);

    auto *picker = new QwtPlotPicker(QwtCompat::XBottom, QwtCompat::YLeft, QwtPicker::CrossRubberBand,
                                     QwtPicker::AlwaysOn, canvas);
    // The picker takes ownership of the state machine. This one selects from press to release,
    // while the tracker text shows without any press.
    picker->setStateMachine(new QwtPickerDragPointMachine());
    picker->setRubberBandPen(QPen(pen));
    picker->setTrackerPen(QPen(pen));
    picker->setRubberBand(QwtPicker::CrossRubberBand);

    auto *zoomer = new QwtPlotZoomer(canvas, false);
    zoomer->setRubberBandPen(QPen(pen));
    zoomer->setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::ControlModifier);
    zoomer->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
    zoomer->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton, backModifiers);
    // Replots, then takes the resulting axis ranges as the bottom of the zoom stack. Curves or
    // scales set later do not change that base by themselves.
    zoomer->setZoomBase(true);
}

} // namespace PlotNavigation
