// Cutting a waveform into frames and preparing each frame for its FFT:
// dither, DC removal, raw energy, pre-emphasis and the window function.
#ifndef KALDI_FEAT_FEATURE_WINDOW_H_
#define KALDI_FEAT_FEATURE_WINDOW_H_

#include <string>

#include "base/kaldi-common.h"
#include "itf/options-itf.h"
#include "matrix/kaldi-matrix.h"

namespace kaldi {

struct FrameExtractionOptions {
  BaseFloat samp_freq = 16000;        // Hz; must match the waveform's rate
  BaseFloat frame_shift_ms = 10.0;    // ms between frame starts
  BaseFloat frame_length_ms = 25.0;   // ms per frame
  BaseFloat dither = 1.0;             // Gaussian noise scale added per sample; 0 = none
  BaseFloat preemph_coeff = 0.97;     // x[i] -= coeff * x[i-1]; 0 = none
  bool remove_dc_offset = true;       // subtract each frame's mean
  std::string window_type = "povey";  // hamming, hanning, povey, rectangular, sine, blackman
  bool round_to_power_of_two = true;  // zero-pad each frame to a power of two for the FFT
  BaseFloat blackman_coeff = 0.42;    // constant term of the generalised Blackman window
  bool snip_edges = true;             // only frames that fit wholly inside the signal
  bool allow_downsample = false;      // accept input at a higher rate and resample it
  bool allow_upsample = false;        // accept input at a lower rate and resample it
  int max_feature_vectors = -1;       // online: keep only this many latest frames; -1 = all

  void Register(OptionsItf *opts);

  // Samples between frame starts.
  int32 WindowShift() const { return static_cast<int32>(samp_freq * 0.001 * frame_shift_ms); }
  // Samples per frame.
  int32 WindowSize() const { return static_cast<int32>(samp_freq * 0.001 * frame_length_ms); }
  // Samples given to the FFT (frame plus zero padding).
  int32 PaddedWindowSize() const {
    return round_to_power_of_two ? RoundUpToNearestPowerOfTwo(WindowSize()) : WindowSize();
  }
};

// The window function's WindowSize() coefficients.
struct FeatureWindowFunction {
  FeatureWindowFunction() {}
  explicit FeatureWindowFunction(const FrameExtractionOptions &opts);
  Vector<BaseFloat> window;
};

// Frames in num_samples samples. With snip_edges every frame lies inside the
// signal; without it the count is the sample count over the shift, rounded,
// and flush = false leaves out frames that would still need future samples.
int32 NumFrames(int64 num_samples, const FrameExtractionOptions &opts, bool flush = true);

// First sample of frame `frame`; negative for early frames without snip_edges.
int64 FirstSampleOfFrame(int32 frame, const FrameExtractionOptions &opts);

// Adds dither_value times Gaussian noise to every sample; the noise comes
// from a private stream seeded from the process-wide generator.
void Dither(VectorBase<BaseFloat> *waveform, BaseFloat dither_value);

// x[i] -= preemph_coeff * x[i-1], and x[0] -= preemph_coeff * x[0].
void Preemphasize(VectorBase<BaseFloat> *waveform, BaseFloat preemph_coeff);

// Dither, DC removal, raw log energy (after DC removal, before
// pre-emphasis; floored at float epsilon), pre-emphasis and windowing of one
// frame of WindowSize() samples.
void ProcessWindow(const FrameExtractionOptions &opts,
                   const FeatureWindowFunction &window_function, VectorBase<BaseFloat> *window,
                   BaseFloat *log_energy_pre_window = NULL);

// Frame f of a waveform of which the first sample_offset samples were already
// dropped, into window (resized to PaddedWindowSize(), padding zeroed),
// processed by ProcessWindow. Samples outside the signal are mirrored in.
void ExtractWindow(int64 sample_offset, const VectorBase<BaseFloat> &wave, int32 f,
                   const FrameExtractionOptions &opts,
                   const FeatureWindowFunction &window_function, Vector<BaseFloat> *window,
                   BaseFloat *log_energy_pre_window = NULL);

}  // namespace kaldi

#endif  // KALDI_FEAT_FEATURE_WINDOW_H_
