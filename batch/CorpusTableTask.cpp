#include "batch/CorpusTableTask.h"

#include "batch/BatchMessages.h"
#include "batch/LabelFileName.h"
#include "batch/LabelTableNames.h"
#include "batch/TaskAudio.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Serialises the table writes of every task in the process.
QMutex &table_write_mutex()
{
    static QMutex mutex;
    return mutex;
}

}  // namespace

CorpusTableTask::CorpusTableTask(FileProcessTask *owner, TableStart start)
    : FileQueueTask(owner)
{
    const QString dst = owner->dst_copy();
    // Without a destination the folders would land in the root folder.
    if (!dst.isEmpty()) {
        QDir folder(dst);
        folder.mkdir(QStringLiteral("sad"));
        folder.mkdir(CorpusLayout::audio_folder());
        label_tab.setFileName(CorpusLayout::table_path(dst));
    }
    bool opened = false;
    {
        // Under the queue's lock no file of the run can be taken meanwhile:
        // while none has been, the table holds no line of this run yet.
        QMutexLocker lock(&owner->mutex);
        // Every handle appends, so writes of several handles never overlap.
        // A task without a destination has no file name: the open fails.
        opened = label_tab.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        if (opened && start == EmptyTable && owner->taken == 0)
            label_tab.resize(0);
    }
    if (!opened)
        BatchMessages::warning(nullptr, label_tab.errorString());
}

CorpusTableTask::~CorpusTableTask()
{
    if (label_tab.isOpen())
        label_tab.close();
}

QString CorpusTableTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    if (!label_tab.isOpen()) {
        owner->cancel_pending();
        return path;
    }
    // One copy of dst per file: another task may clear it meanwhile.
    const QString dst = owner->dst_copy();
    if (!dst.isEmpty())
        convert_file(path, dst);
    return path;
}

void CorpusTableTask::write_line(const QString &line)
{
    const QByteArray bytes = line.toLatin1();
    QMutexLocker lock(&table_write_mutex());
    // Not every platform appends at the true end on each write of a handle
    // opened for appending; the other tasks' handles may have moved it since.
    label_tab.seek(label_tab.size());
    label_tab.write(bytes);
    label_tab.flush();
}

void CorpusTableTask::convert_file(const QString &path, const QString &dst)
{
    u64 total = 0;
    u32 rate = 0;
    u32 channels = 0;
    SampleBuffer samples(audio_load_s16(QFile::encodeName(path).constData(), &total, &rate,
                                        &channels));
    if (!samples)
        return;
    const QString recording = LabelFileName::base_name_of(path);
    if (!label_table_can_hold(recording))
        return;
    QStringList lines;
    if (!table_lines(path, recording, &lines))
        return;
    for (const QString &line : lines)
        write_line(line);
    // The first channel only, so that the file holds what its header
    // declares: one channel at 8000 Hz.
    const u64 frames = audio_downmix(samples.get(), total, channels, 10);
    u64 count = 0;
    std::int16_t *converted =
        audio_resample_if_needed(samples.get(), frames, rate, 1, &count, 8000);
    if (!converted)
        return;
    save_new_wav(CorpusLayout::audio_path(dst, recording), converted, count);
    if (converted != samples.get())
        std::free(converted);
}
