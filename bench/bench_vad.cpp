// vad-curve: the VAD step curve over a 10-minute 8 kHz recording without a
// model; vad-curve-model: the same with a model loaded and the noise-filter
// level at 0.8, so that every speech candidate gets a neural stream. Both
// report how many times faster than real time the curve is built.
//
// The recording is the fixture speech.wav (7.85 s of speech and pauses in
// light noise) repeated to the requested length.
#include "bench_registry.h"
#include "engine/sad_engine.h"
#include "engine/vad_stream_ops.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr u32 kRate = 8000;
const char* const kSpeechWav = ZORVEL_FIXTURES_DIR "/kaldi-ref/wav/speech.wav";
const char* const kFixtureModel = ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn";

// The main window's detector parameters: mode 1, 100 ms minimum speech,
// 150 ms minimum silence, threshold 50.
constexpr int kMode = 1;
constexpr int kMinActivityMs = 100;
constexpr int kMinSilenceMs = 150;
constexpr int kThreshold = 50;

bool load_recording(double seconds, std::vector<std::int16_t>* out) {
    u64 count = 0;
    std::int16_t* samples = audio_load_mono(kSpeechWav, &count, kRate, 0);
    if (!samples || count == 0) {
        std::free(samples);
        std::fprintf(stderr, "cannot read %s\n", kSpeechWav);
        return false;
    }
    const auto total = static_cast<u64>(seconds * kRate);
    out->resize(total);
    for (u64 i = 0; i < total; ++i)
        (*out)[i] = samples[i % count];
    std::free(samples);
    return true;
}

// Counts the streams the handle opens, through the handle's own stream table.
int g_streams = 0;
SadStream* (*g_create)(SadModel*) = nullptr;
SadStream* counting_create(SadModel* model) {
    ++g_streams;
    return g_create(model);
}

struct CurveRun {
    double seconds = 0;  // best wall-clock time
    std::size_t points = 0;
    int streams = 0;
};

CurveRun time_curve(const std::vector<std::int16_t>& signal, double filter, int refine_flags,
                    int runs) {
    CurveRun best;
    VadStreamOps& ops = vad_stream_ops();
    g_create = ops.create;
    ops.create = counting_create;
    for (int r = 0; r < runs; ++r) {
        VadHandle* h =
            vad_create(kRate, 10, 0, kMode, kMinActivityMs, kMinSilenceMs, kThreshold, filter);
        std::vector<double> xs;
        std::vector<double> ys;
        g_streams = 0;
        BenchTimer timer;
        vad_step_curve(h, signal.data(), signal.size(), 250, 1000, xs, ys, kMode, refine_flags);
        const double seconds = timer.seconds();
        vad_free(h);
        if (r == 0 || seconds < best.seconds)
            best = {seconds, xs.size(), g_streams};
    }
    ops.create = g_create;
    return best;
}

void report(const char* what, double audio_seconds, const CurveRun& run) {
    std::printf("%-34s %8.4f s  %8.0fx real time  %zu points  %d streams\n", what, run.seconds,
                audio_seconds / run.seconds, run.points, run.streams);
}

bool parse_common(const std::vector<std::string>& args, std::size_t first, double* seconds,
                  int* runs) {
    *seconds = args.size() > first ? std::atof(args[first].c_str()) : 600.0;
    *runs = args.size() > first + 1 ? std::atoi(args[first + 1].c_str()) : 5;
    return *seconds > 0 && *runs > 0;
}

int run_vad_curve(const std::vector<std::string>& args) {
    double seconds = 0;
    int runs = 0;
    if (!parse_common(args, 0, &seconds, &runs)) {
        std::fprintf(stderr, "usage: vad-curve [seconds=600] [runs=5]\n");
        return 1;
    }
    std::vector<std::int16_t> signal;
    if (!load_recording(seconds, &signal))
        return 1;
    sad_global_unload();
    std::printf("%.0f s of 8 kHz audio, one thread, no model, best of %d\n", seconds, runs);
    report("vad curve, filter 0.8", seconds, time_curve(signal, 0.8, 0, runs));
    report("vad curve, filter 0.5", seconds, time_curve(signal, 0.5, 0, runs));
    report("vad curve, filter 0.8, refined", seconds, time_curve(signal, 0.8, 3, runs));
    return 0;
}

int run_vad_curve_model(const std::vector<std::string>& args) {
    const std::string folder = args.empty() ? kFixtureModel : args[0];
    double seconds = 0;
    int runs = 0;
    if (!parse_common(args, 1, &seconds, &runs)) {
        std::fprintf(stderr, "usage: vad-curve-model [model folder] [seconds=600] [runs=5]\n");
        return 1;
    }
    std::vector<std::int16_t> signal;
    if (!load_recording(seconds, &signal))
        return 1;
    if (!sad_global_load(folder.c_str())) {
        std::fprintf(stderr, "cannot load the model folder %s\n", folder.c_str());
        return 1;
    }
    std::printf("%.0f s of 8 kHz audio, one thread, model %s, best of %d\n", seconds,
                folder.c_str(), runs);
    report("vad curve with model, filter 0.8", seconds, time_curve(signal, 0.8, 0, runs));
    sad_global_unload();
    return 0;
}

const BenchRegistrar vad_curve_registrar(
    "vad-curve", "VAD step curve over 10 min of 8 kHz audio without a model [seconds] [runs]",
    run_vad_curve);
const BenchRegistrar vad_curve_model_registrar(
    "vad-curve-model",
    "VAD step curve at filter 0.8 with a model, a stream per candidate [folder] [seconds] [runs]",
    run_vad_curve_model);

}  // namespace
