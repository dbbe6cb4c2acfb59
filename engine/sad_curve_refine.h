// The refinement of the SAD step curve, in two steps a test can drive apart:
// the voiced flags of a libfvad pass, and the point moves over those flags.
#pragma once

#include "engine/sad_engine.h"

#include <cstdint>
#include <vector>

// One flag per whole frame of rate / 100 samples (10 ms): libfvad in mode
// hears voice and the frame's mean magnitude exceeds threshold / 3 (integer
// division). libfvad sees every frame in order. False, flags untouched, when
// no libfvad instance can be made for rate.
bool sad_curve_voiced_frames(const std::int16_t* samples, u64 count, int rate, int mode,
                             int threshold, std::vector<std::uint8_t>& voiced);

// Shrinks every speech segment of the curve to its first and last voiced
// frame of frame_length samples (a segment without one collapses to its old
// end's frame), then merges speech across pauses shorter than min_gap samples.
void sad_curve_refine(std::vector<double>& xs, std::vector<double>& ys,
                      const std::vector<std::uint8_t>& voiced, int frame_length, int min_gap);
