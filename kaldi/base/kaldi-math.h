// Numeric functions of the Kaldi-compatible subset: constants, log-domain
// arithmetic and the toolkit's random numbers.
#ifndef KALDI_BASE_KALDI_MATH_H_
#define KALDI_BASE_KALDI_MATH_H_

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/kaldi-error.h"
#include "base/kaldi-types.h"

#ifndef M_PI
#define M_PI 3.1415926535897932384626433832795
#endif
#ifndef M_2PI
#define M_2PI 6.283185307179586476925286766559005
#endif
#ifndef M_SQRT2
#define M_SQRT2 1.4142135623730950488016887
#endif
#ifndef M_SQRT1_2
#define M_SQRT1_2 0.7071067811865475244008443621048490
#endif
#ifndef M_LOG_2PI
#define M_LOG_2PI 1.8378770664093454835606594728112
#endif
#ifndef M_LN2
#define M_LN2 0.693147180559945309417232121458
#endif
#ifndef M_LN10
#define M_LN10 2.302585092994045684017991454684
#endif

#define KALDI_ISNAN std::isnan
#define KALDI_ISINF std::isinf
#define KALDI_ISFINITE(x) std::isfinite(x)
#ifndef KALDI_SQR
#define KALDI_SQR(x) ((x) * (x))
#endif

namespace kaldi {

inline double Exp(double x) { return std::exp(x); }
inline float Exp(float x) { return std::exp(x); }
inline double Log(double x) { return std::log(x); }
inline float Log(float x) { return std::log(x); }
inline double Log1p(double x) { return std::log1p(x); }
inline float Log1p(float x) { return std::log1p(x); }
inline double Hypot(double x, double y) { return std::hypot(x, y); }
inline float Hypot(float x, float y) { return std::hypot(x, y); }

// Below these differences the smaller term no longer changes a log-sum.
static const double kMinLogDiffDouble = std::log(DBL_EPSILON);
static const float kMinLogDiffFloat = std::log(FLT_EPSILON);

const float kLogZeroFloat = -std::numeric_limits<float>::infinity();
const double kLogZeroDouble = -std::numeric_limits<double>::infinity();
const BaseFloat kLogZeroBaseFloat = -std::numeric_limits<BaseFloat>::infinity();

// State of a private random stream (rand_r). A new state is seeded from the
// process-wide generator, so runs are repeatable after the same srand().
struct RandomState {
  RandomState();
  unsigned seed;
};

// The process-wide generator when state is NULL (guarded by a mutex),
// otherwise the private stream of state.
int Rand(RandomState *state = NULL);

// A random integer in [first, last].
int32 RandInt(int32 first, int32 last, RandomState *state = NULL);

// True with probability prob.
bool WithProb(BaseFloat prob, RandomState *state = NULL);

// Strictly between 0 and 1.
inline float RandUniform(RandomState *state = NULL) {
  return static_cast<float>((Rand(state) + 1.0) / (RAND_MAX + 2.0));
}

// Standard normal by Box-Muller; the two uniforms are drawn in this order.
inline float RandGauss(RandomState *state = NULL) {
  float radius = std::sqrt(-2 * Log(RandUniform(state)));
  return static_cast<float>(radius * std::cos(2 * M_PI * RandUniform(state)));
}

// log(exp(x) + exp(y)).
template <typename Real>
inline Real LogAddT(Real x, Real y, Real min_diff) {
  Real diff;
  if (x < y) {
    diff = x - y;
    x = y;
  } else {
    diff = y - x;
  }
  if (diff >= min_diff) return x + Log1p(Exp(diff));
  return x;
}
inline double LogAdd(double x, double y) { return LogAddT(x, y, kMinLogDiffDouble); }
inline float LogAdd(float x, float y) { return LogAddT(x, y, kMinLogDiffFloat); }

// log(exp(x) - exp(y)); y must not exceed x.
template <typename Real>
inline Real LogSubT(Real x, Real y) {
  if (y >= x) {
    if (y == x) return -std::numeric_limits<Real>::infinity();
    KALDI_ERR << "Cannot subtract a larger from a smaller number.";
  }
  Real res = x + Log(Real(1) - Exp(y - x));
  if (KALDI_ISNAN(res)) return -std::numeric_limits<Real>::infinity();
  return res;
}
inline double LogSub(double x, double y) { return LogSubT(x, y); }
inline float LogSub(float x, float y) { return LogSubT(x, y); }

// |a - b| <= relative_tolerance * (|a| + |b|); equal infinities count as equal.
static inline bool ApproxEqual(float a, float b, float relative_tolerance = 0.001) {
  if (a == b) return true;
  float diff = std::abs(a - b);
  if (diff == std::numeric_limits<float>::infinity() || diff != diff) return false;
  return diff <= relative_tolerance * (std::abs(a) + std::abs(b));
}

static inline void AssertEqual(float a, float b, float relative_tolerance = 0.001) {
  KALDI_ASSERT(ApproxEqual(a, b, relative_tolerance));
}

// The smallest power of two >= n; n must be positive.
int32 RoundUpToNearestPowerOfTwo(int32 n);

// a / b rounded towards minus infinity.
static inline int32 DivideRoundingDown(int32 a, int32 b) {
  KALDI_ASSERT(b != 0);
  if (a * b >= 0) return a / b;
  if (a < 0) return (a - b + 1) / b;
  return (a - b - 1) / b;
}

template <class I>
I Gcd(I m, I n) {
  if (m == 0 || n == 0) {
    if (m == 0 && n == 0) KALDI_ERR << "Undefined GCD since m = 0, n = 0.";
    return (m == 0 ? (n > 0 ? n : -n) : (m > 0 ? m : -m));
  }
  while (true) {
    m %= n;
    if (m == 0) return (n > 0 ? n : -n);
    n %= m;
    if (n == 0) return (m > 0 ? m : -m);
  }
}

template <class I>
I Lcm(I m, I n) {
  KALDI_ASSERT(m > 0 && n > 0);
  I gcd = Gcd(m, n);
  return gcd * (m / gcd) * (n / gcd);
}

}  // namespace kaldi

#endif  // KALDI_BASE_KALDI_MATH_H_
