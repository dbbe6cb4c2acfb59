/*
 * Takes one back file per source, mixes the two in memory and saves whichever buffer holds the
 * result. mix_background scales the noise in place and its return value picks the buffer: true for
 * the noise, false for the source.
 */
#include "batch/FormatMixTask.h"

#include "batch/BatchPaths.h"
#include "batch/JoinAndMix.h"
#include "batch/TaskAudio.h"


FormatMixTask::FormatMixTask(FileProcessTask *owner, int mix_mode)
    : FileQueueTask(owner),
      mix_mode(mix_mode)
{
}

QString FormatMixTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString back = owner->take_back();
    const QString base = BatchPaths::formed_base_name(path);
    const QString dst = owner->dst_copy();

    u64 source_count = 0;
    const SampleBuffer source = load_working_audio(path, &source_count);
    if (!source || base.isEmpty() || dst.isEmpty())
        return QString();

    if (!back.isEmpty()) {
        // The pool cycles: every back file comes round again after the others.
        if (mix_mode == MixLoop)
            owner->put_back(back);
        u64 noise_count = 0;
        const SampleBuffer noise = load_working_audio(back, &noise_count);
        if (noise
            && mix_background(source.get(), source_count, noise.get(), noise_count, mix_mode,
                              mix_random)) {
            // The output is as long as the noise, so the last boundary in the name has to become
            // noise_count.
            const QString output = BatchPaths::wav_in(dst, mixfull_base_name(base, noise_count));
            return save_new_wav(output, noise.get(), noise_count) ? output : QString();
        }
    }
    // Reached with the noise already mixed into source, or with source unmixed when there was no
    // back file or it could not be loaded.
    const QString output = BatchPaths::wav_in(dst, base);
    return save_new_wav(output, source.get(), source_count) ? output : QString();
}
