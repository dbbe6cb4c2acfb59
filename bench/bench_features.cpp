// mfcc: high-resolution MFCC features (40 bins, 40 cepstra, 40 Hz to Nyquist
// minus 200 Hz, no energy, no dither: the model folders' mfcc.conf) of a
// 10-minute 8 kHz recording, offline in one call and online fed in 800-sample
// pieces; prints seconds and the real-time factor (seconds per second of audio).
//
//   zorvel-bench mfcc [file.wav]
//
// Without a file the recording is the fixture speech.wav repeated to 600 s.
#include "bench_registry.h"
#include "engine/sad_engine.h"
#include "feat/feature-mfcc.h"
#include "feat/online-feature.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr double kDefaultSeconds = 600.0;
constexpr int kRuns = 3;
// A tenth of a second of audio at 8000 Hz.
constexpr int kChunk = 800;
const char* const kSpeechWav = ZORVEL_FIXTURES_DIR "/kaldi-ref/wav/speech.wav";

kaldi::MfccOptions hires_options() {
    kaldi::MfccOptions opts;
    opts.frame_opts.samp_freq = kRate;
    // Dither would add random noise to the samples; without it repeated runs compute the same
    // features.
    opts.frame_opts.dither = 0.0f;
    opts.use_energy = false;
    opts.mel_opts.num_bins = 40;
    opts.num_ceps = 40;
    opts.mel_opts.low_freq = 40;
    // A value of zero or less counts from the Nyquist frequency: 4000 - 200 gives an upper edge of
    // 3800 Hz.
    opts.mel_opts.high_freq = -200;
    return opts;
}

// The file as 8 kHz mono samples; repeated to `seconds` when seconds > 0.
bool load_signal(const std::string& path, double seconds, kaldi::Vector<kaldi::BaseFloat>* out) {
    u64 count = 0;
    std::int16_t* samples = audio_load_mono(path.c_str(), &count, kRate, 0);
    // An empty recording must be refused here, because the copy loop below takes i modulo count.
    if (!samples || count == 0) {
        std::free(samples);
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    // The default of 600 s gives 4,800,000 samples; with seconds at 0 the file keeps its own
    // length.
    const u64 total = seconds > 0 ? static_cast<u64>(seconds * kRate) : count;
    // The elements start out undefined, which is enough because the loop writes each of them.
    out->Resize(static_cast<kaldi::MatrixIndexT>(total), kaldi::kUndefined);
    // The index wraps at the end of the file, so a shorter recording repeats and a longer one is
    // cut. Values keep their 16-bit scale and are not normalised to 1.
    for (u64 i = 0; i < total; ++i)
        (*out)(static_cast<kaldi::MatrixIndexT>(i)) = samples[i % count];
    std::free(samples);
    return true;
}

int run_mfcc(const std::vector<std::string>& args) {
    kaldi::Vector<kaldi::BaseFloat> wave;
    const bool own_file = !args.empty();
    // A given file is measured at its own length; only the fixture is repeated.
    if (!load_signal(own_file ? args[0] : kSpeechWav, own_file ? 0.0 : kDefaultSeconds, &wave))
        return 1;
    const double audio_seconds = static_cast<double>(wave.Dim()) / kRate;
    const kaldi::MfccOptions opts = hires_options();

    double offline_best = 0, online_best = 0;
    int frames = 0;
    try {
        for (int r = 0; r < kRuns; ++r) {
            // A new extractor for each run, built before the timer starts, keeps setup out of the
            // measured time.
            kaldi::Mfcc mfcc(opts);
            kaldi::Matrix<kaldi::BaseFloat> feats;
            BenchTimer timer;
            // The warp factor 1.0 means no vocal tract length warping.
            mfcc.ComputeFeatures(wave, kRate, 1.0, &feats);
            const double s = timer.seconds();
            // Kept as the reference that the online runs below must match.
            frames = feats.NumRows();
            if (r == 0 || s < offline_best) offline_best = s;
        }
        for (int r = 0; r < kRuns; ++r) {
            kaldi::OnlineMfcc online(opts);
            BenchTimer timer;
            // The last piece may be shorter: 2000 samples would arrive as 800, 800 and 400.
            for (int start = 0; start < wave.Dim(); start += kChunk)
                online.AcceptWaveform(kRate, wave.Range(start, std::min(kChunk, wave.Dim() - start)));
            // Belongs to the timed part, since frames held back until the end of the input are
            // computed here.
            online.InputFinished();
            const double s = timer.seconds();
            // Different frame counts would mean the two timings cover different work, so the
            // benchmark stops instead of printing them.
            if (online.NumFramesReady() != frames) {
                std::fprintf(stderr, "online gave %d frames, offline %d\n", online.NumFramesReady(),
                             frames);
                return 1;
            }
            if (r == 0 || s < online_best) online_best = s;
        }
    } catch (const kaldi::KaldiFatalError& e) {
        std::fprintf(stderr, "feature computation failed: %s\n", e.what());
        return 1;
    }
    std::printf("audio: %.1f s, %d frames of 40 hires MFCC (best of %d runs)\n", audio_seconds,
                frames, kRuns);
    // The two figures are reciprocal: 1.2 s for 600 s of audio is a factor of 0.002, or 500x.
    std::printf("offline: %.4f s  real-time factor %.6f  (%.0fx faster than real time)\n",
                offline_best, offline_best / audio_seconds, audio_seconds / offline_best);
    std::printf("online, %d-sample pieces: %.4f s  real-time factor %.6f  (%.0fx)\n", kChunk,
                online_best, online_best / audio_seconds, audio_seconds / online_best);
    return 0;
}

const BenchRegistrar registrar("mfcc", "hires MFCC of 10 min at 8 kHz (or a file): offline and online",
                               run_mfcc);

}  // namespace
