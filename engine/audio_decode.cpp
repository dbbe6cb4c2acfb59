// Decoding through libsndfile. The three named extensions accept only their
// own container, as a dedicated decoder would; every other extension takes
// whatever libsndfile recognises.
#include "engine/audio_decode.h"

#include <sndfile.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool extension_is(const char* ext, const char* wanted) {
    for (; *ext && *wanted; ++ext, ++wanted) {
        if (std::tolower(static_cast<unsigned char>(*ext)) != *wanted) return false;
    }
    return *ext == '\0' && *wanted == '\0';
}

bool container_accepted(AudioDecoder decoder, int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    switch (decoder) {
    case AudioDecoder::wav:
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 ||
               major == SF_FORMAT_W64;
    case AudioDecoder::mp3:
        return major == SF_FORMAT_MPEG;
    case AudioDecoder::flac:
        return major == SF_FORMAT_FLAC;
    case AudioDecoder::other:
        return true;
    case AudioDecoder::none:
        break;
    }
    return false;
}

struct SndfileCloser {
    SNDFILE* file;
    ~SndfileCloser() { sf_close(file); }
};

}  // namespace

AudioDecoder audio_decoder_for_path(const char* path) {
    if (!path) return AudioDecoder::none;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return AudioDecoder::none;
    if (extension_is(dot, ".wav")) return AudioDecoder::wav;
    if (extension_is(dot, ".mp3")) return AudioDecoder::mp3;
    if (extension_is(dot, ".flac")) return AudioDecoder::flac;
    return AudioDecoder::other;
}

std::int16_t* audio_decode(AudioDecoder decoder, const char* path, u64* total_out, u32* rate_out,
                           u32* channels_out) {
    if (decoder == AudioDecoder::none || !path) return nullptr;

    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) return nullptr;
    SndfileCloser closer{file};

    if (!container_accepted(decoder, info.format)) return nullptr;
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) return nullptr;

    const u64 channels = static_cast<u64>(info.channels);
    const u64 frames = static_cast<u64>(info.frames);
    if (frames > SIZE_MAX / sizeof(std::int16_t) / channels) return nullptr;
    const u64 samples = frames * channels;

    // Float sources beyond full scale saturate instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    auto* buffer =
        static_cast<std::int16_t*>(std::malloc((samples ? samples : 1) * sizeof(std::int16_t)));
    if (!buffer) return nullptr;

    const sf_count_t read = frames ? sf_readf_short(file, buffer, info.frames) : 0;
    const u64 frames_read = read > 0 ? static_cast<u64>(read) : 0;

    *channels_out = static_cast<u32>(info.channels);
    *rate_out = static_cast<u32>(info.samplerate);
    *total_out = frames_read * channels;
    return buffer;
}
