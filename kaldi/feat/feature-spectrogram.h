// Log power spectrum of one frame.
#ifndef KALDI_FEAT_FEATURE_SPECTROGRAM_H_
#define KALDI_FEAT_FEATURE_SPECTROGRAM_H_

#include <memory>

#include "feat/feature-common.h"
#include "feat/feature-window.h"
#include "matrix/matrix-functions.h"

namespace kaldi {

struct SpectrogramOptions {
  FrameExtractionOptions frame_opts;
  BaseFloat energy_floor = 0.0;  // floor on element 0, the frame's log energy; 0 = none
  bool raw_energy = true;        // energy before pre-emphasis and windowing
  bool return_raw_fft = false;   // the packed FFT itself (PaddedWindowSize() values)

  void Register(OptionsItf *opts);
};

class SpectrogramComputer {
 public:
  typedef SpectrogramOptions Options;

  explicit SpectrogramComputer(const SpectrogramOptions &opts);
  SpectrogramComputer(const SpectrogramComputer &other);
  SpectrogramComputer &operator=(const SpectrogramComputer &) = delete;

  const FrameExtractionOptions &GetFrameOptions() const { return opts_.frame_opts; }
  // PaddedWindowSize() / 2 + 1 log powers, or PaddedWindowSize() raw values.
  int32 Dim() const {
    return opts_.return_raw_fft ? opts_.frame_opts.PaddedWindowSize()
                                : opts_.frame_opts.PaddedWindowSize() / 2 + 1;
  }
  bool NeedRawLogEnergy() const { return opts_.raw_energy; }

  // Element 0 is the frame's log energy, element k the log power of bin k
  // (floored at float epsilon). vtln_warp is ignored.
  void Compute(BaseFloat signal_raw_log_energy, BaseFloat vtln_warp,
               VectorBase<BaseFloat> *signal_frame, VectorBase<BaseFloat> *feature);

 private:
  SpectrogramOptions opts_;
  BaseFloat log_energy_floor_ = 0.0;
  std::unique_ptr<SplitRadixRealFft<BaseFloat> > srfft_;
};

typedef OfflineFeatureTpl<SpectrogramComputer> Spectrogram;

}  // namespace kaldi

#endif  // KALDI_FEAT_FEATURE_SPECTROGRAM_H_
