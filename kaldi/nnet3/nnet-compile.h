// Compilation of one evaluation segment: given which input frames a request
// supplies, which output frames it wants and which values earlier segments
// already hold, decide (as the toolkit's computation graph does) which node
// values are computable, which of them the outputs need, and in which order
// and with which row gathers to compute them.
//
// Times are relative to the segment's base frame. One sequence only (n = 0,
// x = 0). Values computed by an earlier segment are reused as they are; a
// value that could not be computed then is considered afresh.
#ifndef KALDI_NNET3_NNET_COMPILE_H_
#define KALDI_NNET3_NNET_COMPILE_H_

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/kaldi-types.h"
#include "nnet3/nnet-nnet.h"

namespace kaldi {
namespace nnet3 {

// What a segment asks for: input frames [input_begin, input_end) of each
// input node named in inputs (the first is "input"; an "ivector" input, if
// any, is supplied at the times of ivector_times) and output frames
// [output_begin, output_end) of "output", every output_step-th frame
// (the frame subsampling factor).
struct SegmentRequest {
  int32 input_begin = 0, input_end = 0;
  int32 output_begin = 0, output_end = 0;
  int32 output_step = 1;
  int32 NumOutputs() const { return (output_end - output_begin + output_step - 1) / output_step; }
  std::vector<int32> ivector_times;  // empty: no ivector input
  bool operator<(const SegmentRequest &o) const;
  bool operator==(const SegmentRequest &o) const;
};

// Where a gathered value comes from: scale * row `time` of stored node
// `node`, columns from col_offset (dim-range views), or the constant scale
// when node is -1.
struct PlanTerm {
  int32 node;
  int32 time;
  BaseFloat scale;
  int32 col_offset;
};

// Gathers rows of a descriptor into a matrix: for row r and part p the terms
// terms[begin[r * num_parts + p]] ... terms[begin[r * num_parts + p + 1] - 1].
struct RowGather {
  std::vector<int32> part_offsets;  // column offset of each part
  std::vector<int32> part_dims;
  std::vector<int32> begin;
  std::vector<PlanTerm> terms;
  // Parts that are plain copies of rows part_time[p], part_time[p] + 1, ...
  // of stored node part_node[p] from column part_col[p] (part_node -1 when
  // not): the evaluation may read them in place.
  std::vector<int32> part_node, part_time, part_col;
  int32 NumRows() const {
    return part_dims.empty() ? 0 : (static_cast<int32>(begin.size()) - 1) /
                                       static_cast<int32>(part_dims.size());
  }
  int32 Dim() const;
};

struct PlanStep {
  int32 node = -1;            // component node, or the output node
  bool is_output = false;
  std::vector<int32> times;   // rows computed, ascending
  RowGather gather;          // the component's input (or the output rows)
  // Time-aware components: gather holds the distinct input times; output row
  // r uses gather rows index[index_begin[r]] ... index[index_begin[r+1]-1].
  std::vector<int32> index_begin, index;
  // When the gather is a plain copy of rows direct_time, direct_time + 1, ...
  // of one stored node in full width, that node (else -1): the evaluation
  // may then read them in place.
  int32 direct_node = -1;
  int32 direct_time = 0;
};

struct SegmentPlan {
  SegmentRequest request;
  std::vector<PlanStep> steps;
  // For each stored node (input and component nodes): the lowest and highest
  // time the plan reads or writes, or min > max when none.
  std::vector<int32> min_time, max_time;
};

// Node values present before a segment, by node, relative to its base.
typedef std::vector<std::set<int32>> SegmentState;

// Compiles one segment. state (may be NULL: nothing present) is updated to
// what is present afterwards when new_state is given. Throws when some
// output frame cannot be computed from the given input.
std::shared_ptr<SegmentPlan> CompileSegment(const Nnet &nnet, const SegmentRequest &request,
                                            const SegmentState *state,
                                            SegmentState *new_state);

// Which of the requested outputs are computable from the inputs of request
// (no earlier state).
void EvaluateComputability(const Nnet &nnet, const SegmentRequest &request,
                           std::vector<bool> *output_ok);

// How far before a segment's first output any value it may read lies, for
// each node (positive frames), found from a request without earlier state.
void ComputeNodeReach(const Nnet &nnet, const SegmentRequest &request,
                      std::vector<int32> *reach);

// True when some node's value depends on its own earlier values.
bool NnetHasRecurrence(const Nnet &nnet);

// For each stored node, how many frames before t a value computed at time t
// reads it directly (through a descriptor and the component's input times);
// 0 for nodes read only at or after t.
void ComputeDirectReach(const Nnet &nnet, std::vector<int32> *reach);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_COMPILE_H_
