// The spectrogram view: Kaldi's spectrogram of a generated signal as the
// raster (frames, bins, the value lookup and its clamps), the intervals, the
// colour map, the axes and the marker, drawing on the render threads, and
// the view the loader builds for each file.
#include <QtTest>

#include <QImage>

#include <qwt_plot_marker.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include "WorkbenchTestSupport.h"
#include "workbench/DistroScaleDraw.h"
#include "workbench/SpectrogramData.h"
#include "workbench/SpectrogramPlot.h"
#include "workbench/main_window.h"
#include "workbench/qwt_compat.h"

namespace {

// One second of a 1000 Hz tone: bin 32 at 31.25 Hz per bin.
std::vector<std::int16_t> tone(u64 count)
{
    // The count sets the length, so 8000 gives one second and 16000 gives two. One period is 8000
    // / 1000 = 8 samples and the peak is 8000, which stays well inside the range of int16.
    std::vector<std::int16_t> samples(count);
    for (u64 i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * 1000.0 * i / 8000.0));
    return samples;
}

// Returns null unless the plot holds exactly one spectrogram item, so a missing or a doubled item
// fails the caller's QVERIFY. The static_cast relies on the filter by item type in itemList().
QwtPlotSpectrogram *item(QwtPlot &plot)
{
    const QwtPlotItemList items = plot.itemList(QwtPlotItem::Rtti_PlotSpectrogram);
    return items.size() == 1 ? static_cast<QwtPlotSpectrogram *>(items.first()) : nullptr;
}

} // namespace

class TestSpectrogramPlot : public QObject
{
    Q_OBJECT

private slots:
    void rasterOfOneSecond()
    {
        const auto samples = tone(8000);
        const SpectrogramData data(samples.data(), samples.size(), 8000);
        const kaldi::Matrix<float> &m = data.matrix();
        // A frame spans 200 samples and starts 80 after the one before it: (8000 - 200) / 80 + 1
        // gives 98 whole frames. The 129 columns are 128 steps of 31.25 Hz up to 4000 Hz, plus
        // column 0.
        QCOMPARE(m.NumRows(), 98);
        QCOMPARE(m.NumCols(), 129);
        QCOMPARE(data.hzPerBin(), 31.25);
        QCOMPARE(data.frameStep(), 80.0);
        // The offset is what is left of the 200-sample window after one step: 200 - 80 = 120.
        QCOMPARE(data.frameOffset(), 120.0);

        // Both intervals end at the last index, not at the count: 8000 samples give 7999, and half
        // the rate, 4000, gives 3999.
        QCOMPARE(data.interval(Qt::XAxis), QwtInterval(0, 7999));
        QCOMPARE(data.interval(Qt::YAxis), QwtInterval(0, 3999));
        QCOMPARE(data.interval(Qt::ZAxis), QwtInterval(0, 25));
        // 3 is outside the values of Qt::Axis. It must fall through to an invalid interval instead
        // of getting one of the three ranges.
        QVERIFY(!data.interval(static_cast<Qt::Axis>(3)).isValid());

        // The tone's power peaks in bin 32 of every frame (column 0 is the
        // frame's log energy).
        for (int f = 0; f < m.NumRows(); f += 13) {
            // The search starts at column 1 to keep the energy out of it. Frames are sampled in
            // steps of 13, from 0 to 91, and the strict comparison keeps the lower bin on a tie.
            int peak = 1;
            for (int b = 1; b < m.NumCols(); ++b)
                if (m(f, b) > m(f, peak))
                    peak = b;
            QCOMPARE(peak, 32);
        }
    }

    // The expected cells follow from frame = (x - 120) / 80 and column = y / 31.25 + 1, both
    // rounded down and then clamped. For x = 4000 that is 48.5, so frame 48; for y = 968.75 it is
    // 31 + 1 = 32.
    void valueLookup_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("column");  // -1: the value is 0
        QTest::newRow("first frame at 0") << 0.0 << 0.0 << 0 << 1;
        QTest::newRow("first frame until its window ends") << 120.0 << 0.0 << 0 << 1;
        QTest::newRow("second frame") << 200.0 << 0.0 << 1 << 1;
        QTest::newRow("before the signal") << -500.0 << 10.0 << 0 << 1;
        QTest::newRow("top of the y interval") << 4000.0 << 3999.0 << 48 << 128;
        QTest::newRow("above the data clamps") << 4000.0 << 9000.0 << 48 << 128;
        // (50000 - 120) / 80 would be frame 623, so the lookup has to stop at the last one, 97.
        QTest::newRow("past the last frame") << 50000.0 << 968.75 << 97 << 32;
        // Unlike the other out-of-range cases, a negative frequency is not clamped to the first
        // bin but yields 0.
        QTest::newRow("below zero Hz") << 4000.0 << -40.0 << 0 << -1;
    }

    void valueLookup()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, frame);
        QFETCH(int, column);
        const auto samples = tone(8000);
        const SpectrogramData data(samples.data(), samples.size(), 8000);
        // The -1 must not reach the matrix as an index, so the expected 0 is chosen before the
        // cell is read.
        const double expected = column < 0 ? 0.0 : data.matrix()(frame, column);
        QCOMPARE(data.value(x, y), expected);
    }

    void shorterThanOneFrameIsBlack()
    {
        // 199 samples are one short of the 200-sample window, so no frame fits. The x interval
        // still covers the samples, 0 to 198, while the lookup has no row to read and must return
        // 0 at any probed point.
        const auto samples = tone(199);
        const SpectrogramData data(samples.data(), samples.size(), 8000);
        QCOMPARE(data.matrix().NumRows(), 0);
        QCOMPARE(data.hzPerBin(), 0.0);
        QCOMPARE(data.frameStep(), 0.0);
        QCOMPARE(data.frameOffset(), 0.0);
        QCOMPARE(data.interval(Qt::XAxis), QwtInterval(0, 198));
        for (double x : {0.0, 100.0, 1000.0})
            for (double y : {0.0, 2000.0})
                QCOMPARE(data.value(x, y), 0.0);
    }

    // A rate the toolkit refuses: the message, and nothing to draw.
    void failedComputation()
    {
        // Declared before the data, because the warning is raised while the data is being
        // constructed.
        MessageRecorder boxes;
        const auto samples = tone(8000);
        const SpectrogramData data(samples.data(), samples.size(), 0);
        // Checked before the plot below is built with the same rate of 0, so the list holds the
        // messages of this one object.
        QCOMPARE(boxes.warningTexts(), QStringList{"fft failed"});
        for (Qt::Axis axis : {Qt::XAxis, Qt::YAxis, Qt::ZAxis})
            QVERIFY(!data.interval(axis).isValid());
        QCOMPARE(data.value(100, 100), 0.0);
        SpectrogramPlot plot(nullptr, samples.data(), samples.size(), 0);
        // The plot still attaches its spectrogram item when the computation fails.
        QVERIFY(item(plot));
    }

    void colourMap()
    {
        const SpectrogramColorMap map;
        const QwtInterval z(0, 25);
        QCOMPARE(QColor(map.rgb(z, 0)), QColor(Qt::black));
        // Red sits at 15 of 25, which is 0.6 of the interval.
        QCOMPARE(QColor(map.rgb(z, 15)), QColor(Qt::red));
        QCOMPARE(QColor(map.rgb(z, 25)), QColor(Qt::yellow));
        QCOMPARE(map.format(), QwtColorMap::RGB);
    }

    void viewOfOneSecond()
    {
        const auto samples = tone(8000);
        SpectrogramPlot plot(nullptr, samples.data(), samples.size(), 8000);
        // The name comes from the virtual metaObject(), so this fails if the class loses its
        // Q_OBJECT macro and reports its base class.
        QCOMPARE(plot.metaObject()->className(), "SpectrogramPlot");
        QwtPlotSpectrogram *spectrogram = item(plot);
        QVERIFY(spectrogram);
        // In Qwt a thread count of 0 stands for the ideal count of the system, not for drawing
        // without threads.
        QCOMPARE(spectrogram->renderThreadCount(), 0u);
        QCOMPARE(spectrogram->cachePolicy(), QwtPlotRasterItem::PaintCache);
        QVERIFY(dynamic_cast<const SpectrogramColorMap *>(spectrogram->colorMap()));
        QVERIFY(dynamic_cast<const SpectrogramData *>(spectrogram->data()));

        const QwtScaleDiv &x = plot.axisScaleDiv(QwtCompat::XBottom);
        // The axis reaches 80 samples past both ends of the signal. This margin is fixed and does
        // not grow with the length: the loader test expects 16080 for 16000 samples.
        QCOMPARE(x.lowerBound(), -80.0);
        QCOMPARE(x.upperBound(), 8080.0);
        QCOMPARE(plot.axisMaxMajor(QwtCompat::XBottom), 20);
        QCOMPARE(plot.axisMaxMinor(QwtCompat::YLeft), 5);
        QVERIFY(dynamic_cast<const DistroScaleDraw *>(plot.axisScaleDraw(QwtCompat::YLeft)));

        // The right axis is set up in full, with colour bar, map and scale, although it stays
        // hidden. Its widget exists whether or not the axis is enabled.
        QwtScaleWidget *right = plot.axisWidget(QwtCompat::YRight);
        QVERIFY(right->isColorBarEnabled());
        QVERIFY(dynamic_cast<const SpectrogramColorMap *>(right->colorMap()));
        QCOMPARE(right->colorBarInterval(), QwtInterval(0, 25));
        QVERIFY(!plot.axisEnabled(QwtCompat::YRight));
        const QwtScaleDiv &z = plot.axisScaleDiv(QwtCompat::YRight);
        QCOMPARE(z.lowerBound(), 0.0);
        QCOMPARE(z.upperBound(), 25.0);

        // Drawn on the render threads: the tone's band is lit.
        plot.resize(600, 400);
        // grab() renders the canvas into a pixmap without the plot being shown on screen.
        const QImage image = plot.canvas()->grab().toImage();
        int lit = 0;
        for (int yy = 0; yy < image.height(); yy += 4)
            for (int xx = 0; xx < image.width(); xx += 4)
                lit += QColor(image.pixel(xx, yy)) != QColor(Qt::black);
        QVERIFY(lit > 0);
    }

    void markerOfAxisClicks()
    {
        const auto samples = tone(8000);
        SpectrogramPlot plot(nullptr, samples.data(), samples.size(), 8000);
        QVERIFY(plot.itemList(QwtPlotItem::Rtti_PlotMarker).isEmpty());
        // Calling by name works only while updateMarker is known to the meta-object with the
        // signature (int, double). The 0 is the left axis, so the value is a frequency and the
        // line is horizontal.
        QVERIFY(QMetaObject::invokeMethod(&plot, "updateMarker", Q_ARG(int, 0), Q_ARG(double, 1000.0)));
        const QwtPlotItemList markers = plot.itemList(QwtPlotItem::Rtti_PlotMarker);
        QCOMPARE(markers.size(), 1);
        auto *marker = static_cast<QwtPlotMarker *>(markers.first());
        QCOMPARE(marker->lineStyle(), QwtPlotMarker::HLine);
        QCOMPARE(marker->yValue(), 1000.0);
        // Axis 2 is the bottom one, so the same marker turns into a vertical line at sample 400.
        // The pointer taken above is read again afterwards, so the marker has to be reused and not
        // replaced.
        plot.updateMarker(2, 400.0);
        QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotMarker).size(), 1);
        QCOMPARE(marker->lineStyle(), QwtPlotMarker::VLine);
        QCOMPARE(marker->xValue(), 400.0);
        // One slot and no signal of its own.
        const QMetaObject *meta = plot.metaObject();
        // The difference leaves out inherited methods. Adding a signal, slot or invokable method
        // to the class changes this count.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 1);
    }

    void loaderBuildsOneViewPerFile()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        const QString wav = cwd.makeWavFolder();
        // The files are written before the window is built, so its listing finds them.
        QVERIFY(writeWav(wav + "/a.wav", tone(8000)));
        QVERIFY(writeWav(wav + "/b.wav", tone(16000)));
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        // Going back to row 0 shows that a view is replaced on each change of row and that views
        // do not pile up.
        for (int row : {0, 1, 0}) {
            window.ui.listWidget_files->setCurrentRow(row);
            // A view waiting for a deferred delete would still be found as a child, so the old one
            // must be gone from the widget when setCurrentRow() returns.
            const auto views = window.ui.widget_spectrogram->findChildren<SpectrogramPlot *>();
            QCOMPARE(views.size(), 1);
            QCOMPARE(window.ui.verticalLayout_spectrogram->indexOf(views.first()), 0);
            const QwtScaleDiv &x = views.first()->axisScaleDiv(QwtCompat::XBottom);
            QCOMPARE(x.upperBound(), (row == 0 ? 8000.0 : 16000.0) + 80.0);
        }
        // An unreadable file takes the views of the previous one away.
        QFile broken(wav + "/c.wav");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not audio");
        broken.close();
        // This file appeared after the listing, so its row is added by hand. Passing the list as
        // parent appends the item and hands over its ownership.
        auto *row = new QListWidgetItem("c.wav", window.ui.listWidget_files);
        window.ui.listWidget_files->setCurrentItem(row);
        QVERIFY(window.ui.widget_spectrogram->findChildren<SpectrogramPlot *>().isEmpty());
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSpectrogramPlot)
#include "test_spectrogram_plot.moc"
