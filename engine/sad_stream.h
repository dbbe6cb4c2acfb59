// A streaming pass of the neural speech-activity detector.
#pragma once

#include <memory>

#include "decoder/faster-decoder.h"
#include "nnet3/decodable-online-looped.h"
#include "online2/online-nnet2-feature-pipeline.h"

#include "engine/sad_model.h"

// Samples go through the online MFCC pipeline and the looped network into a
// decoder that advances as frames become ready. One thread at a time.
struct SadStream {
    SadModel* model = nullptr;  // not owned; kept alive through keep_model when shared
    std::unique_ptr<kaldi::OnlineNnet2FeaturePipeline> pipeline;
    // Scores label j at frame t with network output j - 1 times 0.1.
    std::unique_ptr<kaldi::nnet3::DecodableNnetLoopedOnline> decodable;
    std::unique_ptr<kaldi::FasterDecoder> decoder;
    u64 samples_fed = 0;      // samples accepted so far
    std::int32_t frames_seen = 0;  // frames decoded at the last look that found new ones
    std::int32_t label = 0;        // 0 non-speech, 1 speech
    u64 change_index = 0;     // last index of the best path at the last change of label
    u64 since_change = 0;     // samples since the current label began

    // A reference to the model when it is shared (the process-wide slot's);
    // empty for a model its caller owns directly.
    std::shared_ptr<SadModel> keep_model;
    // Frame shift of the pipeline's MFCC options, ms.
    float shift_ms = 10.0f;
    // A toolkit error hit the pipeline or the network: no more input is
    // taken. The decoder's search so far stays readable.
    bool input_failed = false;
    // A toolkit error hit the search itself: its state is not to be read.
    bool decoder_failed = false;
    bool input_finished = false;

    SadStream() = default;
    SadStream(const SadStream&) = delete;
    SadStream& operator=(const SadStream&) = delete;
    // Decoder, decodable and pipeline, in that order; then the model
    // reference.
    ~SadStream();
};
