// Opening the toolkit's objects by name. An rxfilename (input) or
// wxfilename (output) is a plain file name, or "-" (or empty) for the
// standard streams. Input reads the "\0B" header and reports binary or text.
#ifndef KALDI_UTIL_KALDI_IO_H_
#define KALDI_UTIL_KALDI_IO_H_

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "base/kaldi-common.h"

namespace kaldi {

class Input {
 public:
  // Opens rxfilename; with contents_binary given, reads the binary header
  // and tells whether the contents are binary. Throws when it cannot open.
  Input(const std::string &rxfilename, bool *contents_binary = NULL);
  Input() {}
  ~Input() { Close(); }

  // Like the constructor, but returns false instead of throwing.
  bool Open(const std::string &rxfilename, bool *contents_binary = NULL);
  bool OpenTextMode(const std::string &rxfilename) { return Open(rxfilename, NULL); }
  bool IsOpen() const { return stream_ != NULL; }
  std::istream &Stream();
  void Close();

 private:
  std::unique_ptr<std::ifstream> file_;
  std::istream *stream_ = NULL;
  KALDI_DISALLOW_COPY_AND_ASSIGN(Input);
};

class Output {
 public:
  // Opens wxfilename and writes the binary header when binary (write_header).
  Output(const std::string &wxfilename, bool binary, bool write_header = true);
  Output() {}
  ~Output();

  bool Open(const std::string &wxfilename, bool binary, bool write_header);
  bool IsOpen() const { return stream_ != NULL; }
  std::ostream &Stream();
  // Flushes and closes; false when writing failed.
  bool Close();

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream *stream_ = NULL;
  std::string filename_;
  KALDI_DISALLOW_COPY_AND_ASSIGN(Output);
};

// The name as messages show it ("standard input" for "-").
std::string PrintableRxfilename(const std::string &rxfilename);
std::string PrintableWxfilename(const std::string &wxfilename);

// Reads any object with Read(std::istream&, bool binary) from a file.
template <class C>
void ReadKaldiObject(const std::string &filename, C *c) {
  bool binary_in;
  Input ki(filename, &binary_in);
  c->Read(ki.Stream(), binary_in);
}

// Writes any object with Write(std::ostream&, bool binary) to a file.
template <class C>
void WriteKaldiObject(const C &c, const std::string &filename, bool binary) {
  Output ko(filename, binary);
  c.Write(ko.Stream(), binary);
  if (!ko.Close()) KALDI_ERR << "Error writing object to " << PrintableWxfilename(filename);
}

}  // namespace kaldi

#endif  // KALDI_UTIL_KALDI_IO_H_
