/*
 * Loads, saves and evaluates a layer that applies one affine transform to several input frames
 * laid side by side. Read checks that the offsets, weight columns and bias agree, and the other
 * methods then derive their dimensions from those members. For evaluation, GetInputTimes says
 * which frames an output frame needs, and PropagateIndexed expects the matching input rows in that
 * same order. The training settings are carried through Read and Write but play no part in
 * evaluation.
 */
#include "nnet3/nnet-tdnn-component.h"

#include <cstring>
#include <set>
#include <sstream>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-simple-component.h"

namespace kaldi {
namespace nnet3 {

// The weights hold one block of columns per offset, so 120 columns with 3 offsets give an input
// dimension of 40. A layer that has not been read has no offsets, and the test keeps it from
// dividing by zero.
int32 TdnnComponent::InputDim() const {
  return time_offsets_.empty() ? 0
                               : linear_params_.NumCols() / static_cast<int32>(time_offsets_.size());
}

// Fields are consumed in the fixed order in which Write emits them, so a change to one needs the
// same change in the other. The consistency checks come last, after the members have been
// overwritten, so a layer whose Read threw must not be used.
void TdnnComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectUpdatableCommon(is, binary);
  std::string token;
  ExpectComponentToken(is, binary, type, "<TimeOffsets>");
  ReadIntegerVector(is, binary, &time_offsets_);
  ExpectComponentToken(is, binary, type, "<LinearParams>");
  linear_params_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<BiasParams>");
  bias_params_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<OrthonormalConstraint>");
  ReadBasicType(is, binary, &orthonormal_constraint_);
  ExpectComponentToken(is, binary, type, "<UseNaturalGradient>");
  ReadBasicType(is, binary, &use_natural_gradient_);
  ExpectComponentToken(is, binary, type, "<NumSamplesHistory>");
  ReadBasicType(is, binary, &num_samples_history_);
  ReadToken(is, binary, &token);
  // This token is read without a fixed expectation because two forms are accepted: separate input
  // and output values, or a single value that serves for both. Write emits the two-value form in
  // either case.
  if (token == "<AlphaInOut>") {
    ReadBasicType(is, binary, &alpha_in_);
    ReadBasicType(is, binary, &alpha_out_);
  } else if (token == "<Alpha>") {
    ReadBasicType(is, binary, &alpha_in_);
    alpha_out_ = alpha_in_;
  } else {
    KALDI_ERR << "Reading " << type << ": expected <AlphaInOut>, got '" << token << "'";
  }
  ExpectComponentToken(is, binary, type, "<RankInOut>");
  ReadBasicType(is, binary, &rank_in_);
  ReadBasicType(is, binary, &rank_out_);
  ExpectClosingTag(is, binary, type);
  // The empty test must come first, since it guards the modulo against a zero divisor. With 3
  // offsets, 120 columns pass and 100 are refused because one column is left over.
  if (time_offsets_.empty() ||
      linear_params_.NumCols() % static_cast<int32>(time_offsets_.size()) != 0)
    KALDI_ERR << "Reading " << type << ": " << linear_params_.NumCols()
              << " parameter columns do not fit " << time_offsets_.size() << " time offsets";
  // The set drops duplicates, so offsets -1, 0, 0 shrink from three entries to two and are
  // refused.
  if (std::set<int32>(time_offsets_.begin(), time_offsets_.end()).size() != time_offsets_.size())
    KALDI_ERR << "Reading " << type << ": time offsets repeat";
  // An empty bias is accepted and means the layer has none; otherwise there must be one value per
  // output row.
  if (bias_params_.Dim() != 0 && bias_params_.Dim() != linear_params_.NumRows())
    KALDI_ERR << "Reading " << type << ": bias dimension got " << bias_params_.Dim()
              << ", expected " << linear_params_.NumRows();
}

void TdnnComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<TimeOffsets>");
  WriteIntegerVector(os, binary, time_offsets_);
  WriteToken(os, binary, "<LinearParams>");
  linear_params_.Write(os, binary);
  WriteToken(os, binary, "<BiasParams>");
  bias_params_.Write(os, binary);
  WriteToken(os, binary, "<OrthonormalConstraint>");
  WriteBasicType(os, binary, orthonormal_constraint_);
  WriteToken(os, binary, "<UseNaturalGradient>");
  WriteBasicType(os, binary, use_natural_gradient_);
  WriteToken(os, binary, "<NumSamplesHistory>");
  WriteBasicType(os, binary, num_samples_history_);
  WriteToken(os, binary, "<AlphaInOut>");
  WriteBasicType(os, binary, alpha_in_);
  WriteBasicType(os, binary, alpha_out_);
  WriteToken(os, binary, "<RankInOut>");
  WriteBasicType(os, binary, rank_in_);
  WriteBasicType(os, binary, rank_out_);
  WriteToken(os, binary, "</TdnnComponent>");
}

std::string TdnnComponent::Info() const {
  std::ostringstream os;
  os << UpdatableInfo() << ", time-offsets=";
  for (size_t i = 0; i < time_offsets_.size(); i++) os << (i ? "," : "") << time_offsets_[i];
  return os.str();
}

int32 TdnnComponent::NumParameters() const {
  return linear_params_.NumRows() * linear_params_.NumCols() + bias_params_.Dim();
}

// An output row needs several input rows, which this row-by-row interface cannot supply, so any
// call is an error.
void TdnnComponent::Propagate(const MatrixBase<BaseFloat> &, MatrixBase<BaseFloat> *) const {
  KALDI_ERR << Type() << " needs the indexed evaluation";
}

// Times come out in stored offset order, not sorted: offsets -3, 0, 3 at t = 10 give 7, 10, 13.
// That order decides which block of weight columns each frame meets.
void TdnnComponent::GetInputTimes(int32 t, std::vector<int32> *times) const {
  times->clear();
  for (int32 o : time_offsets_) times->push_back(t + o);
}

// The inputs of output row r are the rows of in listed in index from begin[r] up to, but not
// including, begin[r + 1], so begin needs one entry more than out has rows.
void TdnnComponent::PropagateIndexed(const MatrixBase<BaseFloat> &in,
                                     const std::vector<int32> &begin,
                                     const std::vector<int32> &index,
                                     MatrixBase<BaseFloat> *out) const {
  const int32 rows = out->NumRows(), in_dim = InputDim();
  const int32 offsets = static_cast<int32>(time_offsets_.size());
  if (in.NumCols() != in_dim || out->NumCols() != OutputDim())
    KALDI_ERR << Type() << ": input dimension got " << in.NumCols() << ", expected " << in_dim;
  // Splice the offsets side by side, then one matrix product for the chunk.
  Matrix<BaseFloat> spliced(rows, in_dim * offsets, kUndefined);
  for (int32 r = 0; r < rows; r++) {
    // Every row must bring its full set of inputs, because spliced starts uninitialized and a
    // short row would leave garbage in the product.
    if (begin[r + 1] - begin[r] != offsets)
      KALDI_ERR << Type() << ": row " << r << " has " << (begin[r + 1] - begin[r])
                << " inputs, expected " << offsets;
    BaseFloat *dst = spliced.RowData(r);
    // Input k fills the columns from k * in_dim on; with in_dim 40, the third input starts at
    // column 80.
    for (int32 k = 0; k < offsets; k++)
      std::memcpy(dst + k * in_dim, in.RowData(index[begin[r] + k]), sizeof(BaseFloat) * in_dim);
  }
  AffinePropagate(spliced, linear_params_, &bias_params_, out);
}

}  // namespace nnet3
}  // namespace kaldi
