// Loading a row of the file list: the waveform view with its "pcm", "vad",
// "sad" and "label" curves at their levels, the labelling fields from the
// name, the one-minute cap, and an unreadable file.
#include <QtTest>

#include <qwt_plot_curve.h>

#include "WorkbenchTestSupport.h"
#include "workbench/PcmPlot.h"
#include "workbench/main_window.h"

namespace {

// The third field after the number holds sample positions: 800 to 2400 is the first burst written
// by init(), and 8000 is the end of the one-second file.
const QString kLabelled = QString::fromUtf8("label-3_人声_男_0-800-2400-8000_内容.wav");

// Returns nullptr when no curve has that title, which the tests use to show that a curve was not
// made. The plot keeps ownership, so the pointer must not be used after a reload. The cast is
// sound because itemList returns only items of the curve type.
QwtPlotCurve *curve(PcmPlot *plot, const QString &title)
{
    for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->title().text() == title)
            return static_cast<QwtPlotCurve *>(item);
    return nullptr;
}

// Collects the distinct heights of a curve, so a test can check its levels without knowing where a
// detector puts its boundaries.
QSet<double> levels(const QwtPlotCurve *c)
{
    QSet<double> ys;
    for (size_t i = 0; i < c->dataSize(); ++i)
        ys.insert(c->sample(static_cast<int>(i)).y());
    return ys;
}

// Finds the plots that exist as children at this moment, so a view that was replaced but not yet
// deleted would be counted too.
QList<PcmPlot *> views(Zorvel &window)
{
    return window.ui.widget_pcm->findChildren<PcmPlot *>();
}

// Puts name into the list as its only row and returns that row.
int listOnly(Zorvel &window, const QString &name)
{
    // A refresh leaves names with the label prefix out of the list, so the tests have to place
    // them here before they can select them. The list widget owns the new item.
    window.ui.listWidget_files->clear();
    auto *item = new QListWidgetItem(name, window.ui.listWidget_files);
    return window.ui.listWidget_files->row(item);
}

} // namespace

class TestLoadFile : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    // Held by pointer so that init() and cleanup() can renew them around each test. A window is
    // local to its test and is gone before cleanup() deletes these.
    MessageRecorder *boxes = nullptr;
    QString wav;

private slots:
    // Qt Test calls this before each test function and before each data row, so no test sees files
    // or warnings left by another.
    void init()
    {
        cwd = new ScratchCurrentDir;
        wav = cwd->makeWavFolder();
        // One second: speech-like bursts between 800 and 2400 and from 4000 to 6400.
        const auto second = toneBursts(8000, {{800, 2400}, {4000, 6400}});
        QVERIFY(writeWav(wav + "/" + kLabelled, second));
        QVERIFY(writeWav(wav + "/b.wav", second));
        QVERIFY(writeWav(wav + "/label-7_噪音_女.wav", second));
        // At 8000 samples a second this is 488000 samples, one second over the cap; minute.wav has
        // exactly 60 * 8000 = 480000.
        QVERIFY(writeWav(wav + "/long.wav", toneBursts(8000 * 61, {{8000, 16000}})));
        QVERIFY(writeWav(wav + "/minute.wav", toneBursts(480000, {{8000, 16000}})));
        QFile broken(wav + "/broken.wav");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The content starts with the RIFF mark but has no valid header after it, so the failure
        // comes from reading the file, not from a missing one.
        broken.write("RIFF....not a wave file at all");
        broken.close();
        boxes = new MessageRecorder;
    }

    void cleanup()
    {
        delete boxes;
        delete cwd;
    }

    void labelledFileGivesEveryCurve()
    {
        // The model files must be there before the window is made, as its constructor tries to
        // load them.
        QVERIFY(copyModelFiles(cwd->path()));
        Zorvel window;
        // Drops whatever construction reported, so the check below speaks for the load alone.
        boxes->warnings.clear();
        window.ui.checkBox_autoplay->setChecked(false);
        const int row = listOnly(window, kLabelled);
        // Selecting the row is what starts the load, through the list's signal, as a click by the
        // user would.
        window.ui.listWidget_files->setCurrentRow(row);

        QVERIFY(boxes->warnings.isEmpty());
        QCOMPARE(window.current_row, row);
        QCOMPARE(window.current_file, wav + "/" + kLabelled);
        QVERIFY(window.vad_handle);
        QCOMPARE(window.ui.comboBox_label_type->currentText(), QString("人声"));
        QCOMPARE(window.ui.comboBox_label_gender->currentText(), QString("男"));
        QCOMPARE(window.ui.lineEdit_label_content->text(), QString("内容"));
        QCOMPARE(window.ui.comboBox_label_vad->currentText(), QString("label"));

        QCOMPARE(views(window).size(), 1);
        PcmPlot *plot = views(window).first();
        QCOMPARE(plot->parentWidget(), window.ui.widget_pcm);
        QCOMPARE(window.ui.verticalLayout_pcm->indexOf(plot), 0);
        QCOMPARE(plot->property("custom_datasize").toULongLong(), 8000ULL);
        // The mean power found during the load is kept on the plot. The "vad" and "label" curves
        // use it as the height of their speech level, so the expected values are built from it.
        const double mean = plot->property("custom_powerave").toDouble();
        QVERIFY(mean > 0);

        QwtPlotCurve *pcm = curve(plot, "pcm");
        QVERIFY(pcm);
        QCOMPARE(pcm->dataSize(), size_t(8000));

        QwtPlotCurve *label = curve(plot, "label");
        QVERIFY(label);
        QCOMPARE(label->dataSize(), size_t(4));
        // There is one point per boundary, and each gives the level of the stretch that ends
        // there: 0 to 800 is silence at 1000, 800 to 2400 is speech at 1000 + mean, and 2400 to
        // 8000 is silence again.
        const QList<QPointF> expected = {{0, 1000}, {800, 1000}, {2400, 1000 + mean}, {8000, 1000}};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(label->sample(i), expected[i]);
        QVERIFY(label->isVisible());

        QwtPlotCurve *vad = curve(plot, "vad");
        QVERIFY(vad);
        QVERIFY(vad->dataSize() >= 2);
        QCOMPARE(vad->sample(0).x(), 0.0);
        // Taking away the allowed levels must leave nothing. This allows a curve that uses only
        // one of them, but no third height.
        QVERIFY(levels(vad).subtract({250.0, 250.0 + mean}).isEmpty());

        QVERIFY(sad_global_model());
        QwtPlotCurve *sad = curve(plot, "sad");
        QVERIFY(sad);
        QVERIFY(sad->dataSize() >= 2);
        // The "sad" levels are fixed at 500 and 1000 and do not depend on the mean power.
        QVERIFY(levels(sad).subtract({500.0, 1000.0}).isEmpty());
    }

    void unlabelledFileEmptiesTheFields()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        // The fields get values first, so that finding them empty afterwards shows that the load
        // cleared them.
        window.ui.lineEdit_label_content->setText("old");
        window.ui.comboBox_label_gender->setCurrentIndex(2);
        window.ui.comboBox_label_type->setCurrentIndex(3);
        window.ui.listWidget_files->setCurrentRow(window.ui.listWidget_files->row(
            window.ui.listWidget_files->findItems("b.wav", Qt::MatchExactly).first()));

        QCOMPARE(window.current_file, wav + "/b.wav");
        QVERIFY(window.ui.lineEdit_label_content->text().isEmpty());
        QCOMPARE(window.ui.comboBox_label_gender->currentIndex(), 0);
        QVERIFY(window.ui.comboBox_label_type->currentText().isEmpty());
        PcmPlot *plot = views(window).value(0);
        QVERIFY(plot);
        QVERIFY(!curve(plot, "label"));
        // Without a label and without a model the VAD curve is chosen.
        QVERIFY(!sad_global_model());
        QCOMPARE(window.ui.comboBox_label_vad->currentText(), QString("vad"));
    }

    // An empty boundary field leaves the choice to the detectors: "sad" with
    // a model while its switch shows it, else "vad".
    void emptyBoundariesChooseADetector_data()
    {
        QTest::addColumn<int>("sadSwitch");
        QTest::addColumn<QString>("chosen");
        // The check state travels as an int column and is cast back in the test.
        QTest::newRow("sad shown") << int(Qt::Checked) << "sad";
        QTest::newRow("sad off") << int(Qt::Unchecked) << "vad";
    }

    void emptyBoundariesChooseADetector()
    {
        QFETCH(int, sadSwitch);
        QVERIFY(copyModelFiles(cwd->path()));
        // The two underscores after 女 leave the boundary field empty, while the name still has its
        // five fields.
        const QString name = QString::fromUtf8("label-5_人声_女__x.wav");
        QVERIFY(QFile::copy(wav + "/b.wav", wav + "/" + name));
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        // The switch has to be set before the row is selected, because the curve is chosen during
        // the load.
        window.ui.checkBox_show_sad->setCheckState(Qt::CheckState(sadSwitch));
        window.ui.listWidget_files->setCurrentRow(listOnly(window, name));
        QTEST(window.ui.comboBox_label_vad->currentText(), "chosen");
        QCOMPARE(window.ui.comboBox_label_type->currentText(), QString("人声"));
        QCOMPARE(window.ui.comboBox_label_gender->currentText(), QString("女"));
        PcmPlot *plot = views(window).value(0);
        QVERIFY(plot);
        QVERIFY(!curve(plot, "label"));
        QVERIFY(curve(plot, "sad"));
        // With the switch off the curve is still made and only hidden, so it is the visibility
        // that moves the choice to "vad".
        QCOMPARE(curve(plot, "sad")->isVisible(), sadSwitch == Qt::Checked);
    }

    // The window's handle is made once; later loads give it the detector
    // row's values, so a changed spin box acts on the next load.
    void detectorRowReachesTheHandle()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        const int row = listOnly(window, "b.wav");
        window.set_current_file(row);
        VadHandle *const handle = window.vad_handle;
        QVERIFY(handle);
        // Two points are a flat line from start to end without speech; each stretch found adds
        // more.
        QVERIFY(curve(views(window).first(), "vad")->dataSize() > 2); // speech found

        // No burst reaches the minimum speech time of one second.
        window.ui.spinBox_vad_min_activity_time->setValue(1000);
        // Called directly because setCurrentRow gives no signal when the row does not change, and
        // so would not load the file again.
        window.set_current_file(row);
        QCOMPARE(window.vad_handle, handle);
        QCOMPARE(curve(views(window).first(), "vad")->dataSize(), size_t(2));
    }

    // A name with the prefix but fewer than five fields sets nothing but
    // empties the type.
    void shortPrefixedNameKeepsGenderAndContent()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.lineEdit_label_content->setText("kept");
        window.ui.comboBox_label_gender->setCurrentIndex(2);
        window.ui.comboBox_label_type->setCurrentIndex(1);
        // The name splits into only three fields: label-7, 噪音 and 女.wav. Its 噪音 is not taken as
        // the type, nor its 女 as the gender.
        window.ui.listWidget_files->setCurrentRow(listOnly(window, QString::fromUtf8("label-7_噪音_女.wav")));
        QCOMPARE(window.ui.lineEdit_label_content->text(), QString("kept"));
        QCOMPARE(window.ui.comboBox_label_gender->currentIndex(), 2);
        QVERIFY(window.ui.comboBox_label_type->currentText().isEmpty());
    }

    // A chosen curve already in the combo box stays; half-on switches hide
    // the detector curves that are not selected.
    void selectedCurveAndHalfOnSwitches()
    {
        QVERIFY(copyModelFiles(cwd->path()));
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        // b.wav has no boundaries and gets no "label" curve, yet the choice stays. Neither
        // detector is then the selected curve, which is what the half-on switches look at.
        window.ui.comboBox_label_vad->setCurrentText("label");
        window.ui.checkBox_show_vad->setCheckState(Qt::PartiallyChecked);
        window.ui.checkBox_show_sad->setCheckState(Qt::PartiallyChecked);
        window.ui.listWidget_files->setCurrentRow(listOnly(window, "b.wav"));
        QCOMPARE(window.ui.comboBox_label_vad->currentText(), QString("label"));
        PcmPlot *plot = views(window).value(0);
        QVERIFY(plot);
        QVERIFY(curve(plot, "vad") && curve(plot, "sad"));
        QVERIFY(!curve(plot, "vad")->isVisible());
        QVERIFY(!curve(plot, "sad")->isVisible());
    }

    void reloadReplacesTheView()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        const int row = listOnly(window, kLabelled);
        window.ui.listWidget_files->setCurrentRow(row);
        // A QPointer turns null once its object is destroyed. No event loop runs before the check,
        // so the old view has to be deleted during the call itself and not by deleteLater.
        QPointer<PcmPlot> first = views(window).value(0);
        QVERIFY(first);
        window.set_current_file(row);
        QVERIFY(!first);
        QCOMPARE(views(window).size(), 1);
        QCOMPARE(curve(views(window).first(), "label")->dataSize(), size_t(4));
    }

    void fileOverOneMinuteIsCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("warnings");
        // The cap is 480000 samples. A file of exactly that length is loaded whole and without a
        // warning; only a longer one is cut.
        QTest::newRow("61 s") << "long.wav" << QStringList({"文件太大，只加载前一分钟"});
        QTest::newRow("exactly 60 s") << "minute.wav" << QStringList();
    }

    void fileOverOneMinuteIsCut()
    {
        QFETCH(QString, name);
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        // Without a model the constructor has already left a warning, which would otherwise show
        // up in the comparison.
        boxes->warnings.clear();
        window.ui.listWidget_files->setCurrentRow(listOnly(window, name));
        QTEST(boxes->warningTexts(), "warnings");
        PcmPlot *plot = views(window).value(0);
        QVERIFY(plot);
        QCOMPARE(plot->property("custom_datasize").toULongLong(), 480000ULL);
        QCOMPARE(curve(plot, "pcm")->dataSize(), size_t(480000));
    }

    // No view may stay on screen for another file than the current one.
    void unreadableFileLeavesNoView()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.listWidget_files->setCurrentRow(listOnly(window, "b.wav"));
        // Makes sure there is a view to lose, so the empty result at the end means it was removed.
        QCOMPARE(views(window).size(), 1);
        boxes->warnings.clear();
        const int row = listOnly(window, "broken.wav");
        window.set_current_file(row);
        QCOMPARE(boxes->warningTexts(), QStringList({"加载文件失败"}));
        // The row and the file name are taken over even though the load fails; only the view is
        // missing.
        QCOMPARE(window.current_row, row);
        QCOMPARE(window.current_file, wav + "/broken.wav");
        QVERIFY(views(window).isEmpty());
    }

    // A negative row only forgets the file; nothing is loaded or removed.
    void negativeRowForgetsTheFile()
    {
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        window.set_current_file(listOnly(window, "b.wav"));
        boxes->warnings.clear();
        // This is the value currentRowChanged sends when a list loses its current row. The view of
        // the last file is left standing, unlike after a failed load.
        window.set_current_file(-1);
        QCOMPARE(window.current_row, -1);
        QVERIFY(window.current_file.isEmpty());
        QVERIFY(boxes->warnings.isEmpty());
        QCOMPARE(views(window).size(), 1);
    }
};

QTEST_MAIN(TestLoadFile)
#include "test_load_file.moc"
