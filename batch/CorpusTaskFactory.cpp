/*
 * Compares the operation text whole and case-sensitively and makes the one matching task, which
 * will draw its files from owner's queue; FileProcess.h is included so that owner converts to its
 * FileProcessTask base.
 */
#include "batch/CorpusTaskFactory.h"

#include "batch/ExtractRttmTask.h"
#include "batch/FileProcess.h"
#include "batch/MagicDataRAMC_BuildRttm.h"
#include "batch/MagicDataRAMC_Split.h"
#include "batch/aishell4_BuildRttm.h"

QRunnable *create_corpus_task(const QString &action, FileProcess *owner)
{
    if (action == QLatin1String("MagicDataRAMC_RTTM"))
        return new MagicDataRAMC_BuildRttm(owner);
    if (action == QLatin1String("MagicDataRAMC_Split"))
        return new MagicDataRAMC_Split(owner);
    if (action == QLatin1String("aishell4"))
        return new aishell4_BuildRttm(owner);
    if (action == QLatin1String("extractrttm"))
        return new ExtractRttmTask(owner);
    return nullptr;
}
