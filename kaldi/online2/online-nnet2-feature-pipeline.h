// The online feature pipeline of the neural detector: MFCC features of a
// stream of audio, with no pitch, no CMVN and no i-vectors. Configured the
// way the toolkit's pipeline is (feature type, MFCC config file, ...); a
// configuration that asks for a stage this subset lacks is an error.
#ifndef KALDI_ONLINE2_ONLINE_NNET2_FEATURE_PIPELINE_H_
#define KALDI_ONLINE2_ONLINE_NNET2_FEATURE_PIPELINE_H_

#include <memory>
#include <string>

#include "base/kaldi-common.h"
#include "feat/feature-mfcc.h"
#include "feat/online-feature.h"
#include "itf/online-feature-itf.h"
#include "itf/options-itf.h"

namespace kaldi {

struct OnlineNnet2FeaturePipelineConfig {
  std::string feature_type = "mfcc";  // only "mfcc" is supported
  std::string mfcc_config;            // MFCC options file; empty = defaults
  std::string plp_config;             // must stay empty
  std::string fbank_config;           // must stay empty
  std::string cmvn_config;            // must stay empty
  std::string global_cmvn_stats_rxfilename;  // must stay empty
  bool add_pitch = false;             // must stay false
  std::string online_pitch_config;    // must stay empty
  std::string ivector_extraction_config;  // must stay empty

  void Register(OptionsItf *opts);
};

// What every pipeline of one configuration shares; read-only after construction.
struct OnlineNnet2FeaturePipelineInfo {
  OnlineNnet2FeaturePipelineInfo() {}
  // Reads config.mfcc_config into mfcc_opts; throws KaldiFatalError for a
  // feature type other than "mfcc", pitch, CMVN or i-vector extraction.
  explicit OnlineNnet2FeaturePipelineInfo(const OnlineNnet2FeaturePipelineConfig &config);

  BaseFloat FrameShiftInSeconds() const { return mfcc_opts.frame_opts.frame_shift_ms / 1000.0f; }
  BaseFloat GetSamplingFrequency() const { return mfcc_opts.frame_opts.samp_freq; }

  std::string feature_type = "mfcc";
  MfccOptions mfcc_opts;
  bool add_pitch = false;
  bool use_cmvn = false;
  bool use_ivectors = false;

 private:
  OnlineNnet2FeaturePipelineInfo(const OnlineNnet2FeaturePipelineInfo &) = delete;
  OnlineNnet2FeaturePipelineInfo &operator=(const OnlineNnet2FeaturePipelineInfo &) = delete;
};

// One stream's pipeline. Not thread-safe; info must outlive it.
class OnlineNnet2FeaturePipeline : public OnlineFeatureInterface {
 public:
  explicit OnlineNnet2FeaturePipeline(const OnlineNnet2FeaturePipelineInfo &info);

  int32 Dim() const override;
  bool IsLastFrame(int32 frame) const override;
  int32 NumFramesReady() const override;
  void GetFrame(int32 frame, VectorBase<BaseFloat> *feat) override;
  BaseFloat FrameShiftInSeconds() const override { return info_.FrameShiftInSeconds(); }

  // Samples at sampling_rate Hz (the MFCC config's rate), in the 16-bit range.
  void AcceptWaveform(BaseFloat sampling_rate, const VectorBase<BaseFloat> &waveform);
  // No more samples; the last frames become ready.
  void InputFinished();

  // The features the network reads: the MFCC stage itself.
  OnlineFeatureInterface *InputFeature() { return base_feature_.get(); }
  // There is no i-vector stage: always NULL.
  OnlineFeatureInterface *IvectorFeature() { return NULL; }
  const OnlineFeatureInterface *IvectorFeature() const { return NULL; }

 private:
  const OnlineNnet2FeaturePipelineInfo &info_;
  std::unique_ptr<OnlineBaseFeature> base_feature_;
};

}  // namespace kaldi

#endif  // KALDI_ONLINE2_ONLINE_NNET2_FEATURE_PIPELINE_H_
