// Streaming network scores over online features: the looped computation
// of DecodableNnetSimpleLoopedInfo run chunk by chunk as features arrive.
// Only the current chunk's outputs are kept, so frames must be read in
// increasing order (a decoder does).
#ifndef KALDI_NNET3_DECODABLE_ONLINE_LOOPED_H_
#define KALDI_NNET3_DECODABLE_ONLINE_LOOPED_H_

#include "itf/decodable-itf.h"
#include "itf/online-feature-itf.h"
#include "matrix/kaldi-matrix.h"
#include "nnet3/decodable-simple-looped.h"
#include "nnet3/nnet-compute.h"

namespace kaldi {
namespace nnet3 {

class DecodableNnetLoopedOnlineBase : public DecodableInterface {
 public:
  // info and input_features must outlive this object; ivector_features must
  // be NULL (networks with i-vectors are not supported in looped mode).
  DecodableNnetLoopedOnlineBase(const DecodableNnetSimpleLoopedInfo &info,
                                OnlineFeatureInterface *input_features,
                                OnlineFeatureInterface *ivector_features);

  // Whole chunks whose right context has arrived; every frame once the
  // input has finished.
  int32 NumFramesReady() const override;
  bool IsLastFrame(int32 frame) const override;
  int32 NumIndices() const override { return info_.output_dim; }
  // Frames before offset are dropped from the numbering (see the toolkit).
  void SetFrameOffset(int32 frame_offset);
  int32 GetFrameOffset() const { return frame_offset_; }

 protected:
  // Computes chunks until frame is in the current one.
  void EnsureFrameIsComputed(int32 frame);
  void AdvanceChunk();

  Matrix<BaseFloat> current_log_post_;  // (frames_per_chunk / subsampling) x output_dim
  int32 num_chunks_computed_ = 0;
  int32 current_log_post_offset_ = -1;
  const DecodableNnetSimpleLoopedInfo &info_;
  int32 frame_offset_ = 0;

 private:
  OnlineFeatureInterface *input_features_;
  NnetComputer computer_;
  Matrix<BaseFloat> feats_chunk_;
  Vector<BaseFloat> frame_;
};

// Scores of graph label `index` (1-based: output column index - 1), times
// the acoustic scale.
class DecodableNnetLoopedOnline : public DecodableNnetLoopedOnlineBase {
 public:
  DecodableNnetLoopedOnline(const DecodableNnetSimpleLoopedInfo &info,
                            OnlineFeatureInterface *input_features,
                            OnlineFeatureInterface *ivector_features)
      : DecodableNnetLoopedOnlineBase(info, input_features, ivector_features) {}

  BaseFloat LogLikelihood(int32 frame, int32 index) override;
};

}  // namespace nnet3
}  // namespace kaldi

#endif  // KALDI_NNET3_DECODABLE_ONLINE_LOOPED_H_
