/*
 * Executes a compiled segment plan on real data. Run sizes a row store for each node the plan
 * touches, copies the input rows in, then carries out the steps in plan order, each reading rows
 * that the inputs, earlier steps or earlier runs left in the stores. Rows are addressed by base
 * plus the plan's relative time, which lets one plan serve many segments. Matrices are read and
 * written in place where rows lie next to each other, and otherwise pass through work matrices
 * kept per step. Since stores and work matrices are members changed by Run, one computer must not
 * run in two threads at once.
 */
#include "nnet3/nnet-compute.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

// Fewest rows for which multiplying input parts separately pays off.
static const int32 kMinRowsByParts = 64;

// A matrix that already fits is kept, which avoids allocating on repeated runs. Its contents are
// then old values, and after a resize they are undefined, so the caller must fill every element.
void EnsureShape(int32 rows, int32 cols, Matrix<BaseFloat> *m) {
  if (m->NumRows() != rows || m->NumCols() != cols) m->Resize(rows, cols, kUndefined);
}

NnetComputer::NnetComputer(const NnetComputeOptions &options, const Nnet &nnet)
    : options_(options), nnet_(nnet), stores_(nnet.NumNodes()) {}

// Makes room for at least rows[v] rows per node, rounded up to a power of two so that capacity
// minus one works as a bit mask: 5 rows give a capacity of 8 and a mask of 7. Stores never shrink.
void NnetComputer::ReserveHistory(const std::vector<int32> &rows) {
  for (int32 v = 0; v < nnet_.NumNodes() && v < static_cast<int32>(rows.size()); v++) {
    if (rows[v] <= 0) continue;
    if (!nnet_.IsInputNode(v) && !nnet_.IsComponentNode(v)) continue;
    int32 cap = 1;
    while (cap < rows[v]) cap <<= 1;
    Store &s = stores_[v];
    if (s.rows.NumRows() >= cap) continue;
    // Resizing with kUndefined does not keep the old rows. A store that carries history between
    // runs must therefore be large enough before that history is written.
    s.rows.Resize(cap, nnet_.NodeDim(v), kUndefined);
    s.mask = cap - 1;
  }
}

void NnetComputer::GatherPart(const RowGather &g, int32 p, int32 base, MatrixBase<BaseFloat> *dst,
                              int32 dst_col) {
  const int32 rows = g.NumRows(), parts = static_cast<int32>(g.part_dims.size());
  const int32 dim = g.part_dims[p];
  for (int32 r = 0; r < rows; r++) {
    BaseFloat *y = dst->RowData(r) + dst_col;
    // Bounds are laid out row by row, then part by part: with 2 parts, row 3 of part 1 uses terms
    // begin[7] up to but excluding begin[8].
    const int32 b = g.begin[r * parts + p], e = g.begin[r * parts + p + 1];
    // A part without terms counts as zero, and must be cleared because dst may hold old values.
    if (b == e) {
      std::memset(y, 0, sizeof(BaseFloat) * dim);
      continue;
    }
    // The first term assigns and later ones add, so dst needs no clearing beforehand.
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

// Parts are written side by side, so their column ranges must cover the full width of dst; a
// column outside them would keep whatever it held.
void NnetComputer::Gather(const RowGather &g, int32 base, MatrixBase<BaseFloat> *dst) {
  for (size_t p = 0; p < g.part_dims.size(); p++)
    GatherPart(g, static_cast<int32>(p), base, dst, g.part_offsets[p]);
}

// Returns false with out untouched when the plain path should be used, and true once out is
// complete.
bool NnetComputer::PropagateAffineByParts(const PlanStep &step, int32 base, const Component &c,
                                          size_t step_index, MatrixBase<BaseFloat> *out) {
  const VectorBase<BaseFloat> *bias = NULL;
  const MatrixBase<BaseFloat> *linear = c.AffineParams(&bias);
  const RowGather &g = step.gather;
  const int32 parts = static_cast<int32>(g.part_dims.size()), rows = g.NumRows();
  // Small steps (a streaming chunk) are cheaper as one product.
  if (linear == NULL || parts < 2 || rows < kMinRowsByParts) return false;
  int32 direct = 0;
  for (int32 p = 0; p < parts; p++)
    if (g.part_node[p] >= 0 && stores_[g.part_node[p]].Contiguous(base + g.part_time[p], rows)) direct++;
  // If every part had to be copied anyway, splitting the product would gain nothing over one
  // multiplication of the spliced input.
  if (direct == 0) return false;
  // out = bias + sum over parts of X_p W_p^T, reading direct parts in place.
  if (bias != NULL && bias->Dim() > 0)
    out->CopyRowsFromVec(*bias);
  else
    out->SetZero();
  // Run must have sized part_ws_ to the number of steps before this access.
  std::vector<Matrix<BaseFloat>> &work = part_ws_[step_index];
  if (work.size() < static_cast<size_t>(parts)) work.resize(parts);
  for (int32 p = 0; p < parts; p++) {
    // Each part meets only its own columns of W: with two parts of 40, part 1 uses columns 40 to
    // 79. The final factor 1.0 in the products below adds to the bias and the parts already
    // summed.
    SubMatrix<BaseFloat> w(*linear, 0, linear->NumRows(), g.part_offsets[p], g.part_dims[p]);
    const int32 node = g.part_node[p];
    if (node >= 0 && stores_[node].Contiguous(base + g.part_time[p], rows)) {
      Store &src = stores_[node];
      SubMatrix<BaseFloat> x(src.rows, src.Index(base + g.part_time[p]), rows, g.part_col[p],
                             g.part_dims[p]);
      out->AddMatMat(1.0f, x, kNoTrans, w, kTrans, 1.0f);
    } else {
      EnsureShape(rows, g.part_dims[p], &work[p]);
      GatherPart(g, p, base, &work[p], 0);
      out->AddMatMat(1.0f, work[p], kNoTrans, w, kTrans, 1.0f);
    }
  }
  return true;
}

// Row r of values goes to frame base + times[r], so the times may have gaps. The width of values
// must equal that of the node's store.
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

// Gives all nodes in use one common time range, starting at the front of their stores so that it
// does not wrap. With one node using -5 to 10 and another 0 to 20, each gets 26 rows, rounded up
// to 32; at base 100 the offset is -95, which maps frames 95 to 120 to 0 to 25.
void NnetComputer::PrepareIndependentRun(const SegmentPlan &plan, int32 base) {
  int32 lo = 0, hi = -1;
  for (int32 v = 0; v < nnet_.NumNodes(); v++) {
    if (plan.max_time[v] < plan.min_time[v]) continue;
    // An empty range, hi below lo, marks that no node has been seen yet; the first one in use sets
    // both ends.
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
  // Moving the offset changes which row a frame maps to, so values from earlier runs can no longer
  // be relied on.
  for (Store &s : stores_) s.offset = -(base + lo);
}

void NnetComputer::Run(const SegmentPlan &plan, int32 base, const MatrixBase<BaseFloat> &input,
                       const MatrixBase<BaseFloat> *ivectors, Matrix<BaseFloat> *output) {
  const SegmentRequest &req = plan.request;
  // Every store must hold the plan's whole time range.
  if (independent_runs_) {
    PrepareIndependentRun(plan, base);
  } else {
    // Offsets stay as they are here, so rows computed by earlier segments can still be found by
    // their frame.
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
  // Without i-vector times in the request, the ivectors argument is ignored and may be NULL.
  if (!req.ivector_times.empty()) {
    const int32 ivector_node = nnet_.GetNodeIndex("ivector");
    if (ivectors == NULL || ivectors->NumRows() != static_cast<int32>(req.ivector_times.size()) ||
        ivectors->NumCols() != nnet_.NodeDim(ivector_node))
      KALDI_ERR << "The computation needs i-vectors of dimension " << nnet_.NodeDim(ivector_node);
    StoreRows(ivector_node, base, req.ivector_times, *ivectors);
  }

  // Work matrices are indexed by step and only grow in number, so switching to a shorter plan
  // keeps the existing ones.
  if (in_ws_.size() < plan.steps.size()) {
    in_ws_.resize(plan.steps.size());
    out_ws_.resize(plan.steps.size());
    part_ws_.resize(plan.steps.size());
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
    // Time-aware components may have a different number of input rows than output rows;
    // index_begin and index connect the two.
    const int32 in_rows = step.gather.NumRows();
    // Inputs and outputs are read and written in place in the stores when
    // their rows are consecutive there; otherwise through work matrices.
    Store &dst = stores_[step.node];
    std::unique_ptr<SubMatrix<BaseFloat>> out_view;
    // Times ascend, so the span equals the row count only without gaps: 4, 5, 6 spans 3 for 3
    // rows, but 0, 3, 6 spans 7. A component step needs at least one time.
    const bool consecutive = step.times.back() - step.times.front() + 1 == rows;
    if (consecutive && dst.Contiguous(base + step.times.front(), rows)) {
      out_view.reset(new SubMatrix<BaseFloat>(dst.rows, dst.Index(base + step.times.front()), rows, 0,
                                              dst.rows.NumCols()));
    } else {
      EnsureShape(rows, c->OutputDim(), &out_ws_[i]);
    }
    MatrixBase<BaseFloat> *out = out_view ? static_cast<MatrixBase<BaseFloat> *>(out_view.get())
                                          : &out_ws_[i];
    if (!(c->IsFrameWise() && PropagateAffineByParts(step, base, *c, i, out))) {
      std::unique_ptr<SubMatrix<BaseFloat>> in_view;
      if (step.direct_node >= 0 &&
          stores_[step.direct_node].Contiguous(base + step.direct_time, in_rows)) {
        Store &src = stores_[step.direct_node];
        in_view.reset(new SubMatrix<BaseFloat>(src.rows, src.Index(base + step.direct_time), in_rows,
                                               0, src.rows.NumCols()));
      } else {
        EnsureShape(in_rows, step.gather.Dim(), &in_ws_[i]);
        Gather(step.gather, base, &in_ws_[i]);
      }
      const MatrixBase<BaseFloat> &in =
          in_view ? static_cast<const MatrixBase<BaseFloat> &>(*in_view) : in_ws_[i];
      if (c->IsFrameWise())
        c->Propagate(in, out);
      else
        c->PropagateIndexed(in, step.index_begin, step.index, out);
    }
    // With a view the results are already in the store, so only the debug check that StoreRows
    // would have made remains to be done.
    if (!out_view) StoreRows(step.node, base, step.times, *out);
    else if (options_.debug) CheckFinite(step.node, base, step.times, *out);
  }
}

}  // namespace nnet3
}  // namespace kaldi
