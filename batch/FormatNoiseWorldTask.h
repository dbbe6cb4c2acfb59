// The "noise" operation: rewrites each source into the destination folder as a
// labelled noise file whose whole length is one non-speech segment.
#pragma once

#include "batch/FileProcessTask.h"

class FormatNoiseWorldTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit FormatNoiseWorldTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
