#include "matrix/matrix-functions.h"

#include <cmath>

namespace kaldi {

template <typename Real>
SplitRadixRealFft<Real>::SplitRadixRealFft(MatrixIndexT N) : N_(N), half_(N / 2) {
  if (N < 2 || (N & (N - 1)) != 0)
    KALDI_ERR << "SplitRadixRealFft called with invalid number of points " << N;
  bit_reverse_.resize(half_);
  int bits = 0;
  while ((1 << bits) < half_) bits++;
  for (MatrixIndexT i = 0; i < half_; i++) {
    MatrixIndexT r = 0;
    for (int b = 0; b < bits; b++)
      if (i & (1 << b)) r |= 1 << (bits - 1 - b);
    bit_reverse_[i] = r;
  }
  cos_half_.resize(half_ / 2 + 1);
  sin_half_.resize(half_ / 2 + 1);
  for (MatrixIndexT k = 0; k <= half_ / 2; k++) {
    double angle = -M_2PI * k / half_;
    cos_half_[k] = static_cast<Real>(std::cos(angle));
    sin_half_[k] = static_cast<Real>(std::sin(angle));
  }
  cos_full_.resize(half_ + 1);
  sin_full_.resize(half_ + 1);
  for (MatrixIndexT k = 0; k <= half_; k++) {
    double angle = -M_2PI * k / N_;
    cos_full_[k] = static_cast<Real>(std::cos(angle));
    sin_full_[k] = static_cast<Real>(std::sin(angle));
  }
}

template <typename Real>
void SplitRadixRealFft<Real>::ComplexFft(Real *data, bool forward) const {
  const MatrixIndexT n = half_;
  for (MatrixIndexT i = 0; i < n; i++) {
    MatrixIndexT j = bit_reverse_[i];
    if (j > i) {
      std::swap(data[2 * i], data[2 * j]);
      std::swap(data[2 * i + 1], data[2 * j + 1]);
    }
  }
  const Real sign = forward ? 1 : -1;
  for (MatrixIndexT len = 2; len <= n; len <<= 1) {
    const MatrixIndexT step = n / len, halflen = len / 2;
    for (MatrixIndexT start = 0; start < n; start += len) {
      for (MatrixIndexT k = 0; k < halflen; k++) {
        const Real wr = cos_half_[k * step], wi = sign * sin_half_[k * step];
        Real *a = data + 2 * (start + k), *b = data + 2 * (start + k + halflen);
        const Real tr = b[0] * wr - b[1] * wi, ti = b[0] * wi + b[1] * wr;
        b[0] = a[0] - tr;
        b[1] = a[1] - ti;
        a[0] += tr;
        a[1] += ti;
      }
    }
  }
}

template <typename Real>
void SplitRadixRealFft<Real>::Compute(Real *data, bool forward) {
  Compute(data, forward, &buffer_);
}

template <typename Real>
void SplitRadixRealFft<Real>::Compute(Real *data, bool forward,
                                      std::vector<Real> * /*temp_buffer*/) const {
  const MatrixIndexT m = half_;
  if (forward) {
    // The N real points are N/2 complex ones; their transform splits into the
    // transforms of the even and the odd samples.
    ComplexFft(data, true);
    Real z0r = data[0], z0i = data[1];
    for (MatrixIndexT k = 1; k <= m / 2; k++) {
      MatrixIndexT j = m - k;
      Real zkr = data[2 * k], zki = data[2 * k + 1];
      Real zjr = data[2 * j], zji = data[2 * j + 1];
      // Even part Fe = (Z_k + conj Z_j) / 2, odd part Fo = (Z_k - conj Z_j) / 2i.
      Real er = (zkr + zjr) * Real(0.5), ei = (zki - zji) * Real(0.5);
      Real or_ = (zki + zji) * Real(0.5), oi = -(zkr - zjr) * Real(0.5);
      Real wr = cos_full_[k], wi = sin_full_[k];
      Real tr = or_ * wr - oi * wi, ti = or_ * wi + oi * wr;
      data[2 * k] = er + tr;
      data[2 * k + 1] = ei + ti;
      if (j != k) {
        // X_j = conj(Fe_k) - conj(W^k Fo_k) by the symmetry of a real signal.
        data[2 * j] = er - tr;
        data[2 * j + 1] = -(ei - ti);
      }
    }
    data[0] = z0r + z0i;
    data[1] = z0r - z0i;
  } else {
    Real x0 = data[0], xm = data[1];
    for (MatrixIndexT k = 1; k <= m / 2; k++) {
      MatrixIndexT j = m - k;
      Real xkr = data[2 * k], xki = data[2 * k + 1];
      Real xjr = data[2 * j], xji = data[2 * j + 1];
      // 2 Fe = X_k + conj X_j; 2 Fo = (X_k - conj X_j) conj(W^k); Z = 2Fe + i 2Fo.
      Real er = xkr + xjr, ei = xki - xji;
      Real dr = xkr - xjr, di = xki + xji;
      Real wr = cos_full_[k], wi = -sin_full_[k];
      Real or_ = dr * wr - di * wi, oi = dr * wi + di * wr;
      data[2 * k] = er - oi;
      data[2 * k + 1] = ei + or_;
      if (j != k) {
        // Z_j = conj(2Fe_k) + i conj(-2Fo_k).
        data[2 * j] = er + oi;
        data[2 * j + 1] = -ei + or_;
      }
    }
    data[0] = x0 + xm;
    data[1] = x0 - xm;
    ComplexFft(data, false);
  }
}

template <typename Real>
void RealFftInefficient(VectorBase<Real> *v, bool forward) {
  const MatrixIndexT N = v->Dim();
  KALDI_ASSERT(N % 2 == 0);
  if (N == 0) return;
  std::vector<double> in(v->Data(), v->Data() + N), out(N, 0.0);
  if (forward) {
    for (MatrixIndexT k = 0; k <= N / 2; k++) {
      double re = 0.0, im = 0.0;
      for (MatrixIndexT n = 0; n < N; n++) {
        double angle = -M_2PI * static_cast<double>((static_cast<int64>(k) * n) % N) / N;
        re += in[n] * std::cos(angle);
        im += in[n] * std::sin(angle);
      }
      if (k == 0) out[0] = re;
      else if (k == N / 2) out[1] = re;
      else {
        out[2 * k] = re;
        out[2 * k + 1] = im;
      }
    }
  } else {
    for (MatrixIndexT n = 0; n < N; n++) {
      double sum = in[0] + ((n % 2) ? -in[1] : in[1]);
      for (MatrixIndexT k = 1; k < N / 2; k++) {
        double angle = M_2PI * static_cast<double>((static_cast<int64>(k) * n) % N) / N;
        sum += 2.0 * (in[2 * k] * std::cos(angle) - in[2 * k + 1] * std::sin(angle));
      }
      out[n] = sum;
    }
  }
  for (MatrixIndexT i = 0; i < N; i++) (*v)(i) = static_cast<Real>(out[i]);
}

template <typename Real>
void RealFft(VectorBase<Real> *v, bool forward) {
  const MatrixIndexT N = v->Dim();
  KALDI_ASSERT(N % 2 == 0);
  if (N == 0) return;
  if ((N & (N - 1)) == 0) {
    SplitRadixRealFft<Real> fft(N);
    fft.Compute(v->Data(), forward);
  } else {
    RealFftInefficient(v, forward);
  }
}

template <typename Real>
void ComputeDctMatrix(Matrix<Real> *M) {
  const MatrixIndexT K = M->NumRows(), N = M->NumCols();
  KALDI_ASSERT(K > 0 && N > 0);
  Real first = std::sqrt(1.0 / static_cast<Real>(N));
  for (MatrixIndexT n = 0; n < N; n++) (*M)(0, n) = first;
  Real rest = std::sqrt(2.0 / static_cast<Real>(N));
  for (MatrixIndexT k = 1; k < K; k++)
    for (MatrixIndexT n = 0; n < N; n++)
      (*M)(k, n) = rest * std::cos(static_cast<double>(M_PI) / N * (n + 0.5) * k);
}

template class SplitRadixRealFft<float>;
template class SplitRadixRealFft<double>;
template void RealFft(VectorBase<float> *, bool);
template void RealFft(VectorBase<double> *, bool);
template void RealFftInefficient(VectorBase<float> *, bool);
template void RealFftInefficient(VectorBase<double> *, bool);
template void ComputeDctMatrix(Matrix<float> *);
template void ComputeDctMatrix(Matrix<double> *);

}  // namespace kaldi
