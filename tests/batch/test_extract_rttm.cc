// The label-table extraction: table lines read back, the voice and silence
// signals, and whole runs over a generated corpus folder.
#include "batch/ExportTable.h"
#include "batch/ExtractRttmTask.h"
#include "batch/LabelTableReader.h"

#include "corpus_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Works on bytes, so names can carry UTF-8 text or an embedded zero byte into the row unchanged.
QByteArray table_line(const QByteArray &name, const QByteArray &start, const QByteArray &end,
                      const QByteArray &kind)
{
    return "train\t" + name + "\t" + start + "\t" + end + "\t" + kind + "\tautomatic\tpus\toriginal\n";
}

}  // namespace

TEST(LabelTableReader, Lines)
{
    struct Case
    {
        QByteArray line;
        bool used;
        const char *name;
        int begin;
        int end;
    };
    // A row needs exactly eight fields; seven or nine are refused. Names with a slash or backslash
    // are refused because the name becomes part of file paths. A name ends at a zero byte, and
    // 1e30 s does not fit an int sample position.
    const Case cases[] = {
        // Single precision: 0.251 x 8000 gives 2007, 1.001 x 8000 gives 8008.
        {table_line("a", "0.251", "1.001", "S"), true, "a", 2007, 8008},
        {table_line("label-1_人声__0-8000_", "0.000", "1.000", "NS"), true, "label-1_人声__0-8000_", 0, 8000},
        {table_line(QByteArray("ab\0cd", 5), "1", "2", "S"), true, "ab", 8000, 16000},
        {"train\ta\t0\t1\tS\tautomatic\tpus\n", false, "", 0, 0},
        {"train\ta\t0\t1\tS\tautomatic\tpus\toriginal\textra\n", false, "", 0, 0},
        {table_line("../../x", "0", "1", "S"), false, "", 0, 0},
        {table_line("a\\b", "0", "1", "S"), false, "", 0, 0},
        {table_line("a", "start", "1", "S"), false, "", 0, 0},
        {table_line("a", "0", "1e30", "S"), false, "", 0, 0},
    };
    for (const Case &c : cases) {
        QString name;
        LabelTableEntry entry;
        ASSERT_EQ(LabelTableReader::parse_line(c.line, &name, &entry), c.used) << c.line.constData();
        if (c.used) {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
            EXPECT_EQ(entry.begin, c.begin);
            EXPECT_EQ(entry.end, c.end);
        }
    }
}

TEST(LabelTableReader, CloseUpRemovesRunsOfEightOrMore)
{
    using V = std::vector<std::int16_t>;
    struct Case
    {
        V in;
        V out;
    };
    const V seven_zeros = {5, 0, 0, 0, 0, 0, 0, 0, 6};
    // A run of eight zeros or more vanishes whole instead of being shortened to seven, also at the
    // very start. A run that reaches the end is kept, even at nine zeros.
    const Case cases[] = {
        {seven_zeros, seven_zeros},
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 6}, {5, 6}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, {1, 2}},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // the tail stays
        {{}, {}},
    };
    for (const Case &c : cases) {
        // The function changes its argument in place, so it gets a copy of the case's input.
        V s = c.in;
        LabelTableReader::close_up_zeros(&s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(LabelTableReader, VoiceKeepsSpeechInPlaceSilenceTheRest)
{
    const std::vector<std::int16_t> rec = counting_samples(24000);
    std::vector<std::int16_t> voice;
    std::vector<std::int16_t> silence;

    // One second of speech in the middle.
    LabelTableReader::split_voice_silence(rec.data(), rec.size(), {{8000, 16000, "S"}, {0, 8000, "NS"}},
                                          &voice, &silence);
    // The voice signal keeps the recording's length, with zeros outside the speech, so speech
    // stays at its original time. The "NS" entry adds nothing to it.
    ASSERT_EQ(voice.size(), 24000u);
    for (std::size_t i = 0; i < voice.size(); ++i)
        ASSERT_EQ(voice[i], (i >= 8000 && i < 16000) ? rec[i] : 0) << i;
    // The speech is cut out of the silence signal, so the first and the last second are joined
    // without a gap.
    std::vector<std::int16_t> expected(rec.begin(), rec.begin() + 8000);
    expected.insert(expected.end(), rec.begin() + 16000, rec.end());
    EXPECT_EQ(silence, expected);

    // Speech to the end: the zeroed tail stays in the silence signal.
    LabelTableReader::split_voice_silence(rec.data(), rec.size(), {{16000, 24000, "S"}}, &voice,
                                          &silence);
    // 16000 samples of sound are followed by 8000 zeros. The run of zeros reaches the end and is
    // therefore not closed up, which keeps the full length.
    ASSERT_EQ(silence.size(), 24000u);
    EXPECT_EQ(silence[15999], rec[15999]);
    EXPECT_EQ(silence[16000], 0);

    // Entries past the end are cut to the recording; backward and other
    // kinds change nothing; "s" is not "S".
    LabelTableReader::split_voice_silence(
        rec.data(), rec.size(),
        {{20000, 90000, "S"}, {5000, 4000, "S"}, {100, 200, "NS"}, {300, 400, "s"}, {-50, -10, "S"}},
        &voice, &silence);
    // Of the five entries only the first has an effect, cut from 20000-90000 to 20000-24000. The
    // rest of the recording stays in the silence signal.
    std::vector<std::int16_t> kept(rec.begin(), rec.begin() + 20000);
    kept.resize(24000, 0);
    EXPECT_EQ(silence, kept);
    EXPECT_EQ(voice[19999], 0);
    EXPECT_EQ(voice[23999], rec[23999]);
    // Sample 150 lies inside the "NS" entry and must not appear as voice.
    EXPECT_EQ(voice[150], 0);
}

namespace {

// A corpus root with "sad/label.tab" and "audio/", and a destination folder.
class ExtractRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/corpus";
        dst = dir.path() + "/out";
        make_folder(root + "/sad");
        make_folder(root + "/audio");
        make_folder(dst);
        // The queue is given this path alone; the task finds the recordings from it, in the
        // "audio" folder beside "sad".
        table = root + "/sad/label.tab";
    }

    // An empty second path extracts all recordings of the table, and a name limits the run to that
    // one. The queue is not reset, so a test should call this once on its fresh fixture.
    void run(const QStringList &tables, const QString &back = QString(), int tasks = 1)
    {
        for (const QString &t : tables)
            queue.add_file(t);
        queue.set_dst(dst);
        queue.set_back(back);
        run_tasks(queue, tasks, [](FileProcessTask *owner) { return new ExtractRttmTask(owner); });
    }

    QTemporaryDir dir;
    QString root;
    QString dst;
    QString table;
    ReportQueue queue;
};

}  // namespace

TEST_F(ExtractRun, WritesVoiceAndSilenceOfEveryRecording)
{
    const std::vector<std::int16_t> rec = counting_samples(24000);
    const QString chinese = QString::fromUtf8("label-1_人声__0-8000-16000-24000_");
    save_wav(root + "/audio/" + chinese + ".wav", rec);
    save_wav(root + "/audio/b.wav", rec);
    // The rows of "b" are parted by a broken line, and both must still apply to the same
    // recording. "missing" has a valid row but no audio file.
    write_text(table, table_line(chinese.toUtf8(), "0.000", "1.000", "NS")
                          + table_line(chinese.toUtf8(), "1.000", "2.000", "S")
                          + table_line(chinese.toUtf8(), "2.000", "3.000", "NS")
                          + table_line("b", "0.5", "1.0", "S") + "broken line\n"
                          + table_line("b", "2.0", "3.0", "S")
                          + table_line("missing", "0", "1", "S")
                          + table_line("../../escape", "0", "1", "S"));
    run({table, root + "/sad/none.tab"});

    const LoadedWav voice = load_wav(dst + "/" + chinese + "_voice.wav");
    const LoadedWav silence = load_wav(dst + "/" + chinese + "_silence.wav");
    ASSERT_TRUE(voice.ok && silence.ok);
    EXPECT_EQ(voice.rate, 8000u);
    EXPECT_EQ(voice.channels, 1u);
    EXPECT_EQ(voice.samples.size(), 24000u);
    EXPECT_EQ(voice.samples[7999], 0);
    EXPECT_EQ(voice.samples[8000], rec[8000]);
    // Speech covers 8000 to 16000, and without it 16000 of the 24000 samples remain.
    EXPECT_EQ(silence.samples.size(), 16000u);

    // Two stretches of b: 0.5 s to 1 s and 2 s to the end.
    const LoadedWav b_silence = load_wav(dst + "/b_silence.wav");
    ASSERT_TRUE(b_silence.ok);
    // Speech at 4000-8000 is closed up, while the stretch from 16000 to the end stays as zeros:
    // 4000 + 8000 + 8000 samples.
    std::vector<std::int16_t> expected(rec.begin(), rec.begin() + 4000);
    expected.insert(expected.end(), rec.begin() + 8000, rec.begin() + 16000);
    expected.resize(expected.size() + 8000, 0);
    EXPECT_EQ(b_silence.samples, expected);

    EXPECT_FALSE(QFile::exists(dst + "/missing_voice.wav"));
    // Two recordings were found, with one voice and one silence file each.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape_voice.wav"));
    // Both tables are reported, also the one that does not exist.
    EXPECT_EQ(queue.reports[table], QStringList{table});
    EXPECT_EQ(queue.reports[root + "/sad/none.tab"], QStringList{root + "/sad/none.tab"});
    EXPECT_TRUE(queue.is_finished());
}

TEST_F(ExtractRun, SecondPathNamesTheOnlyRecordingAndOutputsAreNeverReplaced)
{
    save_wav(root + "/audio/a.wav", counting_samples(8000));
    save_wav(root + "/audio/b.wav", counting_samples(8000));
    // Both recordings have audio and a usable row, so the name given to run is the one reason why
    // "a" gets no output.
    write_text(table, table_line("a", "0", "0.5", "S") + table_line("b", "0", "0.5", "S"));
    write_text(dst + "/b_voice.wav", "keep me");
    run({table}, "b");
    EXPECT_FALSE(QFile::exists(dst + "/a_voice.wav"));
    // Each output is checked for itself: the existing voice file is kept, and the silence file is
    // still written.
    EXPECT_TRUE(QFile::exists(dst + "/b_silence.wav"));
    EXPECT_EQ(read_text(dst + "/b_voice.wav"), QByteArray("keep me"));
}

TEST_F(ExtractRun, RecordingsOutsideTheWorkingFormatAreBroughtToIt)
{
    // Stereo at 16000 Hz: the first channel at 8000 Hz gives 8000 samples.
    std::vector<std::int16_t> stereo(2 * 16000);
    // The second channel is the first one negated, so a mix or the wrong channel would show in the
    // values.
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = std::int16_t(i % 2 ? -1000 : 1000);
    save_wav_as(root + "/audio/s.wav", stereo, 16000, 2);
    write_text(table, table_line("s", "0.0", "0.5", "S"));
    run({table});
    const LoadedWav voice = load_wav(dst + "/s_voice.wav");
    ASSERT_TRUE(voice.ok);
    EXPECT_EQ(voice.samples.size(), 8000u);
    // Half a second of speech is 4000 samples at 8000 Hz, so 2000 lies inside it and 6000 behind
    // it.
    EXPECT_EQ(voice.samples[2000], 1000);
    EXPECT_EQ(voice.samples[6000], 0);
    // The zeroed speech stands at the start, where it is closed up, and leaves the other 4000
    // samples.
    EXPECT_EQ(load_wav(dst + "/s_silence.wav").samples,
              std::vector<std::int16_t>(4000, 1000));
}

TEST_F(ExtractRun, ReadsBackWhatTheExportWrites)
{
    // The export's UTF-8 lines of a labelled name with Chinese text.
    const QString name = QString::fromUtf8("label-4_人声__0-8000-24000-32000_");
    const std::vector<std::int16_t> rec = counting_samples(32000);
    save_wav(root + "/audio/" + name + ".wav", rec);
    // The lines are joined without a separator, as each brings its own line break. The reader
    // takes names as UTF-8, so another encoding here would lead to a different audio file name.
    write_text(table, ExportTable::lines_for(name, "0-8000-24000-32000", false).join("").toUtf8());
    run({table});
    const LoadedWav voice = load_wav(dst + "/" + name + "_voice.wav");
    ASSERT_TRUE(voice.ok);
    std::vector<std::int16_t> expected(32000, 0);
    // The boundaries alternate between silence and speech, beginning with silence: 8000 to 24000
    // is the speech, and 8000 samples of silence lie on either side.
    std::copy(rec.begin() + 8000, rec.begin() + 24000, expected.begin() + 8000);
    EXPECT_EQ(voice.samples, expected);
    EXPECT_EQ(load_wav(dst + "/" + name + "_silence.wav").samples.size(), 16000u);
}
