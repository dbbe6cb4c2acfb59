// nnet-whole, nnet-looped: the network of both fixture models (tdnn, stats)
// over a 10-minute 8 kHz recording (the fixture speech.wav repeated to 600 s,
// or a given file), on one OpenBLAS thread.
//
//   zorvel-bench nnet-whole [file.wav]   whole-buffer evaluation as the
//       detection runs it (chunks of 150, extra context 60/10), compilation
//       included; features computed beforehand
//   zorvel-bench nnet-looped [file.wav]  the streaming path: online MFCC fed
//       800 samples at a time and the looped network (chunks of 10), every
//       frame read as it becomes ready; also the network alone
//
// Prints seconds (best of 3 runs) and the real-time factor (seconds per
// second of audio).
#include <cblas.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "engine/sad_engine.h"
#include "feat/feature-mfcc.h"
#include "nnet3/decodable-online-looped.h"
#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet3/nnet-utils.h"
#include "online2/online-nnet2-feature-pipeline.h"
#include "util/kaldi-io.h"

namespace {

using namespace kaldi;
using namespace kaldi::nnet3;

constexpr int kRate = 8000;
constexpr double kSeconds = 600.0;
constexpr int kRuns = 3;
constexpr int kChunkSamples = 800;
const char *const kModels[] = {"tdnn", "stats"};

std::string ModelDir(const char *model) {
  return std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/models/" + model;
}

bool LoadSignal(const std::vector<std::string> &args, Vector<BaseFloat> *out) {
  const std::string path =
      args.empty() ? std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/wav/speech.wav" : args[0];
  u64 count = 0;
  std::int16_t *samples = audio_load_mono(path.c_str(), &count, kRate, 0);
  if (!samples || count == 0) {
    std::free(samples);
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const u64 total = args.empty() ? static_cast<u64>(kSeconds * kRate) : count;
  out->Resize(static_cast<MatrixIndexT>(total), kUndefined);
  for (u64 i = 0; i < total; ++i) (*out)(static_cast<MatrixIndexT>(i)) = samples[i % count];
  std::free(samples);
  return true;
}

// The model as the detector prepares it.
void LoadModel(const char *model, Nnet *nnet) {
  Input ki;
  bool binary = false;
  if (!ki.Open(ModelDir(model) + "/final.raw", &binary))
    throw KaldiFatalError(std::string("cannot open the ") + model + " model");
  nnet->Read(ki.Stream(), binary);
  SetBatchnormTestMode(true, nnet);
  SetDropoutTestMode(true, nnet);
  CollapseModel(CollapseModelConfig(), nnet);
}

OnlineNnet2FeaturePipelineConfig PipelineConfig(const char *model) {
  OnlineNnet2FeaturePipelineConfig config;
  config.feature_type = "mfcc";
  config.mfcc_config = ModelDir(model) + "/mfcc.conf";
  return config;
}

// OpenBLAS starts its thread pool when it is loaded; idle pool threads
// still cost time, so the program restarts itself once with
// OPENBLAS_NUM_THREADS=1 (as the toolkit's timings were taken) before
// anything else.
void UseOneBlasThread(const char *name, const std::vector<std::string> &args) {
  if (std::getenv("OPENBLAS_NUM_THREADS") == NULL) {
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    std::vector<std::string> all = {"/proc/self/exe", name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all) argv.push_back(&a[0]);
    argv.push_back(NULL);
    std::fflush(stdout);
    execv(argv[0], argv.data());  // returns only on failure
  }
  openblas_set_num_threads(1);
}

template <class F>
double BestOf(F run) {
  double best = 1e30;
  for (int r = 0; r < kRuns; r++) {
    BenchTimer timer;
    run();
    best = std::min(best, timer.seconds());
  }
  return best;
}

void Report(const char *what, const char *model, double seconds, double audio_seconds) {
  std::printf("%-34s %-6s %8.3f s   RTF %.5f\n", what, model, seconds, seconds / audio_seconds);
}

// Runs fn(model, nnet, pipeline_info, wave, offline features, audio seconds)
// for both models, on one BLAS thread.
template <class F>
int ForEachModel(const char *name, const std::vector<std::string> &args, F fn) {
  UseOneBlasThread(name, args);
  Vector<BaseFloat> wave;
  if (!LoadSignal(args, &wave)) return 1;
  const double audio = wave.Dim() / double(kRate);
  for (const char *model : kModels) {
    Nnet nnet;
    LoadModel(model, &nnet);
    OnlineNnet2FeaturePipelineInfo info(PipelineConfig(model));
    Mfcc mfcc(info.mfcc_opts);
    Matrix<BaseFloat> feats;
    mfcc.ComputeFeatures(wave, kRate, 1.0f, &feats);
    fn(model, nnet, info, wave, feats, audio);
  }
  return 0;
}

int RunWhole(const std::vector<std::string> &args) {
  return ForEachModel("nnet-whole", args, [](const char *model, Nnet &nnet,
                                             const OnlineNnet2FeaturePipelineInfo &,
                                             const Vector<BaseFloat> &,
                                             const Matrix<BaseFloat> &feats, double audio) {
    NnetSimpleComputationOptions opts;
    opts.extra_left_context = 60;
    opts.extra_right_context = 10;
    opts.extra_left_context_initial = 0;
    opts.extra_right_context_final = 0;
    opts.frames_per_chunk = 150;
    opts.acoustic_scale = 1.0f;
    double checksum = 0.0;
    double seconds = BestOf([&]() {
      CachingOptimizingCompiler compiler(nnet, opts.optimize_config, opts.compiler_config);
      Vector<BaseFloat> no_priors, row(nnet.OutputDim("output"));
      DecodableNnetSimple decodable(opts, nnet, no_priors, feats, &compiler);
      checksum = 0.0;
      for (int32 t = 0; t < decodable.NumFrames(); t++) {
        decodable.GetOutputForFrame(t, &row);
        checksum += row(1);
      }
    });
    Report("nnet-whole (network, compile incl.)", model, seconds, audio);
    std::printf("  %d frames, mean speech log-posterior %.4f\n", feats.NumRows(),
                checksum / std::max(1, feats.NumRows()));
  });
}

// Reads every ready frame of decodable, in order, from *read on.
double ReadReady(DecodableNnetLoopedOnline *decodable, int32 *read) {
  double sum = 0.0;
  for (int32 ready = decodable->NumFramesReady(); *read < ready; ++*read)
    sum += decodable->LogLikelihood(*read, 1) + decodable->LogLikelihood(*read, 2);
  return sum;
}

class MatrixSource : public OnlineFeatureInterface {
 public:
  explicit MatrixSource(const Matrix<BaseFloat> &m) : m_(m) {}
  int32 Dim() const override { return m_.NumCols(); }
  int32 NumFramesReady() const override { return m_.NumRows(); }
  bool IsLastFrame(int32 f) const override { return f == m_.NumRows() - 1; }
  BaseFloat FrameShiftInSeconds() const override { return 0.01f; }
  void GetFrame(int32 f, VectorBase<BaseFloat> *v) override { v->CopyFromVec(m_.Row(f)); }

 private:
  const Matrix<BaseFloat> &m_;
};

int RunLooped(const std::vector<std::string> &args) {
  return ForEachModel("nnet-looped", args, [](const char *model, Nnet &nnet,
                                              const OnlineNnet2FeaturePipelineInfo &pipeline_info,
                                              const Vector<BaseFloat> &wave,
                                              const Matrix<BaseFloat> &feats, double audio) {
    NnetSimpleLoopedComputationOptions opts;
    opts.extra_left_context_initial = 0;
    opts.frames_per_chunk = 10;
    opts.acoustic_scale = 0.1f;
    std::unique_ptr<DecodableNnetSimpleLoopedInfo> info;
    double compile = BestOf([&]() { info.reset(new DecodableNnetSimpleLoopedInfo(opts, &nnet)); });
    Report("nnet-looped info (compilation)", model, compile, audio);

    double checksum = 0.0;
    double streaming = BestOf([&]() {
      OnlineNnet2FeaturePipeline pipeline(pipeline_info);
      DecodableNnetLoopedOnline decodable(*info, pipeline.InputFeature(), NULL);
      int32 read = 0;
      checksum = 0.0;
      for (int32 pos = 0; pos < wave.Dim(); pos += kChunkSamples) {
        const int32 n = std::min(kChunkSamples, wave.Dim() - pos);
        pipeline.AcceptWaveform(kRate, wave.Range(pos, n));
        if (pos + n == wave.Dim()) pipeline.InputFinished();
        checksum += ReadReady(&decodable, &read);
      }
    });
    Report("nnet-looped (online MFCC + network)", model, streaming, audio);

    double network = BestOf([&]() {
      MatrixSource source(feats);
      DecodableNnetLoopedOnline decodable(*info, &source, NULL);
      int32 read = 0;
      ReadReady(&decodable, &read);
    });
    Report("nnet-looped (network alone)", model, network, audio);
    std::printf("  %d frames, %d distinct chunk plans, checksum %.3f\n", feats.NumRows(),
                info->NumDistinctPlans(), checksum);
  });
}

const BenchRegistrar kWhole("nnet-whole",
                            "whole-buffer network evaluation, tdnn and stats, 10 min",
                            RunWhole);
const BenchRegistrar kLooped("nnet-looped",
                             "streaming online MFCC + looped network, tdnn and stats, 10 min",
                             RunLooped);

}  // namespace
