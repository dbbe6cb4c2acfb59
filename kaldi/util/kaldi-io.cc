/*
 * Opens files or the standard streams behind one interface, with an optional header that marks
 * binary data. While something is open, stream_ points to it; file_ is set only for real files, so
 * closing never shuts standard input or output. The constructors raise an error where Open returns
 * false.
 */
#include "util/kaldi-io.h"

namespace kaldi {

namespace {
bool IsStandardStream(const std::string &name) { return name.empty() || name == "-"; }
}  // namespace

std::string PrintableRxfilename(const std::string &rxfilename) {
  return IsStandardStream(rxfilename) ? "standard input" : rxfilename;
}

std::string PrintableWxfilename(const std::string &wxfilename) {
  return IsStandardStream(wxfilename) ? "standard output" : wxfilename;
}

Input::Input(const std::string &rxfilename, bool *contents_binary) {
  if (!Open(rxfilename, contents_binary))
    KALDI_ERR << "Error opening input stream " << PrintableRxfilename(rxfilename);
}

bool Input::Open(const std::string &rxfilename, bool *contents_binary) {
  // Closing first lets one object be reused, and leaves it closed if the new name cannot be
  // opened.
  Close();
  if (IsStandardStream(rxfilename)) {
    stream_ = &std::cin;
  } else {
    // Binary mode is used for text as well, since newline translation on some platforms would
    // corrupt binary contents.
    file_.reset(new std::ifstream(rxfilename.c_str(), std::ios::in | std::ios::binary));
    if (!file_->is_open() || !file_->good()) {
      file_.reset();
      return false;
    }
    stream_ = file_.get();
  }
  // With a null pointer the header check is skipped and reading starts at the very first byte.
  if (contents_binary != NULL) {
    if (!InitKaldiInputStream(*stream_, contents_binary)) {
      // A '\0' not followed by 'B' is no header the toolkit writes.
      Close();
      return false;
    }
  }
  return true;
}

std::istream &Input::Stream() {
  if (stream_ == NULL) KALDI_ERR << "Input::Stream(), not open.";
  return *stream_;
}

void Input::Close() {
  file_.reset();
  stream_ = NULL;
}

Output::Output(const std::string &wxfilename, bool binary, bool write_header) {
  if (!Open(wxfilename, binary, write_header))
    KALDI_ERR << "Error opening output stream " << PrintableWxfilename(wxfilename);
}

Output::~Output() {
  // A destructor should not throw, so a failure here is only a warning. Callers that must know
  // call Close themselves.
  if (stream_ != NULL && !Close())
    KALDI_WARN << "Error closing output file " << PrintableWxfilename(filename_);
}

bool Output::Open(const std::string &wxfilename, bool binary, bool write_header) {
  if (stream_ != NULL) Close();
  filename_ = wxfilename;
  if (IsStandardStream(wxfilename)) {
    stream_ = &std::cout;
  } else {
    file_.reset(new std::ofstream(wxfilename.c_str(),
                                  std::ios::out | std::ios::binary | std::ios::trunc));
    if (!file_->is_open()) {
      file_.reset();
      return false;
    }
    stream_ = file_.get();
  }
  if (write_header) InitKaldiOutputStream(*stream_, binary);
  // The state is tested after the header, so a failed header write also counts as a failed open.
  return stream_->good();
}

std::ostream &Output::Stream() {
  if (stream_ == NULL) KALDI_ERR << "Output::Stream(), not open.";
  return *stream_;
}

bool Output::Close() {
  if (stream_ == NULL) return true;
  // Buffered data may fail to reach the disk only now, so the state is read after the flush and
  // again after the file is closed.
  stream_->flush();
  bool ok = stream_->good();
  if (file_) {
    file_->close();
    ok = ok && !file_->fail();
  }
  file_.reset();
  stream_ = NULL;
  return ok;
}

}  // namespace kaldi
