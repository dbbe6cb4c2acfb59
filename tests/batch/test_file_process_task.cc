// The work queue: takes, cancellation, progress, the second-folder pool and
// the worker loop under several pool threads.
#include "batch/FileProcessTask.h"

#include <QMutexLocker>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <set>
#include <thread>

namespace {

// The queue as an owner holds it: as a base; records every report.
class RecordingQueue : public FileProcessTask
{
public:
    // Called from several pool threads, hence the mutex around the list. The report is stored
    // before the base class counts the file, so the list is complete by the time the queue says it
    // is finished. The inner block frees the mutex before the base call.
    void file_finished(const QString &old_name, const QString &new_name) override
    {
        {
            QMutexLocker lock(&m_reports_mutex);
            reports.append(qMakePair(old_name, new_name));
        }
        FileProcessTask::file_finished(old_name, new_name);
    }
    // Read by the tests without the mutex, which is fine once the tasks have ended.
    QList<QPair<QString, QString>> reports;

private:
    QMutex m_reports_mutex;
};

// Queues the paths "0" .. "files-1" and hands out the first taken of them.
void fill_and_take(FileProcessTask &q, int files, int taken)
{
    for (int i = 0; i < files; ++i)
        q.add_file(QString::number(i));
    // The taken files are not reported as finished, so they remain in work for the queue.
    for (int i = 0; i < taken; ++i) {
        QString name;
        q.take_file(name);
    }
}

TEST(FileProcessTask, EmptyQueueHandsOutNothing)
{
    RecordingQueue q;
    QString name;
    // 0 is also what the take of the last file returns. The empty name is what tells that there
    // was nothing to hand out.
    EXPECT_EQ(q.take_file(name), 0);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(q.is_finished());
    // The percentage is given as 0 for a total of 0, where a plain division would fail.
    EXPECT_EQ(q.progress_text(), QString("0/0 0%"));
}

TEST(FileProcessTask, TakesInOrderWithCountsDown)
{
    RecordingQueue q;
    q.add_file("a");
    q.add_file("b");
    q.add_file("c");
    const char *expected[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        QString name;
        // The result counts the entries left after this take: 2, 1, then 0.
        EXPECT_EQ(q.take_file(name), 2 - i);
        EXPECT_EQ(name, QString(expected[i]));
    }
    QString name;
    EXPECT_EQ(q.take_file(name), 0);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(q.counters().taken, 3);
    // All three files are handed out but none is reported, and finishing depends on the reports.
    EXPECT_FALSE(q.is_finished());
}

TEST(FileProcessTask, EmptyEntriesAreSkippedAndCounted)
{
    RecordingQueue q;
    q.add_file("");
    q.add_file("x");
    q.add_file("");
    QString name;
    // The take passes over the leading empty entry to "x". The 1 left is the last entry, although
    // it is empty too.
    EXPECT_EQ(q.take_file(name), 1);
    EXPECT_EQ(name, QString("x"));
    // Cleared so that the check below does not depend on whether a take without a file resets its
    // argument.
    name.clear();
    EXPECT_EQ(q.take_file(name), 0);
    EXPECT_TRUE(name.isEmpty());
    // Passed-over entries count as taken; otherwise the taken count could never reach the total of
    // 3.
    EXPECT_EQ(q.counters().taken, 3);
}

TEST(FileProcessTask, ProgressCountsFilesHandedOut)
{
    struct Case { int total, taken; const char *text; };
    // The text is total, taken and the percentage rounded down: 5 of 12 is 41.67 and shows as 41.
    const Case cases[] = {{3, 1, "3/1 33%"}, {3, 3, "3/3 100%"}, {10, 3, "10/3 30%"},
                          {12, 5, "12/5 41%"}, {1, 0, "1/0 0%"}};
    for (const Case &c : cases) {
        RecordingQueue q;
        fill_and_take(q, c.total, c.taken);
        EXPECT_EQ(q.progress_text(), QString(c.text)) << c.total << " " << c.taken;
    }
}

TEST(FileProcessTask, CancelKeepsFilesInWork)
{
    RecordingQueue q;
    q.set_dst("/out");
    q.set_back("/back");
    q.add_back_file("/back/n1.wav");
    fill_and_take(q, 10, 3);
    q.cancel_pending();
    // The total drops from 10 to the 3 files already taken, so the run can still complete through
    // their reports.
    EXPECT_EQ(q.counters().total, 3);
    EXPECT_TRUE(q.pending.isEmpty());
    EXPECT_TRUE(q.dst_copy().isEmpty());
    EXPECT_TRUE(q.back_copy().isEmpty());
    // Cancelling clears the folder paths but leaves the pool of second-folder files alone.
    EXPECT_EQ(q.back_files.size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(q.is_finished());
        q.file_finished(QString::number(i), QString());
    }
    EXPECT_TRUE(q.is_finished());
    EXPECT_EQ(q.progress_text(), QString("3/3 100%"));
}

TEST(FileProcessTask, DropPendingKeepsTheFolders)
{
    RecordingQueue q;
    q.set_dst("/out");
    q.set_back("/back");
    fill_and_take(q, 4, 0);
    q.drop_pending();
    // Nothing had been taken, so no report is awaited and the queue is finished at once.
    EXPECT_EQ(q.counters().total, 0);
    EXPECT_TRUE(q.is_finished());
    EXPECT_EQ(q.dst_copy(), QString("/out"));
    EXPECT_EQ(q.back_copy(), QString("/back"));
}

TEST(FileProcessTask, ResetStartsAFreshRun)
{
    RecordingQueue q;
    q.add_file("a");
    q.add_file("b");
    q.set_dst("/out");
    q.set_back("/old-back");
    q.add_back_file("/old-back/1.wav");
    q.add_back_file("/old-back/2.wav");
    QString name;
    q.take_file(name);
    // Leaves the queue half done, with one file reported and one pending, so that the reset has
    // every counter to clear.
    q.file_finished(name, QString());

    q.reset_queue();
    const FileProcessTask::Counters c = q.counters();
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(c.taken, 0);
    EXPECT_EQ(c.done, 0);
    EXPECT_TRUE(q.pending.isEmpty());
    EXPECT_TRUE(q.dst.isEmpty());
    EXPECT_TRUE(q.back.isEmpty());
    // The pool lives across runs: its leftovers come first, then the files
    // collected for the new run.
    q.add_back_file("/new-back/a.wav");
    EXPECT_EQ(q.take_back(), QString("/old-back/1.wav"));
    EXPECT_EQ(q.take_back(), QString("/old-back/2.wav"));
    EXPECT_EQ(q.take_back(), QString("/new-back/a.wav"));
    EXPECT_TRUE(q.take_back().isEmpty());
}

TEST(FileProcessTask, BackPoolCyclesThroughPutBack)
{
    RecordingQueue q;
    q.add_back_file("n1");
    q.add_back_file("n2");
    QStringList used;
    // Files are taken from the front and put back at the end, so four rounds over two files use
    // each of them twice, in turn.
    for (int i = 0; i < 4; ++i) {
        const QString b = q.take_back();
        used.append(b);
        q.put_back(b);
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(used, (QStringList{"n1", "n2", "n1", "n2"}));
}

// A task that records which path it got with which running number.
class CountingTask : public FileQueueTask
{
public:
    // The mutex, map and flag belong to the test and are shared by its tasks, so they have to
    // outlive them all.
    CountingTask(FileProcessTask *owner, QMutex *m, std::map<QString, int> *seen, bool *dup)
        : FileQueueTask(owner), m_mutex(m), m_seen(seen), m_duplicate(dup) {}

protected:
    QString handle_file(const QString &path, int left) override
    {
        QMutexLocker lock(m_mutex);
        // emplace does not insert a path that is already present and says so in its second value,
        // which reveals a file handed out twice.
        if (!m_seen->emplace(path, left).second)
            *m_duplicate = true;
        return path + ".done";
    }

private:
    QMutex *m_mutex;
    std::map<QString, int> *m_seen;
    bool *m_duplicate;
};

TEST(FileQueueTask, EmptyQueueEndsWithoutAReport)
{
    RecordingQueue q;
    QMutex m;
    std::map<QString, int> seen;
    bool dup = false;
    auto *task = new CountingTask(&q, &m, &seen, &dup);
    // The task runs on the test's own thread and is deleted by hand, so no pool may be left in
    // charge of its lifetime.
    task->setAutoDelete(false);
    task->run();
    delete task;
    q.wait_for_tasks();
    EXPECT_TRUE(q.reports.isEmpty());
    EXPECT_TRUE(seen.empty());
}

TEST(FileQueueTask, ManyTasksReportEveryFileOnceWithDistinctNumbers)
{
    const int files = 500;
    const int tasks = 8;
    RecordingQueue q;
    for (int i = 0; i < files; ++i)
        q.add_file(QString("f%1").arg(i));
    QMutex m;
    std::map<QString, int> seen;
    bool dup = false;
    QThreadPool pool;
    pool.setMaxThreadCount(tasks);
    // The pool deletes each task after its run, as QRunnable's default is to be deleted
    // automatically.
    for (int t = 0; t < tasks; ++t)
        pool.start(new CountingTask(&q, &m, &seen, &dup), 0);
    q.wait_for_tasks();
    // The queue's wait covers the tasks' work; this one also covers the pool's threads before the
    // results are read.
    pool.waitForDone();

    EXPECT_FALSE(dup);
    ASSERT_EQ(int(seen.size()), files);
    std::set<int> numbers;
    for (const auto &entry : seen)
        numbers.insert(entry.second);
    // 500 distinct numbers with 0 as the smallest and 499 as the largest mean that each number in
    // between was given exactly once.
    EXPECT_EQ(int(numbers.size()), files);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), files - 1);

    ASSERT_EQ(q.reports.size(), files);
    std::set<QString> reported;
    for (const auto &r : q.reports) {
        EXPECT_EQ(r.second, r.first + ".done");
        reported.insert(r.first);
    }
    EXPECT_EQ(int(reported.size()), files);
    EXPECT_TRUE(q.is_finished());
    EXPECT_EQ(q.progress_text(), QString("500/500 100%"));
}

TEST(FileQueueTask, WaitCoversTasksNeverStarted)
{
    RecordingQueue q;
    QMutex m;
    std::map<QString, int> seen;
    bool dup = false;
    // A task counts for its queue from its creation. Had the deletion not undone that, the wait
    // below would never return.
    delete new CountingTask(&q, &m, &seen, &dup);
    q.wait_for_tasks();  // returns: the deleted task no longer counts
    SUCCEED();
}

// A task that fails with an exception on every path named "bad".
class ThrowingTask : public FileQueueTask
{
public:
    explicit ThrowingTask(FileProcessTask *owner) : FileQueueTask(owner) {}

protected:
    QString handle_file(const QString &path, int) override
    {
        // The exception leaves handle_file on a pool thread. The worker loop has to catch it
        // there, or the program would end and the file would never be reported.
        if (path.startsWith("bad"))
            throw std::runtime_error("cannot handle");
        return path + ".done";
    }
};

TEST(FileQueueTask, AFileThatThrowsIsStillReported)
{
    RecordingQueue q;
    for (const char *path : {"a", "bad1", "b", "bad2"})
        q.add_file(path);
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (int t = 0; t < 2; ++t)
        pool.start(new ThrowingTask(&q), 0);
    q.wait_for_tasks();  // returns: every task ended its run
    pool.waitForDone();

    std::map<QString, QString> reported;
    // A second report of the same path makes emplace fail, so this also checks that no file is
    // reported twice.
    for (const auto &r : q.reports)
        EXPECT_TRUE(reported.emplace(r.first, r.second).second) << r.first.toStdString();
    // A failed file is reported with an empty new name. In Qt a null QString compares equal to an
    // empty one, so either would match.
    EXPECT_EQ(reported, (std::map<QString, QString>{
                            {"a", "a.done"}, {"bad1", ""}, {"b", "b.done"}, {"bad2", ""}}));
    EXPECT_TRUE(q.is_finished());
}

// A task that holds its file until released and notes when its run ends.
class HeldTask : public FileQueueTask
{
public:
    HeldTask(FileProcessTask *owner, QSemaphore *entered, QSemaphore *release, QAtomicInt *ended)
        : FileQueueTask(owner), m_entered(entered), m_release(release), m_ended(ended) {}

protected:
    QString handle_file(const QString &path, int) override
    {
        // The first semaphore tells the test that the file has been taken; the second blocks the
        // pool thread until the test lets it go on.
        m_entered->release();
        m_release->acquire();
        return path;
    }
    // Counts with an atomic, because it is raised on a pool thread and read on the test's thread.
    void run_ended() override { m_ended->ref(); }

private:
    QSemaphore *m_entered, *m_release;
    QAtomicInt *m_ended;
};

TEST(FileQueueTask, ResetWaitsForThePreviousRunsTasks)
{
    RecordingQueue q;
    q.add_file("a");
    QSemaphore entered, release;
    QAtomicInt ended;
    QThreadPool pool;
    pool.start(new HeldTask(&q, &entered, &release, &ended), 0);
    // Without this wait the reset could clear the queue before the task had taken "a", and there
    // would be no work in progress to wait for.
    entered.acquire();  // the task is working on its file
    // The release comes from a second thread because reset_queue blocks this one until the held
    // task has ended.
    std::thread releaser([&release] { release.release(); });
    q.reset_queue();
    // reset_queue returned, so the task has made its last take.
    EXPECT_EQ(ended.loadAcquire(), 1);
    EXPECT_EQ(q.counters().total, 0);
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // it leaves the scope.
    releaser.join();
    pool.waitForDone();
}

}  // namespace
