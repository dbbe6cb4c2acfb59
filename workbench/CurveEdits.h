// Plain rewrites of a step curve's points behind the point editor: where the
// mouse lies among the boundaries, dragging a boundary, deleting a pair and
// inserting a short segment. Points are (boundary in samples, drawing level);
// the level of point i is drawn from point i - 1 to point i. No widget, so
// tests call them directly.
#pragma once

#include <QPointF>
#include <QVector>

#include <cstdint>

class QwtScaleMap;

namespace CurveEdits {

// Half the length of a segment that a right double-click inserts, in samples
// (40 ms at 8000 Hz).
constexpr double InsertHalfLength = 320.0;

// From point k, the first point at or right of pixel px (compared after
// mapping the points through xMap), or the last point.
int firstAtOrRight(const QVector<QPointF> &points, int k, const QwtScaleMap &xMap, double px);

// The segment r (from point r to point r + 1) around pixel px, found from
// the working point k with one correcting step at most. An empty first
// segment (x[0] equal to x[1]) is passed over.
int segmentAround(const QVector<QPointF> &points, int k, const QwtScaleMap &xMap, double px);

// points with point i moved towards (gx, gy): with constrain it stays
// between its neighbours, at least one sample from each; the first point
// never goes below 0 and the last never beyond dataSize. dragMode 1 moves x
// only, 2 y only, 3 both; any other mode leaves the point where it is.
QVector<QPointF> dragged(const QVector<QPointF> &points, int i, double gx, double gy,
                         bool constrain, int dragMode, double dataSize);

// Removes points i - 1 and i (i above 1), so that segment i - 1 merges with
// its neighbours. When i was the last point a closing point (x[i], y[i-1])
// keeps the curve ending at the signal's end. False, changing nothing, for i
// of 1 or less or beyond the curve.
bool deletePair(QVector<QPointF> *points, int i);

enum class Insertion {
    BeforeCurve, // t lies left of every point: nothing changes
    PastCurve,   // no point lies right of t: nothing changes
    Inserted
};

// Inserts (t - 320, c) and (t + 320, d) before the first point i right of t,
// c being the level of the clicked segment (y[i]) and d that of the segment
// before it (y[i-1]), raised by raise when both are equal so that the
// inserted segment stays visible.
Insertion insertSegment(QVector<QPointF> *points, double t, double raise);

// Sample range of the segment that ends at point j: x[j-1] to x[j], both
// with their fraction dropped. False when j is 0 or beyond the curve, or the
// range is empty.
bool segmentEndingAt(const QVector<QPointF> &points, int j, std::uint64_t *start,
                     std::uint64_t *end);

} // namespace CurveEdits
