#include "matrix/matrix-functions.h"

#include <cmath>

namespace kaldi {

template <typename Real>
SplitRadixRealFft<Real>::SplitRadixRealFft(MatrixIndexT N) : N_(N), half_(N / 2), log_half_(0) {
  if (N < 2 || (N & (N - 1)) != 0)
    KALDI_ERR << "SplitRadixRealFft called with invalid number of points " << N;
  while ((MatrixIndexT(1) << log_half_) < half_) log_half_++;
  bit_reverse_.resize(half_);
  for (MatrixIndexT i = 0; i < half_; i++) {
    MatrixIndexT r = 0;
    for (int b = 0; b < log_half_; b++)
      if (i & (MatrixIndexT(1) << b)) r |= MatrixIndexT(1) << (log_half_ - 1 - b);
    bit_reverse_[i] = r;
  }
  for (int logn = 4; logn <= log_half_; logn++) {
    const MatrixIndexT m = MatrixIndexT(1) << logn, m4 = m / 4, m8 = m / 8;
    LevelTable t;
    for (MatrixIndexT n = 1; n < m4; n++) {
      if (n == m8) continue;  // the 45-degree rotation has its own formula
      // Angles and their cosines and sines in single precision, as the
      // toolkit's tables hold them.
      for (int times : {1, 3}) {
        Real angle = static_cast<Real>(times * n * M_2PI / m);
        Real c = std::cos(angle), s = std::sin(angle);
        (times == 1 ? t.c1 : t.c3).push_back(c);
        (times == 1 ? t.sum1 : t.sum3).push_back(-(s + c));
        (times == 1 ? t.diff1 : t.diff3).push_back(s - c);
      }
    }
    tables_.push_back(t);
  }
}

namespace {
// a, b <- a + b, a - b.
template <typename Real>
inline void SumDiff(Real *a, Real *b) {
  Real sum = *a + *b;
  *b = *a - *b;
  *a = sum;
}

// The butterfly that multiplies the second point by -i on the way:
// (r1, i1), (r2, i2) <- (r1 + i2, i1 - r2), (r1 - i2, i1 + r2).
template <typename Real>
inline void CrossSumDiff(Real *r1, Real *i1, Real *r2, Real *i2) {
  Real new_r1 = *r1 + *i2, new_i2 = *i1 + *r2;
  *i1 = *i1 - *r2;
  *r2 = *r1 - *i2;
  *r1 = new_r1;
  *i2 = new_i2;
}

}  // namespace

template <typename Real>
void SplitRadixRealFft<Real>::SplitRadixPass(Real *re, Real *im, int logn) const {
  if (logn == 0) return;
  if (logn == 1) {
    SumDiff(&re[0], &re[1]);
    SumDiff(&im[0], &im[1]);
    return;
  }
  if (logn == 2) {
    SumDiff(&re[0], &re[2]);
    SumDiff(&im[0], &im[2]);
    SumDiff(&re[1], &re[3]);
    SumDiff(&im[1], &im[3]);
    SumDiff(&re[0], &re[1]);
    SumDiff(&im[0], &im[1]);
    CrossSumDiff(&re[2], &im[2], &re[3], &im[3]);
    return;
  }
  const MatrixIndexT m = MatrixIndexT(1) << logn, m2 = m / 2, m4 = m / 4, m8 = m / 8;
  // Decimation in frequency: the even outputs come from the sums of the two
  // halves, the odd ones from their differences, split again into quarters.
  // The loops touch disjoint ranges, which lets the compiler vectorise them;
  // each element still sees the same operations in the same order.
  {
    Real *__restrict r0 = re, *__restrict r2 = re + m2, *__restrict i0 = im,
                     *__restrict i2 = im + m2;
    for (MatrixIndexT n = 0; n < m2; n++) {
      Real sr = r0[n] + r2[n], si = i0[n] + i2[n];
      r2[n] = r0[n] - r2[n];
      i2[n] = i0[n] - i2[n];
      r0[n] = sr;
      i0[n] = si;
    }
  }
  {
  Real *__restrict r1 = re + m2, *__restrict i1 = im + m2, *__restrict r3 = re + m2 + m4,
                   *__restrict i3 = im + m2 + m4;
  for (MatrixIndexT n = 0; n < m4; n++) {
    Real new_r1 = r1[n] + i3[n], new_i3 = i1[n] + r3[n];
    i1[n] = i1[n] - r3[n];
    r3[n] = r1[n] - i3[n];
    r1[n] = new_r1;
    i3[n] = new_i3;
  }
  const Real sqhalf = static_cast<Real>(M_SQRT1_2);
  {
    const MatrixIndexT n = m8;
    Real a = sqhalf * (r1[n] + i1[n]);
    i1[n] = sqhalf * (i1[n] - r1[n]);
    r1[n] = a;
    Real b = sqhalf * (i3[n] - r3[n]);
    i3[n] = -sqhalf * (r3[n] + i3[n]);
    r3[n] = b;
  }
  if (logn >= 4) {
    // Table entry k belongs to n = k + 1 below m/8 and to n = k + 2 above it.
    const LevelTable &t = tables_[logn - 4];
    for (int part = 0; part < 2; part++) {
      const MatrixIndexT begin = part == 0 ? 1 : m8 + 1, end = part == 0 ? m8 : m4;
      const MatrixIndexT shift = part == 0 ? 1 : 2;
      const Real *__restrict c1 = t.c1.data(), *__restrict s1 = t.sum1.data(),
                             *__restrict d1 = t.diff1.data();
      const Real *__restrict c3 = t.c3.data(), *__restrict s3 = t.sum3.data(),
                             *__restrict d3 = t.diff3.data();
      for (MatrixIndexT n = begin; n < end; n++) {
        const MatrixIndexT k = n - shift;
        Real shared1 = c1[k] * (r1[n] + i1[n]);
        Real new_i1 = s1[k] * r1[n] + shared1;
        r1[n] = d1[k] * i1[n] + shared1;
        i1[n] = new_i1;
        Real shared3 = c3[k] * (r3[n] + i3[n]);
        Real new_i3 = s3[k] * r3[n] + shared3;
        r3[n] = d3[k] * i3[n] + shared3;
        i3[n] = new_i3;
      }
    }
  }
  }
  SplitRadixPass(re, im, logn - 1);
  SplitRadixPass(re + m2, im + m2, logn - 2);
  SplitRadixPass(re + m2 + m4, im + m2 + m4, logn - 2);
}

template <typename Real>
void SplitRadixRealFft<Real>::ComplexFft(Real *data, bool forward, std::vector<Real> *temp) const {
  const MatrixIndexT n = half_;
  if (static_cast<MatrixIndexT>(temp->size()) < 2 * n) temp->resize(2 * n);
  Real *re = temp->data(), *im = re + n;
  for (MatrixIndexT i = 0; i < n; i++) {
    re[i] = data[2 * i];
    im[i] = data[2 * i + 1];
  }
  // The inverse is the forward transform with real and imaginary parts swapped.
  if (forward) SplitRadixPass(re, im, log_half_);
  else SplitRadixPass(im, re, log_half_);
  // The passes leave the outputs in bit-reversed order.
  const MatrixIndexT *rev = bit_reverse_.data();
  for (MatrixIndexT i = 0; i < n; i++) {
    data[2 * i] = re[rev[i]];
    data[2 * i + 1] = im[rev[i]];
  }
}

template <typename Real>
void SplitRadixRealFft<Real>::Compute(Real *data, bool forward) {
  Compute(data, forward, &buffer_);
}

template <typename Real>
void SplitRadixRealFft<Real>::Compute(Real *data, bool forward,
                                      std::vector<Real> *temp_buffer) const {
  KALDI_ASSERT(temp_buffer != NULL);
  const MatrixIndexT N = N_, N2 = N / 2;
  if (forward) ComplexFft(data, true, temp_buffer);
  // Separate (forward) or combine (inverse) the spectra of the even and odd
  // samples: with B the complex transform, C_k = (B_k + conj B_{N/2-k}) / 2 and
  // D_k = (B_k - conj B_{N/2-k}) / 2i, the real spectrum is C_k + w^k D_k.
  // w^k is updated by one multiplication per step, in working precision.
  const int sign = forward ? -1 : 1;
  const Real root_angle = static_cast<Real>(M_2PI / N * sign);
  const Real root_re = std::cos(root_angle), root_im = std::sin(root_angle);
  Real w_re = -sign, w_im = 0.0;
  for (MatrixIndexT k = 1; 2 * k <= N2; k++) {
    Real next_re = (w_re * root_re) - (w_im * root_im);
    w_im = w_re * root_im + w_im * root_re;
    w_re = next_re;
    Real c_re = Real(0.5) * (data[2 * k] + data[N - 2 * k]);
    Real c_im = Real(0.5) * (data[2 * k + 1] - data[N - 2 * k + 1]);
    Real d_re = Real(0.5) * (data[2 * k + 1] + data[N - 2 * k + 1]);
    Real d_im = Real(-0.5) * (data[2 * k] - data[N - 2 * k]);
    data[2 * k] = c_re;
    data[2 * k + 1] = c_im;
    data[2 * k] += w_re * d_re - w_im * d_im;
    data[2 * k + 1] += w_re * d_im + w_im * d_re;
    const MatrixIndexT k2 = N2 - k;
    if (k2 != k) {
      // Bin N/2 - k uses the conjugates of C_k and D_k and w^(N/2-k) = -conj(w^k).
      data[2 * k2] = c_re;
      data[2 * k2 + 1] = -c_im;
      data[2 * k2] += (-w_re) * d_re - w_im * (-d_im);
      data[2 * k2 + 1] += (-w_re) * (-d_im) + w_im * d_re;
    }
  }
  const Real first = data[0] + data[1], last = data[0] - data[1];
  data[0] = first;
  data[1] = last;
  if (!forward) {
    data[0] /= 2;
    data[1] /= 2;
    ComplexFft(data, false, temp_buffer);
    // Scale to N times the signal, as the forward-inverse convention is.
    for (MatrixIndexT i = 0; i < N; i++) data[i] *= 2.0;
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
