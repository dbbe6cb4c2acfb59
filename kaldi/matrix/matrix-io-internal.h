// Functions shared by the vector and matrix readers and allocators.
#ifndef KALDI_MATRIX_MATRIX_IO_INTERNAL_H_
#define KALDI_MATRIX_MATRIX_IO_INTERNAL_H_

#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kaldi-common.h"

namespace kaldi {
namespace matrix_io_internal {

// 16-byte aligned memory, released with free(); throws when out of memory.
void *AlignedAlloc(size_t bytes);

// At most 20 characters of a token, for messages.
std::string ShortenForMessage(const std::string &token);

// Reads " [ 1 2 3 ]" (the whole vector on one line). On failure writes the
// reason to error and returns false.
template <typename Real>
bool ReadTextVector(std::istream &is, std::vector<Real> *data, std::ostringstream *error);

// Reads " [\n 1 2\n 3 4 ]"; rows end at newlines or ';'. On failure writes the
// reason to error and returns false.
template <typename Real>
bool ReadTextMatrix(std::istream &is, std::vector<std::vector<Real> > *rows,
                    std::ostringstream *error);

}  // namespace matrix_io_internal
}  // namespace kaldi

#endif  // KALDI_MATRIX_MATRIX_IO_INTERNAL_H_
