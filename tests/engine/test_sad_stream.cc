// Streaming detection: against the toolkit's reference progress, and the
// bookkeeping of labels, runs and positions on crafted inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sad_stream.h"
#include "sad_test_util.h"

using namespace sad_test;

namespace {

const u64 kFrame = 80;  // samples per 10 ms frame

// The stream's bookkeeping restated over reference label sequences: the
// label and since_change after a chunk whose look found `labels`.
struct Expected {
    int label = 0;
    u64 change_index = 0;
    u64 since_change = 0;

    void look(const std::vector<int>& labels, u64 count, u64 undecoded) {
        const std::int64_t n = static_cast<std::int64_t>(labels.size());
        if (labels.back() == label + 1) {
            since_change += count;
            return;
        }
        label = labels.back() - 1;
        u64 run = 1;
        for (std::int64_t i = n - 2; i > static_cast<std::int64_t>(change_index) && labels[i] == labels[i + 1]; --i)
            ++run;
        since_change = run * kFrame + undecoded;
        change_index = static_cast<u64>(n - 1);
    }
};

// What finishing makes of a final label sequence.
struct Finish {
    int found = 0;
    u64 start = 0, end = 0;
};

Finish finish_of(const std::vector<int>& labels, u64 fed) {
    Finish f;
    bool first = true;
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        if (labels[i] != 2)
            continue;
        f.found = 1;
        if (first)
            f.start = i * kFrame;
        first = false;
        f.end = (i + 1) * kFrame;
    }
    if (!labels.empty() && labels.back() == 2)
        f.end = fed;
    return f;
}

struct StreamCase {
    const char* model;
    const char* wav;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.model << " " << c.wav; }

class SadStreamReferenceTest : public ::testing::TestWithParam<StreamCase> {};

std::vector<std::int16_t> loud_at(std::size_t n, std::initializer_list<std::size_t> positions) {
    std::vector<std::int16_t> x(n, 0);
    for (std::size_t p : positions)
        x[p] = 10000;
    return x;
}

// A stream on a model its caller owns.
struct OwnedModel {
    explicit OwnedModel(const std::string& folder) : model(sad_model_load(folder.c_str())) {}
    ~OwnedModel() { sad_model_free(model); }
    SadModel* model;
};

}  // namespace

TEST_P(SadStreamReferenceTest, FollowsTheToolkitChunkByChunk) {
    const StreamCase c = GetParam();
    const std::string ref = kaldi_ref("reference/") + c.model + "_" + c.wav;
    const auto samples = read_wav(kaldi_ref("wav/") + c.wav + ".wav");
    const auto progress = read_progress(ref + "_stream_progress.txt");
    const auto final_labels = read_ints(ref + "_stream_final_labels.txt");
    ASSERT_FALSE(progress.empty());
    ASSERT_FALSE(final_labels.empty());

    OwnedModel owned(model_dir(c.model));
    ASSERT_TRUE(owned.model);
    SadStream* s = sad_stream_create(owned.model);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->keep_model);  // a caller-owned model is not shared

    Expected want;
    std::vector<int> last_labels;
    int frames_seen = 0;
    for (std::size_t i = 0; i < progress.size(); ++i) {
        const u64 from = i * 800;
        const u64 count = std::min<u64>(800, samples.size() - from);
        const bool last = i + 1 == progress.size();
        const int label = sad_stream_feed(s, samples.data() + from, count, 8000, last);
        ASSERT_EQ(from + count, progress[i].samples_in);
        ASSERT_EQ(s->decoder->NumFramesDecoded(), progress[i].frames_decoded) << "chunk " << i;
        if (!progress[i].labels.empty()) {
            frames_seen = progress[i].frames_decoded;
            const u64 undecoded = from + count - frames_seen * kFrame;
            want.look(progress[i].labels, count, undecoded);
            last_labels = progress[i].labels;
        } else {
            want.since_change += count;
        }
        EXPECT_EQ(label, want.label) << "chunk " << i;
        EXPECT_EQ(sad_stream_since_change(s), want.since_change) << "chunk " << i;
        EXPECT_EQ(sad_stream_undecoded(s), from + count - frames_seen * kFrame) << "chunk " << i;
    }
    EXPECT_EQ(last_labels, final_labels);

    u64 fed = 0, start = 0, end = 0;
    const Finish f = finish_of(final_labels, samples.size());
    EXPECT_EQ(sad_stream_finish(s, &fed, &start, &end), f.found);
    EXPECT_EQ(fed, samples.size());
    if (f.found) {
        EXPECT_EQ(start, f.start);
        EXPECT_EQ(end, f.end);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SadStreamReferenceTest,
                         ::testing::Values(StreamCase{"tdnn", "speech"}, StreamCase{"tdnn", "short"},
                                           StreamCase{"stats", "speech"}, StreamCase{"stats", "short"}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             return std::string(info.param.model) + "_" + info.param.wav;
                         });

class SadStreamFrameModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_frame_model(dir_);
        owned_.reset(new OwnedModel(dir_.str()));
        ASSERT_TRUE(owned_->model);
    }
    SadModel* model() { return owned_->model; }
    TempDir dir_{"stream-frame-model"};
    std::unique_ptr<OwnedModel> owned_;
};

TEST_F(SadStreamFrameModelTest, BeforeTheFirstFrameNothingIsDecided) {
    SadStream* s = sad_stream_create(model());
    ASSERT_TRUE(s);
    const auto x = loud_at(150, {10, 100});
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 8000, false), 0);
    EXPECT_EQ(sad_stream_since_change(s), 150u);
    EXPECT_EQ(sad_stream_undecoded(s), 150u);
    EXPECT_EQ(sad_stream_feed(s, x.data(), 0, 8000, false), 0);
    EXPECT_EQ(sad_stream_feed(s, nullptr, 0, 8000, false), 0);
    EXPECT_EQ(sad_stream_since_change(s), 150u);
    sad_stream_free(s);
    sad_stream_free(nullptr);
}

TEST_F(SadStreamFrameModelTest, TenSpeechFramesAtOnceCountNineBack) {
    SadStream* s = sad_stream_create(model());
    ASSERT_TRUE(s);
    // 1000 samples give 11 feature frames; the network's chunk of 10 frames
    // is ready (no right context), all of them loud.
    std::vector<std::int16_t> x(1000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<std::int16_t>(i % 2 ? 3000 : -3000);
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 8000, false), 1);
    EXPECT_EQ(s->frames_seen, 10);
    EXPECT_EQ(sad_stream_undecoded(s), 200u);
    // The run stops above index 0, the initial change index: 9 frames.
    EXPECT_EQ(sad_stream_since_change(s), 9 * kFrame + 200);

    // More of the same: no change, the count just grows.
    EXPECT_EQ(sad_stream_feed(s, x.data(), 800, 8000, false), 1);
    EXPECT_EQ(s->frames_seen, 20);
    EXPECT_EQ(sad_stream_since_change(s), 9 * kFrame + 200 + 800);

    // Silence: once the decoded frames turn, the run of silence counts.
    std::vector<std::int16_t> quiet(1600, 0);
    EXPECT_EQ(sad_stream_feed(s, quiet.data(), quiet.size(), 8000, false), 0);
    EXPECT_EQ(s->frames_seen, 40);
    // Frames 20..22 still reach into the loud part (below sample 1800), so
    // the silence runs from frame 23 to 39: 17 frames, plus the 200
    // undecoded samples.
    EXPECT_EQ(sad_stream_since_change(s), 17 * kFrame + (3400 - 40 * kFrame));
    sad_stream_free(s);
}

TEST_F(SadStreamFrameModelTest, FinishReportsTheFirstAndLastSpeechFrame) {
    struct Case {
        const char* path;  // the decoded labels
        std::size_t n;
        std::vector<std::size_t> loud;
        int found;
        u64 start, end;
    };
    // Frame t covers [80 t, 80 t + 200); n = 200 + 80 (frames - 1).
    const Case cases[] = {
        {"1 1 2 2 2 1", 600, {330}, 1, 160, 400},
        {"2 2 1", 360, {120}, 1, 0, 160},
        {"1 1 2 2 2 2", 600, {330, 590}, 1, 160, 600},
        {"1 1 1 1 1 2", 600, {590}, 0, 0, 600},
        {"1 1 1 1 1 1", 600, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SadStream* s = sad_stream_create(model());
        ASSERT_TRUE(s);
        std::vector<std::int16_t> x(c.n, 0);
        for (std::size_t p : c.loud)
            x[p] = 10000;
        sad_stream_feed(s, x.data(), x.size(), 8000, false);
        u64 fed = 7, start = 0, end = 0;
        EXPECT_EQ(sad_stream_finish(s, &fed, &start, &end), c.found) << c.path;
        EXPECT_EQ(fed, c.n) << c.path;
        EXPECT_EQ(start, c.start) << c.path;
        EXPECT_EQ(end, c.end) << c.path;
    }

    // Without the position outputs only the answer comes back.
    SadStream* s = sad_stream_create(model());
    const auto x = loud_at(600, {330});
    sad_stream_feed(s, x.data(), x.size(), 8000, true);
    EXPECT_EQ(sad_stream_finish(s, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(sad_stream_finish(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(SadStreamFrameModelTest, ToolkitErrorsStayInside) {
    // A rate the configuration does not allow: the samples are refused, the
    // stream goes on answering and can be finished.
    SadStream* s = sad_stream_create(model());
    ASSERT_TRUE(s);
    const auto x = loud_at(600, {330});
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 16000, false), 0);
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 8000, false), 0);
    u64 fed = 1;
    EXPECT_EQ(sad_stream_finish(s, &fed, nullptr, nullptr), 0);
    EXPECT_EQ(fed, 0u);

    // Samples after the last chunk: refused; what was decoded still counts.
    s = sad_stream_create(model());
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 8000, true), 0);
    EXPECT_EQ(sad_stream_feed(s, x.data(), x.size(), 8000, false), 0);
    u64 start = 0, end = 0;
    EXPECT_EQ(sad_stream_finish(s, &fed, &start, &end), 1);
    EXPECT_EQ(fed, 600u);
    EXPECT_EQ(start, 160u);
    EXPECT_EQ(end, 400u);

    // Freed after an error.
    s = sad_stream_create(model());
    sad_stream_feed(s, x.data(), x.size(), 44100, false);
    sad_stream_free(s);
    EXPECT_EQ(sad_stream_create(nullptr), nullptr);
}

TEST(SadStreamGlobalTest, AStreamKeepsTheProcessWideModelAlive) {
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    SadStream* s = sad_stream_create(sad_global_model());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->keep_model.get(), sad_global_model());
    const auto samples = read_wav(kaldi_ref("wav/short.wav"));
    sad_stream_feed(s, samples.data(), 4000, 8000, false);
    // Replaced and unloaded while the stream still runs on it.
    ASSERT_TRUE(sad_global_load(model_dir("stats").c_str()));
    sad_global_unload();
    EXPECT_EQ(s->keep_model.use_count(), 1);
    sad_stream_feed(s, samples.data() + 4000, 4000, 8000, true);
    u64 fed = 0, start = 1, end = 0;
    const auto final_labels = read_ints(kaldi_ref("reference/tdnn_short_stream_final_labels.txt"));
    const Finish f = finish_of(final_labels, 8000);
    EXPECT_EQ(sad_stream_finish(s, &fed, &start, &end), f.found);
    EXPECT_EQ(fed, 8000u);
    if (f.found) {
        EXPECT_EQ(start, f.start);
        EXPECT_EQ(end, f.end);
    }
}
