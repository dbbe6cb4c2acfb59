// Neural speech detection over ten minutes of audio, whole-buffer and
// streaming, with the time split into features, network and decoder.
//
//   zorvel-bench sad-detect [model folder ...]
//   zorvel-bench sad-stream [model folder ...]
//
// Without folders: the reference models tdnn and stats and the demo model.
// The signal is the reference speech.wav over and over, each copy followed
// by a second of its own leading noise, cut to 600 s at 8000 Hz.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "decoder/decodable-matrix.h"
#include "engine/sad_detect_steps.h"
#include "engine/sad_stream.h"
#include "fstext/fstext-utils.h"

namespace {

using namespace kaldi;

// Also stands for one second of samples: ten_minutes() uses it as the shortest recording it
// accepts.
const u64 kRate = 8000;
const u64 kSignalSamples = 600 * kRate;
// 100 ms of audio, so the 4,800,000-sample signal takes 6000 feeds.
const u64 kChunk = 800;  // samples per streaming feed

struct Reference {
    const char* name;  // model folder's last component
    double whole_s;    // the toolkit on one core, same length of audio
    double stream_s;
};
// A folder without an entry here is still timed, just without a comparison.
const Reference kReferences[] = {{"tdnn", 0.55, 1.0}, {"stats", 0.8, 3.5}};

// Matches on the end of the path, slash included, so "models/tdnn" is found, while
// "models/my-tdnn", a bare "tdnn" and "models/tdnn/" give null.
const Reference* reference_for(const std::string& folder) {
    for (const Reference& r : kReferences) {
        const std::string tail = std::string("/") + r.name;
        // The length test must come first: the sizes are unsigned, and a folder shorter than the
        // tail would make the subtraction wrap.
        if (folder.size() >= tail.size() && folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0)
            return &r;
    }
    return nullptr;
}

// Samples of a canonical 16-bit mono WAV file (44-byte header).
std::vector<std::int16_t> read_wav(const std::string& path) {
    // A file that can't be opened leaves the byte vector empty, so the result is empty too and
    // ten_minutes() turns it down.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    // Low byte first: 0x34 0x12 becomes 0x1234. Going through unsigned char stops a low byte of
    // 0x80 or more from sign-extending over the high one. An odd last byte is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return samples;
}

// Returns an empty signal when the recording is unreadable or shorter than a second; run() reports
// that as an error. The length check also keeps the 6400-sample copies below inside the recording.
std::vector<std::int16_t> ten_minutes() {
    const std::vector<std::int16_t> speech =
        read_wav(std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/wav/speech.wav");
    std::vector<std::int16_t> signal;
    if (speech.size() < kRate)
        return signal;
    signal.reserve(kSignalSamples);
    // With a 7.85 s recording, a pass adds 62,800 + 8000 = 70,800 samples, so 68 passes reach
    // 4,814,400 and the resize below cuts the last 14,400.
    while (signal.size() < kSignalSamples) {
        signal.insert(signal.end(), speech.begin(), speech.end());
        // the recording opens with 0.8 s of noise alone; 1 s of pause
        signal.insert(signal.end(), speech.begin(), speech.begin() + 6400);
        signal.insert(signal.end(), speech.begin(), speech.begin() + 1600);
    }
    signal.resize(kSignalSamples);
    return signal;
}

// The values keep their 16-bit integer scale; nothing is normalised to 1.0.
Vector<BaseFloat> as_floats(const std::int16_t* x, u64 n) {
    Vector<BaseFloat> v(static_cast<MatrixIndexT>(n));
    for (u64 i = 0; i < n; ++i)
        v(static_cast<MatrixIndexT>(i)) = x[i];
    return v;
}

int count_speech(const std::vector<int>& labels) {
    int n = 0;
    for (int l : labels)
        n += l == 2;
    return n;
}

// A reference of 0 means there is none. A factor below 1 is faster than the toolkit: 0.275 s
// against 0.55 s prints x0.50.
void print_factor(const char* what, double seconds, double reference) {
    if (reference > 0)
        std::printf("  %-28s %8.3f s   (toolkit %.2f s: x%.2f)\n", what, seconds, reference,
                    seconds / reference);
    else
        std::printf("  %-28s %8.3f s\n", what, seconds);
}

// The three steps, their sum and the engine's own call, each against the
// toolkit's time for the whole path where there is one.
void print_split(const std::array<const char*, 3>& names, const std::array<double, 3>& seconds,
                 const char* whole_name, double whole_s, double reference) {
    for (int i = 0; i < 3; ++i)
        print_factor(names[i], seconds[i], 0);
    print_factor("steps together", seconds[0] + seconds[1] + seconds[2], reference);
    print_factor(whole_name, whole_s, reference);
}

// Folders on the command line replace the defaults rather than adding to them.
std::vector<std::string> model_folders(const std::vector<std::string>& args) {
    if (!args.empty())
        return args;
    const std::string fx = std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/models/";
    return {fx + "tdnn", fx + "stats", std::string(ZORVEL_SOURCE_DIR) + "/demo/model"};
}

// Makes `folder` the process-wide model (sad_detect reads that one) and
// names it in the report; null when it does not load.
std::shared_ptr<SadModel> load_model(const std::string& folder) {
    // The name is printed after the load succeeds, so a failed folder leaves no heading in the
    // report. The returned pointer shares ownership, which keeps the model alive while the caller
    // measures with it.
    if (!sad_global_load(folder.c_str())) {
        std::fprintf(stderr, "cannot load model %s\n", folder.c_str());
        return nullptr;
    }
    std::printf("%s\n", folder.c_str());
    return sad_global_acquire();
}

// The whole-buffer path step by step, then sad_detect itself.
bool bench_detect_model(const std::string& folder, const std::vector<std::int16_t>& signal) {
    const std::shared_ptr<SadModel> model = load_model(folder);
    if (!model)
        return false;
    const Reference* ref = reference_for(folder);

    // A timer runs from its construction, so each one is declared right before its step and read
    // right after it.
    BenchTimer t_features;
    Matrix<BaseFloat> feats = sad_whole_features(*model, signal.data(), signal.size(), kRate);
    const double features_s = t_features.seconds();

    BenchTimer t_network;
    Matrix<BaseFloat> scores = sad_whole_network(*model, feats);
    const double network_s = t_network.seconds();

    BenchTimer t_decoder;
    // Rewrites the scores in place, and the decoder reads the same matrix, so the order matters.
    // Its time counts towards the decoder.
    sad_whole_correct(*model, &scores);
    std::vector<int> labels;
    sad_whole_decode(*model, scores, &labels);
    const double decoder_s = t_decoder.seconds();

    BenchTimer t_whole;
    // Takes no model argument and works on the one load_model() made process-wide, the same model
    // the steps above used.
    const int result = sad_detect(signal.data(), signal.size(), kRate, 0, nullptr, nullptr);
    const double whole_s = t_whole.seconds();

    std::printf("  %d frames, %d speech, result %d\n", feats.NumRows(), count_speech(labels), result);
    print_split({"features (MFCC)", "network", "decoder (with exp/prior/log)"},
                {features_s, network_s, decoder_s}, "sad_detect (second run)", whole_s,
                ref ? ref->whole_s : 0);
    return true;
}

// The streaming path: features alone, features with the looped network,
// the decoder over the network's scores, then a SadStream itself.
bool bench_stream_model(const std::string& folder, const std::vector<std::int16_t>& signal) {
    const std::shared_ptr<SadModel> model = load_model(folder);
    if (!model)
        return false;
    const Reference* ref = reference_for(folder);
    const u64 n = signal.size();

    // The pipeline is built and destroyed inside the block, so both costs are in the measured
    // time.
    BenchTimer t_features;
    {
        OnlineNnet2FeaturePipeline pipeline(*model->pipeline_info);
        OnlineFeatureInterface* feats = pipeline.InputFeature();
        Vector<BaseFloat> frame(feats->Dim());
        // Lives across the chunks, so every frame is fetched once, as soon as it is ready.
        int32 read = 0;
        for (u64 off = 0; off < n; off += kChunk) {
            const u64 count = std::min(kChunk, n - off);
            pipeline.AcceptWaveform(static_cast<BaseFloat>(kRate), as_floats(signal.data() + off, count));
            // Must come before the loop below, so that it also drains frames that become ready
            // only once the input has ended.
            if (off + count >= n)
                pipeline.InputFinished();
            for (; read < feats->NumFramesReady(); ++read)
                feats->GetFrame(read, &frame);
        }
    }
    const double features_s = t_features.seconds();

    BenchTimer t_with_network;
    Matrix<BaseFloat> loglikes;
    {
        OnlineNnet2FeaturePipeline pipeline(*model->pipeline_info);
        // The null argument means the network gets no i-vector features.
        nnet3::DecodableNnetLoopedOnline decodable(*model->looped_info, pipeline.InputFeature(), nullptr);
        std::vector<std::vector<BaseFloat>> rows;
        int32 read = 0;
        for (u64 off = 0; off < n; off += kChunk) {
            const u64 count = std::min(kChunk, n - off);
            pipeline.AcceptWaveform(static_cast<BaseFloat>(kRate), as_floats(signal.data() + off, count));
            if (off + count >= n)
                pipeline.InputFinished();
            // Score indices count from 1; scores 1 and 2 end up in columns 0 and 1 of loglikes.
            // The rows are gathered first because the matrix is sized once the frame count is
            // known.
            for (; read < decodable.NumFramesReady(); ++read)
                rows.push_back({decodable.LogLikelihood(read, 1), decodable.LogLikelihood(read, 2)});
        }
        loglikes.Resize(static_cast<MatrixIndexT>(rows.size()), 2);
        for (std::size_t t = 0; t < rows.size(); ++t)
            for (int k = 0; k < 2; ++k)
                loglikes(static_cast<MatrixIndexT>(t), k) = rows[t][k];
    }
    // The second pass computes the features again, so their time from the first pass is taken off:
    // 1.0 s in all with 0.4 s of features leaves 0.6 s for the network. Copying the rows is
    // included.
    const double network_s = t_with_network.seconds() - features_s;

    BenchTimer t_decoder;
    {
        DecodableMatrixScaled decodable(loglikes, 1.0f);
        FasterDecoder decoder(*model->graph, model->decoder_options);
        decoder.Decode(&decodable);
        Lattice path;
        // False leaves final-state costs out of the choice of path. The path itself is dropped;
        // just the time is of interest.
        decoder.GetBestPath(&path, false);
    }
    const double decoder_s = t_decoder.seconds();

    BenchTimer t_stream;
    // The stream gets a raw pointer, so the shared pointer above has to stay in scope until the
    // stream is finished.
    SadStream* s = sad_stream_create(model.get());
    int changes = 0, label = 0;
    for (u64 off = 0; off < n; off += kChunk) {
        const u64 count = std::min(kChunk, n - off);
        // The last argument turns true with the final chunk, so no empty closing feed is needed.
        const int now = sad_stream_feed(s, signal.data() + off, count, kRate, off + count >= n);
        // The label starts at 0, so a nonzero first answer counts as a change: 0, 2, 2, 1 makes
        // two.
        changes += now != label;
        label = now;
    }
    u64 fed = 0, start = 0, end = 0;
    const int found = sad_stream_finish(s, &fed, &start, &end);
    const double stream_s = t_stream.seconds();

    std::printf("  %d frames, %d label changes, found %d (%llu..%llu)\n", loglikes.NumRows(), changes,
                found, static_cast<unsigned long long>(start), static_cast<unsigned long long>(end));
    print_split({"features (online MFCC)", "looped network", "decoder"},
                {features_s, network_s, decoder_s}, "SadStream (800-sample feeds)", stream_s,
                ref ? ref->stream_s : 0);
    return true;
}

// Shared by both subcommands, which differ in the function passed as `one`. A folder that fails is
// counted and the rest still run; the exit code is 1 if there was a failure.
int run(const std::vector<std::string>& args, bool (*one)(const std::string&, const std::vector<std::int16_t>&)) {
    const std::vector<std::int16_t> signal = ten_minutes();
    if (signal.empty()) {
        std::fprintf(stderr, "cannot read the reference speech.wav\n");
        return 1;
    }
    std::printf("signal: %.0f s at 8000 Hz\n", signal.size() / 8000.0);
    int failures = 0;
    for (const std::string& folder : model_folders(args))
        failures += !one(folder, signal);
    sad_global_unload();
    return failures ? 1 : 0;
}

// Constructing this object adds the subcommand to the registry; the lambda ties run() to its
// per-model function.
const BenchRegistrar detect_registrar("sad-detect",
                                      "whole-buffer neural detection of 10 min: MFCC, network, decoder",
                                      [](const std::vector<std::string>& a) { return run(a, bench_detect_model); });
const BenchRegistrar stream_registrar("sad-stream",
                                      "streaming neural detection of 10 min in 800-sample feeds",
                                      [](const std::vector<std::string>& a) { return run(a, bench_stream_model); });

}  // namespace
