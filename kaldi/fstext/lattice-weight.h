// The weight of Kaldi's lattices: a pair of costs (graph cost, acoustic cost)
// that behaves like the tropical semiring on their sum, while keeping both
// halves apart so a best path can say how much of its cost came from where.
#ifndef KALDI_FSTEXT_LATTICE_WEIGHT_H_
#define KALDI_FSTEXT_LATTICE_WEIGHT_H_

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include <fst/fstlib.h>

namespace fst {

template <class FloatType>
class LatticeWeightTpl {
 public:
  typedef FloatType T;
  typedef LatticeWeightTpl ReverseWeight;

  LatticeWeightTpl() : value1_(), value2_() {}
  LatticeWeightTpl(T graph_cost, T acoustic_cost) : value1_(graph_cost), value2_(acoustic_cost) {}

  T Value1() const { return value1_; }  // graph cost
  T Value2() const { return value2_; }  // acoustic cost
  void SetValue1(T f) { value1_ = f; }
  void SetValue2(T f) { value2_ = f; }

  static const LatticeWeightTpl Zero() { return LatticeWeightTpl(Inf(), Inf()); }
  static const LatticeWeightTpl One() { return LatticeWeightTpl(0, 0); }
  static const LatticeWeightTpl NoWeight() {
    return LatticeWeightTpl(std::numeric_limits<T>::quiet_NaN(),
                            std::numeric_limits<T>::quiet_NaN());
  }

  static const std::string &Type() {
    static const std::string name(sizeof(T) == 4 ? "lattice4" : "lattice8");
    return name;
  }

  // No NaN, no -inf, and +inf only as the one zero (both halves infinite).
  bool Member() const {
    if (std::isnan(value1_) || std::isnan(value2_)) return false;
    if (value1_ == -Inf() || value2_ == -Inf()) return false;
    if ((value1_ == Inf()) != (value2_ == Inf())) return false;
    return true;
  }

  LatticeWeightTpl Quantize(float delta = kDelta) const {
    const T sum = value1_ + value2_;
    if (sum == -Inf()) return LatticeWeightTpl(-Inf(), -Inf());
    if (sum == Inf()) return Zero();
    if (std::isnan(sum)) return LatticeWeightTpl(sum, sum);
    return LatticeWeightTpl(std::floor(value1_ / delta + 0.5F) * delta,
                            std::floor(value2_ / delta + 0.5F) * delta);
  }

  LatticeWeightTpl Reverse() const { return *this; }

  static constexpr uint64_t Properties() {
    return kLeftSemiring | kRightSemiring | kCommutative | kPath | kIdempotent;
  }

  // OpenFst's binary form: the two values as raw floats, graph cost first.
  std::istream &Read(std::istream &strm) {
    ReadType(strm, &value1_);
    ReadType(strm, &value2_);
    return strm;
  }
  std::ostream &Write(std::ostream &strm) const {
    WriteType(strm, value1_);
    WriteType(strm, value2_);
    return strm;
  }

  size_t Hash() const {
    return std::hash<T>()(value1_) + 31 * std::hash<T>()(value2_);
  }

  // Text form "graph,acoustic" with OpenFst's separator; infinities as
  // "Infinity" / "-Infinity", NaN as "BadNumber".
  static void WriteValue(std::ostream &strm, T f) {
    if (f == Inf())
      strm << "Infinity";
    else if (f == -Inf())
      strm << "-Infinity";
    else if (std::isnan(f))
      strm << "BadNumber";
    else
      strm << f;
  }
  static bool ParseValue(const std::string &text, T *f) {
    if (text == "Infinity") {
      *f = Inf();
    } else if (text == "-Infinity") {
      *f = -Inf();
    } else if (text == "BadNumber") {
      *f = std::numeric_limits<T>::quiet_NaN();
    } else {
      char *end = nullptr;
      *f = static_cast<T>(std::strtod(text.c_str(), &end));
      if (text.empty() || end != text.c_str() + text.size()) return false;
    }
    return true;
  }

 private:
  static T Inf() { return std::numeric_limits<T>::infinity(); }

  T value1_;
  T value2_;
};

// -1, 0 or 1 in the semiring's order: the smaller total cost is the larger
// weight; equal totals are ordered by the graph cost.
template <class F>
inline int Compare(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b) {
  const F ta = a.Value1() + a.Value2(), tb = b.Value1() + b.Value2();
  if (ta < tb) return 1;
  if (ta > tb) return -1;
  if (a.Value1() < b.Value1()) return 1;
  if (a.Value1() > b.Value1()) return -1;
  return 0;
}

template <class F>
inline bool operator==(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b) {
  // volatile keeps excess precision out of the comparison
  volatile F a1 = a.Value1(), a2 = a.Value2(), b1 = b.Value1(), b2 = b.Value2();
  return a1 == b1 && a2 == b2;
}

template <class F>
inline bool operator!=(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b) {
  return !(a == b);
}

// The better of the two; on a tie the first.
template <class F>
inline LatticeWeightTpl<F> Plus(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b) {
  return Compare(a, b) >= 0 ? a : b;
}

template <class F>
inline LatticeWeightTpl<F> Times(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b) {
  return LatticeWeightTpl<F>(a.Value1() + b.Value1(), a.Value2() + b.Value2());
}

// a / b; an invalid quotient (NaN, -inf, one half infinite) is Zero.
template <class F>
inline LatticeWeightTpl<F> Divide(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b,
                                  DivideType = DIVIDE_ANY) {
  const F v1 = a.Value1() - b.Value1(), v2 = a.Value2() - b.Value2();
  const LatticeWeightTpl<F> q(v1, v2);
  return q.Member() ? q : LatticeWeightTpl<F>::Zero();
}

template <class F>
inline bool ApproxEqual(const LatticeWeightTpl<F> &a, const LatticeWeightTpl<F> &b,
                        float delta = kDelta) {
  if (a == b) return true;
  return std::fabs((a.Value1() + a.Value2()) - (b.Value1() + b.Value2())) <= delta;
}

template <class F>
inline std::ostream &operator<<(std::ostream &strm, const LatticeWeightTpl<F> &w) {
  LatticeWeightTpl<F>::WriteValue(strm, w.Value1());
  strm << FLAGS_fst_weight_separator[0];
  LatticeWeightTpl<F>::WriteValue(strm, w.Value2());
  return strm;
}

template <class F>
inline std::istream &operator>>(std::istream &strm, LatticeWeightTpl<F> &w) {
  std::string token;
  strm >> token;
  const std::string::size_type sep = token.find(FLAGS_fst_weight_separator[0]);
  F v1, v2;
  if (sep == std::string::npos ||
      !LatticeWeightTpl<F>::ParseValue(token.substr(0, sep), &v1) ||
      !LatticeWeightTpl<F>::ParseValue(token.substr(sep + 1), &v2)) {
    strm.clear(std::ios::badbit);
    return strm;
  }
  w = LatticeWeightTpl<F>(v1, v2);
  return strm;
}

}  // namespace fst

#endif  // KALDI_FSTEXT_LATTICE_WEIGHT_H_
