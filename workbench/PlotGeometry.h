// Plain functions behind the waveform view: level and curve building, sample
// and pixel mapping, point search and the play clock's arithmetic. They hold
// no widget, so tests call them directly.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class QwtScaleMap;

namespace PlotGeometry {

// Levels of the step curves: non-speech is drawn at the base, speech at the
// base plus the signal's mean absolute value.
constexpr double VadBase = 250.0;
constexpr double LabelBase = 1000.0;

// Mean absolute sample value; 0 for an empty signal. The sum runs in 64 bits:
// 480000 samples of up to 32768 each overflow 32.
double meanAbsolute(const std::int16_t *samples, std::uint64_t count);

// Every sample as a point (index, value).
QVector<QPointF> samplePoints(const std::int16_t *samples, std::uint64_t count);

// The engine's parallel xs and ys as curve points (the shorter length wins).
QVector<QPointF> stepPoints(const std::vector<double> &xs, const std::vector<double> &ys);

// The label curve of a boundary list: x unchanged, 1000 at index 0 and at odd
// indices (the levels of non-speech segments), 1000 + mean at even indices
// from 2 on (speech segments end there).
QVector<QPointF> labelPoints(const QVector<double> &times, double mean);

// A boundary x as a sample index: the fraction is dropped, a negative x is 0.
std::uint64_t sampleIndex(double x);

// Segment i of a boundary list, from points[i] to points[i + 1].
bool segmentRange(const QVector<quint64> &points, int i, std::uint64_t *start, std::uint64_t *end);

// End of a copied range: min(end, count).
std::uint64_t rangeEnd(std::uint64_t count, std::uint64_t end);

// Canvas pixel to a position on the axis of map, and back.
double sampleAtPixel(const QwtScaleMap &map, double px);
double pixelOfSample(const QwtScaleMap &map, double x);

// Index of the point nearest to pos in canvas pixels (Euclidean) after
// mapping through xMap and yMap; -1 for no points. dist gets the distance.
int nearestPoint(const QVector<QPointF> &points, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                 const QPointF &pos, double *dist);

// The play marker follows the player, which always plays at 8000 Hz,
// whatever rate the view was given.
constexpr std::uint64_t PlaySamplesPerSecond = 8000;

// Timer interval of the play marker in ms: the range's length in whole
// seconds, at least 10.
int playInterval(std::uint64_t start, std::uint64_t end);

// Marker position elapsedMs into a play of [start, end], 8 samples a
// millisecond; finished is set when it would pass end, and the position is
// then end.
std::uint64_t playPosition(std::uint64_t start, std::uint64_t end, std::int64_t elapsedMs,
                           bool *finished);

// Text of a y-axis label: the value truncated, "% 6d".
QString distroLabel(double value);

// The area of an axis widget in which a press picks a value: the tick strip
// given by the widget's alignment, grown by 20 pixels on every side. An
// alignment outside the four scales gives an empty rectangle.
// alignment is QwtScaleDraw::Alignment.
QRect scalePressArea(int alignment, int margin, int tick, int startDist, int endDist, int width,
                     int height);

} // namespace PlotGeometry
