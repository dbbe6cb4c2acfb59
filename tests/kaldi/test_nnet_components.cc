// Component and descriptor semantics on tiny hand-written text models: each
// case is one component (or one descriptor) over a known 2-dimensional input
// x(t) = (t + 1, 2 - t), with the output worked out by hand.
#include <cmath>
#include <functional>
#include <sstream>

#include "nnet3/decodable-online-looped.h"
#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet3/nnet-descriptor.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;

namespace {

// Seven frames do not divide evenly by 2 or 3, so the tests that cut the utterance into chunks end
// on a partial chunk. The input runs from (1, 2) at frame 0 to (7, -4) at frame 6.
const int32 kFrames = 7;

// Input frame t, clamped to the utterance as the decodable pads it.
std::vector<float> X(int32 t) {
  // Without the clamp the expected values would go wrong at the edges: X(-1) gives frame 0, (1,
  // 2), and X(8) gives frame 6, (7, -4). Expected functions can therefore use t - 1 or t + 2
  // freely.
  t = std::min(std::max(t, 0), kFrames - 1);
  return {float(t + 1), float(2 - t)};
}

// Filled through X, so the network input and the hand-worked outputs rest on one formula and
// cannot drift apart.
Matrix<BaseFloat> Features() {
  Matrix<BaseFloat> m(kFrames, 2);
  for (int32 t = 0; t < kFrames; t++) {
    m(t, 0) = X(t)[0];
    m(t, 1) = X(t)[1];
  }
  return m;
}

using nnet_test::OneComponentNet;

// Whole-buffer output of a text model over Features(), test mode on.
Matrix<BaseFloat> Evaluate(const std::string &model_text) {
  // A non-void function cannot use ASSERT_, so a failed read is recorded with EXPECT_EQ and an
  // empty matrix is returned. ExpectRows then stops at its row count check, 0 against 7, before
  // touching any element.
  Nnet nnet;
  std::string err = nnet_test::ReadNnetFromString(model_text, &nnet);
  EXPECT_EQ(err, "");
  Matrix<BaseFloat> out;
  if (!err.empty()) return out;
  // Several models carry <TestMode> F. Without this call batch-norm would not use its stored mean
  // and variance, and without the next one dropout would not give the fixed factors that the
  // expected values assume.
  SetBatchnormTestMode(true, &nnet);
  SetDropoutTestMode(true, &nnet);
  NnetSimpleComputationOptions opts;
  // The decodable multiplies its outputs by this scale, so anything but 1 would shift every
  // expected value.
  opts.acoustic_scale = 1.0f;
  // A chunk longer than the 7 frames puts the whole utterance into one computation. Missing
  // context then arises only at the utterance edges, which is the case X clamps for.
  opts.frames_per_chunk = 100;
  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  Matrix<BaseFloat> feats = Features();
  Vector<BaseFloat> no_priors;
  DecodableNnetSimple d(opts, nnet, no_priors, feats, &compiler);
  out.Resize(d.NumFrames(), d.OutputDim());
  for (int32 t = 0; t < d.NumFrames(); t++) {
    // The row is a view into the matrix, so GetOutputForFrame fills the result in place without a
    // copy.
    SubVector<BaseFloat> row(out, t);
    d.GetOutputForFrame(t, &row);
  }
  return out;
}

// Writing and reading back, in either form, gives the same network.
void ExpectRoundTrip(const std::string &model_text, const std::string &what) {
  // The two writings are compared with each other and not with the model text. The input may thus
  // use looser spacing or leave out optional fields, as long as what is written reads back to the
  // same thing.
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model_text, &nnet), "") << what;
  for (bool binary : {false, true}) {
    std::string first, second;
    nnet_test::WriteReadWrite(nnet, binary, &first, &second);
    EXPECT_EQ(first, second) << what << (binary ? " (binary)" : " (text)");
  }
}

// Gives the expected output row for frame t; the length of the returned vector also fixes how many
// columns ExpectRows demands.
typedef std::function<std::vector<float>(int32 t)> Expected;

// The shape is asserted before the elements are read, since indexing past a smaller matrix would
// be invalid. A failed ASSERT leaves this helper only, so a calling loop goes on to its next row.
void ExpectRows(const Matrix<BaseFloat> &out, const Expected &expected, const std::string &what) {
  ASSERT_EQ(out.NumRows(), kFrames) << what;
  for (int32 t = 0; t < kFrames; t++) {
    std::vector<float> e = expected(t);
    ASSERT_EQ(out.NumCols(), static_cast<int32>(e.size())) << what;
    for (size_t k = 0; k < e.size(); k++)
      // Single-precision arithmetic on small numbers.
      EXPECT_NEAR(out(t, static_cast<int32>(k)), e[k], 1e-5) << what << " frame " << t << " column " << k;
  }
}

// A no-op passes its input on unchanged, so the network output is the value of the descriptor
// itself. The 4-column form serves descriptors that append two 2-column inputs.
const char *kNoOp2 = "<NoOpComponent> <Dim> 2 <BackpropScale> 1 </NoOpComponent>";
const char *kNoOp4 = "<NoOpComponent> <Dim> 4 <BackpropScale> 1 </NoOpComponent>";

// Text of a 2-column nonlinearity with empty statistics and zero counts. The type name is used for
// both the opening and the closing token, so the two match.
std::string Nonlinear(const std::string &type) {
  return "<" + type + "> <Dim> 2 <ValueAvg>  [ ]\n<DerivAvg>  [ ]\n<Count> 0 <OderivRms>  [ ]\n"
         "<OderivCount> 0 <NumDimsSelfRepaired> 0 <NumDimsProcessed> 0 </" + type + "> ";
}

// Logistic function written out independently of the toolkit; Sigm(0) is 0.5.
float Sigm(float v) { return 1.0f / (1.0f + std::exp(-v)); }

// Each table row feeds one descriptor into a no-op and compares all 7 frames. At frame 0,
// Append(Offset(input, -1), input) gives (1, 2, 1, 2), because frame -1 is a copy of frame 0. At
// frame 5, Round(input, 3) reads frame 3, and the two-way Switch reads frame 6 because 5 is odd.
TEST(Descriptors, EvaluateAsTheToolkitDefinesThem) {
  struct Row {
    const char *descriptor;
    // The component's dimension has to match the width of the descriptor: 4 for the Append row, 2
    // for the others.
    const char *component;
    Expected expected;
  } rows[] = {
      {"Append(Offset(input, -1), input)", kNoOp4,
       [](int32 t) { auto a = X(t - 1), b = X(t); return std::vector<float>{a[0], a[1], b[0], b[1]}; }},
      {"Sum(Offset(input, -1), Scale(2.0, input))", kNoOp2,
       [](int32 t) { auto a = X(t - 1), b = X(t); return std::vector<float>{a[0] + 2 * b[0], a[1] + 2 * b[1]}; }},
      {"Sum(input, Const(0.5, 2))", kNoOp2,
       [](int32 t) { auto a = X(t); return std::vector<float>{a[0] + 0.5f, a[1] + 0.5f}; }},
      {"Switch(input, Offset(input, 1))", kNoOp2,
       [](int32 t) { return t % 2 == 0 ? X(t) : X(t + 1); }},
      {"Round(input, 3)", kNoOp2, [](int32 t) { return X(t - t % 3); }},
      // No context is needed, so frame -1 is not supplied: zero at frame 0.
      {"IfDefined(Offset(input, -1))", kNoOp2,
       [](int32 t) { return t == 0 ? std::vector<float>{0, 0} : X(t - 1); }},
      {"Failover(Offset(input, -1), input)", kNoOp2,
       [](int32 t) { return t == 0 ? X(0) : X(t - 1); }},
  };
  // The same text is evaluated and then written back, so a descriptor must both compute correctly
  // and print in a form that parses again.
  for (const Row &r : rows) {
    ExpectRows(Evaluate(OneComponentNet(r.descriptor, r.component)), r.expected, r.descriptor);
    ExpectRoundTrip(OneComponentNet(r.descriptor, r.component), r.descriptor);
  }

  // A dim-range node reads some columns of another node.
  ExpectRows(Evaluate(OneComponentNet("Append(dr, dr)", kNoOp2,
                                      "dim-range-node name=dr input-node=input dim-offset=1 dim=1\n")),
             [](int32 t) { return std::vector<float>{X(t)[1], X(t)[1]}; }, "dim-range-node");
}

TEST(Descriptors, ReplaceIndexRoundAndModulus) {
  Descriptor d;
  // Maps node names to indexes, with -1 standing for an unknown name. That is what makes Offset(c,
  // 1) fail below.
  auto index = [](const std::string &name) { return name == "a" ? 0 : name == "b" ? 1 : -1; };
  d.Parse("Append(ReplaceIndex(a, t, 0), Round(b, 9), Switch(a, b, a))", index);
  EXPECT_EQ(d.NumParts(), 3);
  // Round contributes a period of 9 and the three-way Switch a period of 3; their least common
  // multiple is 9.
  EXPECT_EQ(d.Modulus(), 9);
  std::vector<std::vector<DescriptorTerm>> terms;
  // The predicate accepts any node at any time, so all terms resolve and the choice of node and
  // time can be checked on its own. The outer index of terms is the part of the Append.
  ASSERT_TRUE(d.IsComputable(-5, [](int32, int32) { return true; }, &terms));
  EXPECT_EQ(terms[0][0].node, 0);
  // ReplaceIndex fixes the time at 0 whatever frame is requested, here -5.
  EXPECT_EQ(terms[0][0].time, 0);
  EXPECT_EQ(terms[1][0].time, -9);  // rounds down, also below zero
  EXPECT_EQ(terms[2][0].node, 1);   // -5 mod 3 = 1: the second operand
  // The inverse of the index lookup, needed to turn node numbers back into names when the
  // descriptor is printed.
  auto name = [](int32 n) { return std::string(n == 0 ? "a" : "b"); };
  EXPECT_EQ(d.Text(name), "Append(ReplaceIndex(a, t, 0), Round(b, 9), Switch(a, b, a))");
  // Scales and constants keep the seven digits model files carry.
  d.Parse("Sum(Scale(0.3333333, a), Const(-1.234567, 2))", index);
  EXPECT_EQ(d.Text(name), "Sum(Scale(0.3333333, a), Const(-1.234567, 2))");
  Descriptor bad;
  // Three separate ways to fail: a missing offset value, an unknown function name, and a node name
  // for which the lookup returns -1.
  EXPECT_THROW(bad.Parse("Offset(a, )", index), KaldiFatalError);
  EXPECT_THROW(bad.Parse("Frobnicate(a)", index), KaldiFatalError);
  EXPECT_THROW(bad.Parse("Offset(c, 1)", index), KaldiFatalError);
  // Only x = 0 exists here; other x indexes are refused, not ignored.
  EXPECT_THROW(bad.Parse("Offset(a, 1, 1)", index), KaldiFatalError);
  EXPECT_THROW(bad.Parse("ReplaceIndex(a, x, 2)", index), KaldiFatalError);
  // An explicit x of 0 is accepted in both forms. This also shows that a descriptor whose Parse
  // has thrown can be parsed again.
  bad.Parse("Append(Offset(a, 1, 0), ReplaceIndex(b, x, 0))", index);
  EXPECT_EQ(bad.NumParts(), 2);
}

// One component per row over the plain or spliced input. For the first affine row, frame 0 is (1,
// 2), so the outputs are 1 + 4 + 0.5 = 5.5 and 3 + 8 - 1 = 10. In the batch-norm row the second
// variance plus epsilon is 0.999 + 0.001 = 1, which leaves just the target rms of 2 as the factor
// there.
TEST(Components, FrameWiseKindsComputeTheirFunction) {
  struct Row {
    const char *input;
    // A std::string rather than a char pointer because the nonlinearity rows build their text at
    // run time through Nonlinear; a pointer into that temporary would dangle.
    std::string component;
    Expected expected;
  } rows[] = {
      {"input",
       "<AffineComponent> <LearningRate> 0.001 <LinearParams> [\n 1 2\n 3 4 ]\n"
       "<BiasParams> [ 0.5 -1 ]\n</AffineComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[0] + 2 * x[1] + 0.5f, 3 * x[0] + 4 * x[1] - 1}; }},
      {"input",
       "<NaturalGradientAffineComponent> <MaxChange> 0.75 <LearningRate> 0.001 <LinearParams> [\n 1 0\n 0 -1 ]\n"
       "<BiasParams> [ 0 2 ]\n<RankIn> 20 <RankOut> 80 <UpdatePeriod> 4 <NumSamplesHistory> 2000 "
       "<Alpha> 4 </NaturalGradientAffineComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[0], 2 - x[1]}; }},
      {"input",
       "<FixedAffineComponent> <LinearParams> [\n 0 1\n 1 0 ]\n<BiasParams> [ 1 1 ]\n</FixedAffineComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[1] + 1, x[0] + 1}; }},
      {"input",
       "<LinearComponent> <LearningRate> 0.001 <Params> [\n 2 0\n 0 3 ]\n<UseNaturalGradient> T "
       "<RankInOut> 20 20 <Alpha> 4 <NumSamplesHistory> 2000 <UpdatePeriod> 4 </LinearComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{2 * x[0], 3 * x[1]}; }},
      {"input", Nonlinear("SigmoidComponent"),
       [](int32 t) { auto x = X(t); return std::vector<float>{Sigm(x[0]), Sigm(x[1])}; }},
      {"input", Nonlinear("TanhComponent"),
       [](int32 t) { auto x = X(t); return std::vector<float>{std::tanh(x[0]), std::tanh(x[1])}; }},
      {"input", Nonlinear("RectifiedLinearComponent"),
       [](int32 t) { auto x = X(t); return std::vector<float>{std::max(x[0], 0.f), std::max(x[1], 0.f)}; }},
      {"input", Nonlinear("SoftmaxComponent"),
       [](int32 t) {
         // The largest exponent is 7 at frame 6, so the direct formula stays well inside single
         // precision and needs no shift by the maximum.
         auto x = X(t);
         float z = std::exp(x[0]) + std::exp(x[1]);
         return std::vector<float>{std::exp(x[0]) / z, std::exp(x[1]) / z};
       }},
      {"input", Nonlinear("LogSoftmaxComponent"),
       [](int32 t) {
         auto x = X(t);
         // Subtracting the log of the summed exponentials makes the exponentials of the two
         // outputs add up to 1.
         float z = std::log(std::exp(x[0]) + std::exp(x[1]));
         return std::vector<float>{x[0] - z, x[1] - z};
       }},
      // Test mode: y = (x - mean) / sqrt(var + epsilon) * target_rms.
      {"input",
       "<BatchNormComponent> <Dim> 2 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 2 <TestMode> F "
       "<Count> 4 <StatsMean> [ 1 2 ]\n<StatsVar> [ 4 0.999 ]\n</BatchNormComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{(x[0] - 1) * 2 / std::sqrt(4.001f), (x[1] - 2) * 2}; }},
      {"input", "<NormalizeComponent> <InputDim> 2 <TargetRms> 1 <AddLogStddev> T </NormalizeComponent>",
       [](int32 t) {
         auto x = X(t);
         // The root of the mean square, not of the sum, hence the division by 2. Frame 0 gives
         // sqrt(2.5), about 1.581, and the third column is its logarithm, about 0.458. The first
         // input column is at least 1, so the divisor cannot be zero.
         float rms = std::sqrt((x[0] * x[0] + x[1] * x[1]) / 2);
         return std::vector<float>{x[0] / rms, x[1] / rms, std::log(rms)};
       }},
      {"input", "<DropoutComponent> <Dim> 2 <DropoutProportion> 0.25 <DropoutPerFrame> F <TestMode> F </DropoutComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{0.75f * x[0], 0.75f * x[1]}; }},
      {"input",
       "<GeneralDropoutComponent> <Dim> 2 <BlockDim> 2 <TimePeriod> 0 <DropoutProportion> 0.5 <Continuous> "
       "</GeneralDropoutComponent>",
       [](int32 t) { return X(t); }},
      {"input", "<DropoutMaskComponent> <OutputDim> 2 <DropoutProportion> 0.25 </DropoutMaskComponent>",
       [](int32) { return std::vector<float>{0.75f, 0.75f}; }},
      {"Append(input, Offset(input, 1))",
       "<ElementwiseProductComponent> <InputDim> 4 <OutputDim> 2 </ElementwiseProductComponent>",
       [](int32 t) { auto a = X(t), b = X(t + 1); return std::vector<float>{a[0] * b[0], a[1] * b[1]}; }},
      {"input", "<SumGroupComponent> <Sizes> [ 2 ] </SumGroupComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[0] + x[1]}; }},
      {"input", "<PermuteComponent> <ColumnMap> [ 1 0 ] </PermuteComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[1], x[0]}; }},
      {"input",
       "<ScaleAndOffsetComponent> <LearningRate> 0.001 <Dim> 2 <Scales> [ 2 3 ]\n<Offsets> [ 1 -1 ]\n"
       "<UseNaturalGradient> T <Rank> 20 </ScaleAndOffsetComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{2 * x[0] + 1, 3 * x[1] - 1}; }},
      {"input", "<FixedScaleComponent> <Scales> [ 2 -1 ]\n</FixedScaleComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{2 * x[0], -x[1]}; }},
      {"input", "<FixedBiasComponent> <Bias> [ 1 2 ]\n</FixedBiasComponent>",
       [](int32 t) { auto x = X(t); return std::vector<float>{x[0] + 1, x[1] + 2}; }},
      {"input",
       "<ClipGradientComponent> <Dim> 2 <ClippingThreshold> 15 <NormBasedClipping> T "
       "<SelfRepairClippedProportionThreshold> 1 <SelfRepairTarget> 0 <SelfRepairScale> 0 "
       "<NumElementsClipped> 0 <NumElementsProcessed> 0 <NumSelfRepaired> 0 <NumBackpropped> 0 "
       "</ClipGradientComponent>",
       [](int32 t) { return X(t); }},
      {"input",
       "<BackpropTruncationComponent> <Dim> 2 <Scale> 1 <ClippingThreshold> 30 <ZeroingThreshold> 15 "
       "<ZeroingInterval> 20 <RecurrenceInterval> 1 <NumElementsClipped> 0 <NumElementsZeroed> 0 "
       "<NumElementsProcessed> 0 <NumZeroingBoundaries> 0 </BackpropTruncationComponent>",
       [](int32 t) { return X(t); }},
      // TDNN with offsets -1 and 2: W [x(t-1); x(t+2)] + b.
      {"input",
       "<TdnnComponent> <LearningRate> 0.001 <TimeOffsets> [ -1 2 ]\n<LinearParams> [\n 1 0 0 1\n 0 1 1 0 ]\n"
       "<BiasParams> [ 0 0.5 ]\n<OrthonormalConstraint> 0 <UseNaturalGradient> T <NumSamplesHistory> 2000 "
       "<AlphaInOut> 4 4 <RankInOut> 20 20 </TdnnComponent>",
       [](int32 t) { auto a = X(t - 1), b = X(t + 2); return std::vector<float>{a[0] + b[1], a[1] + b[0] + 0.5f}; }},
  };
  // The component text serves as the failure label because many rows share the same input. For the
  // last row, the TDNN at frame 6 reads frame 5, (6, -3), and the clamped frame 8, (7, -4), giving
  // 6 - 4 = 2 and -3 + 7 + 0.5 = 4.5.
  for (const Row &r : rows) {
    ExpectRows(Evaluate(OneComponentNet(r.input, r.component)), r.expected, r.component);
    ExpectRoundTrip(OneComponentNet(r.input, r.component), r.component);
  }
}

// The fast-LSTM nonlinearity with one cell and peepholes (w_ic, w_fc, w_oc):
// c = f c_prev + i tanh(c_in), m = o tanh(c).
TEST(Components, LstmNonlinearity) {
  // The three Params rows are the peephole weights 0.5, -0.25 and 0.75, which the expected values
  // below repeat; change both together.
  const std::string component =
      "<LstmNonlinearityComponent> <LearningRate> 0.001 <Params> [\n 0.5\n -0.25\n 0.75 ]\n"
      "<ValueAvg> [\n 0\n 0\n 0\n 0\n 0 ]\n<DerivAvg> [\n 0\n 0\n 0\n 0\n 0 ]\n"
      "<SelfRepairConfig> [ 0.05 0.05 0.2 0.05 0.2 1e-05 1e-05 1e-05 1e-05 1e-05 ]\n"
      "<SelfRepairProb> [ 0 0 0 0 0 ]\n<Count> 0 </LstmNonlinearityComponent>";
  // Input (i, f, c, o, c_prev) = (x0, x1, x0 - x1, 0.5, x0 / 4).
  const std::string input = "Append(input, Sum(Scale(1, dr0), Scale(-1, dr1)), Const(0.5, 1), Scale(0.25, dr0))";
  // Sum and Scale act on whole vectors, so the two input columns are first split into one-column
  // nodes.
  const std::string nodes =
      "dim-range-node name=dr0 input-node=input dim-offset=0 dim=1\n"
      "dim-range-node name=dr1 input-node=input dim-offset=1 dim=1\n";
  ExpectRoundTrip(OneComponentNet(input, component, nodes), "LstmNonlinearityComponent");
  ExpectRows(Evaluate(OneComponentNet(input, component, nodes)),
             [](int32 t) {
               auto x = X(t);
               // The previous cell value comes from the current input, not from a recurrence, so
               // the frames are independent. At frame 0 it is 0.25, i is about 0.755, f about
               // 0.874 and c about -0.356.
               float c_prev = x[0] / 4;
               float i = Sigm(x[0] + 0.5f * c_prev), f = Sigm(x[1] - 0.25f * c_prev);
               float c = f * c_prev + i * std::tanh(x[0] - x[1]);
               // The output gate looks at the new c, whereas the i and f gates look at c_prev;
               // swapping them would change the result.
               float o = Sigm(0.5f + 0.75f * c);
               return std::vector<float>{c, o * std::tanh(c)};
             },
             "LstmNonlinearityComponent");
}

// A recurrence through IfDefined(Offset(y, -1)): y(t) = x0(t) + 0.5 y(t - 1).
// The whole-buffer path restarts it in every chunk; the looped path carries
// it through the utterance.
TEST(Recurrence, WholeBufferRestartsEachChunkLoopedCarriesState) {
  // The loop y -> yh -> y can be computed because it passes through an offset of -1. IfDefined
  // turns a missing earlier frame into zero, which lets the recurrence start anywhere.
  const std::string model =
      "<Nnet3> \ninput-node name=input dim=2\n"
      "dim-range-node name=x0 input-node=input dim-offset=0 dim=1\n"
      "component-node name=y component=y input=Sum(x0, IfDefined(Offset(yh, -1)))\n"
      "component-node name=yh component=half input=y\n"
      "output-node name=output input=y objective=linear\n\n<NumComponents> 2 \n"
      "<ComponentName> y <NoOpComponent> <Dim> 1 <BackpropScale> 1 </NoOpComponent> "
      "<ComponentName> half <FixedScaleComponent> <Scales> [ 0.5 ]\n</FixedScaleComponent> </Nnet3> ";
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(model, &nnet), "");
  Matrix<BaseFloat> feats = Features();
  NnetSimpleComputationOptions opts;
  opts.acoustic_scale = 1.0f;
  opts.frames_per_chunk = 3;
  // The model itself requires no left context, since its one offset is optional. This setting
  // supplies a single frame before a chunk for the recurrence to start from.
  opts.extra_left_context = 1;
  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  Vector<BaseFloat> no_priors, row(1);
  DecodableNnetSimple whole(opts, nnet, no_priors, feats, &compiler);

  NnetSimpleLoopedComputationOptions lopts;
  lopts.frames_per_chunk = 2;
  lopts.acoustic_scale = 1.0f;
  DecodableNnetSimpleLoopedInfo info(lopts, &nnet);
  nnet_test::MatrixFeatureSource source(feats);
  source.Finish();
  DecodableNnetLoopedOnline looped(info, &source, NULL);
  float carried = 0.0f;
  for (int32 t = 0; t < kFrames; t++) {
    // The full recurrence from a zero start: 1, 2.5, 4.25, 6.125 for frames 0 to 3.
    carried = X(t)[0] + 0.5f * carried;
    // Whole buffer: chunk [s, s + 3) starts from frame s - 1, its one frame
    // of extra context (frame -1 is a copy of frame 0).
    int32 s = t - t % 3;
    float restarted = 0.0f;
    // At frame 3 the chunk starts at s = 3, so the sum begins with frame 2: 3, then 4 + 1.5 = 5.5,
    // against the carried 6.125. At frame 0 the copied frame -1 gives 1 + 0.5 = 1.5, against a
    // carried value of 1.
    for (int32 u = s - 1; u <= t; u++) restarted = X(u)[0] + 0.5f * restarted;
    whole.GetOutputForFrame(t, &row);
    EXPECT_NEAR(row(0), restarted, 1e-5) << "frame " << t;
    // Output indexes of LogLikelihood count from 1, unlike the columns of row. Frames are
    // requested in rising order because the looped decodable moves forward and does not keep
    // earlier chunks.
    EXPECT_NEAR(looped.LogLikelihood(t, 1), carried, 1e-5) << "frame " << t;
  }
}

// With a frame subsampling factor of 3 the outputs are frames 0, 3, 6, ...
TEST(FrameSubsampling, EveryThirdFrameWholeAndLooped) {
  Nnet nnet;
  ASSERT_EQ(nnet_test::ReadNnetFromString(OneComponentNet("Append(Offset(input, -1), input)", kNoOp4), &nnet), "");
  Matrix<BaseFloat> feats = Features();
  NnetSimpleComputationOptions opts;
  opts.acoustic_scale = 1.0f;
  opts.frame_subsampling_factor = 3;
  opts.frames_per_chunk = 4;  // becomes 6
  CachingOptimizingCompiler compiler(nnet, CachingOptimizingCompilerOptions());
  Vector<BaseFloat> no_priors, row(4);
  DecodableNnetSimple whole(opts, nnet, no_priors, feats, &compiler);
  // Seven frames at a factor of 3 round up to three outputs, for input frames 0, 3 and 6.
  ASSERT_EQ(whole.NumFrames(), 3);

  NnetSimpleLoopedComputationOptions lopts;
  lopts.frame_subsampling_factor = 3;
  lopts.frames_per_chunk = 2;
  lopts.acoustic_scale = 1.0f;
  DecodableNnetSimpleLoopedInfo info(lopts, &nnet);
  // The requested 2 is rounded up to a multiple of the subsampling factor, so a chunk holds a
  // whole number of output frames.
  EXPECT_EQ(info.frames_per_chunk, 3);
  nnet_test::MatrixFeatureSource source(feats);
  source.Finish();
  DecodableNnetLoopedOnline looped(info, &source, NULL);
  ASSERT_EQ(looped.NumFramesReady(), 3);
  for (int32 k = 0; k < 3; k++) {
    // Output k stands for input frame 3k, but the offset of -1 still counts in input frames.
    // Output 2 thus joins frames 5 and 6, not frames 3 and 6.
    auto a = X(3 * k - 1), b = X(3 * k);
    std::vector<float> expected = {a[0], a[1], b[0], b[1]};
    whole.GetOutputForFrame(k, &row);
    for (int32 c = 0; c < 4; c++) {
      // The values are small whole numbers passed through a no-op with no arithmetic on them, so a
      // tighter comparison than 1e-5 can be used.
      EXPECT_FLOAT_EQ(row(c), expected[c]) << "frame " << k;
      EXPECT_FLOAT_EQ(looped.LogLikelihood(k, c + 1), expected[c]) << "frame " << k;
    }
  }
  EXPECT_TRUE(looped.IsLastFrame(2));
}

TEST(ChunkingInvariance, OnlyFixedWindowNetworks) {
  struct Row {
    std::string model;
    // True when the output for a frame should not depend on how the utterance is cut. IfDefined
    // and Failover are false because a frame missing at a chunk edge changes their result. The
    // batch-norm row keeps <TestMode> F, and nothing here switches it.
    bool invariant;
  } rows[] = {
      {OneComponentNet("Append(Offset(input, -1), input)", kNoOp4), true},
      {OneComponentNet("Round(input, 3)", kNoOp2), true},
      {OneComponentNet("IfDefined(Offset(input, -1))", kNoOp2), false},
      {OneComponentNet("Failover(Offset(input, -1), input)", kNoOp2), false},
      {OneComponentNet("input", "<BatchNormComponent> <Dim> 2 <BlockDim> 2 <Epsilon> 0.001 <TargetRms> 1 "
                                "<TestMode> F <Count> 4 <StatsMean> [ 1 2 ]\n<StatsVar> [ 1 1 ]\n"
                                "</BatchNormComponent>"),
       false},
  };
  for (const Row &r : rows) {
    Nnet nnet;
    ASSERT_EQ(nnet_test::ReadNnetFromString(r.model, &nnet), "");
    EXPECT_EQ(IsChunkingInvariant(nnet), r.invariant) << r.model;
  }
  // The same question put to two models read from disk: tdnn is expected to be invariant, stats is
  // not.
  for (const char *m : {"tdnn", "stats"}) {
    Nnet nnet;
    nnet_test::ReadPreparedNnet(nnet_test::KaldiRef(std::string("models/") + m + "/final.raw"), &nnet);
    EXPECT_EQ(IsChunkingInvariant(nnet), std::string(m) == "tdnn") << m;
  }
}

}  // namespace
