// Options of network compilation and the compilation cache that
// whole-buffer evaluation shares between calls and threads.
#ifndef KALDI_NNET3_NNET_OPTIMIZE_H_
#define KALDI_NNET3_NNET_OPTIMIZE_H_

#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "nnet3/nnet-compile.h"
#include "nnet3/nnet-nnet.h"

namespace kaldi {
namespace nnet3 {

// Kept for the toolkit's interface; every plan here is computed in its
// optimised form (only the values the outputs need, whole steps as
// matrices), so the switches change nothing.
struct NnetOptimizeOptions {
  bool optimize = true;
  bool optimize_looped_computation = false;
  bool propagate_in_place = true;
  bool allow_left_merge = true;
  bool allow_right_merge = true;
  bool move_sizing_commands = true;
  bool allocate_from_other = true;
  int32 min_deriv_time = -2147483647;
  int32 max_deriv_time = 2147483647;
  int32 max_deriv_time_relative = 2147483647;
  int32 memory_compression_level = 1;
};

struct CachingOptimizingCompilerOptions {
  // Compile requests of a new shape from the nearest cached one (the plans
  // of this implementation are cheap enough to be made directly).
  bool use_shortcut = true;
  // Number of plans kept; the least recently used is dropped first.
  int32 cache_capacity = 64;
};

// Caches one plan per request shape. Compile may be called from many
// threads at once; the cache has its own lock and the network is only read.
class CachingOptimizingCompiler {
 public:
  CachingOptimizingCompiler(
      const Nnet &nnet,
      const CachingOptimizingCompilerOptions &config = CachingOptimizingCompilerOptions());
  CachingOptimizingCompiler(
      const Nnet &nnet, const NnetOptimizeOptions &opt_config,
      const CachingOptimizingCompilerOptions &config = CachingOptimizingCompilerOptions());

  std::shared_ptr<const SegmentPlan> Compile(const SegmentRequest &request);
  const Nnet &GetNnet() const { return nnet_; }
  int32 NumCached() const;
  // The network's context (ComputeSimpleNnetContext), computed once.
  void GetSimpleNnetContext(int32 *left_context, int32 *right_context);

 private:
  typedef std::list<SegmentRequest> LruList;
  struct Entry {
    std::shared_ptr<const SegmentPlan> plan;
    LruList::iterator lru;
  };

  const Nnet &nnet_;
  NnetOptimizeOptions opt_config_;
  CachingOptimizingCompilerOptions config_;
  mutable std::mutex mutex_;
  std::map<SegmentRequest, Entry> cache_;
  LruList lru_;  // most recent first
  int32 left_context_ = -1, right_context_ = -1;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_OPTIMIZE_H_
