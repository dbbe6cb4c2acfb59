/*
 * Keeps one reusable guide line per plot: the caller stores the returned marker and passes it back
 * at the next click, when it is turned and moved instead of created again.
 */
#include "workbench/ValueMarker.h"

#include "workbench/qwt_compat.h"

#include <QPen>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>

namespace ValueMarker {

QwtPlotMarker *update(QwtPlot *plot, QwtPlotMarker *marker, int axis, double base)
{
    if (!marker) {
        marker = new QwtPlotMarker();
        marker->setLinePen(QPen(QBrush(Qt::lightGray), 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        marker->attach(plot);
    }
    // Just the coordinate across the line is set, as a horizontal line ignores x and a vertical
    // one ignores y.
    if (axis == QwtCompat::YLeft || axis == QwtCompat::YRight) {
        marker->setLineStyle(QwtPlotMarker::HLine);
        marker->setLabelOrientation(Qt::Horizontal);
        marker->setYValue(base);
    } else if (axis == QwtCompat::XBottom || axis == QwtCompat::XTop) {
        marker->setLineStyle(QwtPlotMarker::VLine);
        marker->setLabelOrientation(Qt::Vertical);
        marker->setXValue(base);
    }
    plot->replot();
    return marker;
}

} // namespace ValueMarker
