/*
 * Opens the named file or standard input, reads the FST header and checks its arc type before
 * OpenFst builds the graph. The header names the FST type, which Read looks up among the
 * registered readers. Failures go through one helper, so they share the choice between throwing
 * and returning null.
 */
#include "fstext/kaldi-fst-io.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "base/kaldi-error.h"

namespace fst {

// Registered here as well, so that a static link keeps both readers.
static FstRegisterer<VectorFst<StdArc>> vector_std_registerer;
static FstRegisterer<ConstFst<StdArc>> const_std_registerer;

namespace {

// Throws or warns with the same text; null in the warning case.
Fst<StdArc> *Fail(bool throw_on_err, const std::string &message) {
  if (throw_on_err) KALDI_ERR << message;
  KALDI_WARN << message << "; returning no FST.";
  return nullptr;
}

}  // namespace

Fst<StdArc> *ReadFstKaldiGeneric(std::string rxfilename, bool throw_on_err) {
  const bool from_stdin = rxfilename.empty() || rxfilename == "-";
  const std::string source = from_stdin ? "standard input" : rxfilename;
  std::ifstream file;
  if (!from_stdin) {
    file.open(rxfilename, std::ios::in | std::ios::binary);
    if (!file.is_open())
      return Fail(throw_on_err, "Reading FST: could not open " + source);
  }
  std::istream &strm = from_stdin ? std::cin : file;

  FstHeader header;
  if (!header.Read(strm, source))
    return Fail(throw_on_err, "Reading FST: error reading FST header from " + source);
  if (header.ArcType() != StdArc::Type())
    return Fail(throw_on_err, "FST with arc type " + header.ArcType() + " is not supported.");

  // The header has already been taken off the stream, so it is handed over; otherwise Read would
  // try to parse the body as a second header.
  FstReadOptions options(source, &header);
  std::unique_ptr<Fst<StdArc>> result(Fst<StdArc>::Read(strm, options));
  if (!result) return Fail(throw_on_err, "Could not read fst from " + source);
  return result.release();
}

}  // namespace fst
