// Config files and string utilities: "--name=value" lines, '#' comments, blank
// lines, true/false booleans, '_' read as '-', and errors that name the bad
// option or value in the toolkit's words.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_feat_support.h"
#include "util/parse-options.h"
#include "util/text-utils.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;
using feat_test::RefPath;

namespace {

// Holds one field for each value type the tests parse: float, bool, signed and unsigned 32-bit
// integer, double and string. The defaults differ from the values ReadsEveryLineForm writes, so a
// line that was skipped would leave its default behind and fail there.
struct SampleOptions {
  float sample_frequency = 16000.0f;
  bool use_energy = true;
  int32 num_ceps = 13;
  uint32 seed = 0;
  double cutoff = 0.0;
  std::string name = "none";
  // Hands out the addresses of the fields, so the object has to outlive the parse that writes
  // through them.
  void Register(OptionsItf *opts) {
    opts->Register("sample-frequency", &sample_frequency, "rate in Hz");
    opts->Register("use-energy", &use_energy, "use energy");
    // Registered with an underscore although the tests write --num-ceps and --NUM-CEPS: names have
    // to match whatever the case or the separator, on the registering side too.
    opts->Register("num_ceps", &num_ceps, "number of cepstra");
    opts->Register("seed", &seed, "seed");
    opts->Register("cutoff", &cutoff, "cutoff");
    opts->Register("name", &name, "name");
  }
};

// The stream is closed when the function returns, so the text is on disk before the caller opens
// the path. A repeated name overwrites the earlier file; removing it is left to the caller.
std::string WriteTemp(const std::string &name, const std::string &text) {
  std::string path = testing::TempDir() + "/" + name;
  std::ofstream os(path.c_str());
  os << text;
  return path;
}

TEST(ConfigFile, ReadsEveryLineForm) {
  std::string path = WriteTemp("feat_cfg_forms.conf",
                               "# a comment line\n"
                               "\n"
                               "--sample-frequency=8000   # trailing comment\n"
                               "  --use_energy=false\n"
                               "--NUM-CEPS=40\n"
                               "--seed=7\r\n"
                               "--cutoff=-1.5e-3\n"
                               "--name= two words \n");
  SampleOptions o;
  ReadConfigFromFile(path, &o);
  EXPECT_EQ(o.sample_frequency, 8000.0f);
  EXPECT_FALSE(o.use_energy);
  EXPECT_EQ(o.num_ceps, 40);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_DOUBLE_EQ(o.cutoff, -1.5e-3);
  // The blanks around the value go, the one between the words stays.
  EXPECT_EQ(o.name, "two words");
  std::remove(path.c_str());
}

TEST(ConfigFile, BooleanSpellings) {
  struct Case {
    const char *line;
    bool expected;
  };
  // A boolean may stand without a value and then means true. With an equals sign and nothing after
  // it, it is an error, which ErrorsNameTheOptionOrValue covers.
  const Case cases[] = {{"--use-energy=true", true},  {"--use-energy=false", false},
                        {"--use-energy=T", true},     {"--use-energy=f", false},
                        {"--use-energy=1", true},     {"--use-energy=0", false},
                        {"--use-energy", true},       {"--use-energy=FALSE", false}};
  for (const Case &c : cases) {
    std::string path = WriteTemp("feat_cfg_bool.conf", std::string(c.line) + "\n");
    SampleOptions o;
    // Starts from the opposite of the expected value, so a line that had no effect fails: for
    // --use-energy=0 the field starts as true and has to become false.
    o.use_energy = !c.expected;
    ReadConfigFromFile(path, &o);
    EXPECT_EQ(o.use_energy, c.expected) << c.line;
    std::remove(path.c_str());
  }
}

TEST(ConfigFile, ReadsTheFixtureConfigs) {
  // Every fixture config names MFCC options; here only the ones this struct knows.
  for (const char *file : {"conf/mfcc_default.conf", "conf/mfcc_hires.conf",
                           "models/tdnn/mfcc.conf", "models/stats/mfcc.conf"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(feat_test::FileExists(RefPath(file)));
    // Register is not virtual and hides the base's, so the static type of &o decides which one
    // runs. Through a SampleOptions pointer, --dither would be unknown and the read would fail.
    struct MfccLike : SampleOptions {
      float dither = 1.0f, low_freq = 20.0f, high_freq = 0.0f;
      int32 num_mel_bins = 23;
      void Register(OptionsItf *opts) {
        SampleOptions::Register(opts);
        opts->Register("dither", &dither, "");
        opts->Register("low-freq", &low_freq, "");
        opts->Register("high-freq", &high_freq, "");
        opts->Register("num-mel-bins", &num_mel_bins, "");
      }
    } o;
    ReadConfigFromFile(RefPath(file), &o);
    EXPECT_EQ(o.sample_frequency, 8000.0f);
    // The struct's default is 1, so 0 can only have come from the file.
    EXPECT_EQ(o.dither, 0.0f);
    if (std::string(file) != "conf/mfcc_default.conf") {
      EXPECT_FALSE(o.use_energy);
      EXPECT_EQ(o.num_mel_bins, 40);
      EXPECT_EQ(o.num_ceps, 40);
      EXPECT_EQ(o.low_freq, 40.0f);
      // Kaldi takes a high-freq of zero or less as an offset from the Nyquist frequency, here 4000
      // - 200 = 3800 Hz. Reading the config keeps the raw -200.
      EXPECT_EQ(o.high_freq, -200.0f);
    } else {
      // Both values equal the struct's defaults, so they hold whether the file states them or
      // leaves them out.
      EXPECT_TRUE(o.use_energy);
      EXPECT_EQ(o.num_ceps, 13);
    }
  }
}

TEST(ConfigFile, ErrorsNameTheOptionOrValue) {
  struct Case {
    const char *text;
    const char *message;
  };
  // The type of the registered field decides what is valid: -1 fails for seed because it is
  // unsigned, and 3.5 fails for num-ceps rather than being cut to 3. Only a boolean may omit its
  // value, hence the error for a bare --name.
  const Case cases[] = {
      {"--unknown-option=1\n", "Invalid option --unknown-option=1 in config file"},
      {"--num-ceps=abc\n", "Invalid integer option \"abc\""},
      {"--num-ceps=3.5\n", "Invalid integer option \"3.5\""},
      {"--seed=-1\n", "Invalid integer option \"-1\""},
      {"--sample-frequency=fast\n", "Invalid floating-point option \"fast\""},
      {"--use-energy=maybe\n", "Invalid format for boolean argument [expected true or false]: maybe"},
      {"--use-energy=\n", "Invalid option --use-energy="},
      {"--name\n", "Invalid option --name (option format is --x=y)."},
      {"--=3\n", "Invalid option (no key): --=3"},
      {"sample-frequency=8000\n", "line 1 does not look like a line from a Kaldi command-line"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = WriteTemp("feat_cfg_bad.conf", c.text);
    ExpectKaldiError([&] {
      // A fresh object for each case, so nothing carries over from the one before.
      SampleOptions o;
      ReadConfigFromFile(path, &o);
    }, c.message);
    std::remove(path.c_str());
  }
  ExpectKaldiError([] {
    SampleOptions o;
    ReadConfigFromFile("/nonexistent/mfcc.conf", &o);
  }, "Cannot open config file: /nonexistent/mfcc.conf");
}

TEST(ConfigFile, CommandLineReadsOptionsAndPositionalArguments) {
  SampleOptions o;
  ParseOptions po("usage");
  o.Register(&po);
  const char *argv[] = {"prog", "--num-ceps=20", "--use-energy=false", "in.wav", "out.ark"};
  // The count includes the program name, which is neither option nor argument: five entries give
  // two options and two positional arguments.
  po.Read(5, argv);
  EXPECT_EQ(o.num_ceps, 20);
  EXPECT_FALSE(o.use_energy);
  ASSERT_EQ(po.NumArgs(), 2);
  EXPECT_EQ(po.GetArg(1), "in.wav");
  // Positional arguments count from 1, so 3 is one past the last; GetOptArg answers that with an
  // empty string.
  EXPECT_EQ(po.GetOptArg(3), "");
  const char *bad[] = {"prog", "--nope=1"};
  ExpectKaldiError([&] { po.Read(2, bad); }, "Invalid option --nope=1");
}

TEST(TextUtils, SplitTrimAndConvert) {
  std::vector<std::string> parts;
  // The flag tells whether empty fields are dropped. With false, the gap between the two commas
  // stays as an empty string.
  SplitStringToVector("a,b,,c", ",", false, &parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "", "c"}));
  SplitStringToVector(" a  b ", " ", true, &parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b"}));
  // parts still holds two entries from the call before, so this also shows that the output is
  // cleared.
  SplitStringToVector("", ",", true, &parts);
  EXPECT_TRUE(parts.empty());
  std::string s = " \t x y \n";
  Trim(&s);
  EXPECT_EQ(s, "x y");
  std::string first, rest;
  // The split takes the whole run of blanks after the key, and the trailing blank goes as well.
  SplitStringOnFirstSpace("key  value here ", &first, &rest);
  EXPECT_EQ(first, "key");
  EXPECT_EQ(rest, "value here");

  int32 i = 0;
  EXPECT_TRUE(ConvertStringToInteger(" -42 ", &i));
  EXPECT_EQ(i, -42);
  EXPECT_FALSE(ConvertStringToInteger("42x", &i));
  EXPECT_FALSE(ConvertStringToInteger("", &i));
  // Above the int32 maximum of 2147483647, so it is refused rather than wrapped; the same text
  // fits a uint32 below.
  EXPECT_FALSE(ConvertStringToInteger("3000000000", &i));
  uint32 u = 0;
  // A minus sign has to be refused, not wrapped to 4294967295.
  EXPECT_FALSE(ConvertStringToInteger("-1", &u));
  EXPECT_TRUE(ConvertStringToInteger("3000000000", &u));
  float f = 0;
  EXPECT_TRUE(ConvertStringToReal("1.5e2", &f));
  EXPECT_EQ(f, 150.0f);
  EXPECT_TRUE(ConvertStringToReal("-inf", &f));
  // isinf is true for either sign, so the sign needs its own check.
  EXPECT_TRUE(std::isinf(f) && f < 0);
  EXPECT_FALSE(ConvertStringToReal("1.5.2", &f));
  double d = 0;
  EXPECT_FALSE(ConvertStringToReal("abc", &d));
  std::vector<int32> ints;
  EXPECT_TRUE(SplitStringToIntegers("1:2:3", ":", false, &ints));
  EXPECT_EQ(ints, (std::vector<int32>{1, 2, 3}));
  // One bad field fails the whole call, even though the 1 before it is valid.
  EXPECT_FALSE(SplitStringToIntegers("1:a", ":", false, &ints));
  std::vector<float> floats;
  EXPECT_TRUE(SplitStringToFloats("0.5,2", ",", false, &floats));
  EXPECT_EQ(floats.size(), 2u);
}

}  // namespace
