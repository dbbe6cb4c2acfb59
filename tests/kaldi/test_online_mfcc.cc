// The online MFCC and the online feature pipeline: fed in pieces they give
// the offline features, frames become ready as samples arrive, and misuse is
// a KaldiFatalError with the toolkit's message.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feat/feature-mfcc.h"
#include "feat/online-feature.h"
#include "online2/online-nnet2-feature-pipeline.h"
#include "test_feat_support.h"
#include "util/parse-options.h"

using namespace kaldi;
using feat_test::ExpectKaldiError;
using feat_test::RefPath;

namespace {

// Checks that MFCC features computed from a stream agree with those computed from the whole wave.
// Offline makes the expected matrix in one call, while Online feeds an extractor in pieces, ends
// the input and only then reads the frames back. The tests build on this pair to cover piece
// sizes, frame counts, edge handling, discarded frames and resampling. The pipeline tests then go
// through the configuration layer, from a config file to finished frames, and check which settings
// it refuses.
Matrix<BaseFloat> Offline(const MfccOptions &opts, const VectorBase<BaseFloat> &wave) {
  Mfcc mfcc(opts);
  Matrix<BaseFloat> feats;
  mfcc.ComputeFeatures(wave, opts.frame_opts.samp_freq, 1.0, &feats);
  return feats;
}

// Feeds wave in pieces of `chunk` samples and reads every frame at the end.
Matrix<BaseFloat> Online(OnlineBaseFeature *feature, const VectorBase<BaseFloat> &wave, int chunk,
                         BaseFloat rate = 8000) {
  // The last piece may be shorter: 8000 samples in pieces of 201 give 39 full ones and one of 161.
  // A chunk longer than the wave feeds it all at once.
  for (int start = 0; start < wave.Dim(); start += chunk) {
    int n = std::min(chunk, wave.Dim() - start);
    feature->AcceptWaveform(rate, wave.Range(start, n));
  }
  // This must come before the frames are counted, since ending the input can release frames that
  // were waiting for more samples. An extractor passed in here cannot be fed again.
  feature->InputFinished();
  Matrix<BaseFloat> out(feature->NumFramesReady(), feature->Dim());
  for (int t = 0; t < out.NumRows(); t++) {
    SubVector<BaseFloat> row(out, t);
    feature->GetFrame(t, &row);
  }
  return out;
}

MfccOptions HiresOpts() {
  MfccOptions opts;
  ReadConfigFromFile(RefPath("conf/mfcc_hires.conf"), &opts);
  return opts;
}

TEST(OnlineMfcc, EqualsOfflineBitForBitAtDitherZero) {
  for (const char *wav : {"speech", "short"}) {
    for (const char *conf : {"conf/mfcc_hires.conf", "conf/mfcc_default.conf"}) {
      SCOPED_TRACE(std::string(wav) + " " + conf);
      MfccOptions opts;
      ReadConfigFromFile(RefPath(conf), &opts);
      Vector<BaseFloat> wave = feat_test::ReadWav(RefPath(std::string("wav/") + wav + ".wav"));
      Matrix<BaseFloat> offline = Offline(opts, wave);
      // At the hires settings a window is 200 samples and the shift is 80, so these sizes cover
      // single samples, pieces just below and at one shift, pieces just over one window, and a
      // whole short wave in one call.
      for (int chunk : {800, 1, 79, 80, 201, 100000}) {
        OnlineMfcc online(opts);
        Matrix<BaseFloat> fed = Online(&online, wave, chunk);
        ASSERT_EQ(fed.NumRows(), offline.NumRows()) << chunk;
        // Same frames through the same code: identical, not merely close.
        EXPECT_TRUE(fed.Equal(offline)) << "chunk " << chunk;
      }
    }
  }
}

TEST(OnlineMfcc, FramesBecomeReadyAsSamplesArrive) {
  MfccOptions opts = HiresOpts();
  OnlineMfcc online(opts);
  EXPECT_EQ(online.Dim(), 40);
  EXPECT_FLOAT_EQ(online.FrameShiftInSeconds(), 0.01f);
  Vector<BaseFloat> piece(199);
  // With 199 samples the stream is one short of a window, so the single sample that follows
  // completes frame 0.
  piece.Set(100);
  online.AcceptWaveform(8000, piece);
  EXPECT_EQ(online.NumFramesReady(), 0);  // one window is 200 samples
  online.AcceptWaveform(8000, Vector<BaseFloat>(1));
  EXPECT_EQ(online.NumFramesReady(), 1);
  online.AcceptWaveform(8000, Vector<BaseFloat>(0));  // empty pieces are ignored
  online.AcceptWaveform(8000, Vector<BaseFloat>(800));
  EXPECT_EQ(online.NumFramesReady(), 1 + (1000 - 200) / 80);
  // Until the input is finished more samples may follow, so even the newest ready frame is not
  // reported as the last.
  EXPECT_FALSE(online.IsLastFrame(online.NumFramesReady() - 1));
  online.InputFinished();
  EXPECT_EQ(online.NumFramesReady(), 11);
  EXPECT_TRUE(online.IsLastFrame(10));
  EXPECT_FALSE(online.IsLastFrame(9));
}

TEST(OnlineMfcc, WithoutSnipEdgesMatchesOfflineAfterTheEnd) {
  MfccOptions opts = HiresOpts();
  opts.frame_opts.snip_edges = false;
  Vector<BaseFloat> wave = feat_test::ReadWav(RefPath("wav/short.wav"));
  Matrix<BaseFloat> offline = Offline(opts, wave);
  // Without snipped edges the count is the length divided by the shift, rounded to nearest: 8040 /
  // 80 gives 100 frames, against 98 when only whole windows count. Windows reaching past the end
  // of the wave have to wait for InputFinished.
  EXPECT_EQ(offline.NumRows(), (8000 + 40) / 80);
  OnlineMfcc online(opts);
  Matrix<BaseFloat> fed = Online(&online, wave, 800);
  ASSERT_EQ(fed.NumRows(), offline.NumRows());
  EXPECT_TRUE(fed.Equal(offline));
}

TEST(OnlineMfcc, KeepsOnlyTheLatestFramesWhenAsked) {
  MfccOptions opts = HiresOpts();
  opts.frame_opts.max_feature_vectors = 300;
  Vector<BaseFloat> wave = feat_test::ReadWav(RefPath("wav/speech.wav"));
  OnlineMfcc online(opts);
  online.AcceptWaveform(8000, wave);
  online.InputFinished();
  // The ready count includes frames already discarded, so frame indices keep their meaning however
  // long the stream runs.
  ASSERT_EQ(online.NumFramesReady(), 783);
  Vector<BaseFloat> frame(40);
  online.GetFrame(782, &frame);
  // With 783 frames made and 300 kept, 483 is the oldest index still held; frame 100 is long gone.
  online.GetFrame(783 - 300, &frame);
  ExpectKaldiError([&] { online.GetFrame(100, &frame); },
                   "Attempted to retrieve feature vector that was already removed");
  // The limit is checked on construction, so a value as small as 50 fails before any audio is fed.
  MfccOptions tiny = HiresOpts();
  tiny.frame_opts.max_feature_vectors = 50;
  ExpectKaldiError([&] { OnlineMfcc bad(tiny); }, "max-feature-vectors must be more than 200");
}

TEST(OnlineMfcc, MisuseIsAnError) {
  OnlineMfcc online(HiresOpts());
  Vector<BaseFloat> piece(800);
  ExpectKaldiError([&] { online.AcceptWaveform(16000, piece); },
                   "Sampling frequency mismatch, expected 8000, got 16000");
  // The refused call leaves the stream usable: audio at the right rate is still accepted
  // afterwards.
  online.AcceptWaveform(8000, piece);
  online.InputFinished();
  ExpectKaldiError([&] { online.AcceptWaveform(8000, piece); },
                   "AcceptWaveform called after InputFinished() was called.");
  Vector<BaseFloat> frame(40);
  // Frame indices start at 0, so the ready count itself is one past the newest frame. Here 800
  // samples give 8 frames, 0 to 7.
  ExpectKaldiError([&] { online.GetFrame(online.NumFramesReady(), &frame); },
                   "Attempted to retrieve feature vector");
}

TEST(OnlineMfcc, ResamplesWhenAllowed) {
  MfccOptions opts = HiresOpts();
  opts.frame_opts.allow_downsample = true;
  Vector<BaseFloat> at16(16000);
  // At 16 kHz the first sine lies near 178 Hz and the second near 5.3 kHz. The second is above the
  // 4 kHz limit of the 8 kHz output, so the filter has to suppress it or it would fold back into
  // the features.
  for (int i = 0; i < at16.Dim(); i++) at16(i) = 3000 * std::sin(0.07 * i) + 200 * std::sin(2.1 * i);
  // The stream's resampler cuts off at the lower Nyquist frequency (4 kHz);
  // the whole-wave one at 0.99 of it. Compare with the same filter.
  Vector<BaseFloat> resampled;
  LinearResample whole(16000, 8000, 4000, 6);
  // The true argument flushes the filter's tail, which is needed to get all 8000 output samples
  // from a single call.
  whole.Resample(at16, true, &resampled);
  ASSERT_EQ(resampled.Dim(), 8000);
  Matrix<BaseFloat> offline = Offline(opts, resampled);
  OnlineMfcc online(opts);
  Matrix<BaseFloat> fed = Online(&online, at16, 1600, 16000);
  ASSERT_EQ(fed.NumRows(), offline.NumRows());
  // Pieces resampled in turn equal the whole wave resampled at once: the
  // kept remainder supplies the samples before each piece.
  EXPECT_LT(feat_test::MaxAbsDiff(fed, offline), 1e-3);
  Vector<BaseFloat> other;
  ResampleWaveform(16000, at16, 8000, &other);
  // Only the length is compared here, because this helper's filter has a different cutoff and
  // gives slightly different samples.
  EXPECT_EQ(other.Dim(), 8000);
}

TEST(FeaturePipeline, MfccPipelineFromAModelFolder) {
  OnlineNnet2FeaturePipelineConfig config;
  config.feature_type = "mfcc";
  config.mfcc_config = RefPath("models/tdnn/mfcc.conf");
  OnlineNnet2FeaturePipelineInfo info(config);
  EXPECT_EQ(info.mfcc_opts.num_ceps, 40);
  EXPECT_EQ(info.mfcc_opts.frame_opts.samp_freq, 8000);
  EXPECT_FLOAT_EQ(info.FrameShiftInSeconds(), 0.01f);

  Vector<BaseFloat> wave = feat_test::ReadWav(RefPath("wav/speech.wav"));
  OnlineNnet2FeaturePipeline pipeline(info);
  // No iVector config was set, so the pipeline has no such feature and callers must be ready for
  // null.
  EXPECT_EQ(pipeline.IvectorFeature(), nullptr);
  OnlineFeatureInterface *input = pipeline.InputFeature();
  ASSERT_NE(input, nullptr);
  for (int start = 0; start < wave.Dim(); start += 800)
    pipeline.AcceptWaveform(8000, wave.Range(start, std::min(800, wave.Dim() - start)));
  EXPECT_FALSE(pipeline.IsLastFrame(pipeline.NumFramesReady() - 1));
  pipeline.InputFinished();
  ASSERT_EQ(pipeline.NumFramesReady(), 783);
  EXPECT_EQ(input->NumFramesReady(), 783);
  EXPECT_EQ(pipeline.Dim(), 40);
  EXPECT_TRUE(pipeline.IsLastFrame(782));

  // The reference features were taken from the toolkit's own pipeline fed the
  // same way (see the fullprec tolerance in the offline MFCC test).
  Matrix<BaseFloat> ref = feat_test::ReadPlainMatrix(RefPath("reference/speech_mfcc_hires_fullprec.txt"));
  Matrix<BaseFloat> got(783, 40);
  std::vector<int32> frames(783);
  for (int t = 0; t < 783; t++) frames[t] = t;
  // Reads all frames in one batch through the input feature; the single read from the pipeline
  // below must give the same value for the last frame.
  input->GetFrames(frames, &got);
  EXPECT_LT(feat_test::MaxAbsDiff(got, ref), 1e-3);
  Vector<BaseFloat> last(40);
  pipeline.GetFrame(782, &last);
  EXPECT_EQ(last(5), got(782, 5));
  // Exact equality is possible here because both sides run the same code, unlike the comparison
  // with printed reference values above.
  EXPECT_TRUE(got.Equal(Offline(info.mfcc_opts, wave)));

  ExpectKaldiError([&] {
    // A new pipeline is needed because the first has had its input finished, and audio after that
    // is an error of its own.
    OnlineNnet2FeaturePipeline p(info);
    p.AcceptWaveform(16000, wave);
  }, "Sampling frequency mismatch, expected 8000, got 16000");
}

TEST(FeaturePipeline, UnsupportedStagesAreRefused) {
  // Each case changes one setting of a default config. The edits capture nothing, so the lambdas
  // convert to plain function pointers.
  struct Case {
    const char *what;
    void (*edit)(OnlineNnet2FeaturePipelineConfig *);
    const char *message;
  };
  const Case cases[] = {
      {"plp", [](OnlineNnet2FeaturePipelineConfig *c) { c->feature_type = "plp"; },
       "Feature type plp is not supported"},
      {"unknown type", [](OnlineNnet2FeaturePipelineConfig *c) { c->feature_type = "lpc"; },
       "Invalid feature type: lpc"},
      {"pitch", [](OnlineNnet2FeaturePipelineConfig *c) { c->add_pitch = true; },
       "Pitch features are not supported"},
      {"cmvn", [](OnlineNnet2FeaturePipelineConfig *c) { c->cmvn_config = "cmvn.conf"; },
       "Online CMVN is not supported"},
      {"ivector",
       [](OnlineNnet2FeaturePipelineConfig *c) { c->ivector_extraction_config = "iv.conf"; },
       "Online iVector extraction is not supported"},
      {"missing mfcc config",
       [](OnlineNnet2FeaturePipelineConfig *c) { c->mfcc_config = "/nonexistent/mfcc.conf"; },
       "Cannot open config file: /nonexistent/mfcc.conf"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    OnlineNnet2FeaturePipelineConfig config;
    c.edit(&config);
    // The refusal comes from building the info object, before a pipeline exists or any audio is
    // accepted.
    ExpectKaldiError([&] { OnlineNnet2FeaturePipelineInfo info(config); }, c.message);
  }
  // A config file that names an unknown MFCC option.
  std::string path = testing::TempDir() + "/feat_pipeline_bad.conf";
  {
    // The inner scope closes the stream, so the text is on disk before the config is read. The
    // first option is valid, which leaves the second as the one reported.
    std::ofstream os(path.c_str());
    os << "--sample-frequency=8000\n--num-cepstra=40\n";
  }
  OnlineNnet2FeaturePipelineConfig config;
  config.mfcc_config = path;
  ExpectKaldiError([&] { OnlineNnet2FeaturePipelineInfo info(config); },
                   "Invalid option --num-cepstra=40 in config file");
  std::remove(path.c_str());
  // Without a config file the toolkit's MFCC defaults apply (16 kHz).
  OnlineNnet2FeaturePipelineInfo defaults{OnlineNnet2FeaturePipelineConfig()};
  // These values differ from the 8000 Hz and 40 coefficients of the model's config, so they can
  // only come from the defaults.
  EXPECT_EQ(defaults.mfcc_opts.frame_opts.samp_freq, 16000);
  EXPECT_EQ(defaults.mfcc_opts.num_ceps, 13);
}

}  // namespace
