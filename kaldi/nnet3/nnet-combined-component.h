// The nonlinearity of the fast LSTM layers. Input per row: the four gate
// pre-activations i, f, c, o and the previous cell c_{t-1} (5 x cell_dim),
// optionally followed by three dropout scales for i, f and o. Output:
// [c_t, m_t] (2 x cell_dim). Params: the peephole weights w_ic, w_fc, w_oc
// (3 x cell_dim).
#ifndef KALDI_NNET3_NNET_COMBINED_COMPONENT_H_
#define KALDI_NNET3_NNET_COMBINED_COMPONENT_H_

#include <string>

#include "nnet3/nnet-component-itf.h"

namespace kaldi {
namespace nnet3 {

class LstmNonlinearityComponent : public UpdatableComponent {
 public:
  std::string Type() const override { return "LstmNonlinearityComponent"; }
  int32 InputDim() const override { return 5 * CellDim() + (use_dropout_ ? 3 : 0); }
  int32 OutputDim() const override { return 2 * CellDim(); }
  void Read(std::istream &is, bool binary) override;
  void Write(std::ostream &os, bool binary) const override;
  Component *Copy() const override { return new LstmNonlinearityComponent(*this); }
  int32 NumParameters() const override { return params_.NumRows() * params_.NumCols(); }
  void Propagate(const MatrixBase<BaseFloat> &in, MatrixBase<BaseFloat> *out) const override;

  int32 CellDim() const { return params_.NumCols(); }

 private:
  Matrix<BaseFloat> params_;     // 3 x cell_dim
  Matrix<BaseFloat> value_avg_;  // 5 x cell_dim, training statistics
  Matrix<BaseFloat> deriv_avg_;  // 5 x cell_dim
  Vector<BaseFloat> self_repair_config_;  // 10
  Vector<BaseFloat> self_repair_prob_;    // 5
  bool use_dropout_ = false;
  double count_ = 0.0;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_COMBINED_COMPONENT_H_
