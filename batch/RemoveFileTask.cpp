#include "batch/RemoveFileTask.h"

#include "batch/BatchPaths.h"
#include "batch/SafeRename.h"

#include <QFile>

RemoveFileTask::RemoveFileTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString RemoveFileTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString dst = owner->dst_copy();
    if (dst.isEmpty())
        return path;
    const QString target = dst + BatchPaths::tail(path);
    // With the source's own folder as destination the target is the source:
    // a recording is never deleted by its own name.
    if (!SafeRename::same_file(path, target))
        QFile::remove(target);
    return path;
}
