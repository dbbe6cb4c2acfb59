/*
 * Reads and writes bools, floating-point values, tokens and the binary stream header, and supplies
 * the checks that the integer-vector templates run before they read elements. A reader calls
 * InitKaldiInputStream first and hands the form it reports to every later call. Malformed input
 * and failed writes are thrown through KALDI_ERR; only StreamHasBytes and InitKaldiInputStream
 * answer with a bool instead. Several readers peek before consuming, so an unexpected byte is
 * still in the stream when its position is reported.
 */
#include "base/io-funcs.h"

#include <cctype>
#include <cstring>

namespace kaldi {

namespace {
// Printable form of a character for messages.
std::string CharToString(int c) {
  if (c == -1) return "EOF";
  unsigned char uc = static_cast<unsigned char>(c);
  if (std::isprint(uc)) return std::string("'") + static_cast<char>(uc) + "'";
  return "[character " + std::to_string(static_cast<int>(uc)) + "]";
}

// A blank inside a token would split it in two when read back, and an empty one would make the
// reader take the next token instead.
void CheckToken(const char *token) {
  if (*token == '\0') KALDI_ERR << "Token is empty (not a valid token)";
  for (const char *p = token; *p != '\0'; ++p)
    if (std::isspace(static_cast<unsigned char>(*p)))
      KALDI_ERR << "Token is not a valid token (contains space): '" << token << "'";
}

// The size byte selects the stored type: for a float target, 4 is read directly, while 8 is read
// as a double and narrowed.
template <class Real, class Other>
void ReadBinaryReal(std::istream &is, Real *value) {
  int c = is.peek();
  if (c == static_cast<int>(sizeof(Real))) {
    is.get();
    is.read(reinterpret_cast<char *>(value), sizeof(Real));
  } else if (c == static_cast<int>(sizeof(Other))) {
    is.get();
    Other other;
    is.read(reinterpret_cast<char *>(&other), sizeof(Other));
    *value = static_cast<Real>(other);
  } else {
    KALDI_ERR << "ReadBasicType: expected float, saw " << c << ", at file position "
              << is.tellg();
  }
}

template <class Real, class Other>
void ReadReal(std::istream &is, bool binary, Real *value) {
  KALDI_ASSERT(value != NULL);
  if (binary) ReadBinaryReal<Real, Other>(is, value);
  else is >> *value;
  // Catches a short binary read as well as text that does not parse as a number.
  if (is.fail()) KALDI_ERR << "ReadBasicType: failed to read, at file position " << is.tellg();
}

template <class Real>
void WriteReal(std::ostream &os, bool binary, Real value) {
  if (binary) {
    os.put(static_cast<char>(sizeof(Real)));
    os.write(reinterpret_cast<const char *>(&value), sizeof(Real));
  } else {
    os << value << " ";
  }
  if (os.fail()) KALDI_ERR << "Write failure in WriteBasicType.";
}
}  // namespace

namespace io_internal {
void ThrowReadFailure(const char *what, std::istream &is) {
  // tellg returns -1 on a failed stream, so the state is cleared before the position is taken.
  is.clear();
  KALDI_ERR << what << ": read failure at file position " << is.tellg();
  __builtin_unreachable();  // KALDI_ERR always throws
}

int32 ReadBinaryVectorHeader(std::istream &is, size_t type_size, size_t per_entry,
                             const char *what) {
  int sz = is.peek();
  // Vector writers store plain sizeof(T), so unsigned types are not negated here as they are for
  // single integers. End of stream peeks as -1 and is refused too.
  if (sz != static_cast<int>(type_size))
    KALDI_ERR << what << ": expected to see type of size " << type_size << ", saw instead "
              << sz << ", at file position " << is.tellg();
  is.get();
  int32 n = 0;
  is.read(reinterpret_cast<char *>(&n), sizeof(n));
  if (is.fail() || n < 0) ThrowReadFailure(what, is);
  // Runs before the caller resizes its vector. A count of 1000 int32 pairs needs 1000 * 4 * 2 =
  // 8000 bytes; the product is taken in 64 bits so that a large count cannot wrap.
  if (!StreamHasBytes(is, static_cast<uint64>(n) * type_size * per_entry))
    KALDI_ERR << what << ": the stream ends before the " << n << " elements it announces";
  return n;
}

void ReadTextVectorOpen(std::istream &is, const char *what) {
  is >> std::ws;
  if (is.peek() != '[')
    KALDI_ERR << what << ": expected to see [, saw " << is.peek() << ", at file position "
              << is.tellg();
  is.get();
  is >> std::ws;
}
}  // namespace io_internal

template <>
void WriteBasicType<bool>(std::ostream &os, bool binary, bool b) {
  os << (b ? "T" : "F");
  if (!binary) os << " ";
  if (os.fail()) KALDI_ERR << "Write failure in WriteBasicType<bool>";
}

template <>
void ReadBasicType<bool>(std::istream &is, bool binary, bool *b) {
  KALDI_ASSERT(b != NULL);
  if (!binary) is >> std::ws;
  int c = is.peek();
  if (c == 'T' || c == 'F') {
    *b = (c == 'T');
    is.get();
  } else {
    KALDI_ERR << "Read failure in ReadBasicType<bool>, file position is " << is.tellg()
              << ", next char is " << CharToString(c);
  }
}

template <>
void WriteBasicType<float>(std::ostream &os, bool binary, float f) {
  WriteReal(os, binary, f);
}

template <>
void WriteBasicType<double>(std::ostream &os, bool binary, double f) {
  WriteReal(os, binary, f);
}

template <>
void ReadBasicType<float>(std::istream &is, bool binary, float *f) {
  ReadReal<float, double>(is, binary, f);
}

template <>
void ReadBasicType<double>(std::istream &is, bool binary, double *d) {
  ReadReal<double, float>(is, binary, d);
}

void WriteToken(std::ostream &os, bool binary, const char *token) {
  KALDI_ASSERT(token != NULL);
  CheckToken(token);
  os << token << " ";
  if (os.fail()) KALDI_ERR << "Write failure in WriteToken.";
}

void WriteToken(std::ostream &os, bool binary, const std::string &token) {
  WriteToken(os, binary, token.c_str());
}

// Binary form skips nothing, because a byte that looks blank may be data.
int Peek(std::istream &is, bool binary) {
  if (!binary) is >> std::ws;
  return is.peek();
}

void ReadToken(std::istream &is, bool binary, std::string *token) {
  KALDI_ASSERT(token != NULL);
  if (!binary) is >> std::ws;
  is >> *token;
  if (is.fail()) {
    is.clear();
    KALDI_ERR << "ReadToken, failed to read token at file position " << is.tellg();
  }
  int next = is.peek();
  // isspace(EOF) is 0, so a token that ends the stream with no blank after it is refused.
  if (!std::isspace(next)) {
    KALDI_ERR << "ReadToken, expected space after token, saw instead " << CharToString(next)
              << ", at file position " << is.tellg();
  }
  // Takes exactly one byte: in binary form the next one may be a value such as 10 or 32, which
  // skipping white space would swallow.
  is.get();
}

int PeekToken(std::istream &is, bool binary) {
  if (!binary) is >> std::ws;
  bool bracket = (is.peek() == '<');
  if (bracket) is.get();
  int ans = is.peek();
  // Puts '<' back, so "<Dim>" answers 'D' and stays whole. If that fails, '<' remains consumed and
  // only the error state is cleared.
  if (bracket && !is.unget()) is.clear();
  return ans;
}

void ExpectToken(std::istream &is, bool binary, const char *token) {
  KALDI_ASSERT(token != NULL);
  CheckToken(token);
  // Taken before reading, since the position is no longer available once the stream has failed.
  std::streamoff pos_at_start = is.tellg();
  if (!binary) is >> std::ws;
  std::string str;
  is >> str;
  // Consumes the blank after the token; at end of stream this sets failbit, so the check below
  // also refuses an unterminated token.
  is.get();
  if (is.fail()) {
    KALDI_ERR << "Failed to read token [started at file position " << pos_at_start
              << "], expected " << token;
  }
  // Dropping the leading '<' lets "<Foo>" match "Foo>", which is what is left when PeekToken could
  // not put the bracket back.
  bool match = (str == token) || (token[0] == '<' && str == token + 1);
  if (!match)
    KALDI_ERR << "Expected token \"" << token << "\", got instead \"" << str << "\".";
}

void ExpectToken(std::istream &is, bool binary, const std::string &token) {
  ExpectToken(is, binary, token.c_str());
}

void ExpectOneOrTwoTokens(std::istream &is, bool binary, const std::string &token_one,
                          const std::string &token_two) {
  // With equal tokens, a single occurrence would count as token_one and a second would be
  // demanded.
  KALDI_ASSERT(token_one != token_two);
  std::string temp;
  ReadToken(is, binary, &temp);
  if (temp == token_one) {
    ExpectToken(is, binary, token_two);
  } else if (temp != token_two) {
    KALDI_ERR << "Expecting token " << token_one << " or " << token_two
              << " but got " << temp;
  }
}

// Measures the rest by seeking to the end and back: at position 100 of 1100 bytes, 1000 pass and
// 1001 do not.
bool StreamHasBytes(std::istream &is, uint64 bytes) {
  if (!is.good()) return bytes == 0;
  std::streampos here = is.tellg();
  if (here == std::streampos(-1)) {
    is.clear();
    return true;
  }
  is.seekg(0, std::ios::end);
  std::streampos end = is.tellg();
  is.seekg(here);
  if (end == std::streampos(-1) || !is.good()) {
    // seekg does nothing on a failed stream, so the state is cleared before returning to the
    // starting position. The size stays unknown, and the request passes.
    is.clear();
    is.seekg(here);
    return true;
  }
  return static_cast<uint64>(end - here) >= bytes;
}

void InitKaldiOutputStream(std::ostream &os, bool binary) {
  if (binary) {
    os.put('\0');
    os.put('B');
  }
  // Only ever raises the precision; a caller's higher setting is kept.
  if (os.precision() < 7) os.precision(7);
}

// An empty stream counts as text, as peek gives EOF rather than '\0'. Text loses no bytes here; on
// a false return the '\0' is already consumed and *binary is left unset.
bool InitKaldiInputStream(std::istream &is, bool *binary) {
  if (is.peek() != '\0') {
    *binary = false;
    return true;
  }
  is.get();
  if (is.peek() != 'B') return false;
  is.get();
  *binary = true;
  return true;
}

}  // namespace kaldi
