// Streaming neural speech detection.
//
// A toolkit error never leaves these functions: the stream marks itself
// failed, later feeds only return the current label, and finishing reports
// what the search had found before the error.
#include "engine/sad_stream.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>


namespace {

// Sample position of frame f: f x shift x 8 in single precision, truncated.
u64 frame_start(const SadStream& s, std::int64_t frame) {
    return static_cast<u64>(static_cast<float>(frame) * s.shift_ms * 8.0f);
}

// Fed samples beyond the first `frames` frames (0 if the frames reach past
// them, as they can when frames are centred on the signal's end).
u64 beyond_frames(const SadStream& s, std::int64_t frames) {
    const u64 covered = frame_start(s, frames);
    return s.samples_fed > covered ? s.samples_fed - covered : 0;
}

// Runs a toolkit step; false after marking the stream failed.
template <class Step>
bool guarded(SadStream* s, bool* failed_flag, Step step) {
    try {
        step();
        return true;
    } catch (const kaldi::KaldiFatalError&) {
        // the toolkit has written its own error line
    } catch (const std::exception&) {
    }
    *failed_flag = true;
    s->input_failed = true;
    return false;
}

// Decodes every frame the network has ready.
void advance(SadStream* s) {
    if (s->input_failed || s->decoder_failed)
        return;
    guarded(s, &s->decoder_failed, [&] { s->decoder->AdvanceDecoding(s->decodable.get()); });
}

// Input labels of the best path without final weights, read straight from
// the search (its best path is always linear, one label per decoded frame):
// all of them, or the last `last` ones. False when there is none or the
// search failed.
bool best_labels(SadStream* s, std::vector<int>* labels, std::int64_t last = -1) {
    if (s->decoder_failed)
        return false;
    bool found = false;
    guarded(s, &s->decoder_failed, [&] {
        found = s->decoder->GetBestPathInputLabels(labels, static_cast<kaldi::int32>(last));
    });
    return found && !s->decoder_failed && !labels->empty();
}

void finish_input(SadStream* s) {
    if (s->input_failed || s->input_finished)
        return;
    if (guarded(s, &s->input_failed, [&] { s->pipeline->InputFinished(); }))
        s->input_finished = true;
}

}  // namespace

SadStream::~SadStream() {
    decoder.reset();
    decodable.reset();
    pipeline.reset();
}

SadStream* sad_stream_create(SadModel* model) {
    if (!model)
        return nullptr;
    try {
        std::unique_ptr<SadStream> s(new SadStream());
        s->model = model;
        s->keep_model = model->weak_from_this().lock();
        s->shift_ms = model->pipeline_info->mfcc_opts.frame_opts.frame_shift_ms;
        s->pipeline.reset(new kaldi::OnlineNnet2FeaturePipeline(*model->pipeline_info));
        s->decodable.reset(new kaldi::nnet3::DecodableNnetLoopedOnline(
            *model->looped_info, s->pipeline->InputFeature(), nullptr));
        s->decoder.reset(new kaldi::FasterDecoder(*model->graph, model->decoder_options));
        s->decoder->InitDecoding();
        return s.release();
    } catch (const kaldi::KaldiFatalError&) {
    } catch (const std::exception&) {
    }
    return nullptr;
}

int sad_stream_feed(SadStream* s, const std::int16_t* samples, u64 count, unsigned rate,
                    bool last) {
    if (!s)
        return 0;
    if (s->input_failed)
        return s->label;
    if (!samples)
        count = 0;
    // The toolkit's vectors are indexed by 32-bit integers: such a chunk is
    // refused like any input the toolkit rejects.
    if (count > static_cast<u64>(std::numeric_limits<std::int32_t>::max())) {
        s->input_failed = true;
        return s->label;
    }

    const bool accepted = guarded(s, &s->input_failed, [&] {
        kaldi::Vector<kaldi::BaseFloat> wave(static_cast<kaldi::MatrixIndexT>(count));
        for (u64 i = 0; i < count; ++i)
            wave(static_cast<kaldi::MatrixIndexT>(i)) = samples[i];
        s->pipeline->AcceptWaveform(static_cast<kaldi::BaseFloat>(rate), wave);
    });
    if (!accepted)
        return s->label;
    s->samples_fed += count;
    if (last)
        finish_input(s);
    advance(s);

    const std::int32_t decoded = s->decoder_failed ? s->frames_seen : s->decoder->NumFramesDecoded();
    if (decoded == 0 || decoded == s->frames_seen) {
        s->since_change += count;
        return s->label;
    }
    s->frames_seen = decoded;
    const u64 undecoded = beyond_frames(*s, decoded);

    // Path labels L[0] .. L[n-1], n = decoded. Only the end is read: the
    // last label, and on a change the labels back to the previous change.
    std::vector<int> tail;
    if (!best_labels(s, &tail, 1) || tail.back() == s->label + 1) {
        s->since_change += count;
        return s->label;
    }
    const std::int64_t n = decoded;
    const std::int64_t back_to = static_cast<std::int64_t>(s->change_index);
    if (!best_labels(s, &tail, std::max<std::int64_t>(1, n - 1 - back_to))) {
        s->since_change += count;
        return s->label;
    }
    const std::int64_t first = n - static_cast<std::int64_t>(tail.size());  // index of tail[0]
    auto L = [&](std::int64_t i) { return tail[static_cast<std::size_t>(i - first)]; };
    s->label = L(n - 1) - 1;
    // Length of the run of equal labels at the path's end, never reaching
    // back to the previous change nor to the path's first label.
    std::int64_t run = 1;
    for (std::int64_t i = n - 2; i > back_to && i >= first && L(i) == L(i + 1); --i)
        ++run;
    s->since_change = frame_start(*s, run) + undecoded;
    s->change_index = static_cast<u64>(n - 1);
    return s->label;
}

u64 sad_stream_since_change(const SadStream* s) { return s ? s->since_change : 0; }

u64 sad_stream_undecoded(const SadStream* s) { return s ? beyond_frames(*s, s->frames_seen) : 0; }

int sad_stream_finish(SadStream* s, u64* fed_out, u64* start_out, u64* end_out) {
    if (!s)
        return 0;
    std::unique_ptr<SadStream> owned(s);
    if (fed_out)
        *fed_out = s->samples_fed;

    finish_input(s);
    advance(s);

    std::vector<int> labels;
    if (s->decoder_failed || s->decoder->NumFramesDecoded() == 0 || !best_labels(s, &labels))
        return 0;

    bool found = false;
    const bool want_positions = start_out && end_out;
    const std::int64_t n = static_cast<std::int64_t>(labels.size());
    for (std::int64_t i = 0; i + 1 < n; ++i) {
        if (labels[i] != 2)
            continue;
        if (!want_positions) {
            found = true;
            break;
        }
        if (!found)
            *start_out = frame_start(*s, i);
        found = true;
        *end_out = frame_start(*s, i + 1);
    }
    if (labels[n - 1] == 2 && end_out)
        *end_out = s->samples_fed;
    return found ? 1 : 0;
}

void sad_stream_free(SadStream* s) { delete s; }
