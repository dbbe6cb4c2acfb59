// auto-label: labels a folder of generated one-minute recordings in the "vad"
// mode, once with one pool thread and once with several, and prints both
// times and their ratio.
//   zorvel-bench auto-label [files (200)] [threads (8)]
#include "bench_registry.h"

#include "batch/FormatVadWorldTask.h"
#include "engine/sad_engine.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr u32 kRate = 8000;
constexpr u64 kMinute = 60 * kRate;

// Quiet noise with voiced bursts of 0.5 to 3 seconds (a 160 Hz tone with
// harmonics) every few seconds; seed makes each file its own.
std::vector<std::int16_t> recording(unsigned seed)
{
    static const std::vector<double> period = [] {
        std::vector<double> p(50);  // one 160 Hz period at 8000 Hz
        for (int i = 0; i < 50; ++i)
            for (int h = 1; h <= 8; ++h)
                p[i] += std::sin(2 * M_PI * h * i / 50.0) / h;
        return p;
    }();
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<std::int16_t> s(kMinute);
    for (u64 i = 0; i < kMinute; ++i)
        s[i] = std::int16_t(int(next() % 161) - 80);
    for (u64 at = kRate + next() % kRate; at < kMinute;) {
        const u64 length = kRate / 2 + next() % (5 * kRate / 2);
        for (u64 i = at; i < at + length && i < kMinute; ++i)
            s[i] = std::int16_t(s[i] + 5000 * period[i % 50]);
        at += length + kRate + next() % (3 * kRate);
    }
    return s;
}

class BenchQueue : public FileProcessTask
{
public:
    ~BenchQueue() { wait_for_tasks(); }
    void file_finished(const QString &old_name, const QString &new_name) override
    {
        if (new_name.isEmpty()) {
            QMutexLocker lock(&mutex);
            failed += 1;
        }
        FileProcessTask::file_finished(old_name, new_name);
    }
    int failed = 0;  // under mutex
};

// Labels every file of folder with threads tasks; seconds, or -1 when a file
// was not labelled.
double label_folder(const QString &folder, int threads)
{
    BenchQueue queue;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        queue.add_file(folder + "/" + name);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(threads);
    BenchTimer timer;
    for (int t = 0; t < threads; ++t) {
        VadHandle *handle = vad_create(kRate, 10, 0, 2, 100, 200, 0, 0.5);
        pool->start(new FormatVadWorldTask(&queue, handle, int(AutoLabelMode::Vad), QString(), 0, 0,
                                           0, 0), 0);
    }
    queue.wait_for_tasks();
    const double seconds = timer.seconds();
    pool->waitForDone();
    QMutexLocker lock(&queue.mutex);
    return queue.failed == 0 && queue.done == queue.total ? seconds : -1;
}

// Copies every file of from into a new folder to; false when one fails.
bool copy_folder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files, QDir::Name)) {
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    }
    return true;
}

// The best of a few runs over fresh copies, so that other load on the
// machine weighs as little as it can; -1 when a run failed.
double best_time(const QString &root, const QString &originals, int threads, int repeats)
{
    double best = -1;
    for (int r = 0; r < repeats; ++r) {
        const QString folder = QString("%1/run-%2-%3").arg(root).arg(threads).arg(r);
        if (!copy_folder(originals, folder))
            return -1;
        const double t = label_folder(folder, threads);
        QDir(folder).removeRecursively();
        if (t < 0)
            return -1;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

int run(const std::vector<std::string> &args)
{
    const int files = args.size() > 0 ? std::atoi(args[0].c_str()) : 200;
    const int threads = args.size() > 1 ? std::atoi(args[1].c_str()) : 8;
    const int repeats = 5;
    if (files <= 0 || threads <= 0) {
        std::fprintf(stderr, "usage: auto-label [files] [threads]\n");
        return 1;
    }
    QTemporaryDir root;
    const QString originals = root.filePath("originals");
    QDir().mkpath(originals);
    BenchTimer generating;
    for (int i = 0; i < files; ++i) {
        const std::vector<std::int16_t> s = recording(unsigned(i));
        const QString path = originals + QString("/rec%1.wav").arg(i, 4, 10, QChar('0'));
        if (!audio_save_wav_s16(QFile::encodeName(path).constData(), s.data(), s.size(), kRate, 1)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("generated %d one-minute files in %.2f s\n", files, generating.seconds());

    const double t1 = best_time(root.path(), originals, 1, repeats);
    const double tn = best_time(root.path(), originals, threads, repeats);
    if (t1 < 0 || tn < 0) {
        std::fprintf(stderr, "some files were not labelled\n");
        return 1;
    }
    std::printf("auto-label \"vad\", %d files, best of %d runs: 1 thread %.3f s (%.1f ms/file), "
                "%d threads %.3f s\n",
                files, repeats, t1, 1000 * t1 / files, threads, tn);
    std::printf("speed-up %.2f (target at least 6 with 8 threads)\n", t1 / tn);
    return 0;
}

const BenchRegistrar registrar("auto-label",
                               "label generated one-minute files in the \"vad\" mode, 1 vs 8 threads",
                               run);

}  // namespace
