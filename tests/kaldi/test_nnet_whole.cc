// Whole-buffer evaluation (DecodableNnetSimple) of the two fixture models
// against the real toolkit's outputs on the same features.
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;
using nnet_test::KaldiRef;

namespace {

// Runs stored features through a network and compares the outputs, frame by frame, with stored
// log-softmax values. WholeCase holds the two names from which the parameterised test builds its
// file paths, and DetectionOptions gives both tests the same chunking. The threaded test needs no
// reference file: it evaluates prefixes of one feature matrix one after another, then again from
// six threads, and demands equal results.
struct WholeCase {
  const char *model;
  const char *wave;
};

class WholeBuffer : public ::testing::TestWithParam<WholeCase> {};

// The options the whole-buffer detection uses.
NnetSimpleComputationOptions DetectionOptions() {
  NnetSimpleComputationOptions opts;
  // Extra context applies where chunks meet inside the wave. The two zeros below switch it off at
  // the start and the end; a negative value there would mean the ordinary extra context instead.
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
  // With no rows the comparison loop would not run and the test would pass without checking
  // anything.
  ASSERT_GT(feats.NumRows(), 0);
  ASSERT_EQ(feats.NumRows(), ref.NumRows());

  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  // An empty prior vector means no log-priors are subtracted, so the outputs stay plain
  // log-softmax values like the reference.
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

// Detections on several threads share one network and one compiler.
TEST(WholeBufferThreads, SharedCompilerGivesTheSameOutputs) {
  for (const char *model : {"tdnn", "stats"}) {
    Nnet nnet;
    nnet_test::ReadPreparedNnet(KaldiRef(std::string("models/") + model + "/final.raw"), &nnet);
    Matrix<BaseFloat> feats = nnet_test::ReadPlainMatrix(KaldiRef("reference/speech_mfcc_hires_fullprec.txt"));
    ASSERT_GT(feats.NumRows(), 100);
    CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
    auto run = [&](int32 frames, Matrix<BaseFloat> *out) {
      // A view of the first rows, not a copy; the runs only read feats, so threads can share it.
      SubMatrix<BaseFloat> part(feats, 0, frames, 0, feats.NumCols());
      Vector<BaseFloat> no_priors;
      DecodableNnetSimple d(DetectionOptions(), nnet, no_priors, part, &compiler);
      out->Resize(d.NumFrames(), d.OutputDim());
      for (int32 t = 0; t < d.NumFrames(); t++) {
        SubVector<BaseFloat> row(*out, t);
        d.GetOutputForFrame(t, &row);
      }
    };
    const int32 kThreads = 6;
    std::vector<Matrix<BaseFloat>> alone(kThreads), together(kThreads);
    // Different lengths give different chunk shapes to compile.
    auto frames_of = [&](int32 i) { return feats.NumRows() - 37 * i; };
    // With 783 feature rows the lengths are 783, 746, 709, 672, 635 and 598, so the final chunks
    // hold 33, 146, 109, 72, 35 and 148 frames.
    for (int32 i = 0; i < kThreads; i++) run(frames_of(i), &alone[i]);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop moves on while the thread runs. Each thread
    // writes only its own element of together, so the results need no lock.
    for (int32 i = 0; i < kThreads; i++)
      threads.emplace_back([&, i]() { for (int r = 0; r < 3; r++) run(frames_of(i), &together[i]); });
    for (auto &th : threads) th.join();
    for (int32 i = 0; i < kThreads; i++) EXPECT_TRUE(alone[i].Equal(together[i])) << model << " thread " << i;
    EXPECT_LE(compiler.NumCached(), 64);
  }
}

// A new pair needs the model's final.raw, the wave's feature text and a log-softmax reference
// named after both.
INSTANTIATE_TEST_SUITE_P(Fixtures, WholeBuffer,
                         ::testing::Values(WholeCase{"tdnn", "speech"}, WholeCase{"tdnn", "short"},
                                           WholeCase{"stats", "speech"},
                                           WholeCase{"stats", "short"}));

}  // namespace
