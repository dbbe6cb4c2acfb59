// Reading decoding graphs written by OpenFst's tools.
#ifndef KALDI_FSTEXT_KALDI_FST_IO_H_
#define KALDI_FSTEXT_KALDI_FST_IO_H_

#include <string>

#include <fst/fstlib.h>

namespace fst {

// Reads a vector or const FST of standard (tropical) arcs from a file ("" or
// "-" is standard input); the type is taken from the file's header. On any
// failure throws kaldi::KaldiFatalError, or with throw_on_err false warns and
// returns null. Caller owns the result.
Fst<StdArc> *ReadFstKaldiGeneric(std::string rxfilename, bool throw_on_err = true);

}  // namespace fst

#endif  // KALDI_FSTEXT_KALDI_FST_IO_H_
