// Band-limited resampling between two integer rates with a Hann-windowed
// sinc filter, usable on a stream of pieces.
#ifndef KALDI_FEAT_RESAMPLE_H_
#define KALDI_FEAT_RESAMPLE_H_

#include <vector>

#include "base/kaldi-common.h"
#include "matrix/kaldi-vector.h"

namespace kaldi {

class LinearResample {
 public:
  // filter_cutoff_hz at most half of either rate; num_zeros is the filter's
  // half-width in zero crossings (more is sharper and slower).
  LinearResample(int32 samp_rate_in_hz, int32 samp_rate_out_hz, BaseFloat filter_cutoff_hz,
                 int32 num_zeros);

  // Resamples the next piece of input. Without flush, output that needs
  // samples not yet seen waits for the next call; with flush the stream ends
  // (missing samples count as zero) and the object is ready for a new one.
  void Resample(const VectorBase<BaseFloat> &input, bool flush, Vector<BaseFloat> *output);

  void Reset();

  int32 GetInputSamplingRate() const { return samp_rate_in_; }
  int32 GetOutputSamplingRate() const { return samp_rate_out_; }

 private:
  // Output samples computable from input_num_samp input samples.
  int64 GetNumOutputSamples(int64 input_num_samp, bool flush) const;
  // Filter value at t seconds from its centre.
  BaseFloat FilterFunc(BaseFloat t) const;
  // Keeps the input samples later output samples still need.
  void SetRemainder(const VectorBase<BaseFloat> &input);

  int32 samp_rate_in_, samp_rate_out_;
  BaseFloat filter_cutoff_;
  int32 num_zeros_;
  int32 input_samples_in_unit_, output_samples_in_unit_;  // one period of the pattern
  std::vector<int32> first_index_;         // per output sample of the period
  std::vector<Vector<BaseFloat> > weights_;
  int64 input_sample_offset_ = 0, output_sample_offset_ = 0;
  Vector<BaseFloat> input_remainder_;
};

// The whole of wave at orig_freq as new_freq, with the cutoff at 0.99 of the
// lower Nyquist frequency.
void ResampleWaveform(BaseFloat orig_freq, const VectorBase<BaseFloat> &wave,
                      BaseFloat new_freq, Vector<BaseFloat> *new_wave);

}  // namespace kaldi

#endif  // KALDI_FEAT_RESAMPLE_H_
