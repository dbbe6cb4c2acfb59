// The WAV writer: the 44-byte header byte by byte, the data, and failures.
#include "audio_test_files.h"
#include "engine/sad_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the value from single bytes, lowest first, so the result doesn't depend on the host's
// byte order: A4 3E 00 00 gives 0x3EA4, 16036. Each byte is widened before its shift, because a
// plain byte promotes to int and one of 0x80 or more shifted by 24 would not fit. Nothing checks
// the range, so callers assert the file's size first.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t u16_at(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The length is given because a chunk tag has no terminating zero; "fmt " is compared with its
// trailing space.
std::string text_at(const Bytes& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// 8000 samples of 2 bytes make 16000 data bytes, plus the 44-byte header. The RIFF size leaves out
// the tag and itself, 8 bytes, hence 16036.
TEST(AudioSaveWav, EightThousandMonoSamplesGiveA16044ByteFile) {
    TempDir dir;
    const std::string path = dir.file("out.wav");
    const std::vector<std::int16_t> samples = test_signal(8000);
    ASSERT_TRUE(audio_save_wav_s16(path.c_str(), samples.data(), samples.size(), 8000, 1));

    const Bytes b = read_bytes(path);
    // Must stop the test on a mismatch: the header slice and the sample loop below would read past
    // the end of a shorter file.
    ASSERT_EQ(b.size(), 16044u);
    const Bytes expected_header = {
        'R', 'I', 'F', 'F', 0xA4, 0x3E, 0x00, 0x00,  // 16036
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0,                                 // fmt chunk size
        1, 0,                                        // integer PCM
        1, 0,                                        // one channel
        0x40, 0x1F, 0, 0,                            // 8000 Hz
        0x80, 0x3E, 0, 0,                            // 16000 bytes per second
        2, 0,                                        // block align
        16, 0,                                       // bits per sample
        'd', 'a', 't', 'a', 0x80, 0x3E, 0x00, 0x00,  // 16000
    };
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 44), expected_header);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Unsigned, so that the shift yields a plain high byte. For -2 it is 0xFFFE, bytes FE and
        // FF; shifting the signed value would give -1, which equals no byte.
        const auto s = static_cast<std::uint16_t>(samples[i]);
        ASSERT_EQ(b[44 + 2 * i], s & 0xFF) << i;
        ASSERT_EQ(b[45 + 2 * i], s >> 8) << i;
    }
}

TEST(AudioSaveWav, HeaderFieldsFollowRateAndChannels) {
    // total counts samples over all channels, not frames. data_size is what remains after rounding
    // down to whole frames: 7 samples in 2 channels are 3 frames, 6 samples, 12 bytes.
    const struct {
        u64 total;
        u32 rate;
        u32 channels;
        bool has_samples;
        bool result;
        std::uint32_t data_size;
    } cases[] = {
        {8000, 8000, 1, true, true, 16000},
        {6, 44100, 2, true, true, 12},
        {7, 16000, 2, true, true, 12},     // the odd sample is no whole frame
        {9, 48000, 3, true, true, 18},
        {0, 8000, 1, true, true, 0},       // empty: a valid file with no data
        {0, 8000, 1, false, true, 0},
        {10, 8000, 1, false, false, 0},    // no samples for 10 frames
    };
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " samples, " << c.rate << " Hz, " << c.channels
                                        << " ch");
        // A new name for each case, so that no case can pass by reading the file an earlier one
        // left.
        const std::string path = dir.file("case" + std::to_string(n++) + ".wav");
        const std::vector<std::int16_t> samples = test_signal(c.total);
        // Null is passed explicitly, since data() of an empty vector may or may not be null.
        EXPECT_EQ(audio_save_wav_s16(path.c_str(), c.has_samples ? samples.data() : nullptr, c.total,
                                     c.rate, c.channels),
                  c.result);
        // Read after a failed call too: the row with 10 missing samples returns false yet must
        // leave a 44-byte file whose data size is 0.
        const Bytes b = read_bytes(path);
        ASSERT_EQ(b.size(), 44u + c.data_size);
        EXPECT_EQ(text_at(b, 0), "RIFF");
        EXPECT_EQ(u32_at(b, 4), 36 + c.data_size);
        EXPECT_EQ(text_at(b, 8), "WAVE");
        EXPECT_EQ(text_at(b, 12), "fmt ");
        EXPECT_EQ(u32_at(b, 16), 16u);
        EXPECT_EQ(u16_at(b, 20), 1u);
        EXPECT_EQ(u16_at(b, 22), c.channels);
        EXPECT_EQ(u32_at(b, 24), c.rate);
        EXPECT_EQ(u32_at(b, 28), c.rate * c.channels * 2);
        EXPECT_EQ(u16_at(b, 32), c.channels * 2);
        EXPECT_EQ(u16_at(b, 34), 16u);
        EXPECT_EQ(text_at(b, 36), "data");
        EXPECT_EQ(u32_at(b, 40), c.data_size);
    }
}

// 3000 samples in 3 channels are exactly 1000 frames, so rounding drops nothing and the totals can
// match.
TEST(AudioSaveWav, ReadsBackAsWritten) {
    TempDir dir;
    const std::string path = dir.file("round.wav");
    const std::vector<std::int16_t> samples = test_signal(3000);
    ASSERT_TRUE(audio_save_wav_s16(path.c_str(), samples.data(), samples.size(), 22050, 3));
    u64 total = 0;
    u32 rate = 0, channels = 0;
    // Owned at once, so the buffer is released even when an assertion below leaves the test early.
    std::unique_ptr<std::int16_t, FreeDeleter> got(audio_load_s16(path.c_str(), &total, &rate, &channels));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 3u);
    ASSERT_EQ(total, samples.size());
    EXPECT_EQ(std::vector<std::int16_t>(got.get(), got.get() + total), samples);
}

// The first file has 2044 bytes, the second 44 + 2 * 10 = 64. Overwriting without truncating would
// leave the old length.
TEST(AudioSaveWav, ReplacesALongerFile) {
    TempDir dir;
    const std::string path = dir.file("again.wav");
    const std::vector<std::int16_t> samples = test_signal(1000);
    ASSERT_TRUE(audio_save_wav_s16(path.c_str(), samples.data(), 1000, 8000, 1));
    ASSERT_TRUE(audio_save_wav_s16(path.c_str(), samples.data(), 10, 8000, 1));
    EXPECT_EQ(read_bytes(path).size(), 64u);
}

TEST(AudioSaveWav, FailuresGiveFalse) {
    TempDir dir;
    const std::vector<std::int16_t> samples = test_signal(100);
    EXPECT_FALSE(audio_save_wav_s16(dir.file("no/such/folder/x.wav").c_str(), samples.data(), 100, 8000, 1));
    EXPECT_FALSE(audio_save_wav_s16(nullptr, samples.data(), 100, 8000, 1));
    // No channels: no frames can be formed, nothing is written.
    EXPECT_FALSE(audio_save_wav_s16(dir.file("zero.wav").c_str(), samples.data(), 100, 8000, 0));
    // Unlike null samples, zero channels must be rejected before the file is created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("zero.wav")));
}

// A device that is always full: every write fails, at the latest when the
// file is closed.
TEST(AudioSaveWav, FullDiskGivesFalse) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device on this system";
    const std::vector<std::int16_t> samples = test_signal(100000);
    // 200000 data bytes, then 20, then the header alone. Output as small as the last two can sit
    // in a stdio buffer until the close, so the result has to include the close's own failure.
    EXPECT_FALSE(audio_save_wav_s16("/dev/full", samples.data(), samples.size(), 8000, 1));
    EXPECT_FALSE(audio_save_wav_s16("/dev/full", samples.data(), 10, 8000, 1));
    EXPECT_FALSE(audio_save_wav_s16("/dev/full", nullptr, 0, 8000, 1));
}

}  // namespace
