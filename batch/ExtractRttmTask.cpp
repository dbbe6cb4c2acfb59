#include "batch/ExtractRttmTask.h"

#include "batch/LabelFileName.h"
#include "batch/LabelTableReader.h"
#include "batch/TaskAudio.h"

#include <QFile>

ExtractRttmTask::ExtractRttmTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString ExtractRttmTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString dst = owner->dst_copy();
    const QString only = owner->back_copy();
    LabelTableEntries entries;
    // Without a destination the outputs would land in the root folder.
    if (dst.isEmpty() || !LabelTableReader::read_table(path, &entries))
        return path;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString &recording = it.key();
        if (!only.isEmpty() && only != recording)
            continue;
        // The table counts 8000 Hz samples: a recording stored otherwise is
        // first brought to that rate (its first channel); one in the working
        // format comes back unchanged.
        u64 total = 0;
        SampleBuffer samples(audio_load_mono(
            QFile::encodeName(CorpusLayout::audio_for_table(path, recording)).constData(), &total,
            kLabelSampleRate, 10));
        if (!samples)
            continue;
        std::vector<std::int16_t> voice;
        std::vector<std::int16_t> silence;
        LabelTableReader::split_voice_silence(samples.get(), total, it.value(), &voice,
                                              &silence);
        save_new_wav(QStringLiteral("%1/%2_silence.wav").arg(dst, recording), silence.data(),
                     silence.size());
        save_new_wav(QStringLiteral("%1/%2_voice.wav").arg(dst, recording), voice.data(),
                     voice.size());
    }
    return path;
}
