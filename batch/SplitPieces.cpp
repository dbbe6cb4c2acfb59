/*
 * Computes piece ranges, output paths and a channel-by-channel sample order, without touching any
 * file.
 */
#include "batch/SplitPieces.h"

#include <algorithm>

std::vector<std::pair<u64, u64>> split_pieces(u64 count, u64 chunk)
{
    std::vector<std::pair<u64, u64>> pieces;
    if (chunk == 0)
        return pieces;
    for (u64 start = 0; start < count; start += chunk)
        pieces.emplace_back(start, std::min(chunk, count - start));
    return pieces;
}

QString split_piece_path(const QString &dst, int left, int piece)
{
    // One substitution pass: a '%' in the folder's name stays text.
    return QStringLiteral("%1/%2-%3.wav").arg(dst, QString::number(left), QString::number(piece));
}

std::vector<std::int16_t> channel_ordered(const std::int16_t *samples, u64 total, u32 channels)
{
    if (channels == 0 || !samples)
        return {};
    const u64 frames = total / channels;
    std::vector<std::int16_t> ordered(frames * channels);
    // Each channel fills its own block of frames samples. Seven samples over two channels make 3
    // frames: indices 0, 2, 4 come first, then 1, 3, 5, and index 6 is dropped.
    for (u64 i = 0; i < frames; ++i)
        for (u32 j = 0; j < channels; ++j)
            ordered[j * frames + i] = samples[i * channels + j];
    return ordered;
}

QString channel_file_path(const QString &folder, const QString &base, u32 channel)
{
    return QStringLiteral("%1/%2_%3.wav").arg(folder, base, QString::number(channel + 1));
}
