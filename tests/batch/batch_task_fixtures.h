// A one-thread run of a file task and a fixture around its queue, shared by
// the tests of the join, mix, noise, copy, remove, format and split tasks.
#pragma once

#include "auto_label_fixtures.h"
#include "batch_audio_files.h"
#include "text_files.h"
#include "batch/FileProcessTask.h"
#include "engine/sad_engine.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void save_wav_as(const QString &path, const std::vector<std::int16_t> &s, u32 rate, u32 channels)
{
    ASSERT_TRUE(audio_save_wav_s16(QFile::encodeName(path).constData(), s.data(), s.size(), rate, channels))
        << path.toStdString();
}

// Runs one task object of type Task to the end on the calling thread.
template <typename Task, typename... Args>
void run_task(FileProcessTask *queue, Args... args)
{
    std::unique_ptr<Task> task(new Task(queue, args...));
    task->run();
}

// A queue of sources in the src folder, and the reports the run gave them.
class TaskRun : public ::testing::Test
{
protected:
    void queue_sources(const QStringList &names, const QString &dst, const QString &back = QString())
    {
        queue.reset_queue();
        queue.reports.clear();
        for (const QString &n : names)
            queue.add_file(f.src + "/" + n);
        queue.set_dst(dst);
        queue.set_back(back);
    }
    // The one new name reported for a source, or how many reports it had.
    QString reported(const QString &source_name)
    {
        const QStringList &r = queue.reports[f.src + "/" + source_name];
        return r.size() == 1 ? r.first() : QStringLiteral("<%1 reports>").arg(r.size());
    }

    TaskFolders f;
    ReportQueue queue;
};
