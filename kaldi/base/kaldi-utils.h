// Small utilities the toolkit's code uses everywhere.
#ifndef KALDI_BASE_KALDI_UTILS_H_
#define KALDI_BASE_KALDI_UTILS_H_

#include <strings.h>

#include <type_traits>

// Goes inside a class body; the last line has no semicolon, so the use supplies it.
#define KALDI_DISALLOW_COPY_AND_ASSIGN(type) \
  type(const type &) = delete;               \
  void operator=(const type &) = delete

#define KALDI_STRCASECMP strcasecmp

#define KALDI_ASSERT_IS_INTEGER_TYPE(I) \
  static_assert(std::is_integral<I>::value, "integer type expected")
#define KALDI_ASSERT_IS_FLOATING_TYPE(F) \
  static_assert(std::is_floating_point<F>::value, "floating type expected")

// Expands to nothing: cond is not evaluated, so it must not have needed side effects.
#define KALDI_PARANOID_ASSERT(cond)

#endif  // KALDI_BASE_KALDI_UTILS_H_
