// The auto-label worker's SAD-checked modes with the reference model: the
// worker must give every file the name that the decision gives for the
// curves and detections of that file, computed here on their own.
#include "batch/FormatVadWorldTask.h"
#include "batch/LabelFileName.h"
#include "engine/sad_engine.h"
#include "auto_label_fixtures.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kRate = kTestRate;

// Google Test calls SetUp once before the first test and TearDown once after the last, so the
// tests here share one loaded model. A fatal failure in SetUp keeps the tests from running at all.
class ModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(sad_global_load(ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn"))
            << "the reference model must load";
    }
    void TearDown() override { sad_global_unload(); }
};

// Registered during static initialisation, before the tests can start. Google Test takes ownership
// of the environment, so it must not be deleted through this pointer.
const auto *const kModel = ::testing::AddGlobalTestEnvironment(new ModelEnvironment);

// The new base name as the decision gives it for this file.
QString expected_base(const QString &path, int mode, const QString &titles, int threshold, int left)
{
    u64 n = 0;
    std::int16_t *s = audio_load_mono(QFile::encodeName(path).constData(), &n, kRate, 0);
    EXPECT_NE(s, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so the check above only records
    // the failure and this return keeps null samples from the code below.
    if (!s)
        return QString();
    AutoLabelSettings settings;
    settings.mode = mode;
    settings.set_titles(titles);
    settings.diff_threshold = threshold;
    AutoLabelInput in;
    in.base_name = LabelFileName::base_name_of(path);
    in.left = left;
    in.signal_samples = n;
    VadHandle *h = make_test_handle();
    std::vector<double> xs, ys;
    if (auto_label_needs_vad_curve(mode)) {
        vad_step_curve(h, s, n, 0, 0, xs, ys, 0, 0);
        in.vad_x = QVector<double>(xs.begin(), xs.end());
    }
    if (auto_label_needs_sad_curve(mode)) {
        // The vectors still hold the VAD curve when a mode needs both curves.
        xs.clear();
        ys.clear();
        // Mode, threshold and minimum silence are read from the handle; the silence is turned from
        // milliseconds into samples.
        sad_step_curve(kRate, s, n, xs, ys, false, vad_mode(h), vad_threshold(h),
                       vad_min_silence_ms(h) * vad_samples_per_ms(h));
        in.sad_x = QVector<double>(xs.begin(), xs.end());
    }
    // The lambda keeps the bare sample pointer, so the decision has to be made before the buffer
    // is freed.
    in.detect = [s](quint64 start, quint64 count) { return sad_detect(s + start, count, kRate, 1, nullptr, nullptr); };
    const AutoLabelDecision d = decide_auto_label(settings, in);
    vad_free(h);
    std::free(s);
    return d.new_base_name;
}

struct ModeCase {
    AutoLabelMode mode;
    const char *titles;
    int threshold;
};

class WithModel : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WithModel, WorkerNamesFilesAsTheDecisionDoes)
{
    const ModeCase &c = GetParam();
    QTemporaryDir dir;
    // One unlabelled file, one whose label matches its bursts, one whose label
    // reaches past its end, and one of silence alone.
    struct File { const char *name; u64 length; std::vector<std::pair<u64, u64>> bursts; };
    const std::vector<File> files{
        {"plain.wav", 4 * kRate, {{8000, 20000}}},
        {"label-3_人声__0-8000-20000-32000_x.wav", 4 * kRate, {{8000, 20000}}},
        {"label-4_人声__0-8000-90000-100000_x.wav", 3 * kRate, {{8000, 20000}}},
        {"quiet.wav", 2 * kRate, {}},
    };
    ReportQueue q;
    std::map<QString, QString> expected;
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QString::fromUtf8(files[i].name));
        const std::vector<std::int16_t> s = voiced_bursts(files[i].length, files[i].bursts, unsigned(i));
        save_wav(path, s);
        // Counts down over the four files: 3, 2, 1, 0.
        const int left = count - 1 - i;
        // Worked out before the task runs, while the file can still be loaded under its old name.
        expected[path] = dir.filePath(expected_base(path, int(c.mode), c.titles, c.threshold, left) + ".wav");
        q.add_file(path);
    }
    auto *task = new FormatVadWorldTask(&q, make_test_handle(), int(c.mode), c.titles, c.threshold, 0, 0, 0);
    // The task runs on this thread and not in a thread pool, so the test keeps ownership and
    // deletes it.
    task->setAutoDelete(false);
    task->run();
    delete task;

    for (const auto &e : expected) {
        EXPECT_EQ(q.reports[e.first], QStringList{e.second});
        EXPECT_TRUE(QFile::exists(e.second));
    }
    // Renaming keeps the count at four. A copy left behind, or two files given one name, would
    // change it; hidden files are counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), files.size());
}

// Each case runs the worker over all four files. The instantiated suite is called
// "Modes/WithModel", so the plain TEST below can use the name WithModel without mixing fixtures.
INSTANTIATE_TEST_SUITE_P(
    Modes, WithModel,
    ::testing::Values(ModeCase{AutoLabelMode::VadSad, "", 0}, ModeCase{AutoLabelMode::VadSad, "N|V", 1600},
                      ModeCase{AutoLabelMode::Sad, "N|V", 0},
                      ModeCase{AutoLabelMode::LabelHuman, "N|V", 0},
                      ModeCase{AutoLabelMode::VadCheck, "N|V", 1600},
                      ModeCase{AutoLabelMode::SadDiffLabel, "N|V", 1600},
                      ModeCase{AutoLabelMode::VadLeftSadRightDiffLabel, "N|V", 1600}));

TEST(WithModel, TheSadCurveFindsTheVoicedStretch)
{
    // The model hears the generated voice: the file's SAD curve has speech.
    const std::vector<std::int16_t> s = voiced_bursts(4 * kRate, {{8000, 20000}}, 1);
    std::vector<double> xs, ys;
    // The last three arguments are the mode, threshold and minimum silence in samples that
    // expected_base takes from a handle.
    const int found = sad_step_curve(kRate, s.data(), s.size(), xs, ys, false, 2, 0, 1600);
    EXPECT_EQ(found, 1);
    EXPECT_GT(xs.size(), 2u) << BoundaryList::print(xs).toStdString();
}

}  // namespace
