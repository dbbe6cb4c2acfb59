#include "workbench/CurveEdits.h"

#include "workbench/PlotGeometry.h"

#include <qwt_scale_map.h>

#include <algorithm>

namespace CurveEdits {

int firstAtOrRight(const QVector<QPointF> &points, int k, const QwtScaleMap &xMap, double px)
{
    while (k + 1 < points.size() && px > xMap.transform(points[k].x()))
        ++k;
    return k;
}

int segmentAround(const QVector<QPointF> &points, int k, const QwtScaleMap &xMap, double px)
{
    if (k == 0 && points.size() >= 2 && points[0].x() == points[1].x())
        k = 1;
    if (k == 0)
        return 0;
    const auto pixel = [&](int i) { return xMap.transform(points[i].x()); };
    if (pixel(k) > px)
        return pixel(k - 1) > px ? k - 2 : k - 1;
    if (k + 1 < points.size())
        return px > pixel(k + 1) ? k + 1 : k;
    return k - 1;
}

QVector<QPointF> dragged(const QVector<QPointF> &points, int i, double gx, double gy,
                         bool constrain, int dragMode, double dataSize)
{
    QVector<QPointF> out = points;
    if (i < 0 || i >= points.size())
        return out;
    const int last = points.size() - 1;
    if (constrain) {
        if (i > 0 && points[i - 1].x() >= gx)
            gx = points[i - 1].x() + 1;
        if (i < last && gx >= points[i + 1].x())
            gx = points[i + 1].x() - 1;
    }
    if (i == 0)
        gx = std::max(0.0, gx);
    else if (i == last)
        gx = std::min(dataSize, gx);

    switch (dragMode) {
    case 1:
        out[i].setX(gx);
        break;
    case 2:
        out[i].setY(gy);
        break;
    case 3:
        out[i] = QPointF(gx, gy);
        break;
    default:
        break;
    }
    return out;
}

bool deletePair(QVector<QPointF> *points, int i)
{
    if (!points || i <= 1 || i >= points->size())
        return false;
    const bool wasLast = i == points->size() - 1;
    const QPointF closing((*points)[i].x(), (*points)[i - 1].y());
    points->remove(i - 1, 2);
    if (wasLast)
        points->append(closing);
    return true;
}

Insertion insertSegment(QVector<QPointF> *points, double t, double raise)
{
    int i = 0;
    while (i < points->size() && !((*points)[i].x() > t))
        ++i;
    if (i == 0)
        return Insertion::BeforeCurve;
    if (i == points->size())
        return Insertion::PastCurve;
    const double c = (*points)[i].y();
    double d = (*points)[i - 1].y();
    if (c == d)
        d += raise;
    points->insert(i, QPointF(t + InsertHalfLength, d));
    points->insert(i, QPointF(t - InsertHalfLength, c));
    return Insertion::Inserted;
}

bool segmentEndingAt(const QVector<QPointF> &points, int j, std::uint64_t *start,
                     std::uint64_t *end)
{
    if (j <= 0 || j >= points.size())
        return false;
    const std::uint64_t s = PlotGeometry::sampleIndex(points[j - 1].x());
    const std::uint64_t e = PlotGeometry::sampleIndex(points[j].x());
    if (e <= s)
        return false;
    *start = s;
    *end = e;
    return true;
}

} // namespace CurveEdits
