// Dense vectors: VectorBase (a view of data it does not own), Vector (owns
// its data) and SubVector (a window into a vector or a matrix row).
#ifndef KALDI_MATRIX_KALDI_VECTOR_H_
#define KALDI_MATRIX_KALDI_VECTOR_H_

#include <istream>
#include <ostream>

#include "matrix/matrix-common.h"

namespace kaldi {

template <typename Real>
class VectorBase {
 public:
  MatrixIndexT Dim() const { return dim_; }
  MatrixIndexT SizeInBytes() const { return dim_ * static_cast<MatrixIndexT>(sizeof(Real)); }
  Real *Data() { return data_; }
  const Real *Data() const { return data_; }

  Real &operator()(MatrixIndexT i) {
    KALDI_PARANOID_ASSERT(static_cast<UnsignedMatrixIndexT>(i) <
                          static_cast<UnsignedMatrixIndexT>(dim_));
    return data_[i];
  }
  Real operator()(MatrixIndexT i) const { return data_[i]; }

  SubVector<Real> Range(MatrixIndexT offset, MatrixIndexT length) {
    return SubVector<Real>(*this, offset, length);
  }
  const SubVector<Real> Range(MatrixIndexT offset, MatrixIndexT length) const {
    return SubVector<Real>(*this, offset, length);
  }

  void SetZero();
  bool IsZero(Real cutoff = 1.0e-06) const;
  void Set(Real f);
  void SetRandn();
  void SetRandUniform();

  void CopyFromVec(const VectorBase<Real> &v);
  template <typename OtherReal>
  void CopyFromVec(const VectorBase<OtherReal> &v);
  void CopyFromPtr(const Real *data, MatrixIndexT size);
  // Rows of M one after the other; Dim() must be NumRows() * NumCols().
  void CopyRowsFromMat(const MatrixBase<Real> &M);
  template <typename OtherReal>
  void CopyRowsFromMat(const MatrixBase<OtherReal> &M);
  // Columns of M one after the other.
  void CopyColsFromMat(const MatrixBase<Real> &M);
  void CopyRowFromMat(const MatrixBase<Real> &M, MatrixIndexT row);
  template <typename OtherReal>
  void CopyRowFromMat(const MatrixBase<OtherReal> &M, MatrixIndexT row);
  void CopyColFromMat(const MatrixBase<Real> &M, MatrixIndexT col);
  void CopyDiagFromMat(const MatrixBase<Real> &M);

  void Scale(Real alpha);
  void Add(Real c);
  // this += alpha * v.
  void AddVec(const Real alpha, const VectorBase<Real> &v);
  template <typename OtherReal>
  void AddVec(const Real alpha, const VectorBase<OtherReal> &v);
  // this += alpha * v .* v.
  void AddVec2(const Real alpha, const VectorBase<Real> &v);
  // this = alpha * v .* r + beta * this.
  void AddVecVec(Real alpha, const VectorBase<Real> &v, const VectorBase<Real> &r, Real beta);
  // this = alpha * op(M) * v + beta * this.
  void AddMatVec(const Real alpha, const MatrixBase<Real> &M, const MatrixTransposeType trans,
                 const VectorBase<Real> &v, const Real beta);
  // this = alpha * (sum of the rows of M) + beta * this.
  void AddRowSumMat(Real alpha, const MatrixBase<Real> &M, Real beta = 1.0);
  // this = alpha * (sum of the columns of M) + beta * this.
  void AddColSumMat(Real alpha, const MatrixBase<Real> &M, Real beta = 1.0);

  void MulElements(const VectorBase<Real> &v);
  template <typename OtherReal>
  void MulElements(const VectorBase<OtherReal> &v);
  void DivElements(const VectorBase<Real> &v);
  template <typename OtherReal>
  void DivElements(const VectorBase<OtherReal> &v);
  void InvertElements();

  void ApplyExp();
  void ApplyLog();
  void ApplyAbs();
  // Elements below floor_val become floor_val; optionally counts them.
  void ApplyFloor(Real floor_val, MatrixIndexT *floored_count = NULL);
  void ApplyCeiling(Real ceil_val, MatrixIndexT *ceiled_count = NULL);
  void ApplyPow(Real power);
  // |x|^power, keeping the sign of x when include_sign.
  void ApplyPowAbs(Real power, bool include_sign = false);
  // log(sum(exp(x))); elements more than prune below the maximum are left
  // out when prune > 0.
  Real LogSumExp(Real prune = -1.0) const;
  // Softmax in place; returns the log of the normaliser (max + log sum).
  Real ApplySoftMax();
  Real ApplyLogSoftMax();

  Real Sum() const;
  Real SumLog() const;
  Real Max() const;
  Real Max(MatrixIndexT *index) const;
  Real Min() const;
  Real Min(MatrixIndexT *index) const;
  // The p-norm; p may be 0, 1, 2, any positive value or infinity.
  Real Norm(Real p) const;
  bool ApproxEqual(const VectorBase<Real> &other, float tol = 0.01) const;

  // Binary: "FV"/"DV", int32 dim, raw data. Text: " [ 1 2 3 ]\n".
  void Write(std::ostream &os, bool binary) const;
  // Reads into a vector of the same dimension (add: adds to it).
  void Read(std::istream &is, bool binary, bool add = false);

 protected:
  VectorBase() : data_(NULL), dim_(0) {}
  ~VectorBase() {}

  Real *data_;
  MatrixIndexT dim_;
};

template <typename Real>
class Vector : public VectorBase<Real> {
 public:
  Vector() {}
  explicit Vector(MatrixIndexT dim, MatrixResizeType resize_type = kSetZero) {
    Resize(dim, resize_type);
  }
  Vector(const Vector<Real> &v) : VectorBase<Real>() {
    Resize(v.Dim(), kUndefined);
    this->CopyFromVec(v);
  }
  explicit Vector(const VectorBase<Real> &v) {
    Resize(v.Dim(), kUndefined);
    this->CopyFromVec(v);
  }
  template <typename OtherReal>
  explicit Vector(const VectorBase<OtherReal> &v) {
    Resize(v.Dim(), kUndefined);
    this->CopyFromVec(v);
  }
  Vector(Vector<Real> &&v) noexcept : VectorBase<Real>() { Swap(&v); }
  ~Vector() { Destroy(); }

  Vector<Real> &operator=(const Vector<Real> &other) {
    if (this != &other) {
      Resize(other.Dim(), kUndefined);
      this->CopyFromVec(other);
    }
    return *this;
  }
  Vector<Real> &operator=(const VectorBase<Real> &other) {
    Resize(other.Dim(), kUndefined);
    this->CopyFromVec(other);
    return *this;
  }
  Vector<Real> &operator=(Vector<Real> &&other) noexcept {
    Swap(&other);
    return *this;
  }

  void Resize(MatrixIndexT length, MatrixResizeType resize_type = kSetZero);
  void Swap(Vector<Real> *other);
  void RemoveElement(MatrixIndexT i);
  // Reads a vector of any dimension; add: adds to this one (of equal size,
  // or empty).
  void Read(std::istream &is, bool binary, bool add = false);

 private:
  void Destroy();
};

template <typename Real>
class SubVector : public VectorBase<Real> {
 public:
  SubVector(const VectorBase<Real> &t, const MatrixIndexT origin, const MatrixIndexT length) {
    KALDI_ASSERT(static_cast<UnsignedMatrixIndexT>(origin) +
                     static_cast<UnsignedMatrixIndexT>(length) <=
                 static_cast<UnsignedMatrixIndexT>(t.Dim()));
    this->data_ = const_cast<Real *>(t.Data() + origin);
    this->dim_ = length;
  }
  SubVector(const SubVector &other) : VectorBase<Real>() {
    this->data_ = other.data_;
    this->dim_ = other.dim_;
  }
  SubVector(Real *data, MatrixIndexT length) {
    this->data_ = data;
    this->dim_ = length;
  }
  // Row `row` of M.
  SubVector(const MatrixBase<Real> &M, MatrixIndexT row);
  ~SubVector() {}

 private:
  SubVector &operator=(const SubVector &other) = delete;
};

template <typename Real>
std::ostream &operator<<(std::ostream &os, const VectorBase<Real> &v);
template <typename Real>
std::istream &operator>>(std::istream &is, Vector<Real> &v);

// Dot product.
template <typename Real>
Real VecVec(const VectorBase<Real> &v1, const VectorBase<Real> &v2);
template <typename Real, typename OtherReal>
Real VecVec(const VectorBase<Real> &v1, const VectorBase<OtherReal> &v2);
// v1' M v2.
template <typename Real>
Real VecMatVec(const VectorBase<Real> &v1, const MatrixBase<Real> &M,
               const VectorBase<Real> &v2);

template <typename Real>
bool ApproxEqual(const VectorBase<Real> &a, const VectorBase<Real> &b, Real tol = 0.01) {
  return a.ApproxEqual(b, tol);
}

}  // namespace kaldi

#endif  // KALDI_MATRIX_KALDI_VECTOR_H_
