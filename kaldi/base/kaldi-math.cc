/*
 * Draws random numbers from a caller's own seed or the shared C generator, and rounds up to powers
 * of two. Integer ranges, probabilities and new seeds all draw through Rand, which locks only for
 * the shared generator.
 */
#include "base/kaldi-math.h"

#include <mutex>

namespace kaldi {

int32 RoundUpToNearestPowerOfTwo(int32 n) {
  KALDI_ASSERT(n > 0);
  int32 p = 1;
  while (p < n) p <<= 1;
  return p;
}

namespace {
std::mutex &GlobalRandMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

int Rand(RandomState *state) {
  if (state != NULL) return rand_r(&state->seed);
  std::lock_guard<std::mutex> lock(GlobalRandMutex());
  return rand();
}

RandomState::RandomState() : seed(static_cast<unsigned>(Rand()) + 27437) {}

int32 RandInt(int32 first, int32 last, RandomState *state) {
  KALDI_ASSERT(last >= first);
  if (last == first) return first;
  return first + static_cast<int32>(Rand(state)) % (last + 1 - first);
}

bool WithProb(BaseFloat prob, RandomState *state) {
  KALDI_ASSERT(prob >= 0 && prob <= 1.1);
  if (prob == 0) return false;
  if (prob == 1.0) return true;
  // With RAND_MAX 2147483647, prob 1e-8 gives about 21, so roughly one draw in 128 retries with
  // 1.28e-6.
  if (prob * RAND_MAX < 128.0) {
    // Very small probabilities: two draws keep the resolution.
    if (Rand(state) < RAND_MAX / 128) return WithProb(prob * 128.0, state);
    return false;
  }
  return Rand(state) < (RAND_MAX + static_cast<BaseFloat>(1.0)) * prob;
}

}  // namespace kaldi
