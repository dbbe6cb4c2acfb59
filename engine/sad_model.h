// The neural speech-activity model: everything loaded from a model folder and
// prepared once, then only read by every detection and stream.
#pragma once

#include <memory>

#include "decoder/faster-decoder.h"
#include "feat/feature-mfcc.h"
#include "matrix/kaldi-matrix.h"
#include "nnet3/decodable-simple-looped.h"
#include "nnet3/nnet-am-decodable-simple.h"
#include "nnet3/nnet-nnet.h"
#include "nnet3/nnet-optimize.h"
#include "online2/online-nnet2-feature-pipeline.h"

#include "engine/sad_engine.h"

// Built by sad_model_load. The process-wide slot holds its model through a
// std::shared_ptr, so detections and streams can keep it alive
// (shared_from_this); a model the caller owns directly has no such owner.
// After loading nothing here changes. The compiler guards its own cache, so
// any number of threads may use one model at once.
struct SadModel : std::enable_shared_from_this<SadModel> {
    // The decoding graph; input label k scores network output k - 1
    // (1 non-speech, 2 speech).
    std::unique_ptr<fst::Fst<fst::StdArc>> graph;
    // The network, in test mode and collapsed.
    kaldi::nnet3::Nnet nnet;
    // Streams: 10 frames per chunk, acoustic scale 0.1, no extra context.
    kaldi::nnet3::NnetSimpleLoopedComputationOptions looped_options;
    // Precomputed looped computation over nnet, shared by every stream.
    std::unique_ptr<kaldi::nnet3::DecodableNnetSimpleLoopedInfo> looped_info;
    // Online features: MFCC from the folder's "mfcc.conf", nothing else.
    kaldi::OnlineNnet2FeaturePipelineConfig pipeline_config;
    std::unique_ptr<kaldi::OnlineNnet2FeaturePipelineInfo> pipeline_info;
    // Both detection paths: beam 8, at most 1000 active states.
    kaldi::FasterDecoderOptions decoder_options;
    // Whole buffers: chunks of 150 frames with 60 left and 10 right extra
    // frames, acoustic scale 1.
    kaldi::nnet3::NnetSimpleComputationOptions simple_options;
    // Compiled whole-buffer computations, cached across detections (64).
    std::unique_ptr<kaldi::nnet3::CachingOptimizingCompiler> compiler;
    // MFCC options of "mfcc.conf", for whole-buffer features.
    kaldi::MfccOptions mfcc_options;
    // diag(1 / prior) from "post_output.vec" (2 x 2), or empty: no correction.
    kaldi::Matrix<kaldi::BaseFloat> prior_scale;

    SadModel() = default;
    SadModel(const SadModel&) = delete;
    SadModel& operator=(const SadModel&) = delete;
    // The objects that refer to the network and the graph go first.
    ~SadModel();
};
