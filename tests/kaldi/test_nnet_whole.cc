// Whole-buffer evaluation (DecodableNnetSimple) of the two fixture models
// against the real toolkit's outputs on the same features.
#include <cmath>
#include <cstdio>

#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;
using nnet_test::KaldiRef;

namespace {

struct WholeCase {
  const char *model;
  const char *wave;
};

class WholeBuffer : public ::testing::TestWithParam<WholeCase> {};

// The options the whole-buffer detection uses.
NnetSimpleComputationOptions DetectionOptions() {
  NnetSimpleComputationOptions opts;
  opts.extra_left_context = 60;
  opts.extra_right_context = 10;
  opts.extra_left_context_initial = 0;
  opts.extra_right_context_final = 0;
  opts.frames_per_chunk = 150;
  opts.acoustic_scale = 1.0f;
  return opts;
}

TEST_P(WholeBuffer, MatchesToolkitLogSoftmax) {
  const WholeCase c = GetParam();
  Nnet nnet;
  nnet_test::ReadPreparedNnet(KaldiRef(std::string("models/") + c.model + "/final.raw"), &nnet);
  Matrix<BaseFloat> feats =
      nnet_test::ReadPlainMatrix(KaldiRef(std::string("reference/") + c.wave + "_mfcc_hires_fullprec.txt"));
  Matrix<BaseFloat> ref = nnet_test::ReadPlainMatrix(
      KaldiRef(std::string("reference/") + c.model + "_" + c.wave + "_whole_nnet_logsoftmax.txt"));
  ASSERT_GT(feats.NumRows(), 0);
  ASSERT_EQ(feats.NumRows(), ref.NumRows());

  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  Vector<BaseFloat> no_priors;
  DecodableNnetSimple decodable(DetectionOptions(), nnet, no_priors, feats, &compiler);
  ASSERT_EQ(decodable.NumFrames(), ref.NumRows());
  ASSERT_EQ(decodable.OutputDim(), 2);
  Vector<BaseFloat> row(2);
  double max_diff = 0.0;
  for (int32 t = 0; t < decodable.NumFrames(); t++) {
    decodable.GetOutputForFrame(t, &row);
    for (int32 k = 0; k < 2; k++) max_diff = std::max(max_diff, std::fabs(double(row(k)) - ref(t, k)));
  }
  // The reference is printed with 9 significant digits from single-precision
  // arithmetic; collapsing the LDA into the next layer and a different
  // summation order move outputs by about 1e-6.
  EXPECT_LT(max_diff, 1e-4) << c.model << " " << c.wave;
  std::printf("%s %s: max abs difference %.3g\n", c.model, c.wave, max_diff);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WholeBuffer,
                         ::testing::Values(WholeCase{"tdnn", "speech"}, WholeCase{"tdnn", "short"},
                                           WholeCase{"stats", "speech"},
                                           WholeCase{"stats", "short"}));

}  // namespace
