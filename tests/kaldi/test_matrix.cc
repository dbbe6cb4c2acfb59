// Matrices and vectors of the toolkit subset: arithmetic against plain loops,
// both stream forms and their exact layout, the other precision, compressed
// forms, broken input, every matrix file of the reference fixtures, and the
// real FFT and DCT the features use.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "matrix/compressed-matrix.h"
#include "matrix/kaldi-matrix.h"
#include "matrix/matrix-functions.h"
#include "test_feat_support.h"
#include "util/kaldi-io.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;
using feat_test::RefPath;

namespace {

// Empty fixture with no shared state. It exists so that gtest builds each TYPED_TEST below once
// per type in RealTypes; inside a test body that type is TypeParam.
template <typename Real>
class MatrixTyped : public ::testing::Test {};
typedef ::testing::Types<float, double> RealTypes;
TYPED_TEST_SUITE(MatrixTyped, RealTypes);

// Rows enter linearly and columns by their square, so swapping the two indices gives another
// value: with start 0, (1, 0) is 0.37 but (0, 1) is -0.11. The sum is formed in double and rounded
// to Real once.
template <typename Real>
Matrix<Real> Filled(MatrixIndexT rows, MatrixIndexT cols, double start) {
  Matrix<Real> m(rows, cols);
  for (MatrixIndexT r = 0; r < rows; r++)
    for (MatrixIndexT c = 0; c < cols; c++) m(r, c) = static_cast<Real>(start + 0.37 * r - 0.11 * c * c);
  return m;
}

TYPED_TEST(MatrixTyped, AddMatMatMatchesLoopsForEveryTransposition) {
  typedef TypeParam Real;
  // Three different sizes, so an implementation that mixes up two dimensions cannot pass by
  // accident. C is 5 x 3 throughout; A is stored as 7 x 5 and B as 3 x 7 when their transposed
  // form is under test.
  const MatrixIndexT m = 5, k = 7, n = 3;
  for (MatrixTransposeType ta : {kNoTrans, kTrans}) {
    for (MatrixTransposeType tb : {kNoTrans, kTrans}) {
      Matrix<Real> A = (ta == kNoTrans) ? Filled<Real>(m, k, 0.5) : Filled<Real>(k, m, 0.5);
      Matrix<Real> B = (tb == kNoTrans) ? Filled<Real>(k, n, -1.0) : Filled<Real>(n, k, -1.0);
      // expected starts as a copy of C taken before the product, because the 3.0 * C term needs
      // the old contents.
      Matrix<Real> C = Filled<Real>(m, n, 2.0), expected(C);
      for (MatrixIndexT i = 0; i < m; i++) {
        for (MatrixIndexT j = 0; j < n; j++) {
          double sum = 0;
          for (MatrixIndexT l = 0; l < k; l++)
            sum += (ta == kNoTrans ? A(i, l) : A(l, i)) * (tb == kNoTrans ? B(l, j) : B(j, l));
          // The old value is read from the same cell that is overwritten. This works because each
          // cell is visited once.
          expected(i, j) = static_cast<Real>(0.5 * sum + 3.0 * expected(i, j));
        }
      }
      // Neither scale is 0 or 1, so ignoring either of them would show in the result.
      C.AddMatMat(0.5, A, ta, B, tb, 3.0);
      for (MatrixIndexT i = 0; i < m; i++)
        for (MatrixIndexT j = 0; j < n; j++)
          EXPECT_NEAR(C(i, j), expected(i, j), 1e-4) << ta << " " << tb;
    }
  }
}

TYPED_TEST(MatrixTyped, ElementwiseRowAndColumnOperations) {
  typedef TypeParam Real;
  // orig keeps the untouched values; the closed formula and the later blocks of this test read it
  // after M has been changed.
  Matrix<Real> M = Filled<Real>(3, 4, 1.0), orig(M);
  Vector<Real> row_vec(4), col_vec(3);
  for (int i = 0; i < 4; i++) row_vec(i) = i + 1;
  for (int i = 0; i < 3; i++) col_vec(i) = 10 * (i + 1);
  // The order matters: both additions come before both multiplications, as in the formula checked
  // below. For element (1, 1): 1.26 + 2 * 2 + 20 = 25.26, then * 2 * 20 = 1010.4.
  M.AddVecToRows(2.0, row_vec);
  M.AddVecToCols(1.0, col_vec);
  M.MulColsVec(row_vec);
  M.MulRowsVec(col_vec);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 4; c++)
      EXPECT_NEAR(M(r, c), (orig(r, c) + 2 * row_vec(c) + col_vec(r)) * row_vec(c) * col_vec(r),
                  1e-3);

  // T is given the transposed shape up front, as the copy fills an existing matrix. Subtracting T
  // transposed from a copy of orig must then cancel every element.
  Matrix<Real> T(4, 3);
  T.CopyFromMat(orig, kTrans);
  Matrix<Real> back(orig);
  back.AddMat(-1.0, T, kTrans);
  EXPECT_TRUE(back.IsZero());

  Vector<Real> y(3);
  y.Set(1.0);
  // Computes y = 2 * orig * row_vec + 0.5 * y. As y was set to 1, its old contents contribute the
  // 0.5 that the expected sum starts from.
  y.AddMatVec(2.0, orig, kNoTrans, row_vec, 0.5);
  for (int r = 0; r < 3; r++) {
    double expected = 0.5;
    for (int c = 0; c < 4; c++) expected += 2.0 * orig(r, c) * row_vec(c);
    EXPECT_NEAR(y(r), expected, 1e-4);
  }

  Matrix<Real> P(2, 2);
  // One positive pair, one negative value and one zero cover the cases of the elementwise
  // functions. Each function works in place, so each gets its own copy and P stays intact for Sum,
  // Max and Min.
  P(0, 0) = 1; P(0, 1) = -2; P(1, 0) = 0; P(1, 1) = 3;
  Matrix<Real> H(P);
  H.ApplyHeaviside();
  // Zero counts as not positive: the step function maps it to 0, just like -2.
  EXPECT_EQ(H(0, 0), 1); EXPECT_EQ(H(0, 1), 0); EXPECT_EQ(H(1, 0), 0); EXPECT_EQ(H(1, 1), 1);
  Matrix<Real> F(P);
  F.ApplyFloor(0.5);
  EXPECT_EQ(F(0, 1), Real(0.5));
  EXPECT_EQ(F(1, 1), Real(3));
  Matrix<Real> A(P);
  // The second argument keeps the sign of the input, so -2 becomes -(2^2) = -4 and not 4.
  A.ApplyPowAbs(2.0, true);
  EXPECT_EQ(A(0, 1), Real(-4));
  EXPECT_EQ(P.Sum(), Real(2));
  EXPECT_EQ(P.Max(), Real(3));
  EXPECT_EQ(P.Min(), Real(-2));
}

TYPED_TEST(MatrixTyped, SoftMaxLogSumExpAndNorms) {
  typedef TypeParam Real;
  Vector<Real> v(3);
  v(0) = 1.0; v(1) = 2.0; v(2) = 3.0;
  // About 3.4076. It is the log of the softmax denominator, which is why the same number serves
  // for LogSumExp, for the return value of ApplySoftMax and for the expected probability exp(3 -
  // lse), about 0.665.
  double lse = std::log(std::exp(1.0) + std::exp(2.0) + std::exp(3.0));
  EXPECT_NEAR(v.LogSumExp(), lse, 1e-5);
  Vector<Real> s(v);
  // The call does two things: it replaces s by its probabilities and returns the log of the
  // normaliser. The sum and the last element are therefore checked after it.
  EXPECT_NEAR(s.ApplySoftMax(), lse, 1e-5);
  EXPECT_NEAR(s.Sum(), 1.0, 1e-6);
  EXPECT_NEAR(s(2), std::exp(3.0 - lse), 1e-6);
  EXPECT_NEAR(v.Norm(2.0), std::sqrt(14.0), 1e-5);
  EXPECT_NEAR(v.Norm(1.0), 6.0, 1e-6);
  MatrixIndexT idx;
  EXPECT_EQ(v.Max(&idx), Real(3));
  EXPECT_EQ(idx, 2);
  Vector<Real> e(v);
  e.ApplyExp();
  e.ApplyLog();
  EXPECT_TRUE(e.ApproxEqual(v, 1e-5));
}

TYPED_TEST(MatrixTyped, ViewsShareStorageAndResizeKeepsData) {
  typedef TypeParam Real;
  Matrix<Real> M = Filled<Real>(4, 6, 0.0);
  // The arguments are row offset, row count, column offset, column count: the view covers rows 1
  // to 2 and columns 2 to 4 of M. Elements (1, 2) and (2, 4) are its opposite corners, and (0, 2)
  // lies just outside.
  SubMatrix<Real> sub = M.Range(1, 2, 2, 3);
  sub.Set(7.0);
  EXPECT_EQ(M(1, 2), Real(7));
  EXPECT_EQ(M(2, 4), Real(7));
  EXPECT_NE(M(0, 2), Real(7));
  // Row 3 is below the block set to 7, so the two writes do not overlap and both can still be
  // checked afterwards.
  M.Row(3).Set(-1.0);
  EXPECT_EQ(M(3, 5), Real(-1));
  EXPECT_EQ(M.RowRange(3, 1)(0, 0), Real(-1));
  // Indices of a view count from its own origin: (1, 0) in the range starting at column 4 is M(1,
  // 4), inside the block of sevens.
  EXPECT_EQ(M.ColRange(4, 2)(1, 0), Real(7));
  // Rows may be padded, so code that walks the raw data must step by Stride() and not by
  // NumCols().
  EXPECT_GE(M.Stride(), M.NumCols());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(M.Data()) % 16, 0u);

  Matrix<Real> kept(M);
  // Going from 4 x 6 to 5 x 3 keeps the overlapping 4 x 3 corner, including the 7 at (1, 2). Row 4
  // is new and must come out as zero.
  kept.Resize(5, 3, kCopyData);
  EXPECT_EQ(kept(1, 2), Real(7));
  EXPECT_EQ(kept(4, 0), Real(0));
  // kSetZero drops the old contents, and the stride argument forbids padding, so the stride can be
  // compared for equality here.
  kept.Resize(2, 2, kSetZero, kStrideEqualNumCols);
  EXPECT_TRUE(kept.IsZero());
  EXPECT_EQ(kept.Stride(), 2);

  Matrix<Real> rect = Filled<Real>(2, 3, 1.0), t(rect);
  // The matrix is not square, so the transposition has to change the shape as well as move the
  // elements.
  t.Transpose();
  ASSERT_EQ(t.NumRows(), 3);
  EXPECT_EQ(t(2, 1), rect(1, 2));

  Vector<Real> flat(6);
  // Flattens row by row into 2 * 3 = 6 elements; CopyRowsFromVec must undo exactly that order.
  flat.CopyRowsFromMat(rect);
  Matrix<Real> again(2, 3);
  again.CopyRowsFromVec(flat);
  EXPECT_TRUE(again.Equal(rect));
  Vector<Real> col(2);
  col.CopyColFromMat(rect, 1);
  // Source and target columns differ on purpose: column 1 of rect lands in column 0 of again,
  // which until now equalled rect.
  again.CopyColFromVec(col, 0);
  EXPECT_EQ(again(1, 0), rect(1, 1));
  Matrix<Real> cols(2, 3);
  Vector<Real> flat_cols(6);
  flat_cols.CopyColsFromMat(rect);
  cols.CopyColsFromVec(flat_cols);
  EXPECT_TRUE(cols.Equal(rect));
}

TYPED_TEST(MatrixTyped, StreamFormsRoundTripIncludingTheOtherPrecision) {
  typedef TypeParam Real;
  // float maps to double and double to float, so each read below has to convert from the precision
  // that was written.
  typedef typename OtherReal<Real>::Real Other;
  Matrix<Real> M = Filled<Real>(3, 5, -2.5);
  Vector<Real> v(4);
  v.SetRandn();
  for (bool binary : {true, false}) {
    // Matrix and vector share one stream, so the matrix reader must stop exactly at its own end or
    // the vector read after it fails. Reads have to follow the order and the mode of the writes.
    std::stringstream ss;
    M.Write(ss, binary);
    v.Write(ss, binary);
    Matrix<Other> M2;
    Vector<Other> v2;
    M2.Read(ss, binary);
    v2.Read(ss, binary);
    ASSERT_EQ(M2.NumRows(), 3);
    ASSERT_EQ(M2.NumCols(), 5);
    ASSERT_EQ(v2.Dim(), 4);
    // Text keeps 6 to 7 significant digits here (default stream precision).
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 5; c++) EXPECT_NEAR(M2(r, c), M(r, c), 1e-4);
    for (int i = 0; i < 4; i++) EXPECT_NEAR(v2(i), v(i), 1e-4);
    // add = true sums what is read into what is there.
    std::stringstream again;
    M.Write(again, binary);
    // The target starts as a copy of M and already has the right size, so adding the stream's
    // values doubles each element.
    Matrix<Real> sum(M);
    sum.Read(again, binary, true);
    EXPECT_NEAR(sum(2, 4), 2 * M(2, 4), 1e-4);
  }
}

TEST(MatrixLayout, ExactTextAndBinaryBytes) {
  Matrix<float> M(2, 2);
  M(0, 0) = 1; M(0, 1) = 2.5; M(1, 0) = -3; M(1, 1) = 0;
  std::ostringstream text;
  M.Write(text, false);
  EXPECT_EQ(text.str(), " [\n  1 2.5 \n  -3 0 ]\n");
  Vector<float> v(3);
  v(0) = 1; v(1) = 2; v(2) = 3;
  std::ostringstream vtext;
  v.Write(vtext, false);
  EXPECT_EQ(vtext.str(), " [ 1 2 3 ]\n");
  std::ostringstream empty;
  Matrix<float>().Write(empty, false);
  EXPECT_EQ(empty.str(), " [ ]\n");

  std::ostringstream bin;
  M.Write(bin, true);
  std::string b = bin.str();
  // Token and space take 3 bytes, each dimension takes a size byte plus 4 bytes, and the data
  // takes 4 floats of 4 bytes: 29 in all. Row padding in memory must not reach the stream.
  ASSERT_EQ(b.size(), 3u + 5 + 5 + 16);
  EXPECT_EQ(b.substr(0, 3), "FM ");
  // The size byte in front of the row count, equal to the width of an int32.
  EXPECT_EQ(b[3], 4);
  int32 rows, cols;
  // The row count fills bytes 4 to 7, byte 8 is the second size byte, the column count fills 9 to
  // 12 and the data starts at 13. memcpy avoids reading an int32 from an unaligned address.
  std::memcpy(&rows, b.data() + 4, 4);
  std::memcpy(&cols, b.data() + 9, 4);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  float x;
  // Skipping one float from offset 13 reaches element (0, 1), which shows that the data is stored
  // row by row.
  std::memcpy(&x, b.data() + 13 + 4, 4);
  EXPECT_EQ(x, 2.5f);
  std::ostringstream dbin;
  Vector<double>(v).Write(dbin, true);
  EXPECT_EQ(dbin.str().substr(0, 3), "DV ");
  // Three doubles take 24 bytes after the token and a single dimension, so 32 bytes in total.
  EXPECT_EQ(dbin.str().size(), 3u + 5 + 24);
}

TEST(MatrixLayout, TextVariantsTheReaderAccepts) {
  struct Case {
    const char *text;
    int rows, cols;
    // Expected bottom right element; unused for the empty forms.
    float last;
  };
  const Case cases[] = {
      {"[ 1 2\n 3 4 ]", 2, 2, 4},
      {" [\n  1 2 \n  3 4 ]\n", 2, 2, 4},
      {"[ 1 2 ; 3 4 ]", 2, 2, 4},
      {"[\r\n 5 6 7 ]\r\n", 1, 3, 7},
      {"[]", 0, 0, 0},
      {"[ ]", 0, 0, 0},
      {"[ 1e-3 -2.5E2 ]", 1, 2, -250},
  };
  for (const Case &c : cases) {
    std::istringstream is(c.text);
    Matrix<float> m;
    m.Read(is, false);
    EXPECT_EQ(m.NumRows(), c.rows) << c.text;
    EXPECT_EQ(m.NumCols(), c.cols) << c.text;
    // An empty matrix has no last element, and the index would be -1.
    if (c.rows > 0) {
      EXPECT_FLOAT_EQ(m(c.rows - 1, c.cols - 1), c.last) << c.text;
    }
  }
  std::istringstream inf("[ inf 1 ]");
  Vector<float> v;
  {
    feat_test::QuietLog quiet;
    v.Read(inf, false);
  }
  EXPECT_TRUE(std::isinf(v(0)));
}

TEST(MatrixLayout, BrokenInputIsAKaldiError) {
  Matrix<float> M(3, 4);
  M.Set(1.5);
  std::ostringstream bin;
  M.Write(bin, true);
  // 3 x 4 floats give 13 header bytes and 48 data bytes. Cutting 5 off the end damages only the
  // data, while keeping just 6 bytes ends in the middle of the row count.
  const std::string full = bin.str();
  struct Case {
    const char *what;
    std::string bytes;
    bool binary;
    bool vector;
    const char *message;
  };
  // Byte strings with embedded zeros are built with an explicit length, since a plain literal
  // would end at the first zero byte. In the truncated vector, the 10 bytes are an 8-byte header
  // announcing 3 floats and 2 bytes of the 12 that should follow.
  const Case cases[] = {
      {"truncated binary matrix", full.substr(0, full.size() - 5), true, false,
       "Failed to read matrix from stream"},
      {"binary matrix without its size", full.substr(0, 6), true, false, "ReadBasicType"},
      {"wrong token", std::string("XM ") + full.substr(3), true, false, "Expected token FM, got XM"},
      {"text matrix without the closing bracket", "[ 1 2\n 3 4\n", false, false,
       "Got EOF while reading matrix data"},
      {"text matrix without the opening bracket", " 1 2\n 3 4 ]\n", false, false,
       "Expected \"[\", got \"1\""},
      {"ragged text matrix", "[ 1 2\n 3 ]\n", false, false, "Matrix has inconsistent #cols"},
      {"text matrix with a word", "[ 1 two ]\n", false, false, "Expecting numeric matrix data"},
      {"empty stream", "", false, false, "Expected \"[\", got EOF"},
      {"text vector over two lines", "[ 1 2\n 3 ]", false, true,
       "Newline found while reading vector"},
      {"text vector without the closing bracket", "[ 1 2 ", false, true,
       "EOF while reading vector data"},
      {"truncated binary vector", std::string("FV \x04\x03\x00\x00\x00\x00\x00", 10), true, true,
       "truncated stream"},
      {"binary matrix claiming 2^31 - 1 rows and columns",
       std::string("FM \x04\xff\xff\xff\x7f\x04\xff\xff\xff\x7f", 13) + std::string(64, '\0'),
       true, false, "truncated data (expected 2147483647 x 2147483647)"},
      {"binary vector claiming 2^31 - 1 elements",
       std::string("DV \x04\xff\xff\xff\x7f", 8) + std::string(64, '\0'), true, true,
       "truncated stream? (size = 2147483647)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ExpectKaldiError([&] {
      std::istringstream is(c.bytes);
      if (c.vector) {
        Vector<float> v;
        v.Read(is, c.binary);
      } else {
        Matrix<float> m;
        m.Read(is, c.binary);
      }
    }, c.message);
  }
  ExpectKaldiError([&] {
    std::istringstream is(full);
    Matrix<float> wrong_size(2, 2);
    // The cast selects the base class Read, which works on a matrix of fixed size and must reject
    // other dimensions. Read on Matrix itself would resize to 3 x 4 and succeed.
    static_cast<MatrixBase<float> &>(wrong_size).Read(is, true);
  }, "size mismatch 2 x 2 versus 3 x 4");
}

// Bytes of a compressed matrix: token, global header, then the payload.
std::string CompressedBytes(const char *token, float min_value, float range, int32 rows,
                            int32 cols, const std::string &payload) {
  // Unlike in the FM form, the two dimensions follow as raw int32 values without size bytes, so
  // the header is 16 bytes after the token and its space.
  std::string s = std::string(token) + " ";
  s.append(reinterpret_cast<const char *>(&min_value), 4);
  s.append(reinterpret_cast<const char *>(&range), 4);
  s.append(reinterpret_cast<const char *>(&rows), 4);
  s.append(reinterpret_cast<const char *>(&cols), 4);
  return s + payload;
}

std::string U16(std::initializer_list<uint16> values) {
  std::string s;
  // Two bytes per value in the machine's own byte order. The explicit length keeps zero bytes,
  // which small values contain.
  for (uint16 v : values) s.append(reinterpret_cast<const char *>(&v), 2);
  return s;
}

TEST(CompressedMatrixRead, AllThreeFormsDecode) {
  // CM3: one byte per element, row-major: min + range * b / 255.
  std::string cm3 = CompressedBytes("CM3", -1.0f, 2.0f, 2, 2, std::string("\x00\xff\x33\x66", 4));
  // CM2: uint16 per element, row-major: min + range * v / 65535.
  std::string cm2 = CompressedBytes("CM2", 10.0f, 65535.0f, 1, 3, U16({0, 1, 65535}));
  // CM: per column the 0/25/75/100 percentiles as uint16, then bytes column by
  // column, interpolated piecewise at 0..64, 64..192, 192..255.
  std::string cm = CompressedBytes("CM", 0.0f, 65535.0f, 3, 1,
                                   U16({0, 64, 192, 255}) + std::string("\x00\x40\xff", 3));
  struct Case {
    const char *what;
    std::string bytes;
    int rows, cols;
    std::vector<float> expected;
  };
  // The ranges make the results easy to follow. In CM3, 0x33 is 51, giving -1 + 2 * 51 / 255 =
  // -0.6. In CM2 a range of 65535 makes one step worth 1, so 1 decodes to 11. In CM the
  // percentiles equal the breakpoints, so each byte decodes to itself: 0x40 gives 64.
  const Case cases[] = {
      {"CM3", cm3, 2, 2, {-1.0f, 1.0f, -1.0f + 2.0f * 51 / 255, -1.0f + 2.0f * 102 / 255}},
      {"CM2", cm2, 1, 3, {10.0f, 11.0f, 65545.0f}},
      {"CM", cm, 3, 1, {0.0f, 64.0f, 255.0f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (bool as_double : {false, true}) {
      std::istringstream is(c.bytes);
      // Only one of the two matrices is filled per pass; the other stays empty, so each later
      // access must choose by as_double.
      Matrix<double> md;
      Matrix<float> mf;
      if (as_double) md.Read(is, true);
      else mf.Read(is, true);
      MatrixIndexT rows = as_double ? md.NumRows() : mf.NumRows();
      MatrixIndexT cols = as_double ? md.NumCols() : mf.NumCols();
      ASSERT_EQ(rows, c.rows);
      ASSERT_EQ(cols, c.cols);
      for (int r = 0; r < c.rows; r++)
        for (int k = 0; k < c.cols; k++)
          EXPECT_NEAR(as_double ? md(r, k) : mf(r, k), c.expected[r * c.cols + k], 1e-3);
    }
    // The compressed object keeps its bytes, so writing gives them back.
    std::istringstream is(c.bytes);
    // Needs a fresh stream, as the ones above were consumed by the plain matrix reads.
    CompressedMatrix compressed;
    compressed.Read(is, true);
    std::ostringstream os;
    compressed.Write(os, true);
    EXPECT_EQ(os.str(), c.bytes);
  }
  ExpectKaldiError([&] {
    std::istringstream is(cm3.substr(0, cm3.size() - 1));
    Matrix<float> m;
    m.Read(is, true);
  }, "Failed to read data.");
  ExpectKaldiError([&] {
    // A header claiming 2^30 x 2^30 bytes over a 3-byte payload.
    std::istringstream is(CompressedBytes("CM3", 0, 1, 1 << 30, 1 << 30, "abc"));
    // Each dimension fits an int32, but their product of 2^60 bytes does not, so the size
    // computation is exercised as well as the missing data.
    Matrix<float> m;
    m.Read(is, true);
  }, "Failed to read data.");
  ExpectKaldiError([&] {
    std::istringstream is(CompressedBytes("CM9", 0, 1, 1, 1, "x"));
    Matrix<float> m;
    m.Read(is, true);
  }, "Unexpected token CM9, expecting CM, CM2 or CM3");
}

TEST(ReferenceFiles, EveryTextMatrixOfTheFixturesReads) {
  struct Case {
    const char *file;
    const char *key;
    int rows, cols;
  };
  const Case cases[] = {
      {"features/speech_mfcc_hires.txt", "speech", 783, 40},
      {"features/speech_mfcc_default.txt", "speech", 783, 13},
      {"features/short_mfcc_hires.txt", "short", 98, 40},
      {"features/short_mfcc_default.txt", "short", 98, 13},
      {"features/short_spectrogram.txt", "short", 98, 129},
      {"nnet_outputs/tdnn_speech_nnet3compute.txt", "speech", 783, 2},
      {"nnet_outputs/stats_speech_nnet3compute.txt", "speech", 783, 2},
      {"nnet_outputs/tdnn_short_nnet3compute.txt", "short", 98, 2},
      {"nnet_outputs/stats_short_nnet3compute.txt", "short", 98, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    std::string key;
    // The helper returns the matrix and hands back the archive key through the pointer, so that
    // both can be compared with the table.
    Matrix<BaseFloat> m = feat_test::ReadTextArchiveMatrix(RefPath(c.file), &key);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(m.NumRows(), c.rows);
    EXPECT_EQ(m.NumCols(), c.cols);
  }
  // The text archive and the 9-digit reference hold the same features.
  Matrix<BaseFloat> text = feat_test::ReadTextArchiveMatrix(RefPath("features/short_mfcc_hires.txt"));
  Matrix<BaseFloat> plain = feat_test::ReadPlainMatrix(RefPath("reference/short_mfcc_hires_fullprec.txt"));
  // Fatal checks, because the elementwise comparison makes sense only for equal shapes.
  ASSERT_EQ(plain.NumRows(), text.NumRows());
  ASSERT_EQ(plain.NumCols(), text.NumCols());
  EXPECT_LT(feat_test::MaxAbsDiff(text, plain), 1e-4);  // 7-digit print rounding
}

// Each binary "<LinearParams> FM" block of a network file the toolkit wrote
// reads, and equals the same block of its text form to 7 digits.
TEST(ReferenceFiles, BinaryMatricesWrittenByTheToolkitRead) {
  for (const char *model : {"tdnn", "stats"}) {
    SCOPED_TRACE(model);
    std::string raw = feat_test::ReadFileBytes(RefPath(std::string("models/") + model + "/final.raw"));
    std::string txt = feat_test::ReadFileBytes(RefPath(std::string("models/") + model + "/final.txt"));
    // The binary marker begins with a zero byte, hence the explicit length of 2.
    ASSERT_EQ(raw.substr(0, 2), std::string("\0B", 2));
    size_t raw_pos = 0, txt_pos = 0;
    int blocks = 0;
    const std::string tag = "<LinearParams> ";
    // Both positions advance by one tag per round, which pairs the nth binary block with the nth
    // text block. A tag absent from the text form ends the test.
    while ((raw_pos = raw.find(tag, raw_pos)) != std::string::npos) {
      txt_pos = txt.find(tag, txt_pos);
      ASSERT_NE(txt_pos, std::string::npos);
      // The stream starts just after the tag and its space and runs to the end of the file; the
      // reader stops by itself once the announced matrix is complete.
      std::istringstream bin_is(raw.substr(raw_pos + tag.size()));
      std::istringstream txt_is(txt.substr(txt_pos + tag.size()));
      Matrix<BaseFloat> from_binary, from_text;
      from_binary.Read(bin_is, true);
      from_text.Read(txt_is, false);
      ASSERT_EQ(from_binary.NumRows(), from_text.NumRows());
      ASSERT_EQ(from_binary.NumCols(), from_text.NumCols());
      EXPECT_GT(from_binary.NumRows(), 0);
      // 7 significant digits of values below 10 in magnitude.
      EXPECT_LT(feat_test::MaxAbsDiff(from_binary, from_text), 5e-6 * std::max<BaseFloat>(
                                                                          1, from_binary.Max()));
      // The bias is searched from the current block onwards, so the first match belongs with this
      // matrix. Its length must equal the row count, one offset per output.
      Vector<double> bias_binary;
      std::string btag = "<BiasParams> ";
      size_t rb = raw.find(btag, raw_pos);
      ASSERT_NE(rb, std::string::npos);
      std::istringstream bias_is(raw.substr(rb + btag.size()));
      bias_binary.Read(bias_is, true);
      EXPECT_EQ(bias_binary.Dim(), from_binary.NumRows());
      // Steps past the tag just handled; without this, find would return the same position again
      // and the loop would never end.
      raw_pos += tag.size();
      txt_pos += tag.size();
      blocks++;
    }
    // Guards against passing with nothing compared, which would happen if the tag were not found
    // at all.
    EXPECT_GE(blocks, 6);
  }
}

TEST(Transforms, RealFftMatchesTheDirectSumAndInverts) {
  // Powers of two and other even lengths are both covered, since RealFft must handle either.
  for (int n : {2, 4, 8, 16, 64, 256, 512, 6, 10, 200}) {
    SCOPED_TRACE(n);
    Vector<double> x(n), fast(n), slow(n);
    for (int i = 0; i < n; i++) x(i) = std::sin(0.3 * i) + 0.01 * i * i - (i % 3);
    fast.CopyFromVec(x);
    slow.CopyFromVec(x);
    RealFft(&fast, true);
    RealFftInefficient(&slow, true);
    for (int i = 0; i < n; i++) EXPECT_NEAR(fast(i), slow(i), 1e-9 * n * n);
    // Forward followed by inverse yields n times the input, so the result is scaled by 1 / n
    // before it is compared with x. The comparison with slow has to come first, as fast is
    // overwritten here.
    RealFft(&fast, false);
    fast.Scale(1.0 / n);
    for (int i = 0; i < n; i++) EXPECT_NEAR(fast(i), x(i), 1e-9 * n);
  }
  // A cosine at bin 3 of 16 points: X_3 = N/2, everything else 0.
  Vector<float> c(16);
  // The packed output holds bin k as real part at 2k and imaginary part at 2k + 1, so bin 3 shows
  // up at index 6 with 16 / 2 = 8.
  for (int i = 0; i < 16; i++) c(i) = std::cos(M_2PI * 3 * i / 16);
  SplitRadixRealFft<float> fft(16);
  fft.Compute(c.Data(), true);
  for (int i = 0; i < 16; i++) EXPECT_NEAR(c(i), i == 6 ? 8.0 : 0.0, 1e-5) << i;
  // A sine gives -N/2 in the imaginary part (forward sign is exp(-i...)).
  Vector<float> s(16);
  // Bin 2 this time: its imaginary part sits at index 2 * 2 + 1 = 5. The same fft object is used
  // again for a second signal.
  for (int i = 0; i < 16; i++) s(i) = std::sin(M_2PI * 2 * i / 16);
  fft.Compute(s.Data(), true);
  EXPECT_NEAR(s(5), -8.0, 1e-5);
  // 12 is even but not a power of two, which this class requires; RealFft above does accept such
  // lengths.
  ExpectKaldiError([] { SplitRadixRealFft<float> bad(12); }, "invalid number of points 12");
}

TEST(Transforms, DctMatrixIsOrthonormal) {
  Matrix<double> D(8, 8);
  ComputeDctMatrix(&D);
  Matrix<double> prod(8, 8);
  // The rows are the basis vectors, so D times its transpose must be the identity. The final 0.0
  // discards the previous contents of prod.
  prod.AddMatMat(1.0, D, kNoTrans, D, kTrans, 0.0);
  EXPECT_TRUE(prod.IsUnit(1e-10));
  // Row 0 is constant and has its own scale, sqrt(1 / N); the other rows use sqrt(2 / N) with the
  // cosine taken at column + 0.5.
  EXPECT_NEAR(D(0, 3), std::sqrt(1.0 / 8), 1e-12);
  EXPECT_NEAR(D(2, 1), std::sqrt(2.0 / 8) * std::cos(M_PI / 8 * 1.5 * 2), 1e-12);
  // With fewer rows than columns only the leading basis vectors are made. The scale still follows
  // the column count: sqrt(2 / 10) = sqrt(0.2).
  Matrix<float> partial(3, 10);
  ComputeDctMatrix(&partial);
  EXPECT_NEAR(partial(2, 9), std::sqrt(0.2) * std::cos(M_PI / 10 * 9.5 * 2), 1e-6);
}

}  // namespace
