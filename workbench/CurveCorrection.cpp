#include "workbench/CurveCorrection.h"

#include "engine/step_curve_gaps.h"
#include "engine/vad_curve_refine.h"

#include <algorithm>
#include <memory>

namespace CurveCorrection {

void correct(std::vector<double> &xs, std::vector<double> &ys, const std::int16_t *samples,
             u64 count, int rate, int mode, int flags, int threshold, int min_gap)
{
    // The same moves and merge that build a refined VAD curve, here on a
    // curve that may have been edited by hand.
    vad_curve_refine(xs, samples, count, rate, threshold, mode, flags);
    step_curve_merge_short_gaps(xs, ys, min_gap);
}

namespace {

struct StreamDeleter
{
    void operator()(SadStream *stream) const { sad_stream_free(stream); }
};

} // namespace

void sadTestCurve(SadModel *model, const std::int16_t *samples, u64 count, std::vector<double> &xs,
                  std::vector<double> &ys)
{
    xs.clear();
    ys.clear();
    if (!model)
        return;
    std::unique_ptr<SadStream, StreamDeleter> stream(sad_stream_create(model));
    if (!stream)
        return;
    xs.push_back(0);
    ys.push_back(kSadTestLevel);
    int previous = 0;
    for (u64 off = 0; off <= count; off += kSadTestChunk) {
        const u64 chunk = std::min(count - off, kSadTestChunk);
        const int label = sad_stream_feed(stream.get(), samples ? samples + off : nullptr, chunk,
                                          8000, chunk < kSadTestChunk);
        if (label == previous)
            continue;
        // The new decision began since_change samples before the fed end.
        xs.push_back(static_cast<double>(off + chunk)
                     - static_cast<double>(sad_stream_since_change(stream.get())));
        ys.push_back((previous + 1) * kSadTestLevel);
        previous = label;
    }
    xs.push_back(static_cast<double>(count) - 1);
    ys.push_back((previous + 1) * kSadTestLevel);
}

} // namespace CurveCorrection
