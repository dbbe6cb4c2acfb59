// The "aishell4" operation: one "S" line per turn of each AISHELL-4
// recording's RTTM file, appended to the run's label table with the onset and
// onset + duration in seconds with three decimals, and the recording's first
// channel rewritten at 8000 Hz under "audio/".
#pragma once

#include "batch/CorpusTableTask.h"

class aishell4_BuildRttm : public CorpusTableTask
{
public:
    // GUI thread.
    explicit aishell4_BuildRttm(FileProcessTask *owner);

protected:
    // Pool thread. False when the recording has no readable RTTM file.
    bool table_lines(const QString &path, const QString &recording,
                     QStringList *lines) override;
};
