// The calls the frame VAD handle makes on the neural model and its streams,
// gathered in one table so that a test can put a scripted stream in place of
// the network. The table starts out with the engine's own functions.
#pragma once

#include "engine/sad_engine.h"

#include <memory>

struct VadStreamOps {
    std::shared_ptr<SadModel> (*acquire)();
    SadStream* (*create)(SadModel* model);
    int (*feed)(SadStream* stream, const std::int16_t* samples, u64 count, unsigned rate, bool last);
    u64 (*since_change)(const SadStream* stream);
    u64 (*undecoded)(const SadStream* stream);
    int (*finish)(SadStream* stream, u64* fed_out, u64* start_out, u64* end_out);
    void (*free)(SadStream* stream);
};

// The engine's own functions.
VadStreamOps vad_stream_ops_default();

// The table every handle calls. Change it only while no handle is in use
// (tests do, and put the default back when they are done).
VadStreamOps& vad_stream_ops();

// Frees a stream through the table.
struct SadStreamDeleter {
    void operator()(SadStream* stream) const { vad_stream_ops().free(stream); }
};
using SadStreamPtr = std::unique_ptr<SadStream, SadStreamDeleter>;
