// load-resample: loads a generated 10-minute 44.1 kHz stereo WAV file as
// working audio (8000 Hz mono) and reports how many times faster than real
// time that runs.
#include "bench_registry.h"
#include "engine/sad_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kChannels = 2;

// A tone with a little noise on each channel: every sample differs.
std::vector<std::int16_t> make_signal(u64 frames) {
    // Samples are interleaved: frame i, channel c sits at i * 2 + c. Ten minutes make 26,460,000
    // frames, or 52,920,000 samples.
    std::vector<std::int16_t> out(frames * kChannels);
    // The fixed start value gives the same signal on every run, which keeps timings comparable.
    std::uint32_t state = 12345;
    for (u64 i = 0; i < frames; ++i) {
        const double tone = 9000.0 * std::sin(2.0 * 3.14159265358979323846 * 440.0 * double(i) / kRate);
        for (u32 c = 0; c < kChannels; ++c) {
            state = state * 1664525u + 1013904223u;
            // The shift keeps the top 10 bits, 0 to 1023, so the noise lies between -512 and 511.
            // With the tone's peak of 9000 the sum stays within 16 bits.
            const int noise = static_cast<int>(state >> 22) - 512;
            out[i * kChannels + c] = static_cast<std::int16_t>(tone * (c ? 0.5 : 1.0) + noise);
        }
    }
    return out;
}

int run_load_resample(const std::vector<std::string>& args) {
    // Text that is not a number converts to 0 here and for runs, which leads to the usage message.
    const double minutes = args.empty() ? 10.0 : std::atof(args[0].c_str());
    const int runs = args.size() > 1 ? std::atoi(args[1].c_str()) : 5;
    if (minutes <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: load-resample [minutes=10] [runs=5]\n");
        return 1;
    }
    const auto frames = static_cast<u64>(minutes * 60.0 * kRate);
    const double audio_seconds = double(frames) / kRate;

    std::string folder = (std::filesystem::temp_directory_path() / "zorvel-bench-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs the string's own
    // buffer.
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const std::string path = folder + "/long.wav";
    {
        // The block frees the signal, about 106 MB for ten minutes, before the timed runs begin.
        const std::vector<std::int16_t> signal = make_signal(frames);
        if (!audio_save_wav_s16(path.c_str(), signal.data(), signal.size(), kRate, kChannels)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
    }

    double best = 0.0;
    u64 count = 0;
    for (int r = 0; r < runs; ++r) {
        BenchTimer timer;
        std::int16_t* mono = audio_load_mono(path.c_str(), &count, 8000, 0);
        // Taken before the buffer is freed, so the time covers only the load call.
        const double seconds = timer.seconds();
        std::free(mono);
        if (!mono) {
            std::fprintf(stderr, "loading failed\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
        // The first run always sets best, since its initial 0.0 would beat any real time.
        if (r == 0 || seconds < best) best = seconds;
    }
    // The two failure returns after the folder's creation remove it as well.
    std::filesystem::remove_all(folder);

    std::printf("load-resample: %.1f s of 44100 Hz stereo -> %llu samples at 8000 Hz mono\n",
                audio_seconds, static_cast<unsigned long long>(count));
    // For example, 600 s of audio loaded in 0.5 s prints 1200x.
    std::printf("best of %d runs: %.4f s, real-time factor %.0fx\n", runs, best, audio_seconds / best);
    return 0;
}

const BenchRegistrar load_resample("load-resample",
                                   "load a 44.1 kHz stereo WAV as 8 kHz mono: [minutes=10] [runs=5]",
                                   run_load_resample);

}  // namespace
