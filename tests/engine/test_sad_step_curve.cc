// The SAD step curve without a model: the raw curve from frame labels, the
// voiced flags of the refinement pass, the point moves and the gap merging.
#include "engine/sad_curve_refine.h"
#include "engine/sad_engine.h"

#include "vad_test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace vad_test;
using Points = std::vector<double>;

struct LabelCase {
    std::vector<u32> labels;  // the detection's frame labels, before the final 0
    u64 total;
    Points xs;
    Points ys;
};

// The labels as sad_detect hands them over, then the end-of-input 0.
TEST(SadCurveAddLabel, CurvesFromFrameLabels) {
    const LabelCase cases[] = {
        {{1, 1, 2, 2, 1}, 480, {0, 160, 320, 480}, {500, 500, 1000, 500}},
        {{2, 2, 1}, 300, {0, 0, 160, 300}, {500, 500, 1000, 500}},
        // The last speech segment begins at the last frame: no closing point.
        {{1, 1, 2}, 240, {0, 160}, {500, 500}},
        // A single frame: no closing point either.
        {{1}, 80, {0}, {500}},
        {{2}, 80, {0, 0}, {500, 500}},
        {{2, 2}, 170, {0, 0, 170}, {500, 500, 1000}},
        {{1, 1, 1}, 250, {0, 250}, {500, 500}},
        {{1, 2, 1, 2, 2}, 400, {0, 80, 160, 240, 400}, {500, 500, 1000, 500, 1000}},
    };
    for (const auto& c : cases) {
        SadCurveContext context;
        context.total_samples = c.total;
        for (u32 label : c.labels)
            sad_curve_add_label(&context, 80, label);
        sad_curve_add_label(&context, 80, 0);
        EXPECT_EQ(context.xs, c.xs) << c.labels.size() << " labels over " << c.total;
        EXPECT_EQ(context.ys, c.ys) << c.labels.size() << " labels over " << c.total;
        EXPECT_EQ(context.frame_index, static_cast<std::int32_t>(c.labels.size()));
    }
}

// The closing test is signed: an end of input before any frame adds nothing.
TEST(SadCurveAddLabel, EndWithoutFramesAddsNothing) {
    SadCurveContext context;
    context.total_samples = 480;
    sad_curve_add_label(&context, 80, 0);
    EXPECT_TRUE(context.xs.empty());
}

// Without a model sad_detect answers -1 and the vectors are replaced by the
// empty curve; count 0 answers 0 and leaves them alone.
TEST(SadStepCurve, ResultWithoutModel) {
    const Signal s = quiet_noise(8000);
    Points xs{1, 2, 3};
    Points ys{4, 5, 6};
    EXPECT_EQ(sad_step_curve(8000, s.data(), 0, xs, ys, true, 0, 300, 800), 0);
    EXPECT_EQ(xs, (Points{1, 2, 3}));
    EXPECT_EQ(ys, (Points{4, 5, 6}));
    ASSERT_EQ(sad_global_model(), nullptr);
    EXPECT_EQ(sad_step_curve(8000, s.data(), s.size(), xs, ys, true, 0, 300, 800), -1);
    EXPECT_TRUE(xs.empty());
    EXPECT_TRUE(ys.empty());
}

// Flags from a fresh libfvad pass: loud noise is voiced on exactly its frames;
// libfvad's hold after it is not loud enough; whole frames only.
TEST(SadCurveVoicedFrames, VoicedLoudFrames) {
    Signal s = quiet_noise(16040);
    put_noise(s, 4000, 8000, 12000);
    std::vector<std::uint8_t> voiced;
    ASSERT_TRUE(sad_curve_voiced_frames(s.data(), s.size(), 8000, 3, 300, voiced));
    ASSERT_EQ(voiced.size(), 200u);
    for (std::size_t j = 0; j < voiced.size(); ++j)
        EXPECT_EQ(voiced[j], j >= 50 && j < 100) << j;

    ASSERT_TRUE(sad_curve_voiced_frames(s.data(), 79, 8000, 3, 300, voiced));
    EXPECT_TRUE(voiced.empty());
    EXPECT_FALSE(sad_curve_voiced_frames(s.data(), s.size(), 11025, 3, 300, voiced));
}

// A frame whose mean equals threshold / 3 (integer division) is not voiced.
TEST(SadCurveVoicedFrames, MeanAtAThirdOfTheThresholdIsNotVoiced) {
    Signal s(8000, 0);
    put_tone_with_mean(s, 2000, 8000, 600);
    for (int threshold : {1797, 1799, 1800, 1802}) {
        std::vector<std::uint8_t> voiced;
        ASSERT_TRUE(sad_curve_voiced_frames(s.data(), s.size(), 8000, 0, threshold, voiced));
        const bool any = std::find(voiced.begin(), voiced.end(), 1) != voiced.end();
        EXPECT_EQ(any, threshold < 1800) << threshold;
    }
}

std::vector<std::uint8_t> voiced_frames(std::size_t count,
                                        std::initializer_list<std::pair<int, int>> spans) {
    std::vector<std::uint8_t> v(count, 0);
    for (const auto& span : spans)
        for (int j = span.first; j < span.second; ++j)
            v[static_cast<std::size_t>(j)] = 1;
    return v;
}

struct RefineCase {
    Points xs;
    std::vector<std::uint8_t> voiced;
    int min_gap;
    Points refined;
    Points ys;  // the levels of the points that stay
};

// Speech shrinks to its first and last voiced 10 ms frame (a segment without
// one collapses at its old end's frame), then short pauses merge.
TEST(SadCurveRefine, ShrinkAndMerge) {
    const RefineCase cases[] = {
        {{0, 1000, 2000, 4000}, voiced_frames(50, {{14, 22}}), 0,
         {0, 1120, 1760, 4000}, {500, 500, 1000, 500}},
        {{0, 1000, 2000, 4000}, voiced_frames(50, {}), 0, {0, 2000, 2000, 4000}, {500, 500, 1000, 500}},
        // Voiced frames outside the segment do not count.
        {{0, 1000, 2000, 4000}, voiced_frames(50, {{0, 12}, {25, 50}}), 0,
         {0, 2000, 2000, 4000}, {500, 500, 1000, 500}},
        // A pause of 400 merges at 800 ...
        {{0, 700, 1700, 1900, 2500, 4000}, voiced_frames(50, {{10, 20}, {25, 30}}), 800,
         {0, 800, 2400, 4000}, {500, 500, 1000, 500}},
        // ... one of exactly 800 stays.
        {{0, 700, 1700, 2300, 2900, 4000}, voiced_frames(50, {{10, 20}, {30, 35}}), 800,
         {0, 800, 1600, 2400, 2800, 4000}, {500, 500, 1000, 500, 1000, 500}},
        // A curve that ends in speech: its end moves like any other.
        {{0, 0, 4000}, voiced_frames(50, {{5, 30}}), 800, {0, 400, 2400}, {500, 500, 1000}},
        // Speech from the start with an empty first segment.
        {{0, 0, 1000, 4000}, voiced_frames(50, {{0, 10}}), 800, {0, 0, 800, 4000}, {500, 500, 1000, 500}},
    };
    for (const auto& c : cases) {
        Points xs = c.xs;
        Points ys;
        for (std::size_t i = 0; i < xs.size(); ++i)
            ys.push_back(i == 0 ? 500 : (i % 2 ? 500 : 1000));
        if (xs.size() % 2 == 0)
            ys.back() = 500;
        sad_curve_refine(xs, ys, c.voiced, 80, c.min_gap);
        EXPECT_EQ(xs, c.refined) << c.xs[1] << " " << c.xs[2];
        EXPECT_EQ(ys, c.ys) << c.xs[1] << " " << c.xs[2];
    }
}

}  // namespace
