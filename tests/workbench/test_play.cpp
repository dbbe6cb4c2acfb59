// Playback: the player's format, its own copy of the samples and its
// signals, which work without an audio device; and the main window's
// choice of what to play (whole file, segments with and without silence,
// wrapping, double-clicks) and the replay timer of loop and segment play.
#include <QSignalSpy>
#include <QtTest>

#include "WorkbenchTestSupport.h"
#include "workbench/PcmPlot.h"
#include "workbench/Play.h"
#include "workbench/main_window.h"

namespace {

// Equals the last boundary in the file names used with load(), so the names' segments cover the
// generated samples exactly.
const u64 kCount = 40000;

// Every sample its own index modulo 1000, so a copy shows where it began.
std::vector<std::int16_t> ramp()
{
    std::vector<std::int16_t> s(kCount);
    for (u64 i = 0; i < kCount; ++i)
        s[i] = static_cast<std::int16_t>(i % 1000);
    return s;
}

// Reads the player's bytes in place as 16-bit samples. The pointer is only good while the player
// lives, so it must not be kept across a call that may replace the player.
const std::int16_t *samplesOf(const Play *player)
{
    return reinterpret_cast<const std::int16_t *>(player->samples().constData());
}

} // namespace

// Each test gets a new window in a new scratch folder. The tests call the window's slots directly
// and emit finish() by hand as the end of a playback, so the replay logic is covered on machines
// without sound as well. What was chosen for playing is read back from the player's samples.
class TestPlay : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    MessageRecorder *boxes = nullptr;
    Zorvel *window = nullptr;

    // Loads a one-row list holding a file named name (40000 ramp samples).
    void load(const QString &name)
    {
        // A failing QVERIFY in this helper leaves only the helper; the calling test goes on.
        QVERIFY(writeWav(cwd->path() + "/wav/" + name, ramp()));
        window->ui.listWidget_files->clear();
        window->ui.listWidget_files->addItem(name);
        // Loading is enough to start a whole-file play, since these tests leave the window's
        // autoplay setting as it comes.
        window->set_current_file(0);
        QVERIFY(window->findChild<PcmPlot *>());
    }

    // The range the current player holds, as [first sample, count).
    QPair<int, int> playedRange() const
    {
        if (!window->player)
            return {-1, 0};
        // The size is in bytes, two per sample: 16000 bytes are 8000 samples.
        const int count = window->player->samples().size() / 2;
        // A ramp sample gives its position modulo 1000.
        return {count ? samplesOf(window->player)[0] : -1, count};
    }

private slots:
    void init()
    {
        // The window comes last, when folder and recorder are already in place, and cleanup()
        // deletes in the reverse order so that both outlive it.
        cwd = new ScratchCurrentDir;
        cwd->makeWavFolder();
        boxes = new MessageRecorder;
        window = new Zorvel;
    }

    void cleanup()
    {
        delete window;
        delete boxes;
        delete cwd;
    }

    void playerFormatAndCopy()
    {
        const QAudioFormat format = Play::audioFormat();
        QCOMPARE(format.sampleRate(), 8000);
        QCOMPARE(format.channelCount(), 1);
        QCOMPARE(format.sampleSize(), 16);
        QCOMPARE(format.codec(), QString("audio/pcm"));
        QCOMPARE(format.byteOrder(), QAudioFormat::LittleEndian);
        QCOMPARE(format.sampleType(), QAudioFormat::SignedInt);

        // The two ends of the 16-bit range would show any scaling or clipping on the way into the
        // player.
        std::vector<short> samples{1, -2, 32767, -32768};
        Play player(samples.data(), 4, nullptr);
        // If the player only kept the pointer, the comparisons below would read 0.
        samples.assign(4, 0); // the player keeps its own copy
        QCOMPARE(player.samples().size(), 8);
        QCOMPARE(samplesOf(&player)[2], std::int16_t(32767));
        QCOMPARE(samplesOf(&player)[3], std::int16_t(-32768));

        // A null pointer must give an empty player, even though the count says 5.
        Play empty(nullptr, 5, nullptr);
        QVERIFY(empty.samples().isEmpty());
    }

    void playerSignals()
    {
        std::vector<short> samples(800, 100);
        Play player(samples.data(), 800, nullptr);
        QSignalSpy played(&player, &Play::play);
        QSignalSpy finished(&player, &Play::finish);

        // Without a device that takes the format the player stays silent
        // and never signals; with one, start and stop signal once each.
        player.start();
        QCOMPARE(played.count(), player.hasOutput() ? 1 : 0);
        player.stop();
        QCOMPARE(finished.count(), player.hasOutput() ? 1 : 0);
        // Restarts the count, because stop() may already have added a finish.
        finished.clear();

        // The states are handed in directly, so this part gives the same result with or without a
        // device: active sets isPlay(), idle clears it and signals one finish.
        QVERIFY(!player.isPlay());
        player.playStateChanged(QAudio::ActiveState);
        QVERIFY(player.isPlay());
        QCOMPARE(finished.count(), 0);
        player.playStateChanged(QAudio::IdleState);
        QVERIFY(!player.isPlay());
        QCOMPARE(finished.count(), 1);
    }

    void autoPlayTakesTheWholeFile()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        QVERIFY(window->player);
        // As a child of the window the player is deleted with it at the latest.
        QCOMPARE(window->player->parent(), window);
        QCOMPARE(playedRange(), qMakePair(0, int(kCount)));
        // The count was compared just before, so this reads no further than the player's samples.
        QVERIFY(std::equal(samplesOf(window->player), samplesOf(window->player) + kCount,
                           ramp().begin()));
    }

    void segmentPlayChoosesTheNextSegment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("silence");
        QTest::addColumn<QVector<int>>("counts");  // samples of each play; -1: nothing played
        QTest::addColumn<QVector<int>>("spins");   // spin box after each play
        const QString four = QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav");
        // Segments count from 0 and the odd ones are speech: 8000-16000 and 24000-40000. The spin
        // box then holds the number after the one played, so 4 is past the end and the next play
        // wraps to segment 1.
        QTest::newRow("speech only, wrapping") << four << false
            << QVector<int>{8000, 16000, 8000} << QVector<int>{2, 4, 2};
        // With silence included the even segments play too, so the lengths run 8000, 8000, 8000,
        // 16000 and then start over.
        QTest::newRow("silence included, wrapping") << four << true
            << QVector<int>{8000, 8000, 8000, 16000, 8000} << QVector<int>{1, 2, 3, 4, 1};
        // The only segment is number 0, which is not speech, so there is nothing to choose and the
        // spin box stays at 0.
        QTest::newRow("no speech segment") << QString::fromUtf8("label-2_噪音__0-40000_x.wav") << false
            << QVector<int>{-1} << QVector<int>{0};
        // Segment 0 runs from 0 to 0. The first play passes over it to segment 1 (0-8000) and
        // leaves the spin box at 2.
        QTest::newRow("empty first segment skipped")
            << QString::fromUtf8("label-3_人声__0-0-8000-40000_x.wav") << true
            << QVector<int>{8000, 32000} << QVector<int>{2, 3};
    }
    void segmentPlayChoosesTheNextSegment()
    {
        QFETCH(QString, name);
        QFETCH(bool, silence);
        QFETCH(QVector<int>, counts);
        QFETCH(QVector<int>, spins);
        load(name);
        QCOMPARE(window->ui.comboBox_label_vad->currentText(), QString("label"));
        window->ui.checkBox_segmentplay->setChecked(true);
        window->ui.checkBox_silence->setChecked(silence);
        for (int i = 0; i < counts.size(); ++i) {
            window->play_file();
            if (counts[i] < 0)
                QVERIFY(!window->player);
            else
                QCOMPARE(playedRange().second, counts[i]);
            QCOMPARE(window->ui.spinBox_segment->value(), spins[i]);
        }
    }

    void segmentRangeIsTheSegmentsSamples()
    {
        // The boundary 8500 is not a multiple of 1000, so the first sample tells the segment's
        // start from the file's: 8500 % 1000 is 500, and 16000 - 8500 leaves 7500 samples.
        load(QString::fromUtf8("label-1_人声__0-8500-16000-24000-40000_x.wav"));
        window->ui.checkBox_segmentplay->setChecked(true);
        window->play_file();
        QCOMPARE(playedRange(), qMakePair(500, 7500));
    }

    void doubleClickPlaysThatSegmentOnce()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        window->onCurveDblClicked("label", 2);
        QCOMPARE(playedRange().second, 8000); // 16000 to 24000, non-speech
        // A double-click plays even a non-speech segment with both boxes off. It leaves them off,
        // and the spin box stays on the clicked segment and does not move on to 3.
        QVERIFY(!window->ui.checkBox_segmentplay->isChecked());
        QVERIFY(!window->ui.checkBox_silence->isChecked());
        QCOMPARE(window->ui.spinBox_segment->value(), 2);
        QCOMPARE(window->ui.comboBox_label_vad->currentText(), QString("label"));
    }

    void clickSetsCurveAndSegment()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        window->onCurveClicked("vad", 120);
        QCOMPARE(window->ui.comboBox_label_vad->currentText(), QString("vad"));
        // 120 is above the spin box's range, so the value stops at its maximum.
        QCOMPARE(window->ui.spinBox_segment->value(), 99);
    }

    void noViewPlaysNothing()
    {
        window->play_file();
        QVERIFY(!window->player);
    }

    void loopPlayRepeatsThroughTheTimer()
    {
        // Checked before loading, so that the play started by load() already runs in loop mode.
        window->ui.checkBox_loopplay->setChecked(true);
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        QVERIFY(window->player);
        emit window->player->finish();
        QVERIFY(window->replay_timer.isActive());
        // The timer is running by now but can only fire inside the event loop, so a spy made here
        // misses nothing.
        QSignalSpy timeout(&window->replay_timer, &QTimer::timeout);
        QVERIFY(timeout.wait(1000));
        QCOMPARE(timeout.count(), 1);
        QVERIFY(!window->replay_timer.isActive());

        // Unchecking the box stops the player and its repetition.
        window->ui.checkBox_loopplay->setChecked(false);
        window->loop_play(false);
        // Stopping the loop must leave the player object in place, as the signal is sent through
        // it.
        emit window->player->finish();
        QVERIFY(!window->replay_timer.isActive());
    }

    void withoutLoopAFinishEndsThePlay()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        emit window->player->finish();
        QVERIFY(!window->replay_timer.isActive());
    }

    void segmentPlayRepeatsItsSegmentWithoutLoop()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        window->ui.checkBox_segmentplay->setChecked(true);
        window->segment_play(true);
        QCOMPARE(playedRange().second, 8000);
        emit window->player->finish();
        // The loop box is off here; segment play alone asks for the repeat.
        QVERIFY(window->replay_timer.isActive());
        window->ui.checkBox_segmentplay->setChecked(false);
        window->segment_play(false);
        // Switching segment play off also cancels a repeat that is already waiting, and the finish
        // that follows starts no new one.
        QVERIFY(!window->replay_timer.isActive());
        emit window->player->finish();
        QVERIFY(!window->replay_timer.isActive());
    }

    void loopPlayWithoutPlayerStartsOne()
    {
        load(QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav"));
        delete window->player;
        // The window's pointer has to be cleared along with the delete, or loop_play() would find
        // a dangling player.
        window->player = nullptr;
        window->ui.checkBox_loopplay->setChecked(true);
        window->loop_play(true);
        QVERIFY(window->player);
        emit window->player->finish();
        QVERIFY(window->replay_timer.isActive());
    }
};

// Runs the private slots as tests, with init() and cleanup() around each data row. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPlay)
#include "test_play.moc"
