// Looped (streaming) evaluation of the two fixture models against the real
// toolkit: 800 samples at a time, frames becoming ready chunk by chunk, and
// the log-likelihoods of every frame.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "nnet3/decodable-online-looped.h"
#include "nnet_test_util.h"
#include "online2/online-nnet2-feature-pipeline.h"

using namespace kaldi;
using namespace kaldi::nnet3;
using nnet_test::KaldiRef;

namespace {

using nnet_test::MatrixFeatureSource;

struct Progress {
  int32 feat_frames, frames_decoded;
};

std::vector<Progress> ReadProgress(const std::string &path) {
  std::ifstream is(path);
  EXPECT_TRUE(is.good()) << "missing reference file " << path;
  std::vector<Progress> out;
  std::string line;
  while (std::getline(is, line)) {
    int chunk, samples, f, d;
    if (std::sscanf(line.c_str(), "chunk %d samples_in %d feat_frames %d frames_decoded %d", &chunk,
                    &samples, &f, &d) == 4)
      out.push_back({f, d});
  }
  return out;
}

// 16-bit mono samples after the canonical 44-byte header.
std::vector<BaseFloat> ReadWavSamples(const std::string &path) {
  std::ifstream is(path, std::ios::binary);
  EXPECT_TRUE(is.good()) << "missing reference file " << path;
  is.seekg(44);
  std::vector<BaseFloat> samples;
  int16_t s;
  while (is.read(reinterpret_cast<char *>(&s), 2)) samples.push_back(s);
  return samples;
}

NnetSimpleLoopedComputationOptions StreamOptions() {
  NnetSimpleLoopedComputationOptions opts;
  opts.extra_left_context_initial = 0;
  opts.frames_per_chunk = 10;
  opts.acoustic_scale = 0.1f;
  return opts;
}

struct LoopedCase {
  const char *model;
  const char *wave;
  int32 chunk;  // frames per chunk after rounding up to the modulus
};

class Looped : public ::testing::TestWithParam<LoopedCase> {
 protected:
  void SetUp() override {
    const LoopedCase c = GetParam();
    nnet_test::ReadPreparedNnet(KaldiRef(std::string("models/") + c.model + "/final.raw"), &nnet_);
    info_.reset(new DecodableNnetSimpleLoopedInfo(StreamOptions(), &nnet_));
    samples_ = ReadWavSamples(KaldiRef(std::string("wav/") + c.wave + ".wav"));
    progress_ = ReadProgress(
        KaldiRef(std::string("reference/") + c.model + "_" + c.wave + "_stream_progress.txt"));
    ref_ = nnet_test::ReadPlainMatrix(
        KaldiRef(std::string("reference/") + c.model + "_" + c.wave + "_stream_loglikes.txt"));
  }

  // Feeds 800 samples at a time through feed(n, last), checking the frames
  // ready after each chunk of samples against the toolkit, reading every newly ready
  // frame in order; returns the largest difference from the reference.
  template <class Feed>
  double Stream(OnlineFeatureInterface *features, Feed feed) {
    DecodableNnetLoopedOnline decodable(*info_, features, NULL);
    EXPECT_EQ(decodable.NumIndices(), 2);
    double max_diff = 0.0;
    int32 read = 0;
    size_t chunk = 0;
    for (size_t pos = 0; pos < samples_.size(); pos += 800, chunk++) {
      const size_t n = std::min<size_t>(800, samples_.size() - pos);
      feed(pos, n, pos + n == samples_.size());
      const int32 ready = decodable.NumFramesReady();
      if (chunk < progress_.size()) {
        EXPECT_EQ(features->NumFramesReady(), progress_[chunk].feat_frames) << "chunk " << chunk;
        EXPECT_EQ(ready, progress_[chunk].frames_decoded) << "chunk " << chunk;
      }
      for (; read < ready && read < ref_.NumRows(); read++)
        for (int32 k = 0; k < 2; k++)
          max_diff = std::max(max_diff,
                              std::fabs(double(decodable.LogLikelihood(read, k + 1)) - ref_(read, k)));
    }
    EXPECT_EQ(chunk, progress_.size());
    EXPECT_EQ(read, ref_.NumRows());
    EXPECT_TRUE(decodable.IsLastFrame(ref_.NumRows() - 1));
    return max_diff;
  }

  Nnet nnet_;
  std::unique_ptr<DecodableNnetSimpleLoopedInfo> info_;
  std::vector<BaseFloat> samples_;
  std::vector<Progress> progress_;
  Matrix<BaseFloat> ref_;
};

TEST_P(Looped, ChunkSizeAndContext) {
  const LoopedCase c = GetParam();
  int32 left, right;
  ComputeSimpleNnetContext(nnet_, &left, &right);
  EXPECT_EQ(info_->frames_per_chunk, c.chunk);
  EXPECT_EQ(info_->frames_left_context, left);
  EXPECT_EQ(info_->frames_right_context, right);
  EXPECT_EQ(info_->output_dim, 2);
}

TEST_P(Looped, MatrixFeaturesMatchToolkit) {
  const LoopedCase c = GetParam();
  Matrix<BaseFloat> feats = nnet_test::ReadPlainMatrix(
      KaldiRef(std::string("reference/") + c.wave + "_mfcc_hires_fullprec.txt"));
  ASSERT_EQ(feats.NumRows(), ref_.NumRows());
  MatrixFeatureSource source(feats);
  double diff = Stream(&source, [&](size_t, size_t n, bool last) {
    source.AddSamples(static_cast<int32>(n));
    if (last) source.Finish();
  });
  // The reference is 0.1 x log-softmax printed with 9 digits; evaluation order
  // and the collapsed LDA move it by about 1e-6.
  EXPECT_LT(diff, 1e-4);
  std::printf("%s %s: max abs difference %.3g\n", c.model, c.wave, diff);
}

TEST_P(Looped, OnlineMfccMatchesToolkit) {
  const LoopedCase c = GetParam();
  OnlineNnet2FeaturePipelineConfig config;
  config.feature_type = "mfcc";
  config.mfcc_config = KaldiRef(std::string("models/") + c.model + "/mfcc.conf");
  OnlineNnet2FeaturePipelineInfo pipeline_info(config);
  OnlineNnet2FeaturePipeline pipeline(pipeline_info);
  double diff = Stream(pipeline.InputFeature(), [&](size_t pos, size_t n, bool last) {
    SubVector<BaseFloat> samples(samples_.data() + pos, static_cast<int32>(n));
    pipeline.AcceptWaveform(8000.0f, samples);
    if (last) pipeline.InputFinished();
  });
  // Same as above: the online MFCC is the toolkit's to float rounding.
  EXPECT_LT(diff, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Looped,
                         ::testing::Values(LoopedCase{"tdnn", "speech", 10},
                                           LoopedCase{"tdnn", "short", 10},
                                           LoopedCase{"stats", "speech", 18},
                                           LoopedCase{"stats", "short", 18}));

}  // namespace
