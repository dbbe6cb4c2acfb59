// Functions shared by the feature computers.
#ifndef KALDI_FEAT_FEATURE_FUNCTIONS_H_
#define KALDI_FEAT_FEATURE_FUNCTIONS_H_

#include "matrix/kaldi-vector.h"

namespace kaldi {

// Turns a packed real FFT of N points (see matrix-functions.h) in place into
// its power spectrum: elements 0 .. N/2 become |X_k|^2; the rest is left over.
void ComputePowerSpectrum(VectorBase<BaseFloat> *complex_fft);

}  // namespace kaldi

#endif  // KALDI_FEAT_FEATURE_FUNCTIONS_H_
