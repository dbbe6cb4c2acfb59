/*
 * Splits, trims and joins strings and converts text to numbers under strict whole-string rules.
 * The list conversions chain the other functions: SplitStringToVector cuts the pieces, each goes
 * through the scalar conversion, and one bad piece empties the output and returns false.
 * Conversion failures are reported by return value, so callers must test the result before using
 * the output.
 */
#include "util/text-utils.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace kaldi {

// Before omission, n delimiters give n + 1 pieces: a,,b with ',' gives a, an empty piece and b,
// and an empty input gives one empty piece. Each character of delim separates on its own.
void SplitStringToVector(const std::string &full, const char *delim, bool omit_empty_strings,
                         std::vector<std::string> *out) {
  out->clear();
  size_t pos = 0;
  while (true) {
    size_t next = full.find_first_of(delim, pos);
    std::string piece = full.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (!omit_empty_strings || !piece.empty()) out->push_back(piece);
    if (next == std::string::npos) break;
    pos = next + 1;
  }
}

void JoinVectorToString(const std::vector<std::string> &vec_in, const char *delim,
                        bool omit_empty_strings, std::string *str_out) {
  str_out->clear();
  // A flag is needed because the result may still be empty after a kept empty piece: an empty
  // string and a joined with ',' must give ,a.
  bool first = true;
  for (const std::string &s : vec_in) {
    if (omit_empty_strings && s.empty()) continue;
    if (!first) str_out->append(delim);
    str_out->append(s);
    first = false;
  }
}

void Trim(std::string *str) {
  const char *white = " \t\n\r\f\v";
  size_t last = str->find_last_not_of(white);
  if (last == std::string::npos) {
    str->clear();
    return;
  }
  // The tail goes first; the early return above guarantees a character that is not white space, so
  // neither search comes back as npos here.
  str->erase(last + 1);
  str->erase(0, str->find_first_not_of(white));
}

void SplitStringOnFirstSpace(const std::string &line, std::string *first, std::string *rest) {
  const char *white = " \t\n\r\f\v";
  size_t begin = line.find_first_not_of(white);
  if (begin == std::string::npos) {
    first->clear();
    rest->clear();
    return;
  }
  size_t end = line.find_first_of(white, begin);
  *first = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  if (end == std::string::npos) {
    rest->clear();
    return;
  }
  *rest = line.substr(end);
  Trim(rest);
}

// Parses in the widest type of matching signedness, then checks the range of Int, so 300 for an
// 8-bit unsigned type is refused rather than wrapped to 44. The output is written only on success.
template <class Int>
bool ConvertStringToInteger(const std::string &str, Int *out) {
  static_assert(std::is_integral<Int>::value, "integer type expected");
  const char *begin = str.c_str();
  char *end = NULL;
  // strtoll and strtoull set errno on overflow but do not clear it, so a stale value would make a
  // good number fail.
  errno = 0;
  bool is_signed = std::numeric_limits<Int>::is_signed;
  long long value = 0;
  unsigned long long uvalue = 0;
  if (is_signed) value = std::strtoll(begin, &end, 10);
  else uvalue = std::strtoull(begin, &end, 10);
  if (end == begin || errno != 0) return false;
  while (std::isspace(static_cast<unsigned char>(*end))) end++;
  if (*end != '\0') return false;
  if (is_signed) {
    if (value < static_cast<long long>(std::numeric_limits<Int>::min()) ||
        value > static_cast<long long>(std::numeric_limits<Int>::max()))
      return false;
    *out = static_cast<Int>(value);
  } else {
    // strtoull accepts "-1" and wraps it; a minus sign is no unsigned value.
    if (str.find('-') != std::string::npos) return false;
    if (uvalue > static_cast<unsigned long long>(std::numeric_limits<Int>::max())) return false;
    *out = static_cast<Int>(uvalue);
  }
  return true;
}

namespace {
template <typename Real>
bool ConvertReal(const std::string &str, Real *out) {
  std::string s = str;
  Trim(&s);
  if (s.empty()) return false;
  std::string lower;
  for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // True for '+' as well: it only marks that a sign has to be cut off; the sign itself is read
  // again from lower[0].
  bool negative = (!lower.empty() && (lower[0] == '-' || lower[0] == '+'));
  std::string body = negative ? lower.substr(1) : lower;
  // Infinity and NaN are matched by hand because stream extraction does not accept these words.
  if (body == "inf" || body == "infinity") {
    *out = (lower[0] == '-' ? -1 : 1) * std::numeric_limits<Real>::infinity();
    return true;
  }
  if (body == "nan") {
    *out = std::numeric_limits<Real>::quiet_NaN();
    return true;
  }
  std::istringstream iss(s);
  Real value;
  iss >> value;
  // Also catches values outside the range of Real, such as 1e50 for float.
  if (iss.fail()) return false;
  iss >> std::ws;
  if (!iss.eof()) return false;
  *out = value;
  return true;
}
}  // namespace

bool ConvertStringToReal(const std::string &str, float *out) { return ConvertReal(str, out); }
bool ConvertStringToReal(const std::string &str, double *out) { return ConvertReal(str, out); }

template <class I>
bool SplitStringToIntegers(const std::string &full, const char *delim,
                           bool omit_empty_strings, std::vector<I> *out) {
  out->clear();
  std::vector<std::string> pieces;
  SplitStringToVector(full, delim, omit_empty_strings, &pieces);
  // Sized once so that piece i converts straight into element i. With omit_empty_strings false,
  // 1,,2 fails on its empty piece; with it true, an empty input succeeds with an empty list.
  out->resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); i++) {
    if (!ConvertStringToInteger(pieces[i], &(*out)[i])) {
      out->clear();
      return false;
    }
  }
  return true;
}

template <class F>
bool SplitStringToFloats(const std::string &full, const char *delim, bool omit_empty_strings,
                         std::vector<F> *out) {
  out->clear();
  std::vector<std::string> pieces;
  SplitStringToVector(full, delim, omit_empty_strings, &pieces);
  out->resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); i++) {
    if (!ConvertStringToReal(pieces[i], &(*out)[i])) {
      out->clear();
      return false;
    }
  }
  return true;
}

bool IsToken(const std::string &token) {
  if (token.empty()) return false;
  for (char c : token) {
    unsigned char uc = static_cast<unsigned char>(c);
    // Bytes from 128 up are exempt from the control test, which lets UTF-8 text through where
    // isspace does not claim them.
    if (std::isspace(uc) || (std::iscntrl(uc) && uc < 128)) return false;
  }
  return true;
}

// Looser than IsToken: empty text and white space inside are accepted, while a newline anywhere or
// white space at either end is refused.
bool IsLine(const std::string &line) {
  if (line.find('\n') != std::string::npos) return false;
  if (line.empty()) return true;
  return !std::isspace(static_cast<unsigned char>(line.front())) &&
         !std::isspace(static_cast<unsigned char>(line.back()));
}

// The template bodies are visible only in this source, so a caller using a type missing from these
// lists would fail to link.
template bool ConvertStringToInteger(const std::string &, int32 *);
template bool ConvertStringToInteger(const std::string &, int64 *);
template bool ConvertStringToInteger(const std::string &, uint32 *);
template bool ConvertStringToInteger(const std::string &, uint64 *);
template bool ConvertStringToInteger(const std::string &, int16 *);
template bool ConvertStringToInteger(const std::string &, uint16 *);
template bool ConvertStringToInteger(const std::string &, int8 *);
template bool ConvertStringToInteger(const std::string &, uint8 *);
template bool SplitStringToIntegers(const std::string &, const char *, bool, std::vector<int32> *);
template bool SplitStringToIntegers(const std::string &, const char *, bool, std::vector<int64> *);
template bool SplitStringToIntegers(const std::string &, const char *, bool, std::vector<uint32> *);
template bool SplitStringToFloats(const std::string &, const char *, bool, std::vector<float> *);
template bool SplitStringToFloats(const std::string &, const char *, bool, std::vector<double> *);

}  // namespace kaldi
