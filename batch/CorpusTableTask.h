// Base of the corpus conversions that write a label table: "sad/label.tab"
// with the audio under "audio/" in the destination folder.
//
// Every task object of a run holds its own handle on the run's one table and
// writes each line whole with one appending write under a process-wide lock,
// so lines of parallel tasks never mix and none is lost. A run that empties
// the table does so only while no file of the run has been taken, so no line
// of the run can be cut away by a task object made later.
#pragma once

#include "batch/FileProcessTask.h"

#include "engine/sad_engine.h"

#include <QFile>
#include <QString>
#include <QStringList>

class CorpusTableTask : public FileQueueTask
{
public:
    enum TableStart { EmptyTable, ExtendTable };

    // GUI thread, before the task is started. Makes "sad" and "audio" in the
    // run's destination and opens the table; when that fails, shows the
    // file's error string as a warning, and the task's first turn drops
    // every pending file.
    CorpusTableTask(FileProcessTask *owner, TableStart start);
    ~CorpusTableTask() override;

protected:
    // Pool thread. The table lines of one recording (named recording, at
    // path), in their source's order; false when its source file (transcript
    // or RTTM file) cannot be read, so nothing is written for it.
    virtual bool table_lines(const QString &path, const QString &recording,
                             QStringList *lines) = 0;

private:
    // Pool thread. The files of a run whose table is not open are dropped;
    // otherwise the recording is loaded, its lines written and its first
    // channel saved at 8000 Hz under "audio/" (an existing file there is
    // kept). Nothing is written for a recording that cannot be loaded or
    // whose name holds a tab or a line break.
    QString handle_file(const QString &path, int left) final;
    void convert_file(const QString &path, const QString &dst);
    // One table line, encoded in Latin-1 ('?' for characters beyond it).
    void write_line(const QString &line);

protected:
    QFile label_tab;  // the run's label table; closed with the task
};
