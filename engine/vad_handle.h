// The frame VAD handle's record. Callers outside the engine see only the
// opaque VadHandle of engine/sad_engine.h and its functions.
#pragma once

#include "engine/frame_stats.h"
#include "engine/sad_engine.h"
#include "engine/vad_stream_ops.h"

#include <cstdint>
#include <vector>

struct VadHandle {
    FvadPtr fvad;                          // the frame voice detector
    std::int32_t mode = 0;                 // libfvad aggressiveness, 0 to 3
    std::int32_t samples_per_ms = 0;       // rate / 1000 (8)
    std::int32_t frame_samples = 0;        // samples per frame (80)
    std::int32_t min_speech_frames = 0;    // voiced frames before a start is tried
    std::int32_t min_silence_frames = 0;   // unvoiced frames that end speech
    std::int32_t threshold = 0;            // amplitude, in frame-mean magnitude units
    double filter = 0;                     // noise-filter level + 1e-8
    std::uint64_t capacity = 0;            // ring size, samples, whole frames
    std::vector<std::int16_t> ring;        // capacity samples
    std::uint64_t written = 0;             // samples copied in since the last reset
    std::uint64_t consumed = 0;            // samples taken out as whole frames
    std::uint64_t frames = 0;              // frames processed since the last reset
    double noise_sum = 0;                  // frame means of frames decided non-speech
    std::uint64_t noise_count = 0;
    double speech_sum = 0;                 // frame means of frames decided speech
    std::uint64_t speech_count = 0;
    double run_sum = 0;                    // frame means of the current run
    double run_min = 0;
    double run_max = 0;
    std::uint64_t speech_mark = 0;         // written at the last accepted start; 0 before
    std::uint64_t run_frames = 0;          // frames in the current run
    std::int32_t last_decision = 0;        // decision of the previous frame
    std::int32_t state = VAD_STATE_SILENCE;       // VadState
    std::uint64_t segment_frames = 0;      // reported segment, up to the current frame
    std::uint64_t tail_frames = 0;         // network audio after its last decided position
    std::int32_t reported = 0;             // 0 or 2, the state callers see
    std::uint64_t previous_segment_frames = 0;    // non-speech before a speech settled by vad_flush
    SadStreamPtr stream;                   // the live stream, null when none
    std::int32_t stream_status = 0;        // last stream label 0/1; -1 just after the network closed speech
};

// Back to the start of a signal, parameters kept: libfvad reset (rate and mode
// given again), every counter 0, run_min the largest finite double.
void vad_common_reset(VadHandle* handle);
