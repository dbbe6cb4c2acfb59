// Transforms the feature code needs: the real FFT and the DCT matrix.
//
// Packed spectrum of N real points (N even), as the toolkit stores it:
// [Re X_0, Re X_{N/2}, Re X_1, Im X_1, ..., Re X_{N/2-1}, Im X_{N/2-1}],
// with X_k = sum_n x_n exp(-2 pi i k n / N). The inverse takes the packed
// form back to N real points scaled by N.
#ifndef KALDI_MATRIX_MATRIX_FUNCTIONS_H_
#define KALDI_MATRIX_MATRIX_FUNCTIONS_H_

#include <vector>

#include "matrix/kaldi-matrix.h"
#include "matrix/kaldi-vector.h"

namespace kaldi {

// A real FFT of one fixed power-of-two length N >= 2 with its tables
// precomputed, so repeated transforms allocate nothing. Compute is const
// and may run on several threads at once when each passes its own buffer.
template <typename Real>
class SplitRadixRealFft {
 public:
  explicit SplitRadixRealFft(MatrixIndexT N);
  MatrixIndexT N() const { return N_; }
  // In place on N values.
  void Compute(Real *data, bool forward);
  void Compute(Real *data, bool forward, std::vector<Real> *temp_buffer) const;

 private:
  // Complex transform of N/2 points held as (re, im) pairs in data.
  void ComplexFft(Real *data, bool forward) const;

  MatrixIndexT N_;
  MatrixIndexT half_;
  std::vector<MatrixIndexT> bit_reverse_;  // swap partners for the N/2 transform
  std::vector<Real> cos_half_, sin_half_;  // exp(-2 pi i k / (N/2)), k < N/4
  std::vector<Real> cos_full_, sin_full_;  // exp(-2 pi i k / N), k <= N/2
  std::vector<Real> buffer_;
};

// Packed real FFT of any even length; powers of two use the fast transform,
// other lengths a direct sum in double precision.
template <typename Real>
void RealFft(VectorBase<Real> *v, bool forward);

// The same transform by the direct sum, for checking.
template <typename Real>
void RealFftInefficient(VectorBase<Real> *v, bool forward);

// M (K x N, K <= N) gets the first K rows of the orthonormal DCT-II of
// length N: row 0 is sqrt(1/N), row k is sqrt(2/N) cos(pi/N (n + 1/2) k).
template <typename Real>
void ComputeDctMatrix(Matrix<Real> *M);

}  // namespace kaldi

#endif  // KALDI_MATRIX_MATRIX_FUNCTIONS_H_
