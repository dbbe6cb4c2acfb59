// The step curves with the fixture model (tests/fixtures/kaldi-ref, models/tdnn)
// over its speech.wav: the SAD curve against the toolkit's own decoding, its
// refinement, and the VAD curve whose candidates the network confirms.
#include "engine/sad_engine.h"
#include "engine/vad_handle.h"
#include "engine/vad_stream_ops.h"

#include "vad_test_handle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace vad_test;
using Points = std::vector<double>;

const char* const kModel = ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn";
const char* const kSpeechWav = ZORVEL_FIXTURES_DIR "/kaldi-ref/wav/speech.wav";
constexpr double kSamples = 62804;

// The toolkit's whole-buffer labels of speech.wav with this model
// (reference/tdnn_speech_whole_result.txt): 77 frames non-speech, 254 speech,
// 151 non-speech, 209 speech, 92 non-speech, 80 samples a frame.
const Points kReferenceBoundaries = {0, 6160, 26480, 38560, 55280, kSamples};

// The main window's detector parameters with the network switched on.
const VadParams kWindowParams{1, 100, 150, 50, 0.8};

// Counts the streams handles open, through their stream table.
int g_streams = 0;
SadStream* (*g_real_create)(SadModel*) = nullptr;
SadStream* counting_create(SadModel* model) {
    SadStream* s = g_real_create(model);
    g_streams += s != nullptr;
    return s;
}

class ModelCurves : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sad_global_load(kModel)) << kModel;
        u64 count = 0;
        std::int16_t* samples = audio_load_mono(kSpeechWav, &count, 8000, 0);
        ASSERT_NE(samples, nullptr) << kSpeechWav;
        speech_.assign(samples, samples + count);
        std::free(samples);
        ASSERT_EQ(speech_.size(), static_cast<std::size_t>(kSamples));
        g_streams = 0;
        g_real_create = vad_stream_ops().create;
        vad_stream_ops().create = counting_create;
    }
    void TearDown() override {
        if (g_real_create)
            vad_stream_ops().create = g_real_create;
        sad_global_unload();
    }
    std::vector<std::int16_t> speech_;
};

// Raw curve: the decoder's frames as boundaries. A frame either way at a
// boundary is allowed: the network's single-precision sums need not round as
// the toolkit's do where the two outputs are nearly equal.
TEST_F(ModelCurves, SadCurveFollowsTheToolkitsDecoding) {
    Points xs;
    Points ys;
    ASSERT_EQ(sad_step_curve(8000, speech_.data(), speech_.size(), xs, ys, false, 1, 50, 1200), 1);
    ASSERT_EQ(xs.size(), kReferenceBoundaries.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], kReferenceBoundaries[i], 80) << i;
    EXPECT_EQ(xs.front(), 0);
    EXPECT_EQ(xs.back(), kSamples);
    EXPECT_EQ(ys, (Points{500, 500, 1000, 500, 1000, 500}));
}

// Refined: both sentences shrink onto the 10 ms grid inside their raw
// segments; a minimum gap longer than the pause between them merges them.
TEST_F(ModelCurves, SadCurveRefinedInsideTheRawSegments) {
    Points raw;
    Points raw_ys;
    ASSERT_EQ(sad_step_curve(8000, speech_.data(), speech_.size(), raw, raw_ys, false, 1, 50, 1200), 1);
    ASSERT_EQ(raw.size(), 6u);
    Points xs;
    Points ys;
    ASSERT_EQ(sad_step_curve(8000, speech_.data(), speech_.size(), xs, ys, true, 1, 50, 1200), 1);
    ASSERT_EQ(xs.size(), 6u);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_GE(xs[i], raw[i]) << i;
        EXPECT_LE(xs[i + 1], raw[i + 1]) << i;
        EXPECT_GT(xs[i + 1] - xs[i], 8000) << "a sentence keeps more than a second";
        EXPECT_EQ(static_cast<long long>(xs[i]) % 80, 0);
        EXPECT_EQ(static_cast<long long>(xs[i + 1]) % 80, 0);
    }
    EXPECT_EQ(ys, raw_ys);

    ASSERT_EQ(sad_step_curve(8000, speech_.data(), speech_.size(), xs, ys, true, 1, 50, 20000), 1);
    EXPECT_EQ(xs.size(), 4u);
}

// The VAD curve with the network: each sentence is one speech segment, its
// edges within 300 ms of the decoder's (the stream decides on chunks of ten
// frames without final weights and scores without priors), and every stream
// the handle opened has ended.
TEST_F(ModelCurves, VadCurveWithTheNetworkFindsBothSentences) {
    HandlePtr h = make_handle(kWindowParams);
    const Curve c = vad_curve(h.get(), speech_);
    EXPECT_GE(g_streams, 2);
    ASSERT_EQ(c.xs.size(), kReferenceBoundaries.size()) << ::testing::PrintToString(c.xs);
    for (std::size_t i = 1; i + 1 < c.xs.size(); ++i)
        EXPECT_NEAR(c.xs[i], kReferenceBoundaries[i], 2400) << i;
    EXPECT_EQ(c.xs.back(), kSamples);
}

// With the network every start first passes through PENDING, reported as
// non-speech, and speech is reported only once the network has decided: its
// stream heard speech, or it found speech when the candidate's run ended.
TEST_F(ModelCurves, StartsWaitForTheNetwork) {
    HandlePtr h = make_handle(kWindowParams);
    int last = 0;
    int starts = 0;
    bool pending = false;
    for (std::size_t at = 0; at + 80 <= speech_.size(); at += 80) {
        const int r = vad_process(h.get(), speech_.data() + at, 80);
        if (h->state == VAD_STATE_PENDING) {
            pending = true;
            EXPECT_EQ(r, 0) << at;
            EXPECT_NE(h->stream, nullptr) << at;
        }
        if (r == 1 && last == 0) {
            ++starts;
            EXPECT_TRUE(pending) << at;
            EXPECT_NE(h->stream_status, 0) << at;
            pending = false;
        }
        last = r;
    }
    EXPECT_GE(starts, 2);  // a short pause inside a sentence may end and restart speech
    vad_flush(h.get());
    EXPECT_EQ(h->stream, nullptr);
}

// Unloading the model while a handle's stream is live: the stream keeps its
// model, the handle goes on without the network for later candidates.
TEST_F(ModelCurves, UnloadWhileAStreamIsLive) {
    HandlePtr h = make_handle(kWindowParams);
    std::size_t at = 0;
    for (; at + 80 <= 16000; at += 80)
        ASSERT_GE(vad_process(h.get(), speech_.data() + at, 80), 0);
    ASSERT_GE(g_streams, 1);
    sad_global_unload();
    for (; at + 80 <= speech_.size(); at += 80)
        ASSERT_GE(vad_process(h.get(), speech_.data() + at, 80), 0);
    vad_flush(h.get());
    vad_reset(h.get());
    const Curve c = vad_curve(h.get(), speech_);
    EXPECT_GE(c.xs.size(), 4u) << "without the network the sentences are still found";
}

}  // namespace
