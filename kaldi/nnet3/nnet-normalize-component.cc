/*
 * Reads, writes and evaluates two layers that rescale activations. Both cut a row into equal
 * blocks of block_dim_ values, and Read refuses a block size that does not divide the row, which
 * the evaluation loops rely on. The first layer derives its factor from the block in hand and
 * keeps nothing between calls. The second applies one scale and offset per position within a
 * block; in test mode these come from ComputeDerived, which has to run after any change of
 * statistics or mode, so Read and SetTestMode both end with it.
 */
#include "nnet3/nnet-normalize-component.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-simple-component.h"

namespace kaldi {
namespace nnet3 {

// Squared norms below 2^-66 are floored, so an all-zero row stays finite.
static const double kSquaredNormFloor = 1.3552527156068805425e-20;

// Eight running sums, so the compiler can keep them in one vector register.
static BaseFloat SumOfSquares(const BaseFloat *x, int32 n) {
  // With n = 19 the lanes take elements 0 to 15 and the tail loop takes 16 to 18. The order of
  // additions affects rounding, so a plain running sum may differ in the last bits.
  BaseFloat acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32 c = 0;
  for (; c + 8 <= n; c += 8)
    for (int32 k = 0; k < 8; k++) acc[k] += x[c + k] * x[c + k];
  BaseFloat sum = 0.0f;
  for (; c < n; c++) sum += x[c] * x[c];
  for (int32 k = 0; k < 8; k++) sum += acc[k];
  return sum;
}

// Works one token ahead: token holds the next unconsumed tag, and an absent optional field leaves
// it there for the following test. Fields are therefore accepted only in this order. The opening
// tag is skipped only if present, since the caller may have consumed it already.
void NormalizeComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  std::string token;
  ReadToken(is, binary, &token);
  if (token == "<NormalizeComponent>") ReadToken(is, binary, &token);
  if (token != "<Dim>" && token != "<InputDim>")
    KALDI_ERR << "Reading " << type << ": expected <InputDim>, got '" << token << "'";
  ReadBasicType(is, binary, &input_dim_);
  if (input_dim_ <= 0) KALDI_ERR << "Reading " << type << ": invalid dimension " << input_dim_;
  ReadToken(is, binary, &token);
  // Without a block tag the whole row is one block. Write omits the tag in the same case, so the
  // two stay in step.
  block_dim_ = input_dim_;
  if (token == "<BlockDim>") {
    ReadBasicType(is, binary, &block_dim_);
    ReadToken(is, binary, &token);
    if (block_dim_ <= 0 || input_dim_ % block_dim_ != 0)
      KALDI_ERR << "Reading " << type << ": block dimension " << block_dim_
                << " does not divide dimension " << input_dim_;
  }
  if (token == "<TargetRms>") {
    ReadBasicType(is, binary, &target_rms_);
    ReadToken(is, binary, &token);
  }
  // Reset because the tag is optional and this object may hold a value from before.
  add_log_stddev_ = false;
  if (token == "<AddLogStddev>") {
    ReadBasicType(is, binary, &add_log_stddev_);
    ReadToken(is, binary, &token);
  }
  if (token == "<ValueAvg>") {
    // Statistics that old models stored and evaluation does not use.
    Vector<BaseFloat> unused;
    double unused_count;
    unused.Read(is, binary);
    ExpectComponentToken(is, binary, type, "<DerivAvg>");
    unused.Read(is, binary);
    ExpectComponentToken(is, binary, type, "<Count>");
    ReadBasicType(is, binary, &unused_count);
    ReadToken(is, binary, &token);
  }
  if (token != "</NormalizeComponent>")
    KALDI_ERR << "Reading " << type << ": expected </NormalizeComponent>, got '" << token << "'";
}

void NormalizeComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<NormalizeComponent>");
  WriteToken(os, binary, "<InputDim>");
  WriteBasicType(os, binary, input_dim_);
  if (block_dim_ != input_dim_) {
    WriteToken(os, binary, "<BlockDim>");
    WriteBasicType(os, binary, block_dim_);
  }
  WriteToken(os, binary, "<TargetRms>");
  WriteBasicType(os, binary, target_rms_);
  WriteToken(os, binary, "<AddLogStddev>");
  WriteBasicType(os, binary, add_log_stddev_);
  WriteToken(os, binary, "</NormalizeComponent>");
}

std::string NormalizeComponent::Info() const {
  std::ostringstream os;
  os << Component::Info() << ", target-rms=" << target_rms_
     << ", add-log-stddev=" << (add_log_stddev_ ? "true" : "false");
  return os.str();
}

// Multiplies each block by target / rms. For a block of four 2s and a target of 0.5, sumsq is 16,
// d_scaled is 4 * 0.25 = 1, norm is 16 and scale is 0.25, so each output is 0.5. The appended
// value is log(4) + log(0.5) = log(2), the log of the block's original RMS.
void NormalizeComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                   MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, InputDim(), *out, OutputDim());
  const int32 num_blocks = input_dim_ / block_dim_;
  // An appended log makes output blocks one wider than input blocks, so the two advance at
  // different strides: with blocks of 4, the second one starts at 4 in the input and at 5 in the
  // output.
  const int32 out_block = block_dim_ + (add_log_stddev_ ? 1 : 0);
  const BaseFloat d_scaled = block_dim_ * target_rms_ * target_rms_;
  const BaseFloat log_target = std::log(target_rms_);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x_row = in.RowData(r);
    BaseFloat *y_row = out->RowData(r);
    for (int32 b = 0; b < num_blocks; b++) {
      const BaseFloat *x = x_row + b * block_dim_;
      BaseFloat *y = y_row + b * out_block;
      BaseFloat sumsq = SumOfSquares(x, block_dim_);
      BaseFloat norm = sumsq * (1.0f / d_scaled);
      // An all-zero block gets scale 2^33, its outputs stay zero, and the appended log is about
      // -22.9 plus log_target instead of minus infinity.
      if (norm < kSquaredNormFloor) norm = static_cast<BaseFloat>(kSquaredNormFloor);
      BaseFloat scale = 1.0f / std::sqrt(norm);
      for (int32 c = 0; c < block_dim_; c++) y[c] = x[c] * scale;
      if (add_log_stddev_) y[block_dim_] = -std::log(scale) + log_target;
    }
  }
}

// No field is optional here. The statistics have one entry per position in a block, not per column
// of the row, because all blocks share them. The size checks must come before ComputeDerived,
// which indexes both vectors up to block_dim_.
void BatchNormComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<BatchNormComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  ExpectComponentToken(is, binary, type, "<BlockDim>");
  ReadBasicType(is, binary, &block_dim_);
  if (dim_ <= 0 || block_dim_ <= 0 || dim_ % block_dim_ != 0)
    KALDI_ERR << "Reading " << type << ": block dimension " << block_dim_
              << " does not divide dimension " << dim_;
  ExpectComponentToken(is, binary, type, "<Epsilon>");
  ReadBasicType(is, binary, &epsilon_);
  ExpectComponentToken(is, binary, type, "<TargetRms>");
  ReadBasicType(is, binary, &target_rms_);
  ExpectComponentToken(is, binary, type, "<TestMode>");
  ReadBasicType(is, binary, &test_mode_);
  ExpectComponentToken(is, binary, type, "<Count>");
  ReadBasicType(is, binary, &count_);
  ExpectComponentToken(is, binary, type, "<StatsMean>");
  stats_mean_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<StatsVar>");
  stats_var_.Read(is, binary);
  ExpectClosingTag(is, binary, type);
  if (stats_mean_.Dim() != block_dim_ || stats_var_.Dim() != block_dim_)
    KALDI_ERR << "Reading " << type << ": statistics dimension got " << stats_mean_.Dim()
              << ", expected " << block_dim_;
  // With the variance clamped at zero, a positive epsilon is what keeps the inverse square root
  // finite.
  if (epsilon_ <= 0.0f || target_rms_ <= 0.0f)
    KALDI_ERR << "Reading " << type << ": epsilon and target-rms must be positive";
  // Throws if the model was stored in test mode with a count that is not positive.
  ComputeDerived();
}

void BatchNormComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<BatchNormComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<BlockDim>");
  WriteBasicType(os, binary, block_dim_);
  WriteToken(os, binary, "<Epsilon>");
  WriteBasicType(os, binary, epsilon_);
  WriteToken(os, binary, "<TargetRms>");
  WriteBasicType(os, binary, target_rms_);
  WriteToken(os, binary, "<TestMode>");
  WriteBasicType(os, binary, test_mode_);
  WriteToken(os, binary, "<Count>");
  WriteBasicType(os, binary, count_);
  // Written back from the sums, in single precision, as the toolkit does (a
  // zero count leaves zero sums, which are written as they are).
  Vector<BaseFloat> mean(block_dim_), var(block_dim_);
  // Not finite for a zero count, but used only under the nonzero test in the loop.
  const BaseFloat inv_count = static_cast<BaseFloat>(1.0 / count_);
  for (int32 i = 0; i < block_dim_; i++) {
    double sum, sumsq;
    GetSums(i, &sum, &sumsq);
    mean(i) = static_cast<BaseFloat>(sum);
    var(i) = static_cast<BaseFloat>(sumsq);
    if (count_ != 0.0) {
      mean(i) *= inv_count;
      // The mean must be divided by the count first, because its square is subtracted here. A
      // count of 4, mean 3 and variance 2 give sums 12 and 44, and 44 / 4 - 9 returns 2.
      var(i) = var(i) * inv_count - mean(i) * mean(i);
    }
  }
  WriteToken(os, binary, "<StatsMean>");
  mean.Write(os, binary);
  WriteToken(os, binary, "<StatsVar>");
  var.Write(os, binary);
  WriteToken(os, binary, "</BatchNormComponent>");
}

std::string BatchNormComponent::Info() const {
  std::ostringstream os;
  os << Type() << ", dim=" << dim_ << ", block-dim=" << block_dim_ << ", epsilon=" << epsilon_
     << ", target-rms=" << target_rms_ << ", count=" << count_
     << ", test-mode=" << (test_mode_ ? "true" : "false");
  return os.str();
}

// Entering test mode builds the scale and offset from the stored statistics; leaving it empties
// them.
void BatchNormComponent::SetTestMode(bool test_mode) {
  test_mode_ = test_mode;
  ComputeDerived();
}

// The sums the stored mean and variance stand for, in double precision, as
// the toolkit keeps them.
void BatchNormComponent::GetSums(int32 i, double *sum, double *sumsq) const {
  const double mean = stats_mean_(i), var = stats_var_(i);
  *sum = mean * count_;
  *sumsq = (var + mean * mean) * count_;
}

// The stored mean and variance become a per-dimension scale and offset:
// scale = target_rms / sqrt(var + epsilon), offset = -mean * scale.
void BatchNormComponent::ComputeDerived() {
  // Cleared before the mode test, so outside test mode Scale() and Offset() return empty vectors
  // and not values from an earlier mode.
  scale_.Resize(0);
  offset_.Resize(0);
  if (!test_mode_) return;
  if (count_ <= 0.0)
    KALDI_ERR << "BatchNormComponent: test mode needs stored statistics, but the count is "
              << count_;
  scale_.Resize(block_dim_);
  offset_.Resize(block_dim_);
  for (int32 i = 0; i < block_dim_; i++) {
    double sum, sumsq;
    GetSums(i, &sum, &sumsq);
    // The mean is carried negated, ready for the offset; squaring it below removes the sign.
    // Ignoring epsilon, mean 3, variance 4 and target 1 give scale 0.5 and offset -1.5, so an
    // input of 5 becomes 1.
    BaseFloat neg_mean = static_cast<BaseFloat>(sum) * static_cast<BaseFloat>(-1.0 / count_);
    BaseFloat var = static_cast<BaseFloat>(sumsq) * static_cast<BaseFloat>(1.0 / count_) -
                    neg_mean * neg_mean;
    // Single-precision rounding can push a variance near zero slightly below it.
    if (var < 0.0f) var = 0.0f;
    BaseFloat scale = std::pow(var + epsilon_, -0.5f) * target_rms_;
    scale_(i) = scale;
    offset_(i) = neg_mean * scale;
  }
}

// Both modes end in one scale and offset per block position, applied by the same last loop.
// Outside test mode a row's result depends on the other rows passed with it, so splitting the
// input changes the output.
void BatchNormComponent::PropagateBlocks(const MatrixBase<BaseFloat> &in,
                                         MatrixBase<BaseFloat> *out) const {
  const int32 blocks = dim_ / block_dim_;
  const int32 rows = in.NumRows();
  std::vector<BaseFloat> scale(block_dim_), offset(block_dim_);
  if (test_mode_) {
    for (int32 i = 0; i < block_dim_; i++) {
      scale[i] = scale_(i);
      offset[i] = offset_(i);
    }
  } else {
    // Statistics of the rows being evaluated, as in training.
    std::vector<double> sum(block_dim_, 0.0), sumsq(block_dim_, 0.0);
    for (int32 r = 0; r < rows; r++)
      for (int32 b = 0; b < blocks; b++) {
        const BaseFloat *x = in.RowData(r) + b * block_dim_;
        for (int32 i = 0; i < block_dim_; i++) {
          sum[i] += x[i];
          sumsq[i] += static_cast<double>(x[i]) * x[i];
        }
      }
    // Every block of every row is one sample: 10 rows of 3 blocks give n = 30. With no rows n is
    // 0, and the tests below avoid dividing by it.
    const double n = static_cast<double>(rows) * blocks;
    for (int32 i = 0; i < block_dim_; i++) {
      double mean = n > 0 ? sum[i] / n : 0.0;
      double var = n > 0 ? sumsq[i] / n - mean * mean : 0.0;
      if (var < 0.0) var = 0.0;
      scale[i] = static_cast<BaseFloat>(target_rms_ / std::sqrt(var + epsilon_));
      offset[i] = static_cast<BaseFloat>(-mean) * scale[i];
    }
  }
  for (int32 r = 0; r < rows; r++)
    for (int32 b = 0; b < blocks; b++) {
      const BaseFloat *x = in.RowData(r) + b * block_dim_;
      BaseFloat *y = out->RowData(r) + b * block_dim_;
      for (int32 i = 0; i < block_dim_; i++) y[i] = x[i] * scale[i] + offset[i];
    }
}

void BatchNormComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                   MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  PropagateBlocks(in, out);
}

}  // namespace nnet3
}  // namespace kaldi
