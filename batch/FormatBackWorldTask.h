// The "join" operation: appends a file of the back folder to each source and,
// when both carry labelled names, merges their boundary lists into the name of
// the joined file in the destination folder.
#pragma once

#include "batch/FileProcessTask.h"

class FormatBackWorldTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit FormatBackWorldTask(FileProcessTask *owner);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;
};
