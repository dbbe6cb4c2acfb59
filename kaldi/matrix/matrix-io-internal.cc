/*
 * Turns bracketed text into rows of numbers, and supplies aligned memory and shortened tokens for
 * messages. Both readers consume the opening bracket first, then peek at one character at a time
 * to choose between a number, a separator, the closing bracket and a special word. Parse failures
 * come back as false with the reason added to the caller's stream, while a failed allocation goes
 * through KALDI_ERR. The output container is cleared at the start, and after a failure it may hold
 * what was read so far.
 */
#include "matrix/matrix-io-internal.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace kaldi {
namespace matrix_io_internal {

void *AlignedAlloc(size_t bytes) {
  void *mem = NULL;
  // posix_memalign may give NULL for size zero, so an empty request takes 16 bytes and NULL can
  // only mean failure.
  if (posix_memalign(&mem, 16, bytes == 0 ? 16 : bytes) != 0 || mem == NULL)
    KALDI_ERR << "Memory allocation failed (" << bytes << " bytes)";
  return mem;
}

std::string ShortenForMessage(const std::string &token) {
  // A 21-character token becomes its first 17 characters plus three dots; one of exactly 20 passes
  // unchanged.
  if (token.length() > 20) return token.substr(0, 17) + "...";
  return token;
}

namespace {
// Reads a word that is not a number: inf, infinity or nan (any case).
template <typename Real>
bool ReadSpecialValue(std::istream &is, const char *what, Real *value,
                      std::ostringstream *error) {
  std::string word;
  is >> word;
  if (!KALDI_STRCASECMP(word.c_str(), "inf") || !KALDI_STRCASECMP(word.c_str(), "infinity")) {
    *value = std::numeric_limits<Real>::infinity();
    KALDI_WARN << "Reading infinite value into " << what << ".";
    return true;
  }
  if (!KALDI_STRCASECMP(word.c_str(), "nan")) {
    *value = std::numeric_limits<Real>::quiet_NaN();
    KALDI_WARN << "Reading NaN value into " << what << ".";
    return true;
  }
  *error << "Expecting numeric " << what << " data, got " << ShortenForMessage(word);
  return false;
}

// Eats the line end after the closing bracket, as the writer puts one there.
void EatLineEnd(std::istream &is, const char *what) {
  // Peeking at the end of input sets eofbit but not failbit, so data that ends right at the
  // bracket gives no warning.
  int c = is.peek();
  if (c == '\r') {
    is.get();
    is.get();
  } else if (c == '\n') {
    is.get();
  }
  if (is.fail()) {
    KALDI_WARN << "After end of " << what << " data, read error.";
    is.clear();
  }
}

// Reads "[" after white space, or "[]" for an empty object (returns 1).
// Returns 0 for "[", -1 on error.
int ReadOpenBracket(std::istream &is, const char *what, std::ostringstream *error) {
  // Extraction takes a whole word, so the bracket must stand apart: "[ 1" gives 0, while "[1" is
  // an error.
  std::string s;
  is >> s;
  if (is.fail()) {
    *error << ": Expected \"[\", got EOF";
    return -1;
  }
  if (s == "[]") return 1;
  if (s != "[") {
    *error << ": Expected \"[\", got \"" << ShortenForMessage(s) << '"';
    return -1;
  }
  (void)what;
  return 0;
}
}  // namespace

template <typename Real>
bool ReadTextVector(std::istream &is, std::vector<Real> *data, std::ostringstream *error) {
  data->clear();
  int open = ReadOpenBracket(is, "vector", error);
  // 1 is a complete empty vector and so a success; -1 is a failure whose reason is already in
  // error.
  if (open != 0) return open == 1;
  while (true) {
    int c = is.peek();
    if (c == '-' || (c >= '0' && c <= '9') || c == '+' || c == '.') {
      Real r;
      is >> r;
      if (is.fail()) {
        *error << "Failed to read number.";
        return false;
      }
      int next = is.peek();
      // "3]" passes and leaves the bracket for the next turn, while "3;" is refused.
      if (!std::isspace(next) && next != ']') {
        *error << "Expected whitespace after number.";
        return false;
      }
      data->push_back(r);
    } else if (c == ' ' || c == '\t') {
      is.get();
    } else if (c == ']') {
      is.get();
      EatLineEnd(is, "vector");
      return true;
    } else if (c == -1) {
      *error << "EOF while reading vector data.";
      return false;
    } else if (c == '\n' || c == '\r') {
      *error << "Newline found while reading vector (maybe it's a matrix?)";
      return false;
    } else {
      Real r;
      if (!ReadSpecialValue(is, "vector", &r, error)) return false;
      data->push_back(r);
    }
  }
}

template <typename Real>
bool ReadTextMatrix(std::istream &is, std::vector<std::vector<Real> > *rows,
                    std::ostringstream *error) {
  rows->clear();
  int open = ReadOpenBracket(is, "matrix", error);
  if (open != 0) return open == 1;
  std::vector<Real> cur;
  while (true) {
    int c = is.peek();
    if (c == -1) {
      *error << "Got EOF while reading matrix data";
      return false;
    } else if (c == ']') {
      is.get();
      EatLineEnd(is, "matrix");
      // The last row may end at the bracket: in "[ 1 2 ; 3 4 ]" the semicolon stores 1 2 and this
      // line stores 3 4.
      if (!cur.empty()) rows->push_back(cur);
      for (size_t i = 0; i < rows->size(); i++) {
        if ((*rows)[i].size() != (*rows)[0].size()) {
          *error << "Matrix has inconsistent #cols: " << (*rows)[0].size() << " vs."
                 << (*rows)[i].size() << " (processing row" << i << ")";
          return false;
        }
      }
      return true;
    } else if (c == '\n' || c == ';') {
      is.get();
      // Blank lines and the newline after the opening bracket leave cur empty and add no row.
      if (!cur.empty()) {
        rows->push_back(cur);
        cur.clear();
      }
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      Real r;
      is >> r;
      if (is.fail()) {
        *error << "Stream failure/EOF while reading matrix data.";
        return false;
      }
      cur.push_back(r);
    } else if (std::isspace(c)) {
      // A newline never gets here, as the branch above takes it for a row end; a carriage return
      // does, so \r\n also ends a row once.
      is.get();
    } else {
      Real r;
      if (!ReadSpecialValue(is, "matrix", &r, error)) return false;
      cur.push_back(r);
    }
  }
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here.
template bool ReadTextVector(std::istream &, std::vector<float> *, std::ostringstream *);
template bool ReadTextVector(std::istream &, std::vector<double> *, std::ostringstream *);
template bool ReadTextMatrix(std::istream &, std::vector<std::vector<float> > *,
                             std::ostringstream *);
template bool ReadTextMatrix(std::istream &, std::vector<std::vector<double> > *,
                             std::ostringstream *);

}  // namespace matrix_io_internal
}  // namespace kaldi
