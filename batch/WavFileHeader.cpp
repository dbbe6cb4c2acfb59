/*
 * Builds a 44-byte WAV header and creates files that start with it. The sizes come from
 * data_bytes, given before any sample is written, so the caller must then append exactly that many
 * bytes.
 */
#include "batch/WavFileHeader.h"

#include <cstring>

namespace {

// Low byte first whatever the machine's byte order, as RIFF requires: 8000 is stored as 0x40,
// 0x1f.
void put_u16(unsigned char *at, std::uint32_t v)
{
    at[0] = static_cast<unsigned char>(v & 0xff);
    at[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

void put_u32(unsigned char *at, std::uint32_t v)
{
    put_u16(at, v & 0xffff);
    put_u16(at + 2, v >> 16);
}

} // namespace

void wav_header_bytes(unsigned char out[44], std::int32_t data_bytes, std::uint16_t format,
                      std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint32_t bytes_per_sample = bits / 8;
    const std::uint32_t data = static_cast<std::uint32_t>(data_bytes);
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the data.
    put_u32(out + 4, data + 36);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    put_u32(out + 16, 16);
    put_u16(out + 20, format);
    put_u16(out + 22, channels);
    put_u32(out + 24, rate);
    // One channel of 16 bits at 8000 Hz gives 16000 bytes per second and a frame size of 2.
    put_u32(out + 28, rate * channels * bytes_per_sample);
    put_u16(out + 32, channels * bytes_per_sample);
    put_u16(out + 34, bits);
    std::memcpy(out + 36, "data", 4);
    put_u32(out + 40, data);
}

std::FILE *create_wav_file(const char *path, std::int32_t data_bytes, std::uint16_t format,
                           std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    if (!path)
        return nullptr;
    // This mode empties an existing file. On success the caller owns the open handle, positioned
    // just after the header.
    std::FILE *file = std::fopen(path, "wb+");
    if (!file)
        return nullptr;
    unsigned char header[44];
    wav_header_bytes(header, data_bytes, format, channels, rate, bits);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
