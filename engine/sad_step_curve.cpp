// The SAD step curve: the frame labels of a whole-buffer detection as a step
// curve, optionally shrunk to voiced 10 ms frames and merged across short
// pauses.
#include "engine/frame_stats.h"
#include "engine/sad_curve_refine.h"
#include "engine/step_curve_gaps.h"

#include <cstddef>
#include <utility>

namespace {

constexpr double kSpeechLevel = 1000;
constexpr double kNonSpeechLevel = 500;
constexpr std::uint32_t kSpeechLabel = 2;

void append(SadCurveContext* c, double x, double y) {
    c->xs.push_back(x);
    c->ys.push_back(y);
}

// Frame index of a position, truncated toward zero.
long long frame_of(double x, int frame_length) {
    return static_cast<long long>(x / frame_length);
}

bool voiced_at(const std::vector<std::uint8_t>& voiced, long long j) {
    return j >= 0 && static_cast<std::size_t>(j) < voiced.size() && voiced[j] != 0;
}

// Each start moves to the first voiced frame before the next point, or to
// that point's frame when there is none.
void move_starts(std::vector<double>& xs, const std::vector<std::uint8_t>& voiced, int f) {
    for (std::size_t i = 1; i + 1 < xs.size(); i += 2) {
        const long long a = frame_of(xs[i], f);
        const long long b = frame_of(xs[i + 1], f);
        long long s = a;
        if (a < b) {
            s = a;
            while (s < b && !voiced_at(voiced, s))
                ++s;
        }
        xs[i] = static_cast<double>(f * s);
    }
}

// Each end moves to just after the last voiced frame from its (moved) start
// on, or onto the start when there is none.
void move_ends(std::vector<double>& xs, const std::vector<std::uint8_t>& voiced, int f) {
    for (std::size_t i = 1; i + 1 < xs.size(); i += 2) {
        const long long a = frame_of(xs[i], f);
        const long long b = frame_of(xs[i + 1], f);
        long long e = b;
        if (b > a) {
            e = a;
            for (long long j = b - 1; j >= a; --j) {
                if (voiced_at(voiced, j)) {
                    e = j + 1;
                    break;
                }
            }
        }
        xs[i + 1] = static_cast<double>(f * e);
    }
}

}  // namespace

void sad_curve_add_label(void* context, u32 frame_samples, u32 label) {
    auto* c = static_cast<SadCurveContext*>(context);
    const std::int32_t fs = static_cast<std::int32_t>(frame_samples);
    const std::int32_t k = c->frame_index;
    if (label == 0) {
        // End of input: the closing point, unless the signal is one frame or
        // its last speech segment begins at its last frame.
        if ((c->frame_index - 1) * fs > c->speech_start)
            append(c, static_cast<double>(c->total_samples),
                   c->label == static_cast<std::int32_t>(kSpeechLabel) ? kSpeechLevel : kNonSpeechLevel);
        return;
    }
    const std::int32_t value = static_cast<std::int32_t>(label);
    const double at = static_cast<double>(fs) * k;
    const bool changed = c->label == 0 || value != c->label;
    if (c->label == 0) {
        append(c, 0, kNonSpeechLevel);
        if (label == kSpeechLabel)
            append(c, 0, kNonSpeechLevel);  // an empty leading non-speech segment
    } else if (value != c->label) {
        append(c, at, label == kSpeechLabel ? kNonSpeechLevel : kSpeechLevel);
    }
    if (changed) {
        if (label == kSpeechLabel)
            c->speech_start = fs * k;
        c->label = value;
    }
    c->frame_index += 1;
}

bool sad_curve_voiced_frames(const std::int16_t* samples, u64 count, int rate, int mode,
                             int threshold, std::vector<std::uint8_t>& voiced) {
    const FvadPtr fvad = fvad_open(rate, mode);
    const int f = rate / 100;
    if (!fvad || f <= 0)
        return false;
    const u64 frames = count / static_cast<u64>(f);
    voiced.assign(frames, 0);
    for (u64 j = 0; j < frames; ++j)
        voiced[j] = frame_voiced_and_loud(fvad.get(), samples + j * static_cast<u64>(f), f, threshold);
    return true;
}

void sad_curve_refine(std::vector<double>& xs, std::vector<double>& ys,
                      const std::vector<std::uint8_t>& voiced, int frame_length, int min_gap) {
    if (frame_length <= 0)
        return;
    move_starts(xs, voiced, frame_length);
    move_ends(xs, voiced, frame_length);
    step_curve_merge_short_gaps(xs, ys, min_gap);
}

int sad_step_curve(int rate, const std::int16_t* samples, u64 count, std::vector<double>& xs,
                   std::vector<double>& ys, bool refine, int vad_mode, int threshold, int min_gap) {
    if (count == 0)
        return 0;
    SadCurveContext context;
    context.total_samples = count;
    const int result = sad_detect(samples, count, rate, 0, sad_curve_add_label, &context);
    xs = std::move(context.xs);
    ys = std::move(context.ys);
    // Without points there is nothing to refine.
    std::vector<std::uint8_t> voiced;
    if (refine && !xs.empty() &&
        sad_curve_voiced_frames(samples, count, rate, vad_mode, threshold, voiced))
        sad_curve_refine(xs, ys, voiced, rate / 100, min_gap);
    return result;
}
