/*
 * Parses --name=value text from a command line or a config file and writes each value straight
 * into variables owned by the caller. Registering stores a type tag and an untyped pointer under
 * the normalised name; both readers then split the text, normalise the key and hand it to
 * SetOption, which casts the pointer back by that tag. Registration therefore comes before
 * reading, and the variables must stay alive while the parser is used, since the printing methods
 * read them again.
 */
#include "util/parse-options.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

#include "util/text-utils.h"

namespace kaldi {

namespace {
// The text is lowered first, so TRUE and F are accepted. SetOption refuses an explicit empty value
// before calling this, which leaves the bare form as the source of an empty string.
bool ToBool(std::string str) {
  std::transform(str.begin(), str.end(), str.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "--x" alone means true.
  if (str == "true" || str == "t" || str == "1" || str.empty()) return true;
  if (str == "false" || str == "f" || str == "0") return false;
  KALDI_ERR << "Invalid format for boolean argument [expected true or false]: " << str;
  return false;
}

template <typename Int>
Int ToInteger(const std::string &str) {
  Int ans;
  if (!ConvertStringToInteger(str, &ans)) KALDI_ERR << "Invalid integer option \"" << str << "\"";
  return ans;
}

template <typename Real>
Real ToReal(const std::string &str) {
  Real ans;
  if (!ConvertStringToReal(str, &ans))
    KALDI_ERR << "Invalid floating-point option \"" << str << "\"";
  return ans;
}
}  // namespace

ParseOptions::ParseOptions(const char *usage) : usage_(usage) {}

// Maps spellings onto one key, so Max_Active and max-active both become max-active. An empty name
// fails the assertion.
void ParseOptions::NormalizeArgName(std::string *str) {
  std::string out;
  for (char c : *str) out += (c == '_') ? '-' : static_cast<char>(std::tolower(
                                                    static_cast<unsigned char>(c)));
  *str = out;
  KALDI_ASSERT(!str->empty());
}

// T and kind have to name the same type: the pointer is kept as void* and SetOption goes by kind
// alone when casting it back.
template <typename T>
void ParseOptions::RegisterEntry(const std::string &name, Entry::Kind kind, T *ptr,
                                 const std::string &doc) {
  KALDI_ASSERT(ptr != NULL);
  std::string key = name;
  NormalizeArgName(&key);
  // Compared after normalising, so a_b and a-b collide. The first pointer stays in the table and
  // the second variable keeps whatever value it had.
  if (entries_.count(key) != 0) {
    KALDI_WARN << "Registering option twice, ignoring second time: " << key;
    return;
  }
  entries_[key] = Entry{kind, ptr, doc};
}

void ParseOptions::Register(const std::string &name, bool *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kBool, ptr, doc);
}
void ParseOptions::Register(const std::string &name, int32 *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kInt, ptr, doc);
}
void ParseOptions::Register(const std::string &name, uint32 *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kUint, ptr, doc);
}
void ParseOptions::Register(const std::string &name, float *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kFloat, ptr, doc);
}
void ParseOptions::Register(const std::string &name, double *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kDouble, ptr, doc);
}
void ParseOptions::Register(const std::string &name, std::string *ptr, const std::string &doc) {
  RegisterEntry(name, Entry::kString, ptr, doc);
}

void ParseOptions::SplitLongArg(const std::string &in, std::string *key, std::string *value,
                                bool *has_equal_sign) {
  KALDI_ASSERT(in.compare(0, 2, "--") == 0);
  // The split is at the first '=', so --a=b=c gives key a and value b=c. A position of 2 means
  // nothing stands between the dashes and '='.
  size_t pos = in.find('=');
  if (pos == std::string::npos) {
    *key = in.substr(2);
    value->clear();
    *has_equal_sign = false;
  } else if (pos == 2) {
    KALDI_ERR << "Invalid option (no key): " << in;
  } else {
    *key = in.substr(2, pos - 2);
    *value = in.substr(pos + 1);
    *has_equal_sign = true;
  }
}

bool ParseOptions::SetOption(const std::string &key, const std::string &value,
                             bool has_equal_sign) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  Entry &e = it->second;
  switch (e.kind) {
    case Entry::kBool:
      // Without this test --x= would reach ToBool as an empty string and be read as true.
      if (has_equal_sign && value.empty()) KALDI_ERR << "Invalid option --" << key << "=";
      *static_cast<bool *>(e.ptr) = ToBool(value);
      break;
    case Entry::kInt:
      *static_cast<int32 *>(e.ptr) = ToInteger<int32>(value);
      break;
    case Entry::kUint:
      *static_cast<uint32 *>(e.ptr) = ToInteger<uint32>(value);
      break;
    case Entry::kFloat:
      *static_cast<float *>(e.ptr) = ToReal<float>(value);
      break;
    case Entry::kDouble:
      *static_cast<double *>(e.ptr) = ToReal<double>(value);
      break;
    case Entry::kString:
      // --x= is a valid way to set an empty string; only the form without '=' is refused. Numeric
      // kinds need no such test, because an empty value fails their conversion.
      if (!has_equal_sign)
        KALDI_ERR << "Invalid option --" << key << " (option format is --x=y).";
      *static_cast<std::string *>(e.ptr) = value;
      break;
  }
  return true;
}

// Options take effect line by line, so a repeated name ends with its last value, and a throw
// midway leaves the earlier lines applied.
void ParseOptions::ReadConfigFile(const std::string &filename) {
  std::ifstream is(filename.c_str(), std::ifstream::in);
  if (!is.good()) KALDI_ERR << "Cannot open config file: " << filename;
  std::string line, key, value;
  int32 line_number = 0;
  while (std::getline(is, line)) {
    line_number++;
    // The comment is cut before the blank test, so a line holding only a comment is skipped. A '#'
    // inside a value also starts a comment.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    Trim(&line);
    if (line.empty()) continue;
    if (line.compare(0, 2, "--") != 0) {
      KALDI_ERR << "Reading config file " << filename << ": line " << line_number
                << " does not look like a line from a Kaldi command-line program's config "
                   "file: should be of the form --x=y.  Note: config files intended to be "
                   "sourced by shell scripts lack the '--'.";
    }
    bool has_equal_sign;
    SplitLongArg(line, &key, &value, &has_equal_sign);
    NormalizeArgName(&key);
    Trim(&value);
    if (!SetOption(key, value, has_equal_sign))
      KALDI_ERR << "Invalid option " << line << " in config file " << filename;
  }
}

int ParseOptions::Read(int argc, const char *const *argv) {
  positional_args_.clear();
  int i = 1;
  // A --config option is read first, so the command line can override it.
  for (int j = 1; j < argc; j++) {
    std::string arg = argv[j];
    if (arg == "--") break;
    if (arg.compare(0, 9, "--config=") == 0) ReadConfigFile(arg.substr(9));
  }
  for (; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--") {
      // Steps over the separator itself, so the arguments behind it are positional even when they
      // begin with dashes.
      i++;
      break;
    }
    if (arg.compare(0, 2, "--") != 0) break;
    std::string key, value;
    bool has_equal_sign;
    SplitLongArg(arg, &key, &value, &has_equal_sign);
    NormalizeArgName(&key);
    Trim(&value);
    // The first loop handled --config=; looking the name up here would report it as invalid unless
    // a caller had registered it.
    if (key == "config") continue;
    if (!SetOption(key, value, has_equal_sign)) KALDI_ERR << "Invalid option " << arg;
  }
  // With arguments prog --a=1 x y the loop stops at i = 2, so 2 is returned and x and y become
  // arguments 1 and 2.
  int first_positional = i;
  for (; i < argc; i++) positional_args_.push_back(argv[i]);
  return first_positional;
}

std::string ParseOptions::GetArg(int i) const {
  if (i < 1 || i > NumArgs()) KALDI_ERR << "ParseOptions::GetArg, invalid index " << i;
  return positional_args_[i - 1];
}

std::string ParseOptions::ValueString(const Entry &e) {
  std::ostringstream os;
  switch (e.kind) {
    case Entry::kBool: os << (*static_cast<bool *>(e.ptr) ? "true" : "false"); break;
    case Entry::kInt: os << *static_cast<int32 *>(e.ptr); break;
    case Entry::kUint: os << *static_cast<uint32 *>(e.ptr); break;
    case Entry::kFloat: os << *static_cast<float *>(e.ptr); break;
    case Entry::kDouble: os << *static_cast<double *>(e.ptr); break;
    case Entry::kString: os << "'" << *static_cast<std::string *>(e.ptr) << "'"; break;
  }
  return os.str();
}

void ParseOptions::PrintUsage(bool /*print_command_line*/) const {
  std::cerr << '\n' << usage_ << '\n' << "Options:\n";
  for (const auto &kv : entries_)
    std::cerr << "  --" << kv.first << " : " << kv.second.doc << " ("
              << ValueString(kv.second) << ")\n";
  std::cerr << '\n';
}

void ParseOptions::PrintConfig(std::ostream &os) const {
  for (const auto &kv : entries_) os << "--" << kv.first << "=" << ValueString(kv.second) << '\n';
}

}  // namespace kaldi
