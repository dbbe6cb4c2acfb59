/*
 * Implements dense row-major matrices: element-wise arithmetic, products through BLAS, text and
 * binary I/O, and storage. MatrixBase works on the memory it is given and keeps its size, Matrix
 * owns a buffer that Resize obtains and Destroy frees, and SubMatrix is a window on memory held
 * elsewhere. They share a data pointer, the two dimensions and a stride, the distance in elements
 * between row starts. The stride can exceed the column count, so loops go through RowData or (r,
 * c) instead of treating the data as one run. The macro at the end generates the code for float
 * and double.
 */
#include "matrix/kaldi-matrix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "matrix/compressed-matrix.h"
#include "matrix/kaldi-blas.h"
#include "matrix/matrix-io-internal.h"

namespace kaldi {

namespace {
// Calls f(element) for every element of M.
template <typename Real, typename F>
inline void ForEach(MatrixBase<Real> *M, F f) {
  // Walks num_cols elements of each row and steps over whatever lies between the row end and the
  // stride, which in a window may belong to the surrounding matrix.
  for (MatrixIndexT r = 0; r < M->NumRows(); r++) {
    Real *row = M->RowData(r);
    for (MatrixIndexT c = 0; c < M->NumCols(); c++) f(row[c]);
  }
}

// Read-only twin of ForEach. Its callers gather their result in a variable that the lambda
// captures by reference.
template <typename Real, typename F>
inline void ForEachConst(const MatrixBase<Real> &M, F f) {
  for (MatrixIndexT r = 0; r < M.NumRows(); r++) {
    const Real *row = M.RowData(r);
    for (MatrixIndexT c = 0; c < M.NumCols(); c++) f(row[c]);
  }
}

}  // namespace

// ---------------------------------------------------------------- filling

template <typename Real>
void MatrixBase<Real>::SetZero() {
  // One memset is right only when rows touch. In a window with a larger stride it would also wipe
  // the neighbouring columns of the parent, so those rows are cleared one at a time.
  if (num_cols_ == stride_) {
    if (num_rows_ > 0) std::memset(data_, 0, SizeInBytes());
  } else {
    for (MatrixIndexT r = 0; r < num_rows_; r++)
      std::memset(RowData(r), 0, sizeof(Real) * num_cols_);
  }
}

template <typename Real>
void MatrixBase<Real>::Set(Real value) {
  ForEach(this, [value](Real &x) { x = value; });
}

template <typename Real>
void MatrixBase<Real>::SetUnit() {
  SetZero();
  // On a non-square matrix the ones stop at the shorter side.
  for (MatrixIndexT i = 0; i < std::min(num_rows_, num_cols_); i++) (*this)(i, i) = 1.0;
}

template <typename Real>
void MatrixBase<Real>::SetRandn() {
  // One generator state serves the whole matrix, so successive elements continue the same
  // sequence.
  RandomState rstate;
  ForEach(this, [&rstate](Real &x) { x = RandGauss(&rstate); });
}

template <typename Real>
void MatrixBase<Real>::SetRandUniform() {
  RandomState rstate;
  ForEach(this, [&rstate](Real &x) { x = RandUniform(&rstate); });
}

// ---------------------------------------------------------------- copying

template <typename Real>
void MatrixBase<Real>::CopyFromMat(const MatrixBase<Real> &M, MatrixTransposeType trans) {
  // The explicit template argument selects the template overload below. Without it the call would
  // resolve to this non-template function again and never end.
  CopyFromMat<Real>(M, trans);
}

template <typename Real>
template <typename OtherReal>
void MatrixBase<Real>::CopyFromMat(const MatrixBase<OtherReal> &M,
                                   MatrixTransposeType trans) {
  // Copying a matrix onto its own memory has nothing to do, but the shapes must agree. The size
  // test on the element types comes first in importance because equal addresses alone do not mean
  // equal layout.
  if (static_cast<const void *>(M.Data()) == static_cast<const void *>(data_) &&
      sizeof(Real) == sizeof(OtherReal) && trans == kNoTrans) {
    KALDI_ASSERT(M.NumRows() == num_rows_ && M.NumCols() == num_cols_ &&
                 M.Stride() == stride_);
    return;
  }
  if (trans == kNoTrans) {
    KALDI_ASSERT(num_rows_ == M.NumRows() && num_cols_ == M.NumCols());
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      const OtherReal *src = M.RowData(r);
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] = static_cast<Real>(src[c]);
    }
  } else {
    KALDI_ASSERT(num_cols_ == M.NumRows() && num_rows_ == M.NumCols());
    for (MatrixIndexT r = 0; r < M.NumRows(); r++) {
      const OtherReal *src = M.RowData(r);
      for (MatrixIndexT c = 0; c < M.NumCols(); c++)
        (*this)(c, r) = static_cast<Real>(src[c]);
    }
  }
}

template <typename Real>
void MatrixBase<Real>::CopyFromMat(const CompressedMatrix &M) {
  M.CopyToMat(this);
}

template <typename Real>
void MatrixBase<Real>::CopyRowsFromVec(const VectorBase<Real> &v) {
  CopyRowsFromVec<Real>(v);
}

// Accepts two lengths. For a 2 x 3 matrix, six values 1 to 6 give rows 1 2 3 and 4 5 6, while
// three values are repeated in both rows. Any other length is an error.
template <typename Real>
template <typename OtherReal>
void MatrixBase<Real>::CopyRowsFromVec(const VectorBase<OtherReal> &v) {
  const OtherReal *src = v.Data();
  if (v.Dim() == num_rows_ * num_cols_) {
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] = static_cast<Real>(*src++);
    }
  } else if (v.Dim() == num_cols_) {
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] = static_cast<Real>(src[c]);
    }
  } else {
    KALDI_ERR << "Wrong sized arguments";
  }
}

// Column counterpart of CopyRowsFromVec. For a 2 x 3 matrix, six values 1 to 6 fill column by
// column and give rows 1 3 5 and 2 4 6; two values are repeated across the three columns.
template <typename Real>
void MatrixBase<Real>::CopyColsFromVec(const VectorBase<Real> &v) {
  const Real *src = v.Data();
  if (v.Dim() == num_rows_ * num_cols_) {
    for (MatrixIndexT c = 0; c < num_cols_; c++)
      for (MatrixIndexT r = 0; r < num_rows_; r++) (*this)(r, c) = *src++;
  } else if (v.Dim() == num_rows_) {
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] = src[r];
    }
  } else {
    KALDI_ERR << "Wrong size of arguments.";
  }
}

template <typename Real>
void MatrixBase<Real>::CopyRowFromVec(const VectorBase<Real> &v, const MatrixIndexT row) {
  // The unsigned casts fold two range checks into one: a negative row becomes a very large number
  // and fails the same comparison.
  KALDI_ASSERT(v.Dim() == num_cols_ &&
               static_cast<UnsignedMatrixIndexT>(row) < static_cast<UnsignedMatrixIndexT>(num_rows_));
  if (num_cols_ > 0) std::memcpy(RowData(row), v.Data(), sizeof(Real) * num_cols_);
}

template <typename Real>
void MatrixBase<Real>::CopyColFromVec(const VectorBase<Real> &v, const MatrixIndexT col) {
  KALDI_ASSERT(v.Dim() == num_rows_ &&
               static_cast<UnsignedMatrixIndexT>(col) < static_cast<UnsignedMatrixIndexT>(num_cols_));
  for (MatrixIndexT r = 0; r < num_rows_; r++) (*this)(r, col) = v(r);
}

template <typename Real>
void MatrixBase<Real>::CopyDiagFromVec(const VectorBase<Real> &v) {
  KALDI_ASSERT(v.Dim() == std::min(num_rows_, num_cols_));
  for (MatrixIndexT i = 0; i < v.Dim(); i++) (*this)(i, i) = v(i);
}

// ---------------------------------------------------------------- arithmetic

template <typename Real>
void MatrixBase<Real>::Scale(Real alpha) {
  // Scaling by exactly one changes nothing, so the pass over the elements is skipped.
  if (alpha == 1.0) return;
  ForEach(this, [alpha](Real &x) { x *= alpha; });
}

template <typename Real>
void MatrixBase<Real>::Add(const Real alpha) {
  ForEach(this, [alpha](Real &x) { x += alpha; });
}

template <typename Real>
void MatrixBase<Real>::AddToDiag(const Real alpha) {
  for (MatrixIndexT i = 0; i < std::min(num_rows_, num_cols_); i++) (*this)(i, i) += alpha;
}

// Adds alpha * M, or alpha times its transpose. The untransposed case also works when M is this
// matrix, since each element depends only on itself.
template <typename Real>
void MatrixBase<Real>::AddMat(const Real alpha, const MatrixBase<Real> &M,
                              MatrixTransposeType trans) {
  if (trans == kNoTrans) {
    KALDI_ASSERT(M.num_rows_ == num_rows_ && M.num_cols_ == num_cols_);
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      const Real *src = M.RowData(r);
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] += alpha * src[c];
    }
  } else {
    KALDI_ASSERT(M.num_cols_ == num_rows_ && M.num_rows_ == num_cols_);
    // Adding a matrix to itself transposed needs both old values of a pair: with alpha 1, the pair
    // 2 and 5 becomes 7 and 7. The plain loop below would read an element that it had already
    // changed.
    if (&M == this) {
      // In place: each off-diagonal pair is read before it is written.
      for (MatrixIndexT r = 0; r < num_rows_; r++) {
        for (MatrixIndexT c = 0; c < r; c++) {
          Real a = (*this)(r, c), b = (*this)(c, r);
          (*this)(r, c) = a + alpha * b;
          (*this)(c, r) = b + alpha * a;
        }
        (*this)(r, r) += alpha * (*this)(r, r);
      }
      return;
    }
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      Real *dst = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] += alpha * M(c, r);
    }
  }
}

// Computes alpha * op(A) * op(B) + beta * this. The dimensions are worked out after the
// transposes, so a 2 x 3 A with kTrans counts as 3 x 2 and needs a B whose op has two rows.
template <typename Real>
void MatrixBase<Real>::AddMatMat(const Real alpha, const MatrixBase<Real> &A,
                                 MatrixTransposeType transA, const MatrixBase<Real> &B,
                                 MatrixTransposeType transB, const Real beta) {
  MatrixIndexT a_rows = (transA == kNoTrans ? A.num_rows_ : A.num_cols_);
  MatrixIndexT a_cols = (transA == kNoTrans ? A.num_cols_ : A.num_rows_);
  MatrixIndexT b_rows = (transB == kNoTrans ? B.num_rows_ : B.num_cols_);
  MatrixIndexT b_cols = (transB == kNoTrans ? B.num_cols_ : B.num_rows_);
  KALDI_ASSERT(a_cols == b_rows && a_rows == num_rows_ && b_cols == num_cols_);
  // Gemm writes its result while still reading its inputs, so neither may be the target. The test
  // compares objects, which leaves it to the caller to keep views of the same memory apart.
  KALDI_ASSERT(&A != this && &B != this);
  if (num_rows_ == 0 || num_cols_ == 0) return;
  if (a_cols == 0) {
    Scale(beta);
    return;
  }
  blas::Gemm(transA, transB, num_rows_, num_cols_, a_cols, alpha, A.data_, A.stride_, B.data_,
             B.stride_, beta, data_, stride_);
}

// Adds the outer product alpha * a * b', so element (r, c) grows by alpha * a(r) * b(c). The
// factor alpha * a(r) is formed once per row.
template <typename Real>
template <typename OtherReal>
void MatrixBase<Real>::AddVecVec(const Real alpha, const VectorBase<OtherReal> &a,
                                 const VectorBase<OtherReal> &b) {
  KALDI_ASSERT(a.Dim() == num_rows_ && b.Dim() == num_cols_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    Real *dst = RowData(r);
    Real ar = alpha * static_cast<Real>(a(r));
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] += ar * static_cast<Real>(b(c));
  }
}

template <typename Real>
template <typename OtherReal>
void MatrixBase<Real>::AddVecToRows(const Real alpha, const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(v.Dim() == num_cols_);
  const OtherReal *src = v.Data();
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    Real *dst = RowData(r);
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] += alpha * static_cast<Real>(src[c]);
  }
}

// Adds alpha * v(r) across the whole of row r, so v has one entry per row. AddVecToRows instead
// adds the same vector to each row and needs one entry per column.
template <typename Real>
template <typename OtherReal>
void MatrixBase<Real>::AddVecToCols(const Real alpha, const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(v.Dim() == num_rows_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    Real *dst = RowData(r);
    Real add = alpha * static_cast<Real>(v(r));
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] += add;
  }
}

template <typename Real>
void MatrixBase<Real>::MulElements(const MatrixBase<Real> &A) {
  KALDI_ASSERT(A.NumRows() == num_rows_ && A.NumCols() == num_cols_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    const Real *src = A.RowData(r);
    Real *dst = RowData(r);
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] *= src[c];
  }
}

// There is no test for zero divisors: in IEEE arithmetic they yield an infinity, or NaN for 0 / 0.
template <typename Real>
void MatrixBase<Real>::DivElements(const MatrixBase<Real> &A) {
  KALDI_ASSERT(A.NumRows() == num_rows_ && A.NumCols() == num_cols_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    const Real *src = A.RowData(r);
    Real *dst = RowData(r);
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] /= src[c];
  }
}

// Multiplies column c by scale(c), as a product with a diagonal matrix on the right would.
// MulRowsVec is the same on the left, with one factor per row.
template <typename Real>
void MatrixBase<Real>::MulColsVec(const VectorBase<Real> &scale) {
  KALDI_ASSERT(scale.Dim() == num_cols_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    Real *dst = RowData(r);
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] *= scale(c);
  }
}

template <typename Real>
void MatrixBase<Real>::MulRowsVec(const VectorBase<Real> &scale) {
  KALDI_ASSERT(scale.Dim() == num_rows_);
  for (MatrixIndexT r = 0; r < num_rows_; r++) {
    Real s = scale(r);
    Real *dst = RowData(r);
    for (MatrixIndexT c = 0; c < num_cols_; c++) dst[c] *= s;
  }
}

template <typename Real>
void MatrixBase<Real>::InvertElements() {
  ForEach(this, [](Real &x) { x = static_cast<Real>(1 / x); });
}

// ---------------------------------------------------------------- functions

template <typename Real>
void MatrixBase<Real>::ApplyExp() {
  ForEach(this, [](Real &x) { x = Exp(x); });
}

template <typename Real>
void MatrixBase<Real>::ApplyLog() {
  // Row(r) is a view of the matrix's own memory, so the vector function changes the matrix in
  // place. ApplyPow and ApplyPowAbs delegate in the same way.
  for (MatrixIndexT r = 0; r < num_rows_; r++) Row(r).ApplyLog();
}

template <typename Real>
void MatrixBase<Real>::ApplyAbs() {
  ForEach(this, [](Real &x) { x = std::abs(x); });
}

template <typename Real>
void MatrixBase<Real>::ApplyFloor(Real floor_val) {
  ForEach(this, [floor_val](Real &x) {
    // A NaN fails the comparison and stays as it is; the same holds for ApplyCeiling.
    if (x < floor_val) x = floor_val;
  });
}

template <typename Real>
void MatrixBase<Real>::ApplyCeiling(Real ceiling_val) {
  ForEach(this, [ceiling_val](Real &x) {
    if (x > ceiling_val) x = ceiling_val;
  });
}

template <typename Real>
void MatrixBase<Real>::ApplyPow(Real power) {
  for (MatrixIndexT r = 0; r < num_rows_; r++) Row(r).ApplyPow(power);
}

template <typename Real>
void MatrixBase<Real>::ApplyPowAbs(Real power, bool include_sign) {
  for (MatrixIndexT r = 0; r < num_rows_; r++) Row(r).ApplyPowAbs(power, include_sign);
}

template <typename Real>
void MatrixBase<Real>::ApplyHeaviside() {
  // Zero itself maps to 0, since the test is strict.
  ForEach(this, [](Real &x) { x = (x > 0 ? 1.0 : 0.0); });
}

// Normalises over the whole matrix, not row by row, and returns the log of the sum of the original
// exponentials. Two elements equal to 0 both become 0.5, and the result is log 2, about 0.693. An
// empty matrix fails the assertion in Max.
template <typename Real>
Real MatrixBase<Real>::ApplySoftMax() {
  Real max = Max();
  double sum = 0.0;
  // Subtracting the maximum first makes the largest exponential 1, so large scores do not
  // overflow. The maximum is added back in the return value.
  ForEach(this, [&](Real &x) { sum += (x = Exp(x - max)); });
  Scale(static_cast<Real>(1.0 / sum));
  return max + static_cast<Real>(Log(sum));
}

template <typename Real>
void MatrixBase<Real>::Transpose() {
  // The dimensions cannot change here, so only a square matrix can be transposed in place. Matrix
  // has its own version for other shapes.
  KALDI_ASSERT(num_rows_ == num_cols_);
  // Visits the elements below the diagonal only; going over the full square would swap each pair
  // twice and restore the original.
  for (MatrixIndexT r = 1; r < num_rows_; r++)
    for (MatrixIndexT c = 0; c < r; c++) std::swap((*this)(r, c), (*this)(c, r));
}

// ---------------------------------------------------------------- summaries

template <typename Real>
Real MatrixBase<Real>::Sum() const {
  // Accumulates in double so that a long sum of floats loses less to rounding; the result is
  // narrowed once at the end.
  double sum = 0.0;
  ForEachConst(*this, [&sum](Real x) { sum += x; });
  return static_cast<Real>(sum);
}

template <typename Real>
Real MatrixBase<Real>::Max() const {
  // The search starts from element (0, 0), so an empty matrix has no answer and is refused.
  KALDI_ASSERT(num_rows_ > 0 && num_cols_ > 0);
  Real ans = (*this)(0, 0);
  ForEachConst(*this, [&ans](Real x) {
    if (x > ans) ans = x;
  });
  return ans;
}

template <typename Real>
Real MatrixBase<Real>::Min() const {
  KALDI_ASSERT(num_rows_ > 0 && num_cols_ > 0);
  Real ans = (*this)(0, 0);
  ForEachConst(*this, [&ans](Real x) {
    if (x < ans) ans = x;
  });
  return ans;
}

template <typename Real>
Real MatrixBase<Real>::Trace(bool check_square) const {
  // With check_square false, a non-square matrix is accepted and the sum runs along the shorter
  // side.
  KALDI_ASSERT(!check_square || num_rows_ == num_cols_);
  Real ans = 0.0;
  for (MatrixIndexT i = 0; i < std::min(num_rows_, num_cols_); i++) ans += (*this)(i, i);
  return ans;
}

template <typename Real>
Real MatrixBase<Real>::FrobeniusNorm() const {
  double sum = 0.0;
  // Widening before the multiplication matters for float: the square of 1e20 exceeds the float
  // range but fits in a double.
  ForEachConst(*this, [&sum](Real x) { sum += static_cast<double>(x) * x; });
  return static_cast<Real>(std::sqrt(sum));
}

// Returns log(sum(exp(x))) without forming large exponentials, by summing exp(x - max) and adding
// max back. Two elements equal to 1000 give 1000 + log 2, though exp(1000) itself overflows a
// double.
template <typename Real>
Real MatrixBase<Real>::LogSumExp(Real prune) const {
  // The log of an empty sum is minus infinity. Max would assert on this input.
  if (num_rows_ == 0 || num_cols_ == 0) return -std::numeric_limits<Real>::infinity();
  Real max = Max();
  // When the maximum is minus infinity, x - max would be NaN for the elements, so the answer is
  // returned directly.
  if (max == -std::numeric_limits<Real>::infinity()) return max;
  Real cutoff = max + static_cast<Real>(sizeof(Real) == 4 ? kMinLogDiffFloat
                                                          : kMinLogDiffDouble);
  // A positive prune can only tighten the cutoff. With maximum 10 and prune 5, elements below 5
  // are dropped, provided the precision cutoff lies lower than that.
  if (prune > 0.0 && max - prune > cutoff) cutoff = max - prune;
  double sum = 0.0;
  ForEachConst(*this, [&](Real x) {
    if (x >= cutoff) sum += Exp(static_cast<double>(x - max));
  });
  return max + static_cast<Real>(Log(sum));
}

template <typename Real>
bool MatrixBase<Real>::IsZero(Real cutoff) const {
  bool zero = true;
  ForEachConst(*this, [&](Real x) {
    if (std::abs(x) > cutoff) zero = false;
  });
  return zero;
}

template <typename Real>
bool MatrixBase<Real>::IsUnit(Real cutoff) const {
  for (MatrixIndexT r = 0; r < num_rows_; r++)
    for (MatrixIndexT c = 0; c < num_cols_; c++)
      if (std::abs((*this)(r, c) - (r == c ? 1.0 : 0.0)) > cutoff) return false;
  return true;
}

// The tolerance is relative to the Frobenius norm of this matrix, not of other. If this one holds
// 3 and 4, its norm is 5, and tol 0.01 allows a difference of norm 0.05. A size mismatch raises an
// error instead of returning false.
template <typename Real>
bool MatrixBase<Real>::ApproxEqual(const MatrixBase<Real> &other, float tol) const {
  if (num_rows_ != other.num_rows_ || num_cols_ != other.num_cols_)
    KALDI_ERR << "ApproxEqual: size mismatch.";
  Matrix<Real> diff(*this);
  diff.AddMat(-1.0, other);
  return diff.FrobeniusNorm() <= static_cast<Real>(tol) * FrobeniusNorm();
}

// Exact comparison: 0 equals -0, and a NaN makes the result false even against itself. Different
// sizes raise an error.
template <typename Real>
bool MatrixBase<Real>::Equal(const MatrixBase<Real> &other) const {
  if (num_rows_ != other.num_rows_ || num_cols_ != other.num_cols_)
    KALDI_ERR << "Equal: size mismatch.";
  for (MatrixIndexT r = 0; r < num_rows_; r++)
    for (MatrixIndexT c = 0; c < num_cols_; c++)
      if ((*this)(r, c) != other(r, c)) return false;
  return true;
}

// ---------------------------------------------------------------- I/O

template <typename Real>
void MatrixBase<Real>::Write(std::ostream &os, bool binary) const {
  if (!os.good()) KALDI_ERR << "Failed to write matrix to stream: stream not good";
  if (binary) {
    // The token records the element size, FM for 4 bytes and DM otherwise, which lets Matrix::Read
    // convert when the precisions differ.
    WriteToken(os, binary, sizeof(Real) == 4 ? "FM" : "DM");
    WriteBasicType(os, binary, static_cast<int32>(num_rows_));
    WriteBasicType(os, binary, static_cast<int32>(num_cols_));
    // Rows are written one at a time so that stride padding stays out of the file.
    for (MatrixIndexT r = 0; r < num_rows_; r++)
      os.write(reinterpret_cast<const char *>(RowData(r)), sizeof(Real) * num_cols_);
    if (!os.good()) KALDI_ERR << "Failed to write matrix to stream";
  } else if (num_cols_ == 0) {
    os << " [ ]\n";
  } else {
    os << " [";
    for (MatrixIndexT r = 0; r < num_rows_; r++) {
      os << "\n  ";
      const Real *row = RowData(r);
      for (MatrixIndexT c = 0; c < num_cols_; c++) os << row[c] << " ";
    }
    os << "]\n";
  }
}

template <typename Real>
void MatrixBase<Real>::Read(std::istream &is, bool binary, bool add) {
  // This object may be a window and cannot be resized, so the data goes into a temporary first. A
  // size mismatch is then reported before any element here has changed.
  Matrix<Real> tmp;
  tmp.Read(is, binary, false);
  if (tmp.NumRows() != NumRows() || tmp.NumCols() != NumCols())
    KALDI_ERR << "MatrixBase<Real>::Read, size mismatch " << NumRows() << " x " << NumCols()
              << " versus " << tmp.NumRows() << " x " << tmp.NumCols();
  if (add) AddMat(1.0, tmp);
  else CopyFromMat(tmp);
}

// Replaces the contents, resizing as needed, or with add adds what was read. In binary mode the
// first character picks the route: C for the compressed forms, the other precision's letter for a
// conversion, and otherwise this precision's own token. Failures collect a message and reach the
// common error at the end.
template <typename Real>
void Matrix<Real>::Read(std::istream &is, bool binary, bool add) {
  if (add) {
    Matrix<Real> tmp;
    tmp.Read(is, binary, false);
    // An empty target takes the size of the input. Against a target that already has a size, an
    // empty input adds nothing and is not treated as a mismatch.
    if (this->num_rows_ == 0) {
      Resize(tmp.num_rows_, tmp.num_cols_);
    } else if (this->num_rows_ != tmp.num_rows_ || this->num_cols_ != tmp.num_cols_) {
      if (tmp.num_rows_ == 0) return;
      KALDI_ERR << "Matrix::Read, size mismatch " << this->num_rows_ << ", "
                << this->num_cols_ << " vs. " << tmp.num_rows_ << ", " << tmp.num_cols_;
    }
    this->AddMat(1.0, tmp);
    return;
  }
  // Kept for the error message at the end; on a stream that cannot report a position, such as a
  // pipe, it is -1.
  std::streamoff pos_at_start = is.tellg();
  std::ostringstream specific_error;
  if (binary) {
    int peekval = Peek(is, binary);
    if (peekval == 'C') {
      CompressedMatrix compressed;
      compressed.Read(is, binary);
      Resize(compressed.NumRows(), compressed.NumCols(), kUndefined);
      compressed.CopyToMat(this);
      return;
    }
    char other_start = (sizeof(Real) == 4 ? 'D' : 'F');
    if (peekval == other_start) {
      // Read at the precision stored in the file and converted afterwards. The nested call meets
      // its own letter, so the recursion goes one level deep.
      Matrix<typename OtherReal<Real>::Real> other;
      other.Read(is, binary, false);
      Resize(other.NumRows(), other.NumCols(), kUndefined);
      this->CopyFromMat(other);
      return;
    }
    const char *my_token = (sizeof(Real) == 4 ? "FM" : "DM");
    std::string token;
    ReadToken(is, binary, &token);
    if (token != my_token) {
      specific_error << ": Expected token " << my_token << ", got "
                     << matrix_io_internal::ShortenForMessage(token);
    } else {
      int32 rows, cols;
      ReadBasicType(is, binary, &rows);
      ReadBasicType(is, binary, &cols);
      // Either both dimensions are zero or neither is; 0 x 5 is rejected.
      if (rows < 0 || cols < 0 || (rows == 0) != (cols == 0)) {
        specific_error << ": bad dimensions " << rows << " x " << cols;
      } else if (!StreamHasBytes(is, static_cast<uint64>(rows) * static_cast<uint64>(cols) *
                                         sizeof(Real))) {
        specific_error << ": truncated data (expected " << rows << " x " << cols << ")";
      } else {
        // Nothing in this matrix has changed until the header checks have passed. kUndefined
        // spares a clearing pass, because the loop below overwrites the elements.
        Resize(rows, cols, kUndefined);
        for (MatrixIndexT r = 0; r < rows && !is.fail(); r++)
          is.read(reinterpret_cast<char *>(this->RowData(r)), sizeof(Real) * cols);
        if (!is.fail()) return;
        specific_error << ": truncated data (expected " << rows << " x " << cols << ")";
      }
    }
  } else {
    std::vector<std::vector<Real> > rows;
    if (matrix_io_internal::ReadTextMatrix(is, &rows, &specific_error)) {
      if (rows.empty()) {
        Resize(0, 0);
        return;
      }
      MatrixIndexT num_rows = static_cast<MatrixIndexT>(rows.size());
      // The width is taken from the first row and used for the rest, so the copy relies on
      // ReadTextMatrix returning rows of equal length.
      MatrixIndexT num_cols = static_cast<MatrixIndexT>(rows[0].size());
      Resize(num_rows, num_cols, kUndefined);
      for (MatrixIndexT r = 0; r < num_rows; r++)
        std::copy(rows[r].begin(), rows[r].end(), this->RowData(r));
      return;
    }
  }
  // tellg returns -1 while the stream is in a failed state, so the flags are cleared before the
  // message asks for the position.
  is.clear();
  KALDI_ERR << "Failed to read matrix from stream.  " << specific_error.str()
            << " File position at start is " << pos_at_start << ", currently " << is.tellg();
}

// ---------------------------------------------------------------- storage

template <typename Real>
Matrix<Real>::Matrix(const MatrixBase<Real> &M, MatrixTransposeType trans) {
  // The target is sized with the dimensions exchanged for kTrans, since CopyFromMat checks shapes
  // and does not resize.
  if (trans == kNoTrans) Resize(M.NumRows(), M.NumCols(), kUndefined);
  else Resize(M.NumCols(), M.NumRows(), kUndefined);
  this->CopyFromMat(M, trans);
}

template <typename Real>
template <typename OtherReal>
Matrix<Real>::Matrix(const MatrixBase<OtherReal> &M, MatrixTransposeType trans) {
  if (trans == kNoTrans) Resize(M.NumRows(), M.NumCols(), kUndefined);
  else Resize(M.NumCols(), M.NumRows(), kUndefined);
  this->CopyFromMat(M, trans);
}

template <typename Real>
Matrix<Real>::Matrix(const CompressedMatrix &M) {
  Resize(M.NumRows(), M.NumCols(), kUndefined);
  M.CopyToMat(this);
}

// Gives the matrix a new shape. resize_type decides what the elements hold afterwards: zeros, the
// overlapping old values with zeros around them, or unspecified contents that the caller must
// fill. Unless the existing shape and stride already fit, the data moves to another buffer, so
// earlier row pointers and windows become invalid.
template <typename Real>
void Matrix<Real>::Resize(const MatrixIndexT rows, const MatrixIndexT cols,
                          MatrixResizeType resize_type, MatrixStrideType stride_type) {
  KALDI_ASSERT(rows >= 0 && cols >= 0);
  if (resize_type == kCopyData) {
    // With no old data, or no rows to keep, copying reduces to a zero fill on the ordinary path.
    if (this->data_ == NULL || rows == 0) {
      resize_type = kSetZero;
    } else if (this->num_rows_ == rows && this->num_cols_ == cols &&
               (stride_type == kDefaultStride || this->stride_ == this->num_cols_)) {
      return;
    } else {
      // Going from 2 x 3 to 3 x 2 keeps the upper left 2 x 2 block, and the new third row stays
      // zero. Swap then takes over the new buffer and leaves the old one to the temporary.
      Matrix<Real> tmp(rows, cols, kSetZero, stride_type);
      MatrixIndexT keep_rows = std::min(rows, this->num_rows_);
      MatrixIndexT keep_cols = std::min(cols, this->num_cols_);
      if (keep_rows > 0 && keep_cols > 0)
        tmp.Range(0, keep_rows, 0, keep_cols)
            .CopyFromMat(this->Range(0, keep_rows, 0, keep_cols));
      Swap(&tmp);
      return;
    }
  }
  if (this->data_ != NULL) {
    // The same shape keeps its buffer. If packed rows were asked for, the present stride must also
    // equal the column count.
    if (rows == this->num_rows_ && cols == this->num_cols_ &&
        (stride_type == kDefaultStride || this->stride_ == this->num_cols_)) {
      if (resize_type == kSetZero) this->SetZero();
      return;
    }
    Destroy();
  }
  if (rows == 0 || cols == 0) {
    KALDI_ASSERT(rows == 0 || cols == 0);
    this->num_rows_ = 0;
    this->num_cols_ = 0;
    this->stride_ = 0;
    return;
  }
  // Rows start on 16-byte boundaries unless packed rows were asked for.
  const MatrixIndexT per16 = static_cast<MatrixIndexT>(16 / sizeof(Real));
  // Rounds the row length up to a multiple of 16 bytes: 5 floats become 8 and 5 doubles become 6.
  // The sum is done in 64 bits because adding per16 - 1 to a column count near the 32-bit limit
  // would overflow.
  const int64 padded_cols = ((static_cast<int64>(cols) + per16 - 1) / per16) * per16;
  if (padded_cols > std::numeric_limits<MatrixIndexT>::max() ||
      static_cast<uint64>(padded_cols) * static_cast<uint64>(rows) >
          (std::numeric_limits<uint64>::max() >> 4) / sizeof(Real))
    KALDI_ERR << "Matrix too large: " << rows << " x " << cols;
  MatrixIndexT stride = (stride_type == kDefaultStride) ? static_cast<MatrixIndexT>(padded_cols)
                                                        : cols;
  size_t bytes = sizeof(Real) * static_cast<size_t>(stride) * static_cast<size_t>(rows);
  // Destroy releases this block with std::free, so the allocator must return memory that free
  // accepts. The dimensions are set after the call, so that an exception from it would not leave a
  // size without data.
  this->data_ = static_cast<Real *>(matrix_io_internal::AlignedAlloc(bytes));
  this->num_rows_ = rows;
  this->num_cols_ = cols;
  this->stride_ = stride;
  if (resize_type == kSetZero) this->SetZero();
}

template <typename Real>
void Matrix<Real>::Destroy() {
  if (this->data_ != NULL) std::free(this->data_);
  // Clearing the pointer and sizes leaves a valid empty matrix that Resize can fill again, and
  // prevents a second free.
  this->data_ = NULL;
  this->num_rows_ = this->num_cols_ = this->stride_ = 0;
}

// Exchanges ownership without copying elements. Windows and row pointers follow the buffer, so
// those taken from one matrix afterwards refer to data owned by the other.
template <typename Real>
void Matrix<Real>::Swap(Matrix<Real> *other) {
  std::swap(this->data_, other->data_);
  std::swap(this->num_rows_, other->num_rows_);
  std::swap(this->num_cols_, other->num_cols_);
  std::swap(this->stride_, other->stride_);
}

template <typename Real>
void Matrix<Real>::Transpose() {
  if (this->num_rows_ == this->num_cols_) {
    MatrixBase<Real>::Transpose();
    return;
  }
  // A non-square matrix changes its row length, so the transposed copy is built in new storage and
  // swapped in. The square case above keeps its buffer.
  Matrix<Real> tmp(*this, kTrans);
  Swap(&tmp);
}

// Moves the later rows up by one: removing row 1 of 4 copies row 2 to 1 and row 3 to 2. The buffer
// keeps its size, except that removing the last remaining row frees it.
template <typename Real>
void Matrix<Real>::RemoveRow(MatrixIndexT i) {
  KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(i) <
               static_cast<UnsignedMatrixIndexT>(this->num_rows_));
  for (MatrixIndexT r = i + 1; r < this->num_rows_; r++)
    std::memcpy(this->RowData(r - 1), this->RowData(r), sizeof(Real) * this->num_cols_);
  this->num_rows_--;
  if (this->num_rows_ == 0) Destroy();
}

// Makes a window of r rows from ro and c columns from co that shares M's memory. M must outlive it
// and must not be resized meanwhile, because no data is copied.
template <typename Real>
SubMatrix<Real>::SubMatrix(const MatrixBase<Real> &M, const MatrixIndexT ro,
                           const MatrixIndexT r, const MatrixIndexT co, const MatrixIndexT c) {
  if (r == 0 || c == 0) {
    // The empty view is allowed only as 0 x 0.
    KALDI_ASSERT(c == 0 && r == 0);
    this->data_ = NULL;
    this->num_rows_ = this->num_cols_ = this->stride_ = 0;
    return;
  }
  // The sizes are compared with what remains after the offset, not as ro + r, which could
  // overflow. The offset checks come first, so the differences are positive.
  KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(ro) < static_cast<UnsignedMatrixIndexT>(M.NumRows()) &&
               static_cast<UnsignedMatrixIndexT>(co) < static_cast<UnsignedMatrixIndexT>(M.NumCols()) &&
               static_cast<UnsignedMatrixIndexT>(r) <= static_cast<UnsignedMatrixIndexT>(M.NumRows() - ro) &&
               static_cast<UnsignedMatrixIndexT>(c) <= static_cast<UnsignedMatrixIndexT>(M.NumCols() - co));
  // With a stride of 8, row offset 1 and column offset 2 start at element 10. The parent's stride
  // is kept, so stepping down a row in the window also steps down a row in M.
  this->data_ = const_cast<Real *>(M.Data()) + static_cast<size_t>(ro) * M.Stride() + co;
  this->num_rows_ = r;
  this->num_cols_ = c;
  this->stride_ = M.Stride();
}

template <typename Real>
SubMatrix<Real>::SubMatrix(Real *data, MatrixIndexT num_rows, MatrixIndexT num_cols,
                           MatrixIndexT stride)
    : MatrixBase<Real>(data, num_cols, num_rows, stride) {
  // A null pointer is accepted only for an empty shape, which is then normalised to 0 x 0 with
  // stride 0.
  if (data == NULL) {
    KALDI_ASSERT(num_rows * num_cols == 0);
    this->num_rows_ = this->num_cols_ = this->stride_ = 0;
  } else {
    KALDI_ASSERT(this->stride_ >= this->num_cols_);
  }
}

// ---------------------------------------------------------------- free functions

template <typename Real>
std::ostream &operator<<(std::ostream &os, const MatrixBase<Real> &M) {
  M.Write(os, false);
  return os;
}

template <typename Real>
std::istream &operator>>(std::istream &is, Matrix<Real> &M) {
  // A malformed matrix raises an error inside Read, so callers should not expect to detect it from
  // the stream's state.
  M.Read(is, false);
  return is;
}

// Trace of A * B, or of A * B' with kTrans, found without forming the product, since only its
// diagonal counts. For A with rows 1 2 and 3 4 and B with rows 5 6 and 7 8, the first gives 5 + 14
// + 18 + 32 = 69 and the second 5 + 12 + 21 + 32 = 70.
template <typename Real>
Real TraceMatMat(const MatrixBase<Real> &A, const MatrixBase<Real> &B,
                 MatrixTransposeType trans) {
  double sum = 0.0;
  if (trans == kNoTrans) {
    KALDI_ASSERT(A.NumRows() == B.NumCols() && A.NumCols() == B.NumRows());
    for (MatrixIndexT r = 0; r < A.NumRows(); r++)
      for (MatrixIndexT c = 0; c < A.NumCols(); c++) sum += A(r, c) * B(c, r);
  } else {
    KALDI_ASSERT(A.NumRows() == B.NumRows() && A.NumCols() == B.NumCols());
    for (MatrixIndexT r = 0; r < A.NumRows(); r++)
      for (MatrixIndexT c = 0; c < A.NumCols(); c++) sum += A(r, c) * B(r, c);
  }
  return static_cast<Real>(sum);
}

// Instantiating a class does not instantiate its member templates, so those are listed one by one,
// with R as the matrix's own precision and O as the other. A new member template used from other
// files needs a line here, or those files will not link.
#define KALDI_MATRIX_INSTANTIATE(R, O)                                                   \
  template class MatrixBase<R>;                                                          \
  template class Matrix<R>;                                                              \
  template class SubMatrix<R>;                                                           \
  template void MatrixBase<R>::CopyFromMat(const MatrixBase<O> &, MatrixTransposeType);  \
  template void MatrixBase<R>::CopyRowsFromVec(const VectorBase<O> &);                   \
  template void MatrixBase<R>::AddVecVec(const R, const VectorBase<R> &,                 \
                                         const VectorBase<R> &);                         \
  template void MatrixBase<R>::AddVecVec(const R, const VectorBase<O> &,                 \
                                         const VectorBase<O> &);                         \
  template void MatrixBase<R>::AddVecToRows(const R, const VectorBase<R> &);             \
  template void MatrixBase<R>::AddVecToRows(const R, const VectorBase<O> &);             \
  template void MatrixBase<R>::AddVecToCols(const R, const VectorBase<R> &);             \
  template void MatrixBase<R>::AddVecToCols(const R, const VectorBase<O> &);             \
  template Matrix<R>::Matrix(const MatrixBase<O> &, MatrixTransposeType);                \
  template std::ostream &operator<<(std::ostream &, const MatrixBase<R> &);              \
  template std::istream &operator>>(std::istream &, Matrix<R> &);                        \
  template R TraceMatMat(const MatrixBase<R> &, const MatrixBase<R> &, MatrixTransposeType);

KALDI_MATRIX_INSTANTIATE(float, double)
KALDI_MATRIX_INSTANTIATE(double, float)

}  // namespace kaldi
