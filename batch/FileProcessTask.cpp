#include "batch/FileProcessTask.h"

#include <QMutexLocker>

FileProcessTask::FileProcessTask()
{
    reset_queue();
}

FileProcessTask::~FileProcessTask()
{
    // Owners wait before their own parts go; this only guards the queue itself.
    wait_for_tasks();
}

void FileProcessTask::reset_queue()
{
    QMutexLocker lock(&mutex);
    // Tasks of the previous run touch the queue once after their last report.
    while (m_live_tasks > 0)
        m_tasks_returned.wait(&mutex);
    total = 0;
    taken = 0;
    done = 0;
    pending.clear();
    dst.clear();
    back.clear();
    // back_files is kept: what a run left in the pool is handed out first in
    // the next one.
}

void FileProcessTask::add_file(const QString &path)
{
    QMutexLocker lock(&mutex);
    total += 1;
    pending.append(path);
}

void FileProcessTask::add_back_file(const QString &path)
{
    QMutexLocker lock(&mutex);
    back_files.append(path);
}

void FileProcessTask::clear_back_files()
{
    QMutexLocker lock(&mutex);
    back_files.clear();
}

void FileProcessTask::set_dst(const QString &folder)
{
    dst = folder;
}

void FileProcessTask::set_back(const QString &path)
{
    back = path;
}

int FileProcessTask::take_file(QString &name)
{
    QMutexLocker lock(&mutex);
    while (!pending.isEmpty()) {
        QString entry = pending.takeFirst();
        taken += 1;
        if (!entry.isEmpty()) {
            name = entry;
            break;
        }
    }
    return pending.size();
}

QString FileProcessTask::take_back()
{
    QMutexLocker lock(&mutex);
    return back_files.isEmpty() ? QString() : back_files.takeFirst();
}

void FileProcessTask::put_back(const QString &path)
{
    QMutexLocker lock(&mutex);
    back_files.append(path);
}

void FileProcessTask::cancel_pending()
{
    QMutexLocker lock(&mutex);
    total -= pending.size();
    pending.clear();
    dst.clear();
    back.clear();
}

void FileProcessTask::drop_pending()
{
    QMutexLocker lock(&mutex);
    total -= pending.size();
    pending.clear();
}

QString FileProcessTask::dst_copy()
{
    QMutexLocker lock(&mutex);
    return dst;
}

QString FileProcessTask::back_copy()
{
    QMutexLocker lock(&mutex);
    return back;
}

bool FileProcessTask::is_finished()
{
    QMutexLocker lock(&mutex);
    return done >= total;
}

QString FileProcessTask::progress_text()
{
    const Counters now = counters();
    const int percent = now.total > 0 ? int(double(now.taken) / now.total * 100.0) : 0;
    return QStringLiteral("%1/%2 %3%").arg(now.total).arg(now.taken).arg(percent);
}

FileProcessTask::Counters FileProcessTask::counters()
{
    QMutexLocker lock(&mutex);
    Counters now;
    now.total = total;
    now.taken = taken;
    now.done = done;
    return now;
}

void FileProcessTask::file_finished(const QString &old_name, const QString &new_name)
{
    Q_UNUSED(old_name);
    Q_UNUSED(new_name);
    QMutexLocker lock(&mutex);
    done += 1;
}

void FileProcessTask::wait_for_tasks()
{
    QMutexLocker lock(&mutex);
    while (m_live_tasks > 0)
        m_tasks_returned.wait(&mutex);
}

void FileProcessTask::task_created()
{
    QMutexLocker lock(&mutex);
    m_live_tasks += 1;
}

void FileProcessTask::task_returned()
{
    QMutexLocker lock(&mutex);
    m_live_tasks -= 1;
    if (m_live_tasks == 0)
        m_tasks_returned.wakeAll();
}

FileQueueTask::FileQueueTask(FileProcessTask *owner)
    : owner(owner)
{
    setAutoDelete(true);
    owner->task_created();
}

FileQueueTask::~FileQueueTask()
{
    // A task deleted without having run still counts as returned.
    if (m_registered)
        owner->task_returned();
}

void FileQueueTask::run()
{
    for (;;) {
        QString name;
        const int left = owner->take_file(name);
        if (name.isEmpty())
            break;
        QString new_name;
        try {
            new_name = handle_file(name, left);
        } catch (...) {
            // A file that is taken must be reported, or the run never
            // completes and its owner waits for good; nothing counts as written.
            new_name.clear();
        }
        owner->file_finished(name, new_name);
    }
    run_ended();
    // The last touch of the queue: the owner may be gone after this.
    m_registered = false;
    owner->task_returned();
}
