// The auto-label worker on generated files: modes 6 ("vad"), 7 ("rename") and
// 18 ("trim+min+silence") end to end, rewrites and renames that never replace
// another file, and a run of eight pool threads over 200 files.
#include "batch/FormatVadWorldTask.h"
#include "batch/LabelFileName.h"
#include "engine/sad_engine.h"
#include "auto_label_fixtures.h"
#include "text_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int kRate = kTestRate;

// The VAD boundary list of a file as a fresh handle gives it.
QString vad_times_of(const QString &path)
{
    u64 n = 0;
    std::int16_t *s = audio_load_mono(QFile::encodeName(path).constData(), &n, kRate, 0);
    if (!s)
        return QStringLiteral("<unreadable>");
    VadHandle *h = make_test_handle();
    std::vector<double> xs, ys;
    vad_step_curve(h, s, n, 0, 0, xs, ys, 0, 0);
    vad_free(h);
    std::free(s);
    return BoundaryList::print(xs);
}

// Runs one task over the queue on this thread.
void run_one_task(ReportQueue &q, int mode, const QString &titles, int threshold)
{
    auto *task = new FormatVadWorldTask(&q, make_test_handle(), mode, titles, threshold, 0, 0, 0);
    task->setAutoDelete(false);
    task->run();
    delete task;
}

QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(FormatVadWorldTask, VadModeRenamesAWavAndRewritesOtherFormats)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("a.WAV");
    const QString other = dir.filePath("b.ogg");  // WAV content under another extension
    save_wav(wav, voiced_bursts(4 * kRate, {{8000, 16000}, {20000, 28000}}, 1));
    save_wav(other, voiced_bursts(3 * kRate, {{4000, 12000}}, 2));
    const QString wav_times = vad_times_of(wav);
    const QString other_times = vad_times_of(other);
    // Bursts show as speech: the lists have more than the two entries of silence.
    EXPECT_GT(BoundaryList::parse(wav_times).size(), 2) << wav_times.toStdString();
    const QByteArray wav_bytes = read_text(wav);

    ReportQueue q;
    q.add_file(wav);
    q.add_file(other);
    run_one_task(q, int(AutoLabelMode::Vad), "N|V", 0);

    // The upper-case .WAV only gets its new name; its bytes stay.
    const QString wav_new = dir.filePath("label-1_N__" + wav_times + "_.wav");
    ASSERT_EQ(q.reports[wav], QStringList{wav_new});
    EXPECT_EQ(read_text(wav_new), wav_bytes);
    EXPECT_FALSE(QFile::exists(wav));
    // The other format is written as a new WAV file and its source removed.
    const QString other_new = dir.filePath("label-0_N__" + other_times + "_.wav");
    ASSERT_EQ(q.reports[other], QStringList{other_new});
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(vad_times_of(other_new), other_times);
    EXPECT_EQ(files_in(dir.path()).size(), 2);
    EXPECT_TRUE(q.is_finished());
}

TEST(FormatVadWorldTask, VadModeWithADestinationKeepsTheSources)
{
    QTemporaryDir dir, out;
    const QString labelled = dir.filePath(QString::fromUtf8("label-4_人声_男_0-10_hi.wav"));
    const QString plain = dir.filePath("p.ogg");
    save_wav(labelled, voiced_bursts(3 * kRate, {{6000, 14000}}, 3));
    save_wav(plain, voiced_bursts(2 * kRate, {{4000, 9000}}, 4));
    const QString labelled_times = vad_times_of(labelled);

    ReportQueue q;
    q.add_file(labelled);
    q.add_file(plain);
    q.set_dst(out.path());
    run_one_task(q, int(AutoLabelMode::Vad), "", 0);

    // Without titles a labelled file keeps its type on disagreement, and every
    // field but type and times.
    const QString expected = out.filePath(QString::fromUtf8("label-4_人声_男_") + labelled_times + "_hi.wav");
    ASSERT_EQ(q.reports[labelled], QStringList{expected});
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_TRUE(QFile::exists(labelled));
    EXPECT_TRUE(QFile::exists(plain));
    EXPECT_EQ(files_in(out.path()).size(), 2);
}

TEST(FormatVadWorldTask, UnreadableFilesAreReportedWithAnEmptyName)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.wav");
    write_text(bad, "not audio at all");
    ReportQueue q;
    q.add_file(bad);
    q.add_file(dir.filePath("missing.wav"));
    run_one_task(q, int(AutoLabelMode::Vad), "N|V", 0);
    EXPECT_EQ(q.reports[bad], QStringList{QString()});
    EXPECT_EQ(q.reports[dir.filePath("missing.wav")], QStringList{QString()});
    EXPECT_EQ(read_text(bad), QByteArray("not audio at all"));
    EXPECT_TRUE(q.is_finished());
}

TEST(FormatVadWorldTask, ARewriteNeverReplacesAnotherFile)
{
    QTemporaryDir dir, first, second;
    const QString src = dir.filePath("s.wav");
    save_wav(src, voiced_bursts(2 * kRate, {{4000, 10000}}, 5));

    ReportQueue q;
    q.add_file(src);
    q.set_dst(first.path());
    run_one_task(q, int(AutoLabelMode::Vad), "N|V", 0);
    ASSERT_EQ(q.reports[src].size(), 1);
    const QString name = QFileInfo(q.reports[src].first()).fileName();
    ASSERT_FALSE(name.isEmpty());

    // The same run into a folder that already holds a file of that name.
    const QString taken = second.filePath(name);
    write_text(taken, "keep me");
    ReportQueue again;
    again.add_file(src);
    again.set_dst(second.path());
    run_one_task(again, int(AutoLabelMode::Vad), "N|V", 0);
    EXPECT_EQ(again.reports[src], QStringList{QString()});
    EXPECT_EQ(read_text(taken), QByteArray("keep me"));
    EXPECT_EQ(files_in(second.path()), QStringList{name});  // no temporary file left
    EXPECT_TRUE(QFile::exists(src));
}

TEST(FormatVadWorldTask, RenameModeGivesTitlesOrRunningNumbers)
{
    QTemporaryDir dir;
    const QString labelled = dir.filePath("label-1_t__0-100_c.mp3");
    const QString plain = dir.filePath("plain.wav");
    const QString blocked = dir.filePath("blocked.wav");
    write_text(labelled, "L");
    write_text(plain, "P");
    write_text(blocked, "B");
    write_text(dir.filePath("0.wav"), "already here");
    const QString upper = dir.filePath("upper.WAV");
    write_text(upper, "U");

    ReportQueue q;
    q.add_file(upper);     // left 3
    q.add_file(labelled);  // left 2
    q.add_file(plain);     // left 1
    q.add_file(blocked);   // left 0: 0.wav exists
    run_one_task(q, int(AutoLabelMode::Rename), "new", 0);

    // No audio is loaded: the content moves unchanged under its own extension.
    const QString renamed = dir.filePath("label-1_new__0-100_c.mp3");
    EXPECT_EQ(q.reports[labelled], QStringList{renamed});
    EXPECT_EQ(read_text(renamed), QByteArray("L"));
    // A WAV file of any letter case gets ".wav".
    EXPECT_EQ(q.reports[upper], QStringList{dir.filePath("3.wav")});
    EXPECT_EQ(read_text(dir.filePath("3.wav")), QByteArray("U"));
    EXPECT_EQ(q.reports[plain], QStringList{dir.filePath("1.wav")});
    EXPECT_EQ(read_text(dir.filePath("1.wav")), QByteArray("P"));
    EXPECT_EQ(q.reports[blocked], QStringList{QString()});
    EXPECT_EQ(read_text(blocked), QByteArray("B"));
    EXPECT_EQ(read_text(dir.filePath("0.wav")), QByteArray("already here"));
}

TEST(FormatVadWorldTask, TrimModeJoinsSpeechAcrossShortPauses)
{
    QTemporaryDir dir;
    const QString short_pause = dir.filePath("label-1_t__0-100-200-250-400-500_c.wav");
    const QString long_pauses = dir.filePath("label-2_t__0-100-200-300-400-500_c.wav");
    write_text(short_pause, "S");
    write_text(long_pauses, "L");

    ReportQueue q;
    q.add_file(short_pause);
    q.add_file(long_pauses);
    run_one_task(q, int(AutoLabelMode::TrimMinSilence), "trimmed", 100);

    EXPECT_EQ(q.reports[short_pause], QStringList{dir.filePath("label-1_trimmed__0-100-400-500_c.wav")});
    // Nothing to join: the name stays, and so does the file.
    EXPECT_EQ(q.reports[long_pauses], QStringList{long_pauses});
    EXPECT_EQ(read_text(long_pauses), QByteArray("L"));
    EXPECT_EQ(files_in(dir.path()).size(), 2);
}

// Starts n tasks of a mode on a pool of n threads and waits for them.
void run_pool(ReportQueue &q, int threads, int mode, const QString &titles)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int t = 0; t < threads; ++t)
        pool.start(new FormatVadWorldTask(&q, make_test_handle(), mode, titles, 0, 0, 0, 0), 0);
    q.wait_for_tasks();
    pool.waitForDone();
}

TEST(FormatVadWorldTask, EightThreadsLabelEveryFileOnce)
{
    QTemporaryDir dir;
    const int files = 200;
    QStringList sources;
    std::vector<qint64> sizes;
    for (int i = 0; i < files; ++i) {
        // Distinct lengths make every file recognisable by its last boundary
        // and its size. Every other file is rewritten, the rest renamed.
        const u64 length = u64(kRate + 40 * i);
        const QString path = dir.filePath(QString("f%1.%2").arg(i, 3, 10, QChar('0')).arg(i % 2 ? "ogg" : "wav"));
        save_wav(path, voiced_bursts(length, {{2000, 5000}}, unsigned(i)));
        sources.append(path);
        sizes.push_back(QFileInfo(path).size());
    }
    ReportQueue q;
    for (const QString &s : sources)
        q.add_file(s);
    run_pool(q, 8, int(AutoLabelMode::Vad), "N|V");

    ASSERT_EQ(int(q.reports.size()), files);
    std::set<QString> new_names;
    std::set<int> numbers;
    for (int i = 0; i < files; ++i) {
        const QStringList &r = q.reports[sources[i]];
        ASSERT_EQ(r.size(), 1) << sources[i].toStdString();
        const QString &new_path = r.first();
        ASSERT_FALSE(new_path.isEmpty());
        new_names.insert(new_path);
        const LabelFileName name = LabelFileName::parse(new_path);
        numbers.insert(name.id().mid(6).toInt());
        const QVector<double> x = BoundaryList::parse(name.times());
        EXPECT_EQ(qint64(x.last()), qint64(kRate + 40 * i)) << new_path.toStdString();
        // The file under the new name holds this source's samples, not another's.
        EXPECT_EQ(QFileInfo(new_path).size(), sizes[i]) << new_path.toStdString();
        EXPECT_FALSE(QFile::exists(sources[i]));
    }
    EXPECT_EQ(int(new_names.size()), files);
    EXPECT_EQ(int(numbers.size()), files);
    EXPECT_EQ(files_in(dir.path()).size(), files);
    EXPECT_EQ(q.progress_text(), QString("200/200 100%"));
}

TEST(FormatVadWorldTask, EightThreadsNeverOverwriteOnNameClashes)
{
    // 200 labelled files that differ only in their type: the rename mode gives
    // them all one name, which exactly one of them may take.
    QTemporaryDir dir;
    const int files = 200;
    QStringList sources;
    for (int i = 0; i < files; ++i) {
        const QString path = dir.filePath(QString("label-1_t%1__0-100_c.wav").arg(i));
        write_text(path, QByteArray::number(i));
        sources.append(path);
    }
    ReportQueue q;
    for (const QString &s : sources)
        q.add_file(s);
    run_pool(q, 8, int(AutoLabelMode::Rename), "same");

    const QString target = dir.filePath("label-1_same__0-100_c.wav");
    int renamed = 0;
    for (const QString &s : sources) {
        const QStringList &r = q.reports[s];
        ASSERT_EQ(r.size(), 1);
        if (r.first().isEmpty()) {
            EXPECT_TRUE(QFile::exists(s));
        } else {
            EXPECT_EQ(r.first(), target);
            EXPECT_EQ(read_text(target), QByteArray::number(sources.indexOf(s)));
            ++renamed;
        }
    }
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(files_in(dir.path()).size(), files);
}

}  // namespace
