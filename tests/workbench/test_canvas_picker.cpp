// The point editor on a real waveform view: picking, dragging with the
// constraint, deleting pairs, inserting segments and the Control-click
// playback, driven by synthetic mouse events on the canvas; and the plain
// curve rewrites behind it as tables.
#include "workbench/CanvasPicker.h"
#include "workbench/CurveEdits.h"
#include "workbench/PcmPlot.h"
#include "workbench/Play.h"
#include "workbench/qwt_compat.h"

#include <QSignalSpy>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Five seconds at the view's 8000 Hz. The last label point is also placed at 40000, which is the
// limit that dragStopsAtItsLimits expects for it.
const u64 kCount = 40000;

// Samples of +300 and -300: the mean absolute value, and so the label's
// speech level above its non-speech level, is 300.
std::vector<std::int16_t> signal()
{
    std::vector<std::int16_t> s(kCount);
    for (u64 i = 0; i < kCount; ++i)
        s[i] = static_cast<std::int16_t>(i % 3 == 0 ? 300 : -300);
    return s;
}

// A copy of the points, so that one taken before an event can be compared with the curve after it.
// A null curve gives an empty list, because the loop condition tests c first.
QVector<QPointF> pointsOf(const QwtPlotCurve *c)
{
    QVector<QPointF> out;
    for (size_t i = 0; c && i < c->dataSize(); ++i)
        out.append(c->sample(i));
    return out;
}

} // namespace

// Every test row gets its own shown PcmPlot from init. The helpers find curves by title, turn
// samples and levels into canvas pixels and send mouse events there; the tests then read the
// curve, the editor's selection or the view's signals.
class TestCanvasPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<PcmPlot> plot;

    QwtPlotCurve *curve(const QString &title) const
    {
        // The Rtti filter lets through plot curves only, which is what permits the static_cast. An
        // unknown title gives null.
        for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
            if (item->title().text() == title)
                return static_cast<QwtPlotCurve *>(item);
        return nullptr;
    }
    QwtPlotCurve *label() const { return curve("label"); }
    // The picker is found as a child object of the plot, so it is destroyed with the plot and must
    // be looked up again after each init.
    CanvasPicker *editor() const { return plot->findChild<CanvasPicker *>(); }

    // Canvas pixel of a sample position and a level.
    QPoint pixel(double x, double y) const
    {
        const QwtScaleMap xMap = plot->canvasMap(QwtCompat::XBottom);
        const QwtScaleMap yMap = plot->canvasMap(QwtCompat::YLeft);
        // Rounding to whole pixels loses the exact sample, so a test that checks the resulting x
        // must convert the pixel back with sampleOfPixel instead of using the x it asked for.
        return QPoint(qRound(xMap.transform(x)), qRound(yMap.transform(y)));
    }
    QPoint pixelOf(int index) const
    {
        const QPointF p = label()->sample(index);
        return pixel(p.x(), p.y());
    }
    // A pixel dx whole pixels right of point index (left for a negative
    // dx), rounded away from the point so that the distance is at least |dx|
    // for farAway and below it otherwise.
    QPoint besidePoint(int index, int dx, bool farAway) const
    {
        const QPointF p = label()->sample(index);
        const double exact = plot->canvasMap(QwtCompat::XBottom).transform(p.x()) + dx;
        // With the point at pixel 440.3, dx 15 and farAway give 455.3 and round up to 456, dx -15
        // gives 425.3 and rounds down to 425, and dx 14 without farAway gives 454.3 and rounds
        // down to 454.
        const bool up = (dx > 0) == farAway;
        return QPoint(int(up ? std::ceil(exact) : std::floor(exact)), pixel(p.x(), p.y()).y());
    }
    double sampleOfPixel(int px) const { return plot->canvasMap(QwtCompat::XBottom).invTransform(px); }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Qt reports in buttons() the state after the event: a press includes its own button, a
        // release no longer does.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                          : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, plot->canvas()->mapToGlobal(pos), button, held, mods);
        // sendEvent delivers synchronously and runs the canvas's event filters, so the result can
        // be checked as soon as it returns.
        QApplication::sendEvent(plot->canvas(), &event);
    }
    void press(QPoint pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, pos, b, m);
    }
    void move(QPoint pos, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A move has no button of its own but reports the left one as held, even after a release.
        // A move that drags nothing then shows that the editor holds no selection, not merely that
        // no button is down.
        QMouseEvent event(QEvent::MouseMove, pos, plot->canvas()->mapToGlobal(pos), Qt::NoButton,
                          Qt::LeftButton, m);
        QApplication::sendEvent(plot->canvas(), &event);
    }
    void release(QPoint pos, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, pos, b, m);
    }
    void doubleClick(QPoint pos, Qt::MouseButton b)
    {
        // The order in which Qt reports a double click: the second press arrives as the DblClick
        // event. The editor therefore handles a full single click first, with its selection and
        // signals.
        press(pos, b);
        release(pos, b);
        mouse(QEvent::MouseButtonDblClick, pos, b);
        release(pos, b);
    }

    // Replaces the label curve's points (x values; levels as the view builds them).
    void setLabel(const QVector<double> &xs)
    {
        QVector<QPointF> points;
        // A point carries the level of the segment that ends at it, so five points get 1000, 1000,
        // 1300, 1000, 1300. Point 0 ends no segment and stays at the lower level.
        for (int i = 0; i < xs.size(); ++i)
            points.append(QPointF(xs[i], i >= 2 && i % 2 == 0 ? 1300.0 : 1000.0));
        label()->setSamples(points);
        plot->replot();
    }

private slots:
    // Runs before each test and each data row. If a check in here fails, Qt Test skips that test
    // function.
    void init()
    {
        const auto s = signal();
        // These become label points 0 to 4. The tests rely on the indices: segment i runs from
        // point i to point i + 1, and segments 1 and 3 are speech.
        plot.reset(new PcmPlot(nullptr, nullptr, s.data(), kCount, 8000,
                               {0, 8000, 16000, 24000, 40000}, 0));
        // 40000 one-pixel symbols make every redraw slow; only the
        // Control-click needs the samples drawn.
        curve("pcm")->setVisible(false);
        plot->resize(1100, 420);
        plot->show();
        QVERIFY(QTest::qWaitForWindowExposed(plot.get()));
        // The canvas needs its final geometry before any test reads the scale maps, as the pixel
        // helpers depend on them.
        plot->updateLayout();
        plot->replot();
        QVERIFY(label());
        QVERIFY(editor());
    }

    void cleanup() { plot.reset(); }

    void pressNearPointSelectsItAndDragMovesOnlyX()
    {
        QSignalSpy clicked(plot.get(), &PcmPlot::clicked);
        // At most 14 pixels from the point still selects it; the next test shows that 15 no longer
        // does.
        const QPoint at = besidePoint(2, 14, false);
        press(at);
        QCOMPARE(editor()->selectedPointCurve(), label());
        QCOMPARE(editor()->selectedPointIndex(), 2);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QString("label"));
        QCOMPARE(clicked.at(0).at(1).toInt(), 2);

        // Level 500 lies far from the point's 1300, so a drag that also moved y would be noticed
        // below.
        const QPoint target = pixel(18000, 500);
        move(target);
        const QPointF moved = label()->sample(2);
        QCOMPARE(moved.x(), sampleOfPixel(target.x()));
        QCOMPARE(moved.y(), 1300.0);
        release(target);
        // The release ends the drag and clears both halves of the selection, the curve to null and
        // the index to -1.
        QVERIFY(!editor()->selectedPointCurve());
        QCOMPARE(editor()->selectedPointIndex(), -1);

        // After the release a move drags nothing.
        move(pixel(20000, 1000));
        QCOMPARE(label()->sample(2), moved);
    }

    void pressFifteenPixelsAwayStillNamesTheSegment_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("segment");
        // The same distance on either side of point 2 names different segments: 2 starts at the
        // point and 1 ends there.
        QTest::newRow("right of point 2") << 15 << 2;
        QTest::newRow("left of point 2") << -15 << 1;
        QTest::newRow("far left of point 2") << -100 << 1;
    }
    void pressFifteenPixelsAwayStillNamesTheSegment()
    {
        QFETCH(int, dx);
        QFETCH(int, segment);
        QSignalSpy clicked(plot.get(), &PcmPlot::clicked);
        const QVector<QPointF> before = pointsOf(label());
        press(besidePoint(2, dx, true));
        QVERIFY(!editor()->selectedPointCurve());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QString("label"));
        QCOMPARE(clicked.at(0).at(1).toInt(), segment);
        // Nothing was selected by the press, so this move must leave all points alone.
        move(pixel(30000, 1000));
        QCOMPARE(pointsOf(label()), before);
    }

    void dragStopsAtItsLimits_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("towards");
        QTest::addColumn<double>("expected");
        // An inner point stops one sample short of its neighbour: 8000 + 1 here and 24000 - 1 in
        // the next row. The outer points may reach the signal's ends, 0 and 40000, exactly.
        QTest::newRow("onto the left neighbour") << 2 << 7000.0 << 8001.0;
        QTest::newRow("past the right neighbour") << 2 << 30000.0 << 23999.0;
        QTest::newRow("last point beyond the signal") << 4 << 40070.0 << 40000.0;
        QTest::newRow("first point below zero") << 0 << -70.0 << 0.0;
    }
    void dragStopsAtItsLimits()
    {
        QFETCH(int, index);
        QFETCH(double, towards);
        QFETCH(double, expected);
        press(pixelOf(index));
        QCOMPARE(editor()->selectedPointIndex(), index);
        move(pixel(towards, 1000));
        QCOMPARE(label()->sample(index).x(), expected);
        release(pixel(towards, 1000));
    }

    void modifiedMoveDropsTheSelection()
    {
        press(pixelOf(2));
        QCOMPARE(editor()->selectedPointIndex(), 2);
        // A move with a modifier cancels the drag rather than pausing it, and the point keeps its
        // exact old position.
        move(pixel(20000, 1000), Qt::ShiftModifier);
        QCOMPARE(editor()->selectedPointIndex(), -1);
        QCOMPARE(label()->sample(2).x(), 16000.0);
    }

    void leftDoubleClickDeletesAPair_data()
    {
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVector<QPointF>>("expected");
        const QVector<double> five{0, 8000, 16000, 24000, 40000};
        QTest::newRow("point 0 stays") << five << 0
            << QVector<QPointF>{{0, 1000}, {8000, 1000}, {16000, 1300}, {24000, 1000}, {40000, 1300}};
        QTest::newRow("point 1 stays") << five << 1
            << QVector<QPointF>{{0, 1000}, {8000, 1000}, {16000, 1300}, {24000, 1000}, {40000, 1300}};
        // Removing points 1 and 2 takes out the speech between 8000 and 16000, so one non-speech
        // segment runs from 0 to 24000 and the levels still alternate.
        QTest::newRow("point 2 removes 1 and 2") << five << 2
            << QVector<QPointF>{{0, 1000}, {24000, 1000}, {40000, 1300}};
        // The curve must still end at 40000, so the closing point stays and point 3 goes. The last
        // segment now continues the non-speech from 16000, hence the level 1000 instead of 1300.
        QTest::newRow("closing point") << five << 4
            << QVector<QPointF>{{0, 1000}, {8000, 1000}, {16000, 1300}, {40000, 1000}};
    }
    void leftDoubleClickDeletesAPair()
    {
        QFETCH(QVector<double>, xs);
        QFETCH(int, index);
        QFETCH(QVector<QPointF>, expected);
        setLabel(xs);
        QSignalSpy dbl(plot.get(), &PcmPlot::dblClicked);
        doubleClick(pixelOf(index), Qt::LeftButton);
        QCOMPARE(pointsOf(label()), expected);
        // A double click that hits a point is used up by the editor and is not passed on as
        // dblClicked, even when the curve stays as it was.
        QCOMPARE(dbl.count(), 0);
        QVERIFY(!editor()->selectedPointCurve());
    }

    void leftDoubleClickAwayFromPointsPlaysTheSegment()
    {
        QSignalSpy dbl(plot.get(), &PcmPlot::dblClicked);
        const QVector<QPointF> before = pointsOf(label());
        // Segment 3 (24000 to 40000), at its speech level.
        doubleClick(pixel(32000, 1300), Qt::LeftButton);
        QCOMPARE(pointsOf(label()), before);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.at(0).at(0).toString(), QString("label"));
        QCOMPARE(dbl.at(0).at(1).toInt(), 3);
    }

    void rightDoubleClickInsertsASegment()
    {
        QSignalSpy clicked(plot.get(), &PcmPlot::clicked);
        const QPoint at = pixel(10000, 1300);
        // The new points are centred on the sample of the rounded pixel, not on 10000 itself.
        const double t = sampleOfPixel(at.x());
        doubleClick(at, Qt::RightButton);
        // The inserted segment is 640 samples wide, 80 ms. Its first point ends the left rest of
        // the speech and keeps 1300; its second carries the opposite level, 1000. The old point at
        // 16000 still closes the right rest.
        const QVector<QPointF> expected{{0, 1000}, {8000, 1000}, {t - 320, 1300}, {t + 320, 1000},
                                        {16000, 1300}, {24000, 1000}, {40000, 1300}};
        QCOMPARE(pointsOf(label()), expected);
        QVERIFY(!clicked.isEmpty());
        QCOMPARE(clicked.last().at(0).toString(), QString("label"));
        // Index 2 is the inserted segment, from new point 2 to new point 3. Only the last signal
        // is checked, as the clicks before the insertion may send their own.
        QCOMPARE(clicked.last().at(1).toInt(), 2);
        QVERIFY(!editor()->selectedPointCurve());
    }

    void rightDoubleClickInTheFirstSegmentRaisesTheInsertedSegment()
    {
        const QPoint at = pixel(4000, 1000);
        const double t = sampleOfPixel(at.x());
        doubleClick(at, Qt::RightButton);
        const QVector<QPointF> points = pointsOf(label());
        QCOMPARE(points.size(), 7);
        QCOMPARE(points[1], QPointF(t - 320, 1000));
        // Points 0 and 1 are both at 1000, so there is no opposite level to take from the
        // neighbours. The new level is 1000 plus the view's custom_powerave, 300 for this signal.
        QCOMPARE(points[2], QPointF(t + 320, 1000 + plot->property("custom_powerave").toDouble()));
        QCOMPARE(points[2].y(), 1300.0);
    }

    void rightDoubleClickNearASegmentEndReachesPastIt()
    {
        const QPoint at = pixel(15800, 1300);
        const double t = sampleOfPixel(at.x());
        doubleClick(at, Qt::RightButton);
        const QVector<QPointF> points = pointsOf(label());
        QCOMPARE(points.size(), 7);
        // The width is not cut at the segment's end: t near 15800 gives about 16120, beyond the
        // old point at 16000 that follows it in the list.
        QCOMPARE(points[3].x(), t + 320);
        QVERIFY(points[3].x() > 16000);
    }

    void rightDoubleClickLeftOfTheCurveChangesNothing()
    {
        const QVector<QPointF> before = pointsOf(label());
        doubleClick(pixel(-60, 1000), Qt::RightButton);
        QCOMPARE(pointsOf(label()), before);
    }

    void controlClickPlaysTheSegmentEndingAtThePoint()
    {
        // Playback needs the sample curve visible, and init hides it.
        curve("pcm")->setVisible(true);
        const QPoint at = pixelOf(2);
        press(at, Qt::LeftButton, Qt::ControlModifier);
        release(at, Qt::LeftButton, Qt::ControlModifier);
        const QList<Play *> players = editor()->findChildren<Play *>();
        QCOMPARE(players.size(), 1);
        const QByteArray bytes = players[0]->samples();
        // Point 2 ends the segment from 8000 to 16000: 8000 samples of two bytes each.
        QCOMPARE(bytes.size(), 8000 * 2);
        const auto *copy = reinterpret_cast<const std::int16_t *>(bytes.constData());
        const auto s = signal();
        // The signal repeats every three samples and 8000 % 3 is 2, so a copy wrongly taken from
        // sample 0 would differ at once.
        QVERIFY(std::equal(copy, copy + 8000, s.begin() + 8000));
    }

    void controlClickThatPlaysNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("dragFirst");
        QTest::newRow("with Shift as well") << 2 << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("a Control-drag") << 2 << int(Qt::ControlModifier) << true;
        // No segment ends at point 0, so there is nothing to play.
        QTest::newRow("nearest point 0") << 0 << int(Qt::ControlModifier) << false;
    }
    void controlClickThatPlaysNothing()
    {
        QFETCH(int, index);
        QFETCH(int, mods);
        QFETCH(bool, dragFirst);
        // The samples are shown so that the missing player is due to the row's own condition and
        // not to a hidden curve.
        curve("pcm")->setVisible(true);
        const auto m = Qt::KeyboardModifiers(mods);
        const QPoint at = pixelOf(index);
        press(at, Qt::LeftButton, m);
        // Even three pixels of movement between press and release turn the click into a drag.
        if (dragFirst)
            move(at + QPoint(3, 0), m);
        release(at, Qt::LeftButton, m);
        QVERIFY(editor()->findChildren<Play *>().isEmpty());
    }

    void controlClickWithoutVisibleSamplesPlaysNothing()
    {
        const QPoint at = pixelOf(2);
        press(at, Qt::LeftButton, Qt::ControlModifier);
        release(at, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(editor()->findChildren<Play *>().isEmpty());
    }

    void hiddenCurvesAreNotEdited()
    {
        label()->setVisible(false);
        QSignalSpy clicked(plot.get(), &PcmPlot::clicked);
        // A hidden curve keeps its data, so the pixel is still that of point 2 and a visible label
        // would have been selected.
        press(pixelOf(2));
        QVERIFY(!editor()->selectedPointCurve());
        QCOMPARE(clicked.count(), 0);
    }

    void otherWatchedObjectsPassThrough()
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Called directly with the plot as the watched object instead of the canvas. False means
        // the event goes on to its receiver.
        QVERIFY(!editor()->eventFilter(plot.get(), &event));
    }

    // The rewrites without a widget.
    void insertionTable_data()
    {
        QTest::addColumn<QVector<QPointF>>("points");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVector<QPointF>>("expected");
        const QVector<QPointF> curve{{0, 1000}, {8000, 1000}, {16000, 1300}, {40000, 1000}};
        QTest::newRow("speech segment") << curve << 10000.0 << int(CurveEdits::Insertion::Inserted)
            << QVector<QPointF>{{0, 1000}, {8000, 1000}, {9680, 1300}, {10320, 1000}, {16000, 1300},
                                {40000, 1000}};
        QTest::newRow("first segment, equal levels") << curve << 1000.0 << int(CurveEdits::Insertion::Inserted)
            << QVector<QPointF>{{0, 1000}, {680, 1000}, {1320, 1300}, {8000, 1000}, {16000, 1300},
                                {40000, 1000}};
        QTest::newRow("before the curve") << curve << -5.0 << int(CurveEdits::Insertion::BeforeCurve) << curve;
        // The last point itself already counts as past the curve, so the last segment accepts t
        // only below 40000.
        QTest::newRow("past the curve") << curve << 40000.0 << int(CurveEdits::Insertion::PastCurve) << curve;
    }
    void insertionTable()
    {
        QFETCH(QVector<QPointF>, points);
        QFETCH(double, t);
        QFETCH(int, result);
        QFETCH(QVector<QPointF>, expected);
        // The points are edited in place and must be untouched when the result is not Inserted.
        // The 300 is the rise used when the segment's two levels are equal.
        QCOMPARE(int(CurveEdits::insertSegment(&points, t, 300.0)), result);
        QCOMPARE(points, expected);
    }

    void dragModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPointF>("expected");
        // The mode works as two bits, 1 for x and 2 for y. The target 5000 lies between the
        // neighbours 0 and 16000, so the constraint does not interfere.
        QTest::newRow("x only") << 1 << QPointF(5000, 1000);
        QTest::newRow("y only") << 2 << QPointF(8000, 77);
        QTest::newRow("both") << 3 << QPointF(5000, 77);
    }
    void dragModes()
    {
        QFETCH(int, mode);
        QFETCH(QPointF, expected);
        const QVector<QPointF> curve{{0, 1000}, {8000, 1000}, {16000, 1300}};
        QCOMPARE(CurveEdits::dragged(curve, 1, 5000, 77, true, mode, 16000)[1], expected);
    }

    void unconstrainedDragPassesNeighbours()
    {
        const QVector<QPointF> curve{{0, 1000}, {8000, 1000}, {16000, 1300}};
        QCOMPARE(CurveEdits::dragged(curve, 1, 20000, 0, false, 1, 16000)[1].x(), 20000.0);
        // Without the constraint the inner point went past both its neighbour and 16000, but the
        // last point is still held at the signal's end.
        QCOMPARE(CurveEdits::dragged(curve, 2, 20000, 0, false, 1, 16000)[2].x(), 16000.0);
    }

    void segmentEndingAtTable()
    {
        const QVector<QPointF> curve{{0, 0}, {0, 0}, {800.7, 0}, {300, 0}};
        // Both start at 1, so that the 0 read back below must have been written by the call.
        std::uint64_t s = 1, e = 1;
        QVERIFY(!CurveEdits::segmentEndingAt(curve, 0, &s, &e));
        QVERIFY(!CurveEdits::segmentEndingAt(curve, 1, &s, &e)); // empty
        QVERIFY(CurveEdits::segmentEndingAt(curve, 2, &s, &e));
        QCOMPARE(s, std::uint64_t(0));
        // The fractional position 800.7 is cut to 800, not rounded to 801.
        QCOMPARE(e, std::uint64_t(800));
        QVERIFY(!CurveEdits::segmentEndingAt(curve, 3, &s, &e)); // end before start
        QVERIFY(!CurveEdits::segmentEndingAt(curve, 4, &s, &e));
    }
};

QTEST_MAIN(TestCanvasPicker)
#include "test_canvas_picker.moc"
