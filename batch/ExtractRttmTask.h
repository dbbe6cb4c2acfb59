// The "extractrttm" operation: reads each label table of the run and splits
// every recording it names (found at the table's folder + "/../audio/") into
// "name_voice.wav", its speech in place with silence elsewhere, and
// "name_silence.wav", everything but the speech with long zero runs closed
// up, both in the destination folder. With the run's second path set, only
// the recording of exactly that name is extracted.
#pragma once

#include "batch/FileProcessTask.h"

class ExtractRttmTask : public FileQueueTask
{
public:
    // GUI thread.
    explicit ExtractRttmTask(FileProcessTask *owner);

protected:
    // Pool thread. One table; reported as itself whatever came of it.
    // Existing output files are left alone.
    QString handle_file(const QString &path, int left) override;
};
