// Offline feature computation: a waveform into a matrix of frames, for any
// computer with Options, GetFrameOptions(), Dim(), NeedRawLogEnergy() and
// Compute() (MfccComputer, SpectrogramComputer).
#ifndef KALDI_FEAT_FEATURE_COMMON_H_
#define KALDI_FEAT_FEATURE_COMMON_H_

#include "feat/feature-window.h"
#include "feat/resample.h"
#include "matrix/kaldi-matrix.h"

namespace kaldi {

template <class F>
class OfflineFeatureTpl {
 public:
  typedef typename F::Options Options;

  explicit OfflineFeatureTpl(const Options &opts)
      : computer_(opts), feature_window_function_(computer_.GetFrameOptions()) {}
  OfflineFeatureTpl(const OfflineFeatureTpl<F> &other)
      : computer_(other.computer_), feature_window_function_(other.feature_window_function_) {}

  int32 Dim() const { return computer_.Dim(); }

  // wave at sample_freq Hz (samples in the 16-bit range); output becomes
  // num_frames x Dim(), or 0 x 0 when the wave holds no whole frame. A rate
  // other than the configured one is resampled when the options allow it,
  // otherwise an error.
  void ComputeFeatures(const VectorBase<BaseFloat> &wave, BaseFloat sample_freq,
                       BaseFloat vtln_warp, Matrix<BaseFloat> *output);

  // wave at the configured rate.
  void Compute(const VectorBase<BaseFloat> &wave, BaseFloat vtln_warp, Matrix<BaseFloat> *output);
  // The same on a copy of the computer, for use from const code.
  void Compute(const VectorBase<BaseFloat> &wave, BaseFloat vtln_warp,
               Matrix<BaseFloat> *output) const;

 private:
  OfflineFeatureTpl<F> &operator=(const OfflineFeatureTpl<F> &) = delete;

  F computer_;
  FeatureWindowFunction feature_window_function_;
};

template <class F>
void OfflineFeatureTpl<F>::ComputeFeatures(const VectorBase<BaseFloat> &wave,
                                           BaseFloat sample_freq, BaseFloat vtln_warp,
                                           Matrix<BaseFloat> *output) {
  KALDI_ASSERT(output != NULL);
  const FrameExtractionOptions &frame_opts = computer_.GetFrameOptions();
  const BaseFloat new_sample_freq = frame_opts.samp_freq;
  if (sample_freq == new_sample_freq) {
    Compute(wave, vtln_warp, output);
    return;
  }
  if (new_sample_freq < sample_freq && !frame_opts.allow_downsample)
    KALDI_ERR << "Waveform and config sample Frequency mismatch: " << sample_freq << " .vs "
              << new_sample_freq
              << " (use --allow-downsample=true to allow  downsampling the waveform).";
  else if (new_sample_freq > sample_freq && !frame_opts.allow_upsample)
    KALDI_ERR << "Waveform and config sample Frequency mismatch: " << sample_freq << " .vs "
              << new_sample_freq
              << " (use --allow-upsample=true option to allow  upsampling the waveform).";
  Vector<BaseFloat> resampled;
  ResampleWaveform(sample_freq, wave, new_sample_freq, &resampled);
  Compute(resampled, vtln_warp, output);
}

template <class F>
void OfflineFeatureTpl<F>::Compute(const VectorBase<BaseFloat> &wave, BaseFloat vtln_warp,
                                   Matrix<BaseFloat> *output) {
  KALDI_ASSERT(output != NULL);
  const FrameExtractionOptions &frame_opts = computer_.GetFrameOptions();
  const int32 rows = NumFrames(wave.Dim(), frame_opts), cols = computer_.Dim();
  if (rows == 0) {
    output->Resize(0, 0);
    return;
  }
  output->Resize(rows, cols, kUndefined);
  Vector<BaseFloat> window;  // reused by every frame
  const bool use_raw_log_energy = computer_.NeedRawLogEnergy();
  for (int32 r = 0; r < rows; r++) {
    BaseFloat raw_log_energy = 0.0;
    ExtractWindow(0, wave, r, frame_opts, feature_window_function_, &window,
                  use_raw_log_energy ? &raw_log_energy : NULL);
    SubVector<BaseFloat> row(*output, r);
    computer_.Compute(raw_log_energy, vtln_warp, &window, &row);
  }
}

template <class F>
void OfflineFeatureTpl<F>::Compute(const VectorBase<BaseFloat> &wave, BaseFloat vtln_warp,
                                   Matrix<BaseFloat> *output) const {
  OfflineFeatureTpl<F> temp(*this);
  temp.Compute(wave, vtln_warp, output);
}

}  // namespace kaldi

#endif  // KALDI_FEAT_FEATURE_COMMON_H_
