#include "batch/CopyFileTask.h"

#include "batch/BatchPaths.h"
#include "batch/SafeRename.h"

#include <QFile>

CopyFileTask::CopyFileTask(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString CopyFileTask::handle_file(const QString &path, int left)
{
    Q_UNUSED(left);
    const QString dst = owner->dst_copy();
    // Without a destination the target would lie in the root folder, outside
    // every folder the user chose.
    if (dst.isEmpty())
        return QString();
    const QString target = dst + BatchPaths::tail(path);
    if (SafeRename::same_file(path, target))
        return path;
    // QFile::copy never replaces an existing target.
    return QFile::copy(path, target) ? path : QString();
}
