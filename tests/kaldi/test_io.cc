// Stream I/O of the toolkit subset: basic types, tokens, integer vectors and
// headers in the binary and text forms, and opening objects by file name.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/io-funcs.h"
#include "matrix/kaldi-matrix.h"
#include "test_feat_support.h"
#include "util/kaldi-io.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;
using feat_test::RefPath;

namespace {

// Takes ints so that both 0xff and negative size bytes such as -4 can be listed; each is narrowed
// to one byte, -4 becoming 0xfc.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

template <typename T>
T RoundTrip(T value, bool binary) {
  // Writer and reader share one stream and are both told the form, as no header is written to tell
  // them apart.
  std::stringstream ss;
  WriteBasicType(ss, binary, value);
  T back;
  ReadBasicType(ss, binary, &back);
  return back;
}

TEST(BasicTypes, BinaryLayoutIsSizeByteThenLittleEndianValue) {
  struct Case {
    const char *what;
    std::string written;
    std::string expected;
  };
  // The type of the argument picks the overload and with it the size byte, hence the explicit
  // casts in the table.
  auto write = [](auto value) {
    std::ostringstream os;
    WriteBasicType(os, true, value);
    return os.str();
  };
  // The size byte is the width in bytes, negated for unsigned types, so uint16 gives -2. The value
  // follows with its low byte first: 258 is 0x0102 and is stored as 2, 1. A bool is a single
  // letter with no size byte.
  const Case cases[] = {
      {"int32 5", write(int32(5)), Bytes({4, 5, 0, 0, 0})},
      {"int32 -2", write(int32(-2)), Bytes({4, 0xfe, 0xff, 0xff, 0xff})},
      {"uint32 1 (negative size byte)", write(uint32(1)), Bytes({-4, 1, 0, 0, 0})},
      {"int64 258", write(int64(258)), Bytes({8, 2, 1, 0, 0, 0, 0, 0, 0})},
      {"uint16 3", write(uint16(3)), Bytes({-2, 3, 0})},
      {"int8 -1", write(int8(-1)), Bytes({1, 0xff})},
      {"float 1.0", write(1.0f), Bytes({4, 0, 0, 0x80, 0x3f})},
      {"double 2.0", write(2.0), Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x40})},
      {"bool true", write(true), "T"},
      {"bool false", write(false), "F"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.written, c.expected) << c.what;
}

TEST(BasicTypes, TextLayoutIsValueAndBlank) {
  std::ostringstream os;
  WriteBasicType(os, false, int32(-7));
  // One-byte integers must be printed as numbers, not as characters.
  WriteBasicType(os, false, uint8(200));
  WriteBasicType(os, false, 0.5f);
  WriteBasicType(os, false, true);
  // The blank after every value, the last one included, keeps it apart from whatever is written
  // next.
  EXPECT_EQ(os.str(), "-7 200 0.5 T ");
}

TEST(BasicTypes, RoundTripInBothForms) {
  for (bool binary : {true, false}) {
    EXPECT_EQ(RoundTrip(int32(-123456), binary), -123456);
    // Needs more than 32 bits, so a value cut to int32 on the way would show.
    EXPECT_EQ(RoundTrip(int64(1) << 40, binary), int64(1) << 40);
    // Lies above the int32 maximum of 2147483647, so reading it as signed would show.
    EXPECT_EQ(RoundTrip(uint32(4000000000u), binary), 4000000000u);
    EXPECT_EQ(RoundTrip(int8(-100), binary), -100);
    EXPECT_EQ(RoundTrip(uint8(255), binary), 255);
    EXPECT_EQ(RoundTrip(true, binary), true);
    EXPECT_EQ(RoundTrip(false, binary), false);
    EXPECT_EQ(RoundTrip(0.1f, binary), 0.1f);
    // Text keeps the stream's precision; binary keeps every bit.
    if (binary) {
      EXPECT_EQ(RoundTrip(0.1, binary), 0.1);
    }
  }
}

TEST(BasicTypes, FloatAndDoubleReadEachOther) {
  std::stringstream a;
  // The size byte, 8 or 4, tells the reader which type was stored, and the value is then
  // converted. 0.25 and 0.75 are exact in both types, so the comparisons can be exact.
  WriteBasicType(a, true, 0.25);
  float f;
  ReadBasicType(a, true, &f);
  EXPECT_EQ(f, 0.25f);
  std::stringstream b;
  WriteBasicType(b, true, 0.75f);
  double d;
  ReadBasicType(b, true, &d);
  EXPECT_EQ(d, 0.75);
}

TEST(BasicTypes, WrongSizeOrEndOfStreamIsAnError) {
  ExpectKaldiError([] {
    std::stringstream ss;
    // Writes the size byte 8, while the int32 reader below wants 4; it must stop there and not
    // take part of the value.
    WriteBasicType(ss, true, int64(1));
    int32 i;
    ReadBasicType(ss, true, &i);
  }, "did not get expected integer type, 8 vs. 4");
  ExpectKaldiError([] {
    std::stringstream ss;
    // The stream is empty, so even the size byte is missing.
    int32 i;
    ReadBasicType(ss, true, &i);
  }, "encountered end of stream");
  ExpectKaldiError([] {
    std::stringstream ss(Bytes({4, 1, 0}));  // value cut short
    int32 i;
    ReadBasicType(ss, true, &i);
  }, "Read failure in ReadBasicType");
  ExpectKaldiError([] {
    std::stringstream ss("x");
    bool b;
    ReadBasicType(ss, false, &b);
  }, "Read failure in ReadBasicType<bool>");
  ExpectKaldiError([] {
    std::stringstream ss("abc");
    float f;
    ReadBasicType(ss, false, &f);
  }, "ReadBasicType: failed to read");
}

TEST(Tokens, WriteReadPeekExpect) {
  for (bool binary : {true, false}) {
    std::stringstream ss;
    WriteToken(ss, binary, "<Nnet3>");
    WriteToken(ss, binary, "<Dim>");
    WriteBasicType(ss, binary, int32(40));
    WriteToken(ss, binary, "FM");
    WriteToken(ss, binary, "<End>");
    // PeekToken skips the opening bracket and returns the letter after it. The whole token must
    // still be readable, as the next line expects it in full.
    EXPECT_EQ(PeekToken(ss, binary), 'N');
    ExpectToken(ss, binary, "<Nnet3>");
    // The first token is optional: when it is absent, the second must match at once.
    ExpectOneOrTwoTokens(ss, binary, "<Foo>", "<Dim>");
    int32 dim;
    ReadBasicType(ss, binary, &dim);
    EXPECT_EQ(dim, 40);
    // In text form a blank follows the 40, yet the same F is expected in both forms. Unlike
    // PeekToken, Peek gives the next character itself.
    EXPECT_EQ(Peek(ss, binary), 'F');
    std::string tok;
    ReadToken(ss, binary, &tok);
    EXPECT_EQ(tok, "FM");
    ExpectOneOrTwoTokens(ss, binary, "<Missing>", "<End>");
  }
}

TEST(Tokens, Errors) {
  ExpectKaldiError([] {
    // The trailing blank lets the token be read properly, so the mismatch is what raises the
    // error.
    std::stringstream ss("<Foo> ");
    ExpectToken(ss, false, "<Bar>");
  }, "Expected token \"<Bar>\", got instead \"<Foo>\".");
  ExpectKaldiError([] {
    std::stringstream ss;
    // Blanks end a token, so this one would be read back as two; the writer refuses it.
    WriteToken(ss, false, "two words");
  }, "contains space");
  ExpectKaldiError([] {
    std::stringstream ss("<Foo>");  // no blank after the token
    std::string t;
    ReadToken(ss, false, &t);
  }, "expected space after token");
  ExpectKaldiError([] {
    std::stringstream ss("<A> ");
    ExpectOneOrTwoTokens(ss, false, "<B>", "<C>");
  }, "Expecting token <B> or <C> but got <A>");
}

TEST(IntegerVectors, BothFormsRoundTrip) {
  const std::vector<int32> v = {3, -1, 0, 1 << 20};
  const std::vector<std::pair<int32, int32> > p = {{1, 2}, {-3, 4}};
  for (bool binary : {true, false}) {
    std::stringstream ss;
    // Three vectors follow each other in one stream, so each reader must stop exactly at the end
    // of its own or the next one fails.
    WriteIntegerVector(ss, binary, v);
    WriteIntegerVector(ss, binary, std::vector<int32>());
    WriteIntegerPairVector(ss, binary, p);
    // The second vector starts non-empty to show that reading an empty one clears old content.
    std::vector<int32> back, empty = {9};
    std::vector<std::pair<int32, int32> > pback;
    ReadIntegerVector(ss, binary, &back);
    ReadIntegerVector(ss, binary, &empty);
    ReadIntegerPairVector(ss, binary, &pback);
    EXPECT_EQ(back, v);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(pback, p);
  }
  std::ostringstream text;
  WriteIntegerVector(text, false, v);
  WriteIntegerPairVector(text, false, p);
  EXPECT_EQ(text.str(), "[ 3 -1 0 1048576 ]\n[ 1,2 -3,4 ]\n");
  std::ostringstream bin;
  WriteIntegerVector(bin, true, std::vector<int32>{7});
  // One size byte serves the whole vector, then come the int32 count 1 and the element 7 without a
  // size byte of its own.
  EXPECT_EQ(bin.str(), Bytes({4, 1, 0, 0, 0, 7, 0, 0, 0}));
}

TEST(IntegerVectors, BadInputIsAnError) {
  ExpectKaldiError([] {
    std::stringstream ss("3 4 ]");
    std::vector<int32> v;
    ReadIntegerVector(ss, false, &v);
  }, "expected to see [");
  ExpectKaldiError([] {
    std::stringstream ss("[ 1 x ]");
    std::vector<int32> v;
    ReadIntegerVector(ss, false, &v);
  }, "ReadIntegerVector: read failure");
  ExpectKaldiError([] {
    // Announces 8-byte elements to a reader of int32.
    std::stringstream ss(Bytes({8, 1, 0, 0, 0}));
    std::vector<int32> v;
    ReadIntegerVector(ss, true, &v);
  }, "expected to see type of size 4");
  ExpectKaldiError([] {
    std::stringstream ss(Bytes({4, 2, 0, 0, 0, 1, 0, 0, 0}));  // second element missing
    std::vector<int32> v;
    ReadIntegerVector(ss, true, &v);
  }, "the stream ends before the 2 elements it announces");
  ExpectKaldiError([] {
    // A count of 2^31 - 1 is refused before anything is allocated for it.
    std::stringstream ss(Bytes({4, 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}));
    // A pair of int32 takes 8 bytes, so the announced count would need about 16 GiB, while only 4
    // bytes follow it.
    std::vector<std::pair<int32, int32> > v;
    ReadIntegerPairVector(ss, true, &v);
  }, "the stream ends before the 2147483647 elements");
}

TEST(StreamHeader, BinaryHeaderIsZeroB) {
  std::ostringstream bin, text;
  InitKaldiOutputStream(bin, true);
  InitKaldiOutputStream(text, false);
  // The length 2 is given because a string built from the bare literal would end at its leading
  // zero byte.
  EXPECT_EQ(bin.str(), std::string("\0B", 2));
  EXPECT_EQ(text.str(), "");
  // The stream default of 6 digits is too few for a float.
  EXPECT_GE(text.precision(), 7);
  bool binary = false;
  std::istringstream a(std::string("\0BFM ", 5));
  EXPECT_TRUE(InitKaldiInputStream(a, &binary));
  EXPECT_TRUE(binary);
  // The two header bytes are consumed, leaving the stream at the first byte of the object.
  EXPECT_EQ(a.peek(), 'F');
  // Text has no header, so a first byte other than zero means text.
  std::istringstream b(" [ 1 ]");
  EXPECT_TRUE(InitKaldiInputStream(b, &binary));
  EXPECT_FALSE(binary);
  // A zero byte not followed by B is neither form; this is reported by the return value, not by an
  // exception.
  std::istringstream c(std::string("\0X", 2));
  EXPECT_FALSE(InitKaldiInputStream(c, &binary));
}

TEST(FileAccess, ReadKaldiObjectReadsThePriorFilesOfBothModels) {
  for (const char *model : {"tdnn", "stats"}) {
    std::string path = RefPath(std::string("models/") + model + "/post_output.vec");
    ASSERT_TRUE(feat_test::FileExists(path)) << path;
    Matrix<BaseFloat> m;
    ReadKaldiObject(path, &m);
    ASSERT_EQ(m.NumRows(), 1);
    ASSERT_EQ(m.NumCols(), 2);
    EXPECT_EQ(m(0, 0), 3000.0f);
    EXPECT_EQ(m(0, 1), 1000.0f);
    // The same one-row file must also load as a vector, and into double although it was read as
    // BaseFloat above.
    Vector<double> v;
    ReadKaldiObject(path, &v);
    ASSERT_EQ(v.Dim(), 2);
    EXPECT_EQ(v(1), 1000.0);
    // Starts as the opposite of the expected value, so the check passes only if Input sets it.
    bool binary = true;
    Input in(path, &binary);
    EXPECT_FALSE(binary);
  }
}

TEST(FileAccess, WriteKaldiObjectRoundTripsInBothForms) {
  Matrix<BaseFloat> m(3, 5);
  m.SetRandn();
  for (bool binary : {true, false}) {
    std::string path = testing::TempDir() + "/feat_io_roundtrip.mat";
    WriteKaldiObject(m, path, binary);
    Matrix<BaseFloat> back;
    ReadKaldiObject(path, &back);
    ASSERT_EQ(back.NumRows(), 3);
    ASSERT_EQ(back.NumCols(), 5);
    // Binary keeps every bit; text keeps 7 significant digits.
    if (binary) {
      EXPECT_TRUE(back.Equal(m));
    } else {
      // Seven digits put a value between 1 and 10 within about 5e-7 of the original, so 1e-5
      // leaves ample room for normal random numbers.
      EXPECT_LT(feat_test::MaxAbsDiff(back, m), 1e-5);
    }
    // Starts out wrong on purpose in both rounds, so Input has to find the form from the file
    // itself.
    bool is_binary = !binary;
    Input in(path, &is_binary);
    EXPECT_EQ(is_binary, binary);
    std::remove(path.c_str());
  }
}

TEST(FileAccess, MissingFileIsAnError) {
  ExpectKaldiError([] {
    Matrix<BaseFloat> m;
    ReadKaldiObject("/nonexistent/dir/post_output.vec", &m);
  }, "Error opening input stream /nonexistent/dir/post_output.vec");
  // Open reports failure by returning false, where ReadKaldiObject above throws.
  Input in;
  bool binary;
  EXPECT_FALSE(in.Open("/nonexistent/file", &binary));
  // The directory does not exist, so the file cannot be created; the Output constructor raises the
  // error itself.
  ExpectKaldiError([] { Output out("/nonexistent/dir/out.mat", true); },
                   "Error opening output stream");
}

}  // namespace
