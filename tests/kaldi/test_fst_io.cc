// Reading decoding graphs: vector and const FSTs, and files that are not.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "base/kaldi-error.h"
#include "fstext/kaldi-fst-io.h"
#include "fstext/kaldi-lattice.h"

using fst::StdArc;
using fst::StdVectorFst;

namespace {

std::string TempPath(const std::string &name) {
  return std::string(ZORVEL_BINARY_DIR) + "/fst-io-test-" + name;
}

// Builds the path 0, 1, 2 with a self-loop on state 1 and a final cost on state 2 alone. All costs
// are binary fractions, so float holds them exactly.
StdVectorFst Chain() {
  StdVectorFst g;
  for (int i = 0; i < 3; ++i) g.AddState();
  g.SetStart(0);
  g.AddArc(0, StdArc(1, 1, 0.5f, 1));
  g.AddArc(1, StdArc(2, 2, 0.25f, 2));
  g.AddArc(1, StdArc(1, 1, 0.0f, 1));
  g.SetFinal(2, 0.125f);
  return g;
}

}  // namespace

TEST(ReadFstKaldiGenericTest, ReadsVectorAndConstGraphs) {
  const StdVectorFst g = Chain();
  const std::string vector_path = TempPath("vector.fst"), const_path = TempPath("const.fst");
  ASSERT_TRUE(g.Write(vector_path));
  ASSERT_TRUE(fst::ConstFst<StdArc>(g).Write(const_path));
  for (const auto &[path, type] : {std::pair<std::string, std::string>{vector_path, "vector"},
                                   {const_path, "const"}}) {
    // The reader hands back a raw pointer that the caller owns.
    std::unique_ptr<fst::Fst<StdArc>> read(fst::ReadFstKaldiGeneric(path));
    ASSERT_TRUE(read) << path;
    EXPECT_EQ(read->Type(), type);
    // Equal walks both graphs through the general Fst interface, so a const graph can be compared
    // with the vector graph it was made from.
    EXPECT_TRUE(fst::Equal(g, *read));
  }
  std::remove(vector_path.c_str());
  std::remove(const_path.c_str());
}

TEST(ReadFstKaldiGenericTest, ReadsTheReferenceGraph) {
  std::unique_ptr<fst::Fst<StdArc>> graph(fst::ReadFstKaldiGeneric(
      std::string(ZORVEL_FIXTURES_DIR) + "/kaldi-ref/models/tdnn/HCLG.fst"));
  ASSERT_TRUE(graph);
  // The general Fst interface has no NumStates(), so the graph is copied into a vector FST to
  // count states.
  fst::StdVectorFst copy(*graph);
  EXPECT_EQ(copy.NumStates(), 1031);
  size_t arcs = 0;
  for (int s = 0; s < copy.NumStates(); ++s) arcs += copy.NumArcs(s);
  EXPECT_EQ(arcs, 2003u);
  EXPECT_EQ(copy.Start(), 0);
  // Final costs are negative log probabilities: 0.5 gives about 0.693.
  EXPECT_NEAR(copy.Final(1).Value(), -std::log(0.5), 1e-6);
  // Zero is an infinite cost, OpenFst's mark for a state that is not final.
  EXPECT_EQ(copy.Final(0), fst::TropicalWeight::Zero());
}

TEST(ReadFstKaldiGenericTest, RefusesWhatIsNotAStandardGraph) {
  const std::string missing = TempPath("missing.fst");
  const std::string garbage = TempPath("garbage.fst");
  const std::string lattice = TempPath("lattice.fst");
  const std::string truncated = TempPath("truncated.fst");
  // Clears what an earlier run may have left; the result is ignored because normally nothing is
  // there.
  std::remove(missing.c_str());
  { std::ofstream(garbage) << "0 1 1 1\n1\n"; }  // text form, not compiled
  {
    // A well-formed FST file whose arcs are not StdArc, so the refusal has to come from the arc
    // type.
    kaldi::Lattice lat;
    lat.AddState();
    lat.SetStart(0);
    ASSERT_TRUE(lat.Write(lattice));
  }
  {
    ASSERT_TRUE(Chain().Write(truncated));
    std::ifstream in(truncated, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // All bytes are in memory by now, so the same path can be reopened for writing, which empties
    // it.
    in.close();
    // The header stays whole and the last state's record is cut short, so the failure comes while
    // reading the body.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 10);
  }
  for (const std::string &path : {missing, garbage, lattice, truncated}) {
    // If the call throws, delete never runs; if it wrongly returns a graph, delete frees it.
    EXPECT_THROW(delete fst::ReadFstKaldiGeneric(path), kaldi::KaldiFatalError) << path;
    // With false as second argument the same failures are reported by a null pointer.
    EXPECT_EQ(fst::ReadFstKaldiGeneric(path, false), nullptr) << path;
  }
  for (const std::string &path : {garbage, lattice, truncated}) std::remove(path.c_str());
}
