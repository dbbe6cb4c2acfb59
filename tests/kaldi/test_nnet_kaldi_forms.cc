// Small models written out token for token as the toolkit's Write functions
// lay them down (text form), for the layers the speech-activity, TDNN,
// TDNN-F and LSTM recipes produce. Each is read, evaluated in test mode and
// written back; the outputs are worked out independently below.
#include <cmath>
#include <sstream>

#include "nnet3/decodable-online-looped.h"
#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;

namespace {

const int32 kFrames = 7;

// Input frame t: (t + 1, 2 - t) / 4, small enough to keep the gates off
// saturation.
float In(int32 t, int32 k) { return (k == 0 ? t + 1.0f : 2.0f - t) / 4.0f; }

Matrix<BaseFloat> Features() {
  Matrix<BaseFloat> m(kFrames, 2);
  for (int32 t = 0; t < kFrames; t++)
    for (int32 k = 0; k < 2; k++) m(t, k) = In(t, k);
  return m;
}

float Sigm(float v) { return 1.0f / (1.0f + std::exp(-v)); }

// Whole-buffer output (one chunk) and looped output (chunks of 2) of a
// model, test mode on.
void EvaluateBoth(const std::string &model, Matrix<BaseFloat> *whole, Matrix<BaseFloat> *looped) {
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "");
  SetBatchnormTestMode(true, &nnet);
  SetDropoutTestMode(true, &nnet);
  Matrix<BaseFloat> feats = Features();
  NnetSimpleComputationOptions opts;
  opts.acoustic_scale = 1.0f;
  opts.frames_per_chunk = 100;
  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  Vector<BaseFloat> no_priors;
  DecodableNnetSimple d(opts, nnet, no_priors, feats, &compiler);
  whole->Resize(d.NumFrames(), d.OutputDim());
  for (int32 t = 0; t < d.NumFrames(); t++) {
    SubVector<BaseFloat> row(*whole, t);
    d.GetOutputForFrame(t, &row);
  }
  NnetSimpleLoopedComputationOptions lopts;
  lopts.frames_per_chunk = 2;
  lopts.acoustic_scale = 1.0f;
  DecodableNnetSimpleLoopedInfo info(lopts, &nnet);
  nnet_test::MatrixFeatureSource source(feats);
  source.Finish();
  DecodableNnetLoopedOnline l(info, &source, NULL);
  looped->Resize(l.NumFramesReady(), info.output_dim);
  for (int32 t = 0; t < l.NumFramesReady(); t++)
    for (int32 k = 0; k < info.output_dim; k++) (*looped)(t, k) = l.LogLikelihood(t, k + 1);
}

// Written in either form and read back, the network writes the same text.
void ExpectRewritesTheSame(const std::string &model) {
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "");
  std::ostringstream text;
  nnet.Write(text, false);
  EXPECT_EQ(text.str(), model);
  std::ostringstream binary;
  nnet.Write(binary, true);
  Nnet again;
  std::istringstream is(binary.str());
  again.Read(is, true);
  std::ostringstream text2;
  again.Write(text2, false);
  EXPECT_EQ(text2.str(), model);
}

// A fast-LSTMP layer with dropout as the recipes' xconfig lays it out (cell
// dim 1, recurrent projection 1): the mask node reads itself, which the
// toolkit allows because the mask needs no input at all.
const char *kLstmModel =
    "<Nnet3> \n"
    "input-node name=input dim=2\n"
    "component-node name=lstm1.W_all component=lstm1.W_all input=Append(input, IfDefined(Offset(lstm1.r_trunc, -1)))\n"
    "component-node name=lstm1.dropout_mask component=lstm1.dropout_mask input=lstm1.dropout_mask\n"
    "component-node name=lstm1.lstm_nonlin component=lstm1.lstm_nonlin input=Append(lstm1.W_all, "
    "IfDefined(Offset(lstm1.c_trunc, -1)), lstm1.dropout_mask)\n"
    "dim-range-node name=lstm1.c input-node=lstm1.lstm_nonlin dim-offset=0 dim=1\n"
    "dim-range-node name=lstm1.m input-node=lstm1.lstm_nonlin dim-offset=1 dim=1\n"
    "component-node name=lstm1.rp component=lstm1.W_rp input=lstm1.m\n"
    "dim-range-node name=lstm1.r input-node=lstm1.rp dim-offset=0 dim=1\n"
    "component-node name=lstm1.cr_trunc component=lstm1.cr_trunc input=Append(lstm1.c, lstm1.r)\n"
    "dim-range-node name=lstm1.c_trunc input-node=lstm1.cr_trunc dim-offset=0 dim=1\n"
    "dim-range-node name=lstm1.r_trunc input-node=lstm1.cr_trunc dim-offset=1 dim=1\n"
    "output-node name=output input=lstm1.rp objective=linear\n"
    "\n"
    "<NumComponents> 5 \n"
    "<ComponentName> lstm1.W_all <NaturalGradientAffineComponent> <MaxChange> 0.75 <LearningRate> 0.001 "
    "<LinearParams>  [\n"
    "  0.5 -0.25 0.3 \n"
    "  0.1 0.2 -0.4 \n"
    "  0.6 -0.3 0.2 \n"
    "  -0.2 0.4 0.5 ]\n"
    "<BiasParams>  [ 0.1 -0.2 0.05 0.3 ]\n"
    "<RankIn> 2 <RankOut> 2 <UpdatePeriod> 4 <NumSamplesHistory> 2000 <Alpha> 4 "
    "</NaturalGradientAffineComponent> \n"
    "<ComponentName> lstm1.dropout_mask <DropoutMaskComponent> <OutputDim> 3 <DropoutProportion> 0.2 "
    "<TestMode> F </DropoutMaskComponent> \n"
    "<ComponentName> lstm1.lstm_nonlin <LstmNonlinearityComponent> <MaxChange> 0.75 <LearningRate> 0.001 "
    "<Params>  [\n"
    "  0.5 \n"
    "  -0.25 \n"
    "  0.75 ]\n"
    "<ValueAvg>  [\n"
    "  0 \n"
    "  0 \n"
    "  0 \n"
    "  0 \n"
    "  0 ]\n"
    "<DerivAvg>  [\n"
    "  0 \n"
    "  0 \n"
    "  0 \n"
    "  0 \n"
    "  0 ]\n"
    "<SelfRepairConfig>  [ 0.05 0.05 0.2 0.05 0.2 1e-05 1e-05 1e-05 1e-05 1e-05 ]\n"
    "<SelfRepairProb>  [ 0 0 0 0 0 ]\n"
    "<UseDropout> T <Count> 0 </LstmNonlinearityComponent> \n"
    "<ComponentName> lstm1.W_rp <NaturalGradientAffineComponent> <MaxChange> 0.75 <LearningRate> 0.001 "
    "<LinearParams>  [\n"
    "  1.5 ]\n"
    "<BiasParams>  [ -0.1 ]\n"
    "<RankIn> 1 <RankOut> 1 <UpdatePeriod> 4 <NumSamplesHistory> 2000 <Alpha> 4 "
    "</NaturalGradientAffineComponent> \n"
    "<ComponentName> lstm1.cr_trunc <BackpropTruncationComponent> <Dim> 2 <Scale> 1 <ClippingThreshold> 30 "
    "<ZeroingThreshold> 15 <ZeroingInterval> 20 <RecurrenceInterval> 1 <NumElementsClipped> 0 "
    "<NumElementsZeroed> 0 <NumElementsProcessed> 0 <NumZeroingBoundaries> 0 "
    "</BackpropTruncationComponent> \n"
    "</Nnet3> ";

TEST(KaldiForms, FastLstmWithDropoutMask) {
  ExpectRewritesTheSame(kLstmModel);
  Matrix<BaseFloat> whole, looped;
  EvaluateBoth(kLstmModel, &whole, &looped);
  ASSERT_EQ(whole.NumRows(), kFrames);
  ASSERT_EQ(looped.NumRows(), kFrames);
  const float w[4][3] = {{0.5f, -0.25f, 0.3f}, {0.1f, 0.2f, -0.4f}, {0.6f, -0.3f, 0.2f},
                         {-0.2f, 0.4f, 0.5f}};
  const float b[4] = {0.1f, -0.2f, 0.05f, 0.3f};
  // Test mode: the mask is 1 - 0.2 on each of the i, f and o gates.
  const float mask = 0.8f;
  float c_prev = 0.0f, r_prev = 0.0f;  // IfDefined: nothing before frame 0
  for (int32 t = 0; t < kFrames; t++) {
    float z[4];
    for (int32 g = 0; g < 4; g++) z[g] = w[g][0] * In(t, 0) + w[g][1] * In(t, 1) + w[g][2] * r_prev + b[g];
    float i = Sigm(z[0] + 0.5f * c_prev), f = Sigm(z[1] - 0.25f * c_prev);
    float c = f * mask * c_prev + i * mask * std::tanh(z[2]);
    float o = Sigm(z[3] + 0.75f * c);
    float m = o * mask * std::tanh(c);
    float rp = 1.5f * m - 0.1f;
    // Single-precision arithmetic on values below 1.
    EXPECT_NEAR(whole(t, 0), rp, 1e-5) << "frame " << t;
    EXPECT_NEAR(looped(t, 0), rp, 1e-5) << "frame " << t;
    c_prev = c;
    r_prev = rp;
  }
}

}  // namespace
