// Triangular mel filter banks over the power spectrum, their VTLN warping,
// and the cepstral lifter.
#ifndef KALDI_FEAT_MEL_COMPUTATIONS_H_
#define KALDI_FEAT_MEL_COMPUTATIONS_H_

#include <cmath>
#include <utility>
#include <vector>

#include "base/kaldi-common.h"
#include "feat/feature-window.h"
#include "itf/options-itf.h"
#include "matrix/kaldi-vector.h"

namespace kaldi {

struct MelBanksOptions {
  int32 num_bins;           // number of triangular bins (at least 3)
  BaseFloat low_freq;       // Hz, low edge of the first bin
  BaseFloat high_freq;      // Hz, high edge of the last bin; <= 0 counts from Nyquist
  BaseFloat vtln_low;       // Hz, low inflection point of the VTLN warp
  BaseFloat vtln_high;      // Hz, high inflection point; < 0 counts from Nyquist
  bool debug_mel;           // log the bins when they are built
  bool htk_mode;            // HTK's quirks: first bin's first weight 0, energies floored at 1

  explicit MelBanksOptions(int num_bins = 25)
      : num_bins(num_bins), low_freq(20), high_freq(0), vtln_low(100), vtln_high(-500),
        debug_mel(false), htk_mode(false) {}

  void Register(OptionsItf *opts);
};

class MelBanks {
 public:
  static inline BaseFloat InverseMelScale(BaseFloat mel_freq) {
    return 700.0f * (std::exp(mel_freq / 1127.0f) - 1.0f);
  }
  static inline BaseFloat MelScale(BaseFloat freq) {
    return 1127.0f * std::log(1.0f + freq / 700.0f);
  }

  // Piecewise-linear warp of freq: fixed at low_freq and high_freq, divided
  // by vtln_warp_factor between the inflection points derived from the cutoffs.
  static BaseFloat VtlnWarpFreq(BaseFloat vtln_low_cutoff, BaseFloat vtln_high_cutoff,
                                BaseFloat low_freq, BaseFloat high_freq,
                                BaseFloat vtln_warp_factor, BaseFloat freq);
  // The same warp applied to a mel frequency.
  static BaseFloat VtlnWarpMelFreq(BaseFloat vtln_low_cutoff, BaseFloat vtln_high_cutoff,
                                   BaseFloat low_freq, BaseFloat high_freq,
                                   BaseFloat vtln_warp_factor, BaseFloat mel_freq);

  // Bins over the PaddedWindowSize() / 2 FFT bins of frame_opts.
  MelBanks(const MelBanksOptions &opts, const FrameExtractionOptions &frame_opts,
           BaseFloat vtln_warp_factor);

  // power_spectrum has at least PaddedWindowSize() / 2 elements;
  // mel_energies_out has NumBins().
  void Compute(const VectorBase<BaseFloat> &power_spectrum,
               VectorBase<BaseFloat> *mel_energies_out) const;

  int32 NumBins() const { return static_cast<int32>(bins_.size()); }
  // Centre of each bin in Hz.
  const Vector<BaseFloat> &GetCenterFreqs() const { return center_freqs_; }
  // Per bin: the first FFT bin it covers and its weights from there on.
  const std::vector<std::pair<int32, Vector<BaseFloat> > > &GetBins() const { return bins_; }

 private:
  Vector<BaseFloat> center_freqs_;
  std::vector<std::pair<int32, Vector<BaseFloat> > > bins_;
  bool debug_;
  bool htk_mode_;
};

// coeffs(i) = 1 + Q/2 sin(pi i / Q), the scale of cepstrum i.
void ComputeLifterCoeffs(BaseFloat Q, VectorBase<BaseFloat> *coeffs);

}  // namespace kaldi

#endif  // KALDI_FEAT_MEL_COMPUTATIONS_H_
