// Detector switches and the model choice: the tristate boxes show and hide
// their curves, the curve choice shows one curve or hides the step curves,
// reset reloads the row with the present parameters, and a model folder that
// does not load leaves no model and says so.
#include <QtTest>

#include <qwt_plot_curve.h>

#include "PlotTestSupport.h"
#include "WorkbenchTestSupport.h"
#include "workbench/PcmPlot.h"
#include "workbench/main_window.h"

namespace {

QwtPlotCurve *curve(Zorvel &window, const QString &title)
{
    return curveByTitle(window.findChild<PcmPlot *>(), title);
}

bool visible(Zorvel &window, const QString &title)
{
    QwtPlotCurve *c = curve(window, title);
    return c && c->isVisible();
}

} // namespace

class TestSwitches : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    MessageRecorder *boxes = nullptr;
    QString wav;
    QString labelled = QString::fromUtf8("label-1_人声__0-800-1600-8000_.wav");

    // Loads the labelled file (the "label" curve) as the only row.
    void load(Zorvel &window)
    {
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.listWidget_files->setCurrentRow(0);
        QVERIFY(window.findChild<PcmPlot *>());
        boxes->warnings.clear();
    }

private slots:
    void init()
    {
        cwd = new ScratchCurrentDir;
        wav = cwd->makeWavFolder();
        QVERIFY(writeWav(wav + "/a.wav", toneBursts(16000, {{2000, 6000}, {9000, 12000}})));
        boxes = new MessageRecorder;
    }

    void cleanup()
    {
        sad_global_unload();
        delete boxes;
        delete cwd;
    }

    void tristateBoxesCycleTheCurve()
    {
        QVERIFY(copyModelFiles(cwd->path()));
        Zorvel window;
        load(window);
        QVERIFY(curve(window, "sad"));
        QVERIFY(visible(window, "sad"));

        // Checked -> unchecked hides, partially checked shows, checked keeps it.
        for (bool shown : {false, true, true}) {
            QTest::mouseClick(window.ui.checkBox_show_sad, Qt::LeftButton);
            QCOMPARE(visible(window, "sad"), shown);
        }
        window.ui.checkBox_show_vad->setVisible(true);
        QTest::mouseClick(window.ui.checkBox_show_vad, Qt::LeftButton);
        QVERIFY(!visible(window, "vad"));
        QVERIFY(visible(window, "sad"));
        window.show_vad(true);
        QVERIFY(visible(window, "vad"));
        QVERIFY(boxes->warnings.isEmpty());
    }

    void switchesWithoutViewOrCurve()
    {
        Zorvel window;  // no model: no "sad" curve
        boxes->warnings.clear();
        window.show_sad(true);
        window.select_vad_curve("vad");
        QVERIFY(boxes->warnings.isEmpty());

        load(window);
        QVERIFY(!curve(window, "sad"));
        window.show_sad(false);
        QVERIFY(boxes->warnings.isEmpty());
        window.ui.comboBox_label_vad->setCurrentText("sad");
        QCOMPARE(boxes->warningTexts(), QStringList{"not found sad"});
        QVERIFY(visible(window, "vad"));
    }

    void emptyChoiceHidesTheStepCurves()
    {
        QVERIFY(copyModelFiles(cwd->path()));
        Zorvel window;
        window.ui.listWidget_files->item(0)->setText(labelled);
        QVERIFY(QFile::rename(wav + "/a.wav", wav + "/" + labelled));
        load(window);
        for (const char *title : {"vad", "sad", "label"})
            QVERIFY(visible(window, title));

        window.ui.comboBox_label_vad->setCurrentIndex(0);
        for (const char *title : {"vad", "sad", "label"})
            QVERIFY(!visible(window, title));
        QVERIFY(visible(window, "pcm"));
        QVERIFY(visible(window, "guides"));
        QCOMPARE(window.ui.checkBox_show_vad->checkState(), Qt::Checked);
        QCOMPARE(window.ui.checkBox_show_sad->checkState(), Qt::Checked);

        window.ui.comboBox_label_vad->setCurrentText("vad");
        QVERIFY(visible(window, "vad"));
        QVERIFY(!visible(window, "label"));
        QVERIFY(boxes->warnings.isEmpty());
    }

    void resetTakesTheNewParameters()
    {
        Zorvel window;
        load(window);
        PcmPlot *first = window.findChild<PcmPlot *>();
        const QVector<quint64> before = first->curvePoints("vad");
        QVERIFY(before.size() > 2);

        // A minimum silence longer than the pause between the bursts joins
        // them, but only after a reload.
        window.ui.spinBox_vad_min_silence_time->setValue(1000);
        QCOMPARE(first->curvePoints("vad"), before);
        QTest::mouseClick(window.ui.pushButton_recover, Qt::LeftButton);
        PcmPlot *second = window.findChild<PcmPlot *>();
        QVERIFY(second);
        QVERIFY(second->curvePoints("vad").size() < before.size());
        QCOMPARE(window.findChildren<PcmPlot *>().size(), 1);

        // Without a current row nothing is loaded.
        window.ui.listWidget_files->setCurrentRow(-1);
        window.reset();
        QVERIFY(boxes->warnings.isEmpty());
    }

    void modelChoice()
    {
        Zorvel window;
        QVERIFY(!sad_global_model());
        const QString empty = cwd->path() + "/empty";
        QVERIFY(QDir().mkpath(empty));
        const QString good = cwd->path() + "/model";
        QVERIFY(QDir().mkpath(good));
        QVERIFY(copyModelFiles(good));
        boxes->warnings.clear();

        window.load_sad_model(good);
        QVERIFY(sad_global_model());
        QCOMPARE(window.ui.lineEdit_sad_model_dir->text(), good);
        QVERIFY(boxes->warnings.isEmpty());
        load(window);
        QVERIFY(curve(window, "sad"));

        // A folder without the files: no model at all, the old one is gone.
        window.load_sad_model(empty);
        QCOMPARE(boxes->warningTexts(), QStringList{"加载模型失败"});
        QVERIFY(!sad_global_model());
        QVERIFY(window.ui.lineEdit_sad_model_dir->text().isEmpty());
        // The view keeps its curve until the next load.
        QVERIFY(curve(window, "sad"));
        window.reset();
        QVERIFY(!curve(window, "sad"));

        window.load_sad_model(good);
        QVERIFY(sad_global_model());
    }

    // A model replaced while a stream still reads the old one: the stream
    // keeps it alive and goes on deciding.
    void replacingTheModelUnderAStream()
    {
        const QString good = cwd->path() + "/model";
        QVERIFY(QDir().mkpath(good));
        QVERIFY(copyModelFiles(good));
        Zorvel window;
        window.load_sad_model(good);
        SadStream *stream = sad_stream_create(sad_global_model());
        QVERIFY(stream);
        const auto signal = toneBursts(8000, {{2000, 6000}});
        sad_stream_feed(stream, signal.data(), 4000, 8000, false);

        window.load_sad_model(good);
        sad_global_unload();
        const int label = sad_stream_feed(stream, signal.data() + 4000, 4000, 8000, true);
        QVERIFY(label == 0 || label == 1);
        sad_stream_free(stream);
    }
};

QTEST_MAIN(TestSwitches)
#include "test_switches.moc"
