// Generated recordings, their samples read back and the scratch folders of
// the batch tasks' and the batch dialog's tests; free of any test framework.
#pragma once

#include "engine/sad_engine.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

// count samples counting up from start, wrapping below 20000.
inline std::vector<std::int16_t> ramp(u64 count, int start = 0)
{
    std::vector<std::int16_t> s(count);
    for (u64 i = 0; i < count; ++i)
        s[i] = std::int16_t((start + int(i)) % 20000);
    return s;
}

inline std::vector<std::int16_t> constant(u64 count, std::int16_t value)
{
    return std::vector<std::int16_t>(count, value);
}

// The samples of a file as stored; empty when it cannot be read.
inline std::vector<std::int16_t> read_samples(const QString &path, u32 *rate = nullptr,
                                              u32 *channels = nullptr)
{
    u64 total = 0;
    u32 r = 0;
    u32 c = 0;
    std::int16_t *samples = audio_load_s16(QFile::encodeName(path).constData(), &total, &r, &c);
    std::vector<std::int16_t> out;
    if (samples)
        out.assign(samples, samples + total);
    std::free(samples);
    if (rate)
        *rate = r;
    if (channels)
        *channels = c;
    return out;
}

inline QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A scratch folder with src, back and dst inside.
struct TaskFolders
{
    QTemporaryDir root;
    QString src, back, dst;
    TaskFolders()
    {
        const QString base = QDir(root.path()).canonicalPath();
        src = base + "/src";
        back = base + "/back";
        dst = base + "/dst";
        for (const QString &f : {src, back, dst})
            QDir().mkpath(f);
    }
};

