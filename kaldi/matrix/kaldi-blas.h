// The CBLAS routines under the matrix code (OpenBLAS), with one overload per
// precision so the matrix and vector templates call them by one name.
#ifndef KALDI_MATRIX_KALDI_BLAS_H_
#define KALDI_MATRIX_KALDI_BLAS_H_

#include <cblas.h>

#include "matrix/matrix-common.h"

namespace kaldi {
namespace blas {

inline float Dot(int n, const float *x, int incx, const float *y, int incy) {
  return cblas_sdot(n, x, incx, y, incy);
}
inline double Dot(int n, const double *x, int incx, const double *y, int incy) {
  return cblas_ddot(n, x, incx, y, incy);
}

// y = alpha op(A) x + beta y, A row-major with leading dimension lda.
inline void Gemv(MatrixTransposeType trans, int rows, int cols, float alpha, const float *a,
                 int lda, const float *x, float beta, float *y) {
  cblas_sgemv(CblasRowMajor, static_cast<CBLAS_TRANSPOSE>(trans), rows, cols, alpha, a, lda, x,
              1, beta, y, 1);
}
inline void Gemv(MatrixTransposeType trans, int rows, int cols, double alpha, const double *a,
                 int lda, const double *x, double beta, double *y) {
  cblas_dgemv(CblasRowMajor, static_cast<CBLAS_TRANSPOSE>(trans), rows, cols, alpha, a, lda, x,
              1, beta, y, 1);
}

// C = alpha op(A) op(B) + beta C, all row-major.
inline void Gemm(MatrixTransposeType ta, MatrixTransposeType tb, int m, int n, int k, float alpha,
                 const float *a, int lda, const float *b, int ldb, float beta, float *c, int ldc) {
  cblas_sgemm(CblasRowMajor, static_cast<CBLAS_TRANSPOSE>(ta), static_cast<CBLAS_TRANSPOSE>(tb),
              m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}
inline void Gemm(MatrixTransposeType ta, MatrixTransposeType tb, int m, int n, int k,
                 double alpha, const double *a, int lda, const double *b, int ldb, double beta,
                 double *c, int ldc) {
  cblas_dgemm(CblasRowMajor, static_cast<CBLAS_TRANSPOSE>(ta), static_cast<CBLAS_TRANSPOSE>(tb),
              m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

}  // namespace blas
}  // namespace kaldi

#endif  // KALDI_MATRIX_KALDI_BLAS_H_
