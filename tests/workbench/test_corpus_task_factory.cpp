// The batch dialog's corpus operations make the task objects of their names.
#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include "batch/BatchMessages.h"
#include "batch/CorpusTaskFactory.h"
#include "batch/ExtractRttmTask.h"
#include "batch/FileProcess.h"
#include "batch/MagicDataRAMC_BuildRttm.h"
#include "batch/MagicDataRAMC_Split.h"
#include "batch/aishell4_BuildRttm.h"

// Checks by run-time type that an operation text yields the matching task; the tasks are
// constructed but not run.
class TestCorpusTaskFactory : public QObject
{
    Q_OBJECT

private slots:
    void operationTextsMakeTheirTasks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList warnings;
        // The handler is shared state and captures the local list by reference, so it is reset at
        // the end, before the list goes away.
        BatchMessages::setWarningHandler([&](QWidget *, const QString &t) { warnings << t; });
        FileProcess dialog;
        // Set before any task is made, because the first task's constructor already writes into
        // this folder.
        dialog.set_dst(dir.path());

        // The caller owns the returned task. Each reset below builds the next one before deleting
        // the previous.
        std::unique_ptr<QRunnable> task(create_corpus_task("MagicDataRAMC_RTTM", &dialog));
        QVERIFY(dynamic_cast<MagicDataRAMC_BuildRttm *>(task.get()));
        // Its constructor made the corpus folders and the table.
        QVERIFY(QFile::exists(dir.path() + "/sad/label.tab"));
        QVERIFY(QFileInfo(dir.path() + "/audio").isDir());
        task.reset(create_corpus_task("MagicDataRAMC_Split", &dialog));
        QVERIFY(dynamic_cast<MagicDataRAMC_Split *>(task.get()));
        task.reset(create_corpus_task("aishell4", &dialog));
        QVERIFY(dynamic_cast<aishell4_BuildRttm *>(task.get()));
        task.reset(create_corpus_task("extractrttm", &dialog));
        QVERIFY(dynamic_cast<ExtractRttmTask *>(task.get()));
        task.reset();
        // Texts must match exactly, including case: neither a shortened name nor other capitals
        // find a task. The result is then null, without a warning.
        QVERIFY(!create_corpus_task("aishell", &dialog));
        QVERIFY(!create_corpus_task("ExtractRttm", &dialog));
        QVERIFY(warnings.isEmpty());
        BatchMessages::setWarningHandler({});
    }
};

QTEST_MAIN(TestCorpusTaskFactory)
#include "test_corpus_task_factory.moc"
