// Frame VAD handle: buffering, the per-frame decision and the three-state
// segmenter (silence, pending, speech), and the settling at the end of input.
#include "engine/vad_handle.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

// Candidates are handed to the network at this noise-filter level and above.
constexpr double kNetworkLevel = 0.8;
// Frames whose mean magnitude reaches this are never rejected as quiet.
constexpr double kLoudMean = 2000;
// Audio before a voiced run that the network gets with it.
constexpr int kPreRollMs = 200;

u64 frame_len(const VadHandle* h) { return static_cast<u64>(h->frame_samples); }

unsigned stream_rate(const VadHandle* h) { return static_cast<unsigned>(h->samples_per_ms) * 1000u; }

bool at_least(u64 frames, std::int32_t minimum) {
    return static_cast<std::int64_t>(frames) >= minimum;
}

struct StreamEnd {
    bool found = false;
    u64 fed = 0;    // samples the stream was given
    u64 start = 0;  // first speech sample, from the stream's first sample
    u64 end = 0;    // end of the last speech frame
};

// Finishes the live stream; it is gone afterwards.
StreamEnd finish_stream(VadHandle* h) {
    StreamEnd r;
    if (SadStream* stream = h->stream.release())
        r.found = vad_stream_ops().finish(stream, &r.fed, &r.start, &r.end) == 1;
    return r;
}

// The speech segment begins at the run's first frame.
void start_bookkeeping(VadHandle* h) {
    h->segment_frames = h->run_frames;
    h->tail_frames = 0;
}

void accept_start(VadHandle* h) {
    h->speech_mark = h->written;
    h->state = VAD_STATE_SPEECH;
    start_bookkeeping(h);
}

// Feeds the voiced run and the 200 ms before it, oldest first and ending with
// the current frame, in two parts when they wrap in the ring. Only what the
// ring still holds can be fed.
void feed_pre_roll(VadHandle* h) {
    const VadStreamOps& ops = vad_stream_ops();
    const u64 wanted = frame_len(h) * h->run_frames + static_cast<u64>(h->samples_per_ms) * kPreRollMs;
    const u64 held = h->capacity - (h->written - h->consumed);
    const u64 count = std::min({wanted, h->consumed, held});
    const u64 first_at = (h->consumed - count) % h->capacity;
    const u64 first = std::min(count, h->capacity - first_at);
    int status = ops.feed(h->stream.get(), h->ring.data() + first_at, first, stream_rate(h), false);
    if (count > first)
        status = ops.feed(h->stream.get(), h->ring.data(), count - first, stream_rate(h), false);
    h->stream_status = status;
}

// Rule (a): too quiet for the threshold; rule (b): far below the speech heard
// so far, while speech is reported and the network does not judge.
bool quiet_frame(const VadHandle* h, double mean, bool network_on) {
    if (mean < h->threshold / 3)
        return true;
    return h->reported != 0 && !network_on && h->filter > DBL_MIN && h->speech_count > 0 &&
           mean < kLoudMean &&
           mean < (h->speech_sum / static_cast<double>(h->speech_count)) * h->filter;
}

void silence_step(VadHandle* h, int d) {
    if (d == 0 || !at_least(h->run_frames, h->min_speech_frames))
        return;
    const double run_mean = h->run_sum / static_cast<double>(h->run_frames);
    if (!(run_mean > h->threshold))
        return;
    const VadStreamOps& ops = vad_stream_ops();
    std::shared_ptr<SadModel> model;
    if (h->filter >= kNetworkLevel)
        model = ops.acquire();
    const bool use_network = model != nullptr;

    const double speech_mean = h->speech_sum / static_cast<double>(h->speech_count);
    const bool first_gate = h->speech_mark == 0 || use_network || h->filter < DBL_MIN ||
                            run_mean > kLoudMean ||
                            (run_mean + h->run_max) * 0.5 > speech_mean * h->filter;
    if (!first_gate)
        return;

    if (use_network) {
        h->speech_mark = h->written;
        h->state = VAD_STATE_PENDING;
        h->stream.reset();
        h->stream.reset(ops.create(model.get()));
        if (h->stream)
            feed_pre_roll(h);
        else {
            h->state = VAD_STATE_SPEECH;
            start_bookkeeping(h);
        }
        return;
    }
    if (h->min_speech_frames < 5) {
        accept_start(h);
        return;
    }
    double base = h->run_min;
    if (h->noise_sum != 0 && h->noise_count != 0) {
        const double noise_mean = h->noise_sum / static_cast<double>(h->noise_count);
        base = std::min(base, noise_mean);
    }
    if (h->run_max > kLoudMean || h->run_min > 1000 || h->run_max > 3 * base)
        accept_start(h);
}

void pending_step(VadHandle* h, int d) {
    const VadStreamOps& ops = vad_stream_ops();
    if (h->stream_status == 1 && h->stream) {
        h->segment_frames = ops.since_change(h->stream.get()) / frame_len(h);
        h->tail_frames = ops.undecoded(h->stream.get()) / frame_len(h);
        h->state = VAD_STATE_SPEECH;
        return;
    }
    if (d != 0 || !at_least(h->run_frames, h->min_silence_frames))
        return;
    const StreamEnd r = finish_stream(h);
    if (r.found) {
        // The speech is reported for this one frame; the next frame turns the
        // segment after the network's last speech into non-speech.
        h->tail_frames = (r.fed - r.end) / frame_len(h);
        h->segment_frames = (r.end - r.start) / frame_len(h) + h->tail_frames;
        h->stream_status = -1;
        h->state = VAD_STATE_SPEECH;
    } else {
        h->tail_frames = 0;
        h->stream_status = 0;
        h->state = VAD_STATE_SILENCE;
    }
}

void speech_step(VadHandle* h, int d) {
    const VadStreamOps& ops = vad_stream_ops();
    if (d == 0 && at_least(h->run_frames, h->min_silence_frames)) {
        bool placed = false;
        if (h->stream) {
            const StreamEnd r = finish_stream(h);
            h->stream_status = 0;
            if (r.found) {
                h->segment_frames = (r.fed - r.end) / frame_len(h);
                placed = true;
            }
        }
        if (!placed)
            h->segment_frames = h->run_frames;
        h->tail_frames = 0;
        h->state = VAD_STATE_SILENCE;
    } else if (h->stream && h->stream_status == 0) {
        const u64 s = ops.since_change(h->stream.get()) / frame_len(h);
        const u64 u = ops.undecoded(h->stream.get()) / frame_len(h);
        if (static_cast<std::int64_t>(s) > static_cast<std::int64_t>(u) + h->min_silence_frames) {
            h->segment_frames = s;
            h->tail_frames = u;
            h->state = VAD_STATE_SILENCE;
        }
    }
    if (h->stream && h->state == VAD_STATE_SILENCE) {
        h->stream.reset();
        h->stream_status = 0;
    }
}

void run_frame(VadHandle* h, const std::int16_t* frame) {
    const std::size_t length = static_cast<std::size_t>(h->frame_samples);
    const double mean = frame_mean_abs(frame, length);
    int d = fvad_process(h->fvad.get(), frame, length);

    if (h->stream_status == -1) {
        h->segment_frames = h->tail_frames;
        h->tail_frames = 0;
        h->stream_status = 0;
        h->state = VAD_STATE_SILENCE;
    }
    bool network_on;
    if (h->state != VAD_STATE_SILENCE && h->stream) {
        h->stream_status =
            vad_stream_ops().feed(h->stream.get(), frame, frame_len(h), stream_rate(h), false);
        network_on = true;
    } else {
        network_on = h->filter >= kNetworkLevel;
    }
    if (d != 0 && quiet_frame(h, mean, network_on))
        d = 0;

    h->consumed += frame_len(h);
    h->frames += 1;
    if (d == 0) {
        h->noise_sum += mean;
        h->noise_count += 1;
    } else if (d == 1) {
        h->speech_sum += mean;
        h->speech_count += 1;
    }

    if (d == h->last_decision) {
        h->run_frames += 1;
        h->run_sum += mean;
        h->run_max = std::max(h->run_max, mean);
        h->run_min = std::min(h->run_min, mean);
    } else {
        h->run_frames = 1;
        h->run_sum = h->run_min = h->run_max = mean;
    }
    h->segment_frames += 1;
    h->last_decision = d;

    switch (h->state) {
    case VAD_STATE_SILENCE: silence_step(h, d); break;
    case VAD_STATE_PENDING: pending_step(h, d); break;
    default: speech_step(h, d); break;
    }
    if ((h->reported == VAD_STATE_SPEECH) != (h->state == VAD_STATE_SPEECH))
        h->reported = h->state;
}

}  // namespace

int vad_process(VadHandle* h, const std::int16_t* samples, u64 count) {
    if (!h || !samples)
        return -1;
    if (count > h->capacity - (h->written - h->consumed))
        return -1;
    u64 at = h->written % h->capacity;
    u64 left = count;
    const std::int16_t* from = samples;
    while (left > 0) {
        const u64 part = std::min(left, h->capacity - at);
        std::memcpy(h->ring.data() + at, from, part * sizeof(std::int16_t));
        from += part;
        left -= part;
        at = 0;
    }
    h->written += count;
    while (h->written - h->consumed >= frame_len(h))
        run_frame(h, h->ring.data() + h->consumed % h->capacity);
    return h->reported == VAD_STATE_SPEECH ? 1 : 0;
}

int vad_flush(VadHandle* h) {
    if (h->state != VAD_STATE_SILENCE && h->stream) {
        const bool was_pending = h->state == VAD_STATE_PENDING;
        const StreamEnd r = finish_stream(h);
        h->stream_status = 0;
        if (r.found) {
            const u64 speech = (r.end - r.start) / frame_len(h);
            h->tail_frames = (r.fed - r.end) / frame_len(h);
            if (was_pending) {
                h->state = VAD_STATE_SPEECH;
                h->previous_segment_frames = h->segment_frames - h->tail_frames - speech;
            }
            h->segment_frames = speech + h->tail_frames;
            h->reported = h->state;
        } else {
            h->tail_frames = 0;
            h->state = VAD_STATE_SILENCE;
            h->reported = 0;
        }
    }
    return h->reported == VAD_STATE_SPEECH ? 1 : 0;
}
