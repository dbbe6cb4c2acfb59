// The "split30s" operation: cuts each source, as working audio, into pieces of
// chunk_samples samples (240000, 30 seconds at 8000 Hz) in the destination
// folder, named after the file's running number and the piece's number.
#pragma once

#include "batch/FileProcessTask.h"

#include "engine/sad_engine.h"

class FileSplitTask : public FileQueueTask
{
public:
    // GUI thread.
    FileSplitTask(FileProcessTask *owner, u64 chunk_samples);

protected:
    // Pool thread: one source file; returns the name to report.
    QString handle_file(const QString &path, int left) override;

private:
    u64 chunk_samples;
};
