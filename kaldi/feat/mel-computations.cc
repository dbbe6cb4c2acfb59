/*
 * Builds triangular filters evenly spaced on the mel scale and sums a power spectrum under each of
 * them. The MelBanks constructor does all the frequency arithmetic once and leaves each filter as
 * a first FFT bin plus a run of weights, so Compute is a weighted sum per filter. VTLN moves the
 * filter edges and leaves the spectrum alone, so each warp factor needs its own MelBanks object.
 * The lifter function at the end shares no state with the filters.
 */
#include "feat/mel-computations.h"

#include <algorithm>

namespace kaldi {

// The parser gets pointers to the fields and writes parsed values straight into them, so this
// struct must still exist when the options are read. htk_mode is not registered here and keeps its
// value unless code sets it.
void MelBanksOptions::Register(OptionsItf *opts) {
  opts->Register("num-mel-bins", &num_bins, "Number of triangular mel-frequency bins");
  opts->Register("low-freq", &low_freq, "Low cutoff frequency for mel bins");
  opts->Register("high-freq", &high_freq,
                 "High cutoff frequency for mel bins (if <= 0, offset from Nyquist)");
  opts->Register("vtln-low", &vtln_low,
                 "Low inflection point in piecewise linear VTLN warping function");
  opts->Register("vtln-high", &vtln_high,
                 "High inflection point in piecewise linear VTLN warping function (if "
                 "negative, offset from high-mel-freq");
  opts->Register("debug-mel", &debug_mel, "Print out debugging information for mel bin computation");
}

BaseFloat MelBanks::VtlnWarpFreq(BaseFloat vtln_low_cutoff, BaseFloat vtln_high_cutoff,
                                 BaseFloat low_freq, BaseFloat high_freq,
                                 BaseFloat vtln_warp_factor, BaseFloat freq) {
  // Both ends of the range map to themselves, so returning outside frequencies unchanged leaves no
  // jump at low_freq or high_freq.
  if (freq < low_freq || freq > high_freq) return freq;
  KALDI_ASSERT(vtln_low_cutoff > low_freq &&
               "be sure to set the --vtln-low option higher than --low-freq");
  KALDI_ASSERT(vtln_high_cutoff < high_freq &&
               "be sure to set the --vtln-high option lower than --high-freq [or negative]");
  const BaseFloat one = 1.0;
  // Inflection points in unwarped frequency, chosen so neither warped edge
  // crosses its cutoff.
  const BaseFloat l = vtln_low_cutoff * std::max(one, vtln_warp_factor);
  // With cutoffs 100 and 7500 Hz, a factor of 1.25 gives l = 125 and h = 7500, which map to 100
  // and 6000. A factor of 0.8 gives l = 100 and h = 6000, which map to 125 and 7500.
  const BaseFloat h = vtln_high_cutoff * std::min(one, vtln_warp_factor);
  const BaseFloat scale = 1.0 / vtln_warp_factor;
  const BaseFloat Fl = scale * l, Fh = scale * h;
  // Keeps the two slope divisions below away from a zero denominator.
  KALDI_ASSERT(l > low_freq && h < high_freq);
  const BaseFloat scale_left = (Fl - low_freq) / (l - low_freq);
  const BaseFloat scale_right = (high_freq - Fh) / (high_freq - h);
  // Three straight pieces that meet at l and h. For range 20 to 8000 Hz and factor 1.25, the left
  // slope is 80 / 105, the middle one 0.8 and the right one 2000 / 500 = 4; 1000 Hz becomes 800
  // Hz.
  if (freq < l) return low_freq + scale_left * (freq - low_freq);
  if (freq < h) return scale * freq;
  return high_freq + scale_right * (freq - high_freq);
}

BaseFloat MelBanks::VtlnWarpMelFreq(BaseFloat vtln_low_cutoff, BaseFloat vtln_high_cutoff,
                                    BaseFloat low_freq, BaseFloat high_freq,
                                    BaseFloat vtln_warp_factor, BaseFloat mel_freq) {
  // The inflection points are in Hz, so the mel value goes to Hz, is warped there and comes back.
  return MelScale(VtlnWarpFreq(vtln_low_cutoff, vtln_high_cutoff, low_freq, high_freq,
                               vtln_warp_factor, InverseMelScale(mel_freq)));
}

MelBanks::MelBanks(const MelBanksOptions &opts, const FrameExtractionOptions &frame_opts,
                   BaseFloat vtln_warp_factor)
    : debug_(opts.debug_mel), htk_mode_(opts.htk_mode) {
  const int32 num_bins = opts.num_bins;
  if (num_bins < 3) KALDI_ERR << "Must have at least 3 mel bins";
  const BaseFloat sample_freq = frame_opts.samp_freq;
  const int32 padded = frame_opts.PaddedWindowSize();
  KALDI_ASSERT(padded % 2 == 0);
  // A 400-sample frame padded to 512 gives 256 bins, 0 to 255; the bin at the Nyquist frequency
  // itself is not used.
  const int32 num_fft_bins = padded / 2;
  const BaseFloat nyquist = 0.5 * sample_freq;

  const BaseFloat low_freq = opts.low_freq;
  // At 16 kHz, 0 means 8000 Hz and -400 means 7600 Hz.
  const BaseFloat high_freq = (opts.high_freq > 0.0) ? opts.high_freq : nyquist + opts.high_freq;
  if (low_freq < 0.0 || low_freq >= nyquist || high_freq <= 0.0 || high_freq > nyquist ||
      high_freq <= low_freq)
    KALDI_ERR << "Bad values in options: low-freq " << low_freq << " and high-freq " << high_freq
              << " vs. nyquist " << nyquist;

  const BaseFloat fft_bin_width = sample_freq / padded;
  // With the default 25 bins from 20 to 8000 Hz, the range is about 31.7 to 2840 mel, and 26 steps
  // of about 108 mel divide it.
  const BaseFloat mel_low = MelScale(low_freq), mel_high = MelScale(high_freq);
  // num_bins + 1 steps: the outer bins reach to the edges.
  const BaseFloat mel_delta = (mel_high - mel_low) / (num_bins + 1);

  BaseFloat vtln_low = opts.vtln_low, vtln_high = opts.vtln_high;
  if (vtln_high < 0.0) vtln_high += nyquist;
  // The VTLN cutoffs are read only when there is a warp, so bad values are accepted while the
  // factor is 1.
  if (vtln_warp_factor != 1.0 &&
      (vtln_low < 0.0 || vtln_low <= low_freq || vtln_low >= high_freq || vtln_high <= 0.0 ||
       vtln_high >= high_freq || vtln_high <= vtln_low))
    KALDI_ERR << "Bad values in options: vtln-low " << vtln_low << " and vtln-high " << vtln_high
              << ", versus low-freq " << low_freq << " and high-freq " << high_freq;

  // Mel value of every FFT bin, shared by all filters.
  std::vector<BaseFloat> fft_mel(num_fft_bins);
  for (int32 i = 0; i < num_fft_bins; i++) fft_mel[i] = MelScale(fft_bin_width * i);

  bins_.resize(num_bins);
  center_freqs_.Resize(num_bins);
  for (int32 bin = 0; bin < num_bins; bin++) {
    // Neighbours overlap by half: the centre of one filter is the left edge of the next, so
    // between two centres the falling and rising weights add up to 1.
    BaseFloat left = mel_low + bin * mel_delta, center = mel_low + (bin + 1) * mel_delta,
              right = mel_low + (bin + 2) * mel_delta;
    // The edges are spaced evenly first and warped afterwards. All three go through the same map,
    // so edges shared by neighbouring filters still coincide.
    if (vtln_warp_factor != 1.0) {
      left = VtlnWarpMelFreq(vtln_low, vtln_high, low_freq, high_freq, vtln_warp_factor, left);
      center = VtlnWarpMelFreq(vtln_low, vtln_high, low_freq, high_freq, vtln_warp_factor, center);
      right = VtlnWarpMelFreq(vtln_low, vtln_high, low_freq, high_freq, vtln_warp_factor, right);
    }
    center_freqs_(bin) = InverseMelScale(center);
    int32 first = -1, last = -1;
    for (int32 i = 0; i < num_fft_bins; i++) {
      // An FFT bin exactly on an edge would weigh 0 and is left out. fft_mel rises with i, so the
      // bins found are contiguous and first and last describe them fully.
      if (fft_mel[i] > left && fft_mel[i] < right) {
        if (first == -1) first = i;
        last = i;
      }
    }
    // Filters are narrowest in Hz at the low end. With FFT bins 31.25 Hz apart, one step near 0 Hz
    // is about 49 mel, so a triangle narrower than that can fall between two bins.
    if (first == -1)
      KALDI_ERR << "Mel bin " << bin << " covers no FFT bin; you may have set --num-mel-bins "
                << "too large.";
    Vector<BaseFloat> weights(last + 1 - first);
    for (int32 i = first; i <= last; i++) {
      const BaseFloat mel = fft_mel[i];
      // The weight rises from 0 at the left edge to 1 at the centre and falls back to 0. In the
      // default first filter, FFT bin 2 (62.5 Hz, about 96.4 mel) gets (96.4 - 31.7) / 108, about
      // 0.6.
      weights(i - first) = (mel <= center) ? (mel - left) / (center - left)
                                           : (right - mel) / (right - center);
    }
    // HTK leaves out the lowest FFT bin of the first filter.
    if (opts.htk_mode && bin == 0 && mel_low != 0.0) weights(0) = 0.0;
    bins_[bin].first = first;
    bins_[bin].second.Swap(&weights);
  }
  if (debug_) {
    for (size_t i = 0; i < bins_.size(); i++)
      KALDI_LOG << "bin " << i << ", offset = " << bins_[i].first << ", vec = "
                << bins_[i].second;
  }
}

void MelBanks::Compute(const VectorBase<BaseFloat> &power_spectrum,
                       VectorBase<BaseFloat> *mel_energies_out) const {
  const int32 num_bins = NumBins();
  KALDI_ASSERT(mel_energies_out->Dim() == num_bins);
  for (int32 i = 0; i < num_bins; i++) {
    const Vector<BaseFloat> &w = bins_[i].second;
    BaseFloat energy;
    if (w.Dim() < 32) {
      // Float products summed in double, first to last: what the BLAS dot
      // product computes for fewer than 32 terms, without a library call per
      // bin.
      const BaseFloat *p = power_spectrum.Data() + bins_[i].first;
      double sum = 0.0;
      // The cast encloses the whole product, so the multiplication stays in float; casting a
      // factor instead would change the low bits of the result.
      for (MatrixIndexT k = 0; k < w.Dim(); k++) sum += static_cast<double>(w(k) * p[k]);
      energy = static_cast<BaseFloat>(sum);
    } else {
      energy = VecVec(w, power_spectrum.Range(bins_[i].first, w.Dim()));
    }
    // After this floor, a logarithm of the energy cannot be negative.
    if (htk_mode_ && energy < 1.0) energy = 1.0;
    (*mel_energies_out)(i) = energy;
  }
  if (debug_) KALDI_LOG << "mel energies " << *mel_energies_out;
}

// Q must be nonzero because it divides. With Q = 22 the scale climbs from 1 at i = 0 to 12 at i =
// 11 and returns to 1 at i = 22; beyond Q the sine turns negative.
void ComputeLifterCoeffs(BaseFloat Q, VectorBase<BaseFloat> *coeffs) {
  // Coefficient 0 (C0) keeps its scale.
  for (MatrixIndexT i = 0; i < coeffs->Dim(); i++)
    (*coeffs)(i) = 1.0 + 0.5 * Q * std::sin(M_PI * i / Q);
}

}  // namespace kaldi
