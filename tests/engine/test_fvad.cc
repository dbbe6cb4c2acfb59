// libfvad's interface: rates, frame lengths, modes, reset and decisions.
#include "fvad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// Being stateless, the deleter adds no data to the pointer. It runs when an FvadPtr leaves scope,
// so an instance is freed even when a failed ASSERT_ returns from the test early.
struct FvadDeleter {
    void operator()(Fvad* inst) const { fvad_free(inst); }
};
using FvadPtr = std::unique_ptr<Fvad, FvadDeleter>;

// EXPECT_ rather than ASSERT_, since a fatal assertion needs a function returning void. After a
// failure the caller still receives the null pointer.
FvadPtr make_fvad() {
    FvadPtr inst(fvad_new());
    EXPECT_NE(inst, nullptr);
    return inst;
}

// Deterministic white noise with the given peak amplitude.
std::vector<std::int16_t> noise(size_t n, int amplitude, unsigned seed = 1) {
    // A local generator with a fixed seed: the same arguments give the same samples on each call,
    // whatever ran before. Both ends of the range can occur, so amplitude must stay within 32767
    // for the cast to keep the value.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-amplitude, amplitude);
    std::vector<std::int16_t> out(n);
    for (auto& s : out) s = static_cast<std::int16_t>(dist(gen));
    return out;
}

// Decisions of consecutive frames of `frame` samples over the whole signal.
std::vector<int> decide_all(Fvad* inst, const std::vector<std::int16_t>& signal, size_t frame) {
    std::vector<int> out;
    // A tail shorter than one frame is dropped, and frame must not be 0 or the loop would not
    // advance. Refusals (-1) go into the result like decisions, so callers see them.
    for (size_t at = 0; at + frame <= signal.size(); at += frame)
        out.push_back(fvad_process(inst, signal.data() + at, frame));
    return out;
}

struct RateCase {
    int rate;
    int frame_ms;
};

class FvadRates : public ::testing::TestWithParam<RateCase> {};

// Every supported rate and frame length: silence is no voice, loud noise is
// voice, in the least aggressive mode.
TEST_P(FvadRates, SilenceIsNoneLoudNoiseIsVoice) {
    const RateCase c = GetParam();
    FvadPtr inst = make_fvad();
    ASSERT_EQ(fvad_set_sample_rate(inst.get(), c.rate), 0);
    ASSERT_EQ(fvad_set_mode(inst.get(), 0), 0);
    // Dividing first is exact for these rates: 16000 / 1000 * 30 = 480 samples.
    const size_t frame = static_cast<size_t>(c.rate / 1000 * c.frame_ms);

    const std::vector<std::int16_t> silence(frame * 10, 0);
    for (int d : decide_all(inst.get(), silence, frame)) EXPECT_EQ(d, 0);

    // The same instance goes on from silence to noise. The first loud frames may still be decided
    // either way, so they only must not be refused; the last of the ten has to be voice.
    const std::vector<int> loud = decide_all(inst.get(), noise(frame * 10, 12000), frame);
    for (int d : loud) EXPECT_GE(d, 0);
    EXPECT_EQ(loud.back(), 1);
}

INSTANTIATE_TEST_SUITE_P(AllRatesAndLengths, FvadRates,
                         ::testing::Values(RateCase{8000, 10}, RateCase{8000, 20}, RateCase{8000, 30},
                                           RateCase{16000, 10}, RateCase{16000, 20},
                                           RateCase{16000, 30}, RateCase{32000, 10},
                                           RateCase{32000, 20}, RateCase{32000, 30},
                                           RateCase{48000, 10}, RateCase{48000, 20},
                                           RateCase{48000, 30}));

struct LengthCase {
    int rate;
    size_t length;
    int expected;  // 0 or 1 accepted as 0 here (silence), -1 refused
};

TEST(Fvad, FrameLengthsAreCheckedAgainstTheRate) {
    const LengthCase cases[] = {
        {8000, 80, 0},   {8000, 160, 0},  {8000, 240, 0},  {8000, 0, -1},    {8000, 79, -1},
        {8000, 81, -1},  {8000, 320, -1}, {8000, 480, -1}, {16000, 80, -1},  {16000, 160, 0},
        {16000, 480, 0}, {16000, 481, -1}, {32000, 320, 0}, {32000, 160, -1}, {48000, 480, 0},
        {48000, 1440, 0}, {48000, 960, 0}, {48000, 80, -1},  {48000, 1920, -1},
    };
    // Has to be at least as long as the longest length in the table, 1920, in case that length is
    // read before being refused.
    const std::vector<std::int16_t> silence(2000, 0);
    for (const auto& c : cases) {
        // A new instance for each case, so that no earlier call can influence the result.
        FvadPtr inst = make_fvad();
        ASSERT_EQ(fvad_set_sample_rate(inst.get(), c.rate), 0);
        EXPECT_EQ(fvad_process(inst.get(), silence.data(), c.length), c.expected)
            << c.rate << " Hz, " << c.length << " samples";
    }
}

TEST(Fvad, RefusedRatesLeaveTheRate) {
    FvadPtr inst = make_fvad();
    ASSERT_EQ(fvad_set_sample_rate(inst.get(), 16000), 0);
    const std::vector<std::int16_t> silence(480, 0);
    for (int rate : {0, -16000, 8001, 11025, 22050, 24000, 44100, 96000}) {
        EXPECT_EQ(fvad_set_sample_rate(inst.get(), rate), -1) << rate;
        // Still 16000 Hz: 160 samples are 10 ms, 240 samples are none of the lengths.
        EXPECT_EQ(fvad_process(inst.get(), silence.data(), 160), 0) << rate;
        // This call tells 16000 Hz from the initial 8000 Hz, where 160 samples (20 ms) and 240
        // samples (30 ms) would both be accepted.
        EXPECT_EQ(fvad_process(inst.get(), silence.data(), 240), -1) << rate;
    }
}

TEST(Fvad, ModesOutsideZeroToThreeAreRefused) {
    FvadPtr inst = make_fvad();
    for (int mode : {0, 1, 2, 3}) EXPECT_EQ(fvad_set_mode(inst.get(), mode), 0) << mode;
    for (int mode : {-1, 4, 100}) EXPECT_EQ(fvad_set_mode(inst.get(), mode), -1) << mode;
}

// A signal of rising noise levels on which the least and the most aggressive
// modes decide differently, so that the mode shows in the decisions.
std::vector<std::int16_t> rising_noise() {
    std::vector<std::int16_t> out;
    // Integer steps of about 5/4: 50, 62, 77, 96 and so on up to 3362, which makes 20 levels. The
    // start must be at least 4, because 3 * 5 / 4 is 3 again and the loop would never end.
    for (int level = 50; level <= 4000; level = level * 5 / 4) {
        // 800 samples are ten frames of 80. Seeding with the level gives each block its own noise
        // instead of a louder copy of the one before.
        const auto part = noise(800, level, static_cast<unsigned>(level));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(Fvad, ResetReturnsToModeZeroAt8000Hz) {
    const std::vector<std::int16_t> signal = rising_noise();

    FvadPtr mode0 = make_fvad();
    const std::vector<int> expected = decide_all(mode0.get(), signal, 80);
    FvadPtr mode3 = make_fvad();
    ASSERT_EQ(fvad_set_mode(mode3.get(), 3), 0);
    // Guards the final comparison: if both modes decided alike here, a reset that kept mode 3
    // would go unnoticed.
    ASSERT_NE(decide_all(mode3.get(), signal, 80), expected) << "the signal must tell modes apart";

    FvadPtr inst = make_fvad();
    ASSERT_EQ(fvad_set_mode(inst.get(), 3), 0);
    ASSERT_EQ(fvad_set_sample_rate(inst.get(), 48000), 0);
    // Gives the instance a history of loud frames, so the reset has more to clear than the mode
    // and the rate.
    decide_all(inst.get(), noise(4800, 9000), 480);
    fvad_reset(inst.get());

    // 8000 Hz again: 240 samples are 30 ms, 480 samples are too long.
    EXPECT_EQ(fvad_process(inst.get(), signal.data(), 480), -1);
    // Starts the comparison directly after a reset, independent of the refused frame above.
    fvad_reset(inst.get());
    EXPECT_EQ(decide_all(inst.get(), signal, 80), expected);
}

TEST(Fvad, NewInstanceIsModeZeroAt8000Hz) {
    const std::vector<std::int16_t> signal = rising_noise();
    FvadPtr a = make_fvad();
    FvadPtr b = make_fvad();
    // Only b is set explicitly; a keeps whatever fvad_new gave it, so equal decisions show what
    // the initial settings are.
    ASSERT_EQ(fvad_set_mode(b.get(), 0), 0);
    ASSERT_EQ(fvad_set_sample_rate(b.get(), 8000), 0);
    EXPECT_EQ(decide_all(a.get(), signal, 80), decide_all(b.get(), signal, 80));
}

// A refused mode leaves the instance in the mode it had.
TEST(Fvad, RefusedModeLeavesTheMode) {
    const std::vector<std::int16_t> signal = rising_noise();
    FvadPtr mode3 = make_fvad();
    ASSERT_EQ(fvad_set_mode(mode3.get(), 3), 0);
    const std::vector<int> expected = decide_all(mode3.get(), signal, 80);

    FvadPtr inst = make_fvad();
    ASSERT_EQ(fvad_set_mode(inst.get(), 3), 0);
    ASSERT_EQ(fvad_set_mode(inst.get(), 4), -1);
    ASSERT_EQ(fvad_set_mode(inst.get(), -1), -1);
    // A fallback to mode 0 would show, as ResetReturnsToModeZeroAt8000Hz asserts that modes 0 and
    // 3 differ on this signal.
    EXPECT_EQ(decide_all(inst.get(), signal, 80), expected);
}

TEST(Fvad, MissingFrameIsRefused) {
    FvadPtr inst = make_fvad();
    // 80 samples are a valid length at the initial 8000 Hz, which leaves the null pointer as the
    // only reason to refuse.
    EXPECT_EQ(fvad_process(inst.get(), nullptr, 80), -1);
}

}  // namespace
