// The lattice weight as an OpenFst weight, and reading linear paths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "fstext/fstext-utils.h"
#include "fstext/kaldi-lattice.h"

using fst::StdArc;
using fst::StdVectorFst;
using kaldi::Lattice;
using kaldi::LatticeArc;
using kaldi::LatticeWeight;

namespace {
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

TEST(LatticeWeightTest, SemiringOperations) {
  // The total costs are a = 3, b = 2.75 and c = 3, so a and b differ in total while a and c tie.
  // All values are exact in float, which permits exact comparison below.
  const LatticeWeight a(1.0f, 2.0f), b(2.5f, 0.25f), c(0.5f, 2.5f);
  EXPECT_EQ(LatticeWeight::Type(), "lattice4");
  EXPECT_EQ(LatticeArc::Type(), "lattice4");
  EXPECT_EQ(LatticeWeight::One(), LatticeWeight(0, 0));
  EXPECT_EQ(LatticeWeight::Zero(), LatticeWeight(kInf, kInf));

  // Plus keeps the smaller total cost: b (2.75) beats a (3).
  EXPECT_EQ(fst::Plus(a, b), b);
  EXPECT_EQ(fst::Plus(b, a), b);
  // Equal totals: the smaller graph cost wins, in either order.
  EXPECT_EQ(fst::Plus(a, c), c);
  EXPECT_EQ(fst::Plus(c, a), c);
  EXPECT_EQ(fst::Plus(a, a), a);
  // Zero has infinite cost, so it loses to every finite weight and is neutral for Plus.
  EXPECT_EQ(fst::Plus(a, LatticeWeight::Zero()), a);

  // Times adds cost by cost: 1 + 2.5 = 3.5 and 2 + 0.25 = 2.25.
  EXPECT_EQ(fst::Times(a, b), LatticeWeight(3.5f, 2.25f));
  EXPECT_EQ(fst::Times(a, LatticeWeight::One()), a);
  EXPECT_EQ(fst::Times(a, LatticeWeight::Zero()), LatticeWeight::Zero());
  // Divide undoes Times by subtracting: 3.5 - 2.5 = 1 and 2.25 - 0.25 = 2, which is a again.
  EXPECT_EQ(fst::Divide(fst::Times(a, b), b), a);
  // Plain subtraction would give minus infinity here, which is not a member of the semiring; the
  // expected answer is Zero.
  EXPECT_EQ(fst::Divide(a, LatticeWeight::Zero()), LatticeWeight::Zero());

  EXPECT_EQ(a.Reverse(), a);
  // Idempotent means Plus(a, a) is a; the path property means Plus returns one of its arguments.
  // Together they let Plus define the order that NaturalLess tests below: b is less than a because
  // Plus(b, a) is b and the two differ.
  EXPECT_TRUE(LatticeWeight::Properties() & fst::kIdempotent);
  EXPECT_TRUE(LatticeWeight::Properties() & fst::kPath);
  EXPECT_TRUE(fst::NaturalLess<LatticeWeight>()(b, a));
  EXPECT_FALSE(fst::NaturalLess<LatticeWeight>()(a, b));
}

TEST(LatticeWeightTest, MembersQuantizeAndHash) {
  struct Case {
    LatticeWeight w;
    bool member;
  };
  // Two finite costs of either sign make a member, and so does the pair of infinities that is
  // Zero. One infinite cost beside a finite one, a minus infinity or a NaN does not.
  for (const Case &c : {Case{LatticeWeight(1, -2), true}, Case{LatticeWeight::Zero(), true},
                        Case{LatticeWeight(kInf, 1), false}, Case{LatticeWeight(1, -kInf), false},
                        Case{LatticeWeight(kNaN, 0), false}, Case{LatticeWeight::NoWeight(), false}})
    EXPECT_EQ(c.w.Member(), c.member) << c.w;

  // Each cost goes to the nearest multiple of 0.01: 0.1234 is 12.34 steps and becomes 12, 2.0004
  // is 200.04 steps and becomes 200.
  EXPECT_EQ(LatticeWeight(0.1234f, 2.0004f).Quantize(0.01f), LatticeWeight(0.12f, 2.0f));
  EXPECT_EQ(LatticeWeight::Zero().Quantize(), LatticeWeight::Zero());
  EXPECT_EQ(LatticeWeight(1, 2).Hash(), LatticeWeight(1, 2).Hash());
  // The hash depends on which cost is which, not just on their sum.
  EXPECT_NE(LatticeWeight(1, 2).Hash(), LatticeWeight(2, 1).Hash());
}

TEST(LatticeWeightTest, TextAndBinaryForms) {
  std::ostringstream text;
  text << LatticeWeight(1.5f, -2.25f) << ' ' << LatticeWeight::Zero();
  EXPECT_EQ(text.str(), "1.5,-2.25 Infinity,Infinity");
  std::istringstream in(text.str());
  LatticeWeight a, b;
  in >> a >> b;
  EXPECT_EQ(a, LatticeWeight(1.5f, -2.25f));
  EXPECT_EQ(b, LatticeWeight::Zero());
  // The two costs must be joined by a comma, so the semicolon has to set the stream's fail state.
  std::istringstream bad("1.5;2");
  bad >> a;
  EXPECT_TRUE(bad.fail());

  // A lattice survives OpenFst's binary write and read.
  Lattice lat;
  lat.AddState();
  lat.AddState();
  lat.SetStart(0);
  lat.AddArc(0, LatticeArc(3, 4, LatticeWeight(0.5f, 1.25f), 1));
  lat.SetFinal(1, LatticeWeight(0.75f, 0));
  std::stringstream bin;
  // The string in the options only names the stream in messages.
  ASSERT_TRUE(lat.Write(bin, fst::FstWriteOptions("test")));
  std::unique_ptr<Lattice> back(Lattice::Read(bin, fst::FstReadOptions("test")));
  ASSERT_TRUE(back);
  EXPECT_TRUE(fst::Equal(lat, *back));
}

TEST(GetLinearSymbolSequenceTest, ReadsLinearPathsAndRefusesOthers) {
  Lattice lat;
  for (int i = 0; i < 4; ++i) lat.AddState();
  lat.SetStart(0);
  // The path is 0, 1, 2, 3. Label 0 is epsilon, so the input labels 1, 0, 2 should read as 1, 2
  // and the output labels 0, 5, 2 as 5, 2.
  lat.AddArc(0, LatticeArc(1, 0, LatticeWeight(1, 2), 1));
  lat.AddArc(1, LatticeArc(0, 5, LatticeWeight(0.5f, 0), 2));
  lat.AddArc(2, LatticeArc(2, 2, LatticeWeight(0, 1), 3));
  lat.SetFinal(3, LatticeWeight(0.25f, 0));
  std::vector<int> in, out;
  LatticeWeight w;
  ASSERT_TRUE(fst::GetLinearSymbolSequence(lat, &in, &out, &w));
  EXPECT_EQ(in, (std::vector<int>{1, 2}));
  EXPECT_EQ(out, (std::vector<int>{5, 2}));
  // Arc weights and the final weight are multiplied: 1 + 0.5 + 0 + 0.25 = 1.75 and 2 + 0 + 1 + 0 =
  // 3.
  EXPECT_EQ(w, LatticeWeight(1.75f, 3));
  // Every output may be left out.
  EXPECT_TRUE((fst::GetLinearSymbolSequence<LatticeArc, int>(lat, nullptr, nullptr, nullptr)));

  // Empty: no start state.
  Lattice empty;
  in = {9};
  // An empty lattice counts as success: the stale 9 must be cleared, and the weight is Zero, not
  // One.
  ASSERT_TRUE(fst::GetLinearSymbolSequence(empty, &in, &out, &w));
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(w, LatticeWeight::Zero());

  // A branch, a final state with an arc, a dead end and a cycle are not linear.
  in = {7};
  Lattice branch = lat;
  branch.AddArc(0, LatticeArc(2, 2, LatticeWeight::One(), 3));
  EXPECT_FALSE(fst::GetLinearSymbolSequence(branch, &in, &out, &w));
  EXPECT_EQ(in, (std::vector<int>{7}));  // untouched
  Lattice final_with_arc = lat;
  // State 1 could now either end the path or go on to state 2, so there is no single sequence.
  final_with_arc.SetFinal(1, LatticeWeight::One());
  EXPECT_FALSE(fst::GetLinearSymbolSequence(final_with_arc, &in, &out, &w));
  Lattice dead_end = lat;
  // State 3 has no arcs, and a Zero final weight makes it non-final, so the walk ends nowhere.
  dead_end.SetFinal(3, LatticeWeight::Zero());
  EXPECT_FALSE(fst::GetLinearSymbolSequence(dead_end, &in, &out, &w));
  // Starting from the dead end leaves no final state, and the added arc gives each state exactly
  // one way on. Following arcs would never end unless the function notices the loop.
  Lattice cycle = dead_end;
  cycle.AddArc(3, LatticeArc(1, 1, LatticeWeight::One(), 0));
  EXPECT_FALSE(fst::GetLinearSymbolSequence(cycle, &in, &out, &w));

  // Standard arcs work the same way.
  StdVectorFst s;
  s.AddState();
  s.AddState();
  s.SetStart(0);
  s.AddArc(0, StdArc(2, 3, 0.5f, 1));
  s.SetFinal(1, 0.25f);
  fst::TropicalWeight tw;
  ASSERT_TRUE(fst::GetLinearSymbolSequence(s, &in, &out, &tw));
  EXPECT_EQ(in, (std::vector<int>{2}));
  EXPECT_EQ(out, (std::vector<int>{3}));
  // The arc cost 0.5 and the final cost 0.25 add up to 0.75.
  EXPECT_FLOAT_EQ(tw.Value(), 0.75f);
}
