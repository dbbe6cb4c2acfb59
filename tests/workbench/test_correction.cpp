// Curve correction and the streaming test: the merge of short pauses with
// and without the boundary moves, the moves of a speech start and end over
// a generated signal, the window's arguments, and the "sadtest" curve of the
// fixture recording with the real model.
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include "PlotTestSupport.h"
#include "WorkbenchTestSupport.h"
#include "workbench/CurveCorrection.h"
#include "workbench/PcmPlot.h"
#include "workbench/main_window.h"

namespace {

const QString kModels = QStringLiteral(ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn");
const QString kSpeech = QStringLiteral(ZORVEL_FIXTURES_DIR "/kaldi-ref/wav/speech.wav");

// Levels of a VAD curve: the segment ending at a point, speech at odd i.
std::vector<double> levels(const std::vector<double> &xs)
{
    std::vector<double> ys;
    for (size_t i = 0; i < xs.size(); ++i)
        ys.push_back(i % 2 == 0 && i > 0 ? 1250 : 250);
    return ys;
}

std::vector<std::int16_t> loadSpeech()
{
    u64 count = 0;
    std::int16_t *samples = audio_load_mono(kSpeech.toLocal8Bit().constData(), &count, 8000, 0);
    std::vector<std::int16_t> out(samples, samples + count);
    std::free(samples);
    return out;
}

// The changes of the toolkit's final stream labels of speech.wav (1 non-
// speech, 2 speech, one per 10 ms frame) as points of a "sadtest" curve: at
// the first frame of each new label, with the level of the label it ends.
QVector<QPointF> finalLabelChanges()
{
    QFile file(QStringLiteral(ZORVEL_FIXTURES_DIR "/kaldi-ref/reference/tdnn_speech_stream_final_labels.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<QPointF> changes;
    int previous = 1;
    int frame = 0;
    for (const QByteArray &word : file.readAll().simplified().split(' ')) {
        if (word != "1" && word != "2")
            continue;
        const int label = word.toInt();
        if (label != previous)
            changes.append(QPointF(frame * 80.0, previous * 750.0));
        previous = label;
        ++frame;
    }
    return changes;
}

} // namespace

class TestCorrection : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { sad_global_unload(); }

    void mergeAlone_data()
    {
        QTest::addColumn<int>("min_gap");
        QTest::addColumn<std::vector<double>>("expected");
        // Pauses of 500 (2000 to 2500) and 1240 (4000 to 5240) samples.
        QTest::newRow("155 ms merges the short pause only")
            << 1240 << std::vector<double>{0, 1000, 4000, 5240, 6000, 8000};
        QTest::newRow("one sample more merges both")
            << 1241 << std::vector<double>{0, 1000, 6000, 8000};
        QTest::newRow("no gap keeps all") << 0 << std::vector<double>{0, 1000, 2000, 2500, 4000, 5240, 6000, 8000};
    }

    // flags 0: no boundary moves, only the merge, here over silence.
    void mergeAlone()
    {
        QFETCH(int, min_gap);
        QFETCH(std::vector<double>, expected);
        std::vector<double> xs{0, 1000, 2000, 2500, 4000, 5240, 6000, 8000};
        std::vector<double> ys = levels(xs);
        const std::vector<std::int16_t> silence(8000, 0);
        CurveCorrection::correct(xs, ys, silence.data(), silence.size(), 8000, 3, 0, 50, min_gap);
        QCOMPARE(xs, expected);
        QCOMPARE(ys, levels(expected));
    }

    // A start placed late moves back over the tone's voiced loud frames; a
    // start placed early, in the silence, moves forward over the unvoiced
    // frames; ends move only with more than three points.
    void boundaryMoves()
    {
        const auto signal = toneBursts(16000, {{4000, 12000}});
        std::vector<double> late{0, 6000, 12000, 16000};
        std::vector<double> ys = levels(late);
        CurveCorrection::correct(late, ys, signal.data(), signal.size(), 8000, 3, 1, 50, 0);
        QVERIFY2(late[1] >= 4000 && late[1] < 6000, qPrintable(QString::number(late[1])));
        QCOMPARE(std::fmod(6000 - late[1], 80.0), 0.0);
        QCOMPARE(late[2], 12000.0);

        std::vector<double> early{0, 2000, 12000, 16000};
        ys = levels(early);
        CurveCorrection::correct(early, ys, signal.data(), signal.size(), 8000, 3, 1, 50, 0);
        QVERIFY2(early[1] > 2000 && early[1] <= 4800, qPrintable(QString::number(early[1])));

        std::vector<double> three{0, 6000, 16000};
        ys = levels(three);
        CurveCorrection::correct(three, ys, signal.data(), signal.size(), 8000, 3, 2, 50, 0);
        QCOMPARE(three, (std::vector<double>{0, 6000, 16000}));

        // An end placed early moves forward over the voiced loud frames.
        std::vector<double> end{0, 4000, 9000, 16000};
        ys = levels(end);
        CurveCorrection::correct(end, ys, signal.data(), signal.size(), 8000, 3, 2, 50, 0);
        QVERIFY2(end[2] > 9000 && end[2] <= 12080, qPrintable(QString::number(end[2])));
    }

    // The window corrects the view's "vad" curve with its form's values:
    // mode, the combo's flags, the threshold and 155 ms as 1240 samples.
    void windowCorrectsTheVadCurve()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        const QString wav = cwd.makeWavFolder();
        const auto signal = toneBursts(16000, {{2000, 6000}, {7200, 12000}});
        QVERIFY(writeWav(wav + "/a.wav", signal));
        Zorvel window;
        boxes.warnings.clear();
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.listWidget_files->setCurrentRow(0);
        PcmPlot *plot = window.ui.widget_pcm->findChild<PcmPlot *>();
        QVERIFY(plot);
        QwtPlotCurve *vad = curveByTitle(plot, "vad");
        const QVector<QPointF> drawn = {{0, 250}, {2400, 250}, {6000, 1250}, {7200, 250},
                                        {12000, 1250}, {16000, 250}};
        vad->setSamples(drawn);

        window.ui.spinBox_mode_correct->setValue(2);
        window.ui.comboBox_correct_mode->setCurrentIndex(2);
        window.ui.spinBox_vad_threshold->setValue(300);
        window.ui.spinBox_vad_min_silence_time->setValue(155);
        window.correct();

        std::vector<double> xs, ys;
        for (const QPointF &p : drawn) {
            xs.push_back(p.x());
            ys.push_back(p.y());
        }
        CurveCorrection::correct(xs, ys, signal.data(), signal.size(), 8000, 2, 3, 300, 1240);
        const QVector<QPointF> got = curvePointsOf(vad);
        QCOMPARE(got.size(), static_cast<int>(xs.size()));
        for (int i = 0; i < got.size(); ++i)
            QCOMPARE(got[i], QPointF(xs[i], ys[i]));

        // No "vad" curve: nothing happens.
        vad->setTitle("other");
        window.correct();
        QCOMPARE(curvePointsOf(vad), got);
        QVERIFY(boxes.warnings.isEmpty());
    }

    void streamingTestWithoutModel()
    {
        std::vector<double> xs{1}, ys{1};
        const std::vector<std::int16_t> signal(120, 0);
        CurveCorrection::sadTestCurve(nullptr, signal.data(), signal.size(), xs, ys);
        QVERIFY(xs.empty());
        QVERIFY(ys.empty());

        const auto samples = toneBursts(8000, {});
        PcmPlot plot(nullptr, nullptr, samples.data(), samples.size(), 8000, {}, 0);
        plot.runSadTest();
        QVERIFY(!curveByTitle(&plot, "sadtest"));
    }

    void streamingTestOfAShortRecording()
    {
        QVERIFY(sad_global_load(kModels.toLocal8Bit().constData()));
        // Two chunks of 60 and an empty one that ends the input.
        const std::vector<std::int16_t> signal(120, 0);
        std::vector<double> xs, ys;
        CurveCorrection::sadTestCurve(sad_global_model(), signal.data(), signal.size(), xs, ys);
        QVERIFY(xs.size() >= 2);
        QCOMPARE(xs.front(), 0.0);
        QCOMPARE(ys.front(), 750.0);
        QCOMPARE(xs.back(), 119.0);
    }

    // speech.wav, whose final stream labels from the toolkit itself turn to
    // speech at frames 80 and 487 and back at 323 and 691.
    void streamingTestOfTheFixtureRecording()
    {
        QVERIFY(QFile::exists(kSpeech));
        QVERIFY(sad_global_load(kModels.toLocal8Bit().constData()));
        const auto samples = loadSpeech();
        QCOMPARE(samples.size(), size_t(62804));
        VadHandle *vad = vad_create(8000, 10, 0, 3, 100, 150, 50, 0.5);
        PcmPlot plot(nullptr, vad, samples.data(), samples.size(), 8000, {}, 0);
        plot.runSadTest();
        plot.runSadTest();
        vad_free(vad);

        int tests = 0;
        for (QwtPlotItem *item : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
            tests += item->title().text() == "sadtest";
        QCOMPARE(tests, 2);
        QwtPlotCurve *test = curveByTitle(&plot, "sadtest");
        QCOMPARE(test->style(), QwtPlotCurve::Steps);
        QCOMPARE(test->pen().color(), QColor(Qt::white));
        QCOMPARE(test->symbol()->style(), QwtSymbol::Ellipse);
        QCOMPARE(test->symbol()->size(), QSize(6, 6));
        QCOMPARE(test->symbol()->brush().color(), QColor(Qt::lightGray));

        const QVector<QPointF> got = curvePointsOf(test);
        QCOMPARE(got.front(), QPointF(0, 750));
        QCOMPARE(got.back().x(), 62803.0);
        // Each change point comes from the best path at the moment of the
        // change, which later frames may still move (and a pause that the
        // path heard for a moment stays drawn): every change of the final
        // labels is found within 10 frames, with its level.
        const QVector<QPointF> expected = finalLabelChanges();
        QCOMPARE(expected.size(), 4);
        for (const QPointF &change : expected) {
            bool found = false;
            for (const QPointF &p : got)
                found = found || (std::abs(p.x() - change.x()) <= 800 && p.y() == change.y());
            QVERIFY2(found, qPrintable(QString("no change near %1").arg(change.x())));
        }
        for (int i = 1; i < got.size(); ++i)
            QVERIFY(got[i].x() >= got[i - 1].x());
        QCOMPARE(got.back().y(), 750.0);
    }
};

QTEST_MAIN(TestCorrection)
#include "test_correction.moc"
