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
// precomputed, so repeated transforms allocate nothing. The N real points are
// taken as N/2 complex ones, transformed by a split-radix FFT, and separated
// into the spectrum of the real signal. The arithmetic follows the toolkit's
// own transform step for step (three-multiplication rotations, single
// precision tables, twiddles of the last step by recurrence), so features
// agree with the toolkit's to the last bits rather than merely to float
// accuracy. Compute with a caller's buffer is const and thread-safe.
template <typename Real>
class SplitRadixRealFft {
 public:
  explicit SplitRadixRealFft(MatrixIndexT N);
  MatrixIndexT N() const { return N_; }
  // In place on N values.
  void Compute(Real *data, bool forward);
  void Compute(Real *data, bool forward, std::vector<Real> *temp_buffer) const;

 private:
  // Rotation constants of one recursion level: for each index n of the
  // quarter (n != m/8) cos, -(sin + cos) and sin - cos of the angle n 2pi/m
  // and of three times it.
  struct LevelTable {
    std::vector<Real> c1, sum1, diff1, c3, sum3, diff3;
  };
  // Complex transform of 2^logn points held as separate real and imaginary
  // arrays; output in bit-reversed order.
  void SplitRadixPass(Real *re, Real *im, int logn) const;
  // Complex transform of N/2 interleaved (re, im) points, in natural order.
  void ComplexFft(Real *data, bool forward, std::vector<Real> *temp) const;

  MatrixIndexT N_;
  MatrixIndexT half_;  // complex points
  int log_half_;
  std::vector<LevelTable> tables_;                               // by logn - 4
  std::vector<MatrixIndexT> bit_reverse_;                        // of the N/2 indices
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
