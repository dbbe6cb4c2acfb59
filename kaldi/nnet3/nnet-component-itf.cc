/*
 * Builds components from a model stream and holds the reading, writing and describing code that
 * several layer types share. Component::ReadNew turns an opening tag into a type name, has
 * NewComponentOfType create the object and lets that object's own Read consume the rest. The
 * UpdatableComponent helpers handle the leading fields of components with parameters, while
 * NonlinearComponent reads and writes its whole body here. Optional fields are recognised from the
 * next token, so the order of writing must match the order in which reading tests for them.
 */
#include "nnet3/nnet-component-itf.h"

#include <sstream>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-combined-component.h"
#include "nnet3/nnet-general-component.h"
#include "nnet3/nnet-normalize-component.h"
#include "nnet3/nnet-simple-component.h"
#include "nnet3/nnet-tdnn-component.h"

namespace kaldi {
namespace nnet3 {

std::string Component::Info() const {
  std::ostringstream os;
  os << Type() << ", input-dim=" << InputDim() << ", output-dim=" << OutputDim();
  return os.str();
}

// A component that reports IsFrameWise() as false must override this, because the evaluation then
// calls it instead of Propagate. The base version throws rather than leave the output rows
// unfilled.
void Component::PropagateIndexed(const MatrixBase<BaseFloat> &, const std::vector<int32> &,
                                 const std::vector<int32> &, MatrixBase<BaseFloat> *) const {
  KALDI_ERR << "Component " << Type() << " is frame-wise and has no indexed evaluation";
}

// The match is exact and case-sensitive. The caller owns the returned object, which still needs
// its Read call. A new layer type must be added to this list, or ReadNew rejects models that
// contain it.
Component *Component::NewComponentOfType(const std::string &type) {
  if (type == "SigmoidComponent") return new SigmoidComponent();
  if (type == "TanhComponent") return new TanhComponent();
  if (type == "SoftmaxComponent") return new SoftmaxComponent();
  if (type == "LogSoftmaxComponent") return new LogSoftmaxComponent();
  if (type == "RectifiedLinearComponent") return new RectifiedLinearComponent();
  if (type == "NoOpComponent") return new NoOpComponent();
  if (type == "AffineComponent") return new AffineComponent();
  if (type == "NaturalGradientAffineComponent") return new NaturalGradientAffineComponent();
  if (type == "FixedAffineComponent") return new FixedAffineComponent();
  if (type == "LinearComponent") return new LinearComponent();
  if (type == "TdnnComponent") return new TdnnComponent();
  if (type == "NormalizeComponent") return new NormalizeComponent();
  if (type == "BatchNormComponent") return new BatchNormComponent();
  if (type == "DropoutComponent") return new DropoutComponent();
  if (type == "GeneralDropoutComponent") return new GeneralDropoutComponent();
  if (type == "DropoutMaskComponent") return new DropoutMaskComponent();
  if (type == "ElementwiseProductComponent") return new ElementwiseProductComponent();
  if (type == "SumGroupComponent") return new SumGroupComponent();
  if (type == "PermuteComponent") return new PermuteComponent();
  if (type == "ScaleAndOffsetComponent") return new ScaleAndOffsetComponent();
  if (type == "FixedScaleComponent") return new FixedScaleComponent();
  if (type == "FixedBiasComponent") return new FixedBiasComponent();
  if (type == "ClipGradientComponent") return new ClipGradientComponent();
  if (type == "BackpropTruncationComponent") return new BackpropTruncationComponent();
  if (type == "StatisticsExtractionComponent") return new StatisticsExtractionComponent();
  if (type == "StatisticsPoolingComponent") return new StatisticsPoolingComponent();
  if (type == "LstmNonlinearityComponent") return new LstmNonlinearityComponent();
  return NULL;
}

Component *Component::ReadNew(std::istream &is, bool binary) {
  std::string token;
  ReadToken(is, binary, &token);  // e.g. "<AffineComponent>"
  // Requiring three characters leaves at least one between the brackets, so the name taken below
  // is not empty: from the 17 characters of <AffineComponent> it keeps the 15 starting at position
  // 1.
  if (token.size() < 3 || token.front() != '<' || token.back() != '>')
    KALDI_ERR << "Expected a component type such as <AffineComponent>, got '" << token << "'";
  std::string type = token.substr(1, token.size() - 2);
  Component *ans = NewComponentOfType(type);
  if (ans == NULL) KALDI_ERR << "Unknown component type " << type;
  // Read throws on malformed input and ans is a plain pointer, so it is freed here before the same
  // exception goes on. On success the caller takes ownership.
  try {
    ans->Read(is, binary);
  } catch (...) {
    delete ans;
    throw;
  }
  return ans;
}

// The token is consumed even when it does not match, so this suits mandatory fields; an optional
// field has to be peeked at or held in a variable first.
void ExpectComponentToken(std::istream &is, bool binary, const std::string &component,
                          const char *token) {
  std::string got;
  ReadToken(is, binary, &got);
  if (got != token)
    KALDI_ERR << "Reading " << component << ": expected token " << token << ", got '"
              << got << "'";
}

void ExpectClosingTag(std::istream &is, bool binary, const std::string &type) {
  std::string tag = "</" + type + ">";
  ExpectComponentToken(is, binary, type, tag.c_str());
}

std::string UpdatableComponent::ReadUpdatableCommon(std::istream &is, bool binary) {
  std::string opening = "<" + Type() + ">";
  std::string token;
  ReadToken(is, binary, &token);
  // After ReadNew the opening tag is already gone and this token is the first field; when Read is
  // called directly the tag may still be there and is skipped.
  if (token == opening) ReadToken(is, binary, &token);
  // An absent field means its default, so values left from an earlier read are cleared.
  // learning_rate_ is not reset and keeps its value when no <LearningRate> follows.
  learning_rate_factor_ = 1.0f;
  is_gradient_ = false;
  max_change_ = 0.0f;
  l2_regularize_ = 0.0f;
  if (token == "<LearningRateFactor>") {
    ReadBasicType(is, binary, &learning_rate_factor_);
    ReadToken(is, binary, &token);
  }
  if (token == "<IsGradient>") {
    ReadBasicType(is, binary, &is_gradient_);
    ReadToken(is, binary, &token);
  }
  if (token == "<MaxChange>") {
    ReadBasicType(is, binary, &max_change_);
    ReadToken(is, binary, &token);
  }
  if (token == "<L2Regularize>") {
    ReadBasicType(is, binary, &l2_regularize_);
    ReadToken(is, binary, &token);
  }
  if (token == "<LearningRate>") {
    ReadBasicType(is, binary, &learning_rate_);
    return "";
  }
  // This token has already left the stream, so the caller must interpret it and not read it again.
  return token;
}

void UpdatableComponent::ExpectUpdatableCommon(std::istream &is, bool binary) {
  std::string token = ReadUpdatableCommon(is, binary);
  if (!token.empty())
    KALDI_ERR << "Reading " << Type() << ": expected <LearningRate>, got '" << token << "'";
}

// Fields at their defaults are left out, and ReadUpdatableCommon restores those defaults on
// reading. No closing tag is written, which leaves room for the component's own fields.
void UpdatableComponent::WriteUpdatableCommon(std::ostream &os, bool binary) const {
  WriteToken(os, binary, "<" + Type() + ">");
  if (learning_rate_factor_ != 1.0f) {
    WriteToken(os, binary, "<LearningRateFactor>");
    WriteBasicType(os, binary, learning_rate_factor_);
  }
  if (is_gradient_) {
    WriteToken(os, binary, "<IsGradient>");
    WriteBasicType(os, binary, is_gradient_);
  }
  if (max_change_ > 0.0f) {
    WriteToken(os, binary, "<MaxChange>");
    WriteBasicType(os, binary, max_change_);
  }
  if (l2_regularize_ > 0.0f) {
    WriteToken(os, binary, "<L2Regularize>");
    WriteBasicType(os, binary, l2_regularize_);
  }
  WriteToken(os, binary, "<LearningRate>");
  WriteBasicType(os, binary, learning_rate_);
}

std::string UpdatableComponent::UpdatableInfo() const {
  std::ostringstream os;
  os << Component::Info() << ", learning-rate=" << learning_rate_;
  if (learning_rate_factor_ != 1.0f) os << ", learning-rate-factor=" << learning_rate_factor_;
  if (max_change_ > 0.0f) os << ", max-change=" << max_change_;
  if (is_gradient_) os << ", is-gradient=true";
  return os.str();
}

void NonlinearComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectOneOrTwoTokens(is, binary, "<" + type + ">", "<Dim>");
  ReadBasicType(is, binary, &dim_);
  if (dim_ <= 0) KALDI_ERR << "Reading " << type << ": invalid dimension " << dim_;
  // Without <BlockDim> the whole vector is one block. A given block must divide the dimension: 40
  // with blocks of 10 passes, 40 with blocks of 12 leaves 4 over and throws.
  block_dim_ = dim_;
  if (PeekToken(is, binary) == 'B') {
    ExpectToken(is, binary, "<BlockDim>");
    ReadBasicType(is, binary, &block_dim_);
    if (block_dim_ <= 0 || dim_ % block_dim_ != 0)
      KALDI_ERR << "Reading " << type << ": block dimension " << block_dim_
                << " does not divide dimension " << dim_;
  }
  ExpectComponentToken(is, binary, type, "<ValueAvg>");
  value_avg_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<DerivAvg>");
  deriv_avg_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<Count>");
  ReadBasicType(is, binary, &count_);
  has_oderiv_ = false;
  // PeekToken yields the letter after the bracket without consuming the token. The other tokens
  // accepted here begin with N, S or the slash of the closing tag, so O is unambiguous.
  if (PeekToken(is, binary) == 'O') {
    ExpectToken(is, binary, "<OderivRms>");
    oderiv_rms_.Read(is, binary);
    ExpectComponentToken(is, binary, type, "<OderivCount>");
    ReadBasicType(is, binary, &oderiv_count_);
    has_oderiv_ = true;
  }
  std::string token;
  ReadToken(is, binary, &token);
  // Peeking steps over the '<' and may be unable to put it back, in which case the token arrives
  // without it. Restoring it lets the comparisons below work either way.
  if (!token.empty() && token[0] != '<') token = "<" + token;
  has_num_dims_ = has_lower_ = has_upper_ = has_scale_ = false;
  if (token == "<NumDimsSelfRepaired>") {
    ReadBasicType(is, binary, &num_dims_self_repaired_);
    has_num_dims_ = true;
    ReadToken(is, binary, &token);
  }
  if (token == "<NumDimsProcessed>") {
    ReadBasicType(is, binary, &num_dims_processed_);
    has_num_dims_ = true;
    ReadToken(is, binary, &token);
  }
  if (token == "<SelfRepairLowerThreshold>") {
    ReadBasicType(is, binary, &self_repair_lower_threshold_);
    has_lower_ = true;
    ReadToken(is, binary, &token);
  }
  if (token == "<SelfRepairUpperThreshold>") {
    ReadBasicType(is, binary, &self_repair_upper_threshold_);
    has_upper_ = true;
    ReadToken(is, binary, &token);
  }
  if (token == "<SelfRepairScale>") {
    ReadBasicType(is, binary, &self_repair_scale_);
    has_scale_ = true;
    ReadToken(is, binary, &token);
  }
  // An unknown field, or a known one out of order, matches none of the tests above and also ends
  // here.
  if (token != "</" + type + ">")
    KALDI_ERR << "Reading " << type << ": expected token </" << type << ">, got '" << token
              << "'";
}

// Produces the sequence that Read expects. The derivative and self-repair counts are written even
// if the model read had none, since Read accepts them as optional fields.
void NonlinearComponent::Write(std::ostream &os, bool binary) const {
  const std::string type = Type();
  WriteToken(os, binary, "<" + type + ">");
  WriteToken(os, binary, "<Dim>");
  WriteBasicType(os, binary, dim_);
  if (block_dim_ != dim_) {
    WriteToken(os, binary, "<BlockDim>");
    WriteBasicType(os, binary, block_dim_);
  }
  WriteToken(os, binary, "<ValueAvg>");
  WriteAverages(os, binary, value_avg_, count_);
  WriteToken(os, binary, "<DerivAvg>");
  WriteAverages(os, binary, deriv_avg_, count_);
  WriteToken(os, binary, "<Count>");
  WriteBasicType(os, binary, count_);
  WriteToken(os, binary, "<OderivRms>");
  WriteAverages(os, binary, oderiv_rms_, oderiv_count_);
  WriteToken(os, binary, "<OderivCount>");
  WriteBasicType(os, binary, oderiv_count_);
  WriteToken(os, binary, "<NumDimsSelfRepaired>");
  WriteBasicType(os, binary, num_dims_self_repaired_);
  WriteToken(os, binary, "<NumDimsProcessed>");
  WriteBasicType(os, binary, num_dims_processed_);
  // The thresholds are written only if they were read, so unset defaults do not turn into explicit
  // values in the model.
  if (has_lower_) {
    WriteToken(os, binary, "<SelfRepairLowerThreshold>");
    WriteBasicType(os, binary, self_repair_lower_threshold_);
  }
  if (has_upper_) {
    WriteToken(os, binary, "<SelfRepairUpperThreshold>");
    WriteBasicType(os, binary, self_repair_upper_threshold_);
  }
  // A scale of zero is dropped even if it was read, so after another read has_scale_ is false and
  // Info no longer prints it.
  if (has_scale_ && self_repair_scale_ != 0.0f) {
    WriteToken(os, binary, "<SelfRepairScale>");
    WriteBasicType(os, binary, self_repair_scale_);
  }
  WriteToken(os, binary, "</" + type + ">");
}

std::string NonlinearComponent::Info() const {
  std::ostringstream os;
  os << Type() << ", dim=" << dim_;
  if (block_dim_ != dim_) os << ", block-dim=" << block_dim_;
  if (has_scale_) os << ", self-repair-scale=" << self_repair_scale_;
  return os.str();
}

}  // namespace nnet3
}  // namespace kaldi
