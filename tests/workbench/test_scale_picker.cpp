// The axis picker: a press near an axis's ticks gives the scale value under
// it, a press far from them is swallowed; and the left axis's labels.
#include "workbench/ScalePicker.h"

#include "workbench/DistroScaleDraw.h"
#include "workbench/PcmPlot.h"
#include "workbench/PlotGeometry.h"

#include <QSignalSpy>
#include <QtTest>

#include <qwt_plot_marker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Where the tick strip of an axis widget ends on the side away from the
// canvas, and a point `beyond` pixels past it, in the middle of the scale.
QPoint pastTicks(const QwtScaleWidget *scale, int beyond)
{
    const int margin = scale->margin();
    // The tick length is a floating point number; rounding up keeps a partly covered pixel inside
    // the strip.
    const int tick = static_cast<int>(std::ceil(scale->scaleDraw()->maxTickLength()));
    const int sbd = scale->startBorderDist();
    const int ebd = scale->endBorderDist();
    const int w = scale->width();
    const int h = scale->height();
    // The scale is centred between its two border distances, not in the widget, so unequal borders
    // shift the middle.
    const int midX = sbd + (w - sbd - ebd) / 2;
    const int midY = sbd + (h - sbd - ebd) / 2;
    switch (scale->alignment()) {
    // The strip starts at the margin on the canvas side. With margin 2 and ticks of 8 it covers
    // rows 2 to 9, and beyond = 0 gives 9, its outermost row.
    case QwtScaleDraw::BottomScale: return QPoint(midX, margin + tick - 1 + beyond);
    // Here the canvas is at the far edge, so the strip is measured back from the height and going
    // beyond it means smaller coordinates.
    case QwtScaleDraw::TopScale: return QPoint(midX, h - margin - tick - beyond);
    case QwtScaleDraw::LeftScale: return QPoint(w - margin - tick - beyond, midY);
    case QwtScaleDraw::RightScale: return QPoint(margin + tick - 1 + beyond, midY);
    }
    return QPoint();
}

} // namespace

// Each test works on a shown plot with its own picker, which is found among the plot's children.
// Presses are given to the picker's filter directly or delivered to an axis widget, and the
// results are read from the clicked signal and from the plot's markers.
class TestScalePicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The picker belongs to the plot and goes with it, so m_picker is only valid between init()
    // and this call.
    void cleanup() { m_plot.reset(); }

    void bottomAxisPressDistances_data();
    void bottomAxisPressDistances();
    void leftAxisPressPlacesGuide();
    void hiddenAxesAreWatched();
    void otherEventsPass();
    void pressAreaByAlignment_data();
    void pressAreaByAlignment();
    void axisLabels_data();
    void axisLabels();

private:
    // Declared before the plot, so that the plot is destroyed first: it was built on a raw pointer
    // to these samples.
    std::vector<std::int16_t> m_samples;
    std::unique_ptr<PcmPlot> m_plot;
    ScalePicker *m_picker = nullptr;
};

void TestScalePicker::init()
{
    m_samples.assign(8000, 0);
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i] = static_cast<std::int16_t>(3000.0 * std::sin(i * 0.05));
    m_plot.reset(new PcmPlot(nullptr, nullptr, m_samples.data(), m_samples.size(), 8000, {}, 0));
    m_plot->resize(800, 400);
    m_plot->show();
    // pastTicks() reads widget sizes and scale maps, which are only settled once the window is
    // laid out and the plot redrawn.
    QVERIFY(QTest::qWaitForWindowExposed(m_plot.get()));
    m_plot->replot();
    m_picker = m_plot->findChild<ScalePicker *>();
    QVERIFY(m_picker);
}

void TestScalePicker::bottomAxisPressDistances_data()
{
    QTest::addColumn<int>("beyond");
    QTest::addColumn<bool>("emits");
    QTest::newRow("on the ticks") << 0 << true;
    // The press area reaches 20 pixels past the strip, so 15 lies inside it and 25 outside.
    QTest::newRow("15 pixels beyond") << 15 << true;
    QTest::newRow("25 pixels beyond") << 25 << false;
}

void TestScalePicker::bottomAxisPressDistances()
{
    QFETCH(int, beyond);
    QFETCH(bool, emits);
    QwtScaleWidget *bottom = m_plot->axisWidget(QwtPlot::xBottom);
    QSignalSpy spy(m_picker, &ScalePicker::clicked);
    const QPoint p = pastTicks(bottom, beyond);

    // Consumed in every case.
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The direct call shows the return value: true even for a press too far away, which therefore
    // never reaches the axis widget.
    QVERIFY(m_picker->eventFilter(bottom, &press));
    QCOMPARE(spy.count(), emits ? 1 : 0);

    // The same through the widget's own event delivery.
    QTest::mousePress(bottom, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(spy.count(), emits ? 2 : 0);
    if (emits) {
        // The signal carries the axis number first, here QwtPlot::xBottom, and then the scale
        // value.
        QCOMPARE(spy.at(1).at(0).toInt(), 2);
        const double expected = bottom->scaleDraw()->scaleMap().invTransform(p.x());
        QCOMPARE(spy.at(1).at(1).toDouble(), expected);
        // The middle of an axis running from -80 to 8080.
        QVERIFY(std::abs(expected - 4000.0) < 100.0);
        // The view draws its vertical guide there.
        bool guide = false;
        // The plot may hold other markers, so the loop looks for a visible vertical line at
        // exactly the emitted value. The type filter of itemList() is what makes the cast valid.
        for (QwtPlotItem *item : m_plot->itemList(QwtPlotItem::Rtti_PlotMarker)) {
            auto *m = static_cast<QwtPlotMarker *>(item);
            guide = guide || (m->lineStyle() == QwtPlotMarker::VLine && m->xValue() == expected && m->isVisible());
        }
        QVERIFY(guide);
    }
}

void TestScalePicker::leftAxisPressPlacesGuide()
{
    QwtScaleWidget *left = m_plot->axisWidget(QwtPlot::yLeft);
    QSignalSpy spy(m_picker, &ScalePicker::clicked);
    const QPoint p = pastTicks(left, 3);
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    const double value = spy.at(0).at(1).toDouble();
    // On a vertical axis the value comes from the y coordinate of the press.
    QCOMPARE(value, left->scaleDraw()->scaleMap().invTransform(p.y()));

    QwtPlotMarker *guide = nullptr;
    for (QwtPlotItem *item : m_plot->itemList(QwtPlotItem::Rtti_PlotMarker))
        if (static_cast<QwtPlotMarker *>(item)->lineStyle() == QwtPlotMarker::HLine)
            guide = static_cast<QwtPlotMarker *>(item);
    QVERIFY(guide);
    QCOMPARE(guide->yValue(), value);
}

void TestScalePicker::hiddenAxesAreWatched()
{
    // The right and top axes are hidden, and still watched.
    for (int axis : {int(QwtPlot::yRight), int(QwtPlot::xTop)}) {
        QwtScaleWidget *scale = m_plot->axisWidget(axis);
        QVERIFY(!m_plot->axisEnabled(axis));
        // A new spy for each axis restarts the count at 0.
        QSignalSpy spy(m_picker, &ScalePicker::clicked);
        QMouseEvent press(QEvent::MouseButtonPress, pastTicks(scale, 0), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent() delivers to a hidden widget and still passes through the event filters.
        QCoreApplication::sendEvent(scale, &press);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), axis);
    }
}

void TestScalePicker::otherEventsPass()
{
    QwtScaleWidget *bottom = m_plot->axisWidget(QwtPlot::xBottom);
    // A point on the ticks, where a press would signal; only the kind of event or the receiver
    // keeps the spy at 0.
    const QPoint p = pastTicks(bottom, 0);
    QSignalSpy spy(m_picker, &ScalePicker::clicked);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!m_picker->eventFilter(bottom, &release));
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!m_picker->eventFilter(bottom, &move));
    // A press on something that is not an axis widget passes too.
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!m_picker->eventFilter(m_plot->canvas(), &press));
    QCOMPARE(spy.count(), 0);
}

void TestScalePicker::pressAreaByAlignment_data()
{
    // A 300 x 40 (horizontal) or 40 x 300 (vertical) widget, margin 2, ticks
    // 8, border distances 10 and 12. The strip grows by 20 on every side.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRect>("area");
    // The length is 300 - 10 - 12 = 278 and the thickness 8; growing by 20 on both sides adds 40
    // to each.
    QTest::newRow("bottom") << int(QwtScaleDraw::BottomScale) << QRect(10 - 20, 2 - 20, 278 + 40, 8 + 40);
    QTest::newRow("top") << int(QwtScaleDraw::TopScale) << QRect(10 - 20, 300 - 2 - 8 - 20, 278 + 40, 8 + 40);
    QTest::newRow("left") << int(QwtScaleDraw::LeftScale) << QRect(300 - 2 - 8 - 20, 10 - 20, 8 + 40, 278 + 40);
    QTest::newRow("right") << int(QwtScaleDraw::RightScale) << QRect(2 - 20, 10 - 20, 8 + 40, 278 + 40);
}

void TestScalePicker::pressAreaByAlignment()
{
    QFETCH(int, alignment);
    QFETCH(QRect, area);
    // Both sides are passed as 300, which puts the top and left strips at 300 - 2 - 8 = 290 before
    // they grow.
    QCOMPARE(PlotGeometry::scalePressArea(alignment, 2, 8, 10, 12, 300, 300), area);
}

void TestScalePicker::axisLabels_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The fraction is cut off towards zero, so -3.9 gives -3. The number is right-aligned to five
    // characters behind one leading space.
    QTest::newRow("12.7") << 12.7 << QString("    12");
    QTest::newRow("-3.9") << -3.9 << QString("    -3");
    QTest::newRow("zero") << 0.0 << QString("     0");
    // A number longer than five characters is not shortened and keeps just the leading space.
    QTest::newRow("wide") << 1234567.0 << QString(" 1234567");
}

void TestScalePicker::axisLabels()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    DistroScaleDraw draw;
    QCOMPARE(draw.label(value).text(), text);
}

// Label drawing and plots need a GUI application object, which this macro creates because the
// widgets module is in use.
QTEST_MAIN(TestScalePicker)
#include "test_scale_picker.moc"
