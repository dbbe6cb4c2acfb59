/*
 * Converts a signal between two integer sample rates by weighting nearby input samples with a
 * windowed sinc filter. The constructor tabulates the weights for one period of output samples,
 * and Resample reuses them along the whole stream. The two sample offsets record how much input
 * and output earlier calls covered, and the input remainder holds the past samples that the filter
 * still reaches. A flushing call ends the stream and clears that state, which is how the one-shot
 * function at the end uses it.
 */
#include "feat/resample.h"

#include <cmath>

namespace kaldi {

LinearResample::LinearResample(int32 samp_rate_in_hz, int32 samp_rate_out_hz,
                               BaseFloat filter_cutoff_hz, int32 num_zeros)
    : samp_rate_in_(samp_rate_in_hz),
      samp_rate_out_(samp_rate_out_hz),
      filter_cutoff_(filter_cutoff_hz),
      num_zeros_(num_zeros) {
  // A cutoff above half of either rate would let aliases through. Negating the whole condition
  // also rejects a NaN cutoff, since its comparisons are false.
  if (!(samp_rate_in_hz > 0 && samp_rate_out_hz > 0 && filter_cutoff_hz > 0.0 &&
        filter_cutoff_hz * 2 <= samp_rate_in_hz && filter_cutoff_hz * 2 <= samp_rate_out_hz &&
        num_zeros > 0))
    KALDI_ERR << "Invalid resampling parameters: " << samp_rate_in_hz << " Hz to "
              << samp_rate_out_hz << " Hz, cutoff " << filter_cutoff_hz << " Hz, "
              << num_zeros << " zeros";
  // For 44100 to 16000 Hz the divisor is 100, so 441 input samples span the same time as 160
  // output samples and 160 weight sets are enough.
  const int32 base = Gcd(samp_rate_in_, samp_rate_out_);
  input_samples_in_unit_ = samp_rate_in_ / base;
  output_samples_in_unit_ = samp_rate_out_ / base;

  // The weights repeat every output_samples_in_unit_ output samples.
  first_index_.resize(output_samples_in_unit_);
  weights_.resize(output_samples_in_unit_);
  // Half the filter's length in seconds: 6 zeros at a cutoff of 8000 Hz give 0.000375 s, or 18
  // input samples each side at 48000 Hz.
  const double half_width = num_zeros_ / (2.0 * filter_cutoff_);
  for (int32 i = 0; i < output_samples_in_unit_; i++) {
    const double t_out = i / static_cast<double>(samp_rate_out_);
    // lo is negative for the first outputs of the period; in the first unit it points before the
    // start of the stream.
    const int32 lo = static_cast<int32>(std::ceil((t_out - half_width) * samp_rate_in_));
    const int32 hi = static_cast<int32>(std::floor((t_out + half_width) * samp_rate_in_));
    first_index_[i] = lo;
    weights_[i].Resize(hi - lo + 1);
    for (int32 j = lo; j <= hi; j++) {
      const double t_in = j / static_cast<double>(samp_rate_in_);
      // Dividing by the input rate makes the sum approximate an integral over time, which keeps
      // the signal's level.
      weights_[i](j - lo) = FilterFunc(t_in - t_out) / samp_rate_in_;
    }
  }
  Reset();
}

// Clears only the position in the stream; the weight tables depend on the rates alone and stay
// valid.
void LinearResample::Reset() {
  input_sample_offset_ = 0;
  output_sample_offset_ = 0;
  input_remainder_.Resize(0);
}

BaseFloat LinearResample::FilterFunc(BaseFloat t) const {
  BaseFloat window = 0.0;
  // The Hann window is 1 at the centre and reaches 0 at the half-width, where the cosine is -1.
  if (std::fabs(t) < num_zeros_ / (2.0 * filter_cutoff_))
    window = 0.5 * (1 + std::cos(M_2PI * filter_cutoff_ / num_zeros_ * t));
  // At t = 0 the quotient would be 0 / 0, so its limit, twice the cutoff, is used.
  BaseFloat sinc = (t != 0) ? std::sin(M_2PI * filter_cutoff_ * t) / (M_PI * t)
                            : 2 * filter_cutoff_;
  return sinc * window;
}

int64 LinearResample::GetNumOutputSamples(int64 input_num_samp, bool flush) const {
  // Time in ticks of the least common multiple of both rates.
  const int64 tick_freq = Lcm<int64>(samp_rate_in_, samp_rate_out_);
  // Whole ticks keep long streams free of rounding drift: 44100 and 16000 Hz share 7056000 ticks
  // per second, 160 per input sample and 441 per output sample.
  const int64 ticks_per_input = tick_freq / samp_rate_in_;
  int64 interval = input_num_samp * ticks_per_input;
  if (!flush) {
    const double half_width = num_zeros_ / (2.0 * filter_cutoff_);
    // Outputs closer to the end than the half-width would need input that has not arrived, so they
    // are held back.
    interval -= static_cast<int64>(std::floor(half_width * tick_freq));
  }
  if (interval <= 0) return 0;
  const int64 ticks_per_output = tick_freq / samp_rate_out_;
  int64 last = interval / ticks_per_output;
  // The end of the interval is excluded. For 300 samples from 48000 to 16000 Hz, output 100 falls
  // exactly on the end and is left out, giving outputs 0 to 99.
  if (last * ticks_per_output == interval) last--;
  return last + 1;
}

void LinearResample::Resample(const VectorBase<BaseFloat> &input, bool flush,
                              Vector<BaseFloat> *output) {
  const int32 input_dim = input.Dim();
  const int64 tot_input = input_sample_offset_ + input_dim;
  const int64 tot_output = GetNumOutputSamples(tot_input, flush);
  KALDI_ASSERT(tot_output >= output_sample_offset_);
  // Resized before the input is read, so output must not be the same vector as input.
  output->Resize(static_cast<MatrixIndexT>(tot_output - output_sample_offset_));
  const int32 remainder_dim = input_remainder_.Dim();
  for (int64 s = output_sample_offset_; s < tot_output; s++) {
    const int64 unit = s / output_samples_in_unit_;
    const int32 wrapped = static_cast<int32>(s - unit * output_samples_in_unit_);
    // At 44100 to 16000 Hz, output 330 is entry 10 of unit 2, so its first input is
    // first_index_[10] + 2 * 441.
    const int64 first_in = first_index_[wrapped] + unit * input_samples_in_unit_;
    const Vector<BaseFloat> &w = weights_[wrapped];
    const int32 first = static_cast<int32>(first_in - input_sample_offset_);
    BaseFloat value = 0.0;
    // Fast path for outputs whose whole filter span lies in this piece.
    if (first >= 0 && first + w.Dim() <= input_dim) {
      const BaseFloat *x = input.Data() + first;
      for (int32 i = 0; i < w.Dim(); i++) value += w(i) * x[i];
    } else {
      // Near the piece's edges: earlier samples come from the remainder,
      // later ones exist only when flushing (and then count as zero).
      for (int32 i = 0; i < w.Dim(); i++) {
        const int32 idx = first + i;
        if (idx < 0) {
          // Index -1 is the remainder's last element. Anything older than the remainder adds
          // nothing, like silence before the stream.
          if (remainder_dim + idx >= 0) value += w(i) * input_remainder_(remainder_dim + idx);
        } else if (idx < input_dim) {
          value += w(i) * input(idx);
        } else {
          KALDI_ASSERT(flush);
        }
      }
    }
    (*output)(static_cast<MatrixIndexT>(s - output_sample_offset_)) = value;
  }
  if (flush) {
    Reset();
  } else {
    SetRemainder(input);
    input_sample_offset_ = tot_input;
    output_sample_offset_ = tot_output;
  }
}

void LinearResample::SetRemainder(const VectorBase<BaseFloat> &input) {
  // The copy is needed because Resize zeroes the remainder, and a piece shorter than the remainder
  // must carry old samples over.
  Vector<BaseFloat> old(input_remainder_);
  const int32 needed = static_cast<int32>(std::ceil(samp_rate_in_ * num_zeros_ / filter_cutoff_));
  input_remainder_.Resize(needed);
  // Element needed - k holds the k-th sample from the end of everything seen.
  for (int32 k = 1; k <= needed; k++) {
    // With 36 slots and a 10-sample piece, the last 10 slots come from input and the first 26 from
    // the end of old. Slots found in neither stay zero.
    const int32 from_input = input.Dim() - k;
    if (from_input >= 0) input_remainder_(needed - k) = input(from_input);
    else if (from_input + old.Dim() >= 0) input_remainder_(needed - k) = old(from_input + old.Dim());
  }
}

void ResampleWaveform(BaseFloat orig_freq, const VectorBase<BaseFloat> &wave,
                      BaseFloat new_freq, Vector<BaseFloat> *new_wave) {
  const BaseFloat min_freq = std::min(orig_freq, new_freq);
  // For 16000 to 8000 Hz this is 3960 Hz, just under the 4000 Hz limit.
  const BaseFloat cutoff = 0.99 * 0.5 * min_freq;
  LinearResample resampler(static_cast<int32>(orig_freq), static_cast<int32>(new_freq), cutoff, 6);
  resampler.Resample(wave, true, new_wave);
}

}  // namespace kaldi
