// Linear-interpolation resampling on a 32.32 fixed-point input position.
#include "engine/sad_engine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kOne = 4294967296.0;  // 2^32, one input frame in the position

// Input frames per output frame in 32.32 fixed point, rounded to nearest.
u64 position_step(u32 in_rate, u32 out_rate) {
    const double ratio = static_cast<double>(in_rate) / static_cast<double>(out_rate);
    return static_cast<u64>(std::floor(ratio * kOne + 0.5));
}

// x0 + (x1 - x0) * f / 2^32, truncated toward zero. Every term is an integer
// below 2^53 in units of 2^-32, so this integer form gives exactly the value
// the double-precision formula gives.
inline std::int16_t interpolate(std::int32_t x0, std::int32_t x1, std::uint32_t f) {
    constexpr std::int64_t one = std::int64_t(1) << 32;
    const std::int64_t scaled =
        std::int64_t(x0) * one + std::int64_t(x1 - x0) * std::int64_t(f);
    return static_cast<std::int16_t>(scaled / one);
}

// Fills out_frames frames. Past the last input frame the last frame is the
// interpolation partner, so nothing outside the input is read.
void resample_frames(const std::int16_t* in, u64 in_frames, u32 channels, u64 step, std::int16_t* out,
                     u64 out_frames) {
    if (in_frames == 0) {
        std::memset(out, 0, out_frames * channels * sizeof(std::int16_t));
        return;
    }
    const u64 last = in_frames - 1;
    u64 i = 0;
    std::uint32_t f = 0;
    for (u64 k = 0; k < out_frames; ++k) {
        const u64 at = i < last ? i : last;
        const u64 next = i < last ? i + 1 : last;
        const std::int16_t* x0 = in + at * channels;
        const std::int16_t* x1 = in + next * channels;
        std::int16_t* y = out + k * channels;
        for (u32 c = 0; c < channels; ++c) y[c] = interpolate(x0[c], x1[c], f);
        const u64 advanced = static_cast<u64>(f) + step;
        i += advanced >> 32;
        f = static_cast<std::uint32_t>(advanced);
    }
}

}  // namespace

u64 audio_resample(const std::int16_t* samples, u64 total, u32 in_rate, u32 channels, u32 out_rate,
                   std::int16_t** buffer_out) {
    if (!samples || !buffer_out || in_rate == 0 || out_rate == 0 || channels == 0) return 0;

    const double scaled = std::floor(static_cast<double>(total) * out_rate / in_rate);
    const u64 out_frames = static_cast<u64>(scaled) / channels;
    if (out_frames > SIZE_MAX / sizeof(std::int16_t) / channels) return 0;
    const u64 out_total = out_frames * channels;

    // At least one sample, so that an empty result is still a buffer.
    auto* out = static_cast<std::int16_t*>(
        std::malloc((out_total ? out_total : 1) * sizeof(std::int16_t)));
    if (!out) return 0;

    resample_frames(samples, total / channels, channels, position_step(in_rate, out_rate), out,
                    out_frames);
    *buffer_out = out;
    return out_total;
}

std::int16_t* audio_resample_if_needed(std::int16_t* samples, u64 total, u32 in_rate, u32 channels,
                                       u64* count_out, u32 out_rate) {
    if (in_rate == out_rate) {
        if (count_out) *count_out = total;
        return samples;
    }
    std::int16_t* out = nullptr;
    const u64 count = audio_resample(samples, total, in_rate, channels, out_rate, &out);
    if (count_out) *count_out = out ? count : 0;
    return out;
}
