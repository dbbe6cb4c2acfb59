// The arithmetic behind the waveform view's correction and streaming test,
// as plain functions over a curve's points and the view's samples: the view
// calls them, and tests call them without a widget. GUI thread (the stream
// pass blocks for the length of the signal).
#pragma once

#include "engine/sad_engine.h"

#include <cstdint>
#include <vector>

namespace CurveCorrection {

// Moves the boundaries of a drawn VAD curve with fresh libfvad passes in
// mode over frames of rate / 100 samples (flags bit 0 speech starts, bit 1
// speech ends; threshold the amplitude threshold), then removes every pause
// shorter than min_gap samples with its two points from xs and ys.
void correct(std::vector<double> &xs, std::vector<double> &ys, const std::int16_t *samples,
             u64 count, int rate, int mode, int flags, int threshold, int min_gap);

// Chunk length of the streaming test, in samples: what the frame VAD's
// confirmation stream is fed at a time.
constexpr u64 kSadTestChunk = 60;
// Levels of the "sadtest" curve: the segment ending at a point is non-speech
// at 750 and speech at 1500.
constexpr double kSadTestLevel = 750;

// The streaming test's curve: the count samples fed to a new stream on model
// in chunks of kSadTestChunk (the last, shorter or empty, ends the input);
// a point where each decision began, and a closing point at count - 1. Empty
// when model is null.
void sadTestCurve(SadModel *model, const std::int16_t *samples, u64 count, std::vector<double> &xs,
                  std::vector<double> &ys);

} // namespace CurveCorrection
