// The component interface of nnet3 networks: every layer type reads and
// writes itself in the toolkit's two stream forms and maps a matrix of input
// rows (one row per time index, "num_rows x input_dim") to output rows.
//
// Frame-wise components (affine, nonlinearities, normalisation) map row t of
// the input to row t of the output. Components whose output at time t needs
// input at other times (statistics extraction and pooling, the TDNN layer)
// declare those times and get their inputs through PropagateIndexed.
//
// Components are read-only during evaluation: Propagate is const and keeps no
// state, so one network may be evaluated by several threads at once.
#ifndef KALDI_NNET3_NNET_COMPONENT_ITF_H_
#define KALDI_NNET3_NNET_COMPONENT_ITF_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "base/kaldi-types.h"
#include "matrix/kaldi-matrix.h"
#include "matrix/kaldi-vector.h"

namespace kaldi {
namespace nnet3 {

// How the input times of a time-aware component decide computability.
enum InputTimesRule {
  kAllInputTimes,  // every declared input time must be computable
  kAnyInputTime    // at least one must be; the others are left out
};

class Component {
 public:
  virtual ~Component() {}

  // Type name as written in the model, without brackets ("AffineComponent").
  virtual std::string Type() const = 0;
  virtual int32 InputDim() const = 0;
  virtual int32 OutputDim() const = 0;

  // Reads everything after the component's name; the opening tag may or may
  // not have been consumed already.
  virtual void Read(std::istream &is, bool binary) = 0;
  virtual void Write(std::ostream &os, bool binary) const = 0;
  virtual Component *Copy() const = 0;

  // One line of human-readable description, as nnet3-info prints it.
  virtual std::string Info() const;
  // Trainable parameters (fixed layers count none, as in the toolkit).
  virtual int32 NumParameters() const { return 0; }

  // Frame-wise evaluation: in is num_rows x InputDim(), out is
  // num_rows x OutputDim() (already sized; contents undefined).
  virtual void Propagate(const MatrixBase<BaseFloat> &in,
                         MatrixBase<BaseFloat> *out) const = 0;

  // Affine-like components (y = W x + b): W (output_dim x input_dim) and b
  // (may be empty or NULL), which lets the evaluation multiply each input
  // part by its block of W without splicing; NULL for other components.
  virtual const MatrixBase<BaseFloat> *AffineParams(const VectorBase<BaseFloat> **bias) const {
    *bias = NULL;
    return NULL;
  }

  // True when output row t depends on input time t only.
  virtual bool IsFrameWise() const { return true; }
  // False for a component whose output needs no input at all (the dropout
  // mask, whose node may then name itself as its input).
  virtual bool ReadsInput() const { return true; }

  // Time-aware components: the input times wanted for output time t.
  virtual void GetInputTimes(int32 t, std::vector<int32> *times) const {
    times->assign(1, t);
  }
  virtual InputTimesRule ComputabilityRule() const { return kAllInputTimes; }
  // Whether output time t exists at all (pooling only at its input period).
  virtual bool OutputTimeAllowed(int32 t) const { return true; }

  // Time-aware evaluation. in holds the distinct input rows; for output row
  // r, the rows it uses are index[begin[r]] .. index[begin[r+1]-1] (in the
  // order of GetInputTimes, computable ones only).
  virtual void PropagateIndexed(const MatrixBase<BaseFloat> &in,
                                const std::vector<int32> &begin,
                                const std::vector<int32> &index,
                                MatrixBase<BaseFloat> *out) const;

  // Reads "<SomeComponent>", creates that type and reads the rest.
  static Component *ReadNew(std::istream &is, bool binary);
  // NULL for an unknown type name.
  static Component *NewComponentOfType(const std::string &type);
};

// Shared fields of components with parameters: learning rate and the
// optional fields that precede it.
class UpdatableComponent : public Component {
 public:
  BaseFloat LearningRate() const { return learning_rate_; }
  bool IsGradient() const { return is_gradient_; }
  void SetLearningRate(BaseFloat rate) { learning_rate_ = rate; }

 protected:
  // Reads the opening tag (if present) up to <LearningRate> and its value.
  // Returns "" when <LearningRate> was read, else the token that came
  // instead.
  std::string ReadUpdatableCommon(std::istream &is, bool binary);
  // The same, throwing unless <LearningRate> was there.
  void ExpectUpdatableCommon(std::istream &is, bool binary);
  void WriteUpdatableCommon(std::ostream &os, bool binary) const;
  std::string UpdatableInfo() const;

  BaseFloat learning_rate_ = 0.001f;
  BaseFloat learning_rate_factor_ = 1.0f;
  BaseFloat l2_regularize_ = 0.0f;
  bool is_gradient_ = false;
  BaseFloat max_change_ = 0.0f;
};

// Shared fields of the element-wise nonlinearities (training statistics
// that evaluation ignores but a written model keeps).
class NonlinearComponent : public Component {
 public:
  int32 InputDim() const override { return dim_; }
  int32 OutputDim() const override { return dim_; }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  std::string Info() const override;

 protected:
  int32 dim_ = 0;
  int32 block_dim_ = 0;
  Vector<BaseFloat> value_avg_;
  Vector<BaseFloat> deriv_avg_;
  double count_ = 0.0;
  Vector<BaseFloat> oderiv_rms_;
  double oderiv_count_ = 0.0;
  bool has_oderiv_ = false;
  double num_dims_self_repaired_ = 0.0;
  double num_dims_processed_ = 0.0;
  bool has_num_dims_ = false;
  BaseFloat self_repair_lower_threshold_ = -1000.0f;
  BaseFloat self_repair_upper_threshold_ = -1000.0f;
  BaseFloat self_repair_scale_ = 0.0f;
  bool has_lower_ = false, has_upper_ = false, has_scale_ = false;
};

// Writes training averages (a Vector or Matrix) as the toolkit does: it
// keeps them as sums scaled by their count, so under a zero count they come
// back as zeros.
template <class Averages>
void WriteAverages(std::ostream &os, bool binary, const Averages &avg, double count) {
  if (count != 0.0) {
    avg.Write(os, binary);
    return;
  }
  Averages zeros(avg);
  zeros.SetZero();
  zeros.Write(os, binary);
}

// Reads the next token; throws "Expected <tok>, got <other>" style errors
// naming the component.
void ExpectComponentToken(std::istream &is, bool binary, const std::string &component,
                          const char *token);

// Reads the closing tag of type ("</FooComponent>").
void ExpectClosingTag(std::istream &is, bool binary, const std::string &type);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_COMPONENT_ITF_H_
