// The TDNN layer: an affine transform of the input spliced at fixed time
// offsets, y(t) = W [x(t + o_1); ...; x(t + o_k)] + b.
#ifndef KALDI_NNET3_NNET_TDNN_COMPONENT_H_
#define KALDI_NNET3_NNET_TDNN_COMPONENT_H_

#include <string>
#include <vector>

#include "nnet3/nnet-component-itf.h"

namespace kaldi {
namespace nnet3 {

class TdnnComponent : public UpdatableComponent {
 public:
  std::string Type() const override { return "TdnnComponent"; }
  int32 InputDim() const override;
  int32 OutputDim() const override { return linear_params_.NumRows(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new TdnnComponent(*this); }
  std::string Info() const override;
  int32 NumParameters() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  bool IsFrameWise() const override { return false; }
  void GetInputTimes(int32 t, std::vector<int32> *times) const override;
  InputTimesRule ComputabilityRule() const override { return kAllInputTimes; }
  void PropagateIndexed(const MatrixBase<BaseFloat> &in, const std::vector<int32> &begin,
                        const std::vector<int32> &index,
                        MatrixBase<BaseFloat> *out) const override;

 private:
  std::vector<int32> time_offsets_;
  Matrix<BaseFloat> linear_params_;  // output_dim x (input_dim * num offsets)
  Vector<BaseFloat> bias_params_;    // output_dim, or empty
  BaseFloat orthonormal_constraint_ = 0.0f;
  bool use_natural_gradient_ = true;
  BaseFloat num_samples_history_ = 2000.0f;
  BaseFloat alpha_in_ = 4.0f, alpha_out_ = 4.0f;
  int32 rank_in_ = 20, rank_out_ = 80;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_TDNN_COMPONENT_H_
