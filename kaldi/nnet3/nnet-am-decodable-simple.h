// Whole-buffer evaluation of a network over a feature matrix, in chunks of
// frames_per_chunk output frames each with its own left and right context,
// as the toolkit's nnet3-compute does. Frames outside the matrix are copies
// of its first or last row.
#ifndef KALDI_NNET3_NNET_AM_DECODABLE_SIMPLE_H_
#define KALDI_NNET3_NNET_AM_DECODABLE_SIMPLE_H_

#include <memory>

#include "matrix/kaldi-matrix.h"
#include "matrix/kaldi-vector.h"
#include "nnet3/nnet-compute.h"
#include "nnet3/nnet-nnet.h"
#include "nnet3/nnet-optimize.h"

namespace kaldi {
namespace nnet3 {

struct NnetSimpleComputationOptions {
  int32 extra_left_context = 0;         // frames, added to the network's own
  int32 extra_right_context = 0;
  int32 extra_left_context_initial = -1;  // for the first chunk; -1: as above
  int32 extra_right_context_final = -1;   // for the last chunk; -1: as above
  int32 frame_subsampling_factor = 1;
  int32 frames_per_chunk = 50;  // rounded up to the network's modulus
  BaseFloat acoustic_scale = 0.1f;
  bool debug_computation = false;
  NnetOptimizeOptions optimize_config;
  NnetComputeOptions compute_config;
  CachingOptimizingCompilerOptions compiler_config;
};

class DecodableNnetSimple {
 public:
  // feats: num_frames x input_dim. priors: empty, or output_dim class
  // priors whose logs are subtracted. nnet, feats, compiler (and ivectors)
  // must outlive this object. One instance per thread; the compiler and the
  // network may be shared.
  DecodableNnetSimple(const NnetSimpleComputationOptions &opts, const Nnet &nnet,
                      const VectorBase<BaseFloat> &priors, const MatrixBase<BaseFloat> &feats,
                      CachingOptimizingCompiler *compiler,
                      const VectorBase<BaseFloat> *ivector = NULL,
                      const MatrixBase<BaseFloat> *online_ivectors = NULL,
                      int32 online_ivector_period = 1);

  int32 NumFrames() const { return num_subsampled_frames_; }
  int32 OutputDim() const { return output_dim_; }

  // (output - log prior) * acoustic_scale for one frame; frames are cheapest
  // in increasing order.
  void GetOutputForFrame(int32 subsampled_frame, VectorBase<BaseFloat> *output);
  BaseFloat GetOutput(int32 subsampled_frame, int32 pdf_id);

 private:
  void EnsureFrameIsComputed(int32 subsampled_frame);
  void GetCurrentIvector(int32 output_t_start, int32 num_output_frames, Vector<BaseFloat> *ivector);

  NnetSimpleComputationOptions opts_;
  const Nnet &nnet_;
  int32 nnet_left_context_ = 0, nnet_right_context_ = 0;
  int32 output_dim_;
  Vector<BaseFloat> log_priors_;
  const MatrixBase<BaseFloat> &feats_;
  int32 num_subsampled_frames_;
  const VectorBase<BaseFloat> *ivector_;
  const MatrixBase<BaseFloat> *online_ivector_feats_;
  int32 online_ivector_period_;
  CachingOptimizingCompiler &compiler_;
  NnetComputer computer_;
  Matrix<BaseFloat> input_block_;
  Matrix<BaseFloat> current_log_post_;
  int32 current_log_post_subsampled_offset_ = 0;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_NNET_AM_DECODABLE_SIMPLE_H_
