/*
 * Loads, saves and applies the peephole LSTM cell update, one frame per row. Read and Write share
 * one token order, in which the dropout token appears only when the flag is set, so a change to
 * one must be matched in the other. The width of the loaded parameter matrix fixes the cell
 * dimension, and with it the column offsets used in Propagate. Propagate itself uses only the
 * parameters and the dropout flag; the averages and self-repair values are just carried from Read
 * to Write.
 */
#include "nnet3/nnet-combined-component.h"

#include <cmath>

#include "base/io-funcs.h"
#include "base/kaldi-error.h"
#include "nnet3/nnet-simple-component.h"

namespace kaldi {
namespace nnet3 {

void LstmNonlinearityComponent::Read(std::istream &is, bool binary) {
  const std::string type = Type();
  ExpectUpdatableCommon(is, binary);
  std::string token;
  ExpectComponentToken(is, binary, type, "<Params>");
  params_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<ValueAvg>");
  value_avg_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<DerivAvg>");
  deriv_avg_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<SelfRepairConfig>");
  self_repair_config_.Read(is, binary);
  ExpectComponentToken(is, binary, type, "<SelfRepairProb>");
  self_repair_prob_.Read(is, binary);
  ReadToken(is, binary, &token);
  // Reset first, so that a stream without the token leaves dropout off even if this object had it
  // on before.
  use_dropout_ = false;
  if (token == "<UseDropout>") {
    ReadBasicType(is, binary, &use_dropout_);
    ReadToken(is, binary, &token);
  }
  if (token != "<Count>")
    KALDI_ERR << "Reading " << type << ": expected <Count>, got '" << token << "'";
  ReadBasicType(is, binary, &count_);
  ExpectClosingTag(is, binary, type);
  // Propagate takes rows 0, 1 and 2 as the peephole weights and CellDim() is the column count, so
  // the shape is checked once here.
  if (params_.NumRows() != 3 || params_.NumCols() <= 0)
    KALDI_ERR << "Reading " << type << ": peephole parameters have " << params_.NumRows()
              << " rows, expected 3";
}

void LstmNonlinearityComponent::Write(std::ostream &os, bool binary) const {
  WriteUpdatableCommon(os, binary);
  WriteToken(os, binary, "<Params>");
  params_.Write(os, binary);
  WriteToken(os, binary, "<ValueAvg>");
  WriteAverages(os, binary, value_avg_, count_);
  WriteToken(os, binary, "<DerivAvg>");
  WriteAverages(os, binary, deriv_avg_, count_);
  WriteToken(os, binary, "<SelfRepairConfig>");
  self_repair_config_.Write(os, binary);
  WriteToken(os, binary, "<SelfRepairProb>");
  WriteAverages(os, binary, self_repair_prob_, count_);
  if (use_dropout_) {
    WriteToken(os, binary, "<UseDropout>");
    WriteBasicType(os, binary, use_dropout_);
  }
  WriteToken(os, binary, "<Count>");
  WriteBasicType(os, binary, count_);
  WriteToken(os, binary, "</LstmNonlinearityComponent>");
}

static inline BaseFloat Sigmoid(BaseFloat x) { return 1.0f / (1.0f + std::exp(-x)); }

void LstmNonlinearityComponent::Propagate(const MatrixBase<BaseFloat> &in,
                                          MatrixBase<BaseFloat> *out) const {
  CheckPropagateShapes(Type(), in, InputDim(), *out, OutputDim());
  const int32 cell = CellDim();
  const BaseFloat *w_ic = params_.RowData(0), *w_fc = params_.RowData(1),
                  *w_oc = params_.RowData(2);
  for (int32 r = 0; r < in.NumRows(); r++) {
    const BaseFloat *x = in.RowData(r);
    BaseFloat *y = out->RowData(r);
    // The scales follow the five cell-wide blocks: with a cell dimension of 2 they are columns 10,
    // 11 and 12 of a 13-column row.
    const BaseFloat i_scale = use_dropout_ ? x[5 * cell] : 1.0f;
    const BaseFloat f_scale = use_dropout_ ? x[5 * cell + 1] : 1.0f;
    const BaseFloat o_scale = use_dropout_ ? x[5 * cell + 2] : 1.0f;
    for (int32 c = 0; c < cell; c++) {
      const BaseFloat c_prev = x[4 * cell + c];
      const BaseFloat i_t = Sigmoid(x[c] + w_ic[c] * c_prev);
      const BaseFloat f_t = Sigmoid(x[cell + c] + w_fc[c] * c_prev);
      const BaseFloat c_t = f_t * f_scale * c_prev + i_t * i_scale * std::tanh(x[2 * cell + c]);
      // The output gate looks at the new cell value while the other two gates look at c_prev, so
      // c_t has to be computed first.
      const BaseFloat o_t = Sigmoid(x[3 * cell + c] + w_oc[c] * c_t);
      y[c] = c_t;
      y[cell + c] = o_t * o_scale * std::tanh(c_t);
    }
  }
}

}  // namespace nnet3
}  // namespace kaldi
