#include "nnet3/decodable-simple-looped.h"

#include <algorithm>
#include <numeric>

#include "base/kaldi-error.h"
#include "nnet3/nnet-utils.h"

namespace kaldi {
namespace nnet3 {

namespace {

// Frames of history a wide request reads, beyond which nothing is kept.
const int32 kWideHistory = 1000;
// Chunks after which the state must repeat.
const int32 kMaxDistinctChunks = 400;

// state shifted to the next chunk's base, without what no later chunk reads.
SegmentState ShiftAndTrim(const SegmentState &state, int32 shift,
                          const std::vector<int32> &reach) {
  SegmentState out(state.size());
  for (size_t v = 0; v < state.size(); v++)
    for (int32 t : state[v])
      if (t - shift >= -reach[v]) out[v].insert(t - shift);
  return out;
}

}  // namespace

DecodableNnetSimpleLoopedInfo::DecodableNnetSimpleLoopedInfo(
    const NnetSimpleLoopedComputationOptions &opts_in, Nnet *nnet_in)
    : opts(opts_in), nnet(*nnet_in) {
  Init(opts_in, nnet_in);
}

DecodableNnetSimpleLoopedInfo::DecodableNnetSimpleLoopedInfo(
    const NnetSimpleLoopedComputationOptions &opts_in, const Vector<BaseFloat> &priors,
    Nnet *nnet_in)
    : opts(opts_in), nnet(*nnet_in), log_priors(priors) {
  if (log_priors.Dim() != 0) log_priors.ApplyLog();
  Init(opts_in, nnet_in);
}

void DecodableNnetSimpleLoopedInfo::Init(const NnetSimpleLoopedComputationOptions &o, Nnet *) {
  if (o.frames_per_chunk <= 0 || o.extra_left_context_initial < 0 ||
      o.frame_subsampling_factor <= 0)
    KALDI_ERR << "Invalid looped options: frames-per-chunk " << o.frames_per_chunk
              << ", extra-left-context-initial " << o.extra_left_context_initial
              << ", frame-subsampling-factor " << o.frame_subsampling_factor;
  if (!IsSimpleNnet(nnet)) KALDI_ERR << "The network is not a simple network";
  has_ivectors = nnet.InputDim("ivector") > 0;
  if (has_ivectors) KALDI_ERR << "Looped evaluation of networks with i-vectors is not supported";
  int32 left, right;
  ComputeSimpleNnetContext(nnet, &left, &right);
  frames_left_context = left + o.extra_left_context_initial;
  frames_right_context = right;
  const int32 n = std::lcm(nnet.Modulus(), o.frame_subsampling_factor);
  frames_per_chunk = n * ((o.frames_per_chunk + n - 1) / n);
  output_dim = nnet.OutputDim("output");
  if (log_priors.Dim() != 0 && log_priors.Dim() != output_dim)
    KALDI_ERR << "Priors have dimension " << log_priors.Dim() << ", expected " << output_dim;

  const int32 C = frames_per_chunk, R = frames_right_context;
  std::vector<int32> reach;
  {
    SegmentRequest wide;
    wide.input_begin = -kWideHistory;
    wide.input_end = C + R;
    wide.output_begin = 0;
    wide.output_end = C;
    wide.output_step = o.frame_subsampling_factor;
    ComputeNodeReach(nnet, wide, &reach);
  }
  SegmentRequest first, later;
  first.input_begin = -frames_left_context;
  first.input_end = C + R;
  first.output_begin = 0;
  first.output_end = C;
  later.input_begin = R;
  later.input_end = C + R;
  later.output_begin = 0;
  later.output_end = C;
  first.output_step = later.output_step = o.frame_subsampling_factor;

  // What later chunks may still read: the reach of a wide request, and no
  // more than a direct read back from the earliest value a chunk computes
  // (plus one chunk of slack), which bounds recurrences.
  std::vector<int32> direct;
  ComputeDirectReach(nnet, &direct);
  SegmentState state(nnet.NumNodes()), next;
  SegmentState previous;
  for (int32 k = 0;; k++) {
    if (k >= kMaxDistinctChunks)
      KALDI_ERR << "Looped computation does not settle into a repeating pattern";
    chunk_plans_.push_back(CompileSegment(nnet, k == 0 ? first : later, &state, &next));
    if (k == 1) {
      int32 earliest = 0;
      for (const PlanStep &step : chunk_plans_.back()->steps)
        if (!step.is_output && !step.times.empty()) earliest = std::min(earliest, step.times[0]);
      for (int32 v = 0; v < nnet.NumNodes(); v++)
        reach[v] = std::min(reach[v], direct[v] - earliest + C);
    }
    previous.swap(state);
    state = ShiftAndTrim(next, C, reach);
    // Once a chunk starts from the state the one before it started from,
    // every later chunk repeats its plan.
    if (k >= 1 && state == previous) break;
  }
  // The last plan stands for every later chunk.
  history_rows_.assign(nnet.NumNodes(), 0);
  for (int32 v = 0; v < nnet.NumNodes(); v++) {
    int32 lo = -reach[v], hi = 0;
    bool any = false;
    for (const auto &p : chunk_plans_) {
      if (p->max_time[v] < p->min_time[v]) continue;
      any = true;
      lo = std::min(lo, p->min_time[v]);
      hi = std::max(hi, p->max_time[v]);
    }
    if (any) history_rows_[v] = hi - lo + 1 + C;
  }
}

const SegmentPlan &DecodableNnetSimpleLoopedInfo::PlanForChunk(int32 k) const {
  size_t i = std::min<size_t>(static_cast<size_t>(k), chunk_plans_.size() - 1);
  return *chunk_plans_[i];
}

}  // namespace nnet3
}  // namespace kaldi
