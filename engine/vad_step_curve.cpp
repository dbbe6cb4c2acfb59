// The VAD step curve: a whole signal through the frame VAD handle, optional
// moves of speech starts and ends with a fresh libfvad pass over 10 ms frames,
// and the merging of speech across pauses shorter than the minimum silence.
#include "engine/frame_stats.h"
#include "engine/vad_curve_refine.h"
#include "engine/step_curve_gaps.h"

#include <cstddef>
#include <cstdint>

namespace {

// Frames of o samples read from the signal; a frame outside it reads as none.
struct RefineFrames {
    const std::int16_t* samples;
    u64 n;
    int o;          // samples per frame (10 ms)
    int threshold;  // the handle's amplitude threshold

    const std::int16_t* at(long long pos) const {
        if (pos < 0 || static_cast<u64>(pos) + static_cast<u64>(o) > n)
            return nullptr;
        return samples + pos;
    }
};

// Moves each speech start back over the voiced loud frames that end the
// non-speech before it, or, when there are none, forward over the unvoiced
// frames that begin its speech.
void move_starts(std::vector<double>& xs, const RefineFrames& f, int rate, int mode) {
    const long long o = f.o;
    for (std::size_t i = 1; i + 1 < xs.size(); i += 2) {
        FvadPtr fvad = fvad_open(rate, mode);
        if (!fvad)
            continue;
        const long long start = static_cast<long long>(xs[i - 1]);
        const long long back_last = static_cast<long long>(xs[i]) - start - o;
        long long p = 0;
        long long w = 0;
        for (; p <= back_last; p += o) {
            const std::int16_t* frame = f.at(start + p);
            if (!frame)
                break;
            w = frame_voiced_and_loud(fvad.get(), frame, f.o, f.threshold) ? w + 1 : 0;
        }
        xs[i] -= static_cast<double>(w * o);
        if (w != 0)
            continue;
        const long long forward_last = static_cast<long long>(xs[i + 1] - static_cast<double>(start)) - o;
        for (; p <= forward_last; p += o) {
            const std::int16_t* frame = f.at(start + p);
            if (!frame || fvad_process(fvad.get(), frame, f.o) != 0)
                break;
            ++w;
        }
        xs[i] += static_cast<double>(w * o);
    }
}

// Moves each speech end back over its unvoiced tail, or forward over the
// voiced loud frames that follow it.
void move_ends(std::vector<double>& xs, const RefineFrames& f, int rate, int mode) {
    const long long o = f.o;
    for (std::size_t i = 3; i < xs.size(); i += 2) {
        FvadPtr fvad = fvad_open(rate, mode);
        if (!fvad)
            continue;
        const long long a = static_cast<long long>(xs[i - 2]);
        const long long b = static_cast<long long>(xs[i - 1]);
        const long long c = static_cast<long long>(xs[i]);
        long long n_end = 0;
        for (long long p = 0; p <= c - a - o; p += o) {
            const std::int16_t* frame = f.at(a + p);
            if (!frame)
                break;
            if (p + o <= b - a) {
                n_end = fvad_process(fvad.get(), frame, f.o) == 0 ? n_end - 1 : 0;
                continue;
            }
            if (n_end < 0 || !frame_voiced_and_loud(fvad.get(), frame, f.o, f.threshold))
                break;
            ++n_end;
        }
        xs[i - 1] += static_cast<double>(n_end * o);
    }
}

void append(std::vector<double>& xs, std::vector<double>& ys, double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
}

}  // namespace

void vad_curve_refine(std::vector<double>& xs, const std::int16_t* samples, u64 n, int rate,
                      int threshold, int mode, int flags) {
    const RefineFrames frames{samples, n, rate / 100, threshold};
    if (frames.o <= 0)
        return;
    if (flags & 1)
        move_starts(xs, frames, rate, mode);
    if (flags & 2)
        move_ends(xs, frames, rate, mode);
}

void vad_step_curve(VadHandle* handle, const std::int16_t* samples, u64 n, double base, double amp,
                    std::vector<double>& xs, std::vector<double>& ys, int refine_mode,
                    int refine_flags) {
    if (!handle || !samples)
        return;
    const u64 frame = static_cast<u64>(vad_frame_samples(handle));
    if (frame == 0 || n < frame)
        return;
    const double speech_end = base + amp;

    append(xs, ys, 0, base);
    // e is the latest boundary; signed, since a boundary placed from the
    // network's decisions may step back before the one in front of it.
    std::int64_t e = 0;
    int last = 0;
    const u64 whole = n / frame;
    for (u64 k = 1; k <= whole; ++k) {
        const int d = vad_process(handle, samples + (k - 1) * frame, frame);
        if (d == last)
            continue;
        e = static_cast<std::int64_t>(k * frame) - static_cast<std::int64_t>(vad_segment_samples(handle));
        append(xs, ys, static_cast<double>(e), d == 1 ? base : speech_end);
        last = d;
    }
    if (vad_flush(handle) == 1 && last == 0) {
        // The end of input turned a pending candidate into speech.
        e += static_cast<std::int64_t>(vad_previous_segment_samples(handle));
        append(xs, ys, static_cast<double>(e), base);
        last = 1;
    }
    if (last == 1) {
        std::int64_t x = e + static_cast<std::int64_t>(vad_segment_samples(handle)) -
                         static_cast<std::int64_t>(vad_tail_samples(handle));
        if (x > static_cast<std::int64_t>(n - frame))
            x = static_cast<std::int64_t>(n);
        append(xs, ys, static_cast<double>(x), speech_end);
        e = x;
    }
    if (e != static_cast<std::int64_t>(n))
        append(xs, ys, static_cast<double>(n), base);

    vad_curve_refine(xs, samples, n, vad_sample_rate(handle), vad_threshold(handle), refine_mode,
                     refine_flags);
    step_curve_merge_short_gaps(xs, ys,
                                static_cast<long long>(vad_min_silence_ms(handle)) *
                                    vad_samples_per_ms(handle));
}
