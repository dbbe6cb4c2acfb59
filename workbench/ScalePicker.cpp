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
    const int tick = static_cast<int>(std::ceil(draw->maxTickLength()));
    const QRect area = PlotGeometry::scalePressArea(alignment, scale->margin(), tick,
                                                    scale->startBorderDist(), scale->endBorderDist(),
                                                    scale->width(), scale->height());
    switch (alignment) {
    case QwtScaleDraw::BottomScale:
    case QwtScaleDraw::TopScale:
        if (area.contains(pos))
            emit clicked(alignment == QwtScaleDraw::BottomScale ? QwtCompat::XBottom : QwtCompat::XTop,
                         draw->scaleMap().invTransform(pos.x()));
        break;
    case QwtScaleDraw::LeftScale:
    case QwtScaleDraw::RightScale:
        if (area.contains(pos))
            emit clicked(alignment == QwtScaleDraw::LeftScale ? QwtCompat::YLeft : QwtCompat::YRight,
                         draw->scaleMap().invTransform(pos.y()));
        break;
    default:
        emit clicked(-1, 0.0);
        break;
    }
}
