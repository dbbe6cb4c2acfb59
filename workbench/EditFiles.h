// Reading and writing the recordings of the segment edits: the whole file
// as working audio, and 16-bit mono 8000 Hz WAV writes that go through a
// temporary file, so that a failed write never leaves a recording half
// written, and a new file never replaces another. GUI thread (any thread
// would do; nothing is shared).
#pragma once

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace EditFiles {

struct FreeSamples
{
    void operator()(std::int16_t *samples) const { std::free(samples); }
};

// The whole file at 8000 Hz, one channel, without the view's one-minute cap.
struct Audio
{
    std::unique_ptr<std::int16_t, FreeSamples> samples;
    std::uint64_t count = 0;
};
bool load(const QString &path, Audio *audio);

// Replaces the file at path by the samples; the old file stays as it was
// when the write fails.
bool rewrite(const QString &path, const std::int16_t *samples, std::uint64_t count);
// Creates path with the samples; fails, writing nothing, when path exists.
bool writeNew(const QString &path, const std::int16_t *samples, std::uint64_t count);

} // namespace EditFiles
