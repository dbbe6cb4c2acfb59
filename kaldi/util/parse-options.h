// Command-line and config-file options. Options structs register their
// fields (Register), then ReadConfigFile reads a file of lines
// "--name=value" with '#' comments and blank lines. Names are normalised as
// the toolkit does: lower case, '_' read as '-'. An unknown name or a bad
// value throws KaldiFatalError with a message that names it.
#ifndef KALDI_UTIL_PARSE_OPTIONS_H_
#define KALDI_UTIL_PARSE_OPTIONS_H_

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/kaldi-common.h"
#include "itf/options-itf.h"

namespace kaldi {

class ParseOptions : public OptionsItf {
 public:
  explicit ParseOptions(const char *usage);
  ~ParseOptions() override {}

  void Register(const std::string &name, bool *ptr, const std::string &doc) override;
  void Register(const std::string &name, int32 *ptr, const std::string &doc) override;
  void Register(const std::string &name, uint32 *ptr, const std::string &doc) override;
  void Register(const std::string &name, float *ptr, const std::string &doc) override;
  void Register(const std::string &name, double *ptr, const std::string &doc) override;
  void Register(const std::string &name, std::string *ptr, const std::string &doc) override;

  // Reads "--name=value" arguments (and --config=file) up to the first
  // positional argument or "--"; returns the index of the first positional one.
  int Read(int argc, const char *const *argv);
  // Reads one config file.
  void ReadConfigFile(const std::string &filename);

  int NumArgs() const { return static_cast<int>(positional_args_.size()); }
  // i counts from 1, as the toolkit's programs do.
  std::string GetArg(int i) const;
  std::string GetOptArg(int i) const { return (i <= NumArgs()) ? GetArg(i) : ""; }

  // Usage text with every registered option and its value.
  void PrintUsage(bool print_command_line = false) const;
  void PrintConfig(std::ostream &os) const;

  static void NormalizeArgName(std::string *str);

 private:
  struct Entry {
    enum Kind { kBool, kInt, kUint, kFloat, kDouble, kString } kind;
    void *ptr;
    std::string doc;
  };
  template <typename T>
  void RegisterEntry(const std::string &name, Entry::Kind kind, T *ptr, const std::string &doc);
  // Splits "--key=value"; has_equal_sign tells whether '=' was there.
  static void SplitLongArg(const std::string &in, std::string *key, std::string *value,
                           bool *has_equal_sign);
  // False when key is not registered; throws on a bad value.
  bool SetOption(const std::string &key, const std::string &value, bool has_equal_sign);
  static std::string ValueString(const Entry &e);

  std::string usage_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> positional_args_;
};

// Reads config_filename into opts through opts->Register(&po).
template <class C>
void ReadConfigFromFile(const std::string &config_filename, C *c) {
  std::ostringstream usage;
  usage << "Parsing config from from '" << config_filename << "'";
  ParseOptions po(usage.str().c_str());
  c->Register(&po);
  po.ReadConfigFile(config_filename);
}

// Two options structs from one file.
template <class C1, class C2>
void ReadConfigsFromFile(const std::string &conf, C1 *c1, C2 *c2) {
  std::ostringstream usage;
  usage << "Parsing config from from '" << conf << "'";
  ParseOptions po(usage.str().c_str());
  c1->Register(&po);
  c2->Register(&po);
  po.ReadConfigFile(conf);
}

}  // namespace kaldi

#endif  // KALDI_UTIL_PARSE_OPTIONS_H_
