// The "splitch" operation: writes every channel of each source as its own
// one-channel 8000 Hz WAV file, the first into the destination folder and the
// others into the second folder when one is set.
#pragma once

#include "batch/FileProcessTask.h"

class FormatSplitTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit FormatSplitTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
