// Runs compiled segment plans: keeps the stored node values (inputs and
// component outputs) in ring buffers of rows indexed by time, gathers each
// step's input rows, evaluates the component over the whole step as one
// matrix and stores its rows. One computer serves one evaluation (a
// whole-buffer decodable, a stream); the network is only read.
#ifndef KALDI_NNET3_NNET_COMPUTE_H_
#define KALDI_NNET3_NNET_COMPUTE_H_

#include <vector>

#include "matrix/kaldi-matrix.h"
#include "nnet3/nnet-compile.h"
#include "nnet3/nnet-nnet.h"

namespace kaldi {
namespace nnet3 {

struct NnetComputeOptions {
  // Check every stored row for NaN and infinity after each step.
  bool debug = false;
};

class NnetComputer {
 public:
  NnetComputer(const NnetComputeOptions &options, const Nnet &nnet);

  // Makes room for at least rows[v] consecutive times of each stored node v;
  // growing a store discards what it held.
  void ReserveHistory(const std::vector<int32> &rows);

  // Each Run is a computation of its own that reads nothing an earlier one
  // stored (whole-buffer chunks); rows are then laid out without wrapping.
  void SetIndependentRuns(bool independent) { independent_runs_ = independent; }
  // Checks every computed value for NaN and infinity.
  void SetDebug(bool debug) { options_.debug = debug; }

  // Runs plan with its times shifted by base. input has one row per frame of
  // [base + input_begin, base + input_end); ivectors (may be NULL) one row
  // per ivector time. output gets one row per output frame.
  void Run(const SegmentPlan &plan, int32 base, const MatrixBase<BaseFloat> &input,
           const MatrixBase<BaseFloat> *ivectors, Matrix<BaseFloat> *output);

 private:
  struct Store {
    Matrix<BaseFloat> rows;
    int32 mask = -1;   // rows.NumRows() - 1, a power of two minus one
    int32 offset = 0;  // row of time t: (t + offset) & mask
    int32 Index(int32 t) const { return (t + offset) & mask; }
    BaseFloat *Row(int32 t) { return rows.RowData(Index(t)); }
    // Whether times [t, t + n) lie in consecutive rows.
    bool Contiguous(int32 t, int32 n) const { return Index(t) + n <= mask + 1; }
  };
  void PrepareIndependentRun(const SegmentPlan &plan, int32 base);
  void Gather(const RowGather &g, int32 base, MatrixBase<BaseFloat> *dst);
  // Part p of g into columns from dst_col of dst.
  void GatherPart(const RowGather &g, int32 p, int32 base, MatrixBase<BaseFloat> *dst,
                  int32 dst_col);
  // An affine component over an input of several parts, as one product per
  // part; false (nothing done) when that does not apply.
  bool PropagateAffineByParts(const PlanStep &step, int32 base, const Component &c,
                              size_t step_index, MatrixBase<BaseFloat> *out);
  void StoreRows(int32 node, int32 base, const std::vector<int32> &times,
                 const MatrixBase<BaseFloat> &values);
  void CheckFinite(int32 node, int32 base, const std::vector<int32> &times,
                   const MatrixBase<BaseFloat> &values) const;

  NnetComputeOptions options_;
  const Nnet &nnet_;
  std::vector<Store> stores_;
  std::vector<Matrix<BaseFloat>> in_ws_, out_ws_;  // per step, reused
  std::vector<std::vector<Matrix<BaseFloat>>> part_ws_;  // per step and part
  bool independent_runs_ = false;
};

// Resizes m unless it already has this shape.
void EnsureShape(int32 rows, int32 cols, Matrix<BaseFloat> *m);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_COMPUTE_H_
