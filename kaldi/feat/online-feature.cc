/*
 * Turns audio that arrives in pieces into a growing list of feature frames. Each piece is
 * resampled if needed and appended to the waveform remainder; then ComputeFeatures computes the
 * frames that have become complete and drops the samples no later frame uses. InputFinished runs
 * the same path once more with flushing on, which releases the last frames. Frame numbers and
 * sample positions count from the start of the stream, and stored offsets translate them into
 * positions in the shortened containers.
 */
#include "feat/online-feature.h"

#include "feat/feature-spectrogram.h"

namespace kaldi {

RecyclingVector::RecyclingVector(int items_to_hold)
    : items_to_hold_(items_to_hold == 0 ? -1 : items_to_hold), first_available_index_(0) {}

// index counts from the first vector ever pushed. With 300 held after 1000 pushes,
// first_available_index_ is 700 and index 750 is element 50. A negative index fails the first
// test, so the cast to size_t only sees values from 0 up.
const Vector<BaseFloat> &RecyclingVector::At(int index) const {
  if (index < first_available_index_)
    KALDI_ERR << "Attempted to retrieve feature vector that was already removed by the "
                 "RecyclingVector (index = "
              << index << "; first_available_index = " << first_available_index_
              << "; size = " << Size() << ")";
  const size_t pos = static_cast<size_t>(index - first_available_index_);
  if (pos >= items_.size())
    KALDI_ERR << "Attempted to retrieve feature vector " << index << " of " << Size();
  return items_[pos];
}

void RecyclingVector::PushBack(Vector<BaseFloat> &&item) {
  // Dropping the oldest and advancing the index together keeps Size() steady here, so the push
  // below raises it by exactly one. An unlimited store has -1 and skips this.
  if (items_to_hold_ > 0 && static_cast<int>(items_.size()) == items_to_hold_) {
    items_.pop_front();
    ++first_available_index_;
  }
  items_.push_back(std::move(item));
}

// window_function_ is built from computer_, which works because members are initialised in the
// order the class declares them; computer_ must stay declared before it.
template <class C>
OnlineGenericBaseFeature<C>::OnlineGenericBaseFeature(const typename C::Options &opts)
    : computer_(opts),
      window_function_(computer_.GetFrameOptions()),
      features_(opts.frame_opts.max_feature_vectors),
      input_finished_(false),
      waveform_offset_(0) {
  // Later stages may look back up to 200 frames; -1 (keep all) counts as very large.
  if (static_cast<uint32>(opts.frame_opts.max_feature_vectors) <= 200)
    KALDI_ERR << "max-feature-vectors must be more than 200 (or -1), got "
              << opts.frame_opts.max_feature_vectors;
}

template <class C>
void OnlineGenericBaseFeature<C>::GetFrame(int32 frame, VectorBase<BaseFloat> *feat) {
  feat->CopyFromVec(features_.At(frame));
}

template <class C>
void OnlineGenericBaseFeature<C>::MaybeCreateResampler(BaseFloat sampling_rate) {
  const FrameExtractionOptions &frame_opts = computer_.GetFrameOptions();
  const BaseFloat expected = frame_opts.samp_freq;
  if (resampler_ != nullptr) {
    if (resampler_->GetInputSamplingRate() != sampling_rate)
      KALDI_ERR << "Sampling frequency changed within a stream: " << sampling_rate << " after "
                << resampler_->GetInputSamplingRate();
  } else if ((sampling_rate > expected && frame_opts.allow_downsample) ||
             (sampling_rate < expected && frame_opts.allow_upsample)) {
    // The cutoff is half the lower of the two rates, the highest the resampler accepts: 48000 to
    // 16000 Hz gives 8000 Hz.
    resampler_.reset(new LinearResample(static_cast<int32>(sampling_rate),
                                        static_cast<int32>(expected),
                                        std::min(sampling_rate / 2, expected / 2), 6));
  } else if (sampling_rate != expected) {
    KALDI_ERR << "Sampling frequency mismatch, expected " << expected << ", got "
              << sampling_rate
              << "\nPerhaps you want to use the options --allow_{upsample,downsample}";
  }
}

template <class C>
void OnlineGenericBaseFeature<C>::AppendToRemainder(const VectorBase<BaseFloat> &samples) {
  // A short piece can leave the resampler with no output yet, so an empty vector is a normal case.
  if (samples.Dim() == 0) return;
  const MatrixIndexT old_dim = waveform_remainder_.Dim();
  // kCopyData keeps the old samples at the front; the default resize would zero them.
  waveform_remainder_.Resize(old_dim + samples.Dim(), kCopyData);
  waveform_remainder_.Range(old_dim, samples.Dim()).CopyFromVec(samples);
}

template <class C>
void OnlineGenericBaseFeature<C>::AcceptWaveform(BaseFloat sampling_rate,
                                                 const VectorBase<BaseFloat> &waveform) {
  // This test comes before the finished check, so an empty piece after InputFinished() is ignored
  // and raises no error.
  if (waveform.Dim() == 0) return;
  if (input_finished_) KALDI_ERR << "AcceptWaveform called after InputFinished() was called.";
  MaybeCreateResampler(sampling_rate);
  if (resampler_ == nullptr) {
    AppendToRemainder(waveform);
  } else {
    Vector<BaseFloat> resampled;
    resampler_->Resample(waveform, false, &resampled);
    AppendToRemainder(resampled);
  }
  ComputeFeatures();
}

template <class C>
void OnlineGenericBaseFeature<C>::InputFinished() {
  if (resampler_ != nullptr) {
    // The resampler holds back a few samples until it knows the end.
    Vector<BaseFloat> none, tail;
    resampler_->Resample(none, true, &tail);
    AppendToRemainder(tail);
  }
  // Must be set before ComputeFeatures, which passes it to NumFrames as the flush flag, and after
  // the resampler's tail is appended, so that the final frame count includes it.
  input_finished_ = true;
  ComputeFeatures();
}

template <class C>
void OnlineGenericBaseFeature<C>::ComputeFeatures() {
  const FrameExtractionOptions &frame_opts = computer_.GetFrameOptions();
  const int64 num_samples_total = waveform_offset_ + waveform_remainder_.Dim();
  const int32 num_frames_old = features_.Size();
  const int32 num_frames_new = NumFrames(num_samples_total, frame_opts, input_finished_);
  // Frames already handed out cannot be withdrawn, so the count for the longer signal may not be
  // smaller.
  KALDI_ASSERT(num_frames_new >= num_frames_old);
  const bool need_raw_log_energy = computer_.NeedRawLogEnergy();
  for (int32 frame = num_frames_old; frame < num_frames_new; frame++) {
    BaseFloat raw_log_energy = 0.0;
    // The frame number is absolute while the remainder starts at waveform_offset_, so both are
    // passed. The energy pointer is NULL when the computer does not use the raw energy.
    ExtractWindow(waveform_offset_, waveform_remainder_, frame, frame_opts, window_function_,
                  &window_, need_raw_log_energy ? &raw_log_energy : NULL);
    Vector<BaseFloat> feature(computer_.Dim(), kUndefined);
    // The online computation has no VTLN.
    computer_.Compute(raw_log_energy, 1.0, &window_, &feature);
    features_.PushBack(std::move(feature));
  }
  // Drop the samples before the first sample of the next frame.
  const int64 first_sample_of_next_frame = FirstSampleOfFrame(num_frames_new, frame_opts);
  // With 400-sample frames, a shift of 160 and snip_edges, 1000 samples give frames 0 to 3; frame
  // 4 starts at 640, so 640 samples go and 360 stay.
  const int64 samples_to_discard = first_sample_of_next_frame - waveform_offset_;
  // Nothing can go while the next frame starts at or before the first kept sample, as when a piece
  // completed no new frame.
  if (samples_to_discard <= 0) return;
  const int64 keep = waveform_remainder_.Dim() - samples_to_discard;
  // The next frame can start at or past the last sample received, for instance when the shift is
  // longer than the frame. Only samples that exist are dropped, and a later call skips the rest.
  if (keep <= 0) {
    waveform_offset_ += waveform_remainder_.Dim();
    waveform_remainder_.Resize(0);
  } else {
    // Range is a view into the remainder, so the tail is copied to its own vector before the two
    // are swapped.
    Vector<BaseFloat> rest(waveform_remainder_.Range(static_cast<MatrixIndexT>(samples_to_discard),
                                                     static_cast<MatrixIndexT>(keep)));
    waveform_remainder_.Swap(&rest);
    waveform_offset_ += samples_to_discard;
  }
}

// The member bodies live in this .cc file, so each computer type used elsewhere needs an
// instantiation here or linking fails.
template class OnlineGenericBaseFeature<MfccComputer>;
template class OnlineGenericBaseFeature<SpectrogramComputer>;

}  // namespace kaldi
