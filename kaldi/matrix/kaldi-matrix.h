// Dense row-major matrices: MatrixBase (a view with a row stride), Matrix
// (owns its data) and SubMatrix (a window into another matrix).
#ifndef KALDI_MATRIX_KALDI_MATRIX_H_
#define KALDI_MATRIX_KALDI_MATRIX_H_

#include <istream>
#include <ostream>

#include "matrix/kaldi-vector.h"
#include "matrix/matrix-common.h"

namespace kaldi {

template <typename Real>
class MatrixBase {
 public:
  MatrixIndexT NumRows() const { return num_rows_; }
  MatrixIndexT NumCols() const { return num_cols_; }
  // Elements between the starts of consecutive rows.
  MatrixIndexT Stride() const { return stride_; }
  size_t SizeInBytes() const {
    return static_cast<size_t>(num_rows_) * static_cast<size_t>(stride_) * sizeof(Real);
  }
  Real *Data() { return data_; }
  const Real *Data() const { return data_; }
  Real *RowData(MatrixIndexT i) { return data_ + static_cast<size_t>(i) * stride_; }
  const Real *RowData(MatrixIndexT i) const {
    return data_ + static_cast<size_t>(i) * stride_;
  }
  Real &operator()(MatrixIndexT r, MatrixIndexT c) {
    return data_[static_cast<size_t>(r) * stride_ + c];
  }
  Real operator()(MatrixIndexT r, MatrixIndexT c) const {
    return data_[static_cast<size_t>(r) * stride_ + c];
  }

  SubVector<Real> Row(MatrixIndexT i) {
    KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(i) <
                 static_cast<UnsignedMatrixIndexT>(num_rows_));
    return SubVector<Real>(RowData(i), num_cols_);
  }
  const SubVector<Real> Row(MatrixIndexT i) const {
    KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(i) <
                 static_cast<UnsignedMatrixIndexT>(num_rows_));
    return SubVector<Real>(const_cast<Real *>(RowData(i)), num_cols_);
  }
  SubMatrix<Real> Range(MatrixIndexT row_offset, MatrixIndexT num_rows,
                        MatrixIndexT col_offset, MatrixIndexT num_cols) const {
    return SubMatrix<Real>(*this, row_offset, num_rows, col_offset, num_cols);
  }
  SubMatrix<Real> RowRange(MatrixIndexT row_offset, MatrixIndexT num_rows) const {
    return SubMatrix<Real>(*this, row_offset, num_rows, 0, num_cols_);
  }
  SubMatrix<Real> ColRange(MatrixIndexT col_offset, MatrixIndexT num_cols) const {
    return SubMatrix<Real>(*this, 0, num_rows_, col_offset, num_cols);
  }

  void SetZero();
  void Set(Real value);
  void SetUnit();
  void SetRandn();
  void SetRandUniform();

  // Copies M (transposed when trans == kTrans); sizes must match.
  void CopyFromMat(const MatrixBase<Real> &M, MatrixTransposeType trans = kNoTrans);
  template <typename OtherReal>
  void CopyFromMat(const MatrixBase<OtherReal> &M, MatrixTransposeType trans = kNoTrans);
  void CopyFromMat(const CompressedMatrix &M);
  // v holds either all rows one after the other, or one row copied to every row.
  void CopyRowsFromVec(const VectorBase<Real> &v);
  template <typename OtherReal>
  void CopyRowsFromVec(const VectorBase<OtherReal> &v);
  // v holds either all columns one after the other, or one column copied to
  // every column.
  void CopyColsFromVec(const VectorBase<Real> &v);
  void CopyRowFromVec(const VectorBase<Real> &v, const MatrixIndexT row);
  void CopyColFromVec(const VectorBase<Real> &v, const MatrixIndexT col);
  void CopyDiagFromVec(const VectorBase<Real> &v);

  void Scale(Real alpha);
  void Add(const Real alpha);
  void AddToDiag(const Real alpha);
  // this += alpha * op(M).
  void AddMat(const Real alpha, const MatrixBase<Real> &M,
              MatrixTransposeType trans = kNoTrans);
  // this = alpha * op(A) * op(B) + beta * this (BLAS gemm).
  void AddMatMat(const Real alpha, const MatrixBase<Real> &A, MatrixTransposeType transA,
                 const MatrixBase<Real> &B, MatrixTransposeType transB, const Real beta);
  // this += alpha * a * b' (rank one).
  template <typename OtherReal>
  void AddVecVec(const Real alpha, const VectorBase<OtherReal> &a,
                 const VectorBase<OtherReal> &b);
  // Adds alpha * v to every row (v has NumCols() elements).
  template <typename OtherReal>
  void AddVecToRows(const Real alpha, const VectorBase<OtherReal> &v);
  // Adds alpha * v to every column (v has NumRows() elements).
  template <typename OtherReal>
  void AddVecToCols(const Real alpha, const VectorBase<OtherReal> &v);

  void MulElements(const MatrixBase<Real> &A);
  void DivElements(const MatrixBase<Real> &A);
  // Column j scaled by scale(j).
  void MulColsVec(const VectorBase<Real> &scale);
  // Row i scaled by scale(i).
  void MulRowsVec(const VectorBase<Real> &scale);
  void InvertElements();

  void ApplyExp();
  void ApplyLog();
  void ApplyAbs();
  void ApplyFloor(Real floor_val);
  void ApplyCeiling(Real ceiling_val);
  void ApplyPow(Real power);
  void ApplyPowAbs(Real power, bool include_sign = false);
  // 1 where x > 0, else 0.
  void ApplyHeaviside();
  // Softmax over all elements; returns the log of the normaliser.
  Real ApplySoftMax();
  // this = M transposed; sizes must match.
  void Transpose();

  Real Sum() const;
  Real Max() const;
  Real Min() const;
  Real Trace(bool check_square = true) const;
  Real FrobeniusNorm() const;
  // log(sum over all elements of exp(x)).
  Real LogSumExp(Real prune = -1.0) const;
  bool IsZero(Real cutoff = 1.0e-05) const;
  bool IsUnit(Real cutoff = 1.0e-05) const;
  // Frobenius norm of the difference <= tol * Frobenius norm of this.
  bool ApproxEqual(const MatrixBase<Real> &other, float tol = 0.01) const;
  bool Equal(const MatrixBase<Real> &other) const;

  // Binary: "FM"/"DM", int32 rows, int32 cols, raw rows. Text: " [\n  a b \n  c d ]\n".
  void Write(std::ostream &os, bool binary) const;
  // Reads into a matrix of the same size (add: adds to it).
  void Read(std::istream &is, bool binary, bool add = false);

 protected:
  MatrixBase(Real *data, MatrixIndexT cols, MatrixIndexT rows, MatrixIndexT stride)
      : data_(data), num_cols_(cols), num_rows_(rows), stride_(stride) {}
  MatrixBase() : data_(NULL), num_cols_(0), num_rows_(0), stride_(0) {}
  ~MatrixBase() {}

  Real *data_;
  MatrixIndexT num_cols_;
  MatrixIndexT num_rows_;
  MatrixIndexT stride_;

 private:
  KALDI_DISALLOW_COPY_AND_ASSIGN(MatrixBase);
};

template <typename Real>
class Matrix : public MatrixBase<Real> {
 public:
  Matrix() {}
  Matrix(const MatrixIndexT r, const MatrixIndexT c, MatrixResizeType resize_type = kSetZero,
         MatrixStrideType stride_type = kDefaultStride) {
    Resize(r, c, resize_type, stride_type);
  }
  Matrix(const Matrix<Real> &M) : MatrixBase<Real>() {
    Resize(M.NumRows(), M.NumCols(), kUndefined);
    this->CopyFromMat(M);
  }
  explicit Matrix(const MatrixBase<Real> &M, MatrixTransposeType trans = kNoTrans);
  template <typename OtherReal>
  explicit Matrix(const MatrixBase<OtherReal> &M, MatrixTransposeType trans = kNoTrans);
  explicit Matrix(const CompressedMatrix &M);
  Matrix(Matrix<Real> &&M) noexcept : MatrixBase<Real>() { Swap(&M); }
  ~Matrix() { Destroy(); }

  Matrix<Real> &operator=(const Matrix<Real> &other) {
    if (this != &other) {
      Resize(other.NumRows(), other.NumCols(), kUndefined);
      this->CopyFromMat(other);
    }
    return *this;
  }
  Matrix<Real> &operator=(const MatrixBase<Real> &other) {
    Resize(other.NumRows(), other.NumCols(), kUndefined);
    this->CopyFromMat(other);
    return *this;
  }
  Matrix<Real> &operator=(Matrix<Real> &&other) noexcept {
    Swap(&other);
    return *this;
  }

  // kCopyData keeps the overlapping part and zeroes the rest.
  void Resize(const MatrixIndexT r, const MatrixIndexT c,
              MatrixResizeType resize_type = kSetZero,
              MatrixStrideType stride_type = kDefaultStride);
  void Swap(Matrix<Real> *other);
  // Transposes in place, changing the shape.
  void Transpose();
  void RemoveRow(MatrixIndexT i);
  // Reads a matrix of any size in either form, also the other precision and
  // the compressed forms (binary "CM", "CM2", "CM3").
  void Read(std::istream &is, bool binary, bool add = false);

 private:
  void Destroy();
};

template <typename Real>
class SubMatrix : public MatrixBase<Real> {
 public:
  SubMatrix(const MatrixBase<Real> &T, const MatrixIndexT ro, const MatrixIndexT r,
            const MatrixIndexT co, const MatrixIndexT c);
  // A view of external data with the given stride.
  SubMatrix(Real *data, MatrixIndexT num_rows, MatrixIndexT num_cols, MatrixIndexT stride);
  SubMatrix(const SubMatrix &other)
      : MatrixBase<Real>(other.data_, other.num_cols_, other.num_rows_, other.stride_) {}
  ~SubMatrix() {}

 private:
  SubMatrix &operator=(const SubMatrix &other) = delete;
};

template <typename Real>
inline SubVector<Real>::SubVector(const MatrixBase<Real> &M, MatrixIndexT row) {
  KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(row) <
               static_cast<UnsignedMatrixIndexT>(M.NumRows()));
  this->data_ = const_cast<Real *>(M.RowData(row));
  this->dim_ = M.NumCols();
}

template <typename Real>
std::ostream &operator<<(std::ostream &os, const MatrixBase<Real> &M);
template <typename Real>
std::istream &operator>>(std::istream &is, Matrix<Real> &M);

// trace(op(A) * op(B)).
template <typename Real>
Real TraceMatMat(const MatrixBase<Real> &A, const MatrixBase<Real> &B,
                 MatrixTransposeType trans = kNoTrans);

template <typename Real>
bool ApproxEqual(const MatrixBase<Real> &A, const MatrixBase<Real> &B, Real tol = 0.01) {
  return A.ApproxEqual(B, tol);
}

template <typename Real>
inline void AssertEqual(const MatrixBase<Real> &A, const MatrixBase<Real> &B,
                        float tol = 0.01) {
  KALDI_ASSERT(A.ApproxEqual(B, tol));
}

template <typename Real>
inline bool SameDim(const MatrixBase<Real> &M, const MatrixBase<Real> &N) {
  return M.NumRows() == N.NumRows() && M.NumCols() == N.NumCols();
}

}  // namespace kaldi

#endif  // KALDI_MATRIX_KALDI_MATRIX_H_
