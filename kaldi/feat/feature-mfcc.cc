/*
 * Turns one windowed frame into cepstra: power spectrum, log mel energies and DCT, then optional
 * liftering, energy in place of C0 and a change of order. The constructor prepares what no frame
 * can change (DCT rows, lifter, FFT object), and Compute runs the chain, overwriting the frame's
 * samples on the way. Compute also writes to mel_energies_ and may add to the map of filter banks,
 * so two threads must not share one computer; a copy has its own banks and FFT object.
 */
#include "feat/feature-mfcc.h"

#include <algorithm>
#include <limits>

#include "feat/feature-functions.h"

namespace kaldi {

void MfccOptions::Register(OptionsItf *opts) {
  frame_opts.Register(opts);
  mel_opts.Register(opts);
  opts->Register("num-ceps", &num_ceps, "Number of cepstra in MFCC computation (including C0)");
  opts->Register("use-energy", &use_energy, "Use energy (not C0) in MFCC computation");
  opts->Register("energy-floor", &energy_floor,
                 "Floor on energy (absolute, not relative) in MFCC computation. Only makes a "
                 "difference if --use-energy=true; only necessary if --dither=0.0.");
  opts->Register("raw-energy", &raw_energy,
                 "If true, compute energy before preemphasis and windowing");
  opts->Register("cepstral-lifter", &cepstral_lifter, "Constant that controls scaling of MFCCs");
  opts->Register("htk-compat", &htk_compat,
                 "If true, put energy or C0 last and use a factor of sqrt(2) on C0.");
}

MfccComputer::MfccComputer(const MfccOptions &opts)
    : opts_(opts), mel_energies_(opts.mel_opts.num_bins) {
  const int32 num_bins = opts.mel_opts.num_bins;
  if (opts.num_ceps > num_bins)
    KALDI_ERR << "num-ceps cannot be larger than num-mel-bins. It should be smaller or equal. "
              << "You provided num-ceps: " << opts.num_ceps << "  and num-mel-bins: " << num_bins;
  if (opts.num_ceps <= 0) KALDI_ERR << "num-ceps must be positive, got " << opts.num_ceps;
  // The first num_ceps rows of the full DCT; row 0 (C0) is kept even when the
  // energy replaces it.
  Matrix<BaseFloat> full(num_bins, num_bins);
  ComputeDctMatrix(&full);
  dct_matrix_ = Matrix<BaseFloat>(full.RowRange(0, opts.num_ceps));
  if (opts.cepstral_lifter != 0.0) {
    lifter_coeffs_.Resize(opts.num_ceps);
    ComputeLifterCoeffs(opts.cepstral_lifter, &lifter_coeffs_);
  }
  // Compute repeats this test before using the floor. With energy_floor 0 the member stays 0.0,
  // which as a log would mean an energy of 1, not "no floor".
  if (opts.energy_floor > 0.0) log_energy_floor_ = Log(opts.energy_floor);
  const int32 padded = opts.frame_opts.PaddedWindowSize();
  // A power of two shares no bit with the number below it: 512 & 511 is 0, but 400 & 399 is 384.
  // For other sizes srfft_ stays null and Compute falls back to RealFft.
  if ((padded & (padded - 1)) == 0) srfft_.reset(new SplitRadixRealFft<BaseFloat>(padded));
  GetMelBanks(1.0);  // the unwarped banks are always needed; also checks the options
}

MfccComputer::MfccComputer(const MfccComputer &other)
    : opts_(other.opts_),
      lifter_coeffs_(other.lifter_coeffs_),
      dct_matrix_(other.dct_matrix_),
      log_energy_floor_(other.log_energy_floor_),
      mel_energies_(other.mel_energies_.Dim()) {
  // Each bank is copied in depth because the map owns its banks. Every entry is dereferenced, so
  // the map must not hold a null one.
  for (const auto &kv : other.mel_banks_) mel_banks_[kv.first].reset(new MelBanks(*kv.second));
  if (other.srfft_) srfft_.reset(new SplitRadixRealFft<BaseFloat>(*other.srfft_));
}

const MelBanks *MfccComputer::GetMelBanks(BaseFloat vtln_warp) {
  // operator[] adds a null slot for a new factor. Keys match exactly, so 1.0 and 1.001 get
  // separate banks. Map nodes don't move, so pointers returned earlier survive later insertions.
  std::unique_ptr<MelBanks> &slot = mel_banks_[vtln_warp];
  if (!slot) {
    try {
      slot.reset(new MelBanks(opts_.mel_opts, opts_.frame_opts, vtln_warp));
    } catch (...) {
      // Drops the null slot left by the failed construction, which the copy constructor would
      // otherwise dereference.
      mel_banks_.erase(vtln_warp);
      throw;
    }
  }
  return slot.get();
}

void MfccComputer::Compute(BaseFloat signal_raw_log_energy, BaseFloat vtln_warp,
                           VectorBase<BaseFloat> *signal_frame, VectorBase<BaseFloat> *feature) {
  KALDI_ASSERT(signal_frame->Dim() == opts_.frame_opts.PaddedWindowSize() &&
               feature->Dim() == Dim());
  const MelBanks &mel_banks = *GetMelBanks(vtln_warp);
  // This has to precede the FFT, which overwrites the samples. The floor keeps an all-zero frame
  // from giving log 0.
  if (opts_.use_energy && !opts_.raw_energy)
    signal_raw_log_energy = Log(std::max<BaseFloat>(VecVec(*signal_frame, *signal_frame),
                                                    std::numeric_limits<float>::epsilon()));
  if (srfft_) srfft_->Compute(signal_frame->Data(), true);
  else RealFft(signal_frame, true);
  ComputePowerSpectrum(signal_frame);
  SubVector<BaseFloat> power_spectrum(*signal_frame, 0, signal_frame->Dim() / 2 + 1);
  mel_banks.Compute(power_spectrum, &mel_energies_);
  mel_energies_.ApplyFloor(std::numeric_limits<float>::epsilon());
  mel_energies_.ApplyLog();

  // feature = dct * log mel energies.
  const int32 num_ceps = opts_.num_ceps;
  BaseFloat *out = feature->Data();
  feature->AddMatVec(1.0, dct_matrix_, kNoTrans, mel_energies_, 0.0);
  if (opts_.cepstral_lifter != 0.0) feature->MulElements(lifter_coeffs_);
  // The replacement comes after the lifter, so the energy is not scaled by it. The floor is
  // compared as a log, like the energy itself.
  if (opts_.use_energy) {
    if (opts_.energy_floor > 0.0 && signal_raw_log_energy < log_energy_floor_)
      signal_raw_log_energy = log_energy_floor_;
    out[0] = signal_raw_log_energy;
  }
  if (opts_.htk_compat) {
    // HTK's order: C1 .. C(n-1), then energy or C0 (C0 without the DCT's 1/sqrt(2)).
    BaseFloat first = out[0];
    // Going upwards reads each value before it is overwritten. With 13 cepstra, C1 to C12 move to
    // 0 to 11 and the saved first value goes to 12; with one cepstrum the loop does nothing.
    for (int32 i = 0; i < num_ceps - 1; i++) out[i] = out[i + 1];
    if (!opts_.use_energy) first *= M_SQRT2;
    out[num_ceps - 1] = first;
  }
}

}  // namespace kaldi
