/*
 * Implements the arithmetic, copying, statistics and stream I/O of dense vectors, for float and
 * double. VectorBase methods work in place on a data pointer and a length and never allocate
 * storage for the vector itself, so both operands must already have matching sizes. Vector adds
 * ownership: Resize, Destroy and Swap manage the buffer, and its Read can change the length. Where
 * the element type of the argument may differ, a non-template overload forwards to a member
 * template that converts element by element. Matrix products and same-type dot products are handed
 * to BLAS, while most other operations are plain loops that do nothing on an empty vector.
 */
#include "matrix/kaldi-vector.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "matrix/kaldi-blas.h"
#include "matrix/kaldi-matrix.h"
#include "matrix/matrix-io-internal.h"

namespace kaldi {

// ---------------------------------------------------------------- filling

template <typename Real>
void VectorBase<Real>::SetZero() {
  // An all-zero byte pattern is 0.0 for IEEE floats, which is what makes memset usable here. The
  // guard keeps a NULL data pointer of an empty vector away from memset.
  if (dim_ > 0) std::memset(data_, 0, sizeof(Real) * dim_);
}

// True when no element's magnitude exceeds cutoff. A magnitude equal to cutoff still passes, and
// an empty vector counts as zero.
template <typename Real>
bool VectorBase<Real>::IsZero(Real cutoff) const {
  for (MatrixIndexT i = 0; i < dim_; i++)
    if (std::abs(data_[i]) > cutoff) return false;
  return true;
}

template <typename Real>
void VectorBase<Real>::Set(Real f) {
  std::fill(data_, data_ + dim_, f);
}

template <typename Real>
void VectorBase<Real>::SetRandn() {
  // One generator state serves the whole loop, so the elements are successive draws from it.
  RandomState rstate;
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = RandGauss(&rstate);
}

template <typename Real>
void VectorBase<Real>::SetRandUniform() {
  RandomState rstate;
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = RandUniform(&rstate);
}

// ---------------------------------------------------------------- copying

template <typename Real>
void VectorBase<Real>::CopyFromVec(const VectorBase<Real> &v) {
  KALDI_ASSERT(Dim() == v.Dim());
  // Copying a vector onto itself is skipped because memcpy must not be given overlapping ranges.
  // For the same reason the two vectors must not be views that overlap in part.
  if (data_ != v.data_ && dim_ > 0) std::memcpy(data_, v.data_, sizeof(Real) * dim_);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::CopyFromVec(const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(Dim() == v.Dim());
  const OtherReal *src = v.Data();
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = static_cast<Real>(src[i]);
}

template <typename Real>
void VectorBase<Real>::CopyFromPtr(const Real *data, MatrixIndexT size) {
  KALDI_ASSERT(size == dim_);
  if (size > 0) std::memcpy(data_, data, sizeof(Real) * size);
}

template <typename Real>
void VectorBase<Real>::CopyRowsFromMat(const MatrixBase<Real> &M) {
  // The explicit <Real> selects the member template. Without it, overload resolution would prefer
  // this non-template function and it would call itself forever.
  CopyRowsFromMat<Real>(M);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::CopyRowsFromMat(const MatrixBase<OtherReal> &M) {
  KALDI_ASSERT(dim_ == M.NumCols() * M.NumRows());
  Real *out = data_;
  // Each row is fetched through RowData because the stride can be larger than the column count. A
  // 2x3 matrix with stride 4 is read at offsets 0, 1, 2, 4, 5, 6, and the padding at 3 is never
  // copied.
  for (MatrixIndexT r = 0; r < M.NumRows(); r++) {
    const OtherReal *row = M.RowData(r);
    for (MatrixIndexT c = 0; c < M.NumCols(); c++) *out++ = static_cast<Real>(row[c]);
  }
}

template <typename Real>
void VectorBase<Real>::CopyColsFromMat(const MatrixBase<Real> &M) {
  KALDI_ASSERT(dim_ == M.NumCols() * M.NumRows());
  Real *out = data_;
  // The column loop is outermost, so a 2x3 matrix comes out as (0,0), (1,0), (0,1), (1,1), (0,2),
  // (1,2).
  for (MatrixIndexT c = 0; c < M.NumCols(); c++)
    for (MatrixIndexT r = 0; r < M.NumRows(); r++) *out++ = M(r, c);
}

template <typename Real>
void VectorBase<Real>::CopyRowFromMat(const MatrixBase<Real> &M, MatrixIndexT row) {
  CopyRowFromMat<Real>(M, row);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::CopyRowFromMat(const MatrixBase<OtherReal> &M, MatrixIndexT row) {
  KALDI_ASSERT(row < M.NumRows() && dim_ == M.NumCols());
  const OtherReal *src = M.RowData(row);
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = static_cast<Real>(src[i]);
}

template <typename Real>
void VectorBase<Real>::CopyColFromMat(const MatrixBase<Real> &M, MatrixIndexT col) {
  KALDI_ASSERT(col < M.NumCols() && dim_ == M.NumRows());
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = M(i, col);
}

template <typename Real>
void VectorBase<Real>::CopyDiagFromMat(const MatrixBase<Real> &M) {
  // The matrix need not be square: a 2x3 matrix has a diagonal of 2 elements.
  KALDI_ASSERT(dim_ == std::min(M.NumRows(), M.NumCols()));
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = M(i, i);
}

// ---------------------------------------------------------------- arithmetic

template <typename Real>
void VectorBase<Real>::Scale(Real alpha) {
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] *= alpha;
}

template <typename Real>
void VectorBase<Real>::Add(Real c) {
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] += c;
}

template <typename Real>
void VectorBase<Real>::AddVec(const Real alpha, const VectorBase<Real> &v) {
  AddVec<Real>(alpha, v);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::AddVec(const Real alpha, const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(dim_ == v.Dim());
  const OtherReal *src = v.Data();
  // The common case of alpha equal to 1 saves a multiplication per element and gives the same
  // result.
  if (alpha == 1.0) {
    for (MatrixIndexT i = 0; i < dim_; i++) data_[i] += src[i];
  } else {
    for (MatrixIndexT i = 0; i < dim_; i++) data_[i] += alpha * src[i];
  }
}

template <typename Real>
void VectorBase<Real>::AddVec2(const Real alpha, const VectorBase<Real> &v) {
  // Adds alpha times the square of each element of v: with alpha 2 and an element 3, 18 is added.
  KALDI_ASSERT(dim_ == v.Dim());
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] += alpha * v.data_[i] * v.data_[i];
}

template <typename Real>
void VectorBase<Real>::AddVecVec(Real alpha, const VectorBase<Real> &v,
                                 const VectorBase<Real> &r, Real beta) {
  KALDI_ASSERT(v.Dim() == dim_ && r.Dim() == dim_);
  // The old value is multiplied by beta even when beta is 0, so the vector must hold initialised,
  // finite values: 0 times NaN or infinity is NaN. Since each element depends only on its own
  // index, v or r may be this vector.
  for (MatrixIndexT i = 0; i < dim_; i++)
    data_[i] = alpha * v.data_[i] * r.data_[i] + beta * data_[i];
}

template <typename Real>
void VectorBase<Real>::AddMatVec(const Real alpha, const MatrixBase<Real> &M,
                                 const MatrixTransposeType trans, const VectorBase<Real> &v,
                                 const Real beta) {
  // Without transposition v is as long as a row and the result as long as a column; with kTrans
  // the two roles swap.
  KALDI_ASSERT((trans == kNoTrans && M.NumCols() == v.Dim() && M.NumRows() == dim_) ||
               (trans == kTrans && M.NumRows() == v.Dim() && M.NumCols() == dim_));
  // BLAS gemv requires that input and output do not overlap. The check compares object addresses
  // only, so callers must also keep apart two views of the same memory.
  KALDI_ASSERT(&v != this);
  // The product over an empty matrix is zero, which leaves beta * this. It is handled here because
  // gemv implementations may return at once for a zero dimension without applying beta.
  if (M.NumRows() == 0 || M.NumCols() == 0) {
    Scale(beta);
    return;
  }
  blas::Gemv(trans, M.NumRows(), M.NumCols(), alpha, M.Data(), M.Stride(), v.Data(), beta, data_);
}

template <typename Real>
void VectorBase<Real>::AddRowSumMat(Real alpha, const MatrixBase<Real> &M, Real beta) {
  KALDI_ASSERT(dim_ == M.NumCols());
  // Beta has to be applied once, before the rows are accumulated; inside the loop it would also
  // scale the partial sums. For rows (1 2) and (3 4) with alpha 1 and beta 0 the result is (4 6).
  Scale(beta);
  for (MatrixIndexT r = 0; r < M.NumRows(); r++) {
    const Real *row = M.RowData(r);
    for (MatrixIndexT c = 0; c < dim_; c++) data_[c] += alpha * row[c];
  }
}

template <typename Real>
void VectorBase<Real>::AddColSumMat(Real alpha, const MatrixBase<Real> &M, Real beta) {
  KALDI_ASSERT(dim_ == M.NumRows());
  // Each element is written just once, from the finished sum of its row, so beta can be applied in
  // the same statement. For rows (1 2) and (3 4) with alpha 1 and beta 0 the result is (3 7).
  for (MatrixIndexT r = 0; r < dim_; r++) {
    const Real *row = M.RowData(r);
    Real sum = 0;
    for (MatrixIndexT c = 0; c < M.NumCols(); c++) sum += row[c];
    data_[r] = alpha * sum + beta * data_[r];
  }
}

template <typename Real>
void VectorBase<Real>::MulElements(const VectorBase<Real> &v) {
  MulElements<Real>(v);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::MulElements(const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(dim_ == v.Dim());
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] *= v.Data()[i];
}

template <typename Real>
void VectorBase<Real>::DivElements(const VectorBase<Real> &v) {
  DivElements<Real>(v);
}

template <typename Real>
template <typename OtherReal>
void VectorBase<Real>::DivElements(const VectorBase<OtherReal> &v) {
  KALDI_ASSERT(dim_ == v.Dim());
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] /= v.Data()[i];
}

template <typename Real>
void VectorBase<Real>::InvertElements() {
  // There is no check for zero elements; under IEEE arithmetic they become infinities.
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = static_cast<Real>(1 / data_[i]);
}

// ---------------------------------------------------------------- functions

template <typename Real>
void VectorBase<Real>::ApplyExp() {
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = Exp(data_[i]);
}

template <typename Real>
void VectorBase<Real>::ApplyLog() {
  for (MatrixIndexT i = 0; i < dim_; i++) {
    // Zero passes this test and becomes minus infinity. When a negative element raises the error,
    // the elements before it have already been replaced by their logs.
    if (data_[i] < 0.0)
      KALDI_ERR << "Trying to take log of a negative number.";
    data_[i] = Log(data_[i]);
  }
}

template <typename Real>
void VectorBase<Real>::ApplyAbs() {
  for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = std::abs(data_[i]);
}

// Raises elements below floor_val to it and optionally reports how many changed. An element equal
// to the floor is not counted: floor 0 on (-1 0 2) gives (0 0 2) and a count of 1. Pass NULL when
// the count is not needed.
template <typename Real>
void VectorBase<Real>::ApplyFloor(Real floor_val, MatrixIndexT *floored_count) {
  MatrixIndexT n = 0;
  for (MatrixIndexT i = 0; i < dim_; i++) {
    if (data_[i] < floor_val) {
      data_[i] = floor_val;
      n++;
    }
  }
  if (floored_count != NULL) *floored_count = n;
}

// Mirror image of ApplyFloor: only elements strictly above ceil_val are replaced and counted.
template <typename Real>
void VectorBase<Real>::ApplyCeiling(Real ceil_val, MatrixIndexT *ceiled_count) {
  MatrixIndexT n = 0;
  for (MatrixIndexT i = 0; i < dim_; i++) {
    if (data_[i] > ceil_val) {
      data_[i] = ceil_val;
      n++;
    }
  }
  if (ceiled_count != NULL) *ceiled_count = n;
}

template <typename Real>
void VectorBase<Real>::ApplyPow(Real power) {
  // Powers 1, 2 and 0.5 avoid the costlier std::pow; the comparisons are exact, so only these very
  // values take the short paths.
  if (power == 1.0) return;
  if (power == 2.0) {
    for (MatrixIndexT i = 0; i < dim_; i++) data_[i] = data_[i] * data_[i];
  } else if (power == 0.5) {
    for (MatrixIndexT i = 0; i < dim_; i++) {
      // Written as a negated >= so that NaN, for which every ordered comparison is false, is
      // rejected along with negative values.
      if (!(data_[i] >= 0.0))
        KALDI_ERR << "Cannot take square root of negative value " << data_[i];
      data_[i] = std::sqrt(data_[i]);
    }
  } else {
    for (MatrixIndexT i = 0; i < dim_; i++) {
      data_[i] = std::pow(data_[i], power);
      // HUGE_VAL is positive infinity, reached by overflow or by raising zero to a negative power.
      // The element has been overwritten by then, so the message shows the result and not the
      // input.
      if (data_[i] == HUGE_VAL)
        KALDI_ERR << "Could not raise element " << i << " to power " << power
                  << ": returned value = " << data_[i];
    }
  }
}

// Raises the magnitude to the power, which keeps negative inputs valid for fractional powers. With
// include_sign the original sign is put back: -3 with power 2 gives -9, and 9 without it.
template <typename Real>
void VectorBase<Real>::ApplyPowAbs(Real power, bool include_sign) {
  for (MatrixIndexT i = 0; i < dim_; i++) {
    Real x = data_[i];
    Real y = (power == 1.0) ? std::abs(x) : std::pow(std::abs(x), power);
    data_[i] = (include_sign && x < 0) ? -y : y;
  }
}

// Computes log(sum exp(x)) as max + log(sum exp(x - max)), so the exponentials never exceed 1 and
// cannot overflow. For (1000 1000) the result is 1000 + log 2, about 1000.693, although exp(1000)
// itself does not fit in a double.
template <typename Real>
Real VectorBase<Real>::LogSumExp(Real prune) const {
  Real max_elem = Max();
  // With a maximum of minus infinity, the subtraction below would be infinity minus infinity,
  // which is NaN.
  if (dim_ == 0 || max_elem == -std::numeric_limits<Real>::infinity())
    return max_elem;
  // Terms far enough below the maximum to be negligible at this precision are left out.
  Real cutoff = (sizeof(Real) == 4) ? max_elem + static_cast<Real>(kMinLogDiffFloat)
                                    : max_elem + static_cast<Real>(kMinLogDiffDouble);
  // A positive prune can only raise the cutoff, never lower it. With maximum 10 and prune 3,
  // elements below 7 are ignored, unless the precision cutoff is already higher.
  if (prune > 0.0 && max_elem - prune > cutoff) cutoff = max_elem - prune;
  double sum = 0.0;
  for (MatrixIndexT i = 0; i < dim_; i++)
    if (data_[i] >= cutoff) sum += Exp(static_cast<double>(data_[i] - max_elem));
  return max_elem + static_cast<Real>(Log(sum));
}

// Replaces the elements by their softmax and returns the log of the normaliser of the original
// values. For (0, log 3) the shifted exponentials are 1/3 and 1 with sum 4/3, so the elements
// become 0.25 and 0.75 and the return value is log 3 + log(4/3) = log 4. The vector must not be
// empty, since Max raises an error then.
template <typename Real>
Real VectorBase<Real>::ApplySoftMax() {
  Real max_elem = Max();
  Real sum = 0.0;
  for (MatrixIndexT i = 0; i < dim_; i++) sum += (data_[i] = Exp(data_[i] - max_elem));
  Scale(static_cast<Real>(1.0 / sum));
  return max_elem + Log(sum);
}

// Subtracts the log normaliser from each element instead of taking the log of a softmax. Staying
// in the log domain keeps very negative elements finite where their exponential would underflow to
// zero. The first loop must leave the data unchanged because Add works on the original values.
template <typename Real>
Real VectorBase<Real>::ApplyLogSoftMax() {
  Real max_elem = Max();
  Real sum = 0.0;
  for (MatrixIndexT i = 0; i < dim_; i++) sum += Exp(data_[i] - max_elem);
  Real offset = max_elem + Log(sum);
  Add(-offset);
  return offset;
}

// ---------------------------------------------------------------- summaries

// The sum is a BLAS dot product with a single 1 read with stride 0, as the
// toolkit computes it.
template <typename Real>
Real VectorBase<Real>::Sum() const {
  const Real one = 1.0;
  return blas::Dot(dim_, data_, 1, &one, 0);
}

template <typename Real>
Real VectorBase<Real>::SumLog() const {
  // Accumulates in double to limit rounding error. Summing logs gives the log of the product
  // without forming the product, which could overflow or underflow.
  double sum = 0.0;
  for (MatrixIndexT i = 0; i < dim_; i++) sum += Log(static_cast<double>(data_[i]));
  return static_cast<Real>(sum);
}

template <typename Real>
Real VectorBase<Real>::Max() const {
  MatrixIndexT index;
  return Max(&index);
}

// Returns the largest element and stores its position. The strict comparison keeps the first of
// equal maxima: (3 7 7) gives index 1. If no element exceeds minus infinity, the index stays 0. An
// empty vector is an error.
template <typename Real>
Real VectorBase<Real>::Max(MatrixIndexT *index) const {
  if (dim_ == 0) KALDI_ERR << "Empty vector";
  Real ans = -std::numeric_limits<Real>::infinity();
  MatrixIndexT best = 0;
  for (MatrixIndexT i = 0; i < dim_; i++) {
    if (data_[i] > ans) {
      ans = data_[i];
      best = i;
    }
  }
  *index = best;
  return ans;
}

template <typename Real>
Real VectorBase<Real>::Min() const {
  MatrixIndexT index;
  return Min(&index);
}

// Works like Max with the comparison reversed, so ties again go to the lowest index.
template <typename Real>
Real VectorBase<Real>::Min(MatrixIndexT *index) const {
  if (dim_ == 0) KALDI_ERR << "Empty vector";
  Real ans = std::numeric_limits<Real>::infinity();
  MatrixIndexT best = 0;
  for (MatrixIndexT i = 0; i < dim_; i++) {
    if (data_[i] < ans) {
      ans = data_[i];
      best = i;
    }
  }
  *index = best;
  return ans;
}

// The p-norm, with separate paths for the limits and common cases. For (3 -4), p = 0 counts the
// nonzero elements and gives 2, p = 1 gives 7, p = 2 gives 5 and infinity gives the largest
// magnitude, 4.
template <typename Real>
Real VectorBase<Real>::Norm(Real p) const {
  KALDI_ASSERT(p >= 0.0);
  double sum = 0.0;
  if (p == 0.0) {
    for (MatrixIndexT i = 0; i < dim_; i++)
      if (data_[i] != 0.0) sum += 1.0;
    return static_cast<Real>(sum);
  }
  if (p == std::numeric_limits<Real>::infinity()) {
    Real ans = 0.0;
    for (MatrixIndexT i = 0; i < dim_; i++) ans = std::max(ans, std::abs(data_[i]));
    return ans;
  }
  if (p == 1.0) {
    for (MatrixIndexT i = 0; i < dim_; i++) sum += std::abs(data_[i]);
    return static_cast<Real>(sum);
  }
  if (p == 2.0) {
    // The cast comes before the multiplication so the square is formed in double; a float of 1e30
    // squared would overflow in single precision.
    for (MatrixIndexT i = 0; i < dim_; i++) sum += static_cast<double>(data_[i]) * data_[i];
    return static_cast<Real>(std::sqrt(sum));
  }
  for (MatrixIndexT i = 0; i < dim_; i++) sum += std::pow(std::abs(data_[i]), p);
  return static_cast<Real>(std::pow(sum, 1.0 / p));
}

// The tolerance is relative to the norm of this vector, so swapping the operands can change the
// answer. For (3 4) and tol 0.01 the difference may have a norm of up to 0.05. Different sizes
// raise an error instead of returning false.
template <typename Real>
bool VectorBase<Real>::ApproxEqual(const VectorBase<Real> &other, float tol) const {
  if (dim_ != other.dim_) KALDI_ERR << "ApproxEqual: size mismatch " << dim_ << " vs. "
                                    << other.dim_;
  KALDI_ASSERT(tol >= 0.0);
  // A tolerance of zero asks for exact equality, which the loop below decides without allocating a
  // difference vector.
  if (tol != 0.0) {
    Vector<Real> diff(*this);
    diff.AddVec(-1.0, other);
    return diff.Norm(2.0) <= static_cast<Real>(tol) * this->Norm(2.0);
  }
  for (MatrixIndexT i = 0; i < dim_; i++)
    if (data_[i] != other.data_[i]) return false;
  return true;
}

// ---------------------------------------------------------------- I/O

template <typename Real>
void VectorBase<Real>::Write(std::ostream &os, bool binary) const {
  if (!os.good()) KALDI_ERR << "Failed to write vector to stream: stream not good";
  if (binary) {
    // The token records the precision, which lets Read recognise and convert data written with the
    // other type. The int32 size and the raw element bytes follow, in the byte order of the
    // machine.
    WriteToken(os, binary, sizeof(Real) == 4 ? "FV" : "DV");
    int32 size = Dim();
    WriteBasicType(os, binary, size);
    if (size > 0) os.write(reinterpret_cast<const char *>(Data()), sizeof(Real) * size);
  } else {
    // The values 1 and 2 are written as " [ 1 2 ]" and a newline. Digits follow the precision set
    // on the stream, so text output may be rounded.
    os << " [ ";
    for (MatrixIndexT i = 0; i < dim_; i++) os << data_[i] << " ";
    os << "]\n";
  }
  if (!os.good()) KALDI_ERR << "Failed to write vector to stream";
}

template <typename Real>
void VectorBase<Real>::Read(std::istream &is, bool binary, bool add) {
  // A base vector cannot change its size, so the input goes into a temporary first. The elements
  // here stay untouched if reading fails or the sizes differ.
  Vector<Real> tmp;
  tmp.Read(is, binary, false);
  if (tmp.Dim() != Dim())
    KALDI_ERR << "VectorBase::Read, size mismatch " << Dim() << " vs. " << tmp.Dim();
  if (add) AddVec(1.0, tmp);
  else CopyFromVec(tmp);
}

template <typename Real>
void Vector<Real>::Read(std::istream &is, bool binary, bool add) {
  if (add) {
    // The data is read completely before anything is added, so a failed read leaves this vector as
    // it was.
    Vector<Real> tmp;
    tmp.Read(is, binary, false);
    // An empty vector takes the size of the input and starts from zeros, so accumulating over
    // several reads needs no size beforehand.
    if (this->Dim() == 0) Resize(tmp.Dim());
    if (this->Dim() != tmp.Dim())
      KALDI_ERR << "Vector<Real>::Read, adding but dimensions mismatch " << this->Dim()
                << " vs. " << tmp.Dim();
    this->AddVec(1.0, tmp);
    return;
  }
  // Kept only for the error message at the end.
  std::streamoff pos_at_start = is.tellg();
  std::ostringstream specific_error;
  if (binary) {
    int peekval = Peek(is, binary);
    char other_start = (sizeof(Real) == 4 ? 'D' : 'F');
    // The first letter of the token gives the precision. Peeking does not consume it, so the
    // reader of the other type still sees the whole token; that reader finds its own letter and
    // does not recurse again.
    if (peekval == other_start) {
      Vector<typename OtherReal<Real>::Real> other;
      other.Read(is, binary, false);
      Resize(other.Dim(), kUndefined);
      this->CopyFromVec(other);
      return;
    }
    const char *my_token = (sizeof(Real) == 4 ? "FV" : "DV");
    std::string token;
    ReadToken(is, binary, &token);
    if (token != my_token) {
      specific_error << ": Expected token " << my_token << ", got "
                     << matrix_io_internal::ShortenForMessage(token);
    } else {
      int32 size;
      ReadBasicType(is, binary, &size);
      if (size < 0) {
        specific_error << ": negative dimension " << size;
      } else if (!StreamHasBytes(is, static_cast<uint64>(size) * sizeof(Real))) {
        specific_error << "Error reading vector data (binary mode); truncated stream? (size = "
                       << size << ")";
      } else {
        Resize(size, kUndefined);
        if (size > 0) is.read(reinterpret_cast<char *>(this->data_), sizeof(Real) * size);
        // A short read sets the fail state and drops through to the common error below. By then
        // the vector already has its new size.
        if (!is.fail()) return;
        specific_error << "Error reading vector data (binary mode); truncated stream? (size = "
                       << size << ")";
      }
    }
  } else {
    // The text form does not state its length, so the values are collected first and the vector is
    // sized afterwards.
    std::vector<Real> data;
    if (matrix_io_internal::ReadTextVector(is, &data, &specific_error)) {
      Resize(static_cast<MatrixIndexT>(data.size()), kUndefined);
      if (!data.empty()) std::copy(data.begin(), data.end(), this->data_);
      return;
    }
  }
  // Every failure path ends here. The stream state is cleared because tellg returns -1 on a failed
  // stream, which would hide the position in the message.
  is.clear();
  KALDI_ERR << "Failed to read vector from stream.  " << specific_error.str()
            << " File position at start is " << pos_at_start << ", currently " << is.tellg();
}

// ---------------------------------------------------------------- storage

template <typename Real>
void Vector<Real>::Resize(MatrixIndexT dim, MatrixResizeType resize_type) {
  KALDI_ASSERT(dim >= 0);
  if (resize_type == kCopyData) {
    // With nothing to keep, copying reduces to a plain zeroing resize.
    if (this->data_ == NULL || dim == 0) {
      resize_type = kSetZero;
    } else if (this->dim_ == dim) {
      return;
    } else {
      // Going from 3 to 5 elements keeps 3 and zeroes 2; going from 5 to 3 keeps the first 3.
      // After the swap tmp owns the old buffer and its destructor frees it.
      Vector<Real> tmp(dim, kUndefined);
      MatrixIndexT keep = std::min(dim, this->dim_);
      std::memcpy(tmp.data_, this->data_, sizeof(Real) * keep);
      if (dim > keep) std::memset(tmp.data_ + keep, 0, sizeof(Real) * (dim - keep));
      Swap(&tmp);
      return;
    }
  }
  if (this->data_ != NULL) {
    // The buffer is reused when the size is unchanged; with kUndefined the old values simply
    // remain.
    if (this->dim_ == dim) {
      if (resize_type == kSetZero) this->SetZero();
      return;
    }
    // Destroy also resets the pointer and length, so a new size of 0 leaves a proper empty vector
    // without allocating.
    Destroy();
  }
  if (dim > 0) {
    // The memory comes back uninitialised and is cleared only for kSetZero. Destroy releases it
    // with std::free, so the allocator must stay compatible with that.
    void *mem = matrix_io_internal::AlignedAlloc(sizeof(Real) * static_cast<size_t>(dim));
    this->data_ = static_cast<Real *>(mem);
    this->dim_ = dim;
    if (resize_type == kSetZero) this->SetZero();
  }
}

template <typename Real>
void Vector<Real>::Destroy() {
  if (this->data_ != NULL) std::free(this->data_);
  // Resetting both fields keeps the empty state consistent and makes a second call harmless.
  this->data_ = NULL;
  this->dim_ = 0;
}

template <typename Real>
void Vector<Real>::Swap(Vector<Real> *other) {
  // Only pointer and length are exchanged, so the cost does not depend on size. Views taken
  // earlier keep pointing at the same buffer, which now belongs to the other vector.
  std::swap(this->data_, other->data_);
  std::swap(this->dim_, other->dim_);
}

template <typename Real>
void Vector<Real>::RemoveElement(MatrixIndexT i) {
  KALDI_ASSERT(i < this->dim_);
  // Shifts the tail down by one: removing index 1 from (1 2 3 4) leaves (1 3 4). The allocation is
  // not shrunk, and pointers to later elements now see different values.
  for (MatrixIndexT j = i + 1; j < this->dim_; j++) this->data_[j - 1] = this->data_[j];
  this->dim_--;
}

// ---------------------------------------------------------------- free functions

template <typename Real>
std::ostream &operator<<(std::ostream &os, const VectorBase<Real> &v) {
  v.Write(os, false);
  return os;
}

template <typename Real>
std::istream &operator>>(std::istream &is, Vector<Real> &v) {
  // Replaces the contents, taking the size from the text.
  v.Read(is, false);
  return is;
}

// Dot products go through BLAS, as the toolkit's do, so that sums of many
// terms round the same way.
template <typename Real>
Real VecVec(const VectorBase<Real> &a, const VectorBase<Real> &b) {
  KALDI_ASSERT(a.Dim() == b.Dim());
  return blas::Dot(a.Dim(), a.Data(), 1, b.Data(), 1);
}

template <typename Real, typename OtherReal>
Real VecVec(const VectorBase<Real> &a, const VectorBase<OtherReal> &b) {
  KALDI_ASSERT(a.Dim() == b.Dim());
  // BLAS dot routines need both arguments in one precision, so mixed types use a plain loop with
  // the sum held in the type of the first vector.
  Real sum = 0;
  for (MatrixIndexT i = 0; i < a.Dim(); i++) sum += a.Data()[i] * b.Data()[i];
  return sum;
}

// Computes v1' * M * v2 by forming M * v2 first, which needs one temporary with an element per
// row, and then taking the dot product with v1.
template <typename Real>
Real VecMatVec(const VectorBase<Real> &v1, const MatrixBase<Real> &M,
               const VectorBase<Real> &v2) {
  KALDI_ASSERT(v1.Dim() == M.NumRows() && v2.Dim() == M.NumCols());
  Vector<Real> tmp(M.NumRows());
  tmp.AddMatVec(1.0, M, kNoTrans, v2, 0.0);
  return VecVec(v1, tmp);
}

// The templates are defined in a source file, so other files can link only against what is
// instantiated here. Instantiating a class does not instantiate its member templates, hence the
// separate lines for O. A new member template or free function needs its own line.
#define KALDI_VECTOR_INSTANTIATE(R, O)                                               \
  template class VectorBase<R>;                                                      \
  template class Vector<R>;                                                          \
  template void VectorBase<R>::CopyFromVec(const VectorBase<O> &);                   \
  template void VectorBase<R>::CopyRowsFromMat(const MatrixBase<O> &);               \
  template void VectorBase<R>::CopyRowFromMat(const MatrixBase<O> &, MatrixIndexT);  \
  template void VectorBase<R>::AddVec(const R, const VectorBase<O> &);               \
  template void VectorBase<R>::MulElements(const VectorBase<O> &);                   \
  template void VectorBase<R>::DivElements(const VectorBase<O> &);                   \
  template std::ostream &operator<<(std::ostream &, const VectorBase<R> &);          \
  template std::istream &operator>>(std::istream &, Vector<R> &);                    \
  template R VecVec(const VectorBase<R> &, const VectorBase<R> &);                   \
  template R VecVec(const VectorBase<R> &, const VectorBase<O> &);                   \
  template R VecMatVec(const VectorBase<R> &, const MatrixBase<R> &, const VectorBase<R> &);

// The two calls cover both precisions, each with the other one as the argument type.
KALDI_VECTOR_INSTANTIATE(float, double)
KALDI_VECTOR_INSTANTIATE(double, float)

}  // namespace kaldi
