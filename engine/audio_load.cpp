// Loading a file as working audio: decode, reduce to one channel, resample.
#include "engine/audio_decode.h"
#include "engine/sad_engine.h"

#include <cstdlib>

std::int16_t* audio_load_s16(const char* path, u64* total_out, u32* rate_out, u32* channels_out) {
    u64 total = 0;
    u32 rate = 0;
    u32 channels = 0;
    std::int16_t* samples = audio_decode(audio_decoder_for_path(path), path, &total, &rate, &channels);
    if (!samples) return nullptr;
    if (total_out) *total_out = total;
    if (rate_out) *rate_out = rate;
    if (channels_out) *channels_out = channels;
    return samples;
}

std::int16_t* audio_load_mono(const char* path, u64* count_out, u32 target_rate, int downmix_code) {
    if (!path || !count_out) return nullptr;
    *count_out = 0;
    if (target_rate == 0) return nullptr;

    u64 total = 0;
    u32 rate = 0;
    u32 channels = 0;
    std::int16_t* decoded = audio_load_s16(path, &total, &rate, &channels);
    if (!decoded) return nullptr;

    const u64 frames = audio_downmix(decoded, total, channels, downmix_code);
    if (rate == target_rate) {
        // The decoder's block comes back as it is; it may be longer than the
        // count, having been sized for every channel.
        *count_out = frames;
        return decoded;
    }

    std::int16_t* resampled = nullptr;
    const u64 count = audio_resample(decoded, frames, rate, 1, target_rate, &resampled);
    std::free(decoded);
    if (!resampled) return nullptr;
    *count_out = count;
    return resampled;
}

u64 audio_downmix(std::int16_t* samples, u64 total, u32 channels, int downmix_code) {
    if (!samples || channels == 0) return 0;
    const u64 frames = total / channels;
    if (channels == 1) return frames;

    if (downmix_code >= 10) {
        const u64 k = static_cast<u64>(downmix_code - 10);
        const u64 channel = k < channels ? k : channels - 1;
        for (u64 i = 0; i < frames; ++i) samples[i] = samples[i * channels + channel];
        return frames;
    }

    // The average of all channels, truncated toward zero. Codes other than
    // 10 + k take this road too.
    if (channels == 2) {
        for (u64 i = 0; i < frames; ++i) {
            const int sum = samples[2 * i] + samples[2 * i + 1];
            samples[i] = static_cast<std::int16_t>(sum / 2);
        }
        return frames;
    }
    const std::int64_t divisor = channels;
    for (u64 i = 0; i < frames; ++i) {
        const std::int16_t* frame = samples + i * channels;
        std::int64_t sum = 0;
        for (u32 c = 0; c < channels; ++c) sum += frame[c];
        samples[i] = static_cast<std::int16_t>(sum / divisor);
    }
    return frames;
}
