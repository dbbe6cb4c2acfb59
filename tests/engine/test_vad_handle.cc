// The frame VAD handle: creation and parameters, buffering in the ring, the
// per-frame rules and the three-state segmenter with and without the network
// (a scripted stream stands in for the model), flushing and resetting.
#include "engine/vad_handle.h"

#include "fake_sad_stream.h"
#include "vad_test_handle.h"
#include "vad_test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace {

using namespace vad_test;

constexpr u64 kFrame = 80;

// Feeds the signal up to end one frame at a time, as every caller does;
// returns the report after each frame.
std::vector<int> feed_frames(VadHandle* h, const Signal& s, std::size_t end = SIZE_MAX) {
    std::vector<int> out;
    for (std::size_t at = 0; at + kFrame <= std::min(end, s.size()); at += kFrame)
        out.push_back(vad_process(h, s.data() + at, kFrame));
    return out;
}

// ------------------------------------------------------------ creation

TEST(VadHandleCreate, RefusedRatesGiveNoHandle) {
    for (int rate : {0, 7999, 11025, 44100})
        EXPECT_EQ(vad_create(rate, 10, 0, 0, 50, 150, 300, 0.5), nullptr) << rate;
    for (int rate : {8000, 16000, 32000, 48000}) {
        HandlePtr h(vad_create(rate, 10, 0, 0, 50, 150, 300, 0.5));
        ASSERT_NE(h, nullptr) << rate;
        EXPECT_EQ(vad_sample_rate(h.get()), rate);
        EXPECT_EQ(vad_samples_per_ms(h.get()), rate / 1000);
        EXPECT_EQ(vad_frame_samples(h.get()), rate / 100);
    }
}

// A frame of no samples would never leave the ring; a frame or a ring whose
// size does not fit its type (2^61 ms x 8 wraps to an empty ring) is refused
// rather than built too small.
TEST(VadHandleCreate, UnusableSizesGiveNoHandle) {
    for (int frame_ms : {0, -10, INT32_MAX / 8 + 1})
        EXPECT_EQ(vad_create(8000, frame_ms, 0, 0, 50, 150, 300, 0.5), nullptr) << frame_ms;
    for (u64 buffer_ms : {u64{1} << 61, UINT64_MAX})
        EXPECT_EQ(vad_create(8000, 10, buffer_ms, 0, 50, 150, 300, 0.5), nullptr) << buffer_ms;
}

struct CapacityCase {
    int rate;
    int frame_ms;
    u64 buffer_ms;
    u64 capacity;
};

// The third term of the maximum is the rate in samples per second taken as
// milliseconds: 8 x 8000 at 8000 Hz; the ring is rounded up to whole frames.
TEST(VadHandleCreate, RingCapacity) {
    const CapacityCase cases[] = {
        {8000, 10, 0, 64000},       {8000, 10, 10000, 80000}, {16000, 10, 0, 256000},
        {8000, 30, 0, 64080},       {8000, 20, 9001, 72160},
    };
    for (const auto& c : cases) {
        HandlePtr h(vad_create(c.rate, c.frame_ms, c.buffer_ms, 0, 50, 150, 300, 0.5));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->capacity, c.capacity) << c.rate << " " << c.frame_ms << " " << c.buffer_ms;
        EXPECT_EQ(h->ring.size(), c.capacity);
    }
}

struct TimesCase {
    int min_activity_ms;
    int min_silence_ms;
    int speech_frames;
    int silence_frames;
    int silence_ms;  // vad_min_silence_ms
};

// Times above 10 s count as 10 s and are counted in whole frames.
TEST(VadHandleCreate, MinimumTimesInWholeFrames) {
    const TimesCase cases[] = {
        {0, 0, 0, 0, 0},          {9, 9, 0, 0, 0},        {49, 155, 4, 15, 150},
        {50, 150, 5, 15, 150},    {10000, 10000, 1000, 1000, 10000},
        {10001, 25000, 1000, 1000, 10000},
    };
    for (const auto& c : cases) {
        HandlePtr h(vad_create(8000, 10, 0, 2, c.min_activity_ms, c.min_silence_ms, 300, 0.5));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->min_speech_frames, c.speech_frames) << c.min_activity_ms;
        EXPECT_EQ(h->min_silence_frames, c.silence_frames) << c.min_silence_ms;
        EXPECT_EQ(vad_min_silence_ms(h.get()), c.silence_ms) << c.min_silence_ms;
        EXPECT_EQ(vad_mode(h.get()), 2);
        EXPECT_EQ(vad_threshold(h.get()), 300);
    }
}

TEST(VadHandleCreate, FilterStoredWithOffsetAndFreshState) {
    HandlePtr h(vad_create(8000, 10, 0, 0, 50, 150, 300, 0.0));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->filter, 1e-8);
    EXPECT_EQ(h->run_min, DBL_MAX);
    EXPECT_EQ(h->state, VAD_STATE_SILENCE);
    EXPECT_EQ(h->stream, nullptr);
    EXPECT_EQ(h->stream_status, 0);
}

TEST(VadHandleCreate, NullHandleAccessors) {
    EXPECT_EQ(vad_segment_samples(nullptr), 0u);
    EXPECT_EQ(vad_previous_segment_samples(nullptr), 0u);
    EXPECT_EQ(vad_tail_samples(nullptr), 0u);
    EXPECT_EQ(vad_frame_samples(nullptr), 0);
    EXPECT_EQ(vad_min_silence_ms(nullptr), 0);
    vad_free(nullptr);
    vad_set_params(nullptr, 0, 0, 0, 0, 0);
}

// ------------------------------------------------------------ buffering

TEST(VadHandleProcess, RefusesNullArguments) {
    HandlePtr h = make_handle();
    const Signal s(80, 0);
    EXPECT_EQ(vad_process(nullptr, s.data(), 80), -1);
    EXPECT_EQ(vad_process(h.get(), nullptr, 80), -1);
    EXPECT_EQ(h->written, 0u);
}

// Exactly the free room is taken; one sample more is refused and changes
// nothing.
TEST(VadHandleProcess, FreeRoomOfTheRing) {
    HandlePtr h = make_handle();
    const Signal s = quiet_noise(64000);
    ASSERT_EQ(vad_process(h.get(), s.data(), 40), 0);  // half a frame stays buffered
    EXPECT_EQ(h->written, 40u);
    EXPECT_EQ(h->consumed, 0u);

    EXPECT_EQ(vad_process(h.get(), s.data(), 63961), -1);
    EXPECT_EQ(h->written, 40u);
    EXPECT_EQ(h->consumed, 0u);
    EXPECT_EQ(h->frames, 0u);

    EXPECT_EQ(vad_process(h.get(), s.data(), 63960), 0);
    EXPECT_EQ(h->written, 64000u);
    EXPECT_EQ(h->consumed, 64000u);
    EXPECT_EQ(h->frames, 800u);
}

// Samples given in odd chunks across the ring's end run as the same frames as
// when they are given a frame at a time.
TEST(VadHandleProcess, OddChunksAcrossTheRingEndMatchFrameFeeding) {
    Signal s = burst_signal(200000, 70000, 90000);
    put_noise(s, 130000, 150000, 9000, 5);
    HandlePtr by_frame = make_handle();
    HandlePtr by_chunk = make_handle();
    const std::vector<int> frame_reports = feed_frames(by_frame.get(), s);
    std::vector<int> chunk_reports;
    std::size_t at = 0;
    u64 last_frames = 0;
    while (at < s.size()) {
        const std::size_t chunk = std::min<std::size_t>(1237, s.size() - at);
        const int r = vad_process(by_chunk.get(), s.data() + at, chunk);
        ASSERT_GE(r, 0);
        // A chunk of several frames reports the state after its last frame.
        const u64 frames = by_chunk->frames;
        if (frames > last_frames) {
            EXPECT_EQ(r, frame_reports[frames - 1]) << "frame " << frames;
        }
        last_frames = frames;
        at += chunk;
    }
    EXPECT_EQ(by_chunk->frames, by_frame->frames);
    EXPECT_EQ(by_chunk->speech_count, by_frame->speech_count);
    EXPECT_EQ(by_chunk->speech_sum, by_frame->speech_sum);
}

TEST(VadHandleProcess, CountZeroReturnsTheCurrentReport) {
    HandlePtr h = make_handle();
    const Signal s = burst_signal(16000, 4000, 16000);
    feed_frames(h.get(), s);
    ASSERT_EQ(h->reported, VAD_STATE_SPEECH);
    const u64 frames = h->frames;
    EXPECT_EQ(vad_process(h.get(), s.data(), 0), 1);
    EXPECT_EQ(h->frames, frames);

    HandlePtr quiet = make_handle();
    EXPECT_EQ(vad_process(quiet.get(), s.data(), 0), 0);
    EXPECT_EQ(quiet->frames, 0u);
}

// ------------------------------------------------------------ per-frame rules

// Frame means are taken with 32-bit magnitudes: -32768 counts 32768.
TEST(VadHandleFrame, MeanOfFullScaleNegativeFrame) {
    const Signal s(80, -32768);
    EXPECT_EQ(frame_mean_abs(s.data(), s.size()), 32768.0);
}

struct QuietCase {
    int threshold;
    bool voiced;
};

// Rule (a): a frame whose mean (exactly 600 here) equals threshold / 3 in
// integer division stays voiced; one below it does not.
TEST(VadHandleFrame, MeanAtAThirdOfTheThresholdStaysVoiced) {
    const QuietCase cases[] = {{1800, true}, {1801, true}, {1802, true}, {1803, false}, {2400, false}};
    Signal s(8000, 0);
    put_tone_with_mean(s, 2000, 8000, 600);
    // The detector's own decisions on these frames: voice on the tone.
    FvadPtr reference = fvad_open(8000, 0);
    u64 voiced_by_fvad = 0;
    for (std::size_t at = 0; at + 80 <= s.size(); at += 80)
        voiced_by_fvad += fvad_process(reference.get(), s.data() + at, 80) == 1;
    ASSERT_GT(voiced_by_fvad, 50u);

    for (const auto& c : cases) {
        HandlePtr h = make_handle({0, 50, 150, c.threshold, 0.5});
        feed_frames(h.get(), s);
        EXPECT_EQ(h->speech_count, c.voiced ? voiced_by_fvad : 0u) << c.threshold;
        EXPECT_EQ(h->speech_count + h->noise_count, h->frames);
    }
}

// A run whose mean equals the threshold does not start speech; one above it
// does (the tone's frames all have a mean of exactly 600).
TEST(VadHandleFrame, RunMeanMustExceedTheThreshold) {
    Signal s(8000, 0);
    put_tone_with_mean(s, 2000, 8000, 600);
    for (int threshold : {600, 599}) {
        HandlePtr h = make_handle({0, 0, 150, threshold, 0.5});
        const std::vector<int> reports = feed_frames(h.get(), s);
        const bool speech = std::find(reports.begin(), reports.end(), 1) != reports.end();
        EXPECT_EQ(speech, threshold == 599) << threshold;
    }
}

// ------------------------------------------------------------ starting speech

struct ActivityCase {
    int min_activity_ms;
    std::size_t burst_frames;
    bool speech;
};

// Loud noise bursts of a few frames in quiet noise: a start needs
// min_activity / 10 voiced frames (0 frames: a single one).
TEST(VadHandleStart, MinimumActivityInFrames) {
    const ActivityCase cases[] = {
        {0, 1, true},    {9, 1, true},   {10, 1, true},  {10, 0, false}, {30, 2, false},
        {30, 3, true},   {49, 3, false}, {49, 4, true},  {50, 4, false}, {50, 5, true},
        {200, 19, false}, {200, 20, true},
    };
    for (const auto& c : cases) {
        const Signal s = burst_signal(16000, 8000, 8000 + 80 * c.burst_frames);
        HandlePtr h = make_handle({0, c.min_activity_ms, 150, 300, 0.5});
        const Curve curve = vad_curve(h.get(), s);
        ASSERT_FALSE(curve.xs.empty());
        const bool speech = curve.xs.size() > 2;
        EXPECT_EQ(speech, c.speech) << c.min_activity_ms << " ms, " << c.burst_frames << " frames";
        if (speech && c.speech) {
            ASSERT_EQ(curve.xs.size(), 4u);
            EXPECT_EQ(curve.xs[1], 8000);  // the segment begins at the run's first frame
            EXPECT_EQ(curve.xs[2], 8000 + 80.0 * c.burst_frames);
        }
    }
}

struct SecondGateCase {
    int min_activity_ms;
    bool noisy_background;  // quiet noise instead of digital silence
    double amplitude;       // of the steady 500 Hz tone
    bool speech;
};

// From 50 ms on, a steady tone over digital silence (no noise mean, run max
// no more than three times run min) needs run_min > 1000 or run_max > 2000;
// under 50 ms the second gate is skipped; over quiet noise the noise mean is
// the base and the tone passes.
TEST(VadHandleStart, SecondGateFromFiftyMilliseconds) {
    const SecondGateCase cases[] = {
        {40, false, 1000, true},  {50, false, 1000, false}, {50, true, 1000, true},
        {50, false, 1700, true},  {100, false, 1000, false},
    };
    for (const auto& c : cases) {
        Signal s = c.noisy_background ? quiet_noise(16000) : Signal(16000, 0);
        put_sine(s, 4000, 8000, c.amplitude);
        HandlePtr h = make_handle({0, c.min_activity_ms, 150, 300, 0.5});
        const Curve curve = vad_curve(h.get(), s);
        EXPECT_EQ(curve.xs.size() > 2, c.speech)
            << c.min_activity_ms << " ms, noise " << c.noisy_background << ", " << c.amplitude;
    }
}

// Loud blips shorter than the minimum activity raise the speech mean without
// starting speech; the first start after a reset still passes the first gate,
// while after an accepted start the same quieter run is held back by it.
TEST(VadHandleStart, FirstStartAfterResetPassesTheFirstGate) {
    const VadParams params{0, 200, 150, 300, 0.5};
    Signal blip_first = quiet_noise(48000);
    put_noise(blip_first, 8000, 8800, 30000);    // 10 frames, below 200 ms
    put_noise(blip_first, 16000, 19200, 3000);   // 40 frames, mean about 1500

    HandlePtr h = make_handle(params);
    Curve c = vad_curve(h.get(), blip_first);
    ASSERT_EQ(c.xs.size(), 4u);
    EXPECT_NEAR(c.xs[1], 16000, 80);

    // The same after an accepted loud start: the quieter run stays out.
    Signal started_first = quiet_noise(64000);
    put_noise(started_first, 8000, 11200, 16000);   // 40 frames: accepted
    put_noise(started_first, 24000, 24800, 30000);  // a blip
    put_noise(started_first, 32000, 35200, 3000);
    vad_reset(h.get());
    c = vad_curve(h.get(), started_first);
    ASSERT_EQ(c.xs.size(), 4u);
    EXPECT_NEAR(c.xs[1], 8000, 80);
    EXPECT_NEAR(c.xs[2], 11200, 80);
}

struct FirstGateCase {
    double filter;
    bool restarts;
};

// After an accepted loud start, a quieter run (mean about 1500) must pass the
// speech mean scaled by the level: at 0 (stored 1e-8) it does; at 0.5, and at
// 0.8 without a model, it stays out.
TEST(VadHandleStart, FirstGateScalesTheSpeechMeanByTheLevel) {
    const FirstGateCase cases[] = {{0.0, true}, {0.5, false}, {0.8, false}};
    Signal s = quiet_noise(64000);
    put_noise(s, 8000, 11200, 16000);
    put_noise(s, 32000, 35200, 3000);
    for (const auto& c : cases) {
        HandlePtr h = make_handle({0, 200, 150, 300, c.filter});
        const Curve curve = vad_curve(h.get(), s);
        ASSERT_EQ(curve.xs.size(), c.restarts ? 6u : 4u) << c.filter;
        EXPECT_NEAR(curve.xs[1], 8000, 80) << c.filter;
        if (c.restarts) {
            EXPECT_NEAR(curve.xs[3], 32000, 80) << c.filter;
        }
    }
}

// ------------------------------------------------------------ noise filter

struct FilterCase {
    double filter;
    double end;  // where the speech ends
};

// A loud burst (mean about 6000) followed by a quieter voiced one (about 1200):
// at 0.5 rule (b) rejects the quieter frames while speech is reported; at 0
// (stored 1e-8) it rejects only frames below a hundred-millionth of the speech
// mean; at 0.8 and more without a model rule (b) is off.
TEST(VadHandleFilter, QuieterSpeechAfterLoudSpeech) {
    const FilterCase cases[] = {{0.5, 16000}, {0.0, 24000}, {0.8, 24000}, {1.0, 24000}};
    Signal s = quiet_noise(40000);
    put_noise(s, 8000, 16000, 12000);
    put_noise(s, 16000, 24000, 2400, 3);
    for (const auto& c : cases) {
        HandlePtr h = make_handle({0, 50, 150, 300, c.filter});
        const Curve curve = vad_curve(h.get(), s);
        ASSERT_EQ(curve.xs.size(), 4u) << c.filter;
        EXPECT_EQ(curve.xs[1], 8000) << c.filter;
        EXPECT_EQ(curve.xs[2], c.end) << c.filter;
    }
}

struct LoudFrameCase {
    int peak;    // of the quieter burst; its mean is about half
    double end;  // where the speech ends
};

// Rule (b) spares frames whose mean reaches 2000 even when they lie below
// half the speech mean (about 6000 here).
TEST(VadHandleFilter, FramesOfTwoThousandAreNeverQuiet) {
    const LoudFrameCase cases[] = {{3600, 16000}, {5200, 24000}};
    for (const auto& c : cases) {
        Signal s = quiet_noise(40000);
        put_noise(s, 8000, 16000, 12000);
        put_noise(s, 16000, 24000, c.peak, 3);
        HandlePtr h = make_handle({0, 50, 150, 300, 0.5});
        const Curve curve = vad_curve(h.get(), s);
        ASSERT_EQ(curve.xs.size(), 4u) << c.peak;
        EXPECT_EQ(curve.xs[2], c.end) << c.peak;
    }
}

// ------------------------------------------------------------ the network

constexpr u64 kPreRoll = 1600;  // 200 ms at 8000 Hz

VadParams network_params() { return {0, 50, 150, 300, 0.8}; }

// A filter of 0.8 with no model loaded decides without the network.
TEST(VadHandleNetwork, NoModelMeansNoStream) {
    ScopedFakeNetwork net;
    net->have_model = false;
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle(network_params());
    const Curve c = vad_curve(h.get(), s);
    EXPECT_EQ(net->created, 0);
    EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, 16000, 32000}));
}

// Below 0.8 the network is not asked even with a model.
TEST(VadHandleNetwork, LowFilterDoesNotUseTheModel) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle({0, 50, 150, 300, 0.79});
    vad_curve(h.get(), s);
    EXPECT_EQ(net->created, 0);
}

// A stream that cannot be created makes the candidate an immediate start.
TEST(VadHandleNetwork, RefusedStreamStartsSpeechAtOnce) {
    ScopedFakeNetwork net;
    net->refuse_create = true;
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle(network_params());
    const Curve c = vad_curve(h.get(), s);
    EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, 16000, 32000}));
}

// The candidate's stream gets the voiced run and the 200 ms before it, ending
// with the current frame; then every frame while the candidate lives.
TEST(VadHandleNetwork, PreRollIsTheRunAndTwoHundredMillisecondsBefore) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle(network_params());
    // The fifth voiced frame (8320 to 8400) makes the candidate.
    feed_frames(h.get(), s, 8400);
    ASSERT_EQ(h->state, VAD_STATE_PENDING);
    ASSERT_NE(net->live, nullptr);
    const u64 p = 5 * kFrame + kPreRoll;
    EXPECT_EQ(net->live->feed_counts, std::vector<u64>{p});
    EXPECT_EQ(net->live->samples, Signal(s.begin() + (8400 - p), s.begin() + 8400));
    EXPECT_EQ(vad_process(h.get(), s.data() + 8400, kFrame), 0);  // pending reports non-speech
    EXPECT_EQ(net->live->feed_counts.back(), kFrame);
    EXPECT_EQ(net->live->fed, p + kFrame);
}

// Near the signal's start the pre-roll is all that was buffered.
TEST(VadHandleNetwork, PreRollAtTheStartIsEverythingBuffered) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(16000, 400, 8000);
    HandlePtr h = make_handle(network_params());
    feed_frames(h.get(), s, 800);
    ASSERT_NE(net->live, nullptr);
    EXPECT_EQ(net->live->samples, Signal(s.begin(), s.begin() + 800));
}

// A pre-roll that wraps in the ring is fed in two parts, the older first.
TEST(VadHandleNetwork, PreRollAcrossTheRingEndInTwoParts) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(80000, 64800, 72000);
    HandlePtr h = make_handle(network_params());
    feed_frames(h.get(), s, 65200);
    ASSERT_NE(net->live, nullptr);
    EXPECT_EQ(net->live->feed_counts, (std::vector<u64>{800, 1200}));
    EXPECT_EQ(net->live->samples, Signal(s.begin() + 63200, s.begin() + 65200));
}

// A run longer than the ring (a minimum activity of 9 s) feeds only what the
// ring still holds: its last 8 s.
TEST(VadHandleNetwork, PreRollLongerThanTheRingFeedsWhatItHolds) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(96000, 4000, 92000);
    HandlePtr h = make_handle({0, 9000, 150, 300, 0.8});
    std::size_t at = 0;
    for (; at + kFrame <= s.size() && !net->live; at += kFrame)
        vad_process(h.get(), s.data() + at, kFrame);
    ASSERT_NE(net->live, nullptr) << "the loud noise must stay voiced for 9 s";
    EXPECT_GE(h->run_frames, 900u);
    EXPECT_EQ(net->live->fed, h->capacity);
    EXPECT_EQ(net->live->samples, Signal(s.begin() + (at - h->capacity), s.begin() + at));
}

// Pending until the stream hears speech; the start is placed since_change
// before the newest sample, the tail is the undecoded part; the unvoiced run
// then finishes the stream and the end is placed at the network's last speech.
TEST(VadHandleNetwork, PendingToSpeechWhenTheStreamHearsSpeech) {
    ScopedFakeNetwork net;
    // The stream starts at sample 6400; it hears speech 10 frames after the
    // pre-roll, since stream sample 1600 (signal sample 8000).
    StreamPlan plan = hears_speech_since(1600, 1200);  // ends with the unvoiced run
    plan.speech_from = 2000 + 10 * kFrame;
    plan.undecoded = [](u64) { return u64{400}; };
    net->plans = {plan};
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle(network_params());

    std::vector<int> reports;
    std::size_t at = 0;
    for (; at < 8400 + 9 * kFrame; at += kFrame)
        reports.push_back(vad_process(h.get(), s.data() + at, kFrame));
    EXPECT_EQ(reports.back(), 0);
    EXPECT_EQ(h->state, VAD_STATE_PENDING);
    EXPECT_EQ(vad_process(h.get(), s.data() + at, kFrame), 1);
    at += kFrame;
    EXPECT_EQ(h->state, VAD_STATE_SPEECH);
    EXPECT_EQ(vad_tail_samples(h.get()), 400u);
    EXPECT_EQ(at - vad_segment_samples(h.get()), 8000u);

    vad_reset(h.get());
    net->plans = {plan};
    const Curve c = vad_curve(h.get(), s);
    EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, 16000, 32000}));
    EXPECT_EQ(c.ys, (std::vector<double>{250, 250, 350, 250}));
    EXPECT_EQ(net->finished, 1);
    EXPECT_EQ(net->live, nullptr);
}

// The network never hears speech: the unvoiced run finishes the stream.
// Found speech makes one frame of speech reaching back to the network's
// start, then non-speech after its end; none found stays non-speech.
TEST(VadHandleNetwork, PendingEndsWhenTheRunEnds) {
    for (bool found : {true, false}) {
        ScopedFakeNetwork net;
        const StreamPlan plan = hears_nothing(found, 1600, 1200);
        net->plans = {plan};
        const Signal s = burst_signal(32000, 8000, 16000);
        HandlePtr h = make_handle(network_params());
        const std::vector<int> reports = feed_frames(h.get(), s);
        EXPECT_EQ(std::count(reports.begin(), reports.end(), 1), found ? 1 : 0) << found;
        EXPECT_EQ(net->finished, 1);
        EXPECT_EQ(net->live, nullptr);

        vad_reset(h.get());
        net->plans = {plan};
        const Curve c = vad_curve(h.get(), s);
        if (found)
            EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, 16000, 32000}));
        else
            EXPECT_EQ(c.xs, (std::vector<double>{0, 32000}));
    }
}

// In speech, a stream at label 0 for more than the minimum silence beyond
// its undecoded part ends the speech where its label changed, and is freed
// without finishing; the voiced frames after it make a new candidate.
TEST(VadHandleNetwork, SpeechEndsWhenTheStreamHearsSilence) {
    ScopedFakeNetwork net;
    StreamPlan first = hears_speech_since(1600);
    first.speech_to = 6400;  // signal sample 12800
    first.since_change = [](u64 fed) { return fed >= 6400 ? fed - 6400 : fed - 1600; };
    first.undecoded = [](u64) { return u64{400}; };
    net->plans = {first, hears_nothing(false)};
    const Signal s = burst_signal(32000, 8000, 16000);
    HandlePtr h = make_handle(network_params());
    const Curve c = vad_curve(h.get(), s);
    EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, 12800, 32000}));
    EXPECT_EQ(net->created, 2);
    EXPECT_EQ(net->freed, 1);
    EXPECT_EQ(net->finished, 1);
}

// In speech with a live stream, the unvoiced run finishes it: found speech
// places the end at the network's last speech, none found at the run's start.
TEST(VadHandleNetwork, SpeechEndsAtTheUnvoicedRunWithAStream) {
    for (bool found : {true, false}) {
        ScopedFakeNetwork net;
        // The network's speech ends four frames before the burst does.
        net->plans = {hears_speech_since(1600, 1200 + 4 * kFrame, found)};
        const Signal s = burst_signal(32000, 8000, 16000);
        HandlePtr h = make_handle(network_params());
        const Curve c = vad_curve(h.get(), s);
        EXPECT_EQ(c.xs, (std::vector<double>{0, 8000, found ? 15680.0 : 16000.0, 32000})) << found;
        EXPECT_EQ(net->finished, 1);
    }
}

// ------------------------------------------------------------ flushing

TEST(VadHandleFlush, SilenceAndSpeechWithoutStream) {
    HandlePtr h = make_handle();
    feed_frames(h.get(), quiet_noise(8000));
    EXPECT_EQ(vad_flush(h.get()), 0);
    EXPECT_EQ(h->state, VAD_STATE_SILENCE);

    const Signal s = burst_signal(16000, 8000, 16000);
    vad_reset(h.get());
    feed_frames(h.get(), s);
    ASSERT_EQ(h->state, VAD_STATE_SPEECH);
    const u64 segment = h->segment_frames;
    EXPECT_EQ(vad_flush(h.get()), 1);
    EXPECT_EQ(h->state, VAD_STATE_SPEECH);
    EXPECT_EQ(h->segment_frames, segment);
    EXPECT_EQ(h->tail_frames, 0u);
}

// The input ends while the candidate is pending.
TEST(VadHandleFlush, PendingSettledByTheNetwork) {
    for (bool found : {true, false}) {
        ScopedFakeNetwork net;
        net->plans = {hears_nothing(found, 1600, 400)};
        // The stream starts at 6400 and ends with the input at 12000.
        const Signal s = burst_signal(12000, 8000, 12000);
        HandlePtr h = make_handle(network_params());
        feed_frames(h.get(), s);
        ASSERT_EQ(h->state, VAD_STATE_PENDING);
        const u64 pending_frames = h->segment_frames;
        EXPECT_EQ(vad_flush(h.get()), found ? 1 : 0);
        EXPECT_EQ(net->finished, 1);
        EXPECT_EQ(h->stream, nullptr);
        EXPECT_EQ(h->stream_status, 0);
        if (found) {
            const u64 speech = (5600 - 400 - 1600) / kFrame;
            EXPECT_EQ(h->state, VAD_STATE_SPEECH);
            EXPECT_EQ(h->tail_frames, 5u);
            EXPECT_EQ(h->segment_frames, speech + 5);
            EXPECT_EQ(h->previous_segment_frames, pending_frames - 5 - speech);
        } else {
            EXPECT_EQ(h->state, VAD_STATE_SILENCE);
            EXPECT_EQ(h->reported, 0);
        }
    }
}

// The input ends in speech with a live stream.
TEST(VadHandleFlush, SpeechWithAStream) {
    for (bool found : {true, false}) {
        ScopedFakeNetwork net;
        net->plans = {hears_speech_since(1600, 800, found)};
        const Signal s = burst_signal(12000, 8000, 12000);
        HandlePtr h = make_handle(network_params());
        feed_frames(h.get(), s);
        ASSERT_EQ(h->state, VAD_STATE_SPEECH);
        ASSERT_NE(h->stream, nullptr);
        EXPECT_EQ(vad_flush(h.get()), found ? 1 : 0);
        EXPECT_EQ(h->stream, nullptr);
        if (found) {
            EXPECT_EQ(h->tail_frames, 10u);
            EXPECT_EQ(h->segment_frames, (5600 - 800 - 1600) / kFrame + 10);
            EXPECT_EQ(h->reported, VAD_STATE_SPEECH);
        } else {
            EXPECT_EQ(h->state, VAD_STATE_SILENCE);
            EXPECT_EQ(h->reported, 0);
        }
    }
}

// ------------------------------------------------------------ reset

TEST(VadHandleReset, AfterFlushLikeANewHandle) {
    Signal first = burst_signal(40000, 4000, 12000);
    put_noise(first, 20000, 30000, 6000, 9);
    Signal second = burst_signal(40000, 12000, 20000, 9000);
    add_harmonic_tone(second, 26000, 34000, 6000);
    for (double filter : {0.5, 0.8}) {
        ScopedFakeNetwork net;
        StreamPlan plan = hears_speech_since(1600, 1200);
        plan.speech_from = 2400;
        net->plans = {plan};
        const VadParams params{0, 50, 150, 300, filter};
        HandlePtr used = make_handle(params);
        vad_curve(used.get(), first);
        vad_reset(used.get());
        HandlePtr fresh = make_handle(params);
        const Curve a = vad_curve(used.get(), second);
        const Curve b = vad_curve(fresh.get(), second);
        EXPECT_EQ(a.xs, b.xs) << filter;
        EXPECT_EQ(a.ys, b.ys) << filter;
        EXPECT_GE(a.xs.size(), 6u) << filter;
        EXPECT_EQ(used->speech_sum, fresh->speech_sum) << filter;
        EXPECT_EQ(used->noise_count, fresh->noise_count) << filter;
    }
}

// vad_set_params frees a live stream without finishing it and starts over
// with the new parameters like a new handle.
TEST(VadHandleReset, SetParamsFreesTheStreamAndStartsOver) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(12000, 8000, 12000);
    HandlePtr h = make_handle(network_params());
    feed_frames(h.get(), s);
    ASSERT_EQ(h->state, VAD_STATE_PENDING);
    vad_set_params(h.get(), 3, 100, 300, 500, 0.25);
    EXPECT_EQ(net->freed, 1);
    EXPECT_EQ(net->finished, 0);
    EXPECT_EQ(h->stream, nullptr);
    EXPECT_EQ(h->state, VAD_STATE_SILENCE);
    EXPECT_EQ(h->written, 0u);
    EXPECT_EQ(vad_mode(h.get()), 3);
    EXPECT_EQ(h->min_speech_frames, 10);
    EXPECT_EQ(vad_min_silence_ms(h.get()), 300);
    EXPECT_EQ(vad_threshold(h.get()), 500);
    EXPECT_EQ(h->filter, 0.25 + 1e-8);

    const Signal other = burst_signal(40000, 10000, 20000);
    HandlePtr fresh = make_handle({3, 100, 300, 500, 0.25});
    EXPECT_EQ(vad_curve(h.get(), other).xs, vad_curve(fresh.get(), other).xs);
}

// A reset (or freeing the handle) with a live stream frees the stream.
TEST(VadHandleReset, LiveStreamIsFreedByResetAndFree) {
    ScopedFakeNetwork net;
    const Signal s = burst_signal(12000, 8000, 12000);
    {
        HandlePtr h = make_handle(network_params());
        feed_frames(h.get(), s);
        ASSERT_NE(h->stream, nullptr);
        vad_reset(h.get());
        EXPECT_EQ(h->stream, nullptr);
        EXPECT_EQ(h->stream_status, 0);
        EXPECT_EQ(net->freed, 1);
        feed_frames(h.get(), s);
        ASSERT_NE(h->stream, nullptr);
    }
    EXPECT_EQ(net->freed, 2);
    EXPECT_EQ(net->finished, 0);
}

}  // namespace
