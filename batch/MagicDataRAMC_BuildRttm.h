// The "MagicDataRAMC_RTTM" operation: one "S" line per transcript segment of
// each MagicData-RAMC recording in the run's label table, with the times as
// the transcript writes them, and the recording rewritten at 8000 Hz under
// "audio/". The run's first task object empties the table.
#pragma once

#include "batch/CorpusTableTask.h"

class MagicDataRAMC_BuildRttm : public CorpusTableTask
{
public:
    // GUI thread.
    explicit MagicDataRAMC_BuildRttm(FileProcessTask *owner);

protected:
    // Pool thread. False when the recording has no readable transcript.
    bool table_lines(const QString &path, const QString &recording,
                     QStringList *lines) override;
};
