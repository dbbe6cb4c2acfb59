// The few places where the Qwt on the build machine (6.1) and 6.2 differ.
// Every workbench file goes through these names instead of testing the
// version itself.
#pragma once

#include <qwt_global.h>
#include <qwt_plot.h>
#include <qwt_raster_data.h>

namespace QwtCompat {

#if QWT_VERSION >= 0x060200
// 6.2: axes are QwtAxisId values, shown and hidden with setAxisVisible.
using AxisId = QwtAxisId;
constexpr int YLeft = QwtAxis::YLeft;
constexpr int YRight = QwtAxis::YRight;
constexpr int XBottom = QwtAxis::XBottom;
constexpr int XTop = QwtAxis::XTop;
constexpr int AxisCount = QwtAxis::AxisPositions;

inline void setAxisVisible(QwtPlot *plot, int axis, bool visible)
{
    plot->setAxisVisible(axis, visible);
}

// 6.2: a raster reports its intervals through its own interval() override, so
// nothing is stored in the base.
inline void setRasterInterval(QwtRasterData *, Qt::Axis, const QwtInterval &) {}

inline void setRasterWithoutGaps(QwtRasterData *data)
{
    data->setAttribute(QwtRasterData::WithoutGaps, true);
}

// A raster's interval(axis) overrides the base's pure virtual one.
#define QWTCOMPAT_RASTER_INTERVAL_OVERRIDE override
#else
// 6.1: axes are the ints of QwtPlot::Axis (the same numbers: 0 left, 1 right,
// 2 bottom, 3 top), shown and hidden with enableAxis.
using AxisId = int;
constexpr int YLeft = QwtPlot::yLeft;
constexpr int YRight = QwtPlot::yRight;
constexpr int XBottom = QwtPlot::xBottom;
constexpr int XTop = QwtPlot::xTop;
constexpr int AxisCount = QwtPlot::axisCnt;

inline void setAxisVisible(QwtPlot *plot, int axis, bool visible)
{
    plot->enableAxis(axis, visible);
}

// 6.1: the base stores the intervals; interval() is not virtual.
inline void setRasterInterval(QwtRasterData *data, Qt::Axis axis, const QwtInterval &interval)
{
    data->setInterval(axis, interval);
}

// 6.1 has no such attribute: its raster items never leave gaps to fill.
inline void setRasterWithoutGaps(QwtRasterData *) {}

// 6.1: a raster's interval(axis) only hides the base's stored one, which the
// plot items read; set both through setRasterInterval.
#define QWTCOMPAT_RASTER_INTERVAL_OVERRIDE
#endif

} // namespace QwtCompat
