#include "batch/FormatNoiseWorldTask.h"

#include "batch/JoinAndMix.h"
#include "batch/TaskAudio.h"

FormatNoiseWorldTask::FormatNoiseWorldTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString FormatNoiseWorldTask::handle_file(const QString &path, int left)
{
    const QString dst = owner->dst_copy();
    if (dst.isEmpty())
        return QString();
    u64 count = 0;
    const SampleBuffer samples = load_working_audio(path, &count);
    if (!samples)
        return QString();
    // A later run reuses the running numbers: a file of an earlier run that
    // has the same name is kept, and this source is skipped.
    const QString output = noise_file_path(dst, left, count);
    return save_new_wav(output, samples.get(), count) ? output : QString();
}
