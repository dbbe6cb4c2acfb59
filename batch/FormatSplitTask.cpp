/*
 * Decodes a source with its own rate and channel count, regroups the samples channel by channel,
 * then resamples and saves each channel separately. The reported name is the destination folder,
 * given when at least one channel file was written.
 */
#include "batch/FormatSplitTask.h"

#include "batch/BatchPaths.h"
#include "batch/SplitPieces.h"
#include "batch/TaskAudio.h"

#include <QFile>

FormatSplitTask::FormatSplitTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString FormatSplitTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString dst = owner->dst_copy();
    const QString back = owner->back_copy();
    // Without a destination the channel files would lie in the root folder.
    if (dst.isEmpty())
        return QString();
    const QString base = BatchPaths::formed_base_name(path);

    u64 total = 0;
    u32 rate = 0;
    u32 channels = 0;
    const SampleBuffer samples(
        audio_load_s16(QFile::encodeName(path).constData(), &total, &rate, &channels));
    if (!samples || channels == 0)
        return QString();
    std::vector<std::int16_t> ordered = channel_ordered(samples.get(), total, channels);
    const u64 frames = total / channels;

    bool written = false;
    for (u32 j = 0; j < channels; ++j) {
        const QString folder = (j == 0 || back.isEmpty()) ? dst : back;
        // Each channel occupies one run of frames samples: with total 10 and 2 channels, frames is
        // 5 and channel 1 starts at sample 5.
        std::int16_t *channel = ordered.data() + u64(j) * frames;
        // The file declares 8000 Hz: a source at another rate is brought to it.
        u64 count = 0;
        std::int16_t *converted = audio_resample_if_needed(channel, frames, rate, 1, &count, 8000);
        // The resampler can hand back its input pointer. That memory belongs to ordered, so owned
        // takes nothing then; freeing it here would corrupt the vector.
        const SampleBuffer owned(converted == channel ? nullptr : converted);
        if (converted || frames == 0)
            written |= save_new_wav(channel_file_path(folder, base, j), converted ? converted : channel, count);
    }
    return written ? dst : QString();
}
