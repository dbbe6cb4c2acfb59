// The VAD step curve: building from the handle's reports, the boundary moves
// of the refinement pass, and the merging of speech across short pauses.
#include "engine/step_curve_gaps.h"
#include "engine/vad_curve_refine.h"
#include "engine/vad_handle.h"

#include "fake_sad_stream.h"
#include "vad_test_handle.h"
#include "vad_test_signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vad_test;
using Points = std::vector<double>;

// ------------------------------------------------------------ building

TEST(VadStepCurve, NullHandleOrShortSignalAppendsNothing) {
    const Signal s = quiet_noise(79);
    HandlePtr h = make_handle();
    Curve c;
    vad_step_curve(nullptr, s.data(), s.size(), 250, 100, c.xs, c.ys, 0, 0);
    EXPECT_TRUE(c.xs.empty());
    vad_step_curve(h.get(), s.data(), s.size(), 250, 100, c.xs, c.ys, 0, 0);
    EXPECT_TRUE(c.xs.empty());
    EXPECT_TRUE(c.ys.empty());
    // No samples: nothing to feed or to refine, whatever n says.
    vad_step_curve(h.get(), nullptr, 16000, 250, 100, c.xs, c.ys, 3, 3);
    EXPECT_TRUE(c.xs.empty());
    EXPECT_TRUE(c.ys.empty());
}

TEST(VadStepCurve, NoSpeechIsOneNonSpeechSegment) {
    for (std::size_t n : {80u, 16000u, 16037u}) {
        HandlePtr h = make_handle();
        const Curve c = vad_curve(h.get(), quiet_noise(n));
        EXPECT_EQ(c.xs, (Points{0, static_cast<double>(n)})) << n;
        EXPECT_EQ(c.ys, (Points{250, 250})) << n;
    }
}

// Speech from the first frame begins with an empty non-speech segment whose
// two points carry the same level.
TEST(VadStepCurve, SpeechFromTheFirstFrame) {
    for (int min_activity : {0, 50}) {
        HandlePtr h = make_handle({0, min_activity, 150, 300, 0.5});
        const Curve c = vad_curve(h.get(), burst_signal(16000, 0, 8000));
        EXPECT_EQ(c.xs, (Points{0, 0, 8000, 16000})) << min_activity;
        EXPECT_EQ(c.ys, (Points{250, 250, 350, 250})) << min_activity;
    }
}

struct EndCase {
    std::size_t n;
    std::size_t burst_end;
    Points xs;
    Points ys;
};

// A speech end found before the signal's end is followed by the closing
// point; speech that lasts into the last frame (also a partial one, which is
// never fed) ends at n with no closing point.
TEST(VadStepCurve, HowSpeechEnds) {
    const EndCase cases[] = {
        {16000, 12000, {0, 8000, 12000, 16000}, {250, 250, 350, 250}},
        {16000, 16000, {0, 8000, 16000}, {250, 250, 350}},
        {16037, 16037, {0, 8000, 16037}, {250, 250, 350}},
        {16000, 15920, {0, 8000, 16000}, {250, 250, 350}},  // too short a pause to end
    };
    for (const auto& c : cases) {
        HandlePtr h = make_handle();
        const Curve curve = vad_curve(h.get(), burst_signal(c.n, 8000, c.burst_end));
        EXPECT_EQ(curve.xs, c.xs) << c.n << " " << c.burst_end;
        EXPECT_EQ(curve.ys, c.ys) << c.n << " " << c.burst_end;
    }
}

// The partial frame at the end is not fed to the detector.
TEST(VadStepCurve, PartialLastFrameIsNotFed) {
    HandlePtr h = make_handle({0, 0, 150, 300, 0.5});
    const Curve c = vad_curve(h.get(), burst_signal(16079, 16000, 16079));
    EXPECT_EQ(c.xs, (Points{0, 16079}));
    EXPECT_EQ(h->frames, 200u);
}

// The worker's use: levels 0 and 0, only the boundaries count.
TEST(VadStepCurve, WorkerLevels) {
    HandlePtr h = make_handle();
    const Curve c = vad_curve(h.get(), burst_signal(16000, 8000, 12000), 0, 0);
    EXPECT_EQ(c.xs, (Points{0, 8000, 12000, 16000}));
    EXPECT_EQ(c.ys, (Points{0, 0, 0, 0}));
}

struct Burst {
    std::size_t from;
    std::size_t to;
    bool tone;  // a harmonic tone, else white noise
    int level;
};

// Bursts of noise and of a harmonic tone in quiet noise at known positions:
// every mode finds every burst, with and without the refinement, edges within
// 100 ms (the detector holds its decision a few frames past a sound's end,
// and the refinement moves boundaries by whole 10 ms frames).
TEST(VadStepCurve, FindsEveryBurst) {
    const Burst bursts[] = {
        {8000, 16000, false, 12000}, {24000, 36000, true, 3000}, {48000, 52000, false, 4000},
        {64000, 80000, true, 6000},  {96000, 96800, false, 12000},
    };
    Signal s = quiet_noise(120000);
    for (const auto& b : bursts) {
        if (b.tone)
            add_harmonic_tone(s, b.from, b.to, b.level);
        else
            put_noise(s, b.from, b.to, b.level, static_cast<unsigned>(b.from));
    }
    for (int mode = 0; mode < 4; ++mode) {
        for (int flags : {0, 3}) {
            HandlePtr h = make_handle({mode, 50, 150, 300, 0.5});
            const Curve c = vad_curve(h.get(), s, 250, 100, mode, flags);
            ASSERT_EQ(c.xs.size(), 2 + 2 * std::size(bursts)) << "mode " << mode << " flags " << flags;
            for (std::size_t k = 0; k < std::size(bursts); ++k) {
                EXPECT_NEAR(c.xs[1 + 2 * k], bursts[k].from, 800) << "mode " << mode << " flags " << flags;
                EXPECT_NEAR(c.xs[2 + 2 * k], bursts[k].to, 800) << "mode " << mode << " flags " << flags;
            }
            EXPECT_EQ(c.xs.back(), 120000);
        }
    }
}

// ------------------------------------------------------------ the network

// The second candidate's stream begins 200 ms before its run, before the end
// of the first speech segment: the curve steps back, and the negative pause
// is merged away.
TEST(VadStepCurveNetwork, BoundaryThatStepsBackIsMergedAway) {
    ScopedFakeNetwork net;
    // First stream from 6400: speech since its sample 1600 (8000); finished
    // at 17200 with its last speech there. Second stream from 15600: speech
    // since its first sample, so the start steps back to 15600; it ends at
    // the burst's end, 150 ms before its finish.
    net->plans = {hears_speech_since(1600), hears_speech_since(0, 1200)};
    Signal s = burst_signal(32000, 8000, 16000);
    put_noise(s, 17200, 24000, 12000, 4);
    HandlePtr h = make_handle({0, 50, 150, 300, 0.8});
    const Curve c = vad_curve(h.get(), s);
    EXPECT_EQ(net->created, 2);
    EXPECT_EQ(c.xs, (Points{0, 8000, 24000, 32000}));
    EXPECT_EQ(c.ys, (Points{250, 250, 350, 250}));
}

// A speech segment whose end the network places before its start stays.
TEST(VadStepCurveNetwork, NegativeSpeechSegmentStays) {
    ScopedFakeNetwork net;
    // Stream from 6400, speech since its sample 3200 (9600); finished at
    // 17200 (fed 10800) with its last speech ending at its sample 2400 (8800).
    net->plans = {hears_speech_since(3200, 10800 - 2400)};
    net->plans[0].start = 2000;
    HandlePtr h = make_handle({0, 50, 150, 300, 0.8});
    const Curve c = vad_curve(h.get(), burst_signal(32000, 8000, 16000));
    EXPECT_EQ(c.xs, (Points{0, 9600, 8800, 32000}));
}

struct PauseCase {
    u64 pause;  // samples from the first end to the second start
    int min_silence_ms;
    bool merged;
};

// The network places the first end short of the second start. Pauses merge
// below the handle's minimum silence in whole frames (155 ms counts as 150).
TEST(VadStepCurveNetwork, PausesPlacedByTheNetwork) {
    const PauseCase cases[] = {
        {1120, 150, true}, {1200, 150, false}, {1200, 155, false}, {1200, 160, true},
    };
    for (const auto& c : cases) {
        ScopedFakeNetwork net;
        // The unvoiced run finishes the first stream at finish_at; the second
        // start is 17600; the first end is placed the pause before it.
        const u64 finish_at = 16000 + 80 * static_cast<u64>(c.min_silence_ms / 10);
        const u64 first_end = 17600 - c.pause;
        net->plans = {hears_speech_since(1600, finish_at - first_end),
                      hears_speech_since(1600, finish_at - 16000)};
        Signal s = burst_signal(32000, 8000, 16000);
        put_noise(s, 17600, 24000, 12000, 4);
        HandlePtr h = make_handle({0, 50, c.min_silence_ms, 300, 0.8});
        const Curve curve = vad_curve(h.get(), s);
        if (c.merged) {
            EXPECT_EQ(curve.xs, (Points{0, 8000, 24000, 32000})) << c.pause << " " << c.min_silence_ms;
        } else {
            EXPECT_EQ(curve.xs, (Points{0, 8000, static_cast<double>(first_end), 17600, 24000, 32000}))
                << c.pause << " " << c.min_silence_ms;
        }
    }
}

// The end of input settles a pending candidate as speech: the start comes
// from the non-speech before it, the end from the network's last speech.
TEST(VadStepCurveNetwork, FlushTurnsPendingIntoSpeech) {
    ScopedFakeNetwork net;
    net->plans = {hears_nothing(true, 1600, 800)};
    HandlePtr h = make_handle({0, 50, 150, 300, 0.8});
    Curve c = vad_curve(h.get(), burst_signal(12000, 8000, 12000));
    EXPECT_EQ(c.xs, (Points{0, 8000, 11200, 12000}));
    EXPECT_EQ(c.ys, (Points{250, 250, 350, 250}));

    // Speech to the last frame ends at n.
    vad_reset(h.get());
    net->plans[0].end_before_fed = 0;
    c = vad_curve(h.get(), burst_signal(12000, 8000, 12000));
    EXPECT_EQ(c.xs, (Points{0, 8000, 12000}));
}

// ------------------------------------------------------------ refinement

// Quiet noise with a loud burst over [4000, 8000); in mode 3 libfvad calls the
// quiet noise no voice and holds voice about ten frames past the burst.
Signal refine_signal() { return burst_signal(16000, 4000, 8000); }

Points refined(Points xs, int flags, const Signal& s = refine_signal()) {
    vad_curve_refine(xs, s.data(), s.size(), 8000, 300, 3, flags);
    return xs;
}

struct MoveCase {
    Points before;
    int flags;
    Points after;
};

// Starts move back over voiced loud frames, or forward over unvoiced ones;
// ends move forward over voiced loud frames. Whole 80-sample frames from the
// boundary's own position.
TEST(VadCurveRefine, MovesByWholeFrames) {
    const MoveCase cases[] = {
        {{0, 4400, 8000, 16000}, 1, {0, 4000, 8000, 16000}},  // back to the burst's start
        {{0, 3200, 8000, 16000}, 1, {0, 4000, 8000, 16000}},  // forward to it
        {{0, 3230, 8000, 16000}, 1, {0, 4030, 8000, 16000}},  // frames counted from xs[0]
        {{0, 4000, 6000, 16000}, 2, {0, 4000, 8000, 16000}},  // end forward to the burst's end
        {{0, 4400, 6000, 16000}, 1, {0, 4000, 6000, 16000}},  // starts only
        {{0, 4400, 6000, 16000}, 2, {0, 4400, 8000, 16000}},  // ends only
        {{0, 4400, 6000, 16000}, 3, {0, 4000, 8000, 16000}},
        {{0, 4400, 6000, 16000}, 0, {0, 4400, 6000, 16000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refined(c.before, c.flags), c.after) << c.before[1] << " " << c.flags;
}

// A start moved forward over unvoiced frames is not held inside its segment:
// here it passes the end by 20 samples.
TEST(VadCurveRefine, StartCanPassItsEnd) {
    EXPECT_EQ(refined({0, 3270, 3650, 16000}, 1), (Points{0, 3670, 3650, 16000}));
}

// An end after the burst moves back over its unvoiced tail, which begins
// where libfvad lets go of the burst, a few frames after it.
TEST(VadCurveRefine, EndMovesBackOverTheUnvoicedTail) {
    const Points xs = refined({0, 4000, 9600, 16000}, 2);
    EXPECT_GE(xs[2], 8000);
    EXPECT_LE(xs[2], 9200);
    EXPECT_EQ(static_cast<long long>(9600 - xs[2]) % 80, 0);
}

// A scan ends at the first frame outside the signal: an end followed by
// voiced loud frames up to the signal's end stops there, and a start before
// the signal leaves its end in place.
TEST(VadCurveRefine, ScanStopsAtTheSignalsEdges) {
    const Signal s = burst_signal(16000, 4000, 16000);
    EXPECT_EQ(refined({0, 4000, 6000, 20000}, 2, s), (Points{0, 4000, 16000, 20000}));
    EXPECT_EQ(refined({0, -160, 6000, 16000}, 2, s), (Points{0, -160, 6000, 16000}));
}

// A second speech segment is refined from its own neighbours.
TEST(VadCurveRefine, EveryBoundaryOfSeveralSegments) {
    Signal s = refine_signal();
    put_noise(s, 11200, 12800, 12000, 8);
    EXPECT_EQ(refined({0, 4400, 6000, 10400, 12000, 16000}, 3, s),
              (Points{0, 4000, 8000, 11200, 12800, 16000}));
}

// ------------------------------------------------------------ merging

struct MergeCase {
    Points xs;
    Points merged;
};

// Pauses under the minimum gap (1200 samples, 150 ms) merge, measured before
// any removal; the leading and trailing non-speech always stay.
TEST(StepCurveGaps, MergesShortPauses) {
    const MergeCase cases[] = {
        {{0, 1000, 2000, 3192, 4000, 8000}, {0, 1000, 4000, 8000}},  // 149 ms
        {{0, 1000, 2000, 3200, 4000, 8000}, {0, 1000, 2000, 3200, 4000, 8000}},  // 150 ms
        {{0, 1000, 2000, 2500, 3000, 3500, 4000, 8000}, {0, 1000, 4000, 8000}},  // a chain
        {{0, 1000, 2000, 2500, 3000, 5000, 6000, 8000}, {0, 1000, 3000, 5000, 6000, 8000}},
        {{0, 1000, 2000, 1800, 3000, 8000}, {0, 1000, 3000, 8000}},  // a negative pause
        {{0, 100, 200, 8000}, {0, 100, 200, 8000}},                  // leading and trailing
        {{0, 0, 1000, 1500, 8000}, {0, 0, 8000}},                    // ends in speech at n
        {{0, 1000, 2000, 3000, 3500, 3600}, {0, 1000, 3500, 3600}},
        {{0, 8000}, {0, 8000}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Points xs = c.xs;
        Points ys(xs.size());
        for (std::size_t i = 0; i < ys.size(); ++i)
            ys[i] = static_cast<double>(i);  // which points survive
        step_curve_merge_short_gaps(xs, ys, 1200);
        EXPECT_EQ(xs, c.merged);
        ASSERT_EQ(ys.size(), xs.size());
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_EQ(xs[i], c.xs[static_cast<std::size_t>(ys[i])]);
    }
}

}  // namespace
