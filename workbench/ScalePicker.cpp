/*
 * Filters the events of a plot's axis widgets and reports presses as scale values. eventFilter()
 * passes a press to axisPressed(), which asks PlotGeometry for the sensitive area and emits
 * clicked() with the value under the mouse. The plot is the parent, so the picker lives as long as
 * the plot does.
 */
#include "workbench/ScalePicker.h"

#include "workbench/PlotGeometry.h"
#include "workbench/qwt_compat.h"

#include <QMouseEvent>

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <cmath>

ScalePicker::ScalePicker(QwtPlot *plot)
    : QObject(plot)
{
    for (int axis = 0; axis < QwtCompat::AxisCount; ++axis) {
        if (QwtScaleWidget *scale = plot->axisWidget(axis))
            scale->installEventFilter(this);
    }
}

bool ScalePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A watched object that is no scale widget falls through to the base class, and its press
        // is not consumed.
        if (auto *scale = qobject_cast<QwtScaleWidget *>(watched)) {
            axisPressed(scale, static_cast<QMouseEvent *>(event)->pos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScalePicker::axisPressed(const QwtScaleWidget *scale, const QPoint &pos)
{
    const QwtScaleDraw *draw = scale->scaleDraw();
    const int alignment = draw->alignment();
    // Rounded up so that the area covers a fractional tick length: 7.5 becomes 8.
    const int tick = static_cast<int>(std::ceil(draw->maxTickLength()));
    const QRect area = PlotGeometry::scalePressArea(alignment, scale->margin(), tick,
                                                    scale->startBorderDist(), scale->endBorderDist(),
                                                    scale->width(), scale->height());
    // The axis number comes from the widget's alignment, as does the choice of x or y. The
    // position is in the widget's own pixels, the same ones the scale's map uses, so its inverse
    // gives the value. The area reaches past the ends of the scale, so a press there can give a
    // value outside the axis range.
    int axis = -1;
    int coordinate = 0; // along the scale
    switch (alignment) {
    case QwtScaleDraw::BottomScale: axis = QwtCompat::XBottom; coordinate = pos.x(); break;
    case QwtScaleDraw::TopScale: axis = QwtCompat::XTop; coordinate = pos.x(); break;
    case QwtScaleDraw::LeftScale: axis = QwtCompat::YLeft; coordinate = pos.y(); break;
    case QwtScaleDraw::RightScale: axis = QwtCompat::YRight; coordinate = pos.y(); break;
    default:
        emit clicked(-1, 0.0);
        return;
    }
    // Presses on the title or on labels far from the ticks give nothing.
    if (area.contains(pos))
        emit clicked(axis, draw->scaleMap().invTransform(coordinate));
}
