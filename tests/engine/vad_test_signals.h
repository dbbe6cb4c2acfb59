// Synthetic signals with known sound positions for the detector tests: quiet
// background noise with loud noise or tone bursts laid over it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <vector>

namespace vad_test {

using Signal = std::vector<std::int16_t>;

inline std::int16_t clamp16(double v) {
    return static_cast<std::int16_t>(std::max(-32768.0, std::min(32767.0, std::round(v))));
}

// Uniform white noise of the given peak over the whole signal; mean magnitude
// about peak / 2. A peak of 30 stays below every threshold the tests use.
inline Signal quiet_noise(std::size_t n, int peak = 30, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-peak, peak);
    Signal s(n);
    for (auto& v : s)
        v = static_cast<std::int16_t>(dist(gen));
    return s;
}

// Replaces [from, to) by white noise of the given peak.
inline void put_noise(Signal& s, std::size_t from, std::size_t to, int peak, unsigned seed = 11) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-peak, peak);
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        s[i] = static_cast<std::int16_t>(dist(gen));
}

// Quiet noise with one loud noise burst over [from, to).
inline Signal burst_signal(std::size_t n, std::size_t from, std::size_t to, int peak = 12000) {
    Signal s = quiet_noise(n);
    put_noise(s, from, to, peak);
    return s;
}

// Adds a 200 Hz tone with eight harmonics (falling as 1/h) to [from, to);
// amplitude is that of the fundamental.
inline void add_harmonic_tone(Signal& s, std::size_t from, std::size_t to, double amplitude,
                              double rate = 8000) {
    const double pi = 3.14159265358979323846;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        double v = 0;
        for (int h = 1; h <= 8; ++h)
            v += amplitude / h * std::sin(2 * pi * 200 * h * static_cast<double>(i) / rate);
        s[i] = clamp16(s[i] + v);
    }
}

// Replaces [from, to) by a 500 Hz tone whose every 16-sample period has a
// magnitude sum of exactly 16 x mean, so that every 80-sample frame on the
// 80-sample grid has a mean magnitude of exactly mean (from a multiple of 16).
inline void put_tone_with_mean(Signal& s, std::size_t from, std::size_t to, int mean) {
    const double pi = 3.14159265358979323846;
    // The mean magnitude of a sine is 2 / pi of its amplitude.
    const double amplitude = mean * pi / 2;
    for (std::size_t p = from; p + 16 <= std::min(to, s.size()); p += 16) {
        long sum = 0;
        for (std::size_t k = 0; k < 16; ++k) {
            s[p + k] = clamp16(amplitude * std::sin(2 * pi * static_cast<double>(k) / 16));
            sum += std::abs(s[p + k]);
        }
        // Sample 4 is the crest; it takes up the rounding of the others.
        s[p + 4] = static_cast<std::int16_t>(s[p + 4] + (16L * mean - sum));
    }
}

// Replaces [from, to) by a 500 Hz sine of the given amplitude: 16 samples a
// period, so every frame on the 80-sample grid has the same mean magnitude.
inline void put_sine(Signal& s, std::size_t from, std::size_t to, double amplitude) {
    const double pi = 3.14159265358979323846;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        s[i] = clamp16(amplitude * std::sin(2 * pi * static_cast<double>(i % 16) / 16));
}

}  // namespace vad_test
