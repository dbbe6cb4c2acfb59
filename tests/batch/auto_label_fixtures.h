// Generated recordings, detector parameters and a recording queue shared by
// the auto-label worker's tests.
#pragma once

#include "batch/FileProcessTask.h"
#include "engine/sad_engine.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

constexpr int kTestRate = 8000;

// Quiet noise with voiced stretches at the given sample ranges: a tone near
// 140 Hz with twelve harmonics whose pitch wanders, in syllable-like pulses.
inline std::vector<std::int16_t> voiced_bursts(u64 length, const std::vector<std::pair<u64, u64>> &bursts,
                                               unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 40);
    std::vector<std::int16_t> s(length);
    for (u64 i = 0; i < length; ++i)
        s[i] = std::int16_t(noise(rng));
    for (const auto &b : bursts) {
        double phase = 0;
        for (u64 i = b.first; i < b.second && i < length; ++i) {
            const double t = double(i - b.first) / kTestRate;
            phase += 2 * M_PI * (140 + 30 * std::sin(2 * M_PI * 1.5 * t)) / kTestRate;
            const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
            double v = 0;
            for (int h = 1; h <= 12; ++h)
                v += std::sin(h * phase) / h;
            s[i] = std::int16_t(std::max(-32000.0, std::min(32000.0, s[i] + 5000 * envelope * v)));
        }
    }
    return s;
}

inline void save_wav(const QString &path, const std::vector<std::int16_t> &s)
{
    ASSERT_TRUE(audio_save_wav_s16(QFile::encodeName(path).constData(), s.data(), s.size(), kTestRate, 1))
        << path.toStdString();
}

// Detector parameters of these tests: mode 2, 100 ms minimum speech, 200 ms
// minimum silence, no amplitude threshold, noise filter 0.5 (no neural
// confirmation of speech starts).
inline VadHandle *make_test_handle()
{
    return vad_create(kTestRate, 10, 0, 2, 100, 200, 0, 0.5);
}

// A queue that records every report by the file's old name.
class ReportQueue : public FileProcessTask
{
public:
    ~ReportQueue() { wait_for_tasks(); }
    void file_finished(const QString &old_name, const QString &new_name) override
    {
        {
            QMutexLocker lock(&m_lock);
            reports[old_name].append(new_name);
        }
        FileProcessTask::file_finished(old_name, new_name);
    }
    std::map<QString, QStringList> reports;  // every new name reported, per old name

private:
    QMutex m_lock;
};
