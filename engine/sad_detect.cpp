// Whole-buffer neural speech detection: MFCC of the whole buffer, network
// scores corrected by the priors, and a beam search over the model's graph.
#include <exception>
#include <limits>
#include <vector>

#include "decoder/decodable-matrix.h"
#include "engine/sad_detect_steps.h"
#include "fstext/fstext-utils.h"

using kaldi::BaseFloat;
using kaldi::Matrix;

namespace {

// Graph score = this x log(prior-corrected posterior).
const BaseFloat kWholeAcousticScale = 0.3f;
// Every frame counts as this many milliseconds of speech, whatever the shift.
const int kMsPerFrame = 10;

}  // namespace

Matrix<BaseFloat> sad_whole_features(const SadModel& model, const std::int16_t* samples, u64 count,
                                     int rate) {
    kaldi::Vector<BaseFloat> wave(static_cast<kaldi::MatrixIndexT>(count));
    for (u64 i = 0; i < count; ++i)
        wave(static_cast<kaldi::MatrixIndexT>(i)) = samples[i];
    kaldi::OfflineFeatureTpl<kaldi::MfccComputer> mfcc(model.mfcc_options);
    Matrix<BaseFloat> features;
    mfcc.ComputeFeatures(wave, static_cast<BaseFloat>(rate), 1.0f, &features);
    return features;
}

Matrix<BaseFloat> sad_whole_network(const SadModel& model, const Matrix<BaseFloat>& features) {
    const kaldi::Vector<BaseFloat> no_priors;
    kaldi::nnet3::DecodableNnetSimple network(model.simple_options, model.nnet, no_priors, features,
                                              model.compiler.get());
    Matrix<BaseFloat> scores(network.NumFrames(), network.OutputDim());
    for (kaldi::int32 t = 0; t < network.NumFrames(); ++t) {
        kaldi::SubVector<BaseFloat> row(scores, t);
        network.GetOutputForFrame(t, &row);
    }
    return scores;
}

void sad_whole_correct(const SadModel& model, Matrix<BaseFloat>* scores) {
    scores->ApplyExp();
    if (model.prior_scale.NumCols() == scores->NumCols()) {
        Matrix<BaseFloat> corrected(scores->NumRows(), scores->NumCols());
        corrected.AddMatMat(1.0f, *scores, kaldi::kNoTrans, model.prior_scale, kaldi::kTrans, 0.0f);
        scores->Swap(&corrected);
    }
    scores->ApplyFloor(1e-20f);
    scores->ApplyLog();
}

bool sad_whole_decode(const SadModel& model, const Matrix<BaseFloat>& scores, std::vector<int>* labels) {
    kaldi::DecodableMatrixScaled decodable(scores, kWholeAcousticScale);
    kaldi::FasterDecoder decoder(*model.graph, model.decoder_options);
    decoder.Decode(&decodable);
    if (!decoder.ReachedFinal())
        return false;
    kaldi::Lattice path;
    if (!decoder.GetBestPath(&path, true))
        return false;
    return fst::GetLinearSymbolSequence<kaldi::LatticeArc, int>(path, labels, nullptr, nullptr);
}

int sad_detect(const std::int16_t* samples, u64 count, int rate, int min_speech_ms,
               SadLabelCallback callback, void* user) {
    // Held to the end of the call, so the model outlives an unload meanwhile.
    const std::shared_ptr<SadModel> model = sad_global_acquire();
    if (!model || count == 0 || !samples)
        return -1;
    // The toolkit's vectors are indexed by 32-bit integers.
    if (count > static_cast<u64>(std::numeric_limits<std::int32_t>::max()))
        return -1;
    const int min_ms = min_speech_ms > 0 ? min_speech_ms : 1;

    std::vector<int> labels;
    try {
        Matrix<BaseFloat> features = sad_whole_features(*model, samples, count, rate);
        if (features.NumRows() == 0)
            return 0;
        Matrix<BaseFloat> scores = sad_whole_network(*model, features);
        sad_whole_correct(*model, &scores);
        if (!sad_whole_decode(*model, scores, &labels))
            return 0;
    } catch (const kaldi::KaldiFatalError&) {
        return -1;  // the toolkit has written its own error line
    } catch (const std::exception&) {
        return -1;
    }

    // All toolkit work is done; only now does the caller hear of frames.
    const BaseFloat shift_ms = model->mfcc_options.frame_opts.frame_shift_ms;
    const u32 frame_samples = static_cast<u32>(static_cast<BaseFloat>(rate) * shift_ms / 1000.0f);
    int speech_frames = 0;
    for (int label : labels) {
        if (callback)
            callback(user, frame_samples, static_cast<u32>(label));
        if (label == 2)
            ++speech_frames;
    }
    if (callback)
        callback(user, frame_samples, 0);
    return static_cast<long long>(speech_frames) * kMsPerFrame > min_ms ? 1 : 0;
}
