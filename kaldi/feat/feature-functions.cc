#include "feat/feature-functions.h"

namespace kaldi {

void ComputePowerSpectrum(VectorBase<BaseFloat> *complex_fft) {
  const int32 dim = complex_fft->Dim(), half = dim / 2;
  BaseFloat *x = complex_fft->Data();
  const BaseFloat dc = x[0] * x[0], nyquist = x[1] * x[1];
  // Writing bin i to index i only overwrites pairs already read.
  for (int32 i = 1; i < half; i++) {
    const BaseFloat re = x[2 * i], im = x[2 * i + 1];
    x[i] = re * re + im * im;
  }
  x[0] = dc;
  x[half] = nyquist;
}

}  // namespace kaldi
