#include "batch/FormatBackWorldTask.h"

#include "batch/BatchPaths.h"
#include "batch/JoinAndMix.h"
#include "batch/SafeRename.h"
#include "batch/TaskAudio.h"
#include "batch/WavFileHeader.h"

#include <QFile>

#include <cstdio>
#include <limits>

namespace {

bool write_samples(std::FILE *file, const std::int16_t *samples, u64 count)
{
    return count == 0 || std::fwrite(samples, sizeof(std::int16_t), count, file) == count;
}

// One WAV file of the source followed by the back file, streamed in two
// pieces behind the header; never over an existing file.
bool write_joined(const QString &output, const std::int16_t *source, u64 source_count,
                  const std::int16_t *back, u64 back_count)
{
    const u64 bytes = 2 * (source_count + back_count);
    // The header holds the size in 32 bits.
    if (bytes > u64(std::numeric_limits<std::int32_t>::max()))
        return false;
    return SafeRename::write_new_file(output, [&](const QString &file) {
        std::FILE *stream =
            create_wav_file(QFile::encodeName(file).constData(), std::int32_t(bytes), 1, 1, 8000, 16);
        if (!stream)
            return false;
        bool ok = write_samples(stream, source, source_count);
        ok = ok && write_samples(stream, back, back_count);
        return std::fclose(stream) == 0 && ok;
    });
}

} // namespace

FormatBackWorldTask::FormatBackWorldTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString FormatBackWorldTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString back = owner->take_back();
    const QString base = BatchPaths::formed_base_name(path);
    const QString dst = owner->dst_copy();
    if (base.isEmpty() || dst.isEmpty())
        return QString();

    const QString back_base = back.isEmpty() ? QString() : BatchPaths::formed_base_name(back);
    const QString output = BatchPaths::wav_in(dst, joined_base_name(base, back_base));

    u64 source_count = 0;
    const SampleBuffer source = load_working_audio(path, &source_count);
    if (!source)
        return QString();
    u64 back_count = 0;
    // An unreadable back file is left out: the source is written alone.
    const SampleBuffer noise = back.isEmpty() ? SampleBuffer() : load_working_audio(back, &back_count);
    if (!write_joined(output, source.get(), source_count, noise.get(), back_count))
        return QString();
    return output;
}
