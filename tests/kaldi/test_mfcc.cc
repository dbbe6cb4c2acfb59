// MFCC features against the real toolkit's output on the fixture waves, under
// both fixture configs, and the behaviour of every MFCC option.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "feat/feature-mfcc.h"
#include "test_feat_support.h"
#include "util/parse-options.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;
using feat_test::MaxAbsDiff;
using feat_test::RefPath;

namespace {

Matrix<BaseFloat> ComputeMfcc(const MfccOptions &opts, const VectorBase<BaseFloat> &wave,
                              BaseFloat rate = 8000) {
  Mfcc mfcc(opts);
  Matrix<BaseFloat> feats;
  mfcc.ComputeFeatures(wave, rate, 1.0, &feats);
  return feats;
}

MfccOptions ReadOpts(const std::string &conf) {
  MfccOptions opts;
  ReadConfigFromFile(RefPath(conf), &opts);
  return opts;
}

TEST(MfccReference, MatchesTheToolkitOnBothWavesAndConfigs) {
  struct Case {
    const char *wav, *conf, *archive;
    int frames, dim;
  };
  const Case cases[] = {
      {"speech", "conf/mfcc_hires.conf", "features/speech_mfcc_hires.txt", 783, 40},
      {"speech", "conf/mfcc_default.conf", "features/speech_mfcc_default.txt", 783, 13},
      {"short", "conf/mfcc_hires.conf", "features/short_mfcc_hires.txt", 98, 40},
      {"short", "conf/mfcc_default.conf", "features/short_mfcc_default.txt", 98, 13},
      {"short", "models/tdnn/mfcc.conf", "features/short_mfcc_hires.txt", 98, 40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.wav) + " " + c.conf);
    int32 rate = 0;
    Vector<BaseFloat> wave = feat_test::ReadWav(RefPath(std::string("wav/") + c.wav + ".wav"), &rate);
    ASSERT_EQ(rate, 8000);
    Matrix<BaseFloat> feats = ComputeMfcc(ReadOpts(c.conf), wave);
    Matrix<BaseFloat> ref = feat_test::ReadTextArchiveMatrix(RefPath(c.archive));
    // Frame count with snip edges: 1 + (N - 200) / 80, exactly.
    EXPECT_EQ(feats.NumRows(), 1 + (wave.Dim() - 200) / 80);
    ASSERT_EQ(feats.NumRows(), c.frames);
    ASSERT_EQ(feats.NumCols(), c.dim);
    ASSERT_EQ(ref.NumRows(), c.frames);
    // The archive prints 7 significant digits of values up to about 120,
    // so print rounding alone reaches 5e-5.
    EXPECT_LT(MaxAbsDiff(feats, ref), 1e-4);
  }
}

TEST(MfccReference, MatchesTheFullPrecisionReference) {
  for (const char *wav : {"speech", "short"}) {
    SCOPED_TRACE(wav);
    Vector<BaseFloat> wave = feat_test::ReadWav(RefPath(std::string("wav/") + wav + ".wav"));
    Matrix<BaseFloat> feats = ComputeMfcc(ReadOpts("conf/mfcc_hires.conf"), wave);
    Matrix<BaseFloat> ref =
        feat_test::ReadPlainMatrix(RefPath(std::string("reference/") + wav + "_mfcc_hires_fullprec.txt"));
    ASSERT_EQ(ref.NumRows(), feats.NumRows());
    ASSERT_EQ(ref.NumCols(), feats.NumCols());
    // The file holds 9 significant digits of the toolkit's float results;
    // the same arithmetic in the same order leaves only that print rounding
    // (below 1e-5 for values up to about 120). 1e-4 allows for a BLAS build
    // that sums dot products in another order.
    EXPECT_LT(MaxAbsDiff(feats, ref), 1e-4);
  }
}

TEST(MfccOptionsTest, RegisterReadsEveryOptionName) {
  std::string path = testing::TempDir() + "/feat_mfcc_all.conf";
  {
    std::ofstream os(path.c_str());
    os << "--sample-frequency=16000\n--frame-length=20\n--frame-shift=5\n--dither=0.5\n"
          "--preemphasis-coefficient=0.9\n--remove-dc-offset=false\n--window-type=hamming\n"
          "--round-to-power-of-two=false\n--blackman-coeff=0.4\n--snip-edges=false\n"
          "--allow-downsample=true\n--allow-upsample=true\n--max-feature-vectors=500\n"
          "--num-mel-bins=30\n--low-freq=60\n--high-freq=7000\n--vtln-low=120\n"
          "--vtln-high=-400\n--debug-mel=false\n--num-ceps=20\n--use-energy=false\n"
          "--energy-floor=1.5\n--raw-energy=false\n--cepstral-lifter=0\n--htk-compat=true\n";
  }
  MfccOptions o;
  ReadConfigFromFile(path, &o);
  const FrameExtractionOptions &f = o.frame_opts;
  EXPECT_EQ(f.samp_freq, 16000);
  EXPECT_EQ(f.frame_length_ms, 20);
  EXPECT_EQ(f.frame_shift_ms, 5);
  EXPECT_EQ(f.dither, 0.5f);
  EXPECT_EQ(f.preemph_coeff, 0.9f);
  EXPECT_FALSE(f.remove_dc_offset);
  EXPECT_EQ(f.window_type, "hamming");
  EXPECT_FALSE(f.round_to_power_of_two);
  EXPECT_EQ(f.blackman_coeff, 0.4f);
  EXPECT_FALSE(f.snip_edges);
  EXPECT_TRUE(f.allow_downsample);
  EXPECT_TRUE(f.allow_upsample);
  EXPECT_EQ(f.max_feature_vectors, 500);
  EXPECT_EQ(o.mel_opts.num_bins, 30);
  EXPECT_EQ(o.mel_opts.low_freq, 60);
  EXPECT_EQ(o.mel_opts.high_freq, 7000);
  EXPECT_EQ(o.mel_opts.vtln_low, 120);
  EXPECT_EQ(o.mel_opts.vtln_high, -400);
  EXPECT_EQ(o.num_ceps, 20);
  EXPECT_FALSE(o.use_energy);
  EXPECT_EQ(o.energy_floor, 1.5f);
  EXPECT_FALSE(o.raw_energy);
  EXPECT_EQ(o.cepstral_lifter, 0.0f);
  EXPECT_TRUE(o.htk_compat);
  std::remove(path.c_str());
  // The toolkit's defaults.
  MfccOptions d;
  EXPECT_EQ(d.frame_opts.samp_freq, 16000);
  EXPECT_EQ(d.frame_opts.dither, 1.0f);
  EXPECT_EQ(d.mel_opts.num_bins, 23);
  EXPECT_EQ(d.mel_opts.low_freq, 20);
  EXPECT_EQ(d.num_ceps, 13);
  EXPECT_EQ(d.cepstral_lifter, 22.0f);
}

// A frame's MFCCs by hand from its log mel energies, for the option checks.
class MfccOptionEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    wave_.Resize(1000);
    for (int i = 0; i < 1000; i++)
      wave_(i) = 3000 * std::sin(0.05 * i) + 500 * std::sin(1.3 * i + 0.2) + (i % 7) * 10;
    base_.frame_opts.samp_freq = 8000;
    base_.frame_opts.dither = 0;
  }
  Vector<BaseFloat> wave_;
  MfccOptions base_;
};

TEST_F(MfccOptionEffects, EnergyLifterAndHtkOrder) {
  Matrix<BaseFloat> plain = ComputeMfcc(base_, wave_);
  ASSERT_EQ(plain.NumRows(), 1 + (1000 - 200) / 80);
  ASSERT_EQ(plain.NumCols(), 13);

  // Without the lifter every coefficient but C0 is divided by 1 + 11 sin(pi i / 22).
  MfccOptions no_lifter = base_;
  no_lifter.cepstral_lifter = 0;
  Matrix<BaseFloat> unlifted = ComputeMfcc(no_lifter, wave_);
  for (int i = 1; i < 13; i++)
    EXPECT_NEAR(plain(3, i), unlifted(3, i) * (1 + 11 * std::sin(M_PI * i / 22)), 1e-3) << i;

  // Energy in C0: the raw frame's log energy after DC removal.
  SubVector<BaseFloat> frame0(wave_, 0, 200);
  Vector<BaseFloat> f(frame0);
  f.Add(-f.Sum() / 200);
  EXPECT_NEAR(plain(0, 0), std::log(VecVec(f, f)), 1e-4);

  // use_energy off gives C0 instead; htk_compat moves it last, scaled by sqrt(2).
  MfccOptions c0 = base_;
  c0.use_energy = false;
  Matrix<BaseFloat> with_c0 = ComputeMfcc(c0, wave_);
  MfccOptions htk = c0;
  htk.htk_compat = true;
  Matrix<BaseFloat> htk_feats = ComputeMfcc(htk, wave_);
  EXPECT_NEAR(htk_feats(2, 12), with_c0(2, 0) * M_SQRT2, 1e-3);
  EXPECT_NEAR(htk_feats(2, 0), with_c0(2, 1), 1e-5);
  MfccOptions htk_energy = base_;
  htk_energy.htk_compat = true;
  EXPECT_NEAR(ComputeMfcc(htk_energy, wave_)(2, 12), plain(2, 0), 1e-5);

  // An energy floor above the frame energy replaces it.
  MfccOptions floored = base_;
  floored.energy_floor = 1e12;
  EXPECT_NEAR(ComputeMfcc(floored, wave_)(0, 0), std::log(1e12), 1e-3);

  // raw_energy off: the energy of the windowed, pre-emphasised frame, lower here.
  MfccOptions windowed = base_;
  windowed.raw_energy = false;
  EXPECT_LT(ComputeMfcc(windowed, wave_)(0, 0), plain(0, 0));

  // Fewer cepstra are the leading columns of more.
  MfccOptions five = base_;
  five.num_ceps = 5;
  Matrix<BaseFloat> first5 = ComputeMfcc(five, wave_);
  EXPECT_LT(MaxAbsDiff(first5, plain.ColRange(0, 5)), 1e-5);
}

TEST_F(MfccOptionEffects, HtkModeVtlnAndDither) {
  // htk_mode floors each mel energy at 1: silence gives log 1 = 0 in every bin.
  Vector<BaseFloat> silence(400);
  MfccOptions htk = base_;
  htk.mel_opts.htk_mode = true;
  htk.use_energy = false;
  Matrix<BaseFloat> s = ComputeMfcc(htk, silence);
  EXPECT_TRUE(s.IsZero(1e-5));

  // A warp factor other than 1 moves the bins and so changes the features.
  Mfcc mfcc(base_);
  Matrix<BaseFloat> unwarped, warped;
  mfcc.ComputeFeatures(wave_, 8000, 1.0, &unwarped);
  mfcc.ComputeFeatures(wave_, 8000, 0.9, &warped);
  EXPECT_GT(MaxAbsDiff(unwarped, warped), 1e-2);

  // Dither is random but small, and repeats after the same seed.
  MfccOptions dithered = base_;
  dithered.frame_opts.dither = 1.0;
  srand(5);
  Matrix<BaseFloat> a = ComputeMfcc(dithered, wave_);
  srand(5);
  Matrix<BaseFloat> b = ComputeMfcc(dithered, wave_);
  Matrix<BaseFloat> c = ComputeMfcc(dithered, wave_);
  EXPECT_TRUE(a.Equal(b));
  EXPECT_FALSE(a.Equal(c));
  // Unit-variance noise hardly moves the log energy of a loud frame.
  for (int r = 0; r < a.NumRows(); r++) EXPECT_NEAR(a(r, 0), unwarped(r, 0), 1e-3);
}

TEST_F(MfccOptionEffects, ShortSignalsAndBadOptions) {
  Matrix<BaseFloat> none = ComputeMfcc(base_, Vector<BaseFloat>(199));
  EXPECT_EQ(none.NumRows(), 0);
  EXPECT_EQ(none.NumCols(), 0);
  EXPECT_EQ(ComputeMfcc(base_, Vector<BaseFloat>(200)).NumRows(), 1);

  ExpectKaldiError([&] { ComputeMfcc(base_, wave_, 16000); },
                   "Waveform and config sample Frequency mismatch: 16000 .vs 8000");
  ExpectKaldiError([&] { ComputeMfcc(base_, wave_, 4000); },
                   "Waveform and config sample Frequency mismatch: 4000 .vs 8000");
  MfccOptions too_many = base_;
  too_many.num_ceps = 30;
  ExpectKaldiError([&] { Mfcc m(too_many); }, "num-ceps cannot be larger than num-mel-bins");
  MfccOptions high = base_;
  high.mel_opts.high_freq = 5000;
  ExpectKaldiError([&] { Mfcc m(high); }, "Bad values in options: low-freq 20 and high-freq 5000");
  MfccOptions bins = base_;
  bins.mel_opts.num_bins = 2;
  bins.num_ceps = 2;
  ExpectKaldiError([&] { Mfcc m(bins); }, "Must have at least 3 mel bins");
  MfccOptions window = base_;
  window.frame_opts.window_type = "triangle";
  ExpectKaldiError([&] { Mfcc m(window); }, "Invalid window type triangle");
}

TEST_F(MfccOptionEffects, ResamplingWhenAllowed) {
  // 16 kHz input of a 300 Hz tone, downsampled to the 8 kHz config, is close
  // to the same tone generated at 8 kHz (resampling filter ripple aside).
  Vector<BaseFloat> at16(4000), at8(2000);
  for (int i = 0; i < 4000; i++) at16(i) = 2000 * std::sin(M_2PI * 300 * i / 16000.0);
  for (int i = 0; i < 2000; i++) at8(i) = 2000 * std::sin(M_2PI * 300 * i / 8000.0);
  MfccOptions down = base_;
  down.frame_opts.allow_downsample = true;
  Matrix<BaseFloat> from16 = ComputeMfcc(down, at16, 16000);
  Matrix<BaseFloat> from8 = ComputeMfcc(down, at8, 8000);
  ASSERT_EQ(from16.NumRows(), from8.NumRows());
  // Compare the middle frames; the first and last see the filter's edges.
  EXPECT_LT(MaxAbsDiff(from16.RowRange(2, from8.NumRows() - 4), from8.RowRange(2, from8.NumRows() - 4)),
            0.5);
}

}  // namespace
