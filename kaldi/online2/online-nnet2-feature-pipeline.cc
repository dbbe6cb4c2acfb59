/*
 * Turns a stream of audio samples into MFCC frames by way of a single feature stage. Options are
 * registered on the config, the info constructor checks them and loads the MFCC settings, and each
 * pipeline then builds its own feature stage from that info. After construction the pipeline
 * methods just forward to that stage.
 */
#include "online2/online-nnet2-feature-pipeline.h"

#include "util/parse-options.h"

namespace kaldi {

// The parser receives the addresses of these fields, so the config must stay in place until
// parsing is done. Unsupported options are still accepted by name here; giving them a value is
// refused later, by the info constructor.
void OnlineNnet2FeaturePipelineConfig::Register(OptionsItf *opts) {
  opts->Register("feature-type", &feature_type, "Base feature type [mfcc]");
  opts->Register("mfcc-config", &mfcc_config,
                 "Configuration file for MFCC features (e.g. conf/mfcc.conf)");
  opts->Register("plp-config", &plp_config, "Configuration file for PLP features (unsupported)");
  opts->Register("fbank-config", &fbank_config,
                 "Configuration file for filterbank features (unsupported)");
  opts->Register("cmvn-config", &cmvn_config, "Configuration file for online CMVN (unsupported)");
  opts->Register("global-cmvn-stats", &global_cmvn_stats_rxfilename,
                 "Global stats for online CMVN (unsupported)");
  opts->Register("add-pitch", &add_pitch, "Append pitch features (unsupported)");
  opts->Register("online-pitch-config", &online_pitch_config,
                 "Configuration file for online pitch features (unsupported)");
  opts->Register("ivector-extraction-config", &ivector_extraction_config,
                 "Configuration file for online iVector extraction (unsupported)");
}

OnlineNnet2FeaturePipelineInfo::OnlineNnet2FeaturePipelineInfo(
    const OnlineNnet2FeaturePipelineConfig &config) {
  // Known but unsupported types get their own message, while the next test catches every other
  // name. The comparison is exact, so MFCC in capitals is invalid.
  if (config.feature_type == "plp" || config.feature_type == "fbank")
    KALDI_ERR << "Feature type " << config.feature_type
              << " is not supported here; only mfcc is.";
  if (config.feature_type != "mfcc")
    KALDI_ERR << "Invalid feature type: " << config.feature_type << ". "
              << "Supported feature types: mfcc.";
  feature_type = config.feature_type;
  if (!config.plp_config.empty() || !config.fbank_config.empty())
    KALDI_ERR << "PLP and filterbank features are not supported (--plp-config / --fbank-config "
                 "must be empty).";
  if (config.add_pitch || !config.online_pitch_config.empty())
    KALDI_ERR << "Pitch features are not supported (--add-pitch must be false).";
  if (!config.cmvn_config.empty() || !config.global_cmvn_stats_rxfilename.empty())
    KALDI_ERR << "Online CMVN is not supported (--cmvn-config must be empty).";
  if (!config.ivector_extraction_config.empty())
    KALDI_ERR << "Online iVector extraction is not supported (--ivector-extraction-config "
                 "must be empty).";
  // The file is read only after every refusal above has passed. With no file named, mfcc_opts
  // keeps its defaults.
  if (!config.mfcc_config.empty()) ReadConfigFromFile(config.mfcc_config, &mfcc_opts);
}

OnlineNnet2FeaturePipeline::OnlineNnet2FeaturePipeline(const OnlineNnet2FeaturePipelineInfo &info)
    : info_(info) {
  // The field feature_type is public and can be changed after the info was built, so it is tested
  // again here.
  if (info_.feature_type != "mfcc")
    KALDI_ERR << "Code error: invalid feature type " << info_.feature_type;
  base_feature_.reset(new OnlineMfcc(info_.mfcc_opts));
}

int32 OnlineNnet2FeaturePipeline::Dim() const { return base_feature_->Dim(); }

bool OnlineNnet2FeaturePipeline::IsLastFrame(int32 frame) const {
  return base_feature_->IsLastFrame(frame);
}

// The count can rise after InputFinished even though no samples were added, so a caller must ask
// again after that call.
int32 OnlineNnet2FeaturePipeline::NumFramesReady() const {
  return base_feature_->NumFramesReady();
}

void OnlineNnet2FeaturePipeline::GetFrame(int32 frame, VectorBase<BaseFloat> *feat) {
  base_feature_->GetFrame(frame, feat);
}

// Nothing is resampled or buffered at this level; the rate and samples go straight to the MFCC
// stage.
void OnlineNnet2FeaturePipeline::AcceptWaveform(BaseFloat sampling_rate,
                                                const VectorBase<BaseFloat> &waveform) {
  base_feature_->AcceptWaveform(sampling_rate, waveform);
}

void OnlineNnet2FeaturePipeline::InputFinished() { base_feature_->InputFinished(); }

}  // namespace kaldi
