// Normalising components: NormalizeComponent scales each row (or block of a
// row) to a target RMS and may append the log of the scale it removed;
// BatchNormComponent subtracts a mean and divides by a standard deviation per
// dimension, from stored statistics in test mode.
#ifndef KALDI_NNET3_NNET_NORMALIZE_COMPONENT_H_
#define KALDI_NNET3_NNET_NORMALIZE_COMPONENT_H_

#include <string>

#include "nnet3/nnet-component-itf.h"

namespace kaldi {
namespace nnet3 {

class NormalizeComponent : public Component {
 public:
  std::string Type() const override { return "NormalizeComponent"; }
  int32 InputDim() const override { return input_dim_; }
  int32 OutputDim() const override {
    return input_dim_ + (add_log_stddev_ ? input_dim_ / block_dim_ : 0);
  }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new NormalizeComponent(*this); }
  std::string Info() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  int32 input_dim_ = 0;
  int32 block_dim_ = 0;
  BaseFloat target_rms_ = 1.0f;
  bool add_log_stddev_ = false;
};

class BatchNormComponent : public Component {
 public:
  std::string Type() const override { return "BatchNormComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new BatchNormComponent(*this); }
  std::string Info() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  // In test mode the stored statistics are used; outside it, those of the
  // rows being evaluated. Throws when test mode is asked for without data.
  void SetTestMode(bool test_mode);
  bool TestMode() const { return test_mode_; }
  // Per-dimension y = x * scale + offset of test mode (block_dim each).
  const Vector<BaseFloat> &Scale() const { return scale_; }
  const Vector<BaseFloat> &Offset() const { return offset_; }

 private:
  void ComputeDerived();
  void GetSums(int32 i, double *sum, double *sumsq) const;
  void PropagateBlocks(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const;

  int32 dim_ = 0;
  int32 block_dim_ = 0;
  BaseFloat epsilon_ = 0.001f;
  BaseFloat target_rms_ = 1.0f;
  bool test_mode_ = false;
  double count_ = 0.0;
  Vector<BaseFloat> stats_mean_;  // as stored: mean and variance
  Vector<BaseFloat> stats_var_;
  Vector<BaseFloat> scale_, offset_;  // derived, test mode only
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_NORMALIZE_COMPONENT_H_
