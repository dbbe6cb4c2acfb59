// Reading raw nnet3 models: the fixture models in both forms, their context
// and modulus, collapsing, and broken models that must be refused.
#include <fstream>
#include <sstream>

#include "nnet3/nnet-simple-component.h"
#include "nnet_test_util.h"

using namespace kaldi;
using namespace kaldi::nnet3;
using nnet_test::KaldiRef;

namespace {

// Opened in binary mode so the bytes come back unchanged, which the byte-for-byte comparison of
// final.raw needs. A missing file is a non-fatal failure: the test carries on with an empty
// string.
std::string FileText(const std::string &path) {
  std::ifstream is(path, std::ios::binary);
  EXPECT_TRUE(is.good()) << "missing reference file " << path;
  std::ostringstream os;
  os << is.rdbuf();
  return os.str();
}

// Serialized bytes stand in for an equality test between networks. No two-byte binary header is
// added here, so a comparison with a file on disk has to prepend it.
std::string Written(const Nnet &nnet, bool binary) {
  std::ostringstream os;
  nnet.Write(os, binary);
  return os.str();
}

// The value after "key: " in nnet3-info output.
int32 InfoValue(const std::string &info, const std::string &key) {
  // Takes the first place the key text occurs. With "modulus: 18" at pos 0, the offset is 7 + 2 =
  // 9, and atoi reads 18 and stops at the first non-digit.
  size_t pos = info.find(key + ": ");
  // EXPECT does not leave the function, so the return below still has to handle npos; -1 then goes
  // to the caller.
  EXPECT_NE(pos, std::string::npos) << key;
  return pos == std::string::npos ? -1 : std::atoi(info.c_str() + pos + key.size() + 2);
}

// The parameter is the model's directory name under models/; the fixture holds no state, so each
// test reads its own networks.
class FixtureModel : public ::testing::TestWithParam<const char *> {};

TEST_P(FixtureModel, TextAndBinaryFormsReadToTheSameNetwork) {
  const std::string dir = std::string("models/") + GetParam();
  Nnet from_raw, from_txt;
  nnet_test::ReadNnet(KaldiRef(dir + "/final.raw"), &from_raw);
  nnet_test::ReadNnet(KaldiRef(dir + "/final.txt"), &from_txt);
  EXPECT_EQ(from_raw.NumComponents(), from_txt.NumComponents());
  // Compared in both forms because the binary one shows differences in the stored values that
  // rounding in the text could hide.
  EXPECT_EQ(Written(from_raw, true), Written(from_txt, true));
  EXPECT_EQ(Written(from_raw, false), Written(from_txt, false));
  // The toolkit's own binary form comes back byte for byte (after the
  // two-byte binary header).
  EXPECT_EQ(std::string("\0B", 2) + Written(from_raw, true), FileText(KaldiRef(dir + "/final.raw")));

  // Writing and reading again changes nothing.
  Nnet again;
  std::istringstream is(Written(from_txt, false));
  // Read is told the form directly, since Written puts no header in the stream from which it could
  // be detected.
  again.Read(is, false);
  EXPECT_EQ(Written(again, false), Written(from_txt, false));
}

TEST_P(FixtureModel, ContextModulusAndSizeAsNnet3Info) {
  const std::string dir = std::string("models/") + GetParam();
  Nnet nnet;
  nnet_test::ReadNnet(KaldiRef(dir + "/final.raw"), &nnet);
  const std::string info = FileText(KaldiRef(dir + "/nnet3-info.txt"));
  int32 left, right;
  ComputeSimpleNnetContext(nnet, &left, &right);
  EXPECT_EQ(left, InfoValue(info, "left-context"));
  EXPECT_EQ(right, InfoValue(info, "right-context"));
  EXPECT_EQ(nnet.Modulus(), InfoValue(info, "modulus"));
  EXPECT_EQ(NumParameters(nnet), InfoValue(info, "num-parameters"));
  EXPECT_EQ(nnet.InputDim("input"), 40);
  EXPECT_EQ(nnet.OutputDim("output"), 2);
  // NnetInfo prints the same "key: value" lines as the stored nnet3-info output, so InfoValue can
  // parse both.
  const std::string ours = NnetInfo(nnet);
  EXPECT_EQ(InfoValue(ours, "left-context"), left);
  EXPECT_EQ(InfoValue(ours, "modulus"), nnet.Modulus());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureModel, ::testing::Values("tdnn", "stats"));

// Literal values, so this check does not depend on the stored nnet3-info text that the
// parameterized test reads.
TEST(NnetContext, FixtureValues) {
  struct Row {
    const char *model;
    int32 left, right, modulus;
  } rows[] = {{"tdnn", 9, 9, 1}, {"stats", 24, 46, 18}};
  for (const Row &r : rows) {
    Nnet nnet;
    nnet_test::ReadNnet(KaldiRef(std::string("models/") + r.model + "/final.raw"), &nnet);
    int32 left, right;
    ComputeSimpleNnetContext(nnet, &left, &right);
    EXPECT_EQ(left, r.left) << r.model;
    EXPECT_EQ(right, r.right) << r.model;
    EXPECT_EQ(nnet.Modulus(), r.modulus) << r.model;
  }
}

TEST(CollapseModel, StatsModelAsToolkitPreparesIt) {
  Nnet ours, reference;
  nnet_test::ReadPreparedNnet(KaldiRef("models/stats/final.raw"), &ours);
  nnet_test::ReadNnet(KaldiRef("reference/stats_final_prepared_for_test.txt"), &reference);
  // Structure is compared first, through component count and config lines; the parameters are then
  // compared for the one component looked up below.
  ASSERT_EQ(ours.NumComponents(), reference.NumComponents());
  std::vector<std::string> ours_lines, ref_lines;
  ours.GetConfigLines(&ours_lines);
  reference.GetConfigLines(&ref_lines);
  EXPECT_EQ(ours_lines, ref_lines);
  // GetComponentIndex gives -1 for an unknown name, so the index must be asserted before
  // GetComponent uses it.
  int32 c_ours = ours.GetComponentIndex("lda.tdnn1.affine");
  int32 c_ref = reference.GetComponentIndex("lda.tdnn1.affine");
  ASSERT_GE(c_ours, 0);
  ASSERT_GE(c_ref, 0);
  auto *a = dynamic_cast<const AffineComponent *>(ours.GetComponent(c_ours));
  auto *b = dynamic_cast<const AffineComponent *>(reference.GetComponent(c_ref));
  ASSERT_TRUE(a != NULL && b != NULL);
  // The cast also succeeds for classes derived from AffineComponent; comparing Type() pins the
  // exact class.
  EXPECT_EQ(a->Type(), "AffineComponent");
  // The reference was printed with 7 significant digits.
  EXPECT_TRUE(a->LinearParams().ApproxEqual(b->LinearParams(), 1e-5f));
  // ApproxEqual's tolerance is relative to the size of the vector, not an absolute bound per
  // element.
  EXPECT_TRUE(a->BiasParams().ApproxEqual(b->BiasParams(), 1e-5f));
}

TEST(CollapseModel, TdnnModelIsLeftAsItIs) {
  Nnet nnet;
  nnet_test::ReadNnet(KaldiRef("models/tdnn/final.raw"), &nnet);
  // CollapseModel changes its argument in place, so it works on a copy and the network as read
  // stays available for comparison.
  Nnet collapsed(nnet);
  CollapseModel(CollapseModelConfig(), &collapsed);
  EXPECT_EQ(Written(collapsed, false), Written(nnet, false));
}

// Small broken models made from the text form of the tdnn model.
TEST(BrokenModels, AreRefusedWithAClearMessage) {
  const std::string text = FileText(KaldiRef("models/tdnn/final.txt"));
  ASSERT_FALSE(text.empty());
  // Changes only the first occurrence, in a copy. If the pattern is no longer in the model, the
  // EXPECT reports it rather than letting the row pass an unmodified model unnoticed.
  auto replaced = [&](const std::string &from, const std::string &to) {
    std::string s = text;
    size_t pos = s.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) s.replace(pos, from.size(), to);
    return s;
  };
  std::string deep = "tdnn1.affine";
  // Each pass wraps the previous descriptor once more: the first gives Sum(tdnn1.affine, Const(0,
  // 64)), and the last leaves 200 nested Sums.
  for (int i = 0; i < 200; i++) deep = "Sum(" + deep + ", Const(0, 64))";
  // The model is an owned string because substr and replaced return temporaries. In the dimension
  // row, 215 = 5 x 43 against 200 = 5 x 40, so the expected message changes if either the input
  // dimension or the splicing does.
  struct Row {
    const char *what;
    std::string model;
    const char *message;
  } rows[] = {
      {"truncated in a matrix", text.substr(0, text.size() / 2), ""},
      {"truncated in the config", text.substr(0, 200), "config section"},
      {"truncated before the end tag", text.substr(0, text.rfind("</Nnet3>")), "</Nnet3>"},
      {"unknown component", replaced("<RectifiedLinearComponent>", "<RectifiedCubicComponent>"),
       "Unknown component type RectifiedCubicComponent"},
      {"input dimension mismatch", replaced("input-node name=input dim=40", "input-node name=input dim=43"),
       "got 215, expected 200"},
      {"unknown node", replaced("input=tdnn1.affine", "input=tdnn9.affine"), "tdnn9.affine"},
      {"empty", "", ""},
      {"dim-range of a dim-range",
       replaced("input-node name=input dim=40\n",
                "input-node name=input dim=40\ndim-range-node name=a input-node=b dim-offset=0 dim=1\n"
                "dim-range-node name=b input-node=a dim-offset=0 dim=1\n"),
       "component or input node"},
      {"descriptor nested too deeply", replaced("input=tdnn1.affine", "input=" + deep), "nested too deeply"},
  };
  for (const Row &r : rows) {
    Nnet nnet;
    // The error comes back as text, and an empty result means the model was accepted.
    std::string err = nnet_test::ReadNnetFromString(r.model, &nnet);
    EXPECT_FALSE(err.empty()) << r.what;
    // A substring match, so the message may carry further context around the expected words.
    EXPECT_NE(err.find(r.message), std::string::npos) << r.what << ": " << err;
  }

  // The binary form cut anywhere is refused too.
  const std::string raw = FileText(KaldiRef("models/tdnn/final.raw"));
  // The size_t cast gives the list a single element type. The cut counts bytes after the header:
  // raw.size() - 10 bytes starting at offset 2 end 8 bytes short of the file's end.
  for (size_t cut : {size_t(10), raw.size() / 3, raw.size() - 10}) {
    // Starts at offset 2 because Read is called directly with binary set and expects the stream to
    // be past the header.
    std::istringstream is(raw.substr(2, cut));
    Nnet nnet;
    EXPECT_THROW(nnet.Read(is, true), KaldiFatalError) << "cut at " << cut;
  }
}

}  // namespace
