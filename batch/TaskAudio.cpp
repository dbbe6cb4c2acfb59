/*
 * Connects the engine's audio loading and saving to Qt paths and owned buffers.
 */
#include "batch/TaskAudio.h"

#include "batch/SafeRename.h"

#include <QFile>

SampleBuffer load_working_audio(const QString &path, u64 *count)
{
    *count = 0;
    SampleBuffer samples(audio_load_mono(QFile::encodeName(path).constData(), count, 8000, 0));
    if (!samples)
        *count = 0;
    return samples;
}

bool save_new_wav(const QString &target, const std::int16_t *samples, u64 count)
{
    // The lambda writes to the temporary path it is given; target only appears once the complete
    // file is moved there.
    return SafeRename::write_new_file(target, [&](const QString &file) {
        return audio_save_wav_s16(QFile::encodeName(file).constData(), samples, count, 8000, 1);
    });
}
