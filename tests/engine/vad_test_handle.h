// Owned VAD handles and step curves for the detector tests.
#pragma once

#include "engine/sad_engine.h"

#include <memory>
#include <vector>

namespace vad_test {

struct HandleDeleter {
    void operator()(VadHandle* h) const { vad_free(h); }
};
using HandlePtr = std::unique_ptr<VadHandle, HandleDeleter>;

// The parameters every caller passes, with the tests' usual values.
struct VadParams {
    int mode = 0;
    int min_activity_ms = 50;
    int min_silence_ms = 150;
    int threshold = 300;
    double filter = 0.5;
};

inline HandlePtr make_handle(const VadParams& p = {}) {
    return HandlePtr(vad_create(8000, 10, 0, p.mode, p.min_activity_ms, p.min_silence_ms,
                                p.threshold, p.filter));
}

struct Curve {
    std::vector<double> xs;
    std::vector<double> ys;
};

// The waveform view's use: base 250, amp given, no refinement.
inline Curve vad_curve(VadHandle* h, const std::vector<std::int16_t>& s, double base = 250,
                       double amp = 100, int refine_mode = 0, int refine_flags = 0) {
    Curve c;
    vad_step_curve(h, s.data(), s.size(), base, amp, c.xs, c.ys, refine_mode, refine_flags);
    return c;
}

}  // namespace vad_test
