/*
 * Cuts a waveform into overlapping frames and prepares each one for the FFT. NumFrames tells how
 * many frames there are and FirstSampleOfFrame where each begins; both depend on snip_edges and
 * have to agree. ExtractWindow copies a frame, mirroring at the signal's ends where needed, pads
 * it with zeros and passes the unpadded part to ProcessWindow. The window weights are computed
 * once, and must come from options with the same WindowSize() as those used for extraction.
 */
#include "feat/feature-window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaldi {

void FrameExtractionOptions::Register(OptionsItf *opts) {
  opts->Register("sample-frequency", &samp_freq,
                 "Waveform data sample frequency (must match the waveform file, if specified there)");
  opts->Register("frame-length", &frame_length_ms, "Frame length in milliseconds");
  opts->Register("frame-shift", &frame_shift_ms, "Frame shift in milliseconds");
  opts->Register("preemphasis-coefficient", &preemph_coeff,
                 "Coefficient for use in signal preemphasis");
  opts->Register("remove-dc-offset", &remove_dc_offset,
                 "Subtract mean from waveform on each frame");
  opts->Register("dither", &dither, "Dithering constant (0.0 means no dither)");
  opts->Register("window-type", &window_type,
                 "Type of window (\"hamming\"|\"hanning\"|\"povey\"|\"rectangular\"|\"sine\"|"
                 "\"blackman\")");
  opts->Register("blackman-coeff", &blackman_coeff,
                 "Constant coefficient for generalized Blackman window.");
  opts->Register("round-to-power-of-two", &round_to_power_of_two,
                 "If true, round window size to power of two by zero-padding input to FFT.");
  opts->Register("snip-edges", &snip_edges,
                 "If true, only frames that completely fit in the file are output; if false, "
                 "the number of frames depends only on the frame shift and the data is "
                 "reflected at the ends.");
  opts->Register("allow-downsample", &allow_downsample,
                 "If true, allow the input waveform to have a higher frequency than the "
                 "specified --sample-frequency (and we'll downsample).");
  opts->Register("max-feature-vectors", &max_feature_vectors,
                 "Memory optimization. If larger than 0, periodically remove feature vectors "
                 "so that only this number of the latest feature vectors is retained.");
  opts->Register("allow-upsample", &allow_upsample,
                 "If true, allow the input waveform to have a lower frequency than the "
                 "specified --sample-frequency (and we'll upsample).");
}

FeatureWindowFunction::FeatureWindowFunction(const FrameExtractionOptions &opts) {
  const int32 n = opts.WindowSize();
  if (n <= 0)
    KALDI_ERR << "Invalid frame length " << opts.frame_length_ms << " ms at "
              << opts.samp_freq << " Hz (a frame must hold at least one sample)";
  window.Resize(n, kUndefined);
  const std::string &type = opts.window_type;
  // All windows are defined over n - 1 intervals; a one-sample frame has the
  // value at the centre's start.
  const double a = (n > 1) ? M_2PI / (n - 1) : 0.0;
  // With n = 400 the last sample has x = 2 pi, so the window is symmetric: hanning is 0 at both
  // ends, hamming 0.08.
  for (int32 i = 0; i < n; i++) {
    const double x = a * i;
    double w = 1.0;
    // The name is checked inside the loop, but n is at least 1 here, so an unknown type is sure to
    // reach the error.
    if (type == "hanning") w = 0.5 - 0.5 * std::cos(x);
    else if (type == "sine") w = std::sin(0.5 * x);
    else if (type == "hamming") w = 0.54 - 0.46 * std::cos(x);
    else if (type == "povey") w = std::pow(0.5 - 0.5 * std::cos(x), 0.85);
    else if (type == "rectangular") w = 1.0;
    else if (type == "blackman")
      w = opts.blackman_coeff - 0.5 * std::cos(x) + (0.5 - opts.blackman_coeff) * std::cos(2 * x);
    else KALDI_ERR << "Invalid window type " << type;
    window(i) = static_cast<BaseFloat>(w);
  }
}

int64 FirstSampleOfFrame(int32 frame, const FrameExtractionOptions &opts) {
  // A 64-bit shift makes the products below 64-bit too, so positions in long signals don't
  // overflow.
  const int64 shift = opts.WindowShift();
  if (opts.snip_edges) return frame * shift;
  // The frame is centred on the middle of its shift interval.
  const int64 midpoint = shift * frame + shift / 2;
  // May be negative: with a shift of 160 and a window of 400, frame 0 starts at 80 - 200 = -120
  // and frame 1 at 40. ExtractWindow fills the samples before 0 by mirroring.
  return midpoint - opts.WindowSize() / 2;
}

int32 NumFrames(int64 num_samples, const FrameExtractionOptions &opts, bool flush) {
  const int64 shift = opts.WindowShift(), length = opts.WindowSize();
  if (shift <= 0)
    KALDI_ERR << "Invalid frame shift " << opts.frame_shift_ms << " ms at " << opts.samp_freq
              << " Hz";
  if (opts.snip_edges) {
    // Needed because division truncates towards zero: 300 samples with length 400 and shift 160
    // would otherwise give 1 + (-100 / 160) = 1 frame.
    if (num_samples < length) return 0;
    // For 16000 samples, length 400 and shift 160: 1 + 15600 / 160 = 98 frames.
    return static_cast<int32>(1 + (num_samples - length) / shift);
  }
  // Rounds num_samples / shift to the nearest integer, whatever the window length: at shift 160,
  // 16000 samples give 100 frames, 239 give 1 and 79 give none.
  int32 num_frames = static_cast<int32>((num_samples + shift / 2) / shift);
  if (flush) return num_frames;
  // Frames that reach past the samples received so far wait for more input.
  int64 end_of_last = FirstSampleOfFrame(num_frames - 1, opts) + length;
  // With 16000 samples, shift 160 and length 400, frame 99 ends at 16120 and is held back, while
  // frame 98 ends at 15960 and stays, leaving 99 frames.
  while (num_frames > 0 && end_of_last > num_samples) {
    num_frames--;
    end_of_last -= shift;
  }
  return num_frames;
}

void Dither(VectorBase<BaseFloat> *waveform, BaseFloat dither_value) {
  if (dither_value == 0.0) return;
  RandomState rstate;
  BaseFloat *data = waveform->Data();
  for (MatrixIndexT i = 0; i < waveform->Dim(); i++) data[i] += RandGauss(&rstate) * dither_value;
}

void Preemphasize(VectorBase<BaseFloat> *waveform, BaseFloat preemph_coeff) {
  if (preemph_coeff == 0.0 || waveform->Dim() == 0) return;
  KALDI_ASSERT(preemph_coeff >= 0.0 && preemph_coeff <= 1.0);
  BaseFloat *x = waveform->Data();
  // Runs backwards so that x[i - 1] still has its original value. With 0.97, the samples 10, 20,
  // 30 become 0.3, 10.3, 10.6.
  for (MatrixIndexT i = waveform->Dim() - 1; i > 0; i--) x[i] -= preemph_coeff * x[i - 1];
  // The first sample has no predecessor and stands in for its own.
  x[0] -= preemph_coeff * x[0];
}

void ProcessWindow(const FrameExtractionOptions &opts,
                   const FeatureWindowFunction &window_function, VectorBase<BaseFloat> *window,
                   BaseFloat *log_energy_pre_window) {
  const int32 frame_length = opts.WindowSize();
  KALDI_ASSERT(window->Dim() == frame_length);
  // The order of these steps matters. Noise goes in first so that the energy includes it, and the
  // mean is removed before the energy is taken so that a constant offset doesn't count.
  if (opts.dither != 0.0) Dither(window, opts.dither);
  if (opts.remove_dc_offset) window->Add(-window->Sum() / frame_length);
  // Null when the caller doesn't want the raw energy. The value is taken here because the two
  // steps below change the samples.
  if (log_energy_pre_window != NULL) {
    BaseFloat energy =
        std::max<BaseFloat>(VecVec(*window, *window), std::numeric_limits<float>::epsilon());
    *log_energy_pre_window = Log(energy);
  }
  if (opts.preemph_coeff != 0.0) Preemphasize(window, opts.preemph_coeff);
  window->MulElements(window_function.window);
}

void ExtractWindow(int64 sample_offset, const VectorBase<BaseFloat> &wave, int32 f,
                   const FrameExtractionOptions &opts,
                   const FeatureWindowFunction &window_function, Vector<BaseFloat> *window,
                   BaseFloat *log_energy_pre_window) {
  // wave may be a later piece of the signal: its element 0 is sample number sample_offset.
  KALDI_ASSERT(sample_offset >= 0 && wave.Dim() != 0);
  const int32 frame_length = opts.WindowSize(), padded = opts.PaddedWindowSize();
  const int64 num_samples = sample_offset + wave.Dim();
  const int64 start_sample = FirstSampleOfFrame(f, opts), end_sample = start_sample + frame_length;
  if (opts.snip_edges) {
    KALDI_ASSERT(start_sample >= sample_offset && end_sample <= num_samples);
  } else {
    // Mirroring at the left is right only at the signal's true start. In a later piece the samples
    // before it were real ones, so a frame must not reach back there.
    KALDI_ASSERT(sample_offset == 0 || start_sample >= sample_offset);
  }
  if (window->Dim() != padded) window->Resize(padded, kUndefined);

  const int32 wave_start = static_cast<int32>(start_sample - sample_offset);
  const int32 wave_end = wave_start + frame_length;
  BaseFloat *out = window->Data();
  if (wave_start >= 0 && wave_end <= wave.Dim()) {
    std::copy(wave.Data() + wave_start, wave.Data() + wave_end, out);
  } else {
    // Only the first and last frames without snip_edges get here: samples
    // before the start or past the end are taken from the mirror image
    // (-1 -> 0, -2 -> 1; dim -> dim - 1), repeatedly for very short signals.
    const int32 dim = wave.Dim();
    // A short signal can need several reflections: with dim = 3, index -5 becomes 4, then 2 * 3 -
    // 1 - 4 = 1. The loop ends because dim is not 0.
    for (int32 s = 0; s < frame_length; s++) {
      int32 idx = s + wave_start;
      while (idx < 0 || idx >= dim) idx = (idx < 0) ? -idx - 1 : 2 * dim - 1 - idx;
      out[s] = wave(idx);
    }
  }
  // The caller may reuse the buffer, whose tail then holds remains of the previous frame's FFT, so
  // it is cleared for each frame. A 400-sample frame padded to 512 gets 112 zeros.
  if (padded > frame_length) std::fill(out + frame_length, out + padded, BaseFloat(0));
  // A view without the padding, so the zeros get no dither and don't enter the mean. Changes land
  // directly in *window.
  SubVector<BaseFloat> frame(*window, 0, frame_length);
  ProcessWindow(opts, window_function, &frame, log_energy_pre_window);
}

}  // namespace kaldi
