// The "copy" operation: copies each source file into the destination folder
// under its own file name, never over a file that is already there.
#pragma once

#include "batch/FileProcessTask.h"

class CopyFileTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit CopyFileTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
