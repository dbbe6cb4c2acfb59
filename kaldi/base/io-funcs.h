// Reading and writing of basic types and tokens in the toolkit's two stream
// forms. Binary: an integer is one size byte (negative for unsigned types)
// followed by its little-endian bytes; a float or double is its size byte and
// its bytes; a bool is 'T' or 'F'; a token is its text and one space. A
// binary stream starts with the two bytes "\0B". Text: values separated by
// blanks, tokens followed by one space.
#ifndef KALDI_BASE_IO_FUNCS_H_
#define KALDI_BASE_IO_FUNCS_H_

#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/kaldi-error.h"
#include "base/kaldi-types.h"

namespace kaldi {

// Integer types; float, double and bool have their own overloads below.
template <class T>
void WriteBasicType(std::ostream &os, bool binary, T t);
template <class T>
void ReadBasicType(std::istream &is, bool binary, T *t);

template <> void WriteBasicType<bool>(std::ostream &os, bool binary, bool b);
template <> void ReadBasicType<bool>(std::istream &is, bool binary, bool *b);
template <> void WriteBasicType<float>(std::ostream &os, bool binary, float f);
template <> void WriteBasicType<double>(std::ostream &os, bool binary, double f);
// A float may be read where a double was written, and the other way round.
template <> void ReadBasicType<float>(std::istream &is, bool binary, float *f);
template <> void ReadBasicType<double>(std::istream &is, bool binary, double *d);

// Tokens hold no white space ("<Dim>", "FM").
void WriteToken(std::ostream &os, bool binary, const char *token);
void WriteToken(std::ostream &os, bool binary, const std::string &token);
void ReadToken(std::istream &is, bool binary, std::string *token);
// Next character after any white space (text form), without consuming it.
int Peek(std::istream &is, bool binary);
// Like Peek, but looks past a leading '<'.
int PeekToken(std::istream &is, bool binary);
// Reads a token and throws unless it equals token ("<Foo>" also accepts "Foo").
void ExpectToken(std::istream &is, bool binary, const char *token);
void ExpectToken(std::istream &is, bool binary, const std::string &token);
// Reads token_one if it is there, then requires token_two.
void ExpectOneOrTwoTokens(std::istream &is, bool binary, const std::string &token_one,
                          const std::string &token_two);

// Integer vectors: binary as size byte, int32 count and the raw elements;
// text as "[ 1 2 3 ]".
template <class T>
void WriteIntegerVector(std::ostream &os, bool binary, const std::vector<T> &v);
template <class T>
void ReadIntegerVector(std::istream &is, bool binary, std::vector<T> *v);
// Pairs: text as "[ 1,2 3,4 ]".
template <class T>
void WriteIntegerPairVector(std::ostream &os, bool binary,
                            const std::vector<std::pair<T, T> > &v);
template <class T>
void ReadIntegerPairVector(std::istream &is, bool binary, std::vector<std::pair<T, T> > *v);

// False when a seekable stream holds fewer than `bytes` more bytes, so that a
// broken size field is refused before memory is allocated for it. Streams
// that cannot seek always pass.
bool StreamHasBytes(std::istream &is, uint64 bytes);

// Writes the binary header when binary; sets at least 7 digits of precision.
void InitKaldiOutputStream(std::ostream &os, bool binary);
// Consumes the binary header if present and reports the form; false when the
// stream starts with '\0' but not "\0B".
bool InitKaldiInputStream(std::istream &is, bool *binary);

// ---------------------------------------------------------------------------
// Templates.

namespace io_internal {
// Size byte of an integer type: its size, negated for unsigned types.
template <class T>
inline char IntegerSizeByte() {
  return static_cast<char>((std::numeric_limits<T>::is_signed ? 1 : -1) *
                           static_cast<int>(sizeof(T)));
}
[[noreturn]] void ThrowReadFailure(const char *what, std::istream &is);
}  // namespace io_internal

template <class T>
inline void WriteBasicType(std::ostream &os, bool binary, T t) {
  static_assert(std::is_integral<T>::value, "WriteBasicType: integer types only");
  if (binary) {
    os.put(io_internal::IntegerSizeByte<T>());
    os.write(reinterpret_cast<const char *>(&t), sizeof(t));
  } else if (sizeof(T) == 1) {
    os << static_cast<int16>(t) << " ";
  } else {
    os << t << " ";
  }
  if (os.fail()) KALDI_ERR << "Write failure in WriteBasicType.";
}

template <class T>
inline void ReadBasicType(std::istream &is, bool binary, T *t) {
  static_assert(std::is_integral<T>::value, "ReadBasicType: integer types only");
  if (binary) {
    int c = is.get();
    if (c == -1) KALDI_ERR << "ReadBasicType: encountered end of stream.";
    char expected = io_internal::IntegerSizeByte<T>();
    if (static_cast<char>(c) != expected) {
      KALDI_ERR << "ReadBasicType: did not get expected integer type, "
                << static_cast<int>(static_cast<char>(c)) << " vs. "
                << static_cast<int>(expected)
                << ".  You can change this code to successfully read it later, if needed.";
    }
    is.read(reinterpret_cast<char *>(t), sizeof(*t));
  } else if (sizeof(T) == 1) {
    int16 i;
    is >> i;
    *t = static_cast<T>(i);
  } else {
    is >> *t;
  }
  if (is.fail()) {
    is.clear();
    KALDI_ERR << "Read failure in ReadBasicType, file position is " << is.tellg()
              << ", next char is " << is.peek();
  }
}

template <class T>
inline void WriteIntegerVector(std::ostream &os, bool binary, const std::vector<T> &v) {
  static_assert(std::is_integral<T>::value, "WriteIntegerVector: integer types only");
  if (binary) {
    os.put(static_cast<char>(sizeof(T)));
    int32 n = static_cast<int32>(v.size());
    os.write(reinterpret_cast<const char *>(&n), sizeof(n));
    if (n != 0) os.write(reinterpret_cast<const char *>(v.data()), sizeof(T) * n);
  } else {
    os << "[ ";
    for (const T &x : v) {
      if (sizeof(T) == 1) os << static_cast<int16>(x) << " ";
      else os << x << " ";
    }
    os << "]\n";
  }
  if (os.fail()) KALDI_ERR << "Write failure in WriteIntegerVector.";
}

template <class T>
inline void WriteIntegerPairVector(std::ostream &os, bool binary,
                                   const std::vector<std::pair<T, T> > &v) {
  static_assert(std::is_integral<T>::value, "WriteIntegerPairVector: integer types only");
  if (binary) {
    os.put(static_cast<char>(sizeof(T)));
    int32 n = static_cast<int32>(v.size());
    os.write(reinterpret_cast<const char *>(&n), sizeof(n));
    for (const auto &p : v) {
      os.write(reinterpret_cast<const char *>(&p.first), sizeof(T));
      os.write(reinterpret_cast<const char *>(&p.second), sizeof(T));
    }
  } else {
    os << "[ ";
    for (const auto &p : v) {
      if (sizeof(T) == 1)
        os << static_cast<int16>(p.first) << ',' << static_cast<int16>(p.second) << ' ';
      else
        os << p.first << ',' << p.second << ' ';
    }
    os << "]\n";
  }
  if (os.fail()) KALDI_ERR << "Write failure in WriteIntegerPairVector.";
}

namespace io_internal {
// Size byte and int32 count of a binary integer (pair) vector; the count is
// checked against what the stream still holds.
// Each entry holds `per_entry` integers of `type_size` bytes.
int32 ReadBinaryVectorHeader(std::istream &is, size_t type_size, size_t per_entry,
                             const char *what);
// Consumes "[" and white space of a text vector.
void ReadTextVectorOpen(std::istream &is, const char *what);

template <class T>
inline T ReadTextInteger(std::istream &is) {
  if (sizeof(T) == 1) {
    int16 i;
    is >> i;
    return static_cast<T>(i);
  }
  T t;
  is >> t;
  return t;
}
}  // namespace io_internal

template <class T>
inline void ReadIntegerVector(std::istream &is, bool binary, std::vector<T> *v) {
  static_assert(std::is_integral<T>::value, "ReadIntegerVector: integer types only");
  KALDI_ASSERT(v != NULL);
  if (binary) {
    int32 n = io_internal::ReadBinaryVectorHeader(is, sizeof(T), 1, "ReadIntegerVector");
    v->resize(n);
    if (n > 0) is.read(reinterpret_cast<char *>(v->data()), sizeof(T) * n);
  } else {
    io_internal::ReadTextVectorOpen(is, "ReadIntegerVector");
    std::vector<T> tmp;
    while (is.peek() != ']') {
      T t = io_internal::ReadTextInteger<T>(is);
      is >> std::ws;
      if (is.fail()) break;
      tmp.push_back(t);
    }
    if (!is.fail()) is.get();
    v->swap(tmp);
  }
  if (is.fail()) io_internal::ThrowReadFailure("ReadIntegerVector", is);
}

template <class T>
inline void ReadIntegerPairVector(std::istream &is, bool binary,
                                  std::vector<std::pair<T, T> > *v) {
  static_assert(std::is_integral<T>::value, "ReadIntegerPairVector: integer types only");
  KALDI_ASSERT(v != NULL);
  if (binary) {
    int32 n = io_internal::ReadBinaryVectorHeader(is, sizeof(T), 2, "ReadIntegerPairVector");
    v->resize(n);
    for (int32 i = 0; i < n && is.good(); i++) {
      is.read(reinterpret_cast<char *>(&(*v)[i].first), sizeof(T));
      is.read(reinterpret_cast<char *>(&(*v)[i].second), sizeof(T));
    }
  } else {
    io_internal::ReadTextVectorOpen(is, "ReadIntegerPairVector");
    std::vector<std::pair<T, T> > tmp;
    while (is.peek() != ']') {
      T first = io_internal::ReadTextInteger<T>(is);
      if (is.fail()) break;
      if (is.peek() != ',')
        KALDI_ERR << "ReadIntegerPairVector: expected to see ',', saw " << is.peek()
                  << ", at file position " << is.tellg();
      is.get();
      T second = io_internal::ReadTextInteger<T>(is);
      is >> std::ws;
      if (is.fail()) break;
      tmp.push_back(std::make_pair(first, second));
    }
    if (!is.fail()) is.get();
    v->swap(tmp);
  }
  if (is.fail()) io_internal::ThrowReadFailure("ReadIntegerPairVector", is);
}

}  // namespace kaldi

#endif  // KALDI_BASE_IO_FUNCS_H_
