// The "remove" operation: deletes from the destination folder the file that has
// the file name of each source; the source itself is never touched.
#pragma once

#include "batch/FileProcessTask.h"

class RemoveFileTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit RemoveFileTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
