// Audio in and out for the batch tasks: loaded buffers that free themselves,
// and WAV writes that never replace an existing file.
//
// Any thread; paths are converted to the local 8-bit encoding.
#pragma once

#include "engine/sad_engine.h"

#include <QString>

#include <cstdlib>
#include <memory>

struct FreeSamples
{
    void operator()(std::int16_t *samples) const { std::free(samples); }
};

// A buffer from the engine, released with free when it goes.
using SampleBuffer = std::unique_ptr<std::int16_t, FreeSamples>;

// The file as working audio (8000 Hz, the average of its channels); null and
// count 0 when it cannot be read.
SampleBuffer load_working_audio(const QString &path, u64 *count);

// Writes count samples as a 16-bit PCM WAV file declared at 8000 Hz, one
// channel, under target. Fails, leaving every file as it was, when target
// already exists or cannot be written.
bool save_new_wav(const QString &target, const std::int16_t *samples, u64 count);
