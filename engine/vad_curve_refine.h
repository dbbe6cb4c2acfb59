// The boundary moves of the VAD step curve, apart from the handle so that a
// test can give them a curve and a signal directly.
#pragma once

#include "engine/sad_engine.h"

#include <cstdint>
#include <vector>

// Moves the boundaries of a VAD step curve over the signal it was built from,
// with a fresh libfvad instance in mode per boundary and frames of rate / 100
// samples; a frame is loud when its mean magnitude exceeds threshold / 3.
// flags bit 0: every speech start moves back over the voiced loud frames that
// end the non-speech before it, or, when there are none, forward over the
// unvoiced frames that begin its speech. Bit 1 (after the starts): every
// speech end moves back over its unvoiced tail, or forward over the voiced
// loud frames that follow it. Moves are whole frames from the boundary's own
// position and are not held between the neighbours.
void vad_curve_refine(std::vector<double>& xs, const std::int16_t* samples, u64 n, int rate,
                      int threshold, int mode, int flags);
