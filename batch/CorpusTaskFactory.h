// The task objects of the batch dialog's corpus operations: the two
// MagicData-RAMC conversions, the AISHELL-4 conversion and the label-table
// extraction.
#pragma once

#include <QString>

class FileProcess;
class QRunnable;

// GUI thread. A new task for one of the operation texts "MagicDataRAMC_RTTM",
// "MagicDataRAMC_Split", "aishell4" and "extractrttm", fed by owner's queue;
// the pool deletes it after its run. Null for any other text, and for an
// operation whose task cannot be made.
QRunnable *create_corpus_task(const QString &action, FileProcess *owner);
