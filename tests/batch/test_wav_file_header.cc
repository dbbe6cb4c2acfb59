// The join's WAV header writer: the header's fields, a file streamed behind
// it that the loader reads back, and the refusals.
#include "batch/WavFileHeader.h"
#include "batch_task_fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Checks the 44-byte WAV header first as bytes in memory, read at fixed offsets as little-endian
// numbers, then at the start of a real file that takes samples through the returned FILE and goes
// back through the loader. The size argument counts data bytes, so a caller has to know it before
// the first sample is written.
std::uint32_t u32_at(const unsigned char *p)
{
    // The top byte is widened first: 128 or more shifted by 24 would not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint32_t u16_at(const unsigned char *p)
{
    return p[0] | (p[1] << 8);
}

} // namespace

TEST(WavFileHeader, FieldsOfAnEightKilohertzMonoHeader)
{
    unsigned char h[44];
    wav_header_bytes(h, 16000, 1, 1, 8000, 16);
    EXPECT_EQ(0, std::memcmp(h, "RIFF", 4));
    EXPECT_EQ(0, std::memcmp(h + 8, "WAVEfmt ", 8));
    EXPECT_EQ(0, std::memcmp(h + 36, "data", 4));
    // The RIFF size leaves out the first 8 bytes: 16000 data bytes + 36 = 16036.
    EXPECT_EQ(u32_at(h + 4), 16036u);
    EXPECT_EQ(u32_at(h + 16), 16u);
    EXPECT_EQ(u16_at(h + 20), 1u);
    EXPECT_EQ(u16_at(h + 22), 1u);
    EXPECT_EQ(u32_at(h + 24), 8000u);
    EXPECT_EQ(u32_at(h + 28), 16000u);
    EXPECT_EQ(u16_at(h + 32), 2u);
    EXPECT_EQ(u16_at(h + 34), 16u);
    EXPECT_EQ(u32_at(h + 40), 16000u);

    // Byte rate and block align use whole bytes per sample.
    wav_header_bytes(h, 0, 1, 2, 44100, 12);
    // 12 bits / 8 rounds down to 1 byte, giving 88200 bytes per second.
    EXPECT_EQ(u32_at(h + 28), 44100u * 2 * 1);
    EXPECT_EQ(u16_at(h + 32), 2u);
}

TEST(WavFileHeader, StreamedSamplesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/joined.wav";
    const std::vector<std::int16_t> first = ramp(300), second = ramp(200, 7);
    std::FILE *f = create_wav_file(QFile::encodeName(path).constData(), 2 * 500, 1, 1, 8000, 16);
    ASSERT_NE(f, nullptr);
    // The stream stands right behind the header, so samples can follow without a seek.
    ASSERT_EQ(std::ftell(f), 44);
    std::fwrite(first.data(), 2, first.size(), f);
    std::fwrite(second.data(), 2, second.size(), f);
    std::fclose(f);

    u32 rate = 0, channels = 0;
    std::vector<std::int16_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(read_samples(path, &rate, &channels), expected);
    EXPECT_EQ(rate, 8000u);
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(QFile(path).size(), 44 + 1000);
}

TEST(WavFileHeader, RefusesANullPathAndAnUnopenableFile)
{
    EXPECT_EQ(create_wav_file(nullptr, 0, 1, 1, 8000, 16), nullptr);
    QTemporaryDir dir;
    // The parent folder does not exist, so opening the file for writing fails.
    EXPECT_EQ(create_wav_file(QFile::encodeName(dir.path() + "/no/such/folder.wav").constData(), 0, 1, 1,
                              8000, 16),
              nullptr);
}
