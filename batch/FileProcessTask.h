// The work queue between the GUI thread and the thread-pool tasks of every
// batch and auto-label run, and the worker loop those tasks share.
//
// The GUI thread fills the queue with file paths and starts one task object
// per configured thread; each task takes paths until the queue is empty and
// reports every path it took exactly once through file_finished. A run is
// complete when done reaches total.
//
// What each task reports (old name, new name):
//
//   FormatVadWorldTask ("vad", "vad+sad",   the file   its new labelled name, or
//     auto-labelling in the main window)               empty when nothing was written
//   FormatNoiseWorldTask ("noise"),         the file   the output path, or empty
//     FormatBackWorldTask ("join"),                    when nothing was written
//     FormatMixTask ("mix", "mixfull",
//     "mixloop"), FormatFileTask ("format")
//   FormatSplitTask ("splitch")             the file   the destination folder
//   CopyFileTask, RemoveFileTask,           the file   the file
//     FileSplitTask, MagicDataRAMC_BuildRttm,
//     MagicDataRAMC_Split, aishell4_BuildRttm
//   ExtractRttmTask ("extractrttm")         the table  the same table
//
// An empty new name always means that no file of that name was written or
// renamed, so a receiver never writes label lines or renames a row for it.
#pragma once

#include <QMutex>
#include <QRunnable>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

class FileProcessTask
{
public:
    // GUI thread.
    FileProcessTask();

    // GUI thread. First waits until every task of the previous run has
    // returned (wait_for_tasks), then empties pending, dst and back and sets
    // the counters to 0. back_files is kept across runs: its leftovers are
    // handed out before the files collected for the next run.
    void reset_queue();
    // GUI thread, while filling. Queues one path (owners add only non-empty ones).
    void add_file(const QString &path);
    // GUI thread, while filling. Adds one file to the pool of second-folder files.
    void add_back_file(const QString &path);
    // GUI thread, between runs. Empties the pool, so a run that collects a
    // second folder uses that folder's files only.
    void clear_back_files();
    // GUI thread, before the run's tasks start; takes no lock.
    void set_dst(const QString &folder);
    void set_back(const QString &path);

    // Any thread. Hands out the first non-empty pending path in name (left
    // unchanged when none is pending) and returns the number of paths still
    // pending: the file's running number `left`, distinct within a run.
    int take_file(QString &name);
    // Any thread. Removes and returns the first file of the pool; empty when
    // the pool is empty.
    QString take_back();
    // Any thread. Appends a used second-folder file to the end of the pool.
    void put_back(const QString &path);

    // Any thread. Drops every pending path from the run (total shrinks by
    // their number) and empties dst and back; files already handed out are
    // still worked on and reported. back_files is kept.
    void cancel_pending();
    // GUI thread. The batch dialog's stop: like cancel_pending, but dst and
    // back stay.
    void drop_pending();

    // Any thread. One locked copy of dst or back; a task takes one per file.
    QString dst_copy();
    QString back_copy();

    // Any thread. done >= total.
    bool is_finished();
    // Any thread. "%1/%2 %3%" with total, taken and the percentage of files
    // handed out, truncated toward zero ("10/3 30%"); "0/0 0%" while total is 0.
    QString progress_text();

    struct Counters
    {
        int total = 0;
        int taken = 0;
        int done = 0;
    };
    // Any thread. One consistent snapshot of the three counters.
    Counters counters();

    // Pool thread of the task that finished a file, once per file it took,
    // with the file's name before and after (empty when nothing was written).
    // The base body counts the report: done += 1. It is never called with
    // mutex held; an override that does not call the base must count itself.
    virtual void file_finished(const QString &old_name, const QString &new_name);

    // GUI thread. Blocks until every task object made for this queue has
    // returned from its run() (or was destroyed without running). An owner
    // calls it before it resets the queue for a new run and before it is
    // destroyed, since each task touches the queue once after its last report.
    void wait_for_tasks();

    // The fields, in their declared roles. Touch pending, total, taken, done
    // and back_files only with mutex held, and never keep it while a file is
    // handled or a signal is emitted.
    QStringList pending;    // paths not yet handed out, in the order added
    QMutex mutex;           // non-recursive; the queue's one lock
    QString dst;            // destination folder; empty: next to each source
    QString back;           // the run's second path (its meaning is the operation's)
    int total = 0;          // files queued for the run, less those cancelled
    int taken = 0;          // entries handed out by take_file
    int done = 0;           // reports counted by file_finished
    QStringList back_files; // pool of second-folder files for take_back

protected:
    // Destroyed only as a base of its owner, after wait_for_tasks.
    ~FileProcessTask();

private:
    friend class FileQueueTask;
    void task_created();
    void task_returned();

    int m_live_tasks = 0;             // task objects not yet returned; under mutex
    QWaitCondition m_tasks_returned;  // signalled when m_live_tasks reaches 0
};

// Base of every thread-pool task that works through a FileProcessTask. Its
// run() is the worker loop: take a path, handle it, report it exactly once,
// until take_file hands out no more. The pool deletes the object afterwards
// (auto-delete stays on).
class FileQueueTask : public QRunnable
{
public:
    // GUI thread, before the task is started on the pool. Registers the task
    // with owner's wait_for_tasks.
    explicit FileQueueTask(FileProcessTask *owner);
    ~FileQueueTask() override;

    // Pool thread. The worker loop; calls run_ended() once at its end.
    void run() final;

protected:
    // Pool thread. Works on one taken path with its running number and
    // returns the new name to report: empty when nothing was written. An
    // exception is caught by run() and the path reported with an empty name.
    virtual QString handle_file(const QString &path, int left) = 0;
    // Pool thread. Called once after the last take, before the task is
    // unregistered from its owner; releases what the task owns.
    virtual void run_ended() {}

    FileProcessTask *owner; // the queue that feeds the task; not owned

private:
    bool m_registered = true;
};
