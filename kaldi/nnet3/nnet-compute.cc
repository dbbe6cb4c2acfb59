#include "nnet3/nnet-compute.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

void EnsureShape(int32 rows, int32 cols, Matrix<BaseFloat> *m) {
  if (m->NumRows() != rows || m->NumCols() != cols) m->Resize(rows, cols, kUndefined);
}

NnetComputer::NnetComputer(const NnetComputeOptions &options, const Nnet &nnet)
    : options_(options), nnet_(nnet), stores_(nnet.NumNodes()) {}

void NnetComputer::ReserveHistory(const std::vector<int32> &rows) {
  for (int32 v = 0; v < nnet_.NumNodes() && v < static_cast<int32>(rows.size()); v++) {
    if (rows[v] <= 0) continue;
    if (!nnet_.IsInputNode(v) && !nnet_.IsComponentNode(v)) continue;
    int32 cap = 1;
    while (cap < rows[v]) cap <<= 1;
    Store &s = stores_[v];
    if (s.rows.NumRows() >= cap) continue;
    s.rows.Resize(cap, nnet_.NodeDim(v), kUndefined);
    s.mask = cap - 1;
  }
}

void NnetComputer::Gather(const RowGather &g, int32 base, MatrixBase<BaseFloat> *dst) {
  const int32 rows = g.NumRows(), parts = static_cast<int32>(g.part_dims.size());
  for (int32 r = 0; r < rows; r++) {
    BaseFloat *row = dst->RowData(r);
    for (int32 p = 0; p < parts; p++) {
      BaseFloat *y = row + g.part_offsets[p];
      const int32 dim = g.part_dims[p];
      const int32 b = g.begin[r * parts + p], e = g.begin[r * parts + p + 1];
      if (b == e) {
        std::memset(y, 0, sizeof(BaseFloat) * dim);
        continue;
      }
      for (int32 k = b; k < e; k++) {
        const PlanTerm &term = g.terms[k];
        if (term.node < 0) {
          if (k == b)
            for (int32 c = 0; c < dim; c++) y[c] = term.scale;
          else
            for (int32 c = 0; c < dim; c++) y[c] += term.scale;
          continue;
        }
        const BaseFloat *x = stores_[term.node].Row(base + term.time) + term.col_offset;
        if (k == b) {
          if (term.scale == 1.0f)
            std::memcpy(y, x, sizeof(BaseFloat) * dim);
          else
            for (int32 c = 0; c < dim; c++) y[c] = term.scale * x[c];
        } else {
          for (int32 c = 0; c < dim; c++) y[c] += term.scale * x[c];
        }
      }
    }
  }
}

void NnetComputer::StoreRows(int32 node, int32 base, const std::vector<int32> &times,
                             const MatrixBase<BaseFloat> &values) {
  Store &s = stores_[node];
  const size_t bytes = sizeof(BaseFloat) * values.NumCols();
  for (size_t r = 0; r < times.size(); r++)
    std::memcpy(s.Row(base + times[r]), values.RowData(static_cast<int32>(r)), bytes);
  if (options_.debug) CheckFinite(node, base, times, values);
}

void NnetComputer::CheckFinite(int32 node, int32 base, const std::vector<int32> &times,
                               const MatrixBase<BaseFloat> &values) const {
  for (int32 r = 0; r < values.NumRows(); r++)
    for (int32 c = 0; c < values.NumCols(); c++)
      if (!std::isfinite(values(r, c)))
        KALDI_ERR << "Node " << nnet_.GetNodeName(node) << " produced " << values(r, c)
                  << " at frame " << (base + times[r]);
}

void NnetComputer::PrepareIndependentRun(const SegmentPlan &plan, int32 base) {
  int32 lo = 0, hi = -1;
  for (int32 v = 0; v < nnet_.NumNodes(); v++) {
    if (plan.max_time[v] < plan.min_time[v]) continue;
    if (hi < lo) {
      lo = plan.min_time[v];
      hi = plan.max_time[v];
    }
    lo = std::min(lo, plan.min_time[v]);
    hi = std::max(hi, plan.max_time[v]);
  }
  std::vector<int32> span(nnet_.NumNodes(), 0);
  for (int32 v = 0; v < nnet_.NumNodes(); v++)
    if (plan.max_time[v] >= plan.min_time[v]) span[v] = hi - lo + 1;
  ReserveHistory(span);
  for (Store &s : stores_) s.offset = -(base + lo);
}

void NnetComputer::Run(const SegmentPlan &plan, int32 base, const MatrixBase<BaseFloat> &input,
                       const MatrixBase<BaseFloat> *ivectors, Matrix<BaseFloat> *output) {
  const SegmentRequest &req = plan.request;
  // Every store must hold the plan's whole time range.
  if (independent_runs_) {
    PrepareIndependentRun(plan, base);
  } else {
    std::vector<int32> span(nnet_.NumNodes(), 0);
    for (int32 v = 0; v < nnet_.NumNodes(); v++)
      if (plan.max_time[v] >= plan.min_time[v]) span[v] = plan.max_time[v] - plan.min_time[v] + 1;
    ReserveHistory(span);
  }

  const int32 input_node = nnet_.GetNodeIndex("input");
  if (input.NumRows() != req.input_end - req.input_begin ||
      input.NumCols() != nnet_.NodeDim(input_node))
    KALDI_ERR << "Input features " << input.NumRows() << " x " << input.NumCols()
              << " do not fit the computation (expected " << (req.input_end - req.input_begin)
              << " x " << nnet_.NodeDim(input_node) << ")";
  std::vector<int32> times;
  for (int32 t = req.input_begin; t < req.input_end; t++) times.push_back(t);
  StoreRows(input_node, base, times, input);
  if (!req.ivector_times.empty()) {
    const int32 ivector_node = nnet_.GetNodeIndex("ivector");
    if (ivectors == NULL || ivectors->NumRows() != static_cast<int32>(req.ivector_times.size()) ||
        ivectors->NumCols() != nnet_.NodeDim(ivector_node))
      KALDI_ERR << "The computation needs i-vectors of dimension " << nnet_.NodeDim(ivector_node);
    StoreRows(ivector_node, base, req.ivector_times, *ivectors);
  }

  if (in_ws_.size() < plan.steps.size()) {
    in_ws_.resize(plan.steps.size());
    out_ws_.resize(plan.steps.size());
  }
  for (size_t i = 0; i < plan.steps.size(); i++) {
    const PlanStep &step = plan.steps[i];
    const int32 rows = static_cast<int32>(step.times.size());
    if (step.is_output) {
      EnsureShape(rows, step.gather.Dim(), output);
      Gather(step.gather, base, output);
      continue;
    }
    const NetworkNode &node = nnet_.GetNode(step.node);
    const Component *c = nnet_.GetComponent(node.component_index);
    const int32 in_rows = step.gather.NumRows();
    // Inputs and outputs are read and written in place in the stores when
    // their rows are consecutive there; otherwise through work matrices.
    std::unique_ptr<SubMatrix<BaseFloat>> in_view, out_view;
    if (step.direct_node >= 0 && stores_[step.direct_node].Contiguous(base + step.direct_time, in_rows)) {
      Store &src = stores_[step.direct_node];
      in_view.reset(new SubMatrix<BaseFloat>(src.rows, src.Index(base + step.direct_time), in_rows, 0,
                                             src.rows.NumCols()));
    } else {
      EnsureShape(in_rows, step.gather.Dim(), &in_ws_[i]);
      Gather(step.gather, base, &in_ws_[i]);
    }
    Store &dst = stores_[step.node];
    const bool consecutive = step.times.back() - step.times.front() + 1 == rows;
    if (consecutive && dst.Contiguous(base + step.times.front(), rows)) {
      out_view.reset(new SubMatrix<BaseFloat>(dst.rows, dst.Index(base + step.times.front()), rows, 0,
                                              dst.rows.NumCols()));
    } else {
      EnsureShape(rows, c->OutputDim(), &out_ws_[i]);
    }
    const MatrixBase<BaseFloat> &in = in_view ? static_cast<const MatrixBase<BaseFloat> &>(*in_view)
                                              : in_ws_[i];
    MatrixBase<BaseFloat> *out = out_view ? static_cast<MatrixBase<BaseFloat> *>(out_view.get())
                                          : &out_ws_[i];
    if (c->IsFrameWise())
      c->Propagate(in, out);
    else
      c->PropagateIndexed(in, step.index_begin, step.index, out);
    if (!out_view) StoreRows(step.node, base, step.times, *out);
    else if (options_.debug) CheckFinite(step.node, base, step.times, *out);
  }
}

}  // namespace nnet3
}  // namespace kaldi
