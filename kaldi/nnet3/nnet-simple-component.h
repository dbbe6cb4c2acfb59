// Frame-wise components: affine transforms, element-wise nonlinearities and
// the small fixed layers (scale, bias, permutation, group sums, products).
// Each maps input row t to output row t; a chunk is evaluated as one
// "num_frames x dim" matrix.
#ifndef KALDI_NNET3_NNET_SIMPLE_COMPONENT_H_
#define KALDI_NNET3_NNET_SIMPLE_COMPONENT_H_

#include <string>
#include <vector>

#include "nnet3/nnet-component-itf.h"

namespace kaldi {
namespace nnet3 {

// Declares the per-frame layers of a network as Component subclasses that turn a matrix of frames
// into an output matrix through a const Propagate. The nonlinearities add no data and leave their
// dimensions and serialization to NonlinearComponent, while the other layers hold their own
// settings and override Read and Write. Layers built around a matrix or vector derive their widths
// from it, so those widths mean something only once parameters are loaded. Dense layers also
// expose their weights through AffineParams, which lets a caller treat them alike without knowing
// the concrete class.
class SigmoidComponent : public NonlinearComponent {
 public:
  std::string Type() const override { return "SigmoidComponent"; }
  // Hands over a raw pointer from new, so the receiver has to delete it. Every concrete class
  // needs its own override, since the copy constructor named here fixes the type of the result.
  Component *Copy() const override { return new SigmoidComponent(*this); }
  // MatrixBase has no Resize in Kaldi, so the caller must allocate out with the right shape before
  // calling.
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
};

class TanhComponent : public NonlinearComponent {
 public:
  std::string Type() const override { return "TanhComponent"; }
  Component *Copy() const override { return new TanhComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
};

class RectifiedLinearComponent : public NonlinearComponent {
 public:
  std::string Type() const override { return "RectifiedLinearComponent"; }
  Component *Copy() const override { return new RectifiedLinearComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
};

class SoftmaxComponent : public NonlinearComponent {
 public:
  std::string Type() const override { return "SoftmaxComponent"; }
  Component *Copy() const override { return new SoftmaxComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
};

class LogSoftmaxComponent : public NonlinearComponent {
 public:
  std::string Type() const override { return "LogSoftmaxComponent"; }
  Component *Copy() const override { return new LogSoftmaxComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
};

// Identity; only changes the derivative during training.
class NoOpComponent : public Component {
 public:
  std::string Type() const override { return "NoOpComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new NoOpComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  // An identity has no parameters from which a width could be derived, so it is stored; it is 0 on
  // a default-constructed object.
  int32 dim_ = 0;
  BaseFloat backprop_scale_ = 1.0f;
};

// Identity in the forward direction; clips gradients during training.
class ClipGradientComponent : public Component {
 public:
  std::string Type() const override { return "ClipGradientComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new ClipGradientComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  int32 dim_ = 0;
  // Starts negative, a value no magnitude or norm can take, so the default cannot be confused with
  // a real limit.
  BaseFloat clipping_threshold_ = -1.0f;
  bool norm_based_clipping_ = false;
  bool has_self_repair_ = false;
  BaseFloat self_repair_clipped_proportion_threshold_ = 1.0f;
  BaseFloat self_repair_target_ = 0.0f;
  BaseFloat self_repair_scale_ = 0.0f;
  // The implicit copy constructor behind Copy() duplicates these tallies along with the settings,
  // so a copy continues from the source's counts instead of starting at zero.
  int32 num_clipped_ = 0;
  int32 count_ = 0;
  bool has_counts_ = false;
  int32 num_self_repaired_ = 0;
  int32 num_backpropped_ = 0;
};

// y = W x + b. NaturalGradientAffineComponent and FixedAffineComponent
// evaluate the same way and differ only in what they store for training.
class AffineComponent : public UpdatableComponent {
 public:
  std::string Type() const override { return "AffineComponent"; }
  // W is stored as output by input, so the input width is the column count: a 512 x 40 matrix
  // takes 40 values per frame and yields 512. Both dimensions are 0 while the matrix is empty.
  int32 InputDim() const override { return linear_params_.NumCols(); }
  int32 OutputDim() const override { return linear_params_.NumRows(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new AffineComponent(*this); }
  std::string Info() const override;
  int32 NumParameters() const override;
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  // The reference points into the component, so it must not outlive it, and a later SetParams or
  // Read shows through it.
  const Matrix<BaseFloat> &LinearParams() const { return linear_params_; }
  const Vector<BaseFloat> &BiasParams() const { return bias_params_; }
  // Lends out the internal matrix and, through the out-parameter, the bias. The component keeps
  // ownership of both, and bias itself must not be null because it is written unconditionally.
  const MatrixBase<BaseFloat> *AffineParams(const VectorBase<BaseFloat> **bias) const override {
    *bias = &bias_params_;
    return &linear_params_;
  }
  // Replaces both; dimensions must agree with each other.
  void SetParams(const VectorBase<BaseFloat> &bias, const MatrixBase<BaseFloat> &linear);

 protected:
  // Kept apart from Read and protected, so that a subclass with its own Read can load the
  // inherited members, too.
  void ReadParams(std::istream &is, bool binary);
  void CheckDims() const;

  // Its row count must equal the length of bias_params_, since each output adds one bias entry: 3
  // rows need 3 biases. The column count is independent of the bias.
  Matrix<BaseFloat> linear_params_;  // output_dim x input_dim
  Vector<BaseFloat> bias_params_;    // output_dim
  BaseFloat orthonormal_constraint_ = 0.0f;
};

// Inherits Propagate, SetParams and AffineParams, so it evaluates exactly as its parent does. A
// dynamic_cast to AffineComponent also succeeds for this class; use Type() where the two must be
// told apart.
class NaturalGradientAffineComponent : public AffineComponent {
 public:
  std::string Type() const override { return "NaturalGradientAffineComponent"; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  // Without this override the inherited Copy would slice the object to a plain AffineComponent,
  // losing the five fields below and changing what Type() returns.
  Component *Copy() const override { return new NaturalGradientAffineComponent(*this); }
  std::string Info() const override;

 private:
  // These settings are private to the subclass, so the inherited Propagate cannot see them and
  // changing them leaves the output as it is.
  int32 rank_in_ = 20;
  int32 rank_out_ = 80;
  int32 update_period_ = 4;
  BaseFloat num_samples_history_ = 2000.0f;
  BaseFloat alpha_ = 4.0f;
};

// An affine transform that training never changes (LDA and the like).
class FixedAffineComponent : public Component {
 public:
  std::string Type() const override { return "FixedAffineComponent"; }
  int32 InputDim() const override { return linear_params_.NumCols(); }
  int32 OutputDim() const override { return linear_params_.NumRows(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new FixedAffineComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  const Matrix<BaseFloat> &LinearParams() const { return linear_params_; }
  const Vector<BaseFloat> &BiasParams() const { return bias_params_; }
  // Same contract as in AffineComponent, which is not a base of this class: code that handles both
  // should go through this method, not through a cast. Deriving from Component directly also keeps
  // the class from being picked up as an UpdatableComponent.
  const MatrixBase<BaseFloat> *AffineParams(const VectorBase<BaseFloat> **bias) const override {
    *bias = &bias_params_;
    return &linear_params_;
  }

 private:
  Matrix<BaseFloat> linear_params_;
  Vector<BaseFloat> bias_params_;
};

// y = W x, no bias.
class LinearComponent : public UpdatableComponent {
 public:
  std::string Type() const override { return "LinearComponent"; }
  int32 InputDim() const override { return params_.NumCols(); }
  int32 OutputDim() const override { return params_.NumRows(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new LinearComponent(*this); }
  // Counts the matrix entries only, as there is no bias: 512 x 40 gives 20480. The product is
  // formed in 32 bits and has to fit there.
  int32 NumParameters() const override { return params_.NumRows() * params_.NumCols(); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  const Matrix<BaseFloat> &Params() const { return params_; }
  // Sets the out-parameter to NULL explicitly, so a caller never mistakes a stale pointer for a
  // bias. Callers must test it before dereferencing.
  const MatrixBase<BaseFloat> *AffineParams(const VectorBase<BaseFloat> **bias) const override {
    *bias = NULL;
    return &params_;
  }

 private:
  Matrix<BaseFloat> params_;  // output_dim x input_dim
  BaseFloat orthonormal_constraint_ = 0.0f;
  bool use_natural_gradient_ = true;
  // The defaults from here on equal those of NaturalGradientAffineComponent but are separate
  // copies, so a change in one class does not reach the other.
  int32 rank_in_ = 20, rank_out_ = 80;
  BaseFloat alpha_ = 4.0f;
  BaseFloat num_samples_history_ = 2000.0f;
  int32 update_period_ = 4;
};

// Random zeroing during training; in test mode y = (1 - p) x.
class DropoutComponent : public Component {
 public:
  std::string Type() const override { return "DropoutComponent"; }
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new DropoutComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
  // The flag belongs to this object and starts out false; Copy() carries its current value along.
  // Set it before calling Propagate if the deterministic scaling is wanted.
  void SetTestMode(bool test_mode) { test_mode_ = test_mode; }
  bool TestMode() const { return test_mode_; }
  BaseFloat DropoutProportion() const { return dropout_proportion_; }

 private:
  int32 dim_ = 0;
  // A probability between 0 and 1. With 0.2, test mode scales an input of 2.0 to 1.6; with 0 the
  // factor is 1 and the input is unchanged.
  BaseFloat dropout_proportion_ = 0.0f;
  bool dropout_per_frame_ = false;
  bool test_mode_ = false;
};

// Input is k blocks of output_dim; the output is their element-wise product.
class ElementwiseProductComponent : public Component {
 public:
  std::string Type() const override { return "ElementwiseProductComponent"; }
  int32 InputDim() const override { return input_dim_; }
  int32 OutputDim() const override { return output_dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new ElementwiseProductComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  // The block count k is not stored but follows as input_dim_ / output_dim_, so the division must
  // be exact and output_dim_ nonzero. With 6 and 2, k is 3 and output 0 is x0 * x2 * x4.
  int32 input_dim_ = 0, output_dim_ = 0;
};

// Output j is the sum of the j-th group of consecutive input columns.
class SumGroupComponent : public Component {
 public:
  std::string Type() const override { return "SumGroupComponent"; }
  int32 InputDim() const override { return input_dim_; }
  int32 OutputDim() const override { return static_cast<int32>(sizes_.size()); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new SumGroupComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  // One entry per output column, holding the number of inputs it sums. Sizes {2, 3} give x0 + x1
  // and x2 + x3 + x4.
  std::vector<int32> sizes_;
  // Must equal the total of sizes_, 5 for {2, 3}; storing it spares InputDim() a summation, but
  // the two have to change together.
  int32 input_dim_ = 0;
};

// Output column i is input column column_map[i].
class PermuteComponent : public Component {
 public:
  std::string Type() const override { return "PermuteComponent"; }
  int32 InputDim() const override { return static_cast<int32>(column_map_.size()); }
  int32 OutputDim() const override { return static_cast<int32>(column_map_.size()); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new PermuteComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  // Holds source indices, so each must lie in 0 to size - 1, and a true permutation uses each
  // once. The map {2, 0, 1} turns (a, b, c) into (c, a, b); reading it as destinations would give
  // (b, c, a) instead.
  std::vector<int32> column_map_;
};

// y = x * scales + offsets, per block of scales.Dim() columns.
class ScaleAndOffsetComponent : public UpdatableComponent {
 public:
  std::string Type() const override { return "ScaleAndOffsetComponent"; }
  // Returns the stored width, not scales_.Dim(), because the scales may cover just one block that
  // repeats across the row.
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new ScaleAndOffsetComponent(*this); }
  // Counts one scale and one offset per column of a block, however often the block repeats.
  int32 NumParameters() const override { return 2 * scales_.Dim(); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  int32 dim_ = 0;
  // Both have the same length, which must divide dim_. With dim_ 6 and length 2, columns 0, 2 and
  // 4 share scales_[0] and offsets_[0].
  Vector<BaseFloat> scales_, offsets_;
  bool use_natural_gradient_ = true;
  int32 rank_ = 20;
};

// y = x * scales (element-wise).
class FixedScaleComponent : public Component {
 public:
  std::string Type() const override { return "FixedScaleComponent"; }
  // The vector has one factor per column and is not repeated in blocks, so its length serves as
  // both input and output width.
  int32 InputDim() const override { return scales_.Dim(); }
  int32 OutputDim() const override { return scales_.Dim(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new FixedScaleComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;
  const Vector<BaseFloat> &Scales() const { return scales_; }

 private:
  Vector<BaseFloat> scales_;
};

// y = x + bias.
class FixedBiasComponent : public Component {
 public:
  std::string Type() const override { return "FixedBiasComponent"; }
  int32 InputDim() const override { return bias_.Dim(); }
  int32 OutputDim() const override { return bias_.Dim(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new FixedBiasComponent(*this); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

 private:
  // One entry per column; its length is the only record of the layer's width.
  Vector<BaseFloat> bias_;
};

// out = in * W^T + bias (bias may be empty): one matrix product per chunk.
void AffinePropagate(const MatrixBase<BaseFloat> &in, const MatrixBase<BaseFloat> &linear,
                     const VectorBase<BaseFloat> *bias, MatrixBase<BaseFloat> *out);

// Throws unless out and in have the same number of rows and the expected
// column counts.
void CheckPropagateShapes(const std::string &type, const MatrixBase<BaseFloat> &in,
                          int32 in_dim, const MatrixBase<BaseFloat> &out, int32 out_dim);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_SIMPLE_COMPONENT_H_
