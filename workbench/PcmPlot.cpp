/*
 * Draws a recording as titled curves on one plot, then serves edits, queries and playback from
 * those curves. The constructor builds them; later methods look a curve up by title with
 * findCurve, so titles such as "pcm" and "vad" work as keys. The samples live on as points of
 * "pcm", and getPcm turns them back into 16-bit values for correctCurve, runSadTest and callers.
 * Playback needs a range first: getPcm with remember sets playStart and playEnd, play starts timer
 * and clock, and updatePlay moves the marker until the range is over.
 */
#include "workbench/PcmPlot.h"

#include "workbench/CanvasPicker.h"
#include "workbench/CurveCorrection.h"
#include "workbench/DistroScaleDraw.h"
#include "workbench/PlotGeometry.h"
#include "workbench/PlotNavigation.h"
#include "workbench/ScalePicker.h"
#include "workbench/ValueMarker.h"
#include "workbench/qwt_compat.h"

#include <QGuiApplication>
#include <QPen>
#include <QScreen>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Diameter of the boundary symbols: 15 pixels at 96 dpi.
int symbolSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // The fraction is cut: 120 dpi gives 18.75 and so 18 pixels.
    return static_cast<int>(dpi / 96.0 * 15);
}

QwtSymbol *boundarySymbol(const QColor &colour)
{
    const int s = symbolSize();
    // A new symbol for each call, because the curve that gets it through setSymbol() owns and
    // deletes it.
    return new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour), QSize(s, s));
}

} // namespace

PcmPlot::PcmPlot(QWidget *parent, VadHandle *vad, const std::int16_t *samples, u64 n, int rate,
                 const QVector<double> &label_times, int sad_refine)
    : QwtPlot(parent)
    , valueMarker(nullptr)
    , playStart(0)
    , playEnd(0)
    , sampleRate(rate)
    , topZ(0)
{
    const double mean = PlotGeometry::meanAbsolute(samples, n);

    QwtPlotCurve *pcm = addCurve("pcm", QColor(12, 176, 102), QwtPlotCurve::Lines);
    pcm->setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::NoBrush), QPen(QColor(75, 243, 167)),
                                 QSize(1, 1)));
    pcm->setSamples(PlotGeometry::samplePoints(samples, n));
    setProperty("custom_powerave", mean);
    setProperty("custom_datasize", QVariant::fromValue<quint64>(n));

    QwtPlotCurve *guides = addCurve("guides", Qt::red, QwtPlotCurve::Lines);
    guides->setSamples(QVector<QPointF>{QPointF(0, 0), QPointF(static_cast<double>(n), 0)});

    if (vad) {
        std::vector<double> xs, ys;
        vad_step_curve(vad, samples, n, PlotGeometry::VadBase, mean, xs, ys, 0, 0);
        QwtPlotCurve *curve = addCurve("vad", Qt::yellow, QwtPlotCurve::Steps);
        curve->setSymbol(boundarySymbol(Qt::yellow));
        curve->setSamples(PlotGeometry::stepPoints(xs, ys));
    }
    if (sad_global_model()) {
        // The refinement takes the frame detector's settings; without a
        // handle it runs with all of them 0.
        const int mode = vad ? vad_mode(vad) : 0;
        const int threshold = vad ? vad_threshold(vad) : 0;
        // Milliseconds times samples per millisecond: 200 ms at 8 samples per ms gives 1600
        // samples.
        const int minGap = vad ? vad_min_silence_ms(vad) * vad_samples_per_ms(vad) : 0;
        std::vector<double> xs, ys;
        sad_step_curve(rate, samples, n, xs, ys, sad_refine != 0, mode, threshold, minGap);
        QwtPlotCurve *curve = addCurve("sad", Qt::magenta, QwtPlotCurve::Steps);
        curve->setSymbol(boundarySymbol(Qt::magenta));
        curve->setSamples(PlotGeometry::stepPoints(xs, ys));
    }
    if (!label_times.isEmpty()) {
        QwtPlotCurve *curve = addCurve("label", Qt::red, QwtPlotCurve::Steps);
        curve->setSymbol(boundarySymbol(Qt::red));
        curve->setSamples(PlotGeometry::labelPoints(label_times, mean));
    }

    auto *canvas = new QwtPlotCanvas();
    canvas->setBorderRadius(10);
    // setCanvas() deletes the plot's former canvas, so it has to run before anything below that
    // works on the canvas.
    setCanvas(canvas);
    setCanvasBackground(QBrush(Qt::black));
    canvas->setCursor(Qt::PointingHandCursor);

    // 10 ms of margin on each side of the signal.
    const double margin = 10.0 * (rate / 1000);
    // The axis counts samples: at 8000 Hz the margin is 10 * 8 = 80. The division by 1000 is a
    // whole-number one, so a rate below 1000 gives no margin.
    setAxisScale(QwtCompat::XBottom, -margin, static_cast<double>(n) + margin);
    for (int axis : {QwtCompat::XBottom, QwtCompat::YLeft}) {
        setAxisMaxMajor(axis, 20);
        setAxisMaxMinor(axis, 5);
    }
    setAxisScaleDraw(QwtCompat::YLeft, new DistroScaleDraw());
    setAxisAutoScale(QwtCompat::YLeft);

    auto *scalePicker = new ScalePicker(this);
    // String-based connections are matched at run time: after renaming or retyping a signal or
    // slot the code still compiles, but the link fails with only a warning.
    connect(scalePicker, SIGNAL(clicked(int, double)), this, SLOT(updateMarker(int, double)));

    auto *editor = new CanvasPicker(true, 1, this);
    connect(editor, SIGNAL(clicked(QwtPlotCurve *, int)), this, SLOT(onClicked(QwtPlotCurve *, int)));
    connect(editor, SIGNAL(dblClicked(QwtPlotCurve *, int)), this,
            SLOT(onDblClicked(QwtPlotCurve *, int)));

    playMarker.setLinePen(QPen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    playMarker.setLineStyle(QwtPlotMarker::VLine);
    playMarker.setLabelOrientation(Qt::Vertical);
    playMarker.setYValue(0);
    playMarker.hide();
    playMarker.attach(this);
    connect(&playTimer, &QTimer::timeout, this, &PcmPlot::updatePlay);

    // After the point editor, so that the navigation sees each event first.
    PlotNavigation::install(this, Qt::red, Qt::ShiftModifier);

    // Raising counts up from the marker's z, so the first raised curve gets that z plus 1 and is
    // drawn above the play marker as well.
    topZ = static_cast<int>(playMarker.z());
    replot();
}

PcmPlot::~PcmPlot()
{
    // The marker is a member: take it out of the plot's item list before the
    // plot deletes what it holds.
    playMarker.detach();
}

QwtPlotCurve *PcmPlot::addCurve(const QString &title, const QColor &colour, int style)
{
    auto *curve = new QwtPlotCurve(title);
    curve->setPen(QPen(colour, 0));
    curve->setStyle(static_cast<QwtPlotCurve::CurveStyle>(style));
    // attach() hands the curve to the plot, which deletes it with its other items; callers use the
    // pointer only to finish the set-up.
    curve->attach(this);
    return curve;
}

QwtPlotCurve *PcmPlot::findCurve(const QString &name) const
{
    // The type filter is what makes the static_cast valid. Qwt keeps items in order of z, so among
    // curves of one title the lowest is found, and raising one can change which that is.
    for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
        if (item->title().text() == name)
            return static_cast<QwtPlotCurve *>(item);
    }
    return nullptr;
}

void PcmPlot::raise(QwtPlotCurve *curve)
{
    topZ += 1;
    curve->setZ(topZ);
}

u64 PcmPlot::getPcm(std::int16_t **out, u64 start, u64 end, bool remember)
{
    if (out)
        *out = nullptr;
    const QwtPlotCurve *pcm = findCurve("pcm");
    // Cuts the requested end to the number of points, so a caller can pass the largest u64 to mean
    // "to the end".
    const u64 e = PlotGeometry::rangeEnd(pcm ? pcm->dataSize() : 0, end);
    // Stored before the early return, so a call with a null out can set the play range alone.
    if (remember) {
        playStart = start;
        playEnd = e;
    }
    // The test e <= start also protects the unsigned subtraction below, which would wrap for start
    // 500 and e 300.
    if (!pcm || !out || e <= start)
        return 0;
    auto *copy = static_cast<std::int16_t *>(std::malloc(sizeof(std::int16_t) * (e - start)));
    if (!copy)
        return 0;
    for (u64 i = start; i < e; ++i)
        copy[i - start] = static_cast<std::int16_t>(static_cast<int>(pcm->sample(i).y()));
    *out = copy;
    return e - start;
}

QVector<quint64> PcmPlot::curvePoints(QString name)
{
    QVector<quint64> points;
    if (const QwtPlotCurve *curve = findCurve(name)) {
        points.reserve(static_cast<int>(curve->dataSize()));
        for (size_t i = 0; i < curve->dataSize(); ++i)
            points.append(PlotGeometry::sampleIndex(curve->sample(i).x()));
    }
    return points;
}

bool PcmPlot::segmentRange(QString name, int i, u64 *start, u64 *end)
{
    return PlotGeometry::segmentRange(curvePoints(name), i, start, end);
}

double PcmPlot::sampleAt(double px)
{
    const QwtPlotCurve *pcm = findCurve("pcm");
    if (!pcm)
        return 0.0;
    // canvasMap() follows the current zoom, so the same pixel gives another position after
    // zooming.
    return PlotGeometry::sampleAtPixel(canvasMap(pcm->xAxis()), px);
}

bool PcmPlot::showCurve(QString name, bool visible)
{
    QwtPlotCurve *curve = findCurve(name);
    if (!curve)
        return false;
    curve->setVisible(visible);
    raise(curve);
    replot();
    return true;
}

namespace {

struct FreeSamples
{
    void operator()(std::int16_t *samples) const { std::free(samples); }
};
using SampleCopy = std::unique_ptr<std::int16_t, FreeSamples>;

} // namespace

void PcmPlot::correctCurve(QString name, int mode, int flags, int threshold, int min_gap)
{
    QwtPlotCurve *curve = findCurve(name);
    if (!curve)
        return;
    // correct() gets copies of the points; the curve itself changes only when setSamples() stores
    // the result.
    std::vector<double> xs, ys;
    xs.reserve(curve->dataSize());
    ys.reserve(curve->dataSize());
    for (size_t i = 0; i < curve->dataSize(); ++i) {
        xs.push_back(curve->sample(i).x());
        ys.push_back(curve->sample(i).y());
    }
    std::int16_t *copy = nullptr;
    // With remember false this full read leaves the play range alone.
    const u64 count = getPcm(&copy, 0, std::numeric_limits<u64>::max(), false);
    // Owns the malloc'ed array from here on, so it is freed on every way out; without a "pcm"
    // curve it holds null and count is 0.
    const SampleCopy samples(copy);
    CurveCorrection::correct(xs, ys, samples.get(), count, sampleRate, mode, flags, threshold,
                             min_gap);
    curve->setSamples(PlotGeometry::stepPoints(xs, ys));
    replot();
}

void PcmPlot::runSadTest()
{
    SadModel *model = sad_global_model();
    if (!model)
        return;
    std::int16_t *copy = nullptr;
    const u64 count = getPcm(&copy, 0, std::numeric_limits<u64>::max(), false);
    const SampleCopy samples(copy);
    std::vector<double> xs, ys;
    CurveCorrection::sadTestCurve(model, samples.get(), count, xs, ys);
    // Without decisions no curve is attached, so no empty "sadtest" can turn up in a lookup.
    if (xs.empty())
        return;
    QwtPlotCurve *curve = addCurve("sadtest", Qt::white, QwtPlotCurve::Steps);
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::lightGray), QPen(Qt::lightGray),
                                   QSize(6, 6)));
    curve->setSamples(PlotGeometry::stepPoints(xs, ys));
    replot();
}

void PcmPlot::updateMarker(int axis, double base)
{
    valueMarker = ValueMarker::update(this, valueMarker, axis, base);
}

void PcmPlot::updatePlay()
{
    bool finished = false;
    // The position comes from the elapsed time, not from counting ticks, so late or dropped timer
    // events do not make the marker drift.
    const u64 x = PlotGeometry::playPosition(playStart, playEnd, playClock.elapsed(), &finished);
    if (finished)
        playTimer.stop();
    playMarker.setXValue(static_cast<double>(x));
    replot();
}

void PcmPlot::play()
{
    // Both ends start at 0, so nothing plays until getPcm has remembered a non-empty range.
    if (playStart >= playEnd)
        return;
    playTimer.start(PlotGeometry::playInterval(playStart, playEnd));
    // Restarting the clock sets the elapsed time back to 0, so each play begins at playStart;
    // there is no resume.
    playClock.start();
    playMarker.setXValue(static_cast<double>(playStart));
    playMarker.show();
}

void PcmPlot::stopPlay()
{
    playTimer.stop();
    // The marker jumps to the end of the range instead of staying where playback was stopped.
    playMarker.setXValue(static_cast<double>(playEnd));
    replot();
}

void PcmPlot::onClicked(QwtPlotCurve *curve, int index)
{
    if (!curve)
        return;
    // Raised before the signal goes out, so directly connected slots find the new drawing order in
    // place.
    raise(curve);
    emit clicked(curve->title().text(), index);
}

void PcmPlot::onDblClicked(QwtPlotCurve *curve, int index)
{
    if (!curve)
        return;
    raise(curve);
    emit dblClicked(curve->title().text(), index);
}
