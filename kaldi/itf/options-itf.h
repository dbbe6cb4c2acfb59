// What an options struct registers its fields with (ParseOptions).
#ifndef KALDI_ITF_OPTIONS_ITF_H_
#define KALDI_ITF_OPTIONS_ITF_H_

#include <string>

#include "base/kaldi-types.h"

namespace kaldi {

// Binds a name and help text to the address of a caller's variable, with the overload picked by
// the pointer's type, so the variable must outlive any later write through that pointer and an
// int64 field has no matching overload.
class OptionsItf {
 public:
  virtual void Register(const std::string &name, bool *ptr, const std::string &doc) = 0;
  virtual void Register(const std::string &name, int32 *ptr, const std::string &doc) = 0;
  virtual void Register(const std::string &name, uint32 *ptr, const std::string &doc) = 0;
  virtual void Register(const std::string &name, float *ptr, const std::string &doc) = 0;
  virtual void Register(const std::string &name, double *ptr, const std::string &doc) = 0;
  virtual void Register(const std::string &name, std::string *ptr, const std::string &doc) = 0;
  virtual ~OptionsItf() {}
};

}  // namespace kaldi

#endif  // KALDI_ITF_OPTIONS_ITF_H_
