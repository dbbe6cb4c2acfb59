// Support code of the view tests: the plot items by their titles and kinds.
#pragma once

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

// The first curve of plot titled title; null when there is none (or no plot).
inline QwtPlotCurve *curveByTitle(const QwtPlot *plot, const QString &title)
{
    if (!plot)
        return nullptr;
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->title().text() == title)
            return static_cast<QwtPlotCurve *>(item);
    return nullptr;
}

// The points of a curve, in order.
inline QVector<QPointF> curvePointsOf(const QwtPlotCurve *curve)
{
    QVector<QPointF> points;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        points.append(curve->sample(i));
    return points;
}
