/*
 * Implements components that gather statistics over a span of time, along with truncation and
 * dropout components that reduce to a copy, a scaling or a constant when evaluated. The two
 * statistics components can't work row by row: GetInputTimes names the input times an output time
 * wants, and PropagateIndexed receives the input rows with a begin/index table saying which of
 * them belong to each output row. Extraction writes a count, sums and optional sums of squares, a
 * layout that pooling can add up and turn into means and standard deviations. Read and Write of
 * each component must agree on token order, because the fields are found by position.
 */
#include "nnet3/nnet-general-component.h"

#include <cmath>
#include <sstream>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-simple-component.h"

namespace kaldi {
namespace nnet3 {

// Largest multiple of m that is <= t, also for negative t.
static int32 RoundDownToMultiple(int32 t, int32 m) {
  // Integer division truncates towards zero, which is too high for negative times that are not
  // multiples. For t = -1 and m = 30 the first result is 0, so one more period is taken off to
  // give -30; t = -30 is exact and stays.
  int32 r = m * (t / m);
  if (r > t) r -= m;
  return r;
}

// ---- statistics extraction ----

void StatisticsExtractionComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  // The opening tag may already have been consumed by the caller that used it to choose the
  // component type; this call accepts the stream in either state.
  ExpectOneOrTwoTokens(is, binary, "<StatisticsExtractionComponent>", "<InputDim>");
  ReadBasicType(is, binary, &input_dim_);
  ExpectComponentToken(is, binary, type, "<InputPeriod>");
  ReadBasicType(is, binary, &input_period_);
  ExpectComponentToken(is, binary, type, "<OutputPeriod>");
  ReadBasicType(is, binary, &output_period_);
  // The toolkit spells this token so.
  ExpectComponentToken(is, binary, type, "<IncludeVarinance>");
  ReadBasicType(is, binary, &include_variance_);
  ExpectClosingTag(is, binary, type);
  // The output period must be a multiple of the input period so that each output window holds the
  // same number of input times, for example 30 / 3 = 10. Positive periods also keep the loop in
  // GetInputTimes moving and its rounding free of division by zero.
  if (input_dim_ <= 0 || input_period_ <= 0 || output_period_ <= 0 ||
      output_period_ % input_period_ != 0)
    KALDI_ERR << "Reading " << type << ": invalid configuration (input-dim " << input_dim_
              << ", input-period " << input_period_ << ", output-period " << output_period_
              << ")";
}

void StatisticsExtractionComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<StatisticsExtractionComponent>");
  WriteToken(os, binary, "<InputDim>");
  WriteBasicType(os, binary, input_dim_);
  WriteToken(os, binary, "<InputPeriod>");
  WriteBasicType(os, binary, input_period_);
  WriteToken(os, binary, "<OutputPeriod>");
  WriteBasicType(os, binary, output_period_);
  // The spelling must stay identical to the one Read expects; correcting it here alone would make
  // written models unreadable.
  WriteToken(os, binary, "<IncludeVarinance>");
  WriteBasicType(os, binary, include_variance_);
  WriteToken(os, binary, "</StatisticsExtractionComponent>");
}

std::string StatisticsExtractionComponent::Info() const {
  std::ostringstream os;
  os << Component::Info() << ", input-period=" << input_period_
     << ", output-period=" << output_period_
     << ", include-variance=" << (include_variance_ ? "true" : "false");
  return os.str();
}

void StatisticsExtractionComponent::Propagate(const MatrixBase<BaseFloat> &,
                                              MatrixBase<BaseFloat> *) const {
  // A plain matrix carries no times, so there is no way to tell which rows to sum; callers must go
  // through PropagateIndexed.
  KALDI_ERR << Type() << " needs the indexed evaluation";
}

void StatisticsExtractionComponent::GetInputTimes(int32 t, std::vector<int32> *times) const {
  times->clear();
  // The window is the output period that contains t, not one centred on t. With periods 3 and 30,
  // t = 47 gives 30, 33, up to 57, so times later than t can be needed, and each t from 30 to 59
  // asks for the same list.
  int32 start = RoundDownToMultiple(t, output_period_);
  for (int32 s = start; s < start + output_period_; s += input_period_) times->push_back(s);
}

void StatisticsExtractionComponent::PropagateIndexed(const MatrixBase<BaseFloat> &in,
                                                     const std::vector<int32> &begin,
                                                     const std::vector<int32> &index,
                                                     MatrixBase<BaseFloat> *out) const {
  // Output row r sums the input rows index[k] for k from begin[r] up to but excluding begin[r +
  // 1], so begin needs one entry more than there are output rows. An input row may serve several
  // output rows.
  const int32 rows = out->NumRows(), dim = input_dim_;
  if (in.NumCols() != dim || out->NumCols() != OutputDim())
    KALDI_ERR << Type() << ": input dimension got " << in.NumCols() << ", expected " << dim;
  // The loops below accumulate with +=, so the output must start from zero.
  out->SetZero();
  for (int32 r = 0; r < rows; r++) {
    BaseFloat *y = out->RowData(r);
    // The count is the number of input rows actually listed, so a window with fewer available
    // frames is still averaged correctly by a later division. An empty list gives a count of zero
    // and zero sums.
    y[0] = static_cast<BaseFloat>(begin[r + 1] - begin[r]);
    for (int32 k = begin[r]; k < begin[r + 1]; k++) {
      const BaseFloat *x = in.RowData(index[k]);
      for (int32 c = 0; c < dim; c++) y[1 + c] += x[c];
      // Squares go after the sums, not interleaved with them. With dimension 1 and inputs 2 and 4
      // the row becomes 2, 6, 20: count, sum, sum of squares.
      if (include_variance_)
        for (int32 c = 0; c < dim; c++) y[1 + dim + c] += x[c] * x[c];
    }
  }
}

// ---- statistics pooling ----

void StatisticsPoolingComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<StatisticsPoolingComponent>", "<InputDim>");
  ReadBasicType(is, binary, &input_dim_);
  ExpectComponentToken(is, binary, type, "<InputPeriod>");
  ReadBasicType(is, binary, &input_period_);
  ExpectComponentToken(is, binary, type, "<LeftContext>");
  ReadBasicType(is, binary, &left_context_);
  ExpectComponentToken(is, binary, type, "<RightContext>");
  ReadBasicType(is, binary, &right_context_);
  ExpectComponentToken(is, binary, type, "<NumLogCountFeatures>");
  ReadBasicType(is, binary, &num_log_count_features_);
  ExpectComponentToken(is, binary, type, "<OutputStddevs>");
  ReadBasicType(is, binary, &output_stddevs_);
  ExpectComponentToken(is, binary, type, "<VarianceFloor>");
  ReadBasicType(is, binary, &variance_floor_);
  ExpectClosingTag(is, binary, type);
  // Both contexts must be multiples of the input period so that stepping from the left edge lands
  // on t itself and on the right edge. Standard deviations need an even number of columns after
  // the count, since these are split into sums and sums of squares. The floor must be positive to
  // keep the square root away from zero.
  if (input_dim_ <= 0 || input_period_ <= 0 || left_context_ < 0 || right_context_ < 0 ||
      variance_floor_ <= 0.0f || variance_floor_ >= 1.0f ||
      left_context_ + right_context_ <= 0 || left_context_ % input_period_ != 0 ||
      right_context_ % input_period_ != 0 || num_log_count_features_ < 0 ||
      (output_stddevs_ && (input_dim_ - 1) % 2 != 0))
    KALDI_ERR << "Reading " << type << ": invalid configuration (input-dim " << input_dim_
              << ", input-period " << input_period_ << ", context " << left_context_ << "/"
              << right_context_ << ")";
}

void StatisticsPoolingComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<StatisticsPoolingComponent>");
  WriteToken(os, binary, "<InputDim>");
  WriteBasicType(os, binary, input_dim_);
  WriteToken(os, binary, "<InputPeriod>");
  WriteBasicType(os, binary, input_period_);
  WriteToken(os, binary, "<LeftContext>");
  WriteBasicType(os, binary, left_context_);
  WriteToken(os, binary, "<RightContext>");
  WriteBasicType(os, binary, right_context_);
  WriteToken(os, binary, "<NumLogCountFeatures>");
  WriteBasicType(os, binary, num_log_count_features_);
  WriteToken(os, binary, "<OutputStddevs>");
  WriteBasicType(os, binary, output_stddevs_);
  WriteToken(os, binary, "<VarianceFloor>");
  WriteBasicType(os, binary, variance_floor_);
  WriteToken(os, binary, "</StatisticsPoolingComponent>");
}

std::string StatisticsPoolingComponent::Info() const {
  std::ostringstream os;
  // The variance floor is read and written with the model but does not appear in this summary.
  os << Component::Info() << ", input-period=" << input_period_
     << ", left-context=" << left_context_ << ", right-context=" << right_context_
     << ", num-log-count-features=" << num_log_count_features_
     << ", output-stddevs=" << (output_stddevs_ ? "true" : "false");
  return os.str();
}

void StatisticsPoolingComponent::Propagate(const MatrixBase<BaseFloat> &,
                                           MatrixBase<BaseFloat> *) const {
  // As with extraction, the pooling window is defined by times that a plain matrix does not carry.
  KALDI_ERR << Type() << " needs the indexed evaluation";
}

void StatisticsPoolingComponent::GetInputTimes(int32 t, std::vector<int32> *times) const {
  times->clear();
  // Both ends are included, giving (left + right) / period + 1 times. Contexts of 6 and 6 with
  // period 3 ask for t-6, t-3, t, t+3 and t+6.
  for (int32 s = t - left_context_; s <= t + right_context_; s += input_period_)
    times->push_back(s);
}

void StatisticsPoolingComponent::PropagateIndexed(const MatrixBase<BaseFloat> &in,
                                                  const std::vector<int32> &begin,
                                                  const std::vector<int32> &index,
                                                  MatrixBase<BaseFloat> *out) const {
  // Column 0 of an input row is its count and the remaining stats_dim columns are sums. In the
  // output, nlc columns of log count come first and the statistics follow from column nlc on.
  const int32 rows = out->NumRows(), stats_dim = input_dim_ - 1;
  const int32 nlc = num_log_count_features_;
  if (in.NumCols() != input_dim_ || out->NumCols() != OutputDim())
    KALDI_ERR << Type() << ": input dimension got " << in.NumCols() << ", expected "
              << input_dim_;
  // The statistics are summed in place in the output row, which therefore has to be cleared first.
  out->SetZero();
  for (int32 r = 0; r < rows; r++) {
    BaseFloat *y = out->RowData(r);
    BaseFloat count = 0.0f;
    for (int32 k = begin[r]; k < begin[r + 1]; k++) {
      const BaseFloat *x = in.RowData(index[k]);
      // The total uses the counts carried by the rows, not the number of rows, so windows with
      // more frames weigh more. Rows with counts 10 and 5 are divided by 15, not by 2.
      count += x[0];
      for (int32 c = 0; c < stats_dim; c++) y[nlc + c] += x[1 + c];
    }
    const BaseFloat inv = 1.0f / count;
    // Turns sums into averages. The standard deviation step depends on this having been done for
    // both halves.
    for (int32 c = 0; c < stats_dim; c++) y[nlc + c] *= inv;
    if (nlc > 0) {
      BaseFloat log_count = std::log(count);
      // The same log count is repeated in each of the nlc columns.
      for (int32 c = 0; c < nlc; c++) y[c] = log_count;
    }
    if (output_stddevs_) {
      const int32 feat_dim = stats_dim / 2;
      // On entry var holds the mean of the squares, not yet a variance; the loop replaces it in
      // place. For a single input row 2, 6, 20 the averages are 3 and 10, the variance is 10 - 9 =
      // 1 and the standard deviation 1. The means stay as they are in the first half.
      BaseFloat *mean = y + nlc, *var = y + nlc + feat_dim;
      for (int32 c = 0; c < feat_dim; c++) {
        BaseFloat v = var[c] - mean[c] * mean[c];
        // Rounding can make the difference slightly negative when the values are nearly constant,
        // and its square root would then be NaN. The floor applies to the variance, so a floor of
        // 0.01 means a standard deviation of at least 0.1.
        if (v < variance_floor_) v = variance_floor_;
        var[c] = std::sqrt(v);
      }
    }
  }
}

// ---- backprop truncation ----

void BackpropTruncationComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<BackpropTruncationComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  std::string token;
  // The scale is optional, so the token is read first and then compared. If it is the scale,
  // another token is fetched, and either way the variable must end up holding the clipping token.
  // The default is set beforehand so that a value from an earlier Read can't survive.
  ReadToken(is, binary, &token);
  scale_ = 1.0f;
  if (token == "<Scale>") {
    ReadBasicType(is, binary, &scale_);
    ReadToken(is, binary, &token);
  }
  if (token != "<ClippingThreshold>")
    KALDI_ERR << "Reading " << type << ": expected <ClippingThreshold>, got '" << token << "'";
  ReadBasicType(is, binary, &clipping_threshold_);
  ExpectComponentToken(is, binary, type, "<ZeroingThreshold>");
  ReadBasicType(is, binary, &zeroing_threshold_);
  ExpectComponentToken(is, binary, type, "<ZeroingInterval>");
  ReadBasicType(is, binary, &zeroing_interval_);
  ExpectComponentToken(is, binary, type, "<RecurrenceInterval>");
  // From the clipping threshold onwards, the values have no effect on Propagate here; they are
  // kept so that a model that is read and written again retains them.
  ReadBasicType(is, binary, &recurrence_interval_);
  ExpectComponentToken(is, binary, type, "<NumElementsClipped>");
  ReadBasicType(is, binary, &num_clipped_);
  ExpectComponentToken(is, binary, type, "<NumElementsZeroed>");
  ReadBasicType(is, binary, &num_zeroed_);
  ExpectComponentToken(is, binary, type, "<NumElementsProcessed>");
  ReadBasicType(is, binary, &count_);
  ExpectComponentToken(is, binary, type, "<NumZeroingBoundaries>");
  ReadBasicType(is, binary, &count_zeroing_boundaries_);
  ExpectClosingTag(is, binary, type);
}

void BackpropTruncationComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<BackpropTruncationComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  // The scale is written even when it is 1, so the output has one fixed form while Read also
  // accepts models without it.
  WriteToken(os, binary, "<Scale>");
  WriteBasicType(os, binary, scale_);
  WriteToken(os, binary, "<ClippingThreshold>");
  WriteBasicType(os, binary, clipping_threshold_);
  WriteToken(os, binary, "<ZeroingThreshold>");
  WriteBasicType(os, binary, zeroing_threshold_);
  WriteToken(os, binary, "<ZeroingInterval>");
  WriteBasicType(os, binary, zeroing_interval_);
  WriteToken(os, binary, "<RecurrenceInterval>");
  WriteBasicType(os, binary, recurrence_interval_);
  WriteToken(os, binary, "<NumElementsClipped>");
  WriteBasicType(os, binary, num_clipped_);
  WriteToken(os, binary, "<NumElementsZeroed>");
  WriteBasicType(os, binary, num_zeroed_);
  WriteToken(os, binary, "<NumElementsProcessed>");
  WriteBasicType(os, binary, count_);
  WriteToken(os, binary, "<NumZeroingBoundaries>");
  WriteBasicType(os, binary, count_zeroing_boundaries_);
  WriteToken(os, binary, "</BackpropTruncationComponent>");
}

void BackpropTruncationComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                            MatrixBase<BaseFloat> *out) const {
  // Shapes are checked before copying, because the copy needs input and output of equal size.
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  out->CopyFromMat(in);
  // The recurrence scale (from the layer's decay time) applies forward too.
  if (scale_ != 1.0f) out->Scale(scale_);
}

// ---- general dropout ----

void GeneralDropoutComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<GeneralDropoutComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  ExpectComponentToken(is, binary, type, "<BlockDim>");
  ReadBasicType(is, binary, &block_dim_);
  ExpectComponentToken(is, binary, type, "<TimePeriod>");
  ReadBasicType(is, binary, &time_period_);
  ExpectComponentToken(is, binary, type, "<DropoutProportion>");
  ReadBasicType(is, binary, &dropout_proportion_);
  // Optional fields get their defaults before the stream is examined, so reading into a used
  // object does not keep old settings.
  specaugment_max_proportion_ = 0.0f;
  specaugment_max_regions_ = 1;
  // PeekToken returns the first letter after the opening angle bracket without consuming the
  // token. The optional tokens are thus told apart by letter and position: S, then a second S,
  // then T, then C. A new optional token must fit this order without clashing with the letter
  // tested at that point.
  if (PeekToken(is, binary) == 'S') {
    ExpectToken(is, binary, "<SpecAugmentMaxProportion>");
    ReadBasicType(is, binary, &specaugment_max_proportion_);
    if (PeekToken(is, binary) == 'S') {
      ExpectToken(is, binary, "<SpecAugmentMaxRegions>");
      ReadBasicType(is, binary, &specaugment_max_regions_);
    }
  }
  test_mode_ = false;
  if (PeekToken(is, binary) == 'T') {
    // Here the token's presence is the whole flag, with no value after it. DropoutMaskComponent
    // uses the same token followed by a boolean, so the two readers are not interchangeable.
    ExpectToken(is, binary, "<TestMode>");
    test_mode_ = true;
  }
  continuous_ = false;
  if (PeekToken(is, binary) == 'C') {
    ExpectToken(is, binary, "<Continuous>");
    continuous_ = true;
  }
  ExpectClosingTag(is, binary, type);
  if (dim_ <= 0 || block_dim_ <= 0 || dim_ % block_dim_ != 0)
    KALDI_ERR << "Reading " << type << ": block dimension " << block_dim_
              << " does not divide dimension " << dim_;
}

void GeneralDropoutComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<GeneralDropoutComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<BlockDim>");
  WriteBasicType(os, binary, block_dim_);
  WriteToken(os, binary, "<TimePeriod>");
  WriteBasicType(os, binary, time_period_);
  WriteToken(os, binary, "<DropoutProportion>");
  WriteBasicType(os, binary, dropout_proportion_);
  // Fields at their default are left out, and Read restores the same default. The region count is
  // nested inside the proportion just as in Read, which looks for it only after a proportion.
  if (specaugment_max_proportion_ != 0.0f) {
    WriteToken(os, binary, "<SpecAugmentMaxProportion>");
    WriteBasicType(os, binary, specaugment_max_proportion_);
    if (specaugment_max_regions_ != 1) {
      WriteToken(os, binary, "<SpecAugmentMaxRegions>");
      WriteBasicType(os, binary, specaugment_max_regions_);
    }
  }
  if (test_mode_) WriteToken(os, binary, "<TestMode>");
  if (continuous_) WriteToken(os, binary, "<Continuous>");
  WriteToken(os, binary, "</GeneralDropoutComponent>");
}

void GeneralDropoutComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                        MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  // With both proportions at zero there is nothing to drop, so the component may run outside test
  // mode. Otherwise an error is raised, since this code has no random masking and a plain copy
  // would quietly differ from what the settings ask for.
  if (!test_mode_ && (dropout_proportion_ != 0.0f || specaugment_max_proportion_ != 0.0f))
    KALDI_ERR << Type() << " evaluated outside test mode (call SetDropoutTestMode first)";
  // The input passes through unscaled in test mode, whatever the dropout proportion is.
  out->CopyFromMat(in);
}

// ---- dropout mask ----

void DropoutMaskComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<DropoutMaskComponent>", "<OutputDim>");
  ReadBasicType(is, binary, &output_dim_);
  ExpectComponentToken(is, binary, type, "<DropoutProportion>");
  ReadBasicType(is, binary, &dropout_proportion_);
  test_mode_ = false;
  if (PeekToken(is, binary) == 'T') {
    ExpectToken(is, binary, "<TestMode>");
    // Unlike the general dropout component, a boolean follows the token, so its presence alone
    // does not switch test mode on.
    ReadBasicType(is, binary, &test_mode_);
  }
  continuous_ = false;
  if (PeekToken(is, binary) == 'C') {
    ExpectToken(is, binary, "<Continuous>");
    continuous_ = true;
  }
  ExpectClosingTag(is, binary, type);
  // Keeping the proportion within [0, 1] also keeps the constant 1 - proportion that Propagate
  // writes within [0, 1].
  if (output_dim_ <= 0 || dropout_proportion_ < 0.0f || dropout_proportion_ > 1.0f)
    KALDI_ERR << "Reading " << type << ": invalid output dimension " << output_dim_
              << " or dropout proportion " << dropout_proportion_;
}

void DropoutMaskComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<DropoutMaskComponent>");
  WriteToken(os, binary, "<OutputDim>");
  WriteBasicType(os, binary, output_dim_);
  WriteToken(os, binary, "<DropoutProportion>");
  WriteBasicType(os, binary, dropout_proportion_);
  // Test mode is written in both states because the value, not the token, carries the setting; the
  // continuous flag is written only when set.
  WriteToken(os, binary, "<TestMode>");
  WriteBasicType(os, binary, test_mode_);
  if (continuous_) WriteToken(os, binary, "<Continuous>");
  WriteToken(os, binary, "</DropoutMaskComponent>");
}

void DropoutMaskComponent::Propagate(const MatrixBase<BaseFloat> &,
                                     MatrixBase<BaseFloat> *out) const {
  // The input matrix is ignored, so the output width is the only shape to check.
  if (out->NumCols() != output_dim_)
    KALDI_ERR << Type() << ": output dimension got " << out->NumCols() << ", expected "
              << output_dim_;
  // A zero proportion gives a mask of ones in every mode, which is why this comes before the test
  // mode check.
  if (dropout_proportion_ == 0.0f) {
    out->Set(1.0f);
    return;
  }
  if (!test_mode_)
    KALDI_ERR << Type() << " evaluated outside test mode (call SetDropoutTestMode first)";
  // The mask becomes a constant. For the non-continuous kind it is the share of values kept, so a
  // proportion of 0.2 gives 0.8, the average of a mask that is 0 in a fifth of the places and 1
  // elsewhere. The continuous kind uses 1 whatever the proportion.
  out->Set(continuous_ ? 1.0f : 1.0f - dropout_proportion_);
}

}  // namespace nnet3
}  // namespace kaldi
