/*
 * Turns one windowed frame into its packed FFT or into log powers whose element 0 is the frame's
 * log energy. The constructor sets up the FFT object and the log floor; Compute then transforms
 * the frame in place, so the caller's samples are gone afterwards.
 */
#include "feat/feature-spectrogram.h"

#include <algorithm>
#include <limits>

#include "feat/feature-functions.h"

namespace kaldi {

void SpectrogramOptions::Register(OptionsItf *opts) {
  frame_opts.Register(opts);
  opts->Register("energy-floor", &energy_floor,
                 "Floor on energy (absolute, not relative) in Spectrogram computation.  "
                 "Caution: this floor is applied to the zeroth component, representing the "
                 "total signal energy.  The floor on the individual spectrogram elements is "
                 "fixed at std::numeric_limits<float>::epsilon().");
  opts->Register("raw-energy", &raw_energy,
                 "If true, compute energy before preemphasis and windowing");
  opts->Register("return-raw-fft", &return_raw_fft,
                 "If true, return raw FFT complex numbers instead of log magnitudes");
}

SpectrogramComputer::SpectrogramComputer(const SpectrogramOptions &opts) : opts_(opts) {
  if (opts.energy_floor > 0.0) log_energy_floor_ = Log(opts.energy_floor);
  const int32 padded = opts.frame_opts.PaddedWindowSize();
  // The test holds only for powers of two; otherwise srfft_ stays null, here and in copies, and
  // Compute uses RealFft.
  if ((padded & (padded - 1)) == 0) srfft_.reset(new SplitRadixRealFft<BaseFloat>(padded));
}

SpectrogramComputer::SpectrogramComputer(const SpectrogramComputer &other)
    : opts_(other.opts_), log_energy_floor_(other.log_energy_floor_) {
  if (other.srfft_) srfft_.reset(new SplitRadixRealFft<BaseFloat>(*other.srfft_));
}

void SpectrogramComputer::Compute(BaseFloat signal_raw_log_energy, BaseFloat /*vtln_warp*/,
                                  VectorBase<BaseFloat> *signal_frame,
                                  VectorBase<BaseFloat> *feature) {
  KALDI_ASSERT(signal_frame->Dim() == opts_.frame_opts.PaddedWindowSize() &&
               feature->Dim() == Dim());
  // Without raw energy, the energy of the windowed frame.
  if (!opts_.raw_energy)
    signal_raw_log_energy = Log(std::max<BaseFloat>(VecVec(*signal_frame, *signal_frame),
                                                    std::numeric_limits<float>::epsilon()));
  // The energy has to be taken before this step, since the transform replaces the samples it is
  // summed from.
  if (srfft_) srfft_->Compute(signal_frame->Data(), true);
  else RealFft(signal_frame, true);
  // Raw output leaves before any floor, log or energy is applied. Dim() is then the full padded
  // size, so the whole frame fits the feature.
  if (opts_.return_raw_fft) {
    feature->CopyFromVec(*signal_frame);
    return;
  }
  ComputePowerSpectrum(signal_frame);
  // A view of the frame's own memory, so the floor and log below work in place. A 512-point frame
  // gives 257 elements, which matches Dim(); the leftovers behind them are not read.
  SubVector<BaseFloat> power_spectrum(*signal_frame, 0, signal_frame->Dim() / 2 + 1);
  power_spectrum.ApplyFloor(std::numeric_limits<float>::epsilon());
  power_spectrum.ApplyLog();
  feature->CopyFromVec(power_spectrum);
  // Both sides are logs: an energy_floor of 1.0 gives a log floor of 0, which raises a log energy
  // of -3 to 0.
  if (opts_.energy_floor > 0.0 && signal_raw_log_energy < log_energy_floor_)
    signal_raw_log_energy = log_energy_floor_;
  // Element 0 holds the frame's energy rather than the DC bin's power.
  (*feature)(0) = signal_raw_log_energy;
}

}  // namespace kaldi
