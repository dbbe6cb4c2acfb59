// The "mix", "mixfull" and "mixloop" operations: lay a file of the back folder
// under each source as background noise, at most half the source's level, and
// write the result into the destination folder.
#pragma once

#include "batch/FileProcessTask.h"

class FormatMixTask : public FileQueueTask
{
public:
    // GUI thread. mix_mode: 0 "mix", 1 "mixfull" (a longer noise keeps its
    // whole length), 2 "mixloop" (every back file used goes back to the end
    // of the pool).
    FormatMixTask(FileProcessTask *owner, int mix_mode);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;

private:
    int mix_mode;
};
