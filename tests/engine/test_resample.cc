// The resampler: output lengths, exactness against the fixed-point formula,
// and no read outside the input when upsampling.
#include "audio_test_files.h"
#include "engine/sad_engine.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Buffer = std::unique_ptr<std::int16_t, FreeDeleter>;

// Places samples so that the last one ends right before an unreadable page:
// any read past the input ends the test program with a fault.
class GuardedInput {
public:
    // Maps the data pages plus one guard page and puts the samples flush against the guard. With
    // 4096-byte pages, 2001 samples (4002 bytes) take one data page and start at offset 94.
    explicit GuardedInput(const std::vector<std::int16_t>& samples) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes = samples.size() * sizeof(std::int16_t);
        // Rounds up to whole pages. For an empty input this is 0: the mapping is then the guard
        // page alone and data_ points at its start, so even reading the first sample faults.
        data_pages_ = (bytes + page - 1) / page;
        length_ = (data_pages_ + 1) * page;
        void* mem = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mem, MAP_FAILED);
        base_ = static_cast<unsigned char*>(mem);
        EXPECT_EQ(mprotect(base_ + data_pages_ * page, page, PROT_NONE), 0);
        // The page size and the byte count are both even, so the pointer stays aligned for 16-bit
        // samples.
        data_ = reinterpret_cast<std::int16_t*>(base_ + data_pages_ * page - bytes);
        if (bytes) std::memcpy(data_, samples.data(), bytes);
    }
    ~GuardedInput() { munmap(base_, length_); }
    // A copy would unmap the same pages a second time in its destructor.
    GuardedInput(const GuardedInput&) = delete;
    GuardedInput& operator=(const GuardedInput&) = delete;
    const std::int16_t* data() const { return data_; }

private:
    unsigned char* base_ = nullptr;
    std::size_t length_ = 0;
    std::size_t data_pages_ = 0;
    std::int16_t* data_ = nullptr;
};

// The resampler as the formula states it, in double precision: a 32.32 step
// rounded to nearest, output = x[i] + (x[i+1] - x[i]) * f / 2^32 truncated
// toward zero, the last frame standing in for frames past the end.
std::vector<std::int16_t> reference(const std::vector<std::int16_t>& x, u32 channels, u32 in_rate,
                                    u32 out_rate) {
    const u64 in_frames = x.size() / channels;
    // The floor is taken over samples, then over frames: 9 samples in 2 channels at 16000 -> 8000
    // give floor(4.5) = 4 samples, or 2 frames.
    const u64 out_frames =
        static_cast<u64>(std::floor(double(x.size()) * out_rate / in_rate)) / channels;
    // The upper 32 bits count whole input frames, the lower 32 the fraction: 16000 -> 8000 gives 2
    // * 2^32, 4000 -> 8000 gives 2^31.
    const u64 step = static_cast<u64>(std::floor(double(in_rate) / out_rate * 4294967296.0 + 0.5));
    std::vector<std::int16_t> y;
    u64 i = 0;
    std::uint32_t f = 0;
    for (u64 k = 0; k < out_frames; ++k) {
        // Both indices are clamped to the last frame, so past the end a equals b and diff is 0.
        // This needs at least one whole input frame; with none, in_frames - 1 would wrap around.
        const u64 a = std::min(i, in_frames - 1);
        const u64 b = std::min(i + 1, in_frames - 1);
        for (u32 c = 0; c < channels; ++c) {
            const int x0 = x[a * channels + c];
            const int diff = x[b * channels + c] - x0;
            // Doubles are exact here: diff has at most 16 bits plus sign and f has 32, so the
            // product fits the 53-bit mantissa and truncation sees no rounding error. diff is an
            // int because it can reach 65535 in size.
            y.push_back(static_cast<std::int16_t>(std::trunc(x0 + double(diff) * double(f) / 4294967296.0)));
        }
        // The 64-bit sum keeps the carry out of the fraction. At 44100 -> 8000 the step is 5.5125,
        // so the positions 0, 5.5125 and 11.025 give i = 0, 5 and 11.
        const u64 sum = u64(f) + step;
        i += sum >> 32;
        f = static_cast<std::uint32_t>(sum);
    }
    return y;
}

// Runs audio_resample on a guarded copy of x, so each test going through here also checks for
// reads past the end. A buffer is expected even when the output has no samples, as in the
// OutputLengths cases with a total of 0.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& x, u32 channels, u32 in_rate,
                                   u32 out_rate, u64* total = nullptr) {
    GuardedInput input(x);
    std::int16_t* out = nullptr;
    const u64 n = audio_resample(input.data(), x.size(), in_rate, channels, out_rate, &out);
    EXPECT_NE(out, nullptr);
    if (total) *total = n;
    // Owns the buffer from here on; the returned vector is built from it before it is released.
    Buffer owned(out);
    return out ? std::vector<std::int16_t>(out, out + n) : std::vector<std::int16_t>();
}

TEST(AudioResample, OutputLengths) {
    const struct {
        u64 total;
        u32 channels;
        u32 in_rate;
        u32 out_rate;
        u64 expected_total;
    } cases[] = {
        {2000, 1, 16000, 8000, 1000}, {2001, 1, 16000, 8000, 1000}, {1000, 1, 44100, 8000, 181},
        {2000, 2, 44100, 8000, 362},  {6, 2, 16000, 8000, 2},       {10, 1, 4000, 8000, 20},
        {7, 1, 6000, 8000, 9},        {3, 3, 8000, 48000, 18},      {1, 1, 48000, 8000, 0},
        {0, 1, 16000, 8000, 0},       {9, 2, 16000, 8000, 4},
    };
    for (const auto& c : cases) {
        u64 total = 99;
        resample(test_signal(c.total), c.channels, c.in_rate, c.out_rate, &total);
        EXPECT_EQ(total, c.expected_total)
            << c.total << " samples, " << c.channels << " ch, " << c.in_rate << " -> " << c.out_rate;
    }
}

TEST(AudioResample, SixteenToEightKilohertzKeepsEveryOtherSample) {
    const std::vector<std::int16_t> x = test_signal(4001);
    const std::vector<std::int16_t> y = resample(x, 1, 16000, 8000);
    // The odd last sample adds only half an output sample, which the floor drops. The step is
    // exactly 2, so the fraction stays 0 and nothing is interpolated.
    ASSERT_EQ(y.size(), 2000u);
    for (std::size_t k = 0; k < y.size(); ++k) ASSERT_EQ(y[k], x[2 * k]) << k;
}

// Small cases worked by hand: halves truncate toward zero, and past the last
// input frame the last frame is its own partner.
TEST(AudioResample, UpsamplingByHand) {
    // The output rate is 8000 throughout, so 4000 Hz input advances by half a frame and 2000 Hz by
    // a quarter. In the stereo case each channel is interpolated on its own: 10 to 20 and -10 to
    // 40 both give 15 halfway. The case from 32767 to -32768 has a difference of -65535, which
    // does not fit 16 bits.
    const struct {
        std::vector<std::int16_t> in;
        u32 channels;
        u32 in_rate;
        std::vector<std::int16_t> out;
    } cases[] = {
        {{1, -2}, 1, 4000, {1, 0, -2, -2}},          // 1 - 1.5 = -0.5 -> 0
        {{0, 3}, 1, 4000, {0, 1, 3, 3}},             // 1.5 -> 1
        {{-1, -4}, 1, 4000, {-1, -2, -4, -4}},       // -2.5 -> -2
        {{10, -10, 20, 40}, 2, 4000, {10, -10, 15, 15, 20, 40, 20, 40}},
        {{0, 8}, 1, 2000, {0, 2, 4, 6, 8, 8, 8, 8}},
        {{32767, -32768}, 1, 4000, {32767, 0, -32768, -32768}},  // -0.5 -> 0
        {{5}, 1, 4000, {5, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resample(c.in, c.channels, c.in_rate, 8000), c.out)
            << c.in.size() << " samples at " << c.in_rate;
    }
}

// Long random signals, full 16-bit range, common rate pairs: every output
// sample equals the double-precision formula, with no drift over a long file.
TEST(AudioResample, MatchesTheFixedPointFormulaExactly) {
    const struct {
        u32 in_rate;
        u32 out_rate;
        u32 channels;
        u64 frames;
    } cases[] = {
        {44100, 8000, 1, 441000}, {44100, 8000, 2, 100000}, {48000, 8000, 1, 96001},
        {22050, 8000, 1, 50000},  {11025, 8000, 2, 20000},  {32000, 8000, 1, 32000},
        {6000, 8000, 1, 12345},   {4000, 8000, 2, 4000},    {8000, 44100, 1, 8000},
        {8000, 16000, 3, 1001},   {16000, 8000, 1, 33333},  {12000, 8000, 1, 24000},
    };
    for (const auto& c : cases) {
        const std::vector<std::int16_t> x = test_signal(c.frames * c.channels, c.in_rate + c.channels);
        const std::vector<std::int16_t> expected = reference(x, c.channels, c.in_rate, c.out_rate);
        const std::vector<std::int16_t> got = resample(x, c.channels, c.in_rate, c.out_rate);
        // Must be fatal: the loop below indexes expected by the size of got.
        ASSERT_EQ(got.size(), expected.size()) << c.in_rate << " -> " << c.out_rate;
        // The size itself stands for "no difference". A mismatch is thus reported once, with its
        // index, instead of once per sample.
        std::size_t first_difference = got.size();
        for (std::size_t k = 0; k < got.size(); ++k) {
            if (got[k] != expected[k]) {
                first_difference = k;
                break;
            }
        }
        EXPECT_EQ(first_difference, got.size())
            << c.in_rate << " -> " << c.out_rate << ", " << c.channels << " ch";
    }
}

// Fewer samples than one frame: the output keeps its length and reads nothing.
TEST(AudioResample, PartialFrameReadsNothing) {
    u64 total = 0;
    const std::vector<std::int16_t> y = resample({1234}, 2, 4000, 8000, &total);
    EXPECT_EQ(total, 2u);  // floor(1 x 2) samples = one frame of two channels
    // The lone sample sits before the guard page and could be read without a fault, so the zeros
    // are what shows that 1234 was not used.
    EXPECT_EQ(y, (std::vector<std::int16_t>{0, 0}));
}

TEST(AudioResample, MissingInputStoresNothing) {
    std::int16_t sentinel = 0;
    // A valid address that is not null, so that storing anything in out would show, a null pointer
    // included.
    std::int16_t* out = &sentinel;
    EXPECT_EQ(audio_resample(nullptr, 100, 16000, 1, 8000, &out), 0u);
    EXPECT_EQ(out, &sentinel);
    const std::vector<std::int16_t> x(100, 1);
    // Input rate, output rate and channel count are set to 0 one at a time, with the other
    // arguments valid.
    EXPECT_EQ(audio_resample(x.data(), x.size(), 0, 1, 8000, &out), 0u);
    EXPECT_EQ(audio_resample(x.data(), x.size(), 16000, 1, 0, &out), 0u);
    EXPECT_EQ(audio_resample(x.data(), x.size(), 16000, 0, 8000, &out), 0u);
    EXPECT_EQ(out, &sentinel);
}

TEST(AudioResampleIfNeeded, EqualRatesReturnTheSamePointer) {
    std::vector<std::int16_t> x = test_signal(300);
    u64 count = 0;
    // The result is the caller's own memory here, not a new buffer, so it must not be given to a
    // Buffer. Code that frees the result has to compare the pointers first.
    EXPECT_EQ(audio_resample_if_needed(x.data(), x.size(), 8000, 1, &count, 8000), x.data());
    EXPECT_EQ(count, 300u);
    EXPECT_EQ(audio_resample_if_needed(x.data(), x.size(), 44100, 2, &count, 44100), x.data());
    EXPECT_EQ(count, 300u);
}

TEST(AudioResampleIfNeeded, OtherRatesGiveANewBuffer) {
    std::vector<std::int16_t> x = test_signal(300);
    const std::vector<std::int16_t> before = x;
    u64 count = 0;
    // With different rates the caller owns the result, and Buffer releases it even if an assertion
    // below ends the test.
    Buffer y(audio_resample_if_needed(x.data(), x.size(), 16000, 1, &count, 8000));
    ASSERT_NE(y, nullptr);
    EXPECT_NE(y.get(), x.data());
    ASSERT_EQ(count, 150u);
    for (u64 k = 0; k < count; ++k) EXPECT_EQ(y.get()[k], x[2 * k]);
    EXPECT_EQ(x, before);  // the input stays as it was

    // Starts from a value other than 0, so the check below proves that the count is written on
    // failure too. The rates differ, which keeps the case apart from the equal-rate one.
    count = 99;
    EXPECT_EQ(audio_resample_if_needed(nullptr, 300, 16000, 1, &count, 8000), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
