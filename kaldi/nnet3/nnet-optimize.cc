/*
 * Hands out compiled plans by request shape, keeping recent ones in a map whose entries point into
 * a recency list. Map and list hold the same requests and change together under mutex_, while
 * compilation itself runs unlocked. The network is held by reference, so it must outlive this
 * object.
 */
#include "nnet3/nnet-optimize.h"

#include "nnet3/nnet-utils.h"

namespace kaldi {
namespace nnet3 {

CachingOptimizingCompiler::CachingOptimizingCompiler(
    const Nnet &nnet, const CachingOptimizingCompilerOptions &config)
    : nnet_(nnet), config_(config) {}

CachingOptimizingCompiler::CachingOptimizingCompiler(
    const Nnet &nnet, const NnetOptimizeOptions &opt_config,
    const CachingOptimizingCompilerOptions &config)
    : nnet_(nnet), opt_config_(opt_config), config_(config) {}

int32 CachingOptimizingCompiler::NumCached() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32>(cache_.size());
}

void CachingOptimizingCompiler::GetSimpleNnetContext(int32 *left_context,
                                                     int32 *right_context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A negative left context marks the pair as not yet computed.
  if (left_context_ < 0) ComputeSimpleNnetContext(nnet_, &left_context_, &right_context_);
  *left_context = left_context_;
  *right_context = right_context_;
}

std::shared_ptr<const SegmentPlan> CachingOptimizingCompiler::Compile(
    const SegmentRequest &request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(request);
    if (it != cache_.end()) {
      // Moving the node by splice keeps the iterator stored in the entry valid.
      lru_.splice(lru_.begin(), lru_, it->second.lru);
      return it->second.plan;
    }
  }
  // Compiled without the lock, so other shapes are served meanwhile.
  std::shared_ptr<const SegmentPlan> plan = CompileSegment(nnet_, request, NULL, NULL);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cache_.find(request);
  if (it != cache_.end()) return it->second.plan;  // another thread was first
  if (config_.cache_capacity > 0) {
    while (static_cast<int32>(cache_.size()) >= config_.cache_capacity) {
      // The map entry goes first, because its key is read from the list node that pop_back
      // destroys.
      cache_.erase(lru_.back());
      lru_.pop_back();
    }
    lru_.push_front(request);
    cache_[request] = Entry{plan, lru_.begin()};
  }
  // With a capacity of zero or less nothing is stored, and each call compiles again.
  return plan;
}

}  // namespace nnet3
}  // namespace kaldi
