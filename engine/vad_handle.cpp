// Frame VAD handle: creation, parameters, reset and the accessors.
#include "engine/vad_handle.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

// Minimum times are capped at 10 s and counted in whole frames.
std::int32_t whole_frames(int ms, std::int32_t frame_ms) {
    return std::min(ms, 10000) / frame_ms;
}

void store_params(VadHandle* h, int mode, int min_activity_ms, int min_silence_ms, int threshold,
                  double filter) {
    const std::int32_t frame_ms = h->frame_samples / h->samples_per_ms;
    h->mode = mode;
    h->filter = filter + 1e-8;
    h->min_speech_frames = whole_frames(min_activity_ms, frame_ms);
    h->min_silence_frames = whole_frames(min_silence_ms, frame_ms);
    h->threshold = threshold;
}

}  // namespace

void vad_common_reset(VadHandle* h) {
    fvad_reset(h->fvad.get());
    fvad_set_sample_rate(h->fvad.get(), h->samples_per_ms * 1000);
    fvad_set_mode(h->fvad.get(), h->mode);
    h->written = 0;
    h->consumed = 0;
    h->frames = 0;
    h->noise_sum = 0;
    h->noise_count = 0;
    h->speech_sum = 0;
    h->speech_count = 0;
    h->run_sum = 0;
    h->run_min = DBL_MAX;
    h->run_max = 0;
    h->speech_mark = 0;
    h->run_frames = 0;
    h->last_decision = 0;
    h->state = VAD_STATE_SILENCE;
    h->segment_frames = 0;
    h->tail_frames = 0;
    h->reported = 0;
    h->previous_segment_frames = 0;
}

VadHandle* vad_create(int rate, int frame_ms, u64 buffer_ms, int mode, int min_activity_ms,
                      int min_silence_ms, int threshold, double filter) {
    // A frame shorter than one sample would never be taken out of the ring;
    // one too long to count in 32 bits cannot be buffered either.
    if (frame_ms <= 0 || rate / 1000 <= 0 || frame_ms > INT32_MAX / (rate / 1000))
        return nullptr;
    FvadPtr fvad = fvad_open(rate, mode);
    if (!fvad)
        return nullptr;
    try {
        auto h = std::make_unique<VadHandle>();
        h->fvad = std::move(fvad);
        h->samples_per_ms = rate / 1000;
        h->frame_samples = frame_ms * h->samples_per_ms;
        // The third term compares the rate in samples per second with a
        // length in ms: at 8000 Hz the ring holds 8 x 8000 samples (8 s).
        const u64 spms = static_cast<u64>(h->samples_per_ms);
        const u64 frame = static_cast<u64>(h->frame_samples);
        const u64 span_ms = std::max({buffer_ms, 2 * static_cast<u64>(frame_ms), spms * 1000});
        // A ring whose size does not fit in 64 bits cannot be allocated; left
        // to wrap, it would come out tiny or empty.
        if (span_ms > (UINT64_MAX - (frame - 1)) / spms)
            return nullptr;
        h->capacity = (spms * span_ms + frame - 1) / frame * frame;
        h->ring.assign(h->capacity, 0);
        store_params(h.get(), mode, min_activity_ms, min_silence_ms, threshold, filter);
        h->stream_status = 0;
        vad_common_reset(h.get());
        return h.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void vad_free(VadHandle* handle) {
    delete handle;  // the stream, libfvad and the ring free themselves
}

void vad_set_params(VadHandle* handle, int mode, int min_activity_ms, int min_silence_ms,
                    int threshold, double filter) {
    if (!handle)
        return;
    store_params(handle, mode, min_activity_ms, min_silence_ms, threshold, filter);
    handle->stream.reset();
    handle->stream_status = 0;
    vad_common_reset(handle);
}

void vad_reset(VadHandle* handle) {
    // A stream left from an unfinished signal belongs to that signal: drop it.
    if (handle->stream) {
        handle->stream.reset();
        handle->stream_status = 0;
    }
    vad_common_reset(handle);
}

u64 vad_segment_samples(const VadHandle* h) {
    return h ? h->segment_frames * static_cast<u64>(h->frame_samples) : 0;
}

u64 vad_previous_segment_samples(const VadHandle* h) {
    return h ? h->previous_segment_frames * static_cast<u64>(h->frame_samples) : 0;
}

u64 vad_tail_samples(const VadHandle* h) {
    return h ? h->tail_frames * static_cast<u64>(h->frame_samples) : 0;
}

int vad_frame_samples(const VadHandle* h) { return h ? h->frame_samples : 0; }

int vad_min_silence_ms(const VadHandle* h) {
    return h ? (h->frame_samples / h->samples_per_ms) * h->min_silence_frames : 0;
}

int vad_sample_rate(const VadHandle* h) { return h->samples_per_ms * 1000; }

int vad_samples_per_ms(const VadHandle* h) { return h->samples_per_ms; }

int vad_mode(const VadHandle* h) { return h->mode; }

int vad_threshold(const VadHandle* h) { return h->threshold; }
