// Mel-frequency cepstral coefficients of one frame.
#ifndef KALDI_FEAT_FEATURE_MFCC_H_
#define KALDI_FEAT_FEATURE_MFCC_H_

#include <map>
#include <memory>

#include "feat/feature-common.h"
#include "feat/feature-window.h"
#include "feat/mel-computations.h"
#include "matrix/matrix-functions.h"

namespace kaldi {

struct MfccOptions {
  FrameExtractionOptions frame_opts;
  MelBanksOptions mel_opts{23};
  int32 num_ceps = 13;             // cepstra kept, C0 included
  bool use_energy = true;          // log energy in place of C0
  BaseFloat energy_floor = 0.0;    // floor on the energy (absolute); 0 = none
  bool raw_energy = true;          // energy before pre-emphasis and windowing
  BaseFloat cepstral_lifter = 22.0;  // lifter constant Q; 0 = none
  bool htk_compat = false;         // energy or C0 last, C0 scaled by sqrt(2)

  void Register(OptionsItf *opts);
};

class MfccComputer {
 public:
  typedef MfccOptions Options;

  explicit MfccComputer(const MfccOptions &opts);
  MfccComputer(const MfccComputer &other);
  MfccComputer &operator=(const MfccComputer &) = delete;

  const FrameExtractionOptions &GetFrameOptions() const { return opts_.frame_opts; }
  int32 Dim() const { return opts_.num_ceps; }
  bool NeedRawLogEnergy() const { return opts_.use_energy && opts_.raw_energy; }

  // One frame: signal_frame (PaddedWindowSize() samples, from ExtractWindow)
  // is used as workspace; feature gets Dim() values. signal_raw_log_energy is
  // read only when NeedRawLogEnergy().
  void Compute(BaseFloat signal_raw_log_energy, BaseFloat vtln_warp,
               VectorBase<BaseFloat> *signal_frame, VectorBase<BaseFloat> *feature);

 private:
  // Filter banks for a warp factor, built on first use and kept.
  const MelBanks *GetMelBanks(BaseFloat vtln_warp);

  MfccOptions opts_;
  Vector<BaseFloat> lifter_coeffs_;  // num_ceps
  Matrix<BaseFloat> dct_matrix_;     // num_ceps x num_bins
  BaseFloat log_energy_floor_ = 0.0;
  std::map<BaseFloat, std::unique_ptr<MelBanks> > mel_banks_;
  std::unique_ptr<SplitRadixRealFft<BaseFloat> > srfft_;  // when the padded size is a power of two
  Vector<BaseFloat> mel_energies_;   // num_bins, workspace
};

typedef OfflineFeatureTpl<MfccComputer> Mfcc;

}  // namespace kaldi

#endif  // KALDI_FEAT_FEATURE_MFCC_H_
