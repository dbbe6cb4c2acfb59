// The 16-bit PCM WAV writer: a 44-byte RIFF header and the samples, all
// little-endian. The two size fields are written last, once the data is out.
#include "engine/sad_engine.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u64 kHeaderBytes = 44;
constexpr std::size_t kChunkSamples = 8192;

void put_u16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put_u32(unsigned char* at, std::uint32_t value) {
    put_u16(at, value);
    put_u16(at + 2, value >> 16);
}

// The header with both size fields for data_bytes of samples.
void fill_header(unsigned char* h, u32 rate, u32 channels, std::uint32_t data_bytes) {
    std::memcpy(h + 0, "RIFF", 4);
    put_u32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);  // integer PCM
    put_u16(h + 22, channels);
    put_u32(h + 24, rate);
    put_u32(h + 28, rate * channels * 2);
    put_u16(h + 32, channels * 2);
    put_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32(h + 40, data_bytes);
}

// Writes the samples in little-endian order; returns the samples written.
u64 write_samples(std::FILE* file, const std::int16_t* samples, u64 count) {
    unsigned char bytes[kChunkSamples * 2];
    u64 written = 0;
    while (written < count) {
        const u64 left = count - written;
        const std::size_t n = left < kChunkSamples ? static_cast<std::size_t>(left) : kChunkSamples;
        for (std::size_t i = 0; i < n; ++i)
            put_u16(bytes + 2 * i, static_cast<std::uint16_t>(samples[written + i]));
        const std::size_t done = std::fwrite(bytes, 2, n, file);
        written += done;
        if (done != n) break;
    }
    return written;
}

}  // namespace

bool audio_save_wav_s16(const char* path, const std::int16_t* samples, u64 total, u32 rate,
                        u32 channels) {
    if (!path || channels == 0 || channels > 0xFFFF / 2) return false;
    const u64 frames = total / channels;
    // A RIFF file cannot describe more than 4 GiB.
    if (frames * channels * 2 > 0xFFFFFFFFull - 36) return false;

    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;

    unsigned char header[kHeaderBytes];
    fill_header(header, rate, channels, 0);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

    u64 frames_written = 0;
    if (ok && samples && frames > 0) {
        frames_written = write_samples(file, samples, frames * channels) / channels;
        ok = frames_written == frames;
    }

    // The sizes describe what actually reached the file.
    const auto data_bytes = static_cast<std::uint32_t>(frames_written * channels * 2);
    fill_header(header, rate, channels, data_bytes);
    if (std::fseek(file, 4, SEEK_SET) != 0 || std::fwrite(header + 4, 1, 4, file) != 4 ||
        std::fseek(file, 40, SEEK_SET) != 0 || std::fwrite(header + 40, 1, 4, file) != 4)
        ok = false;
    if (std::fclose(file) != 0) ok = false;
    return ok && frames_written == frames;
}
