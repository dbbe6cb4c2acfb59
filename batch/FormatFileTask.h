// The "format" operation: rewrites each source as working audio (8000 Hz, one
// channel, 16-bit WAV) into the destination folder under its base name.
#pragma once

#include "batch/FileProcessTask.h"

class FormatFileTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit FormatFileTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
