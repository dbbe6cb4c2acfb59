// Generated recordings, corpus folders and task runs shared by the tests of
// the corpus conversions and the label-table extraction.
#pragma once

#include "auto_label_fixtures.h"
#include "text_files.h"

#include "batch/BatchMessages.h"
#include "engine/sad_engine.h"

#include <QDir>
#include <QRunnable>
#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

// samples as a WAV file of the given rate and channels (interleaved).
inline void save_wav_as(const QString &path, const std::vector<std::int16_t> &samples, u32 rate,
                        u32 channels)
{
    ASSERT_TRUE(audio_save_wav_s16(QFile::encodeName(path).constData(), samples.data(),
                                   samples.size(), rate, channels))
        << path.toStdString();
}

struct LoadedWav
{
    bool ok = false;
    u32 rate = 0;
    u32 channels = 0;
    std::vector<std::int16_t> samples;
};

// A WAV file as stored; ok false when it cannot be read.
inline LoadedWav load_wav(const QString &path)
{
    LoadedWav wav;
    u64 total = 0;
    std::int16_t *s = audio_load_s16(QFile::encodeName(path).constData(), &total, &wav.rate,
                                     &wav.channels);
    if (!s)
        return wav;
    wav.ok = true;
    wav.samples.assign(s, s + total);
    std::free(s);
    return wav;
}

// Samples that are never zero and tell their position: 1, 2, ... wrapping
// below 30000.
inline std::vector<std::int16_t> counting_samples(std::size_t count)
{
    std::vector<std::int16_t> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = std::int16_t(1 + i % 30000);
    return s;
}

inline void make_folder(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// Runs `tasks` task objects made by make on the pool over queue's files and
// waits until every one has returned.
inline void run_tasks(ReportQueue &queue, int tasks,
                      const std::function<QRunnable *(FileProcessTask *)> &make)
{
    QThreadPool pool;
    pool.setMaxThreadCount(tasks);
    for (int i = 0; i < tasks; ++i)
        pool.start(make(&queue));
    pool.waitForDone();
    queue.wait_for_tasks();
}

// Collects the warnings the tasks would show, for the life of the object.
class CapturedWarnings
{
public:
    CapturedWarnings()
    {
        BatchMessages::setWarningHandler(
            [this](QWidget *, const QString &text) { texts.append(text); });
    }
    ~CapturedWarnings() { BatchMessages::setWarningHandler({}); }
    QStringList texts;
};
