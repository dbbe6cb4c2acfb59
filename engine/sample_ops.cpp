// Gain, saturating mix and the level of the samples above the running mean.
#include "engine/sad_engine.h"

#include <cmath>
#include <limits>

namespace {

std::int16_t saturate(double value) {
    if (value >= 32767.0) return 32767;
    if (value <= -32768.0) return -32768;
    if (std::isnan(value)) return 0;
    return static_cast<std::int16_t>(value);  // truncates toward zero
}

}  // namespace

void audio_apply_gain(std::int16_t* samples, u64 count, double gain) {
    if (!samples) return;
    // Gains between 0 and 1 never reach the limits; larger ones saturate
    // instead of overflowing the conversion.
    for (u64 i = 0; i < count; ++i) samples[i] = saturate(samples[i] * gain);
}

u64 audio_mix(const std::int16_t* source, u64 source_count, std::int16_t* destination,
              u64 destination_count) {
    if (!source || !destination) return 0;
    const u64 mixed = source_count < destination_count ? source_count : destination_count;
    for (u64 i = 0; i < mixed; ++i) {
        std::int32_t sum = std::int32_t(source[i]) + std::int32_t(destination[i]);
        if (sum > 32767) sum = 32767;
        if (sum < -32768) sum = -32768;
        destination[i] = static_cast<std::int16_t>(sum);
    }
    return mixed;
}

double audio_level_above_mean(const std::int16_t* samples, u64 count) {
    if (!samples || count == 0) return 0.0;
    // Sample 0 never counts: its own magnitude is compared with S / 0.
    double running = std::abs(std::int32_t(samples[0]));
    double counted_sum = 0.0;
    u64 counted = 0;
    for (u64 j = 1; j < count; ++j) {
        const double a = std::abs(std::int32_t(samples[j]));
        running += a;
        if (a > running / static_cast<double>(j)) {
            counted_sum += a;
            ++counted;
        }
    }
    // No sample above the mean: the level is undefined.
    if (counted == 0) return std::numeric_limits<double>::quiet_NaN();
    return counted_sum / static_cast<double>(counted);
}
