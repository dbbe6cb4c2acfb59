#include "batch/CorpusTaskFactory.h"

#include "batch/FileProcess.h"

QRunnable *create_corpus_task(const QString &action, FileProcess *owner)
{
    Q_UNUSED(action);
    Q_UNUSED(owner);
    return nullptr;
}
