// Features that become available frame by frame as audio arrives.
#ifndef KALDI_ITF_ONLINE_FEATURE_ITF_H_
#define KALDI_ITF_ONLINE_FEATURE_ITF_H_

#include <vector>

#include "base/kaldi-common.h"
#include "matrix/kaldi-matrix.h"

namespace kaldi {

class OnlineFeatureInterface {
 public:
  // Feature dimension.
  virtual int32 Dim() const = 0;

  // Frames that can be read now; grows as input arrives.
  virtual int32 NumFramesReady() const = 0;

  // True when frame is the last one there will ever be (known only once the
  // input has finished).
  virtual bool IsLastFrame(int32 frame) const = 0;

  // frame < NumFramesReady(); feat has Dim() elements.
  virtual void GetFrame(int32 frame, VectorBase<BaseFloat> *feat) = 0;

  // Row i of feats gets frame frames[i]; feats is frames.size() x Dim().
  virtual void GetFrames(const std::vector<int32> &frames, MatrixBase<BaseFloat> *feats) {
    KALDI_ASSERT(static_cast<int32>(frames.size()) == feats->NumRows());
    for (size_t i = 0; i < frames.size(); i++) {
      SubVector<BaseFloat> row(*feats, static_cast<MatrixIndexT>(i));
      GetFrame(frames[i], &row);
    }
  }

  // Seconds between frames.
  virtual BaseFloat FrameShiftInSeconds() const = 0;

  virtual ~OnlineFeatureInterface() {}
};

// The first stage of a feature pipeline: takes the waveform itself.
class OnlineBaseFeature : public OnlineFeatureInterface {
 public:
  // Appends samples at sampling_rate Hz (values in the 16-bit range).
  virtual void AcceptWaveform(BaseFloat sampling_rate, const VectorBase<BaseFloat> &waveform) = 0;

  // No more samples will come; the remaining frames become ready.
  virtual void InputFinished() = 0;
};

}  // namespace kaldi

#endif  // KALDI_ITF_ONLINE_FEATURE_ITF_H_
