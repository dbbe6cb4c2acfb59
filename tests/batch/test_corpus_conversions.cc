// The corpus conversions over generated MagicData-RAMC and AISHELL-4 folders:
// the label table, the rewritten audio and the labelled pieces.
#include "batch/MagicDataRAMC_BuildRttm.h"
#include "batch/MagicDataRAMC_Split.h"
#include "batch/aishell4_BuildRttm.h"

#include "corpus_test_files.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the times as ready text, so a comparison with the table checks their digits too: "5.5" and
// "5.500" would differ. The row has eight tab-separated fields, and the kind is fixed to "S".
QByteArray tab_line(const QByteArray &name, const QByteArray &start, const QByteArray &end)
{
    return "train\t" + name + "\t" + start + "\t" + end + "\tS\tautomatic\tpus\toriginal\n";
}

// Gives ten fields parted by single spaces, with the onset fourth and the duration fifth. The
// spacing matters, because a doubled space makes an eleventh, empty field and the parser then
// refuses the line.
QByteArray rttm_line(const QByteArray &onset, const QByteArray &duration)
{
    return "SPEAKER rec 1 " + onset + " " + duration + " <NA> <NA> spk <NA> <NA>\n";
}

// A corpus with recordings under "WAV" and their transcripts and turn files
// in the neighbouring "TXT" and "TextGrid"; a destination beside it.
class CorpusRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        wav = dir.path() + "/corpus/WAV";
        make_folder(wav);
        make_folder(dir.path() + "/corpus/TXT");
        make_folder(dir.path() + "/corpus/TextGrid");
        dst = dir.path() + "/out";
        make_folder(dst);
    }

    // Samples are interleaved when there is more than one channel. The returned path is the exact
    // string that goes into the queue, so tests also use it as the key into queue.reports.
    QString recording(const QString &name, const std::vector<std::int16_t> &samples,
                      u32 rate = 8000, u32 channels = 1)
    {
        const QString path = wav + "/" + name + ".wav";
        save_wav_as(path, samples, rate, channels);
        return path;
    }
    void transcript(const QString &name, const QByteArray &text)
    {
        write_text(dir.path() + "/corpus/TXT/" + name + ".txt", text);
    }
    void rttm(const QString &name, const QByteArray &text)
    {
        write_text(dir.path() + "/corpus/TextGrid/" + name + ".rttm", text);
    }

    template <class Task>
    void run(const QStringList &files, int tasks = 1)
    {
        // Resetting comes first because a test may call run several times on the same queue. It
        // also clears the destination, so set_dst has to follow it.
        queue.reset_queue();
        for (const QString &f : files)
            queue.add_file(f);
        queue.set_dst(dst);
        run_tasks(queue, tasks, [](FileProcessTask *owner) { return new Task(owner); });
    }

    // Returns the whole table, so an equality check also covers the order of the rows and catches
    // surplus ones.
    QByteArray table() { return read_text(dst + "/sad/label.tab"); }

    QTemporaryDir dir;
    QString wav;
    QString dst;
    ReportQueue queue;
    CapturedWarnings warnings;
};

}  // namespace

TEST_F(CorpusRun, MagicDataTableCopiesTranscriptTimesAndRewritesAudio)
{
    // At 8000 Hz these samples last 2 s, yet the segment from 4.000 to 5.5 is expected in the
    // table: times are copied from the transcript and not cut to the recording.
    const std::vector<std::int16_t> a = counting_samples(16000);
    const QString pa = recording("A01", a);
    // Two of the four lines count. "[1,2]" has no decimal points, and the third line starts with a
    // space instead of the bracket.
    transcript("A01", "[0.380,3.930]\t[G0001]\tmale\t你好\n[1,2]\tno point\n [0.1,0.2]\n[4.000,5.5]\n");
    // Stereo at 16000 Hz: the first channel at 8000 Hz.
    std::vector<std::int16_t> stereo(2 * 16000);
    // Even positions belong to the first channel and odd ones to the second. With opposite signs,
    // a mix of both would give 0 and the wrong channel -700, so the check for 700 tells the cases
    // apart.
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = std::int16_t(i % 2 ? -700 : 700);
    const QString pb = recording("B02", stereo, 16000, 2);
    transcript("B02", "[0.000,0.500]\n");
    const QString pc = recording("C03", a);  // no transcript
    // A tab in the name would break the table's lines.
    const QString tab = recording("tab\tname", a);
    transcript("tab\tname", "[0.000,0.500]\n");
    const QString bad = wav + "/broken.wav";
    write_text(bad, "not audio");
    // The transcript is valid, so the unreadable audio alone must keep this recording out of the
    // table.
    transcript("broken", "[0.000,0.500]\n");

    // With a single task the files are handled in queue order, which lets the rows below be
    // compared in a fixed order.
    run<MagicDataRAMC_BuildRttm>({pa, pb, pc, tab, bad});

    EXPECT_EQ(table(), tab_line("A01", "0.380", "3.930") + tab_line("A01", "4.000", "5.5")
                           + tab_line("B02", "0.000", "0.500"));
    const LoadedWav out_a = load_wav(dst + "/audio/A01.wav");
    ASSERT_TRUE(out_a.ok);
    EXPECT_EQ(out_a.samples, a);  // already 8000 Hz: unchanged
    const LoadedWav out_b = load_wav(dst + "/audio/B02.wav");
    ASSERT_TRUE(out_b.ok);
    EXPECT_EQ(out_b.rate, 8000u);
    EXPECT_EQ(out_b.channels, 1u);
    // 16000 frames at 16000 Hz are one second, hence 8000 samples at 8000 Hz. A constant signal
    // has to come through the rate change exactly, edges included.
    EXPECT_EQ(out_b.samples, std::vector<std::int16_t>(8000, 700));
    // The three skipped recordings leave no audio behind, so just A01 and B02 are present.
    EXPECT_EQ(QDir(dst + "/audio").entryList(QDir::Files).size(), 2);
    // Skipped files are reported as well, once each and under their own path. Without their
    // reports the queue would not count as finished.
    for (const QString &p : {pa, pb, pc, tab, bad})
        EXPECT_EQ(queue.reports[p], QStringList{p}) << p.toStdString();
    EXPECT_TRUE(queue.is_finished());
    EXPECT_TRUE(warnings.texts.isEmpty());
}

TEST_F(CorpusRun, SecondMagicDataRunReplacesTheTableSecondAishellRunExtendsIt)
{
    // The recording lasts 0.1 s, while the turn below starts at 12.5 s. Its row is written all the
    // same.
    const QString p = recording("R", counting_samples(800));
    transcript("R", "[0.010,0.020]\n");
    rttm("R", rttm_line("12.5", "0.25"));
    run<MagicDataRAMC_BuildRttm>({p});
    run<MagicDataRAMC_BuildRttm>({p});
    EXPECT_EQ(table(), tab_line("R", "0.010", "0.020"));
    run<aishell4_BuildRttm>({p});
    run<aishell4_BuildRttm>({p});
    // One row remains from two MagicData runs, and each AISHELL run adds its own. The end is onset
    // plus duration: 12.5 + 0.25 = 12.75, written as 12.750.
    EXPECT_EQ(table(), tab_line("R", "0.010", "0.020") + tab_line("R", "12.500", "12.750")
                           + tab_line("R", "12.500", "12.750"));
}

TEST_F(CorpusRun, TableIsEmptiedOnlyBeforeTheRunsFirstTake)
{
    const QString p = recording("R", counting_samples(800));
    make_folder(dst + "/sad");
    for (bool first_taken : {true, false}) {
        // Written anew in each pass, so that both cases start from the same content.
        write_text(dst + "/sad/label.tab", "earlier line\n");
        queue.reset_queue();
        queue.add_file(p);
        // A second entry keeps something pending after the one take, so the two cases differ in
        // what was taken and not in whether work is left.
        queue.add_file(p);
        queue.set_dst(dst);
        QString name;
        if (first_taken)
            queue.take_file(name);  // a task started before this one took a file
        QRunnable *task = new MagicDataRAMC_BuildRttm(&queue);
        // The task is never run: creating and deleting it is enough to show whether the table gets
        // emptied. The delete also takes it off the queue's count of tasks, on which the next
        // pass's reset_queue waits.
        delete task;
        EXPECT_EQ(table(), first_taken ? QByteArray("earlier line\n") : QByteArray());
    }
}

TEST_F(CorpusRun, AishellLinesHaveThreeDecimalsAndNamesBecomeLatin1)
{
    // 4800 frames at 48000 Hz are 0.1 s, which gives the 800 samples expected at the end.
    std::vector<std::int16_t> stereo(2 * 4800);
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = std::int16_t(i % 2 ? 9 : 300);
    // The first character exists in Latin-1 as byte E9. The second does not and turns into a
    // question mark in the table, while the audio file keeps the full name.
    const QString name = QString::fromUtf8("é中");
    const QString p = recording(name, stereo, 48000, 2);
    // The middle line has two spaces between its numbers and so falls out. The last one checks
    // padding: 0.09 becomes 0.090, and 0.09 + 3 becomes 3.090.
    rttm(name, rttm_line("12.5", "0.25") + "SPEAKER rec 1 1.0  2.0 <NA> <NA> spk <NA> <NA>\n"
                   + rttm_line("0.09", "3"));
    run<aishell4_BuildRttm>({p, recording("norttm", counting_samples(80))});
    EXPECT_EQ(table(), tab_line("\xe9?", "12.500", "12.750") + tab_line("\xe9?", "0.090", "3.090"));
    const LoadedWav out = load_wav(dst + "/audio/" + name + ".wav");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.channels, 1u);
    EXPECT_EQ(out.samples, std::vector<std::int16_t>(800, 300));
    EXPECT_FALSE(QFile::exists(dst + "/audio/norttm.wav"));
}

TEST_F(CorpusRun, ParallelTasksWriteEveryLineWholeAndInOrder)
{
    QStringList files;
    QByteArray text;
    // Segment k starts at k.000, so a row's start time shows its place within its recording.
    for (int k = 0; k < 40; ++k)
        text += "[" + QByteArray::number(k) + ".000," + QByteArray::number(k) + ".500]\n";
    for (int r = 0; r < 24; ++r) {
        const QString name = QString("rec%1").arg(r);
        files << recording(name, counting_samples(400));
        transcript(name, text);
    }
    run<MagicDataRAMC_BuildRttm>(files, 4);
    const QList<QByteArray> lines = table().split('\n');
    // 24 recordings with 40 segments make 960 rows. Each ends in a line break, so the split yields
    // one empty item more.
    ASSERT_EQ(lines.size(), 24 * 40 + 1);
    QMap<QByteArray, int> next;  // per recording, the next expected segment
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        // Rows of two tasks mixed into each other would change the number of fields.
        ASSERT_EQ(f.size(), 8) << lines[i].constData();
        // QMap's operator[] inserts 0 for a new name, so counting starts at segment 0. Order is
        // checked within a recording; rows of different recordings may alternate.
        const int k = next[f[1]]++;
        EXPECT_EQ(f[2], QByteArray::number(k) + ".000");
    }
    EXPECT_EQ(next.size(), 24);
    EXPECT_TRUE(queue.is_finished());
}

TEST_F(CorpusRun, TableThatCannotBeOpenedWarnsAndDropsTheRun)
{
    // A plain file in the folder's place keeps "sad/label.tab" from being created below it.
    write_text(dst + "/sad", "a file where the folder should be");
    const QStringList files = {recording("a", counting_samples(80)), recording("b", counting_samples(80)),
                               recording("c", counting_samples(80))};
    transcript("a", "[0.000,0.005]\n");
    run<MagicDataRAMC_BuildRttm>(files, 2);
    EXPECT_EQ(warnings.texts.size(), 2);  // one per task object
    EXPECT_FALSE(warnings.texts.value(0).isEmpty());
    EXPECT_TRUE(queue.is_finished());
    // Each task drops what is pending at its first take: of three files at
    // most two were taken, and the run completes with them.
    EXPECT_GE(queue.reports.size(), 1u);
    EXPECT_LE(queue.reports.size(), 2u);
    // The total shrinks to the files that were taken, which is what lets a shortened run finish.
    EXPECT_EQ(queue.counters().total, int(queue.reports.size()));
    // "a" has a valid transcript and good audio, so the failed table is what stops its output.
    EXPECT_FALSE(QFile::exists(dst + "/audio/a.wav"));
}

TEST(TranscriptPieces, SecondsBecomeSamplesAndBadSegmentsGiveNoPiece)
{
    auto seg = [](double s, double e) {
        TranscriptSegment t;
        t.start = s;
        t.end = e;
        return t;
    };
    // 1.001 s in double precision is sample 8007.
    QVector<TranscriptPiece> p = transcript_pieces({seg(1.001, 1.5)}, 100000);
    ASSERT_EQ(p.size(), 1);
    // On paper 1.001 x 8000 is 8008, but the double product lies just below and is truncated. The
    // label table reads the same time in single precision and gets 8008.
    EXPECT_EQ(p[0].speech_start, 8007u);

    // Overlapping, backward and late segments are passed over; an end past the
    // recording is cut to it; numbers count the transcript's segments.
    p = transcript_pieces({seg(0.5, 1.0), seg(0.9, 1.2), seg(2.0, 1.5), seg(2.0, 9.0), seg(9.5, 9.9)},
                          20000);
    // At 8000 Hz the first segment covers 4000 to 8000. The second starts at 7200, before that
    // end; the third runs backward; the fifth starts at 76000, past the 20000 samples.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].number, 1);
    EXPECT_EQ(p[1].number, 4);
    EXPECT_EQ(p[1].first, 8000u);
    // Speech bounds count from the piece's own start. The segment begins at 16000 and is cut at
    // 20000; less the piece's start at 8000, that gives 8000 and 12000.
    EXPECT_EQ(p[1].speech_start, 8000u);
    EXPECT_EQ(p[1].speech_end, 12000u);
    // Such a time exceeds the range of an integer sample position, and converting it would be
    // undefined, so the segment has to be refused beforehand.
    EXPECT_TRUE(transcript_pieces({seg(1e300, 2e300)}, 100).isEmpty());
}

TEST_F(CorpusRun, SplitWritesOnePiecePerSegment)
{
    const std::vector<std::int16_t> rec = counting_samples(24000);
    const QString p = recording("S", rec);
    // Each piece runs from the previous segment's end to its own. The first takes samples 0 to
    // 8000, the second 8000 to 20000, and the last 4000 samples go to no file.
    transcript("S", "[0.5,1.0]\tfirst\n[2.0,2.5]\tsecond\n");
    const QString other = recording("nots", rec);
    // A file of a piece's name that exists already is kept.
    write_text(dst + "/label-0-1_voice__0-4000-8000_.wav", "earlier");
    run<MagicDataRAMC_Split>({other, p});

    // The name clash costs this one piece; the second piece of the same recording is still
    // written.
    EXPECT_EQ(read_text(dst + "/label-0-1_voice__0-4000-8000_.wav"), QByteArray("earlier"));
    const LoadedWav second = load_wav(dst + "/label-0-2_voice__0-8000-12000_.wav");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.samples, std::vector<std::int16_t>(rec.begin() + 8000, rec.begin() + 20000));
    EXPECT_EQ(QDir(dst).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(queue.reports[p], QStringList{p});
    EXPECT_EQ(queue.reports[other], QStringList{other});

    // With the earlier file gone, the same segment now yields its piece under the same name.
    QFile::remove(dst + "/label-0-1_voice__0-4000-8000_.wav");
    run<MagicDataRAMC_Split>({p});
    const LoadedWav first = load_wav(dst + "/label-0-1_voice__0-4000-8000_.wav");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.samples, std::vector<std::int16_t>(rec.begin(), rec.begin() + 8000));
}

TEST_F(CorpusRun, SplitPiecesLandInADestinationWhoseNameHoldsAPercentSign)
{
    const std::vector<std::int16_t> rec = counting_samples(16000);
    const QString p = recording("P", rec);
    transcript("P", "[0.5,1.0]\n");
    // QString::arg replaces numbered markers wherever they stand. If the folder were put into the
    // name pattern before the numbers, its "%4" could be taken for a marker and filled with a
    // value such as 4000, the speech start.
    dst = dir.path() + "/out%4";
    make_folder(dst);
    // The folder exists so that a misdirected piece could be written there and be noticed by the
    // last check.
    make_folder(dir.path() + "/out4000");  // where a second substitution would lead
    run<MagicDataRAMC_Split>({p});
    const LoadedWav piece = load_wav(dst + "/label-0-1_voice__0-4000-8000_.wav");
    ASSERT_TRUE(piece.ok);
    EXPECT_EQ(piece.samples, std::vector<std::int16_t>(rec.begin(), rec.begin() + 8000));
    EXPECT_TRUE(QDir(dir.path() + "/out4000").entryList(QDir::Files).isEmpty());
}
