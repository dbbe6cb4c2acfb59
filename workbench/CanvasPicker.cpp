#include "workbench/CanvasPicker.h"

#include "workbench/CurveEdits.h"
#include "workbench/Play.h"
#include "workbench/PlotGeometry.h"

#include <QDebug>
#include <QMouseEvent>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <cmath>
#include <vector>

namespace {

QVector<QPointF> pointsOf(const QwtPlotCurve *curve)
{
    QVector<QPointF> points;
    points.reserve(static_cast<int>(curve->dataSize()));
    for (size_t i = 0; i < curve->dataSize(); ++i)
        points.append(curve->sample(i));
    return points;
}

// A curve with the point nearest the mouse or the level nearest it.
struct Candidate
{
    QwtPlotCurve *curve = nullptr;
    int index = -1;
    double distance = 0.0;
};

} // namespace

CanvasPicker::CanvasPicker(bool constrain, int dragMode, QwtPlot *plot)
    : QObject(plot)
    , constrain(constrain)
    , dragMode(dragMode)
{
    if (plot && plot->canvas())
        plot->canvas()->installEventFilter(this);
}

QwtPlot *CanvasPicker::plot() const
{
    return qobject_cast<QwtPlot *>(parent());
}

QVector<QwtPlotCurve *> CanvasPicker::editableCurves() const
{
    QVector<QwtPlotCurve *> curves;
    for (QwtPlotItem *item : plot()->itemList()) {
        if (item->rtti() != QwtPlotItem::Rtti_PlotCurve || !item->isVisible())
            continue;
        const QString title = item->title().text();
        if (title == QLatin1String("vad") || title == QLatin1String("sad")
            || title == QLatin1String("label"))
            curves.append(static_cast<QwtPlotCurve *>(item));
    }
    return curves;
}

bool CanvasPicker::eventFilter(QObject *watched, QEvent *event)
{
    QwtPlot *owner = plot();
    if (!owner || watched != owner->canvas())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            selectPoint(mouse->pos(), Press, 15.0);
        else if (mouse->modifiers() == Qt::NoModifier)
            dragPoint(mouse->pos());
        else
            release(mouse->pos(), mouse->button(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() == Qt::NoModifier)
            dragPoint(mouse->pos());
        else
            release(mouse->pos(), mouse->button(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        release(mouse->pos(), mouse->button(), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() != Qt::NoModifier)
            return false;
        if (mouse->button() == Qt::LeftButton) {
            selectPoint(mouse->pos(), LeftDoubleClick, 15.0);
            deletePair();
        } else if (mouse->button() == Qt::RightButton) {
            // Always selects: the threshold is beyond any pixel distance.
            selectPoint(mouse->pos(), RightDoubleClick, 1e11);
            insertSegment(mouse->pos());
        }
        return true;
    }
    default:
        return false;
    }
}

void CanvasPicker::selectPoint(const QPoint &pos, int mode, double threshold)
{
    QwtPlot *owner = plot();
    const QPointF p(pos);
    Candidate nearest;  // by pixel distance to the curve's closest point
    Candidate level;    // by vertical distance to the level drawn at the mouse
    for (QwtPlotCurve *curve : editableCurves()) {
        const QVector<QPointF> points = pointsOf(curve);
        const QwtScaleMap xMap = owner->canvasMap(curve->xAxis());
        const QwtScaleMap yMap = owner->canvasMap(curve->yAxis());
        double distance = 0.0;
        const int k = PlotGeometry::nearestPoint(points, xMap, yMap, p, &distance);
        if (k < 0)
            continue;
        if (!nearest.curve || distance < nearest.distance)
            nearest = {curve, k, distance};

        const int stepped = CurveEdits::firstAtOrRight(points, k, xMap, p.x());
        const double vertical = std::fabs(yMap.transform(points[stepped].y()) - p.y());
        if (!level.curve || vertical < level.distance)
            level = {curve, stepped, vertical};
        qDebug() << curve->title().text() << "dist:" << vertical << "x:" << points[stepped].x();
    }

    clearSelection();
    const Candidate &candidate = mode == RightDoubleClick ? level : nearest;
    if (candidate.curve && threshold > candidate.distance) {
        selectedCurve = candidate.curve;
        selectedIndex = candidate.index;
    }

    QwtPlotCurve *working = level.curve;
    int k = level.index;
    if (mode == Press && selectedCurve) {
        working = selectedCurve;
        k = selectedIndex;
    }
    if (!working)
        return;

    const int r = CurveEdits::segmentAround(pointsOf(working),
                                            k, owner->canvasMap(working->xAxis()), p.x());
    if (mode == Press)
        emit clicked(working, r);
    else if (mode == RightDoubleClick)
        emit clicked(working, r + 1); // the segment that the insertion creates
    else if (!selectedCurve)
        emit dblClicked(working, r);
}

void CanvasPicker::dragPoint(const QPoint &pos)
{
    if (!selectedCurve || selectedIndex < 0)
        return;
    QwtPlot *owner = plot();
    const double gx = owner->canvasMap(selectedCurve->xAxis()).invTransform(pos.x());
    const double gy = owner->canvasMap(selectedCurve->yAxis()).invTransform(pos.y());
    const double dataSize = owner->property("custom_datasize").toDouble();
    selectedCurve->setSamples(CurveEdits::dragged(pointsOf(selectedCurve), selectedIndex, gx, gy,
                                                  constrain, dragMode, dataSize));
    owner->replot();
}

void CanvasPicker::deletePair()
{
    if (!selectedCurve)
        return;
    QVector<QPointF> points = pointsOf(selectedCurve);
    // Points 0 and 1 are never deleted.
    if (!CurveEdits::deletePair(&points, selectedIndex))
        return;
    selectedCurve->setSamples(points);
    plot()->replot();
    clearSelection();
}

void CanvasPicker::insertSegment(const QPoint &pos)
{
    if (!selectedCurve)
        return;
    QwtPlot *owner = plot();
    const double t = owner->canvasMap(selectedCurve->xAxis()).invTransform(pos.x());
    QVector<QPointF> points = pointsOf(selectedCurve);
    const double raise = owner->property("custom_powerave").toDouble();
    if (CurveEdits::insertSegment(&points, t, raise) != CurveEdits::Insertion::BeforeCurve) {
        selectedCurve->setSamples(points);
        owner->replot();
    }
    clearSelection();
}

void CanvasPicker::release(const QPoint &pos, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    if (button == Qt::LeftButton && mods == Qt::ControlModifier && selectedCurve
        && selectedIndex != 0)
        playSegmentAt(pos);
    clearSelection();
}

void CanvasPicker::playSegmentAt(const QPoint &pos)
{
    QwtPlot *owner = plot();
    std::uint64_t start = 0, end = 0;
    bool found = false;
    for (QwtPlotCurve *curve : editableCurves()) {
        const QVector<QPointF> points = pointsOf(curve);
        double distance = 0.0;
        const int j = PlotGeometry::nearestPoint(points, owner->canvasMap(curve->xAxis()),
                                                 owner->canvasMap(curve->yAxis()), QPointF(pos),
                                                 &distance);
        if (j > 0 && distance < 10.0 && points.size() >= 2) {
            found = CurveEdits::segmentEndingAt(points, j, &start, &end);
            break;
        }
    }
    if (!found)
        return;

    for (QwtPlotItem *item : owner->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto *pcm = static_cast<QwtPlotCurve *>(item);
        if (!pcm->isVisible() || pcm->title().text() != QLatin1String("pcm")
            || pcm->dataSize() < end)
            continue;
        std::vector<short> samples;
        samples.reserve(end - start);
        for (std::uint64_t i = start; i < end; ++i)
            samples.push_back(static_cast<short>(static_cast<int>(pcm->sample(i).y())));
        // The player keeps its own copy and lives as long as the editor.
        auto *player = new Play(samples.data(), static_cast<int>(samples.size()), this);
        player->start();
        return;
    }
}

void CanvasPicker::clearSelection()
{
    selectedCurve = nullptr;
    selectedIndex = -1;
}
