// Features computed as audio arrives in pieces: the same frames as the
// offline computation, with the unused tail of the signal kept between calls.
#ifndef KALDI_FEAT_ONLINE_FEATURE_H_
#define KALDI_FEAT_ONLINE_FEATURE_H_

#include <deque>
#include <memory>

#include "feat/feature-mfcc.h"
#include "feat/feature-window.h"
#include "feat/resample.h"
#include "itf/online-feature-itf.h"

namespace kaldi {

// Frame vectors by index, keeping at most items_to_hold of the latest ones
// (all when items_to_hold is -1 or 0).
class RecyclingVector {
 public:
  explicit RecyclingVector(int items_to_hold = -1);
  // The vector of frame index; an error if it was already dropped.
  const Vector<BaseFloat> &At(int index) const;
  void PushBack(Vector<BaseFloat> &&item);
  // Frames ever pushed, dropped ones included.
  int Size() const { return first_available_index_ + static_cast<int>(items_.size()); }

 private:
  std::deque<Vector<BaseFloat> > items_;
  int items_to_hold_;
  int first_available_index_;
};

// One computer C (MfccComputer ...) over a growing waveform.
template <class C>
class OnlineGenericBaseFeature : public OnlineBaseFeature {
 public:
  explicit OnlineGenericBaseFeature(const typename C::Options &opts);

  int32 Dim() const override { return computer_.Dim(); }
  bool IsLastFrame(int32 frame) const override {
    return input_finished_ && frame == NumFramesReady() - 1;
  }
  BaseFloat FrameShiftInSeconds() const override {
    return computer_.GetFrameOptions().frame_shift_ms / 1000.0f;
  }
  int32 NumFramesReady() const override { return features_.Size(); }
  void GetFrame(int32 frame, VectorBase<BaseFloat> *feat) override;

  // sampling_rate must be the configured one unless resampling is allowed.
  void AcceptWaveform(BaseFloat sampling_rate, const VectorBase<BaseFloat> &waveform) override;
  void InputFinished() override;

 private:
  // Creates the resampler on the first piece at another rate, if allowed.
  void MaybeCreateResampler(BaseFloat sampling_rate);
  // Computes every frame the samples so far allow, then drops the samples
  // no later frame needs.
  void ComputeFeatures();
  void AppendToRemainder(const VectorBase<BaseFloat> &samples);

  C computer_;
  std::unique_ptr<LinearResample> resampler_;
  FeatureWindowFunction window_function_;
  RecyclingVector features_;
  bool input_finished_;
  int64 waveform_offset_;                // samples dropped from the front so far
  Vector<BaseFloat> waveform_remainder_;  // samples from waveform_offset_ on
  Vector<BaseFloat> window_;              // workspace of one frame
};

typedef OnlineGenericBaseFeature<MfccComputer> OnlineMfcc;

}  // namespace kaldi

#endif  // KALDI_FEAT_ONLINE_FEATURE_H_
