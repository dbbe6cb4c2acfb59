// Small models written out token for token as the toolkit's Write functions
// lay them down (text form), for the layers the speech-activity, TDNN,
// TDNN-F and LSTM recipes produce. Each is read, evaluated in test mode and
// written back; the outputs are worked out independently below.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "nnet3/decodable-online-looped.h"
#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;

namespace {

// With looped chunks of 2, seven frames leave the last chunk half full, so the end of the
// utterance is exercised as well.
const int32 kFrames = 7;

// Input frame t: (t + 1, 2 - t) / 4, small enough to keep the gates off
// saturation.
float In(int32 t, int32 k) { return (k == 0 ? t + 1.0f : 2.0f - t) / 4.0f; }

// Rows run from (0.25, 0.5) at frame 0 to (1.75, -1) at frame 6. In itself does not clamp, so
// expected values that look past either end have to clamp the frame first.
Matrix<BaseFloat> Features() {
  Matrix<BaseFloat> m(kFrames, 2);
  for (int32 t = 0; t < kFrames; t++)
    for (int32 k = 0; k < 2; k++) m(t, k) = In(t, k);
  return m;
}

// The unnamed namespace gives this file its own copies of Sigm, Features and kFrames, so they do
// not clash at link time with helpers of the same names in another test file.
float Sigm(float v) { return 1.0f / (1.0f + std::exp(-v)); }

// Whole-buffer output (one chunk) and looped output (chunks of 2) of a
// model, test mode on.
void EvaluateBoth(const std::string &model, Matrix<BaseFloat> *whole, Matrix<BaseFloat> *looped) {
  // The model is read afresh from text, so switching to test mode here does not touch a network
  // held by the caller. If the read fails, the ASSERT returns with both matrices left as they were
  // passed in.
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "");
  // Both switches come before the two decodables are built, so the whole-buffer and the looped
  // pass run on the same test-mode network.
  SetBatchnormTestMode(true, &nnet);
  SetDropoutTestMode(true, &nnet);
  Matrix<BaseFloat> feats = Features();
  NnetSimpleComputationOptions opts;
  opts.acoustic_scale = 1.0f;
  // More than the 7 frames, so the whole-buffer pass is a single chunk and pads only at the ends
  // of the utterance.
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
  // The looped info takes the network by pointer, so it is built after the whole-buffer results
  // have been copied out.
  DecodableNnetSimpleLoopedInfo info(lopts, &nnet);
  nnet_test::MatrixFeatureSource source(feats);
  source.Finish();
  DecodableNnetLoopedOnline l(info, &source, NULL);
  // The row count comes from the decodable and not from kFrames. A pass that produces too few
  // frames therefore shows up as a size mismatch in callers that check it.
  looped->Resize(l.NumFramesReady(), info.output_dim);
  // Frames are read in rising order, as the looped decodable requires, and its output indexes
  // start at 1, hence k + 1.
  for (int32 t = 0; t < l.NumFramesReady(); t++)
    for (int32 k = 0; k < info.output_dim; k++) (*looped)(t, k) = l.LogLikelihood(t, k + 1);
}

// The network writes exactly the text it was read from, and the same
// again after passing through the binary form; then its whole-buffer and
// looped outputs over all frames.
void RewriteAndEvaluate(const std::string &model, Matrix<BaseFloat> *whole, Matrix<BaseFloat> *looped) {
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "");
  std::string text, text2, binary, binary2;
  nnet_test::WriteReadWrite(nnet, false, &text, &text2);
  // Compared with the model text itself, so spacing, line breaks and the order of fields in the
  // model strings matter. A model passed here has to be in the exact form that Write produces.
  EXPECT_EQ(text, model);
  EXPECT_EQ(text2, model);
  nnet_test::WriteReadWrite(nnet, true, &binary, &binary2);
  // Binary output has no reference text, so the check is that a network read back from binary
  // writes the same bytes again.
  EXPECT_EQ(binary, binary2);
  EvaluateBoth(model, whole, looped);
  // A failed ASSERT inside EvaluateBoth returns from that function alone. These row counts stop
  // this helper too when the matrices were left empty.
  ASSERT_EQ(whole->NumRows(), kFrames);
  ASSERT_EQ(looped->NumRows(), kFrames);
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

// The expected output is computed by running the cell equations frame by frame with a hand-kept
// state. Both evaluation paths must agree with it: the whole-buffer pass is one chunk, so it
// carries the recurrence through all 7 frames just as the looped pass does.
TEST(KaldiForms, FastLstmWithDropoutMask) {
  Matrix<BaseFloat> whole, looped;
  RewriteAndEvaluate(kLstmModel, &whole, &looped);
  // A copy of the lstm1.W_all matrix in the model text; the two must be changed together. Columns
  // are the two inputs and the previous projection. Rows follow the order the nonlinearity reads:
  // input gate, forget gate, cell input, output gate.
  const float w[4][3] = {{0.5f, -0.25f, 0.3f}, {0.1f, 0.2f, -0.4f}, {0.6f, -0.3f, 0.2f},
                         {-0.2f, 0.4f, 0.5f}};
  const float b[4] = {0.1f, -0.2f, 0.05f, 0.3f};
  // Test mode: the mask is 1 - 0.2 on each of the i, f and o gates.
  const float mask = 0.8f;
  float c_prev = 0.0f, r_prev = 0.0f;  // IfDefined: nothing before frame 0
  for (int32 t = 0; t < kFrames; t++) {
    float z[4];
    // At frame 0 the input is (0.25, 0.5) and r_prev is 0, so z is (0.1, -0.075, 0.05, 0.45).
    for (int32 g = 0; g < 4; g++) z[g] = w[g][0] * In(t, 0) + w[g][1] * In(t, 1) + w[g][2] * r_prev + b[g];
    // Both gates look at the previous cell value, with peephole weights 0.5 and -0.25 taken from
    // the Params of the model.
    float i = Sigm(z[0] + 0.5f * c_prev), f = Sigm(z[1] - 0.25f * c_prev);
    // The mask multiplies a gate after its sigmoid and leaves the tanh term alone. At frame 0 the
    // first product is zero and c is about 0.525 * 0.8 * 0.05 = 0.021.
    float c = f * mask * c_prev + i * mask * std::tanh(z[2]);
    // This needs the c of the current frame, so it has to follow the cell update.
    float o = Sigm(z[3] + 0.75f * c);
    float m = o * mask * std::tanh(c);
    // The projection lstm1.W_rp, with weight 1.5 and bias -0.1. At frame 0, m is about 0.0103 and
    // the output about -0.0845.
    float rp = 1.5f * m - 0.1f;
    // Single-precision arithmetic on values below 1.
    EXPECT_NEAR(whole(t, 0), rp, 1e-5) << "frame " << t;
    EXPECT_NEAR(looped(t, 0), rp, 1e-5) << "frame " << t;
    // State is replaced only after the frame is finished. What feeds back is the projected value
    // rp, not m, and it returns unscaled because the truncation component has <Scale> 1.
    c_prev = c;
    r_prev = rp;
  }
}

// A factorised TDNN layer as the TDNN-F recipes' xconfig lays it out: a
// bias-free TDNN bottleneck (offsets -1, 0) with a floating orthonormal
// constraint, a TDNN affine (offsets 0, 1), ReLU, batch-norm, continuous
// general dropout and the scaled bypass; then a linear layer and the output.
const char *kTdnnfModel =
    "<Nnet3> \n"
    "input-node name=input dim=2\n"
    "component-node name=tdnnf1.linear component=tdnnf1.linear input=input\n"
    "component-node name=tdnnf1.affine component=tdnnf1.affine input=tdnnf1.linear\n"
    "component-node name=tdnnf1.relu component=tdnnf1.relu input=tdnnf1.affine\n"
    "component-node name=tdnnf1.batchnorm component=tdnnf1.batchnorm input=tdnnf1.relu\n"
    "component-node name=tdnnf1.dropout component=tdnnf1.dropout input=tdnnf1.batchnorm\n"
    "component-node name=tdnnf1.noop component=tdnnf1.noop input=Sum(Scale(0.66, input), tdnnf1.dropout)\n"
    "component-node name=prefinal.linear component=prefinal.linear input=tdnnf1.noop\n"
    "component-node name=output.affine component=output.affine input=prefinal.linear\n"
    "component-node name=output.log-softmax component=output.log-softmax input=output.affine\n"
    "output-node name=output input=output.log-softmax objective=linear\n"
    "\n"
    "<NumComponents> 9 \n"
    "<ComponentName> tdnnf1.linear <TdnnComponent> <MaxChange> 0.75 <L2Regularize> 0.01 <LearningRate> 0.001 "
    "<TimeOffsets> [ -1 0 ]\n"
    "<LinearParams>  [\n"
    "  0.5 -0.25 1 0.5 ]\n"
    "<BiasParams>  [ ]\n"
    "<OrthonormalConstraint> -1 <UseNaturalGradient> T <NumSamplesHistory> 2000 <AlphaInOut> 4 4 "
    "<RankInOut> 2 1 </TdnnComponent> \n"
    "<ComponentName> tdnnf1.affine <TdnnComponent> <MaxChange> 0.75 <L2Regularize> 0.01 <LearningRate> 0.001 "
    "<TimeOffsets> [ 0 1 ]\n"
    "<LinearParams>  [\n"
    "  1 -0.5 \n"
    "  0.25 2 ]\n"
    "<BiasParams>  [ 0.1 -0.3 ]\n"
    "<OrthonormalConstraint> 0 <UseNaturalGradient> T <NumSamplesHistory> 2000 <AlphaInOut> 4 4 "
    "<RankInOut> 1 1 </TdnnComponent> \n"
    "<ComponentName> tdnnf1.relu <RectifiedLinearComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n"
    "<DerivAvg>  [ 0 0 ]\n"
    "<Count> 0 <OderivRms>  [ 0 0 ]\n"
    "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 <SelfRepairScale> 1e-05 "
    "</RectifiedLinearComponent> \n"
    "<ComponentName> tdnnf1.batchnorm <BatchNormComponent> <Dim> 2 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 1 "
    "<TestMode> F <Count> 64 <StatsMean>  [ 0.5 0.25 ]\n"
    "<StatsVar>  [ 0.25 1 ]\n"
    "</BatchNormComponent> \n"
    "<ComponentName> tdnnf1.dropout <GeneralDropoutComponent> <Dim> 2 <BlockDim> 2 <TimePeriod> 0 "
    "<DropoutProportion> 0.5 <Continuous> </GeneralDropoutComponent> \n"
    "<ComponentName> tdnnf1.noop <NoOpComponent> <Dim> 2 <BackpropScale> 1 </NoOpComponent> \n"
    "<ComponentName> prefinal.linear <LinearComponent> <MaxChange> 0.75 <L2Regularize> 0.01 "
    "<LearningRate> 0.001 <Params>  [\n"
    "  0.8 -0.2 \n"
    "  0.3 0.6 ]\n"
    "<OrthonormalConstraint> -1 <UseNaturalGradient> T <RankInOut> 1 1 <Alpha> 4 <NumSamplesHistory> 2000 "
    "<UpdatePeriod> 4 </LinearComponent> \n"
    "<ComponentName> output.affine <NaturalGradientAffineComponent> <LearningRateFactor> 0.5 <MaxChange> 1.5 "
    "<LearningRate> 0.001 <LinearParams>  [\n"
    "  1 0.5 \n"
    "  -1 2 ]\n"
    "<BiasParams>  [ 0 0.2 ]\n"
    "<RankIn> 1 <RankOut> 1 <UpdatePeriod> 4 <NumSamplesHistory> 2000 <Alpha> 4 "
    "</NaturalGradientAffineComponent> \n"
    "<ComponentName> output.log-softmax <LogSoftmaxComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n"
    "<DerivAvg>  [ 0 0 ]\n"
    "<Count> 0 <OderivRms>  [ 0 0 ]\n"
    "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 </LogSoftmaxComponent> \n"
    "</Nnet3> ";

// The layer is rebuilt in plain arithmetic in the order of the component nodes: bottleneck,
// affine, ReLU, batch-norm, bypass sum, linear, output affine and log-softmax. The numbers are
// copies of those in the model text, so a change to one needs the same change in the other.
TEST(KaldiForms, FactorisedTdnnLayer) {
  Matrix<BaseFloat> whole, looped;
  RewriteAndEvaluate(kTdnnfModel, &whole, &looped);
  // Frames outside the utterance are copies of its first and last frame.
  auto x = [](int32 t, int32 k) { return In(std::min(std::max(t, 0), kFrames - 1), k); };
  // The first two weights belong to offset -1 and the last two to offset 0, and there is no bias.
  // It is a function of t because the affine also needs the next frame. At frame 0 the copied
  // frame -1 cancels out, 0.125 - 0.125, leaving 0.25 + 0.25 = 0.5.
  auto linear = [&](int32 t) {
    return 0.5f * x(t - 1, 0) - 0.25f * x(t - 1, 1) + 1.0f * x(t, 0) + 0.5f * x(t, 1);
  };
  for (int32 t = 0; t < kFrames; t++) {
    // The bottleneck has one column, so the two weights in a row are for offsets 0 and 1. At the
    // last frame linear(7) is computed from copied input frames and is not a copy of linear(6):
    // the values are 2.375 and 2.1875. At frame 0 the bottleneck values 0.5 and 0.625 give a =
    // (0.2875, 1.075).
    float a[2] = {linear(t) - 0.5f * linear(t + 1) + 0.1f, 0.25f * linear(t) + 2.0f * linear(t + 1) - 0.3f};
    const float mean[2] = {0.5f, 0.25f}, var[2] = {0.25f, 1.0f};
    float noop[2];
    for (int32 k = 0; k < 2; k++) {
      // The ReLU comes first, so a negative activation enters batch-norm as 0 and leaves it as a
      // negative number, not as 0. Epsilon is added to the variance inside the root: for column 0
      // at frame 0 this is (0.2875 - 0.5) / sqrt(0.251), about -0.424.
      float bn = (std::max(a[k], 0.0f) - mean[k]) / std::sqrt(var[k] + 0.001f);
      noop[k] = 0.66f * x(t, k) + bn;  // test-mode continuous dropout: identity
    }
    float p[2] = {0.8f * noop[0] - 0.2f * noop[1], 0.3f * noop[0] + 0.6f * noop[1]};
    // The output affine has a bias of 0 on the first column and 0.2 on the second.
    float o[2] = {p[0] + 0.5f * p[1], -p[0] + 2.0f * p[1] + 0.2f};
    float log_z = std::log(std::exp(o[0]) + std::exp(o[1]));
    for (int32 k = 0; k < 2; k++) {
      // Single-precision arithmetic on values of order 1.
      EXPECT_NEAR(whole(t, k), o[k] - log_z, 2e-5) << "frame " << t;
      EXPECT_NEAR(looped(t, k), o[k] - log_z, 2e-5) << "frame " << t;
    }
  }
}

// Every value of a frame-wise layer, next to what it should be; values below
// 1e-6 are compared relative to their size (the softmax floor is 1e-20).
void ExpectLayer(const std::string &input, const std::string &component,
                 const std::function<std::vector<float>(int32)> &expected, bool rewrites) {
  // The component is wrapped in a small network so that it can be read and run on both paths. Its
  // text must already be in the written form when rewrites is true.
  const std::string model = nnet_test::OneComponentNet(input, component);
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "") << component;
  // The network's first component is written alone, which keeps the wrapper out of the comparison.
  // Equality is exact, down to the trailing space after the closing token. Older forms are skipped
  // here because they come back in the current form and would differ by design.
  if (rewrites) {
    std::ostringstream os;
    nnet.GetComponent(0)->Write(os, false);
    EXPECT_EQ(os.str(), component);
  }
  Matrix<BaseFloat> whole, looped;
  EvaluateBoth(model, &whole, &looped);
  ASSERT_EQ(whole.NumRows(), kFrames) << component;
  for (int32 t = 0; t < kFrames; t++) {
    std::vector<float> e = expected(t);
    ASSERT_EQ(whole.NumCols(), static_cast<int32>(e.size())) << component;
    // With a fixed tolerance of 1e-5, any tiny number would pass for a floored probability. At an
    // expected 1e-20 the allowance shrinks to 1e-25. An expected value of exactly 0 gets no
    // allowance at all, so the output must be 0 too.
    for (size_t k = 0; k < e.size(); k++) {
      // Single-precision arithmetic on values of order 1.
      float tol = std::fabs(e[k]) < 1e-6f ? std::fabs(e[k]) * 1e-5f : 1e-5f;
      EXPECT_NEAR(whole(t, static_cast<int32>(k)), e[k], tol) << component << " frame " << t;
      EXPECT_NEAR(looped(t, static_cast<int32>(k)), e[k], tol) << component << " frame " << t;
    }
  }
}

TEST(KaldiForms, FrameWiseLayers) {
  // Rows whose component leaves its input unchanged use this function directly as their expected
  // value. It does not clamp, which is fine for t from 0 to 6; the row with an offset of 1 limits
  // the frame itself.
  auto x = [](int32 t) { return std::vector<float>{In(t, 0), In(t, 1)}; };
  struct Row {
    const char *input;
    const char *component;
    std::function<std::vector<float>(int32)> expected;
    bool rewrites;  // false for older forms, which are written in the current one
  } rows[] = {
      // Every optional field of the shared header, in the toolkit's order.
      {"input",
       "<AffineComponent> <LearningRateFactor> 0.25 <IsGradient> T <MaxChange> 0.75 <L2Regularize> 0.005 "
       "<LearningRate> 0.001 <LinearParams>  [\n  1 2 ]\n<BiasParams>  [ 0.5 ]\n<OrthonormalConstraint> 1 "
       "</AffineComponent> ",
       [&](int32 t) { return std::vector<float>{x(t)[0] + 2 * x(t)[1] + 0.5f}; }, true},
      // Probabilities below 1e-20 are floored there.
      {"Scale(100, input)",
       "<SoftmaxComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n<DerivAvg>  [ 0 0 ]\n<Count> 0 <OderivRms>  [ 0 0 ]\n"
       "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 </SoftmaxComponent> ",
       [&](int32 t) {
         // The difference is 25 * (1 - 2t), so it runs from 25 at frame 0 to -275 at frame 6.
         // exp(-275) is too small for a float, which is why double is used until the floor has
         // been applied.
         double d = 100.0 * (x(t)[1] - x(t)[0]);  // logit of column 1 minus column 0
         // Both probabilities are computed from the logit directly. Taking one as 1 minus the
         // other would round the small one to 0 and lose its value at frames 0 and 1, where it is
         // about 1.4e-11, above the floor.
         double p1 = 1.0 / (1.0 + std::exp(-d)), p0 = 1.0 / (1.0 + std::exp(d));
         return std::vector<float>{float(std::max(p0, 1e-20)), float(std::max(p1, 1e-20))};
       },
       true},
      // Blocks, statistics and self-repair thresholds are kept, not used.
      {"input",
       "<SigmoidComponent> <Dim> 2 <BlockDim> 1 <ValueAvg>  [ 0.5 0.5 ]\n<DerivAvg>  [ 0.25 0.25 ]\n"
       "<Count> 128 <OderivRms>  [ 0.125 0.25 ]\n<OderivCount> 128 <NumDimsSelfRepaired> 3 "
       "<NumDimsProcessed> 256 <SelfRepairLowerThreshold> 0.05 <SelfRepairUpperThreshold> 0.95 "
       "<SelfRepairScale> 1e-05 </SigmoidComponent> ",
       [&](int32 t) { return std::vector<float>{Sigm(x(t)[0]), Sigm(x(t)[1])}; }, true},
      // Scales are per block of 2 columns; a zero scale acts as 1e-4.
      {"Append(input, Scale(-1, input))",
       "<ScaleAndOffsetComponent> <MaxChange> 0.75 <LearningRate> 0.001 <Dim> 4 <Scales>  [ 0 -2 ]\n"
       "<Offsets>  [ 0.5 1 ]\n<UseNaturalGradient> T <Rank> 20 </ScaleAndOffsetComponent> ",
       [&](int32 t) {
         auto v = x(t);
         // The two scales and offsets repeat for columns 2 and 3. Frame 0 is (0.25, 0.5), so the
         // outputs are 0.500025, 0, 0.499975 and 2. Treating the zero scale as a true zero would
         // give 0.5 in both first columns and fail the check.
         return std::vector<float>{v[0] * 1e-4f + 0.5f, -2 * v[1] + 1, -v[0] * 1e-4f + 0.5f, 2 * v[1] + 1};
       },
       true},
      // Each block is normalised on its own and followed by its log-stddev.
      {"Append(input, Scale(2, input))",
       "<NormalizeComponent> <InputDim> 4 <BlockDim> 2 <TargetRms> 2 <AddLogStddev> T </NormalizeComponent> ",
       [&](int32 t) {
         auto v = x(t);
         // Doubling the second block doubles its rms, so its normalised values equal those of the
         // first block and just the log column differs, by log 2. The target rms of 2 scales the
         // values but does not enter the logarithm.
         float rms = std::sqrt((v[0] * v[0] + v[1] * v[1]) / 2);
         return std::vector<float>{2 * v[0] / rms, 2 * v[1] / rms, std::log(rms),
                                   2 * v[0] / rms, 2 * v[1] / rms, std::log(2 * rms)};
       },
       true},
      // Statistics of one block of 2, applied to both blocks.
      {"Append(input, Scale(2, input))",
       "<BatchNormComponent> <Dim> 4 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 0.5 <TestMode> F <Count> 16 "
       "<StatsMean>  [ 0.25 -0.5 ]\n<StatsVar>  [ 4 0.25 ]\n</BatchNormComponent> ",
       [&](int32 t) {
         auto v = x(t);
         std::vector<float> y;
         // The factor m stands for the block: 1 for the plain input, 2 for the scaled copy. Both
         // use the same two means and variances, so at frame 0 the first column gives 0 in block
         // one and 0.25 * 0.5 / sqrt(4.001), about 0.0625, in block two.
         for (float m : {1.0f, 2.0f}) {
           y.push_back((m * v[0] - 0.25f) * 0.5f / std::sqrt(4.001f));
           y.push_back((m * v[1] + 0.5f) * 0.5f / std::sqrt(0.251f));
         }
         return y;
       },
       true},
      {"input",
       "<DropoutComponent> <Dim> 2 <DropoutProportion> 0.5 <DropoutPerFrame> T <TestMode> F "
       "</DropoutComponent> ",
       [&](int32 t) { return std::vector<float>{0.5f * x(t)[0], 0.5f * x(t)[1]}; }, true},
      // Non-continuous general dropout is the identity in test mode too.
      {"input",
       "<GeneralDropoutComponent> <Dim> 2 <BlockDim> 1 <TimePeriod> 10 <DropoutProportion> 0.3 "
       "<SpecAugmentMaxProportion> 0.2 <SpecAugmentMaxRegions> 2 </GeneralDropoutComponent> ",
       x, true},
      // The mask reads nothing; continuous, it is 1 in test mode.
      {"c",
       "<DropoutMaskComponent> <OutputDim> 2 <DropoutProportion> 0.3 <TestMode> F <Continuous> "
       "</DropoutMaskComponent> ",
       [](int32) { return std::vector<float>{1, 1}; }, true},
      {"Append(input, input, Offset(input, 1))",
       "<ElementwiseProductComponent> <InputDim> 6 <OutputDim> 2 </ElementwiseProductComponent> ",
       [&](int32 t) {
         // The last frame has no successor, so b falls back to frame 6, matching the padding done
         // by the decodable.
         auto a = x(t), b = x(std::min(t + 1, kFrames - 1));
         return std::vector<float>{a[0] * a[0] * b[0], a[1] * a[1] * b[1]};
       },
       true},
      // Output column i is input column map[i].
      {"Append(input, Const(1, 1))", "<PermuteComponent> <ColumnMap> [ 2 0 1 ]\n</PermuteComponent> ",
       [&](int32 t) { return std::vector<float>{1, x(t)[0], x(t)[1]}; }, true},
      // The recurrence scale of a decaying LSTM layer applies forward.
      {"input",
       "<BackpropTruncationComponent> <Dim> 2 <Scale> 0.75 <ClippingThreshold> 30 <ZeroingThreshold> 15 "
       "<ZeroingInterval> 20 <RecurrenceInterval> 3 <NumElementsClipped> 0 <NumElementsZeroed> 0 "
       "<NumElementsProcessed> 0 <NumZeroingBoundaries> 0 </BackpropTruncationComponent> ",
       [&](int32 t) { return std::vector<float>{0.75f * x(t)[0], 0.75f * x(t)[1]}; }, true},
      {"Append(input, Const(0.5, 1))", "<SumGroupComponent> <Sizes> [ 1 2 ]\n</SumGroupComponent> ",
       [&](int32 t) { return std::vector<float>{x(t)[0], x(t)[1] + 0.5f}; }, true},
      {"input", "<FixedAffineComponent> <LinearParams>  [\n  0 1 \n  2 0 ]\n<BiasParams>  [ 1 -1 ]\n"
                "</FixedAffineComponent> ",
       [&](int32 t) { return std::vector<float>{x(t)[1] + 1, 2 * x(t)[0] - 1}; }, true},
      // Older forms.
      {"input",
       "<ClipGradientComponent> <Dim> 2 <ClippingThreshold> 15 <NormBasedClipping> T "
       "<NumElementsClipped> 0 <NumElementsProcessed> 0 </ClipGradientComponent> ",
       x, false},
      {"input",
       "<BackpropTruncationComponent> <Dim> 2 <ClippingThreshold> 30 <ZeroingThreshold> 15 "
       "<ZeroingInterval> 20 <RecurrenceInterval> 1 <NumElementsClipped> 0 <NumElementsZeroed> 0 "
       "<NumElementsProcessed> 0 <NumZeroingBoundaries> 0 </BackpropTruncationComponent> ",
       x, false},
      {"input", "<NoOpComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n<DerivAvg>  [ 0 0 ]\n<Count> 0 </NoOpComponent> ",
       x, false},
      {"input",
       "<NormalizeComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n<DerivAvg>  [ 0 0 ]\n<Count> 0 "
       "</NormalizeComponent> ",
       [&](int32 t) {
         auto v = x(t);
         float rms = std::sqrt((v[0] * v[0] + v[1] * v[1]) / 2);
         // The older form has no <TargetRms> and no <AddLogStddev>; the expected result is a
         // target of 1 and no extra log column.
         return std::vector<float>{v[0] / rms, v[1] / rms};
       },
       false},
  };
  for (const Row &r : rows) ExpectLayer(r.input, r.component, r.expected, r.rewrites);
}

// Fields the toolkit's own checks refuse.
TEST(KaldiForms, InconsistentLayersAreRefused) {
  struct Row {
    const char *component;
    // A fragment looked for anywhere in the error text, so the wording around it is free to
    // change.
    const char *message;
  } rows[] = {
      {"<TdnnComponent> <LearningRate> 0.001 <TimeOffsets> [ 0 0 ]\n<LinearParams>  [\n  1 0 0 1 ]\n"
       "<BiasParams>  [ ]\n<OrthonormalConstraint> 0 <UseNaturalGradient> T <NumSamplesHistory> 2000 "
       "<AlphaInOut> 4 4 <RankInOut> 1 1 </TdnnComponent> ",
       "time offsets repeat"},
      {"<StatisticsPoolingComponent> <InputDim> 3 <InputPeriod> 1 <LeftContext> 2 <RightContext> 2 "
       "<NumLogCountFeatures> 0 <OutputStddevs> F <VarianceFloor> 0 </StatisticsPoolingComponent> ",
       "invalid configuration"},
  };
  for (const Row &r : rows) {
    Nnet nnet;
    std::string err = nnet_test::ReadNnetFromString(nnet_test::OneComponentNet("input", r.component), &nnet);
    // An empty error does not contain the fragment either, so a component that is accepted also
    // fails this check.
    EXPECT_NE(err.find(r.message), std::string::npos) << r.component << ": " << err;
  }
}

// Which neighbours CollapseModel folds together, and into what.
TEST(KaldiForms, CollapseFoldsWhatTheToolkitFolds) {
  // The numbers in these names are the input and output dimension. The first model component must
  // take 2 columns, and the second must take as many as the first puts out.
  const std::string affine_2_1 =
      "<AffineComponent> <LearningRate> 0.001 <LinearParams>  [\n  1 2 ]\n<BiasParams>  [ 0.5 ]\n"
      "</AffineComponent> ";
  const std::string affine_1_2 =
      "<AffineComponent> <LearningRate> 0.001 <LinearParams>  [\n  1 \n  -1 ]\n<BiasParams>  [ 0 1 ]\n"
      "</AffineComponent> ";
  const std::string ng_affine_2_2 =
      "<NaturalGradientAffineComponent> <LearningRate> 0.002 <LinearParams>  [\n  1 2 \n  3 4 ]\n"
      "<BiasParams>  [ 0.5 -1 ]\n<RankIn> 1 <RankOut> 1 <UpdatePeriod> 4 <NumSamplesHistory> 2000 "
      "<Alpha> 4 </NaturalGradientAffineComponent> ";
  const std::string fixed_affine_2_2 =
      "<FixedAffineComponent> <LinearParams>  [\n  0 1 \n  2 0 ]\n<BiasParams>  [ 1 -1 ]\n"
      "</FixedAffineComponent> ";
  const std::string linear_2_2 =
      "<LinearComponent> <LearningRate> 0.001 <Params>  [\n  2 0 \n  0 3 ]\n<UseNaturalGradient> T "
      "<RankInOut> 1 1 <Alpha> 4 <NumSamplesHistory> 2000 <UpdatePeriod> 4 </LinearComponent> ";
  const std::string scale_2 = "<FixedScaleComponent> <Scales>  [ 2 -1 ]\n</FixedScaleComponent> ";
  struct Row {
    std::string first, second;
    // Type expected after folding. A fixed affine before a natural-gradient affine becomes a plain
    // AffineComponent, while a natural-gradient affine followed by a fixed scale keeps its type.
    const char *merged_type;  // NULL: left as it is
  } rows[] = {
      {fixed_affine_2_2, ng_affine_2_2, "AffineComponent"},
      {ng_affine_2_2, scale_2, "NaturalGradientAffineComponent"},
      {affine_2_1, affine_1_2, NULL},  // the first reduces the dimension
      {linear_2_2, ng_affine_2_2, NULL},
      {fixed_affine_2_2, scale_2, NULL},
  };
  for (const Row &r : rows) {
    // Input feeds a, a feeds b and b feeds the output, with no other reader of a. That makes the
    // pair a candidate for folding, so whether it happens depends on the component types and
    // dimensions.
    const std::string model =
        "<Nnet3> \ninput-node name=input dim=2\ncomponent-node name=a component=a input=input\n"
        "component-node name=b component=b input=a\noutput-node name=output input=b objective=linear\n\n"
        "<NumComponents> 2 \n<ComponentName> a " + r.first + "\n<ComponentName> b " + r.second +
        "\n</Nnet3> ";
    Nnet nnet;
    ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "") << model;
    Matrix<BaseFloat> before, after, unused;
    // Outputs are taken from the unfolded text first, since CollapseModel changes the network in
    // place. The looped result goes into a spare matrix because this test compares the
    // whole-buffer outputs.
    EvaluateBoth(model, &before, &unused);
    CollapseModel(CollapseModelConfig(), &nnet);
    if (r.merged_type == NULL) {
      EXPECT_EQ(nnet.NumComponents(), 2) << model;
      continue;
    }
    ASSERT_EQ(nnet.NumComponents(), 1) << model;
    // The folded component takes both names joined by a dot.
    EXPECT_EQ(nnet.GetComponentName(0), "a.b");
    // For the first row the weights become (4 1; 8 3), the second matrix times the fixed one, and
    // the bias becomes (1 - 2 + 0.5, 3 - 4 - 1) = (-0.5, -2). In the second row the scale
    // multiplies whole output rows, giving weights (2 4; -3 -4) and bias (1, 1).
    EXPECT_EQ(nnet.GetComponent(0)->Type(), r.merged_type);
    std::ostringstream os;
    // The collapsed network is written and evaluated from its own text, so the folded component
    // has to survive being saved and read as well as compute the same outputs.
    nnet.Write(os, false);
    EvaluateBoth(os.str(), &after, &unused);
    // The folded product rounds differently in single precision.
    EXPECT_TRUE(after.ApproxEqual(before, 1e-5f)) << model;
  }
}

// Mean, standard deviation and log-count pooling as the stats layers
// ("mean+stddev+count") lay it out: sums over periods of 2 frames, pooled
// over the periods 2 frames either side, read through Round(.., 2).
TEST(KaldiForms, StatisticsWithStandardDeviations) {
  // Extraction turns 2 columns into 5: a count, two sums and two sums of squares, which is why
  // pooling has <InputDim> 5. The token <IncludeVarinance> must stay spelled as it is, because
  // RewriteAndEvaluate compares the written text with this string character for character.
  const std::string model =
      "<Nnet3> \n"
      "input-node name=input dim=2\n"
      "component-node name=stats-extraction component=stats-extraction input=input\n"
      "component-node name=stats-pooling component=stats-pooling input=stats-extraction\n"
      "output-node name=output input=Round(stats-pooling, 2) objective=linear\n"
      "\n"
      "<NumComponents> 2 \n"
      "<ComponentName> stats-extraction <StatisticsExtractionComponent> <InputDim> 2 <InputPeriod> 1 "
      "<OutputPeriod> 2 <IncludeVarinance> T </StatisticsExtractionComponent> \n"
      "<ComponentName> stats-pooling <StatisticsPoolingComponent> <InputDim> 5 <InputPeriod> 2 "
      "<LeftContext> 2 <RightContext> 2 <NumLogCountFeatures> 1 <OutputStddevs> T <VarianceFloor> 1e-10 "
      "</StatisticsPoolingComponent> \n"
      "</Nnet3> ";
  Matrix<BaseFloat> whole, looped;
  RewriteAndEvaluate(model, &whole, &looped);
  // One log-count column, two means and two standard deviations, in that order.
  ASSERT_EQ(whole.NumCols(), 5);
  for (int32 t = 0; t < kFrames; t++) {
    // The pooling window is cut to the frames of the utterance.
    const int32 r = t - t % 2;
    // Sums are kept in double, so rounding in the reference stays far below the tolerances.
    double n = 0, sum[2] = {0, 0}, sumsq[2] = {0, 0};
    // The window covers the periods starting at r - 2, r and r + 2; the last of these includes
    // frame r + 3. Frame 3 uses r = 2 and frames 0 to 5, so n = 6. Frame 0 keeps frames 0 to 3, n
    // = 4, and frame 6 keeps frames 4 to 6, n = 3.
    for (int32 u = std::max(r - 2, 0); u <= std::min(r + 3, kFrames - 1); u++) {
      n++;
      for (int32 k = 0; k < 2; k++) {
        sum[k] += In(u, k);
        sumsq[k] += In(u, k) * In(u, k);
      }
    }
    // Variances come from differences of single-precision sums.
    EXPECT_NEAR(whole(t, 0), std::log(n), 1e-5) << "frame " << t;
    for (int32 k = 0; k < 2; k++) {
      // The variance divides by n, not n - 1. For column 0 at frame 0 the mean is 0.625 and the
      // variance is 0.46875 - 0.390625 = 0.078125, a standard deviation of about 0.28.
      double mean = sum[k] / n, var = sumsq[k] / n - mean * mean;
      EXPECT_NEAR(whole(t, 1 + k), mean, 1e-5) << "frame " << t;
      // The floor of 1e-10 is the <VarianceFloor> of the model and is applied before the root. The
      // tolerance is ten times wider than for the mean because subtracting two close sums loses
      // digits.
      EXPECT_NEAR(whole(t, 3 + k), std::sqrt(std::max(var, 1e-10)), 1e-4) << "frame " << t;
    }
  }
}

// Statistics are kept as sums scaled by their count: under a zero count
// nothing of the stored averages is left, and they are written as zeros
// (and batch-norm then has no statistics for test mode).
TEST(KaldiForms, AveragesUnderAZeroCountAreWrittenAsZeros) {
  struct Row {
    // The averages in the read text are non-zero while the counts are 0. An average of 0.5 times a
    // count of 0 is stored as 0, so the value cannot be recovered on writing.
    const char *read, *written;
  } rows[] = {
      {"<BatchNormComponent> <Dim> 2 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 1 <TestMode> F <Count> 0 "
       "<StatsMean>  [ 1 2 ]\n<StatsVar>  [ 0.5 0.25 ]\n</BatchNormComponent> ",
       "<BatchNormComponent> <Dim> 2 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 1 <TestMode> F <Count> 0 "
       "<StatsMean>  [ 0 0 ]\n<StatsVar>  [ 0 0 ]\n</BatchNormComponent> "},
      {"<TanhComponent> <Dim> 2 <ValueAvg>  [ 0.5 0.5 ]\n<DerivAvg>  [ 0.25 0.25 ]\n<Count> 0 "
       "<OderivRms>  [ 0.125 0.25 ]\n<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 "
       "</TanhComponent> ",
       "<TanhComponent> <Dim> 2 <ValueAvg>  [ 0 0 ]\n<DerivAvg>  [ 0 0 ]\n<Count> 0 "
       "<OderivRms>  [ 0 0 ]\n<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 "
       "</TanhComponent> "},
  };
  for (const Row &r : rows) {
    Nnet nnet;
    ASSERT_EQ(nnet_test::ReadNnetFromString(nnet_test::OneComponentNet("input", r.read), &nnet), "");
    std::ostringstream os;
    // The component is written straight after reading, with no evaluation or test mode in between,
    // so the zeros come from reading and writing alone.
    nnet.GetComponent(0)->Write(os, false);
    EXPECT_EQ(os.str(), r.written);
  }
  Nnet nnet;
  // This relies on the batch-norm entry being the first row. With a count of 0 there is no mean or
  // variance to normalise with, so switching to test mode must throw and not go on with zeros.
  ASSERT_EQ(nnet_test::ReadNnetFromString(nnet_test::OneComponentNet("input", rows[0].read), &nnet), "");
  EXPECT_THROW(SetBatchnormTestMode(true, &nnet), KaldiFatalError);
}

}  // namespace
