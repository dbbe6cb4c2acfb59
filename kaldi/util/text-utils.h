// String utilities: splitting, trimming and strict number conversion.
#ifndef KALDI_UTIL_TEXT_UTILS_H_
#define KALDI_UTIL_TEXT_UTILS_H_

#include <string>
#include <vector>

#include "base/kaldi-common.h"

namespace kaldi {

// Splits full at any character of delim; omit_empty_strings drops empty pieces.
void SplitStringToVector(const std::string &full, const char *delim, bool omit_empty_strings,
                         std::vector<std::string> *out);

// Joins with delim between the pieces (empty pieces left out when omit_empty_strings).
void JoinVectorToString(const std::vector<std::string> &vec_in, const char *delim,
                        bool omit_empty_strings, std::string *str_out);

// Removes leading and trailing white space.
void Trim(std::string *str);

// Splits at the first white space: first word and the trimmed rest.
void SplitStringOnFirstSpace(const std::string &line, std::string *first, std::string *rest);

// Whole-string conversions: leading/trailing white space is allowed, anything
// else (or a value out of range) returns false.
template <class Int>
bool ConvertStringToInteger(const std::string &str, Int *out);
bool ConvertStringToReal(const std::string &str, float *out);
bool ConvertStringToReal(const std::string &str, double *out);

// Splits at delim and converts each piece; false if any piece fails.
template <class I>
bool SplitStringToIntegers(const std::string &full, const char *delim,
                           bool omit_empty_strings, std::vector<I> *out);
template <class F>
bool SplitStringToFloats(const std::string &full, const char *delim, bool omit_empty_strings,
                         std::vector<F> *out);

// A token: printable, no white space, non-empty.
bool IsToken(const std::string &token);
// Same as IsToken, as the toolkit checks archive keys.
bool IsLine(const std::string &line);

}  // namespace kaldi

#endif  // KALDI_UTIL_TEXT_UTILS_H_
