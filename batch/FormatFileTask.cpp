#include "batch/FormatFileTask.h"

#include "batch/BatchPaths.h"
#include "batch/TaskAudio.h"

FormatFileTask::FormatFileTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString FormatFileTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString dst = owner->dst_copy();
    const QString base = BatchPaths::formed_base_name(path);
    if (dst.isEmpty() || base.isEmpty())
        return QString();
    const QString output = BatchPaths::wav_in(dst, base);
    u64 count = 0;
    const SampleBuffer samples = load_working_audio(path, &count);
    // An existing file of that name, the source among them, stays as it is.
    if (!samples || !save_new_wav(output, samples.get(), count))
        return QString();
    return output;
}
