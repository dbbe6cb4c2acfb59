// Looped (streaming) evaluation, shared part: the chunk size, the context
// and the compiled plans of successive chunks, computed once per model and
// shared read-only by every stream.
//
// A stream evaluates chunk after chunk of frames_per_chunk output frames.
// The first chunk gets input frames [-left_context, chunk + right_context),
// each later chunk the next frames_per_chunk input frames; values computed
// by a chunk (the network's state) are kept for the chunks after it and
// never recomputed, so a statistics-pooling window only ever holds what was
// available when it was first computed.
#ifndef KALDI_NNET3_DECODABLE_SIMPLE_LOOPED_H_
#define KALDI_NNET3_DECODABLE_SIMPLE_LOOPED_H_

#include <memory>
#include <vector>

#include "matrix/kaldi-vector.h"
#include "nnet3/nnet-compile.h"
#include "nnet3/nnet-compute.h"
#include "nnet3/nnet-nnet.h"
#include "nnet3/nnet-optimize.h"

namespace kaldi {
namespace nnet3 {

struct NnetSimpleLoopedComputationOptions {
  int32 extra_left_context_initial = 0;  // frames before the first chunk
  int32 frame_subsampling_factor = 1;
  int32 frames_per_chunk = 20;  // rounded up to the network's modulus
  BaseFloat acoustic_scale = 0.1f;
  bool debug_computation = false;
  NnetOptimizeOptions optimize_config;
  NnetComputeOptions compute_config;
};

class DecodableNnetSimpleLoopedInfo {
 public:
  DecodableNnetSimpleLoopedInfo(const NnetSimpleLoopedComputationOptions &opts, Nnet *nnet);
  // priors: class priors whose logs are subtracted from the outputs.
  DecodableNnetSimpleLoopedInfo(const NnetSimpleLoopedComputationOptions &opts,
                                const Vector<BaseFloat> &priors, Nnet *nnet);

  // The plan of chunk k (0, 1, ...); from some chunk on they repeat.
  const SegmentPlan &PlanForChunk(int32 k) const;
  // Rows of history each stored node needs in a stream.
  const std::vector<int32> &HistoryRows() const { return history_rows_; }
  int32 NumDistinctPlans() const { return static_cast<int32>(chunk_plans_.size()); }

  NnetSimpleLoopedComputationOptions opts;
  const Nnet &nnet;
  int32 frames_per_chunk = 0;      // output frames per chunk
  int32 frames_left_context = 0;   // network left context + extra_left_context_initial
  int32 frames_right_context = 0;  // network right context
  int32 output_dim = 0;
  Vector<BaseFloat> log_priors;    // empty, or log of the priors
  bool has_ivectors = false;

 private:
  void Init(const NnetSimpleLoopedComputationOptions &opts, Nnet *nnet);

  std::vector<std::shared_ptr<SegmentPlan>> chunk_plans_;
  std::vector<int32> history_rows_;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_DECODABLE_SIMPLE_LOOPED_H_
