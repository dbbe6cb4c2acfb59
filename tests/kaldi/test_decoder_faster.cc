// The beam search on small graphs whose best paths are known, and on the
// reference graph with the toolkit's own scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "base/kaldi-error.h"
#include "decoder/faster-decoder.h"
#include "fstext/fstext-utils.h"
#include "fstext/kaldi-fst-io.h"
#include "score-table.h"

using fst::StdArc;
using fst::StdVectorFst;
using kaldi::FasterDecoder;
using kaldi::FasterDecoderOptions;
using kaldi::Lattice;
using kaldi::LatticeWeight;
using zorvel_test::ScoreTable;

namespace {

struct Path {
  bool ok = false;
  std::vector<int> ilabels, olabels;
  LatticeWeight weight;
};

// The best path as a lattice, read back; its input labels must be those the
// decoder also gives without building a lattice.
Path BestPath(FasterDecoder *decoder, bool use_final_probs) {
  Lattice lat;
  Path p;
  std::vector<int> direct;
  const bool any = decoder->GetBestPathInputLabels(&direct);
  if (!decoder->GetBestPath(&lat, use_final_probs)) {
    EXPECT_FALSE(any);
    return p;
  }
  p.ok = fst::GetLinearSymbolSequence(lat, &p.ilabels, &p.olabels, &p.weight);
  EXPECT_TRUE(any);
  EXPECT_EQ(direct, p.ilabels);
  return p;
}

// One state with self-loops 1 and 2 (free choice every frame), final.
StdVectorFst FreeLoop() {
  StdVectorFst g;
  g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(1, 1, 0.0f, 0));
  g.AddArc(0, StdArc(2, 2, 0.0f, 0));
  g.SetFinal(0, 0.0f);
  return g;
}

// Two states: 0 loops on label 1, 1 loops on label 2, 0 -> 1 on label 2
// (cost 1), 1 -> 0 on label 1 (cost 1). Only state 1 is final when
// final_on_speech, otherwise no state is.
StdVectorFst TwoStateLoop(bool final_on_speech) {
  StdVectorFst g;
  g.AddState();
  g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(1, 1, 0.0f, 0));
  g.AddArc(0, StdArc(2, 2, 1.0f, 1));
  g.AddArc(1, StdArc(2, 2, 0.0f, 1));
  g.AddArc(1, StdArc(1, 1, 1.0f, 0));
  if (final_on_speech) g.SetFinal(1, 0.5f);
  return g;
}

// Frames preferring label 1 (first n1 frames) then label 2, margin m.
std::vector<std::vector<float>> Frames(int n1, int n2, float m) {
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < n1; ++i) rows.push_back({0.0f, -m});
  for (int i = 0; i < n2; ++i) rows.push_back({-m, 0.0f});
  return rows;
}

std::vector<int> Repeat(int label, int n, std::vector<int> v = {}) {
  v.insert(v.end(), n, label);
  return v;
}

}  // namespace

TEST(FasterDecoderOptionsTest, DefaultsAreTheToolkits) {
  FasterDecoderOptions o;
  EXPECT_EQ(o.beam, 16.0f);
  EXPECT_EQ(o.max_active, std::numeric_limits<int>::max());
  EXPECT_EQ(o.min_active, 20);
  EXPECT_EQ(o.beam_delta, 0.5f);
  EXPECT_EQ(o.hash_ratio, 2.0f);
}

TEST(FasterDecoderTest, FreeLoopFollowsTheBetterScoreEveryFrame) {
  StdVectorFst g = FreeLoop();
  ScoreTable scores({{0.0f, -1.0f}, {-2.0f, 0.0f}, {0.0f, -3.0f}, {-0.5f, -0.25f}});
  FasterDecoder decoder(g, FasterDecoderOptions());
  decoder.Decode(&scores);
  EXPECT_EQ(decoder.NumFramesDecoded(), 4);
  EXPECT_TRUE(decoder.ReachedFinal());
  Path p = BestPath(&decoder, true);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(p.olabels, p.ilabels);
  EXPECT_FLOAT_EQ(p.weight.Value1(), 0.0f);
  EXPECT_FLOAT_EQ(p.weight.Value2(), 0.25f);  // -(0 + 0 + 0 - 0.25)
}

TEST(FasterDecoderTest, TwoStateLoopSwitchesWhenItPaysForTheArc) {
  StdVectorFst g = TwoStateLoop(true);
  // Three frames of label 1 then three of label 2, margin 2 > the switch cost 1.
  ScoreTable scores(Frames(3, 3, 2.0f));
  FasterDecoder decoder(g, FasterDecoderOptions());
  decoder.Decode(&scores);
  Path p = BestPath(&decoder, true);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, Repeat(2, 3, Repeat(1, 3)));
  EXPECT_FLOAT_EQ(p.weight.Value1(), 1.5f);  // switch arc 1 + final 0.5
  EXPECT_FLOAT_EQ(p.weight.Value2(), 0.0f);

  // A single frame of label 2 in the middle does not pay for two switches.
  std::vector<std::vector<float>> rows = Frames(3, 0, 1.0f);
  rows.push_back({-0.6f, 0.0f});
  for (auto r : Frames(2, 0, 1.0f)) rows.push_back(r);
  for (auto r : Frames(0, 2, 3.0f)) rows.push_back(r);
  ScoreTable blip(rows);
  decoder.Decode(&blip);
  p = BestPath(&decoder, true);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, Repeat(2, 2, Repeat(1, 6)));
}

TEST(FasterDecoderTest, AReachedFinalStateWinsOverACheaperNonFinalOne) {
  // Label 1 is better on every frame, but only state 1 (label 2) is final.
  StdVectorFst g = TwoStateLoop(true);
  ScoreTable scores(Frames(4, 0, 0.5f));
  FasterDecoder decoder(g, FasterDecoderOptions());
  decoder.Decode(&scores);
  EXPECT_TRUE(decoder.ReachedFinal());

  Path with_final = BestPath(&decoder, true);
  ASSERT_TRUE(with_final.ok);
  EXPECT_EQ(with_final.ilabels.size(), 4u);
  EXPECT_EQ(with_final.ilabels.back(), 2);
  // The final cost appears in the graph half of the path's weight.
  EXPECT_FLOAT_EQ(with_final.weight.Value1(), 1.5f);

  // Without final probabilities the same final-state path comes back (as
  // the toolkit does), only without the final cost on it.
  Path without_final = BestPath(&decoder, false);
  ASSERT_TRUE(without_final.ok);
  EXPECT_EQ(without_final.ilabels, with_final.ilabels);
  EXPECT_FLOAT_EQ(without_final.weight.Value1(), 1.0f);
}

TEST(FasterDecoderTest, WithoutAFinalStateActiveTokensCountAsFinal) {
  StdVectorFst g = TwoStateLoop(false);
  ScoreTable scores(Frames(2, 3, 2.0f));
  FasterDecoder decoder(g, FasterDecoderOptions());
  decoder.Decode(&scores);
  EXPECT_FALSE(decoder.ReachedFinal());
  for (bool use_final : {true, false}) {
    Path p = BestPath(&decoder, use_final);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.ilabels, Repeat(2, 3, Repeat(1, 2)));
    EXPECT_FLOAT_EQ(p.weight.Value1(), 1.0f);  // no final cost added
  }
}

TEST(FasterDecoderTest, EpsilonArcsConsumeNoFrame) {
  // 0 -eps:7/0.25-> 1 -1:1-> 2 -eps:0/0.5-> 3 -2:2-> 4 (final 0.125), and a
  // costlier direct way 0 -1:1/5-> 2.
  StdVectorFst g;
  for (int i = 0; i < 5; ++i) g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(0, 7, 0.25f, 1));
  g.AddArc(0, StdArc(1, 1, 5.0f, 2));
  g.AddArc(1, StdArc(1, 1, 0.0f, 2));
  g.AddArc(2, StdArc(0, 0, 0.5f, 3));
  g.AddArc(3, StdArc(2, 2, 0.0f, 4));
  g.SetFinal(4, 0.125f);
  ScoreTable scores({{-1.0f, -2.0f}, {-3.0f, -0.5f}});
  FasterDecoder decoder(g, FasterDecoderOptions());
  decoder.Decode(&scores);
  EXPECT_EQ(decoder.NumFramesDecoded(), 2);
  EXPECT_TRUE(decoder.ReachedFinal());

  Lattice lat;
  ASSERT_TRUE(decoder.GetBestPath(&lat, true));
  // The arc with neither label is folded away; the one with output 7 stays.
  EXPECT_EQ(lat.NumStates(), 4);
  Path p = BestPath(&decoder, true);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, (std::vector<int>{1, 2}));
  EXPECT_EQ(p.olabels, (std::vector<int>{7, 1, 2}));
  EXPECT_FLOAT_EQ(p.weight.Value1(), 0.25f + 0.5f + 0.125f);
  EXPECT_FLOAT_EQ(p.weight.Value2(), 1.5f);
}

TEST(FasterDecoderTest, NarrowBeamLosesAPathThatPaysOffLate) {
  // Two separate branches from an epsilon start: A loops on label 1, B on
  // label 2. B is 3 worse per frame for 3 frames, then 10 better for 3.
  StdVectorFst g;
  for (int i = 0; i < 3; ++i) g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(0, 0, 0.0f, 1));
  g.AddArc(0, StdArc(0, 0, 0.0f, 2));
  g.AddArc(1, StdArc(1, 1, 0.0f, 1));
  g.AddArc(2, StdArc(2, 2, 0.0f, 2));
  g.SetFinal(1, 0.0f);
  g.SetFinal(2, 0.0f);
  std::vector<std::vector<float>> rows = Frames(3, 0, 3.0f);
  for (auto r : Frames(0, 3, 10.0f)) rows.push_back(r);

  struct Case {
    float beam;
    int min_active;
    int expect_label;
  };
  // A wide beam keeps B alive (Viterbi: 9 worse, then 30 better). A beam of 4
  // drops B after its second frame; min_active 2 forbids pruning below two
  // tokens and keeps it.
  for (const Case &c : {Case{16.0f, 0, 2}, Case{4.0f, 0, 1}, Case{4.0f, 2, 2}}) {
    FasterDecoderOptions opts;
    opts.beam = c.beam;
    opts.min_active = c.min_active;
    FasterDecoder decoder(g, opts);
    ScoreTable scores(rows);
    decoder.Decode(&scores);
    Path p = BestPath(&decoder, true);
    ASSERT_TRUE(p.ok) << c.beam;
    EXPECT_EQ(p.ilabels, Repeat(c.expect_label, 6)) << "beam " << c.beam << " min " << c.min_active;
  }
}

TEST(FasterDecoderTest, MaxActiveKeepsOnlyTheBestTokens) {
  // Ten parallel branches (label 1 .. 10) from epsilon arcs of cost 0.01 k;
  // branch k scores -0.1 k at first, but branch 10 is far better later.
  StdVectorFst g;
  g.AddState();
  g.SetStart(0);
  for (int k = 1; k <= 10; ++k) {
    int s = g.AddState();
    g.AddArc(0, StdArc(0, 0, 0.01f * k, s));
    g.AddArc(s, StdArc(k, k, 0.0f, s));
    g.SetFinal(s, 0.0f);
  }
  std::vector<std::vector<float>> rows;
  for (int t = 0; t < 2; ++t) {
    std::vector<float> r;
    for (int k = 1; k <= 10; ++k) r.push_back(-0.1f * k);
    rows.push_back(r);
  }
  for (int t = 0; t < 3; ++t) {
    std::vector<float> r(10, -5.0f);
    r[9] = 0.0f;
    rows.push_back(r);
  }
  // max_active 3 keeps the start state and branches 1 and 2 after the
  // start (the cutoff is the fourth best cost, and only costs below it stay).
  for (int max_active : {std::numeric_limits<int>::max(), 3}) {
    FasterDecoderOptions opts;
    opts.max_active = max_active;
    opts.min_active = 1;
    FasterDecoder decoder(g, opts);
    ScoreTable scores(rows);
    decoder.Decode(&scores);
    Path p = BestPath(&decoder, true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.ilabels.back(), max_active == 3 ? 1 : 10) << max_active;
  }
}

TEST(FasterDecoderTest, AdvancingPieceByPieceEqualsOneDecode) {
  StdVectorFst g = TwoStateLoop(true);
  std::vector<std::vector<float>> rows = Frames(5, 7, 1.5f);
  for (auto r : Frames(4, 0, 2.5f)) rows.push_back(r);

  FasterDecoder whole(g, FasterDecoderOptions());
  ScoreTable all(rows);
  whole.Decode(&all);

  FasterDecoder pieces(g, FasterDecoderOptions());
  ScoreTable growing(rows);
  pieces.InitDecoding();
  EXPECT_EQ(pieces.NumFramesDecoded(), 0);
  growing.SetReady(0);
  pieces.AdvanceDecoding(&growing);
  EXPECT_EQ(pieces.NumFramesDecoded(), 0);
  growing.SetReady(7);
  pieces.AdvanceDecoding(&growing, 3);
  EXPECT_EQ(pieces.NumFramesDecoded(), 3);
  pieces.AdvanceDecoding(&growing);
  EXPECT_EQ(pieces.NumFramesDecoded(), 7);
  growing.SetReady(static_cast<int>(rows.size()));
  pieces.AdvanceDecoding(&growing, -1);
  EXPECT_EQ(pieces.NumFramesDecoded(), 16);

  Path a = BestPath(&whole, true), b = BestPath(&pieces, true);
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.ilabels, b.ilabels);
  EXPECT_EQ(a.weight, b.weight);
  // Only state 1 is final, so the path has to end on label 2.
  EXPECT_EQ(a.ilabels, Repeat(2, 1, Repeat(1, 3, Repeat(2, 7, Repeat(1, 5)))));
}

TEST(FasterDecoderTest, MisuseRaisesToolkitErrors) {
  StdVectorFst g = FreeLoop();
  ScoreTable scores(Frames(2, 0, 1.0f));
  FasterDecoder decoder(g, FasterDecoderOptions());
  EXPECT_THROW(decoder.AdvanceDecoding(&scores), kaldi::KaldiFatalError);

  FasterDecoderOptions bad;
  bad.min_active = bad.max_active = 5;
  EXPECT_THROW(FasterDecoder(g, bad), kaldi::KaldiFatalError);

  StdVectorFst no_start;
  no_start.AddState();
  FasterDecoder empty(no_start, FasterDecoderOptions());
  EXPECT_THROW(empty.InitDecoding(), kaldi::KaldiFatalError);

  // Frames that go away between calls.
  decoder.InitDecoding();
  decoder.AdvanceDecoding(&scores);
  scores.SetReady(1);
  EXPECT_THROW(decoder.AdvanceDecoding(&scores), kaldi::KaldiFatalError);
}

// TwoStateLoop with the switch moved onto epsilon arcs: 0 -1-> 2 and
// 1 -2-> 3, then from 2 and 3 epsilon arcs back to the same loop (cost 0) or
// over to the other one (cost 1). States 0 and 1 are final.
StdVectorFst EpsilonSwitchLoop() {
  StdVectorFst g;
  for (int i = 0; i < 4; ++i) g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(1, 1, 0.0f, 2));
  g.AddArc(1, StdArc(2, 2, 0.0f, 3));
  g.AddArc(2, StdArc(0, 0, 0.0f, 0));
  g.AddArc(2, StdArc(0, 0, 1.0f, 1));
  g.AddArc(3, StdArc(0, 0, 0.0f, 1));
  g.AddArc(3, StdArc(0, 0, 1.0f, 0));
  g.SetFinal(0, 0.0f);
  g.SetFinal(1, 0.0f);
  return g;
}

TEST(FasterDecoderTest, LongDecodesKeepTheWholeBestPath) {
  // Runs of 2 to 12 frames, label 1 first, each 2 better per frame than the
  // other label: every run pays for its switch (1), so the path follows
  // them, and the histories of the losing hypotheses die all along. Long
  // enough for the token store to be compacted several times.
  std::vector<int> expected;
  int switches = 0;
  for (int run = 0; expected.size() < 200000; ++run) {
    expected.insert(expected.end(), 2 + (run * 7) % 11, 1 + run % 2);
    switches += run > 0;
  }
  std::vector<std::vector<float>> rows;
  for (int label : expected) rows.push_back(label == 1 ? std::vector<float>{0.0f, -2.0f}
                                                        : std::vector<float>{-2.0f, 0.0f});
  const StdVectorFst graphs[] = {TwoStateLoop(false), EpsilonSwitchLoop()};
  for (const StdVectorFst &g : graphs) {
    FasterDecoder decoder(g, FasterDecoderOptions());
    ScoreTable scores(rows);
    decoder.InitDecoding();
    // In pieces, reading the path's end after each, as a stream does.
    for (int end = 0; end < static_cast<int>(rows.size());) {
      end = std::min<int>(end + 4999, static_cast<int>(rows.size()));
      decoder.AdvanceDecoding(&scores, end - decoder.NumFramesDecoded());
      std::vector<int> tail;
      ASSERT_TRUE(decoder.GetBestPathInputLabels(&tail, 3));
      EXPECT_EQ(tail, std::vector<int>(expected.begin() + end - 3, expected.begin() + end))
          << "after frame " << end;
    }
    Path p = BestPath(&decoder, true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.ilabels, expected);
    EXPECT_EQ(p.olabels, expected);
    EXPECT_EQ(p.weight.Value1(), static_cast<float>(switches));  // small integers: exact
    EXPECT_EQ(p.weight.Value2(), 0.0f);
  }
}

// A decodable that fails on a given frame, as a network evaluation may.
class FailingScores : public ScoreTable {
 public:
  FailingScores(std::vector<std::vector<float>> rows, int bad_frame)
      : ScoreTable(std::move(rows)), bad_frame_(bad_frame) {}
  float LogLikelihood(int frame, int index) override {
    if (frame == bad_frame_) KALDI_ERR << "no scores for frame " << frame;
    return ScoreTable::LogLikelihood(frame, index);
  }

 private:
  int bad_frame_;
};

TEST(FasterDecoderTest, AnErrorInsideAFrameLeavesTheDecoderReusable) {
  StdVectorFst g = TwoStateLoop(true);
  FasterDecoder decoder(g, FasterDecoderOptions());
  FailingScores failing(Frames(3, 3, 2.0f), 4);
  decoder.InitDecoding();
  EXPECT_THROW(decoder.AdvanceDecoding(&failing), kaldi::KaldiFatalError);
  EXPECT_EQ(decoder.NumFramesDecoded(), 4);
  ScoreTable good(Frames(3, 3, 2.0f));
  decoder.Decode(&good);
  Path p = BestPath(&decoder, true);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, Repeat(2, 3, Repeat(1, 3)));
}

// The reference graph with the toolkit's own scores: the same labels and,
// within float rounding of the sums (1e-3 over ~800 terms), the same costs.
struct ReferenceCase {
  const char *name;  // reference file prefix
  bool whole;        // whole-buffer (scale 0.3, final probs) or stream (scale 1, no final probs)
};

void PrintTo(const ReferenceCase &c, std::ostream *os) { *os << c.name << (c.whole ? " whole" : " stream"); }

class ReferenceDecodeTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceDecodeTest, GivesTheToolkitsLabels) {
  const ReferenceCase c = GetParam();
  const std::string ref = std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/reference/" + c.name;
  std::unique_ptr<fst::Fst<StdArc>> graph(fst::ReadFstKaldiGeneric(
      std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/models/tdnn/HCLG.fst"));
  auto rows = zorvel_test::ReadRows(ref + (c.whole ? "_whole_scores.txt" : "_stream_loglikes.txt"));
  auto expected = zorvel_test::ReadInts(ref + (c.whole ? "_whole_labels.txt" : "_stream_final_labels.txt"));
  ASSERT_FALSE(rows.empty()) << "missing reference scores for " << c.name;
  ASSERT_EQ(expected.size(), rows.size());

  FasterDecoderOptions opts;
  opts.beam = 8.0f;
  opts.max_active = 1000;
  FasterDecoder decoder(*graph, opts);
  ScoreTable scores(rows, c.whole ? 0.3f : 1.0f);
  decoder.Decode(&scores);
  EXPECT_EQ(decoder.NumFramesDecoded(), static_cast<int>(rows.size()));
  EXPECT_TRUE(decoder.ReachedFinal());
  Path p = BestPath(&decoder, c.whole);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.ilabels, expected);

  if (c.whole) {
    std::ifstream result(ref + "_whole_result.txt");
    std::string key;
    double graph_cost = NAN, acoustic_cost = NAN;
    while (result >> key) {
      if (key == "graph_cost") result >> graph_cost;
      else if (key == "acoustic_cost") result >> acoustic_cost;
    }
    EXPECT_NEAR(p.weight.Value1(), graph_cost, 1e-3);
    EXPECT_NEAR(p.weight.Value2(), acoustic_cost, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReferenceDecodeTest,
    ::testing::Values(ReferenceCase{"tdnn_speech", true}, ReferenceCase{"tdnn_short", true},
                      ReferenceCase{"stats_speech", true}, ReferenceCase{"stats_short", true},
                      ReferenceCase{"tdnn_speech", false}, ReferenceCase{"tdnn_short", false},
                      ReferenceCase{"stats_speech", false}, ReferenceCase{"stats_short", false}),
    [](const ::testing::TestParamInfo<ReferenceCase> &info) {
      return std::string(info.param.name) + (info.param.whole ? "_whole" : "_stream");
    });
