/*
 * Loads one source into memory, cuts its sample range into pieces and saves each as a new WAV
 * file. The source path is reported once at least one piece was saved.
 */
#include "batch/FileSplitTask.h"

#include "batch/SplitPieces.h"
#include "batch/TaskAudio.h"

FileSplitTask::FileSplitTask(FileProcessTask *owner, u64 chunk_samples)
    : FileQueueTask(owner),
      chunk_samples(chunk_samples)
{
}

QString FileSplitTask::handle_file(const QString &path, int left)
{
    const QString dst = owner->dst_copy();
    if (dst.isEmpty())
        return QString();
    u64 count = 0;
    const SampleBuffer samples = load_working_audio(path, &count);
    if (!samples)
        return QString();
    // The pieces are written straight from the one loaded buffer.
    int piece = 0;
    bool written = false;
    for (const auto &range : split_pieces(count, chunk_samples)) {
        ++piece;
        // The number advances before the save, so a piece that fails leaves a gap in the numbering
        // and the later ones are still tried.
        written |= save_new_wav(split_piece_path(dst, left, piece), samples.get() + range.first,
                                range.second);
    }
    return written ? path : QString();
}
