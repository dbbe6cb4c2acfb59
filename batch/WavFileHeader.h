// The 44-byte header of a PCM WAV file, for writers that stream their samples
// in pieces after it instead of building one buffer.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens path (local 8-bit encoding) with mode "wb+" (created, or emptied when
// it exists), writes a RIFF WAVE header for data_bytes bytes of samples and
// returns the stream positioned just past it. The caller writes exactly
// data_bytes bytes and closes the stream; nothing is rewritten afterwards.
// Null when path is null or the file cannot be opened or written. Any thread.
std::FILE *create_wav_file(const char *path, std::int32_t data_bytes, std::uint16_t format,
                           std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);

// The header create_wav_file writes, every number little-endian:
// "RIFF", data_bytes + 36, "WAVE", "fmt ", 16, format, channels, rate,
// rate x channels x (bits / 8), channels x (bits / 8), bits, "data", data_bytes.
void wav_header_bytes(unsigned char out[44], std::int32_t data_bytes, std::uint16_t format,
                      std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
