// The waveform view: its curves, levels and styles, the sample and boundary
// accessors, curve visibility and the play marker.
#include "workbench/PcmPlot.h"

#include "engine/sad_engine.h"
#include "workbench/CanvasPicker.h"
#include "workbench/DistroScaleDraw.h"
#include "workbench/PlotGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_picker.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// ZORVEL_FIXTURES_DIR has to be defined as a string literal, since it is joined to the rest of the
// path at compile time.
const char *const kModelDir = ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn";
const char *const kSpeechWav = ZORVEL_FIXTURES_DIR "/kaldi-ref/wav/speech.wav";

// 2 s at 8000 Hz: 0.5 s of faint noise, 1 s of a loud 300 Hz tone, 0.5 s of
// faint noise.
std::vector<std::int16_t> toneInNoise()
{
    std::vector<std::int16_t> s(16000);
    // A fixed seed gives the same samples on each run, so curves computed from them in separate
    // calls can be compared exactly.
    unsigned seed = 12345;
    for (std::size_t i = 0; i < s.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder is 0 to 40, so the noise lies between -20 and 20. With the tone's peak of
        // 9000 the sum stays within 9020 and fits in 16 bits.
        const int noise = static_cast<int>((seed >> 16) % 41) - 20;
        const bool tone = i >= 4000 && i < 12000;
        s[i] = static_cast<std::int16_t>(noise + (tone ? 9000.0 * std::sin(2 * M_PI * 300.0 * i / 8000.0) : 0.0));
    }
    return s;
}

// Lets unique_ptr hand the handle back through vad_free(). unique_ptr does not call its deleter
// for a null handle, so a failed vad_create() needs no extra care.
struct VadFree {
    void operator()(VadHandle *h) const { vad_free(h); }
};
using VadPtr = std::unique_ptr<VadHandle, VadFree>;

// The main window's defaults: mode 1, 100 ms activity, 150 ms silence,
// threshold 50; filter 0 keeps the network out of the frame detector.
VadPtr makeVad()
{
    return VadPtr(vad_create(8000, 10, 0, 1, 100, 150, 50, 0.0));
}

// Returns the first curve with this title, still owned by the plot, or null when there is none;
// the tests use the null result to show that a curve was not drawn. The cast relies on itemList()
// having filtered by curve type.
QwtPlotCurve *curve(const PcmPlot &plot, const QString &title)
{
    for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->title().text() == title)
            return static_cast<QwtPlotCurve *>(item);
    return nullptr;
}

// A missing curve gives an empty list, so a comparison with expected points fails with a message
// and does not crash on a null pointer.
QVector<QPointF> points(const QwtPlotCurve *c)
{
    QVector<QPointF> out;
    for (size_t i = 0; c && i < c->dataSize(); ++i)
        out.append(c->sample(i));
    return out;
}

// Takes the first marker in the plot, which is enough as long as updateMarker() has not added its
// guide line. The test of that guide line tells the two apart by line style.
QwtPlotMarker *playMarker(const PcmPlot &plot)
{
    const QwtPlotItemList markers = plot.itemList(QwtPlotItem::Rtti_PlotMarker);
    return markers.isEmpty() ? nullptr : static_cast<QwtPlotMarker *>(markers.first());
}

// A failing check returns from this helper only, not from the calling test. The first check
// therefore protects the lines below it from a null curve, while the caller goes on with its own
// checks.
void checkStepStyle(const QwtPlotCurve *c, const QColor &colour)
{
    QVERIFY(c);
    QCOMPARE(c->style(), QwtPlotCurve::Steps);
    QCOMPARE(c->pen().color(), colour);
    QCOMPARE(c->pen().width(), 0);
    QVERIFY(c->symbol());
    QCOMPARE(c->symbol()->style(), QwtSymbol::Ellipse);
    QCOMPARE(c->symbol()->brush().color(), colour);
    QCOMPARE(c->symbol()->pen().color(), colour);
    // 15 pixels at 96 dpi, scaled with the screen's logical dpi.
    const int size = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96.0 * 15);
    // The size is cut to a whole number: 96 dpi gives 15, and 144 dpi gives 22.5 and so 22.
    QCOMPARE(c->symbol()->size(), QSize(size, size));
}

bool sameMouse(const QwtEventPattern::MousePattern &p, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    return p.button == button && p.modifiers == mods;
}

} // namespace

class TestPcmPlot : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The model is global and a loaded one adds a "sad"
    // curve to any new plot, so a model left over from sadCurveWithModel() would upset the tests
    // that expect none.
    void init() { sad_global_unload(); }
    void cleanupTestCase() { sad_global_unload(); }

    void curvesOverGeneratedSamples();
    void canvasAxesAndNavigation();
    void vadCurveIsTheHandlesStepCurve();
    void noLabelCurveWithoutBoundaries();
    void sadCurveWithModel();
    void getPcmRanges_data();
    void getPcmRanges();
    void curvePointsAndSegments();
    void showCurveRaisesAndHides();
    void sampleAtInvertsTheCanvasMap();
    void pickedCurveIsRaisedAndNamed();
    void playMarkerFollowsTheRange();
    void playPositions_data();
    void playPositions();
    void axisClickPlacesGuideLine();
    void slotOrder();
    void meanSumsInSixtyFourBits();
    void playIntervals_data();
    void playIntervals();
};

void TestPcmPlot::curvesOverGeneratedSamples()
{
    const std::vector<std::int16_t> s = toneInNoise();
    // Declared before the plot, so it is destroyed after it. The plot is given bare pointers to
    // the handle and the samples, and this order keeps both alive for as long as the plot exists.
    VadPtr vad = makeVad();
    QVERIFY(vad);
    // Boundaries are sample positions and the segments between them alternate: 0 to 800 is
    // non-speech, 800 to 2400 speech, 2400 to 8000 non-speech. The level is stored at the point
    // that ends a segment, which is why only the point at 2400 is raised.
    const QVector<double> label{0, 800, 2400, 8000};
    PcmPlot plot(nullptr, vad.get(), s.data(), s.size(), 8000, label, 0);

    const double mean = PlotGeometry::meanAbsolute(s.data(), s.size());
    QCOMPARE(plot.property("custom_powerave").type(), QVariant::Double);
    QCOMPARE(plot.property("custom_powerave").toDouble(), mean);
    // The exact variant type is checked as well, because toULongLong() would also convert other
    // number types and hide a change.
    QCOMPARE(plot.property("custom_datasize").type(), QVariant::ULongLong);
    QCOMPARE(plot.property("custom_datasize").toULongLong(), quint64(s.size()));

    // Curve order and titles; no model: no "sad".
    QStringList titles;
    for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
        titles << item->title().text();
    QCOMPARE(titles, QStringList({"pcm", "guides", "vad", "label"}));

    const QwtPlotCurve *pcm = curve(plot, "pcm");
    QCOMPARE(pcm->style(), QwtPlotCurve::Lines);
    QCOMPARE(pcm->pen().color(), QColor(12, 176, 102));
    QCOMPARE(pcm->pen().width(), 0);
    QCOMPARE(pcm->symbol()->style(), QwtSymbol::Rect);
    QCOMPARE(pcm->symbol()->size(), QSize(1, 1));
    QCOMPARE(pcm->symbol()->brush().style(), Qt::NoBrush);
    QCOMPARE(pcm->symbol()->pen().color(), QColor(75, 243, 167));
    QCOMPARE(pcm->dataSize(), s.size());
    // Looks at the first sample, one in the middle of the tone and the last one, which is where an
    // index off by one would show.
    for (std::size_t i : {std::size_t(0), std::size_t(4321), s.size() - 1}) {
        QCOMPARE(pcm->sample(i).x(), double(i));
        QCOMPARE(pcm->sample(i).y(), double(s[i]));
    }

    const QwtPlotCurve *guides = curve(plot, "guides");
    QCOMPARE(guides->pen().color(), QColor(Qt::red));
    QVERIFY(!guides->symbol());
    // A flat line at zero over the whole signal needs only its two end points.
    QCOMPARE(points(guides), QVector<QPointF>({QPointF(0, 0), QPointF(16000, 0)}));

    checkStepStyle(curve(plot, "vad"), Qt::yellow);
    checkStepStyle(curve(plot, "label"), Qt::red);
    // Non-speech at 1000, speech segments end at 1000 + mean.
    QCOMPARE(points(curve(plot, "label")),
             QVector<QPointF>({QPointF(0, 1000), QPointF(800, 1000), QPointF(2400, 1000 + mean),
                               QPointF(8000, 1000)}));

    // Every curve is visible and lies under the play marker.
    QwtPlotMarker *marker = playMarker(plot);
    QVERIFY(marker);
    QVERIFY(!marker->isVisible());
    QCOMPARE(marker->z(), 30.0);
    for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
        QVERIFY(item->isVisible());
}

void TestPcmPlot::canvasAxesAndNavigation()
{
    const std::vector<std::int16_t> s = toneInNoise();
    // Neither a handle nor boundaries are needed to build a view; both the null pointer and the
    // empty list are accepted.
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);

    auto *canvas = qobject_cast<QwtPlotCanvas *>(plot.canvas());
    QVERIFY(canvas);
    QCOMPARE(canvas->borderRadius(), 10.0);
    QCOMPARE(canvas->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(plot.canvasBackground(), QBrush(Qt::black));

    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
        QCOMPARE(plot.axisMaxMajor(axis), 20);
        QCOMPARE(plot.axisMaxMinor(axis), 5);
    }
    // The scale draw is not a QObject, so its type is tested with dynamic_cast and not with
    // qobject_cast.
    QVERIFY(dynamic_cast<const DistroScaleDraw *>(plot.axisScaleDraw(QwtPlot::yLeft)));
    // The y axis follows the data, while the x axis has a fixed scale, whose limits are checked
    // through the zoom base below.
    QVERIFY(plot.axisAutoScale(QwtPlot::yLeft));
    QVERIFY(!plot.axisAutoScale(QwtPlot::xBottom));

    // The wheel zooms x, Shift + wheel y.
    const QList<QwtPlotMagnifier *> magnifiers = canvas->findChildren<QwtPlotMagnifier *>();
    QCOMPARE(magnifiers.size(), 2);
    // The two magnifiers may be found in either order, so each flag looks for its own. A flag also
    // needs the other axis to be disabled, which keeps the wheel from zooming both axes at once.
    bool xZoom = false, yZoom = false;
    for (const QwtPlotMagnifier *m : magnifiers) {
        xZoom = xZoom || (m->wheelModifiers() == Qt::NoModifier && !m->isAxisEnabled(QwtPlot::yLeft)
                          && m->isAxisEnabled(QwtPlot::xBottom));
        yZoom = yZoom || (m->wheelModifiers() == Qt::ShiftModifier && !m->isAxisEnabled(QwtPlot::xBottom)
                          && m->isAxisEnabled(QwtPlot::yLeft));
    }
    QVERIFY(xZoom && yZoom);

    const QwtPlotPanner *panner = canvas->findChild<QwtPlotPanner *>();
    QVERIFY(panner);
    // Both start with values other than those expected, so the checks fail if getMouseButton()
    // does not write them.
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    panner->getMouseButton(button, mods);
    QCOMPARE(button, Qt::LeftButton);
    QCOMPARE(mods, Qt::KeyboardModifiers(Qt::ShiftModifier));

    const QwtPlotPicker *tracker = nullptr;
    // QwtPlotZoomer derives from QwtPlotPicker, so the search returns the zoomer too; it has to be
    // skipped to find the picker that only tracks the mouse.
    for (const QwtPlotPicker *p : canvas->findChildren<QwtPlotPicker *>())
        if (!qobject_cast<const QwtPlotZoomer *>(p))
            tracker = p;
    QVERIFY(tracker);
    QCOMPARE(tracker->xAxis(), int(QwtPlot::xBottom));
    QCOMPARE(tracker->yAxis(), int(QwtPlot::yLeft));
    QCOMPARE(tracker->rubberBand(), QwtPicker::CrossRubberBand);
    QCOMPARE(tracker->trackerMode(), QwtPicker::AlwaysOn);
    QVERIFY(dynamic_cast<const QwtPickerDragPointMachine *>(tracker->stateMachine()));
    QCOMPARE(tracker->rubberBandPen().color(), QColor(Qt::red));
    QCOMPARE(tracker->trackerPen().color(), QColor(Qt::red));

    // Ctrl + left zooms in, Ctrl + right back to the base, Shift + right one
    // step back; the base is the whole signal with its margins.
    const QwtPlotZoomer *zoomer = canvas->findChild<QwtPlotZoomer *>();
    QVERIFY(zoomer);
    QCOMPARE(zoomer->rubberBandPen().color(), QColor(Qt::red));
    const QVector<QwtEventPattern::MousePattern> &patterns = zoomer->mousePattern();
    QVERIFY(sameMouse(patterns[QwtEventPattern::MouseSelect1], Qt::LeftButton, Qt::ControlModifier));
    QVERIFY(sameMouse(patterns[QwtEventPattern::MouseSelect2], Qt::RightButton, Qt::ControlModifier));
    QVERIFY(sameMouse(patterns[QwtEventPattern::MouseSelect3], Qt::RightButton, Qt::ShiftModifier));
    // The margin is 10 ms on each side, 80 samples at 8000 Hz, so 16000 samples give a range from
    // -80 to 16080.
    QCOMPARE(zoomer->zoomBase().left(), -80.0);
    QCOMPARE(zoomer->zoomBase().right(), 16080.0);
}

void TestPcmPlot::vadCurveIsTheHandlesStepCurve()
{
    const std::vector<std::int16_t> s = toneInNoise();
    VadPtr vad = makeVad();
    PcmPlot plot(nullptr, vad.get(), s.data(), s.size(), 8000, {}, 0);
    const double mean = plot.property("custom_powerave").toDouble();

    // The same signal through a fresh handle with the view's base and amplitude.
    VadPtr fresh = makeVad();
    std::vector<double> xs, ys;
    // Base 250 and the mean amplitude must be the values the view uses, or the curves differ in
    // height. The separate handle keeps the plot's own pass over the signal out of the expected
    // result.
    vad_step_curve(fresh.get(), s.data(), s.size(), 250, mean, xs, ys, 0, 0);
    QCOMPARE(points(curve(plot, "vad")), PlotGeometry::stepPoints(xs, ys));

    // The tone is found: the curve starts at (0, 250), ends at the signal's
    // end and has a speech segment drawn at 250 + mean.
    const QVector<QPointF> v = points(curve(plot, "vad"));
    // Noise, tone and noise make three segments, and with the starting point that is at least four
    // points.
    QVERIFY(v.size() >= 4);
    QCOMPARE(v.first(), QPointF(0, 250));
    QCOMPARE(v.last().x(), 16000.0);
    // Without this flag a curve that stayed at 250 throughout would pass the check on the two
    // levels.
    bool speech = false;
    for (const QPointF &p : v) {
        QVERIFY(p.y() == 250 || p.y() == 250 + mean);
        speech = speech || p.y() == 250 + mean;
    }
    QVERIFY(speech);
}

void TestPcmPlot::noLabelCurveWithoutBoundaries()
{
    const std::vector<std::int16_t> s = toneInNoise();
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);
    QVERIFY(curve(plot, "pcm"));
    QVERIFY(curve(plot, "guides"));
    QVERIFY(!curve(plot, "vad"));
    QVERIFY(!curve(plot, "sad"));
    QVERIFY(!curve(plot, "label"));
}

void TestPcmPlot::sadCurveWithModel()
{
    // Has to come before the plots are built, since they are not handed the model but draw the
    // curve from the global one.
    QVERIFY2(sad_global_load(kModelDir), kModelDir);
    u64 n = 0;
    std::int16_t *raw = audio_load_mono(kSpeechWav, &n, 8000, 0);
    QVERIFY2(raw, kSpeechWav);
    // The loader's buffer is released with free(), not delete. It is wrapped only after the null
    // check, and from then on a failing check that leaves the test early still releases it.
    std::unique_ptr<std::int16_t, decltype(&std::free)> samples(raw, &std::free);
    // The expected points below hold for this length only, so a changed recording is noticed here
    // first.
    QCOMPARE(n, u64(62804));

    VadPtr vad = makeVad();
    PcmPlot plot(nullptr, vad.get(), samples.get(), n, 8000, {0, 6160, 26480, 62804}, 0);
    QStringList titles;
    for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
        titles << item->title().text();
    QCOMPARE(titles, QStringList({"pcm", "guides", "vad", "sad", "label"}));
    const double mean = plot.property("custom_powerave").toDouble();
    QVERIFY(mean > 0);

    // Each boundary is the running frame count times 80: 77 gives 6160, 77 + 254 = 331 gives
    // 26480, 482 gives 38560 and 691 gives 55280. The last point lies at the signal's length,
    // 62804, not at 783 x 80 = 62640.
    const QwtPlotCurve *sad = curve(plot, "sad");
    checkStepStyle(sad, Qt::magenta);
    // The reference decoding of this file: 77 frames of non-speech, 254 of
    // speech, 151, 209 and 92 (80 samples a frame); speech ends are drawn at
    // 1000, everything else at 500. Exact: boundaries are whole frames.
    QCOMPARE(points(sad), QVector<QPointF>({QPointF(0, 500), QPointF(6160, 500), QPointF(26480, 1000),
                                            QPointF(38560, 500), QPointF(55280, 1000),
                                            QPointF(62804, 500)}));

    // The frame detector hears both sentences: its curve has speech drawn
    // at 250 + mean and everything else at 250.
    const QVector<QPointF> vadPoints = points(curve(plot, "vad"));
    QVERIFY(vadPoints.size() >= 4);
    QCOMPARE(vadPoints.first(), QPointF(0, 250));
    QCOMPARE(vadPoints.last().x(), 62804.0);
    for (const QPointF &p : vadPoints)
        QVERIFY(p.y() == 250 || p.y() == 250 + mean);
    QCOMPARE(points(curve(plot, "label")),
             QVector<QPointF>({QPointF(0, 1000), QPointF(6160, 1000), QPointF(26480, 1000 + mean),
                               QPointF(62804, 1000)}));

    // The refinement takes the handle's mode, threshold and minimum silence
    // (in samples).
    std::vector<double> xs, ys;
    // These are the handle's own settings, as passed in makeVad(): mode 1, threshold 50 and 150 ms
    // of silence, which at 8 samples a millisecond is 1200 samples.
    sad_step_curve(8000, samples.get(), n, xs, ys, true, vad_mode(vad.get()), vad_threshold(vad.get()),
                   vad_min_silence_ms(vad.get()) * vad_samples_per_ms(vad.get()));
    const QVector<QPointF> refined = PlotGeometry::stepPoints(xs, ys);
    // If both curves were equal, the next comparison could not tell whether the plot's last
    // argument, 1 here and 0 above, had switched the refinement on.
    QVERIFY(refined != points(sad));
    PcmPlot refinedPlot(nullptr, vad.get(), samples.get(), n, 8000, {}, 1);
    QCOMPARE(points(curve(refinedPlot, "sad")), refined);

    // Without a handle the model's curve is still drawn.
    PcmPlot noHandle(nullptr, nullptr, samples.get(), n, 8000, {}, 0);
    QVERIFY(!curve(noHandle, "vad"));
    QCOMPARE(points(curve(noHandle, "sad")), points(sad));
}

void TestPcmPlot::getPcmRanges_data()
{
    QTest::addColumn<quint64>("start");
    QTest::addColumn<quint64>("end");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<quint64>("rememberedEnd");
    QTest::newRow("inside") << quint64(100) << quint64(300) << quint64(200) << quint64(300);
    // The end is cut to the signal's 16000 samples, so 15000 to 99999 gives 1000 samples, and the
    // cut value is also the one remembered.
    QTest::newRow("end beyond the signal") << quint64(15000) << quint64(99999) << quint64(1000) << quint64(16000);
    QTest::newRow("start at the end") << quint64(16000) << quint64(20000) << quint64(0) << quint64(16000);
    QTest::newRow("empty range") << quint64(500) << quint64(500) << quint64(0) << quint64(500);
    // The largest 64-bit value serves as an end that lies beyond any signal; it is cut in the same
    // way.
    QTest::newRow("whole signal") << quint64(0) << ~quint64(0) << quint64(16000) << quint64(16000);
}

void TestPcmPlot::getPcmRanges()
{
    QFETCH(quint64, start);
    QFETCH(quint64, end);
    QFETCH(quint64, count);
    QFETCH(quint64, rememberedEnd);
    const std::vector<std::int16_t> s = toneInNoise();
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);

    // Starts as a non-null address that is never read, so the check for null after an empty range
    // proves that getPcm() itself cleared it.
    std::int16_t *out = reinterpret_cast<std::int16_t *>(1);
    QCOMPARE(plot.getPcm(&out, start, end, true), count);
    if (count == 0) {
        QVERIFY(!out);
    } else {
        // The samples come back as a copy that belongs to the caller and has to be released with
        // free().
        QVERIFY(out);
        for (quint64 i = 0; i < count; ++i)
            QCOMPARE(out[i], s[start + i]);
        std::free(out);
    }
    // The remembered range shows where stopPlay leaves the marker.
    plot.stopPlay();
    QCOMPARE(playMarker(plot)->xValue(), double(rememberedEnd));
}

void TestPcmPlot::curvePointsAndSegments()
{
    const std::vector<std::int16_t> s = toneInNoise();
    // Curve points may lie between samples. Reading them back drops the fraction, so 800.7 becomes
    // 800 and does not round up to 801.
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {0, 800.7, 2400, 8000}, 0);
    QCOMPARE(plot.curvePoints("label"), QVector<quint64>({0, 800, 2400, 8000}));
    QVERIFY(plot.curvePoints("vad").isEmpty());
    // A point inserted left of the signal's start reads as sample 0.
    PcmPlot early(nullptr, nullptr, s.data(), s.size(), 8000, {0, -220.5, 420, 8000}, 0);
    QCOMPARE(early.curvePoints("label"), QVector<quint64>({0, 0, 420, 8000}));

    // Both start at a value that is not expected, so a call that returns true without filling them
    // in is noticed.
    u64 a = 1, b = 1;
    QVERIFY(plot.segmentRange("label", 2, &a, &b));
    QCOMPARE(a, u64(2400));
    QCOMPARE(b, u64(8000));
    QVERIFY(plot.segmentRange("label", 0, &a, &b));
    QCOMPARE(b, u64(800));
    // The last point starts no segment; nor does a missing curve.
    QVERIFY(!plot.segmentRange("label", 3, &a, &b));
    QVERIFY(!plot.segmentRange("label", -1, &a, &b));
    QVERIFY(!plot.segmentRange("sad", 0, &a, &b));
}

void TestPcmPlot::showCurveRaisesAndHides()
{
    const std::vector<std::int16_t> s = toneInNoise();
    VadPtr vad = makeVad();
    PcmPlot plot(nullptr, vad.get(), s.data(), s.size(), 8000, {0, 800, 2400, 8000}, 0);
    // The result says whether the curve exists, not whether it is shown: hiding "vad" on the next
    // line returns true as well.
    QVERIFY(!plot.showCurve("sad", true));
    QVERIFY(plot.showCurve("vad", false));
    QVERIFY(!curve(plot, "vad")->isVisible());
    // A curve goes above the highest item even when it is being hidden. The play marker is at 30,
    // so the first call gives 31, and the following ones give 32 and 33.
    QCOMPARE(curve(plot, "vad")->z(), 31.0);
    QVERIFY(plot.showCurve("label", true));
    QVERIFY(curve(plot, "label")->isVisible());
    QCOMPARE(curve(plot, "label")->z(), 32.0);
    QVERIFY(plot.showCurve("vad", true));
    QCOMPARE(curve(plot, "vad")->z(), 33.0);
    QVERIFY(curve(plot, "vad")->isVisible());
}

void TestPcmPlot::sampleAtInvertsTheCanvasMap()
{
    const std::vector<std::int16_t> s = toneInNoise();
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);
    // The canvas needs a real width and an updated layout before its map between pixels and
    // samples means anything.
    plot.resize(900, 400);
    plot.replot();
    const QwtScaleMap map = plot.canvasMap(QwtPlot::xBottom);
    // The x axis runs 10 ms beyond the signal on both sides.
    QCOMPARE(map.s1(), -80.0);
    QCOMPARE(map.s2(), 16080.0);
    // Goes from sample to pixel and back. The pixel position is kept as a fraction, so the
    // tolerance only has to cover floating-point error.
    QVERIFY(std::abs(plot.sampleAt(map.transform(1234.0)) - 1234.0) < 1e-6);

    PcmPlot empty(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);
    // Deleting an item also detaches it from the plot. The loop runs over the list that itemList()
    // returned by value, so removing an item does not disturb it.
    for (QwtPlotItem *item : empty.itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->title().text() == "pcm")
            delete item;
    // Without the "pcm" curve there is no signal to refer to, and both calls answer with zero, not
    // with a crash.
    QCOMPARE(empty.sampleAt(100.0), 0.0);
    std::int16_t *out = nullptr;
    QCOMPARE(empty.getPcm(&out, 0, 100, false), u64(0));
    QVERIFY(!out);
}

void TestPcmPlot::pickedCurveIsRaisedAndNamed()
{
    const std::vector<std::int16_t> s = toneInNoise();
    VadPtr vad = makeVad();
    PcmPlot plot(nullptr, vad.get(), s.data(), s.size(), 8000, {0, 800, 2400, 8000}, 0);
    QSignalSpy clicked(&plot, &PcmPlot::clicked);
    QSignalSpy dblClicked(&plot, &PcmPlot::dblClicked);

    // The point editor's signals reach the view's slots.
    CanvasPicker *editor = plot.findChild<CanvasPicker *>();
    QVERIFY(editor);
    // The signal is raised directly instead of simulating a mouse click. It carries a curve
    // pointer, and the view passes on the curve's title with the same point index.
    emit editor->clicked(curve(plot, "label"), 2);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("label"));
    QCOMPARE(clicked.at(0).at(1).toInt(), 2);
    QCOMPARE(curve(plot, "label")->z(), 31.0);

    emit editor->dblClicked(curve(plot, "vad"), 5);
    QCOMPARE(dblClicked.count(), 1);
    QCOMPARE(dblClicked.at(0).at(0).toString(), QString("vad"));
    QCOMPARE(dblClicked.at(0).at(1).toInt(), 5);
    QVERIFY(curve(plot, "vad")->z() > curve(plot, "label")->z());
}

void TestPcmPlot::playMarkerFollowsTheRange()
{
    const std::vector<std::int16_t> s = toneInNoise();
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);
    QwtPlotMarker *marker = playMarker(plot);
    QCOMPARE(marker->lineStyle(), QwtPlotMarker::VLine);
    QCOMPARE(marker->linePen().color(), QColor(Qt::red));
    QCOMPARE(marker->linePen().width(), 2);

    // An empty range plays nothing.
    std::int16_t *out = nullptr;
    // An empty range allocates nothing, so there is no buffer to free here.
    plot.getPcm(&out, 300, 300, true);
    plot.play();
    QVERIFY(!marker->isVisible());

    // A range of 8 samples (1 ms) is over by the first look after 5 ms: the
    // marker then stays at the end of the range.
    QVERIFY(plot.getPcm(&out, 400, 408, true) == 8);
    // The copy can be released before play(), because the marker works from the range remembered
    // by getPcm() and not from the buffer.
    std::free(out);
    plot.play();
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->xValue(), 400.0);
    QTest::qWait(5);
    // The refresh is called by hand so that the test does not depend on the timer. After at least
    // 5 ms the position would be 400 + 40 = 440, past 408, so it is held at 408 and the play ends.
    plot.updatePlay();
    QCOMPARE(marker->xValue(), 408.0);
    QVERIFY(marker->isVisible());

    // The timer has stopped: a new range without a play leaves the marker.
    plot.getPcm(&out, 0, 8000, true);
    std::free(out);
    // 40 ms is several periods of the 10 ms refresh used for short ranges, so a timer that was
    // still running would have moved the marker.
    QTest::qWait(40);
    QCOMPARE(marker->xValue(), 408.0);

    // stopPlay puts it at the end of the range and keeps it shown.
    plot.stopPlay();
    QCOMPARE(marker->xValue(), 8000.0);
    QVERIFY(marker->isVisible());
}

void TestPcmPlot::playPositions_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<quint64>("position");
    QTest::addColumn<bool>("finished");
    // A play of samples 1000 to 9000: 8 samples a millisecond.
    QTest::newRow("start") << qint64(0) << quint64(1000) << false;
    // 250 ms at 8 samples a millisecond is 2000 samples, added to the start at 1000.
    QTest::newRow("250 ms") << qint64(250) << quint64(3000) << false;
    // The end itself still counts as playing: 1000 ms lands on 9000 and is not finished. One
    // millisecond more gives 9008, which is cut back to 9000 and reported as finished.
    QTest::newRow("exactly at the end") << qint64(1000) << quint64(9000) << false;
    QTest::newRow("past the end") << qint64(1001) << quint64(9000) << true;
}

void TestPcmPlot::playPositions()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(quint64, position);
    QFETCH(bool, finished);
    // Starts as the opposite of the expected result, so playPosition() has to write the flag in
    // both cases.
    bool past = !finished;
    QCOMPARE(PlotGeometry::playPosition(1000, 9000, elapsedMs, &past), position);
    QCOMPARE(past, finished);
}

void TestPcmPlot::axisClickPlacesGuideLine()
{
    const std::vector<std::int16_t> s = toneInNoise();
    PcmPlot plot(nullptr, nullptr, s.data(), s.size(), 8000, {}, 0);
    // Axis 0 is yLeft in Qwt, so the value is a height and the guide is horizontal; axis 2 further
    // down is xBottom.
    plot.updateMarker(0, 1234.5);
    const QwtPlotItemList markers = plot.itemList(QwtPlotItem::Rtti_PlotMarker);
    QCOMPARE(markers.size(), 2);
    // The play marker is a vertical line, so the line style is enough to pick out the guide. The
    // pointer is used again after the second call, which must change this marker and not replace
    // it.
    QwtPlotMarker *guide = nullptr;
    for (QwtPlotItem *item : markers)
        if (static_cast<QwtPlotMarker *>(item)->lineStyle() == QwtPlotMarker::HLine)
            guide = static_cast<QwtPlotMarker *>(item);
    QVERIFY(guide);
    QCOMPARE(guide->yValue(), 1234.5);
    QCOMPARE(guide->linePen().style(), Qt::DotLine);
    QCOMPARE(guide->linePen().color(), QColor(Qt::lightGray));

    // The same marker turns into a vertical line for the x axes.
    plot.updateMarker(2, 4000);
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).size(), 2);
    QCOMPARE(guide->lineStyle(), QwtPlotMarker::VLine);
    QCOMPARE(guide->xValue(), 4000.0);
}

void TestPcmPlot::slotOrder()
{
    const QMetaObject &mo = PcmPlot::staticMetaObject;
    QCOMPARE(QString(mo.superClass()->className()), QString("QwtPlot"));
    QStringList own;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        own << QString::fromLatin1(mo.method(i).methodSignature());
    // The two signals come first because moc numbers signals before slots; the rest follows the
    // order of declaration in the class.
    QCOMPARE(own, QStringList({"clicked(QString,int)", "dblClicked(QString,int)",
                               "updateMarker(int,double)", "updatePlay()", "play()", "stopPlay()",
                               "onClicked(QwtPlotCurve*,int)", "onDblClicked(QwtPlotCurve*,int)"}));
}

void TestPcmPlot::meanSumsInSixtyFourBits()
{
    // 480000 x 32768 does not fit in 32 bits.
    const std::vector<std::int16_t> loud(480000, -32768);
    // The sum is 15728640000, while 32 bits end at 4294967295. The absolute value of -32768 does
    // not fit in 16 bits either, so it has to be taken in a wider type.
    QCOMPARE(PlotGeometry::meanAbsolute(loud.data(), loud.size()), 32768.0);
    const std::vector<std::int16_t> mixed{-3, 5, 0, -8};
    // (3 + 5 + 0 + 8) / 4 = 4; signs are dropped before adding, otherwise the mean would be -1.5.
    QCOMPARE(PlotGeometry::meanAbsolute(mixed.data(), mixed.size()), 4.0);
    QCOMPARE(PlotGeometry::meanAbsolute(mixed.data(), 0), 0.0);

    // An empty signal gives a view whose mean is 0, not NaN.
    const std::int16_t none[1] = {0};
    // The one-element array gives the constructor a valid pointer although the length passed is 0.
    // The handle is there so that the detector also meets an empty signal.
    VadPtr vad = makeVad();
    PcmPlot plot(nullptr, vad.get(), none, 0, 8000, {}, 0);
    QCOMPARE(plot.property("custom_powerave").toDouble(), 0.0);
    QCOMPARE(curve(plot, "pcm")->dataSize(), size_t(0));
}

void TestPcmPlot::playIntervals_data()
{
    QTest::addColumn<quint64>("length");
    QTest::addColumn<int>("interval");
    QTest::newRow("under 10 s") << quint64(79999) << 10;
    // 200000 samples at 8000 Hz last 25 s and give 25 ms, a thousandth of the play's length.
    // Shorter ranges, down to an empty one, are held at 10 ms.
    QTest::newRow("25 s") << quint64(200000) << 25;
    QTest::newRow("empty") << quint64(0) << 10;
}

void TestPcmPlot::playIntervals()
{
    QFETCH(quint64, length);
    QFETCH(int, interval);
    // The range starts at 1000 and not at 0, so a result computed from the end position alone
    // would not pass at 25 s.
    QCOMPARE(PlotGeometry::playInterval(1000, 1000 + length), interval);
}

QTEST_MAIN(TestPcmPlot)
#include "test_pcm_plot.moc"
