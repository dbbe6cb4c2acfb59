/*
 * Implements layers whose output row depends only on the same row of the input: nonlinearities,
 * identities, affine maps, dropout and small fixed transforms. Read parses tags in a fixed order,
 * looking ahead where a field is optional or an older layout exists, and Write emits one current
 * layout. Propagate compares the matrix shapes with the layer's dimensions and then runs loops
 * that do no bounds checks of their own, so it depends on what Read has verified. Settings that
 * evaluation does not use are held so that Write can return them.
 */
#include "nnet3/nnet-simple-component.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

// Guards the raw row-pointer loops that follow it in the Propagate methods. The row counts must
// agree as well as the columns, since those loops take the count from the input alone. A mismatch
// throws through KALDI_ERR; matrices with no rows but fitting columns pass and leave the loops
// nothing to do.
void CheckPropagateShapes(const std::string &type, const MatrixBase<BaseFloat> &in,
                          int32 in_dim, const MatrixBase<BaseFloat> &out, int32 out_dim) {
  if (in.NumCols() != in_dim || out.NumCols() != out_dim || in.NumRows() != out.NumRows())
    KALDI_ERR << type << ": input " << in.NumRows() << " x " << in.NumCols() << " and output "
              << out.NumRows() << " x " << out.NumCols() << " do not fit dimensions " << in_dim
              << " -> " << out_dim;
}

// Computes out = in * linear^T + bias, one frame per row. The parameter matrix has a row per
// output and a column per input: a 5 x 3 input with a 2 x 3 matrix gives a 5 x 2 output, and the
// bias then has 2 entries. A NULL or empty bias means none. The matrices in and out must be
// distinct, because out is overwritten before in is read.
void AffinePropagate(const MatrixBase<BaseFloat> &in, const MatrixBase<BaseFloat> &linear,
                     const VectorBase<BaseFloat> *bias, MatrixBase<BaseFloat> *out) {
  if (bias != NULL && bias->Dim() > 0) {
    // Every row starts as the bias, so the product has to be added with a factor of 1 on the
    // existing contents.
    out->CopyRowsFromVec(*bias);
    out->AddMatMat(1.0f, in, kNoTrans, linear, kTrans, 1.0f);
  } else {
    // The factor 0 discards whatever out held, so callers need not clear it.
    out->AddMatMat(1.0f, in, kNoTrans, linear, kTrans, 0.0f);
  }
}

// ---- element-wise nonlinearities ----

void SigmoidComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                 MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // For large negative inputs the exponential overflows to infinity and the quotient becomes 0,
    // the correct limit; an input of -100 takes this path in single precision.
    for (int32 c = 0; c < dim_; c++) y[c] = 1.0f / (1.0f + std::exp(-x[c]));
  }
}

void TanhComponent::Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    for (int32 c = 0; c < dim_; c++) y[c] = std::tanh(x[c]);
  }
}

void RectifiedLinearComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                         MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // A NaN input fails the comparison and comes out as 0, so it is not passed on from here.
    for (int32 c = 0; c < dim_; c++) y[c] = x[c] > 0.0f ? x[c] : 0.0f;
  }
}

// Row-wise softmax or log-softmax, shifted by the row maximum for range.
static void RowSoftmax(const MatrixBase<BaseFloat> &in, bool log_output,
                       MatrixBase<BaseFloat> *out) {
  const int32 dim = in.NumCols();
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // Takes the first column as the starting maximum, so a row must have at least one.
    BaseFloat max = x[0];
    for (int32 c = 1; c < dim; c++) max = std::max(max, x[c]);
    double sum = 0.0;
    // After the shift the largest term is exp(0) = 1, so for finite inputs the sum lies between 1
    // and dim: no overflow and no division by zero. A row of two 1000s gives sum 2, hence
    // probabilities of 0.5 or logs of 1000 - 1000.693 = -0.693.
    for (int32 c = 0; c < dim; c++) sum += std::exp(x[c] - max);
    if (log_output) {
      // Adding the maximum back undoes the shift, so the output is x minus the log of the
      // unshifted sum. This path has no floor, and very unlikely entries keep their large negative
      // logs.
      BaseFloat log_norm = max + static_cast<BaseFloat>(std::log(sum));
      for (int32 c = 0; c < dim; c++) y[c] = x[c] - log_norm;
    } else {
      // Probabilities are floored at 1e-20, as the toolkit does, so that a
      // later log stays finite.
      BaseFloat inv = static_cast<BaseFloat>(1.0 / sum);
      // The row is not normalised again after flooring.
      for (int32 c = 0; c < dim; c++) y[c] = std::max(std::exp(x[c] - max) * inv, 1.0e-20f);
    }
  }
}

void SoftmaxComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                 MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  RowSoftmax(in, false, out);
}

void LogSoftmaxComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                    MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  RowSoftmax(in, true, out);
}

// ---- identities ----

void NoOpComponent::Read(std::istream &is, bool binary) {
  // Two layouts follow the dimension, told apart by the first letter of the next tag: 'V' starts
  // the older one with statistics, anything else must be the backprop scale. The statistics have
  // to be consumed to reach the closing tag, but their values are dropped.
  ExpectOneOrTwoTokens(is, binary, "<NoOpComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  // The older layout carries no scale, so this value stands when the branch below returns early.
  backprop_scale_ = 1.0f;
  if (PeekToken(is, binary) == 'V') {
    // Older models stored the statistics of a nonlinearity here.
    Vector<BaseFloat> unused;
    double unused_count;
    ExpectToken(is, binary, "<ValueAvg>");
    unused.Read(is, binary);
    ExpectComponentToken(is, binary, Type(), "<DerivAvg>");
    unused.Read(is, binary);
    ExpectComponentToken(is, binary, Type(), "<Count>");
    ReadBasicType(is, binary, &unused_count);
    if (PeekToken(is, binary) == 'O') {
      ExpectToken(is, binary, "<OderivRms>");
      unused.Read(is, binary);
      ExpectComponentToken(is, binary, Type(), "<OderivCount>");
      ReadBasicType(is, binary, &unused_count);
    }
    std::string token;
    ReadToken(is, binary, &token);
    // PeekToken steps over the '<' of the tag it looks at. If the tag was not the one starting
    // with 'O', the token read here lacks that character, and it is put back so that the
    // comparisons below can use full tags. After the 'O' branch the token is already complete.
    if (!token.empty() && token[0] != '<') token = "<" + token;
    // Each of these two counters may be absent, so token is advanced only when its tag matched,
    // and whatever remains must be the closing tag.
    if (token == "<NumDimsSelfRepaired>") {
      ReadBasicType(is, binary, &unused_count);
      ReadToken(is, binary, &token);
    }
    if (token == "<NumDimsProcessed>") {
      ReadBasicType(is, binary, &unused_count);
      ReadToken(is, binary, &token);
    }
    if (token != "</NoOpComponent>")
      KALDI_ERR << "Reading NoOpComponent: expected </NoOpComponent>, got '" << token << "'";
    return;
  }
  ExpectComponentToken(is, binary, Type(), "<BackpropScale>");
  ReadBasicType(is, binary, &backprop_scale_);
  ExpectClosingTag(is, binary, Type());
}

// Always the newer layout: a model read with statistics is written back without them.
void NoOpComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<NoOpComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<BackpropScale>");
  WriteBasicType(os, binary, backprop_scale_);
  WriteToken(os, binary, "</NoOpComponent>");
}

void NoOpComponent::Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  // The forward pass is a plain copy; backprop_scale_ does not affect it.
  out->CopyFromMat(in);
}

// Handles layouts with and without the self-repair settings and the trailing counters. The tag
// after the clipping fields decides the first question and the tag after the processed count the
// second; both outcomes are recorded in flags. Each optional group is all or nothing: once its
// first tag is seen, the rest are required.
void ClipGradientComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<ClipGradientComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  ExpectComponentToken(is, binary, type, "<ClippingThreshold>");
  ReadBasicType(is, binary, &clipping_threshold_);
  ExpectComponentToken(is, binary, type, "<NormBasedClipping>");
  ReadBasicType(is, binary, &norm_based_clipping_);
  std::string token;
  ReadToken(is, binary, &token);
  has_self_repair_ = false;
  if (token == "<SelfRepairClippedProportionThreshold>") {
    has_self_repair_ = true;
    ReadBasicType(is, binary, &self_repair_clipped_proportion_threshold_);
    ExpectComponentToken(is, binary, type, "<SelfRepairTarget>");
    ReadBasicType(is, binary, &self_repair_target_);
    ExpectComponentToken(is, binary, type, "<SelfRepairScale>");
    ReadBasicType(is, binary, &self_repair_scale_);
    // Consumes the tag that the other branch already has in token, so both paths reach the next
    // read positioned at the clipped count.
    ExpectComponentToken(is, binary, type, "<NumElementsClipped>");
  } else if (token != "<NumElementsClipped>") {
    KALDI_ERR << "Reading " << type << ": expected <NumElementsClipped>, got '" << token << "'";
  }
  ReadBasicType(is, binary, &num_clipped_);
  ExpectComponentToken(is, binary, type, "<NumElementsProcessed>");
  ReadBasicType(is, binary, &count_);
  ReadToken(is, binary, &token);
  has_counts_ = false;
  if (token == "<NumSelfRepaired>") {
    has_counts_ = true;
    ReadBasicType(is, binary, &num_self_repaired_);
    ExpectComponentToken(is, binary, type, "<NumBackpropped>");
    ReadBasicType(is, binary, &num_backpropped_);
    ExpectClosingTag(is, binary, type);
  } else if (token != "</ClipGradientComponent>") {
    KALDI_ERR << "Reading " << type << ": expected </ClipGradientComponent>, got '" << token
              << "'";
  }
}

// Both optional groups are written without consulting has_self_repair_ or has_counts_, so a model
// read in a shorter layout comes out in the longest one.
void ClipGradientComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<ClipGradientComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<ClippingThreshold>");
  WriteBasicType(os, binary, clipping_threshold_);
  WriteToken(os, binary, "<NormBasedClipping>");
  WriteBasicType(os, binary, norm_based_clipping_);
  WriteToken(os, binary, "<SelfRepairClippedProportionThreshold>");
  WriteBasicType(os, binary, self_repair_clipped_proportion_threshold_);
  WriteToken(os, binary, "<SelfRepairTarget>");
  WriteBasicType(os, binary, self_repair_target_);
  WriteToken(os, binary, "<SelfRepairScale>");
  WriteBasicType(os, binary, self_repair_scale_);
  WriteToken(os, binary, "<NumElementsClipped>");
  WriteBasicType(os, binary, num_clipped_);
  WriteToken(os, binary, "<NumElementsProcessed>");
  WriteBasicType(os, binary, count_);
  WriteToken(os, binary, "<NumSelfRepaired>");
  WriteBasicType(os, binary, num_self_repaired_);
  WriteToken(os, binary, "<NumBackpropped>");
  WriteBasicType(os, binary, num_backpropped_);
  WriteToken(os, binary, "</ClipGradientComponent>");
}

void ClipGradientComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                      MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  // Values pass through unchanged. The clipping threshold and the self-repair settings play no
  // part in evaluation.
  out->CopyFromMat(in);
}

// ---- affine family ----

void AffineComponent::CheckDims() const {
  // The matrix defines the layer's dimensions, rows for outputs and columns for inputs, so an
  // empty one is refused. The bias needs one entry per row because AffinePropagate copies it into
  // every output row.
  if (linear_params_.NumRows() == 0 || linear_params_.NumCols() == 0)
    KALDI_ERR << "Reading " << Type() << ": empty linear parameters";
  if (bias_params_.Dim() != linear_params_.NumRows())
    KALDI_ERR << "Reading " << Type() << ": bias dimension got " << bias_params_.Dim()
              << ", expected " << linear_params_.NumRows();
}

// The part of the layout that AffineComponent and NaturalGradientAffineComponent have in common:
// updatable settings, matrix, bias. It stops before the closing tag, leaving the stream at the
// fields in which the two differ. Type() puts the name of the actual component into the messages.
void AffineComponent::ReadParams(std::istream &is, bool binary) {
  ExpectUpdatableCommon(is, binary);
  ExpectComponentToken(is, binary, Type(), "<LinearParams>");
  linear_params_.Read(is, binary);
  ExpectComponentToken(is, binary, Type(), "<BiasParams>");
  bias_params_.Read(is, binary);
  CheckDims();
}

void AffineComponent::Read(std::istream &is, bool binary) {
  ReadParams(is, binary);
  // Optional fields are detected by the first letter of the next tag. The checks follow the order
  // of the fields in the stream, so the gradient flag is recognised only before the constraint.
  if (PeekToken(is, binary) == 'I') {
    ExpectToken(is, binary, "<IsGradient>");
    ReadBasicType(is, binary, &is_gradient_);
  }
  // Zero stands for an absent constraint. Write leaves the field out in that case, so a model
  // without it keeps its layout.
  orthonormal_constraint_ = 0.0f;
  if (PeekToken(is, binary) == 'O') {
    ExpectToken(is, binary, "<OrthonormalConstraint>");
    ReadBasicType(is, binary, &orthonormal_constraint_);
  }
  ExpectClosingTag(is, binary, Type());
}

void AffineComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<LinearParams>");
  linear_params_.Write(os, binary);
  WriteToken(os, binary, "<BiasParams>");
  bias_params_.Write(os, binary);
  if (orthonormal_constraint_ != 0.0f) {
    WriteToken(os, binary, "<OrthonormalConstraint>");
    WriteBasicType(os, binary, orthonormal_constraint_);
  }
  WriteToken(os, binary, "</AffineComponent>");
}

std::string AffineComponent::Info() const { return UpdatableInfo(); }

int32 AffineComponent::NumParameters() const {
  // A 3 x 4 matrix with its 3 bias entries counts as 15 parameters.
  return linear_params_.NumRows() * linear_params_.NumCols() + bias_params_.Dim();
}

void AffineComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, InputDim(), *out, OutputDim());
  AffinePropagate(in, linear_params_, &bias_params_, out);
}

// Replaces both parameters and may change the layer's dimensions, since these follow from the
// matrix. The sizes are compared before anything is resized, so a mismatch throws with the old
// parameters intact.
void AffineComponent::SetParams(const VectorBase<BaseFloat> &bias,
                                const MatrixBase<BaseFloat> &linear) {
  if (bias.Dim() != linear.NumRows())
    KALDI_ERR << "AffineComponent::SetParams: bias dimension got " << bias.Dim()
              << ", expected " << linear.NumRows();
  // kUndefined skips the zero fill, which would be wasted because the copy overwrites every
  // element.
  linear_params_.Resize(linear.NumRows(), linear.NumCols(), kUndefined);
  linear_params_.CopyFromMat(linear);
  bias_params_.Resize(bias.Dim(), kUndefined);
  bias_params_.CopyFromVec(bias);
}

// After the shared parameters come the natural-gradient settings, with optional fields at fixed
// places among them. Evaluation uses the inherited Propagate and needs none of these settings, but
// each must still be consumed in order, or the next tag would be looked for in the middle of a
// value.
void NaturalGradientAffineComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ReadParams(is, binary);
  ExpectComponentToken(is, binary, type, "<RankIn>");
  ReadBasicType(is, binary, &rank_in_);
  ExpectComponentToken(is, binary, type, "<RankOut>");
  ReadBasicType(is, binary, &rank_out_);
  orthonormal_constraint_ = 0.0f;
  // In this layout the constraint sits between the output rank and the update period, not at the
  // end as in AffineComponent. Write puts it at the same place.
  if (PeekToken(is, binary) == 'O') {
    ExpectToken(is, binary, "<OrthonormalConstraint>");
    ReadBasicType(is, binary, &orthonormal_constraint_);
  }
  ExpectComponentToken(is, binary, type, "<UpdatePeriod>");
  ReadBasicType(is, binary, &update_period_);
  ExpectComponentToken(is, binary, type, "<NumSamplesHistory>");
  ReadBasicType(is, binary, &num_samples_history_);
  ExpectComponentToken(is, binary, type, "<Alpha>");
  ReadBasicType(is, binary, &alpha_);
  if (PeekToken(is, binary) == 'M') {
    // A field of old models that is no longer used.
    BaseFloat unused;
    ExpectToken(is, binary, "<MaxChangePerSample>");
    ReadBasicType(is, binary, &unused);
  }
  if (PeekToken(is, binary) == 'I') {
    ExpectToken(is, binary, "<IsGradient>");
    ReadBasicType(is, binary, &is_gradient_);
  }
  // These three come as a group, so the first tag makes the other two mandatory. They are read
  // only to reach the closing tag.
  if (PeekToken(is, binary) == 'U') {
    // Fields that old versions wrote and later ones dropped.
    double unused;
    ExpectToken(is, binary, "<UpdateCount>");
    ReadBasicType(is, binary, &unused);
    ExpectComponentToken(is, binary, type, "<ActiveScalingCount>");
    ReadBasicType(is, binary, &unused);
    ExpectComponentToken(is, binary, type, "<MaxChangeScaleStats>");
    ReadBasicType(is, binary, &unused);
  }
  std::string token;
  ReadToken(is, binary, &token);
  // Compares only the end of the tag, because the PeekToken calls above may have taken its '<'.
  // Both "</NaturalGradientAffineComponent>" and "/NaturalGradientAffineComponent>" match.
  if (token.find("NaturalGradientAffineComponent>") == std::string::npos)
    KALDI_ERR << "Reading " << type << ": expected </NaturalGradientAffineComponent>, got '"
              << token << "'";
}

// The old fields that Read discards are not written, so such models come out in the newer layout.
void NaturalGradientAffineComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<LinearParams>");
  linear_params_.Write(os, binary);
  WriteToken(os, binary, "<BiasParams>");
  bias_params_.Write(os, binary);
  WriteToken(os, binary, "<RankIn>");
  WriteBasicType(os, binary, rank_in_);
  WriteToken(os, binary, "<RankOut>");
  WriteBasicType(os, binary, rank_out_);
  if (orthonormal_constraint_ != 0.0f) {
    WriteToken(os, binary, "<OrthonormalConstraint>");
    WriteBasicType(os, binary, orthonormal_constraint_);
  }
  WriteToken(os, binary, "<UpdatePeriod>");
  WriteBasicType(os, binary, update_period_);
  WriteToken(os, binary, "<NumSamplesHistory>");
  WriteBasicType(os, binary, num_samples_history_);
  WriteToken(os, binary, "<Alpha>");
  WriteBasicType(os, binary, alpha_);
  WriteToken(os, binary, "</NaturalGradientAffineComponent>");
}

std::string NaturalGradientAffineComponent::Info() const {
  std::ostringstream os;
  os << UpdatableInfo() << ", rank-in=" << rank_in_ << ", rank-out=" << rank_out_
     << ", num-samples-history=" << num_samples_history_ << ", update-period=" << update_period_
     << ", alpha=" << alpha_;
  return os.str();
}

// Has no updatable settings: the matrix follows the opening tag directly. The bias length is
// checked here because AffinePropagate treats an empty bias as none and would otherwise hide a
// missing one.
void FixedAffineComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<FixedAffineComponent>", "<LinearParams>");
  linear_params_.Read(is, binary);
  ExpectComponentToken(is, binary, Type(), "<BiasParams>");
  bias_params_.Read(is, binary);
  if (bias_params_.Dim() != linear_params_.NumRows())
    KALDI_ERR << "Reading FixedAffineComponent: bias dimension got " << bias_params_.Dim()
              << ", expected " << linear_params_.NumRows();
  ExpectClosingTag(is, binary, Type());
}

void FixedAffineComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<FixedAffineComponent>");
  WriteToken(os, binary, "<LinearParams>");
  linear_params_.Write(os, binary);
  WriteToken(os, binary, "<BiasParams>");
  bias_params_.Write(os, binary);
  WriteToken(os, binary, "</FixedAffineComponent>");
}

void FixedAffineComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                     MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, InputDim(), *out, OutputDim());
  AffinePropagate(in, linear_params_, &bias_params_, out);
}

// An affine layer without bias, whose single matrix gives the dimensions in the same way, rows for
// outputs and columns for inputs. Only the constraint is optional.
void LinearComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectUpdatableCommon(is, binary);
  ExpectComponentToken(is, binary, type, "<Params>");
  params_.Read(is, binary);
  orthonormal_constraint_ = 0.0f;
  if (PeekToken(is, binary) == 'O') {
    ExpectToken(is, binary, "<OrthonormalConstraint>");
    ReadBasicType(is, binary, &orthonormal_constraint_);
  }
  ExpectComponentToken(is, binary, type, "<UseNaturalGradient>");
  ReadBasicType(is, binary, &use_natural_gradient_);
  ExpectComponentToken(is, binary, type, "<RankInOut>");
  // One tag covers two numbers, the input rank first; Write must keep them adjacent and in this
  // order.
  ReadBasicType(is, binary, &rank_in_);
  ReadBasicType(is, binary, &rank_out_);
  ExpectComponentToken(is, binary, type, "<Alpha>");
  ReadBasicType(is, binary, &alpha_);
  ExpectComponentToken(is, binary, type, "<NumSamplesHistory>");
  ReadBasicType(is, binary, &num_samples_history_);
  ExpectComponentToken(is, binary, type, "<UpdatePeriod>");
  ReadBasicType(is, binary, &update_period_);
  ExpectClosingTag(is, binary, type);
}

void LinearComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<Params>");
  params_.Write(os, binary);
  if (orthonormal_constraint_ != 0.0f) {
    WriteToken(os, binary, "<OrthonormalConstraint>");
    WriteBasicType(os, binary, orthonormal_constraint_);
  }
  WriteToken(os, binary, "<UseNaturalGradient>");
  WriteBasicType(os, binary, use_natural_gradient_);
  WriteToken(os, binary, "<RankInOut>");
  WriteBasicType(os, binary, rank_in_);
  WriteBasicType(os, binary, rank_out_);
  WriteToken(os, binary, "<Alpha>");
  WriteBasicType(os, binary, alpha_);
  WriteToken(os, binary, "<NumSamplesHistory>");
  WriteBasicType(os, binary, num_samples_history_);
  WriteToken(os, binary, "<UpdatePeriod>");
  WriteBasicType(os, binary, update_period_);
  WriteToken(os, binary, "</LinearComponent>");
}

void LinearComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, InputDim(), *out, OutputDim());
  // The NULL bias selects the branch of AffinePropagate that overwrites out with the bare product.
  AffinePropagate(in, params_, NULL, out);
}

// ---- dropout ----

void DropoutComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<DropoutComponent>", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  ExpectComponentToken(is, binary, type, "<DropoutProportion>");
  ReadBasicType(is, binary, &dropout_proportion_);
  std::string token;
  ReadToken(is, binary, &token);
  // Both flags default to false when their tags are missing. The per-frame flag may be absent on
  // its own, so token is advanced past it before the test-mode tag is looked for.
  dropout_per_frame_ = false;
  if (token == "<DropoutPerFrame>") {
    ReadBasicType(is, binary, &dropout_per_frame_);
    ReadToken(is, binary, &token);
  }
  // A model stored without this tag is therefore refused by Propagate until test mode is switched
  // on.
  test_mode_ = false;
  if (token == "<TestMode>") {
    ReadBasicType(is, binary, &test_mode_);
    ExpectClosingTag(is, binary, type);
  } else if (token != "</DropoutComponent>") {
    KALDI_ERR << "Reading " << type << ": expected </DropoutComponent>, got '" << token << "'";
  }
}

void DropoutComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<DropoutComponent>");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<DropoutProportion>");
  WriteBasicType(os, binary, dropout_proportion_);
  WriteToken(os, binary, "<DropoutPerFrame>");
  WriteBasicType(os, binary, dropout_per_frame_);
  WriteToken(os, binary, "<TestMode>");
  WriteBasicType(os, binary, test_mode_);
  WriteToken(os, binary, "</DropoutComponent>");
}

void DropoutComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                 MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  // There is no random masking here, so evaluation outside test mode throws rather than return a
  // result that ignores the setting.
  if (!test_mode_)
    KALDI_ERR << "DropoutComponent evaluated outside test mode (call SetDropoutTestMode first)";
  out->CopyFromMat(in);
  // Scaling by the share of kept values gives the average that random dropping would produce: a
  // proportion of 0.2 turns an input of 10 into 8.
  out->Scale(1.0f - dropout_proportion_);
}

// ---- small fixed layers ----

void ElementwiseProductComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<ElementwiseProductComponent>", "<InputDim>");
  ReadBasicType(is, binary, &input_dim_);
  ExpectComponentToken(is, binary, Type(), "<OutputDim>");
  ReadBasicType(is, binary, &output_dim_);
  ExpectClosingTag(is, binary, Type());
  // The positive test comes first because the remainder would otherwise divide by zero. An exact
  // multiple lets Propagate split the row into whole blocks.
  if (output_dim_ <= 0 || input_dim_ % output_dim_ != 0)
    KALDI_ERR << "Reading ElementwiseProductComponent: input dimension " << input_dim_
              << " is not a multiple of output dimension " << output_dim_;
}

void ElementwiseProductComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<ElementwiseProductComponent>");
  WriteToken(os, binary, "<InputDim>");
  WriteBasicType(os, binary, input_dim_);
  WriteToken(os, binary, "<OutputDim>");
  WriteBasicType(os, binary, output_dim_);
  WriteToken(os, binary, "</ElementwiseProductComponent>");
}

// Multiplies corresponding entries of consecutive blocks. With input dimension 6 and output
// dimension 3, y[0] = x[0] * x[3], y[1] = x[1] * x[4] and y[2] = x[2] * x[5].
void ElementwiseProductComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                            MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, input_dim_, *out, output_dim_);
  const int32 blocks = input_dim_ / output_dim_;
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // The first block seeds the product, which is why the loop below starts at block 1. When both
    // dimensions are equal that loop does not run and the layer is a copy.
    std::memcpy(y, x, sizeof(BaseFloat) * output_dim_);
    for (int32 b = 1; b < blocks; b++)
      for (int32 c = 0; c < output_dim_; c++) y[c] *= x[b * output_dim_ + c];
  }
}

void SumGroupComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<SumGroupComponent>", "<Sizes>");
  ReadIntegerVector(is, binary, &sizes_);
  std::string token;
  ReadToken(is, binary, &token);
  // The end may be spelled with or without the slash; Write emits the form with it.
  if (token != "<SumGroupComponent>" && token != "</SumGroupComponent>")
    KALDI_ERR << "Reading SumGroupComponent: expected </SumGroupComponent>, got '" << token
              << "'";
  // The input dimension is not stored but summed from the sizes, starting at zero so that repeated
  // reads do not accumulate. Rejecting sizes below 1 means that every group covers at least one
  // column.
  input_dim_ = 0;
  for (int32 s : sizes_) {
    if (s <= 0) KALDI_ERR << "Reading SumGroupComponent: invalid group size " << s;
    input_dim_ += s;
  }
  if (sizes_.empty()) KALDI_ERR << "Reading SumGroupComponent: no groups";
}

void SumGroupComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<SumGroupComponent>");
  WriteToken(os, binary, "<Sizes>");
  WriteIntegerVector(os, binary, sizes_);
  WriteToken(os, binary, "</SumGroupComponent>");
}

void SumGroupComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                  MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, input_dim_, *out, OutputDim());
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // Runs on across the groups, so each starts where the last one ended. Sizes 2 and 3 give y[0]
    // = x[0] + x[1] and y[1] = x[2] + x[3] + x[4]. The sizes add up to the input dimension, so c
    // ends exactly at the row's end.
    int32 c = 0;
    for (size_t g = 0; g < sizes_.size(); g++) {
      BaseFloat sum = 0.0f;
      for (int32 k = 0; k < sizes_[g]; k++) sum += x[c++];
      y[g] = sum;
    }
  }
}

void PermuteComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<PermuteComponent>", "<ColumnMap>");
  // A float vector in binary form starts with a letter, while an integer vector starts with a byte
  // giving the element size, so one peeked byte tells them apart. Text input is always taken as
  // integers.
  if (binary && is.peek() == 'F') {
    // Older models stored the map as a float vector.
    Vector<BaseFloat> float_map;
    float_map.Read(is, binary);
    column_map_.resize(float_map.Dim());
    // The cast truncates, so adding 0.5 rounds to the nearest index: a stored 2.9999 becomes 3,
    // not 2.
    for (int32 i = 0; i < float_map.Dim(); i++)
      column_map_[i] = static_cast<int32>(float_map(i) + 0.5f);
    // The last entry is set to the highest index whatever was stored, so (0, 1, 0) is taken as (0,
    // 1, 2). If that index also occurs earlier in the map, the check below throws.
    if (!column_map_.empty()) column_map_.back() = float_map.Dim() - 1;
  } else {
    ReadIntegerVector(is, binary, &column_map_);
  }
  ExpectClosingTag(is, binary, Type());
  // Every entry has to be in range and new. As there are as many entries as columns, passing this
  // means that each column occurs exactly once, and Propagate can index the input without checks.
  std::vector<bool> seen(column_map_.size(), false);
  for (int32 c : column_map_) {
    if (c < 0 || c >= static_cast<int32>(column_map_.size()) || seen[c])
      KALDI_ERR << "Reading PermuteComponent: column map is not a permutation (entry " << c
                << ")";
    seen[c] = true;
  }
}

void PermuteComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<PermuteComponent>");
  WriteToken(os, binary, "<ColumnMap>");
  WriteIntegerVector(os, binary, column_map_);
  WriteToken(os, binary, "</PermuteComponent>");
}

// The map gives the source of each output column: (2, 0, 1) yields x[2], x[0], x[1]. The matrices
// must not share memory, because a column already overwritten may still be needed as a source.
void PermuteComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                 MatrixBase<BaseFloat> *out) const {
  const int32 dim = InputDim();
  CheckPropagateShapes(Type(), in, dim, *out, dim);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    for (int32 c = 0; c < dim; c++) y[c] = x[column_map_[c]];
  }
}

void ScaleAndOffsetComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectUpdatableCommon(is, binary);
  ExpectComponentToken(is, binary, type, "<Dim>");
  ReadBasicType(is, binary, &dim_);
  ExpectComponentToken(is, binary, type, "<Scales>");
  scales_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<Offsets>");
  offsets_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<UseNaturalGradient>");
  ReadBasicType(is, binary, &use_natural_gradient_);
  ExpectComponentToken(is, binary, type, "<Rank>");
  ReadBasicType(is, binary, &rank_);
  ExpectClosingTag(is, binary, type);
  // An empty scale vector is rejected first, which keeps the remainder from dividing by zero. The
  // vectors may be shorter than the row as long as they fit it a whole number of times.
  if (scales_.Dim() <= 0 || offsets_.Dim() != scales_.Dim() || dim_ % scales_.Dim() != 0)
    KALDI_ERR << "Reading " << type << ": scales dimension " << scales_.Dim()
              << ", offsets dimension " << offsets_.Dim() << " do not fit dimension " << dim_;
}

void ScaleAndOffsetComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  WriteToken(os, binary, "<Scales>");
  scales_.Write(os, binary);
  WriteToken(os, binary, "<Offsets>");
  offsets_.Write(os, binary);
  WriteToken(os, binary, "<UseNaturalGradient>");
  WriteBasicType(os, binary, use_natural_gradient_);
  WriteToken(os, binary, "<Rank>");
  WriteBasicType(os, binary, rank_);
  WriteToken(os, binary, "</ScaleAndOffsetComponent>");
}

void ScaleAndOffsetComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                        MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, dim_, *out, dim_);
  const int32 block = scales_.Dim();
  // Scales closer to zero than 1e-4 act as +-1e-4 (the sign kept, zero
  // counting as positive), as the toolkit keeps them invertible.
  const BaseFloat kMinScale = 1.0e-4f;
  // The limit is applied to a local copy, so scales_ keeps the stored values and Write returns
  // them unchanged.
  std::vector<BaseFloat> scales(block);
  for (int32 c = 0; c < block; c++) {
    BaseFloat v = scales_(c);
    if (std::fabs(v) < kMinScale) v = v < 0.0f ? -kMinScale : kMinScale;
    scales[c] = v;
  }
  const BaseFloat *s = scales.data(), *o = offsets_.Data();
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // The remainder repeats the vectors along the row: with dimension 6 and 3 scales, columns 0
    // and 3 share the first scale and offset.
    for (int32 c = 0; c < dim_; c++) y[c] = x[c] * s[c % block] + o[c % block];
  }
}

// No dimension is stored: the length of the vector is both the input and the output dimension, so
// there is nothing to compare it with.
void FixedScaleComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<FixedScaleComponent>", "<Scales>");
  scales_.Read(is, binary);
  ExpectClosingTag(is, binary, Type());
}

void FixedScaleComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<FixedScaleComponent>");
  WriteToken(os, binary, "<Scales>");
  scales_.Write(os, binary);
  WriteToken(os, binary, "</FixedScaleComponent>");
}

void FixedScaleComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                    MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, scales_.Dim(), *out, scales_.Dim());
  out->CopyFromMat(in);
  // Works in place on the copy, multiplying column i by entry i of the vector.
  out->MulColsVec(scales_);
}

void FixedBiasComponent::Read(std::istream &is, bool binary) {
  ExpectOneOrTwoTokens(is, binary, "<FixedBiasComponent>", "<Bias>");
  bias_.Read(is, binary);
  ExpectClosingTag(is, binary, Type());
}

void FixedBiasComponent::Write(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<FixedBiasComponent>");
  WriteToken(os, binary, "<Bias>");
  bias_.Write(os, binary);
  WriteToken(os, binary, "</FixedBiasComponent>");
}

void FixedBiasComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                   MatrixBase<BaseFloat> *out) const {
  // The bias vector's length serves as the dimension on both sides, so its entries match the
  // columns when it is added to every row.
  CheckPropagateShapes(Type(), in, bias_.Dim(), *out, bias_.Dim());
  out->CopyFromMat(in);
  out->AddVecToRows(1.0f, bias_);
}

}  // namespace nnet3
}  // namespace kaldi
