// Framing and window functions: frame counts and first samples with and
// without snip edges, the six window shapes, mirroring at the edges, DC
// removal, pre-emphasis, padding, raw energy and dither.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "feat/feature-window.h"
#include "feat/mel-computations.h"
#include "test_feat_support.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;

namespace {

FrameExtractionOptions Opts8k() {
  FrameExtractionOptions o;
  o.samp_freq = 8000;
  o.dither = 0;
  return o;
}

TEST(Framing, SizesAndFrameCounts) {
  FrameExtractionOptions o = Opts8k();
  EXPECT_EQ(o.WindowSize(), 200);
  EXPECT_EQ(o.WindowShift(), 80);
  EXPECT_EQ(o.PaddedWindowSize(), 256);
  o.round_to_power_of_two = false;
  EXPECT_EQ(o.PaddedWindowSize(), 200);

  struct Case {
    int64 samples;
    bool snip, flush;
    int32 frames;
  };
  const Case cases[] = {
      {0, true, true, 0},        {199, true, true, 0},     {200, true, true, 1},
      {279, true, true, 1},      {280, true, true, 2},     {8000, true, true, 98},
      {62804, true, true, 783},  {0, false, true, 0},      {39, false, true, 0},
      {40, false, true, 1},      {8000, false, true, 100}, {8039, false, true, 100},
      {8040, false, true, 101},  {8000, false, false, 99}, {100, false, false, 0},
      {140, false, false, 1},
  };
  for (const Case &c : cases) {
    FrameExtractionOptions f = Opts8k();
    f.snip_edges = c.snip;
    EXPECT_EQ(NumFrames(c.samples, f, c.flush), c.frames)
        << c.samples << " samples, snip " << c.snip << ", flush " << c.flush;
  }
  FrameExtractionOptions snip = Opts8k(), centred = Opts8k();
  centred.snip_edges = false;
  EXPECT_EQ(FirstSampleOfFrame(3, snip), 240);
  // Centred frames: middle of the shift interval minus half a window.
  EXPECT_EQ(FirstSampleOfFrame(0, centred), 40 - 100);
  EXPECT_EQ(FirstSampleOfFrame(3, centred), 280 - 100);
}

TEST(Framing, WindowShapes) {
  FrameExtractionOptions o = Opts8k();
  o.frame_length_ms = 1.125;  // 9 samples: a = 2 pi / 8
  const double a = M_2PI / 8;
  struct Case {
    const char *type;
    double (*f)(double x);
  };
  const Case cases[] = {
      {"hanning", [](double x) { return 0.5 - 0.5 * std::cos(x); }},
      {"hamming", [](double x) { return 0.54 - 0.46 * std::cos(x); }},
      {"povey", [](double x) { return std::pow(0.5 - 0.5 * std::cos(x), 0.85); }},
      {"rectangular", [](double) { return 1.0; }},
      {"sine", [](double x) { return std::sin(0.5 * x); }},
      {"blackman", [](double x) { return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x); }},
  };
  for (const Case &c : cases) {
    o.window_type = c.type;
    FeatureWindowFunction w(o);
    ASSERT_EQ(w.window.Dim(), 9);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(w.window(i), c.f(a * i), 1e-6) << c.type << " " << i;
  }
  o.window_type = "blackman";
  o.blackman_coeff = 0.3;
  FeatureWindowFunction b(o);
  EXPECT_NEAR(b.window(2), 0.3 - 0.5 * std::cos(2 * a) + 0.2 * std::cos(4 * a), 1e-6);
  o.window_type = "kaiser";
  ExpectKaldiError([&] { FeatureWindowFunction bad(o); }, "Invalid window type kaiser");
}

TEST(Framing, ExtractWindowProcessesAndPads) {
  FrameExtractionOptions o = Opts8k();
  o.window_type = "rectangular";
  o.remove_dc_offset = false;
  o.preemph_coeff = 0;
  Vector<BaseFloat> wave(400);
  for (int i = 0; i < 400; i++) wave(i) = i;
  FeatureWindowFunction wf(o);
  Vector<BaseFloat> window;
  BaseFloat energy = 0;
  ExtractWindow(0, wave, 1, o, wf, &window, &energy);
  ASSERT_EQ(window.Dim(), 256);
  EXPECT_EQ(window(0), 80);
  EXPECT_EQ(window(199), 279);
  EXPECT_EQ(window(200), 0);
  EXPECT_EQ(window(255), 0);
  double sum_sq = 0;
  for (int i = 80; i < 280; i++) sum_sq += double(i) * i;
  EXPECT_NEAR(energy, std::log(sum_sq), 1e-5);

  // With a part of the wave already dropped, frame indices stay absolute.
  Vector<BaseFloat> tail(wave.Range(160, 240));
  Vector<BaseFloat> again;
  ExtractWindow(160, tail, 2, o, wf, &again);
  EXPECT_EQ(again(0), 160);
  EXPECT_EQ(again(199), 359);

  // DC removal and pre-emphasis, step by step.
  FrameExtractionOptions p = o;
  p.remove_dc_offset = true;
  p.preemph_coeff = 0.5;
  Vector<BaseFloat> processed;
  BaseFloat e2 = 0;
  ExtractWindow(0, wave, 0, p, wf, &processed, &e2);
  // After removing the mean 99.5: x(i) = i - 99.5; then x(i) -= 0.5 x(i-1).
  EXPECT_NEAR(processed(0), -99.5 * 0.5, 1e-4);
  EXPECT_NEAR(processed(10), (10 - 99.5) - 0.5 * (9 - 99.5), 1e-4);
  double centred = 0;
  for (int i = 0; i < 200; i++) centred += (i - 99.5) * (i - 99.5);
  EXPECT_NEAR(e2, std::log(centred), 1e-5);  // energy before pre-emphasis

  // Silence: the energy is floored at float epsilon.
  Vector<BaseFloat> zeros(200);
  ExtractWindow(0, zeros, 0, p, wf, &processed, &e2);
  EXPECT_NEAR(e2, std::log(std::numeric_limits<float>::epsilon()), 1e-5);
}

TEST(Framing, MirroringWithoutSnipEdges) {
  FrameExtractionOptions o = Opts8k();
  o.snip_edges = false;
  o.window_type = "rectangular";
  o.remove_dc_offset = false;
  o.preemph_coeff = 0;
  FeatureWindowFunction wf(o);
  Vector<BaseFloat> wave(300);
  for (int i = 0; i < 300; i++) wave(i) = i + 1;
  Vector<BaseFloat> window;
  // Frame 0 starts at -60: samples -60 .. -1 mirror to 59 .. 0.
  ExtractWindow(0, wave, 0, o, wf, &window);
  EXPECT_EQ(window(0), wave(59));
  EXPECT_EQ(window(59), wave(0));
  EXPECT_EQ(window(60), wave(0));
  // The last frame (3, starting at 180) reaches 379: 300 -> 299, 301 -> 298.
  ExtractWindow(0, wave, 3, o, wf, &window);
  EXPECT_EQ(window(119), wave(299));
  EXPECT_EQ(window(120), wave(299));
  EXPECT_EQ(window(121), wave(298));
  // A signal shorter than the window is mirrored repeatedly.
  Vector<BaseFloat> tiny(3);
  tiny(0) = 1; tiny(1) = 2; tiny(2) = 3;
  ExtractWindow(0, tiny, 0, o, wf, &window);
  for (int s = 0; s < 200; s++) EXPECT_GE(window(s), 1);
}

TEST(Framing, PreemphasisAndDither) {
  Vector<BaseFloat> v(4);
  v(0) = 2; v(1) = 4; v(2) = 4; v(3) = 0;
  Preemphasize(&v, 0.5);
  EXPECT_EQ(v(0), 1);
  EXPECT_EQ(v(1), 3);
  EXPECT_EQ(v(2), 2);
  EXPECT_EQ(v(3), -2);
  Vector<BaseFloat> keep(v);
  Preemphasize(&v, 0.0);
  EXPECT_TRUE(v.ApproxEqual(keep, 0.0));

  // Dither adds zero-mean noise of the given scale, repeatable after srand().
  Vector<BaseFloat> a(20000), b(20000);
  srand(11);
  Dither(&a, 2.0);
  srand(11);
  Dither(&b, 2.0);
  EXPECT_TRUE(a.ApproxEqual(b, 0.0));
  EXPECT_NEAR(a.Sum() / a.Dim(), 0.0, 0.1);
  EXPECT_NEAR(std::sqrt(VecVec(a, a) / a.Dim()), 2.0, 0.1);
  Vector<BaseFloat> untouched(10);
  Dither(&untouched, 0.0);
  EXPECT_TRUE(untouched.IsZero(0));
}

TEST(MelBanksTest, BinsCoverTheRangeAndWarpAtOne) {
  FrameExtractionOptions f = Opts8k();
  MelBanksOptions m(40);
  m.low_freq = 40;
  m.high_freq = -200;  // 3800 Hz
  MelBanks banks(m, f, 1.0);
  ASSERT_EQ(banks.NumBins(), 40);
  const auto &bins = banks.GetBins();
  // Bins rise with frequency and stay below the high edge (3800 / 31.25 = 121.6).
  for (int i = 1; i < 40; i++) EXPECT_GE(bins[i].first, bins[i - 1].first);
  EXPECT_LE(bins[39].first + bins[39].second.Dim() - 1, 121);
  EXPECT_GE(bins[0].first, 2);  // 40 Hz is above bin 1 (31.25 Hz)
  EXPECT_NEAR(banks.GetCenterFreqs()(0),
              MelBanks::InverseMelScale(MelBanks::MelScale(40) +
                                        (MelBanks::MelScale(3800) - MelBanks::MelScale(40)) / 41),
              1e-2);
  for (const auto &b : bins)
    for (int k = 0; k < b.second.Dim(); k++) {
      EXPECT_GT(b.second(k), 0);
      EXPECT_LE(b.second(k), 1);
    }
  // A flat spectrum gives each bin the sum of its weights.
  Vector<BaseFloat> flat(129);
  flat.Set(1.0);
  Vector<BaseFloat> energies(40);
  banks.Compute(flat, &energies);
  EXPECT_NEAR(energies(7), bins[7].second.Sum(), 1e-6);

  // The warp is the identity at 1 and keeps the edges fixed otherwise.
  EXPECT_EQ(MelBanks::VtlnWarpFreq(100, 3500, 40, 3800, 1.0, 1234.0f), 1234.0f);
  EXPECT_NEAR(MelBanks::VtlnWarpFreq(100, 3500, 40, 3800, 1.1, 40), 40, 1e-3);
  EXPECT_NEAR(MelBanks::VtlnWarpFreq(100, 3500, 40, 3800, 1.1, 3800), 3800, 1e-2);
  EXPECT_NEAR(MelBanks::VtlnWarpFreq(100, 3500, 40, 3800, 1.1, 1000), 1000 / 1.1, 1e-2);

  Vector<BaseFloat> lifter(13);
  ComputeLifterCoeffs(22, &lifter);
  EXPECT_FLOAT_EQ(lifter(0), 1.0f);
  EXPECT_NEAR(lifter(11), 1 + 11 * std::sin(M_PI / 2), 1e-5);

  MelBanksOptions too_many(200);
  ExpectKaldiError([&] { MelBanks bad(too_many, f, 1.0); }, "covers no FFT bin");
  MelBanksOptions vtln(23);
  vtln.vtln_low = 10;  // below low_freq (20)
  ExpectKaldiError([&] { MelBanks bad(vtln, f, 0.9); }, "Bad values in options: vtln-low 10");
}

}  // namespace
