/*
 * Turns samples and boundary lists into curve points, converts between axis values, pixels and
 * sample numbers, and computes the play marker's timing. The functions share no state: each result
 * follows from the arguments alone, so they can be called in any order. In a boundary list,
 * segment i runs from point i to point i + 1, and the odd segments are speech.
 */
#include "workbench/PlotGeometry.h"

#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace PlotGeometry {

double meanAbsolute(const std::int16_t *samples, std::uint64_t count)
{
    if (!samples || count == 0)
        return 0.0;
    std::int64_t sum = 0;
    // Widened before abs(), so -32768 gives 32768, which 16 bits cannot hold.
    for (std::uint64_t i = 0; i < count; ++i)
        sum += std::abs(static_cast<std::int32_t>(samples[i]));
    return static_cast<double>(sum) / static_cast<double>(count);
}

QVector<QPointF> samplePoints(const std::int16_t *samples, std::uint64_t count)
{
    QVector<QPointF> points;
    if (!samples)
        return points;
    points.reserve(static_cast<int>(count));
    for (std::uint64_t i = 0; i < count; ++i)
        points.append(QPointF(static_cast<double>(i), static_cast<float>(samples[i])));
    return points;
}

QVector<QPointF> stepPoints(const std::vector<double> &xs, const std::vector<double> &ys)
{
    const std::size_t n = std::min(xs.size(), ys.size());
    QVector<QPointF> points;
    points.reserve(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
        points.append(QPointF(xs[i], ys[i]));
    return points;
}

QVector<QPointF> labelPoints(const QVector<double> &times, double mean)
{
    QVector<QPointF> points;
    points.reserve(times.size());
    for (int i = 0; i < times.size(); ++i) {
        // A point carries the level of the segment that ends at it. With mean 300, the times 0,
        // 800, 2400, 4000 get the levels 1000, 1000, 1300, 1000: speech runs from 800 to 2400.
        const bool speechEnd = i >= 2 && i % 2 == 0;
        points.append(QPointF(times[i], speechEnd ? LabelBase + mean : LabelBase));
    }
    return points;
}

std::uint64_t sampleIndex(double x)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0 instead of
    // reaching the cast.
    if (!(x > 0.0))
        return 0;
    // The bound is 2 to the 64th, the first double too large for the result; converting it or
    // anything above would be undefined.
    if (x >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(x);
}

bool segmentRange(const QVector<quint64> &points, int i, std::uint64_t *start, std::uint64_t *end)
{
    // n points bound n - 1 segments, so the last point starts none. On false the outputs stay
    // untouched, and either pointer may be null.
    if (i < 0 || i + 1 >= points.size())
        return false;
    if (start)
        *start = points[i];
    if (end)
        *end = points[i + 1];
    return true;
}

std::uint64_t rangeEnd(std::uint64_t count, std::uint64_t end)
{
    return std::min(count, end);
}

double sampleAtPixel(const QwtScaleMap &map, double px)
{
    return map.invTransform(px);
}

double pixelOfSample(const QwtScaleMap &map, double x)
{
    return map.transform(x);
}

int nearestPoint(const QVector<QPointF> &points, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                 const QPointF &pos, double *dist)
{
    int best = -1;
    double bestSquare = std::numeric_limits<double>::max();
    for (int i = 0; i < points.size(); ++i) {
        const double dx = xMap.transform(points[i].x()) - pos.x();
        const double dy = yMap.transform(points[i].y()) - pos.y();
        const double square = dx * dx + dy * dy;
        // Strictly less, so the first of several equally near points wins. Squares order like
        // distances, which leaves one square root for the end.
        if (square < bestSquare) {
            bestSquare = square;
            best = i;
        }
    }
    if (dist && best >= 0)
        *dist = std::sqrt(bestSquare);
    return best;
}

int playInterval(std::uint64_t start, std::uint64_t end)
{
    // The comparison keeps the unsigned difference from wrapping when end is not after start. A
    // range of 480000 samples is 60 seconds and gives 60 ms; 16000 samples give 2, raised to 10.
    // The upper bound keeps the result within int.
    const std::uint64_t seconds = end > start ? (end - start) / PlaySamplesPerSecond : 0;
    return static_cast<int>(std::max<std::uint64_t>(10, std::min<std::uint64_t>(seconds, 1u << 30)));
}

std::uint64_t playPosition(std::uint64_t start, std::uint64_t end, std::int64_t elapsedMs,
                           bool *finished)
{
    const std::uint64_t perMs = PlaySamplesPerSecond / 1000;
    const std::uint64_t x = start + static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsedMs)) * perMs;
    // Reaching end exactly is not yet finished. From 8000 to 16000, 1000 ms gives 16000 with
    // finished false; 1001 ms gives 16008, which is cut to 16000 with finished true.
    const bool past = x > end;
    if (finished)
        *finished = past;
    return past ? end : x;
}

QString distroLabel(double value)
{
    // Numbers of up to five digits come out six characters wide, the sign or a space included.
    return QString::asprintf("% 6d", static_cast<int>(value));
}

QRect scalePressArea(int alignment, int margin, int tick, int startDist, int endDist, int width,
                     int height)
{
    QRect strip;
    switch (alignment) {
    case QwtScaleDraw::BottomScale:
        // The strip lies on the side facing the canvas, and the border distances cut off the ends
        // where no scale is drawn. Width 300, margin 2, tick 8 and distances of 10 give x 10, y 2,
        // 280 by 8, which grows to x -10, y -18, 320 by 48.
        strip = QRect(startDist, margin, width - startDist - endDist, tick);
        break;
    case QwtScaleDraw::TopScale:
        strip = QRect(startDist, height - margin - tick, width - startDist - endDist, tick);
        break;
    case QwtScaleDraw::LeftScale:
        strip = QRect(width - margin - tick, startDist, tick, height - startDist - endDist);
        break;
    case QwtScaleDraw::RightScale:
        strip = QRect(margin, startDist, tick, height - startDist - endDist);
        break;
    default:
        // Returned directly, because growing an empty rectangle would make it 40 by 40 pixels.
        return QRect();
    }
    return strip.adjusted(-20, -20, 20, 20);
}

} // namespace PlotGeometry
