// Network-level utilities: context and modulus, test-mode preparation,
// collapsing of neighbouring affine layers, and the nnet3-info summary.
#ifndef KALDI_NNET3_NNET_UTILS_H_
#define KALDI_NNET3_NNET_UTILS_H_

#include <string>

#include "nnet3/nnet-nnet.h"

namespace kaldi {
namespace nnet3 {

// True for a network with an input "input" (and maybe "ivector") and an
// output "output", the kind the decodables evaluate.
bool IsSimpleNnet(const Nnet &nnet);

// Frames of input needed before and after an output frame, measured as the
// toolkit does: over windows of every shift modulo the network's modulus,
// taking the largest. Statistics-pooling windows do not count (a pooled
// output is computable from any part of its window).
void ComputeSimpleNnetContext(const Nnet &nnet, int32 *left_context, int32 *right_context);

// Test mode of every BatchNormComponent (stored statistics instead of those
// of the chunk) and of every dropout kind (Dropout: y = (1 - p) x; general
// dropout: identity; dropout masks: the constant 1 - p).
void SetBatchnormTestMode(bool test_mode, Nnet *nnet);
void SetDropoutTestMode(bool test_mode, Nnet *nnet);

struct CollapseModelConfig {
  bool collapse_dropout = true;    // accepted; dropout is never folded
  bool collapse_batchnorm = true;  // accepted; batch-norm is never folded
  bool collapse_affine = true;     // fold an affine layer into the next one
  bool collapse_scale = true;      // fold a fixed scale into the affine before it
};

// Merges what it can without changing the outputs beyond rounding, named
// "first.second": an affine or fixed-affine layer that does not reduce the
// dimension, whose only reader is the next affine layer, into one plain
// affine layer (W = W2 W1, b = W2 b1 + b2); a FixedScaleComponent right
// after an affine layer, into that layer's rows. Linear layers are left as
// they are, and so is a fixed scale after a fixed-affine layer.
void CollapseModel(const CollapseModelConfig &config, Nnet *nnet);

int32 NumParameters(const Nnet &nnet);

// True when every output frame depends only on a fixed window of input
// frames, whatever else the computation holds: frame-wise components and
// TDNN layers (batch-norm in test mode), descriptors of offsets, appends,
// sums, scales, constants, Round and Switch, and no recurrence. Chunked
// evaluation of such a network gives the same outputs for any chunk size.
bool IsChunkingInvariant(const Nnet &nnet);

// "left-context: ...", "right-context: ...", "num-parameters: ...",
// "modulus: ..." and the network's nodes and components.
std::string NnetInfo(const Nnet &nnet);

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_UTILS_H_
