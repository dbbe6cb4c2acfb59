// Small functions over one frame of 16-bit samples, shared by the frame VAD
// handle and the refinements of the VAD and SAD step curves.
#pragma once

#include "fvad.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FvadDeleter {
    void operator()(Fvad* inst) const { fvad_free(inst); }
};
// An owned libfvad instance.
using FvadPtr = std::unique_ptr<Fvad, FvadDeleter>;

// A fresh libfvad instance at rate (Hz) in mode (0 to 3; another mode leaves
// the default 0). Null when memory runs out or libfvad refuses the rate.
FvadPtr fvad_open(int rate, int mode);

// Mean magnitude of a frame: the absolute values are taken in 32 bits, so
// -32768 counts 32768, and averaged in double precision.
double frame_mean_abs(const std::int16_t* frame, std::size_t length);

// One libfvad decision for the frame (the instance always sees it), true when
// it is voice and the frame's mean magnitude exceeds threshold / 3 (integer
// division, so a mean equal to that third is not loud).
bool frame_voiced_and_loud(Fvad* inst, const std::int16_t* frame, std::size_t length, int threshold);
