// The names and sample layout of the splitting operations, as plain functions
// that a test calls without a queue or a pool.
//
// Any thread.
#pragma once

#include "engine/sad_engine.h"

#include <QString>

#include <utility>
#include <vector>

// Pieces of at most chunk samples covering count samples, as (first sample,
// sample count); none for an empty signal or a chunk of 0.
std::vector<std::pair<u64, u64>> split_pieces(u64 count, u64 chunk);

// "%1/%2-%3.wav": piece `piece` (from 1) of the file with running number left.
QString split_piece_path(const QString &dst, int left, int piece);

// The interleaved frames of total samples over channels, reordered channel by
// channel: sample j of frame i goes to j x frames + i, frames = total /
// channels (an incomplete last frame is dropped). Empty without channels.
std::vector<std::int16_t> channel_ordered(const std::int16_t *samples, u64 total, u32 channels);

// "%1/%2_%3.wav": the file of channel (from 0) with the number channel + 1.
QString channel_file_path(const QString &folder, const QString &base, u32 channel);
