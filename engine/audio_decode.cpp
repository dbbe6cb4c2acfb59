// Decoding through libsndfile. The three named extensions accept only their
// own container, as a dedicated decoder would; every other extension takes
// whatever libsndfile recognises.
#include "engine/audio_decode.h"

#include <sndfile.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// Codecs whose samples are floating point. libsndfile hands their samples to
// a 16-bit read unscaled (float and double files) or without saturation (the
// lossy decoders' overshoot wraps around), so they are read as floats and
// converted here.
bool decodes_to_float(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

// Full scale 1.0 is 32768; beyond it the sample saturates, NaN is silence.
std::int16_t float_to_s16(float x) {
    const double scaled = static_cast<double>(x) * 32768.0;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 32767.0) return 32767;
    if (scaled <= -32768.0) return -32768;
    return static_cast<std::int16_t>(std::lrint(scaled));
}

// Reads frames as interleaved 16-bit samples, through floats where the codec
// decodes to floating point.
class FrameReader {
public:
    FrameReader(SNDFILE* file, const SF_INFO& info)
        : file_(file), channels_(static_cast<std::size_t>(info.channels)),
          via_float_(decodes_to_float(info.format)) {}

    // Up to `frames` frames into out; the number read, 0 at the end.
    u64 read(std::int16_t* out, u64 frames) {
        if (!via_float_) {
            const sf_count_t got = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
            return got > 0 ? static_cast<u64>(got) : 0;
        }
        constexpr u64 kChunkFrames = 4096;
        scratch_.resize(kChunkFrames * channels_);
        u64 done = 0;
        while (done < frames) {
            const u64 want = frames - done < kChunkFrames ? frames - done : kChunkFrames;
            const sf_count_t got = sf_readf_float(file_, scratch_.data(), static_cast<sf_count_t>(want));
            if (got <= 0) break;
            const std::size_t samples = static_cast<std::size_t>(got) * channels_;
            std::int16_t* to = out + done * channels_;
            for (std::size_t i = 0; i < samples; ++i) to[i] = float_to_s16(scratch_[i]);
            done += static_cast<u64>(got);
            if (static_cast<u64>(got) < want) break;
        }
        return done;
    }

private:
    SNDFILE* file_;
    std::size_t channels_;
    bool via_float_;
    std::vector<float> scratch_;
};


struct FreeOnExit {
    std::int16_t* buffer;
    ~FreeOnExit() { std::free(buffer); }
    std::int16_t* release() {
        std::int16_t* b = buffer;
        buffer = nullptr;
        return b;
    }
};

// Room for `frames` frames (at least one sample), or null when that does not
// fit in memory.
std::int16_t* resize_frames(std::int16_t* buffer, u64 frames, u64 channels) {
    if (frames > SIZE_MAX / sizeof(std::int16_t) / channels) return nullptr;
    const u64 samples = frames * channels;
    return static_cast<std::int16_t*>(std::realloc(buffer, (samples ? samples : 1) * sizeof(std::int16_t)));
}

// Reads every frame into one block sized by the frame count the file
// declares. Streams whose length is unknown or underestimated grow the block
// as long as frames keep coming.
std::int16_t* read_all_frames(SNDFILE* file, const SF_INFO& info, u64* frames_out) {
    FrameReader reader(file, info);
    constexpr u64 kGrowthFrames = 65536;
    constexpr u64 kProbeFrames = 4096;
    const u64 channels = static_cast<u64>(info.channels);
    // A stream of unknown length declares an impossible frame count; a count
    // beyond 2^32 samples (8 GiB) is not taken at its word but grown into.
    constexpr u64 kLargestDeclaredSamples = u64(1) << 32;
    const u64 declared = static_cast<u64>(info.frames);
    u64 capacity = declared <= kLargestDeclaredSamples / channels ? declared : kGrowthFrames;
    FreeOnExit block{resize_frames(nullptr, capacity, channels)};
    if (!block.buffer) return nullptr;

    u64 used = 0;
    std::vector<std::int16_t> probe;
    for (;;) {
        if (used < capacity) {
            const u64 got = reader.read(block.buffer + used * channels, capacity - used);
            if (got == 0) break;
            used += got;
            continue;
        }
        // Full: look for more frames before growing the block.
        probe.resize(kProbeFrames * channels);
        const u64 got = reader.read(probe.data(), kProbeFrames);
        if (got == 0) break;
        capacity = capacity + (capacity > kGrowthFrames ? capacity : kGrowthFrames);
        std::int16_t* grown = resize_frames(block.buffer, capacity, channels);
        if (!grown) return nullptr;
        block.buffer = grown;
        std::memcpy(block.buffer + used * channels, probe.data(),
                    static_cast<std::size_t>(got * channels) * sizeof(std::int16_t));
        used += got;
    }
    *frames_out = used;
    return block.release();
}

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

    u64 frames = 0;
    std::int16_t* buffer = read_all_frames(file, info, &frames);
    if (!buffer) return nullptr;

    *channels_out = static_cast<u32>(info.channels);
    *rate_out = static_cast<u32>(info.samplerate);
    *total_out = frames * static_cast<u64>(info.channels);
    return buffer;
}
