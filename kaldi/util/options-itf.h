// Kept where some code looks for it; the interface lives in itf/.
#ifndef KALDI_UTIL_OPTIONS_ITF_H_
#define KALDI_UTIL_OPTIONS_ITF_H_

#include "itf/options-itf.h"

#endif  // KALDI_UTIL_OPTIONS_ITF_H_
