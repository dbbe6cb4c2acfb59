/*
 * Loads a recording into an owned sample buffer and writes buffers back through SafeRename, which
 * gets the target path and a callback that saves the WAV to the temporary path handed to it.
 */
#include "workbench/EditFiles.h"

#include "batch/SafeRename.h"
#include "engine/sad_engine.h"

namespace EditFiles {
namespace {

std::function<bool(const QString &)> wavWriter(const std::int16_t *samples, std::uint64_t count)
{
    // Only the pointer is captured, so the samples must stay valid until the callback has run.
    return [samples, count](const QString &temporary) {
        return audio_save_wav_s16(temporary.toLocal8Bit().constData(), samples, count, 8000, 1);
    };
}

} // namespace

bool load(const QString &path, Audio *audio)
{
    u64 count = 0;
    audio->samples.reset(audio_load_mono(path.toLocal8Bit().constData(), &count, 8000, 0));
    // A failed load reports 0 samples, whatever the loader left in count.
    audio->count = audio->samples ? count : 0;
    return audio->samples != nullptr;
}

bool rewrite(const QString &path, const std::int16_t *samples, std::uint64_t count)
{
    return SafeRename::rewrite_file(path, wavWriter(samples, count));
}

bool writeNew(const QString &path, const std::int16_t *samples, std::uint64_t count)
{
    return SafeRename::write_new_file(path, wavWriter(samples, count));
}

} // namespace EditFiles
