// Spectrogram features against the real toolkit on short.wav, and the
// spectrogram options (energy floor, raw energy, raw FFT).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "feat/feature-spectrogram.h"
#include "test_feat_support.h"

using namespace kaldi;
using feat_test::MaxAbsDiff;
using feat_test::RefPath;

namespace {

SpectrogramOptions Opts8k() {
  SpectrogramOptions opts;
  opts.frame_opts.samp_freq = 8000;
  opts.frame_opts.dither = 0;
  return opts;
}

Matrix<BaseFloat> Compute(const SpectrogramOptions &opts, const VectorBase<BaseFloat> &wave) {
  Spectrogram spec(opts);
  Matrix<BaseFloat> out;
  spec.ComputeFeatures(wave, opts.frame_opts.samp_freq, 1.0, &out);
  return out;
}

TEST(SpectrogramReference, MatchesTheToolkitOnShortWav) {
  Vector<BaseFloat> wave = feat_test::ReadWav(RefPath("wav/short.wav"));
  ASSERT_EQ(wave.Dim(), 8000);
  Matrix<BaseFloat> spec = Compute(Opts8k(), wave);
  Matrix<BaseFloat> ref = feat_test::ReadTextArchiveMatrix(RefPath("features/short_spectrogram.txt"));
  ASSERT_EQ(spec.NumRows(), 98);   // 1 + (8000 - 200) / 80
  ASSERT_EQ(spec.NumCols(), 129);  // 256-point FFT
  ASSERT_EQ(ref.NumRows(), 98);
  ASSERT_EQ(ref.NumCols(), 129);
  // Log powers up to about 25 printed with 7 significant digits: print
  // rounding is below 5e-6. The FFT repeats the toolkit's arithmetic; a
  // different float FFT would differ by up to 2e-3 in the deepest spectral
  // valleys, which 1e-4 catches.
  EXPECT_LT(MaxAbsDiff(spec, ref), 1e-4);
}

TEST(SpectrogramOptionsTest, EnergyFloorRawEnergyAndRawFft) {
  Vector<BaseFloat> wave(600);
  for (int i = 0; i < 600; i++) wave(i) = 1000 * std::sin(0.3 * i) + (i % 5);
  Matrix<BaseFloat> plain = Compute(Opts8k(), wave);
  ASSERT_EQ(plain.NumRows(), 6);

  // Column 0 is the raw frame's log energy after DC removal.
  SubVector<BaseFloat> first(wave, 0, 200);
  Vector<BaseFloat> f(first);
  f.Add(-f.Sum() / 200);
  EXPECT_NEAR(plain(0, 0), std::log(VecVec(f, f)), 1e-4);

  SpectrogramOptions floored = Opts8k();
  floored.energy_floor = 1e12;
  Matrix<BaseFloat> fl = Compute(floored, wave);
  EXPECT_NEAR(fl(0, 0), std::log(1e12), 1e-3);
  EXPECT_EQ(fl(0, 5), plain(0, 5));

  SpectrogramOptions windowed = Opts8k();
  windowed.raw_energy = false;
  EXPECT_LT(Compute(windowed, wave)(0, 0), plain(0, 0));

  // The raw FFT: 256 packed values whose power gives the log spectrum.
  SpectrogramOptions raw = Opts8k();
  raw.return_raw_fft = true;
  Matrix<BaseFloat> fft = Compute(raw, wave);
  ASSERT_EQ(fft.NumCols(), 256);
  for (int k : {1, 10, 100, 127}) {
    double power = fft(2, 2 * k) * fft(2, 2 * k) + fft(2, 2 * k + 1) * fft(2, 2 * k + 1);
    EXPECT_NEAR(std::log(std::max(power, 1.2e-7)), plain(2, k), 1e-3) << k;
  }
  EXPECT_NEAR(std::log(fft(2, 1) * fft(2, 1)), plain(2, 128), 1e-3);

  // Silence floors every bin at float epsilon.
  Matrix<BaseFloat> quiet = Compute(Opts8k(), Vector<BaseFloat>(200));
  EXPECT_NEAR(quiet(0, 64), std::log(std::numeric_limits<float>::epsilon()), 1e-5);

  // Frame sizes that are no power of two use the direct transform.
  SpectrogramOptions odd = Opts8k();
  odd.frame_opts.round_to_power_of_two = false;
  Matrix<BaseFloat> direct = Compute(odd, wave);
  ASSERT_EQ(direct.NumCols(), 101);
  EXPECT_NEAR(direct(1, 0), plain(1, 0), 1e-5);
}

}  // namespace
