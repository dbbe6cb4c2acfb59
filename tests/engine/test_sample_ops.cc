// Gain, saturating mix and the level of the samples above the running mean.
#include "engine/sad_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

// Pins three conversion rules. Fractions are dropped toward zero: -3 x 0.5 = -1.5 gives -1, where
// rounding down would give -2. Products outside 16 bits clamp, so -32768 x -1.0 = 32768 becomes
// 32767. A NaN gain silences the samples, a result worth pinning because C++ leaves converting NaN
// to an integer undefined.
TEST(AudioApplyGain, TruncatesTowardZero) {
    const struct {
        Samples in;
        double gain;
        Samples out;
    } cases[] = {
        {{3, -3, 32767, -32768}, 0.5, {1, -1, 16383, -16384}},
        {{10, -10, 7}, 0.3, {3, -3, 2}},
        {{5, -5}, 0.0, {0, 0}},
        {{5, -5}, 1.0, {5, -5}},
        // Gains above 1 saturate instead of wrapping around.
        {{20000, -20000, 100}, 2.0, {32767, -32768, 200}},
        {{-32768}, -1.0, {32767}},
        {{5, -5}, std::nan(""), {0, 0}},
    };
    for (const auto& c : cases) {
        // The gain is applied in place, so each case works on a copy of its const row.
        Samples s = c.in;
        audio_apply_gain(s.data(), s.size(), c.gain);
        EXPECT_EQ(s, c.out) << "gain " << c.gain;
    }
}

TEST(AudioApplyGain, MissingBufferOrCountZeroDoNothing) {
    audio_apply_gain(nullptr, 10, 0.5);
    Samples s = {100, 200};
    audio_apply_gain(s.data(), 0, 0.5);
    EXPECT_EQ(s, (Samples{100, 200}));
    // A count below the buffer's size bounds the work: 100 is halved, 200 stays.
    audio_apply_gain(s.data(), 1, 0.5);
    EXPECT_EQ(s, (Samples{50, 200}));
}

// The return value is the number of sample pairs added, the smaller of the two counts. With 2
// source and 3 destination samples it is 2, and the destination's 30 stays as it was.
TEST(AudioMix, SaturatesAndStopsAtTheShorterBuffer) {
    const struct {
        Samples source;
        Samples destination;
        u64 mixed;
        Samples result;
    } cases[] = {
        {{30000}, {10000}, 1, {32767}},
        {{-30000}, {-10000}, 1, {-32768}},
        {{32767, -32768}, {32767, -32768}, 2, {32767, -32768}},
        {{100, -100}, {-100, 50}, 2, {0, -50}},
        {{1, 2, 3, 4, 5}, {10, 20, 30}, 3, {11, 22, 33}},
        {{1, 2}, {10, 20, 30}, 2, {11, 22, 30}},
        {{}, {10, 20}, 0, {10, 20}},
    };
    for (const auto& c : cases) {
        const Samples source = c.source;
        Samples destination = c.destination;
        EXPECT_EQ(audio_mix(source.data(), source.size(), destination.data(), destination.size()),
                  c.mixed);
        EXPECT_EQ(destination, c.result);
        EXPECT_EQ(source, c.source);  // only read
    }
}

TEST(AudioMix, MissingBuffersMixNothing) {
    Samples d = {1, 2};
    const Samples s = {1, 2};
    EXPECT_EQ(audio_mix(nullptr, 2, d.data(), d.size()), 0u);
    EXPECT_EQ(audio_mix(s.data(), s.size(), nullptr, 2), 0u);
    EXPECT_EQ(d, (Samples{1, 2}));
}

// The expected levels fit a mean that divides the sum of magnitudes, current sample included, by
// the sample's index. In the ramp, 3 is not above 6 / 2, but 4 is above 10 / 3. The level averages
// the magnitudes that count: (6 + 9) / 2 = 7.5.
TEST(AudioLevelAboveMean, Values) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        Samples samples;
        double level;  // NaN: no sample counts
    } cases[] = {
        {"only sample 3 stands out", {0, 10, 0, 10}, 10.0},
        {"the last of a rising ramp", {1, 2, 3, 4}, 4.0},
        {"a late sample above the mean", {0, 0, 5}, 5.0},
        {"magnitudes of negative samples", {0, 0, -6, 0, -9}, 7.5},
        // 10000 stays below the mean 42768 / 3 only if -32768 added 32768.
        {"-32768 first adds 32768 and never counts", {-32768, 0, 0, 10000}, nan},
        {"-32768 later counts as 32768", {1, 1, -32768}, 32768.0},
        {"two samples", {0, 30000}, nan},
        {"one sample", {500}, nan},
        {"constant magnitude", {7, -7, 7, -7, 7, 7}, nan},
        {"silence", Samples(100, 0), nan},
        {"falling", {100, 50, 20, 10}, nan},
    };
    for (const auto& c : cases) {
        const double got = audio_level_above_mean(c.samples.data(), c.samples.size());
        // NaN compares unequal even to itself, so these rows need their own check.
        if (std::isnan(c.level))
            EXPECT_TRUE(std::isnan(got)) << c.what << ": " << got;
        else
            EXPECT_DOUBLE_EQ(got, c.level) << c.what;
    }
}

// Without input the level is 0.0, distinct from the NaN for samples of which none counts.
TEST(AudioLevelAboveMean, MissingBufferOrCountZeroGiveZero) {
    const Samples s = {0, 10, 0, 10};
    EXPECT_EQ(audio_level_above_mean(nullptr, 4), 0.0);
    EXPECT_EQ(audio_level_above_mean(s.data(), 0), 0.0);
}

}  // namespace
