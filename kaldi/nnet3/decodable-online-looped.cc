/*
 * Scores a growing feature stream by running the network one chunk at a time and keeping only the
 * newest chunk of outputs. LogLikelihood adds the frame offset, then EnsureFrameIsComputed calls
 * AdvanceChunk until the kept matrix covers the frame. Chunks run in order, and
 * num_chunks_computed_ fixes both the plan and the input window of the next one. Callers should
 * consult NumFramesReady first, since AdvanceChunk raises an error when the input it needs has not
 * arrived.
 */
#include "nnet3/decodable-online-looped.h"

#include <algorithm>

#include "base/kaldi-error.h"

namespace kaldi {
namespace nnet3 {

DecodableNnetLoopedOnlineBase::DecodableNnetLoopedOnlineBase(
    const DecodableNnetSimpleLoopedInfo &info, OnlineFeatureInterface *input_features,
    OnlineFeatureInterface *ivector_features)
    : info_(info), input_features_(input_features),
      computer_(info.opts.compute_config, info.nnet) {
  if (input_features == NULL) KALDI_ERR << "Looped evaluation needs input features";
  const int32 nnet_dim = info.nnet.InputDim("input"), feat_dim = input_features->Dim();
  if (nnet_dim != feat_dim)
    KALDI_ERR << "Input feature dimension mismatch: got " << feat_dim
              << " but network expects " << nnet_dim;
  if (ivector_features != NULL || info.has_ivectors)
    KALDI_ERR << "Looped evaluation with i-vector features is not supported";
  computer_.ReserveHistory(info.HistoryRows());
  frame_.Resize(feat_dim);
}

int32 DecodableNnetLoopedOnlineBase::NumFramesReady() const {
  const int32 ready = input_features_->NumFramesReady();
  if (ready == 0) return 0;
  const int32 sf = info_.opts.frame_subsampling_factor;
  // After the end of input AdvanceChunk pads the missing right context, so all outputs count,
  // rounded up: 10 frames at subsampling 3 give 4.
  if (input_features_->IsLastFrame(ready - 1)) return (ready + sf - 1) / sf - frame_offset_;
  const int32 outputs = std::max<int32>(0, ready - info_.frames_right_context);
  // With 50 frames ready, right context 5 and chunks of 20, 45 outputs make 2 whole chunks, hence
  // 40 frames at subsampling 1.
  const int32 chunks = outputs / info_.frames_per_chunk;
  return chunks * info_.frames_per_chunk / sf - frame_offset_;
}

bool DecodableNnetLoopedOnlineBase::IsLastFrame(int32 frame) const {
  const int32 ready = input_features_->NumFramesReady();
  // An input that ended without frames has -1 as its last frame.
  if (ready == 0) return frame == -1 && input_features_->IsLastFrame(-1);
  if (!input_features_->IsLastFrame(ready - 1)) return false;
  const int32 sf = info_.opts.frame_subsampling_factor;
  return frame + frame_offset_ == (ready + sf - 1) / sf - 1;
}

void DecodableNnetLoopedOnlineBase::SetFrameOffset(int32 frame_offset) {
  // NumFramesReady is relative to the old offset, so the sum is an absolute count. The new offset
  // is absolute too and replaces the old one.
  if (frame_offset < 0 || frame_offset > frame_offset_ + NumFramesReady())
    KALDI_ERR << "Invalid frame offset " << frame_offset;
  frame_offset_ = frame_offset;
}

void DecodableNnetLoopedOnlineBase::EnsureFrameIsComputed(int32 frame) {
  if (frame < current_log_post_offset_)
    KALDI_ERR << "Frames must be accessed in order: frame " << frame
              << " comes before the current chunk at " << current_log_post_offset_;
  // The initial offset of -1 forces the first chunk. A distant frame runs all chunks in between,
  // since later chunks read values kept from earlier ones.
  while (current_log_post_offset_ < 0 ||
         frame >= current_log_post_offset_ + current_log_post_.NumRows())
    AdvanceChunk();
}

void DecodableNnetLoopedOnlineBase::AdvanceChunk() {
  const int32 C = info_.frames_per_chunk;
  int32 begin, end;
  if (num_chunks_computed_ == 0) {
    // With C 20, left context 10 and right context 5, the chunks read [-10, 25), [25, 45), [45,
    // 65), without gap or overlap.
    begin = -info_.frames_left_context;
    end = C + info_.frames_right_context;
  } else {
    begin = num_chunks_computed_ * C + info_.frames_right_context;
    end = begin + C;
  }
  const int32 ready = input_features_->NumFramesReady();
  const bool finished = ready > 0 && input_features_->IsLastFrame(ready - 1);
  if (end > ready && !finished)
    KALDI_ERR << "Attempt to access frame past the end of the available input";
  if (ready == 0) KALDI_ERR << "No input frames are available";
  // Frames before the start repeat frame 0; past the end, the last frame.
  EnsureShape(end - begin, input_features_->Dim(), &feats_chunk_);
  for (int32 i = begin; i < end; i++) {
    int32 t = std::min(std::max(i, 0), ready - 1);
    input_features_->GetFrame(t, &frame_);
    feats_chunk_.CopyRowFromVec(frame_, i - begin);
  }
  const SegmentPlan &plan = info_.PlanForChunk(num_chunks_computed_);
  computer_.Run(plan, num_chunks_computed_ * C, feats_chunk_, NULL, &current_log_post_);
  if (info_.log_priors.Dim() != 0) current_log_post_.AddVecToRows(-1.0f, info_.log_priors);
  current_log_post_.Scale(info_.opts.acoustic_scale);
  // Counted before the offset is set, hence the minus one below: with C 20 and subsampling 4, the
  // second chunk starts at 5.
  num_chunks_computed_++;
  // Offsets count subsampled frames.
  current_log_post_offset_ = (num_chunks_computed_ - 1) * (C / info_.opts.frame_subsampling_factor);
}

BaseFloat DecodableNnetLoopedOnline::LogLikelihood(int32 frame, int32 index) {
  // From here on frame is absolute: with offset 40, frame 3 means 43.
  frame += frame_offset_;
  EnsureFrameIsComputed(frame);
  if (index < 1 || index > info_.output_dim)
    KALDI_ERR << "Index " << index << " is outside [1, " << info_.output_dim << "]";
  return current_log_post_(frame - current_log_post_offset_, index - 1);
}

}  // namespace nnet3
}  // namespace kaldi
