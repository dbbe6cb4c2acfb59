// Components whose output at time t reads inputs at other times (statistics
// extraction and pooling), and the training-only layers that evaluation
// passes through or replaces by their test-mode constants (backprop
// truncation, general dropout, dropout masks).
#ifndef KALDI_NNET3_NNET_GENERAL_COMPONENT_H_
#define KALDI_NNET3_NNET_GENERAL_COMPONENT_H_

#include <string>
#include <vector>

#include "nnet3/nnet-component-itf.h"

namespace kaldi {
namespace nnet3 {

// Output at time t: [count, sum of x (, sum of x^2)] over the inputs at
// input_period steps in [t0, t0 + output_period), t0 = t rounded down to a
// multiple of output_period. Computable when any of those inputs is.
class StatisticsExtractionComponent : public Component {
 public:
  std::string Type() const override { return "StatisticsExtractionComponent"; }
  int32 InputDim() const override { return input_dim_; }
  int32 OutputDim() const override { return 1 + input_dim_ * (include_variance_ ? 2 : 1); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new StatisticsExtractionComponent(*this); }
  std::string Info() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  bool IsFrameWise() const override { return false; }
  void GetInputTimes(int32 t, std::vector<int32> *times) const override;
  InputTimesRule ComputabilityRule() const override { return kAnyInputTime; }
  void PropagateIndexed(const MatrixBase<BaseFloat> &in, const std::vector<int32> &begin,
                        const std::vector<int32> &index,
                        MatrixBase<BaseFloat> *out) const override;

 private:
  int32 input_dim_ = 0;
  int32 input_period_ = 1;
  int32 output_period_ = 1;
  bool include_variance_ = true;
};

// Output at time t (a multiple of input_period): the count-weighted mean of
// the extracted statistics over [t - left_context, t + right_context],
// preceded by num_log_count_features copies of log(count); optionally the
// second half becomes standard deviations. Computable when any input is, so
// the window is cut to what the computation has.
class StatisticsPoolingComponent : public Component {
 public:
  std::string Type() const override { return "StatisticsPoolingComponent"; }
  int32 InputDim() const override { return input_dim_; }
  int32 OutputDim() const override { return input_dim_ + num_log_count_features_ - 1; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new StatisticsPoolingComponent(*this); }
  std::string Info() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  bool IsFrameWise() const override { return false; }
  void GetInputTimes(int32 t, std::vector<int32> *times) const override;
  InputTimesRule ComputabilityRule() const override { return kAnyInputTime; }
  bool OutputTimeAllowed(int32 t) const override { return t % input_period_ == 0; }
  void PropagateIndexed(const MatrixBase<BaseFloat> &in, const std::vector<int32> &begin,
                        const std::vector<int32> &index,
                        MatrixBase<BaseFloat> *out) const override;

 private:
  int32 input_dim_ = 0;
  int32 input_period_ = 1;
  int32 left_context_ = 0;
  int32 right_context_ = 0;
  int32 num_log_count_features_ = 0;
  bool output_stddevs_ = false;
  BaseFloat variance_floor_ = 1.0e-10f;
};

// Forward: the input times its scale (below 1 when the recurrence decays).
class BackpropTruncationComponent : public Component {
 public:
  std::string Type() const override { return "BackpropTruncationComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new BackpropTruncationComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  int32 dim_ = 0;
  BaseFloat scale_ = 1.0f;
  BaseFloat clipping_threshold_ = 30.0f;
  BaseFloat zeroing_threshold_ = 15.0f;
  int32 zeroing_interval_ = 20;
  int32 recurrence_interval_ = 1;
  double num_clipped_ = 0.0, num_zeroed_ = 0.0, count_ = 0.0, count_zeroing_boundaries_ = 0.0;
};

// Dropout with blocks and time periods; the identity in test mode.
class GeneralDropoutComponent : public Component {
 public:
  std::string Type() const override { return "GeneralDropoutComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new GeneralDropoutComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
  void SetTestMode(bool test_mode) { test_mode_ = test_mode; }
  bool TestMode() const { return test_mode_; }

 private:
  int32 dim_ = 0;
  int32 block_dim_ = 0;
  int32 time_period_ = 0;
  BaseFloat dropout_proportion_ = 0.0f;
  BaseFloat specaugment_max_proportion_ = 0.0f;
  int32 specaugment_max_regions_ = 1;
  bool test_mode_ = false;
  bool continuous_ = false;
};

// The mask of the fast LSTM layers. It reads no input (the recipes make its
// node name itself as input; the input dimension is only a formality). In
// test mode the constant 1 - p (1 for a continuous mask).
class DropoutMaskComponent : public Component {
 public:
  std::string Type() const override { return "DropoutMaskComponent"; }
  int32 InputDim() const override { return output_dim_; }
  int32 OutputDim() const override { return output_dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new DropoutMaskComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  bool IsFrameWise() const override { return false; }
  bool ReadsInput() const override { return false; }
  void GetInputTimes(int32, std::vector<int32> *times) const override { times->clear(); }
  void PropagateIndexed(const MatrixBase<BaseFloat> &in, const std::vector<int32> &,
                        const std::vector<int32> &, MatrixBase<BaseFloat> *out) const override {
    Propagate(in, out);
  }
  void SetTestMode(bool test_mode) { test_mode_ = test_mode; }
  bool TestMode() const { return test_mode_; }

 private:
  int32 output_dim_ = 0;
  BaseFloat dropout_proportion_ = 0.0f;
  bool test_mode_ = false;
  bool continuous_ = false;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_GENERAL_COMPONENT_H_
