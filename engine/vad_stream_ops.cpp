/*
 * Fills the call table with the engine's functions and keeps the single mutable copy, built on
 * first use.
 */
#include "engine/vad_stream_ops.h"

VadStreamOps vad_stream_ops_default() {
    return VadStreamOps{sad_global_acquire,      sad_stream_create, sad_stream_feed,
                        sad_stream_since_change, sad_stream_undecoded, sad_stream_finish,
                        sad_stream_free};
}

VadStreamOps& vad_stream_ops() {
    static VadStreamOps ops = vad_stream_ops_default();
    return ops;
}
