// Streaming neural speech detection (placeholder: no stream is ever created).
#include "engine/sad_engine.h"

SadStream* sad_stream_create(SadModel*) { return nullptr; }

int sad_stream_feed(SadStream*, const std::int16_t*, u64, unsigned, bool) { return 0; }

u64 sad_stream_since_change(const SadStream*) { return 0; }

u64 sad_stream_undecoded(const SadStream*) { return 0; }

int sad_stream_finish(SadStream* stream, u64* fed_out, u64* start_out, u64* end_out) {
    (void)stream;
    if (fed_out)
        *fed_out = 0;
    (void)start_out;
    (void)end_out;
    return 0;
}

void sad_stream_free(SadStream*) {}
