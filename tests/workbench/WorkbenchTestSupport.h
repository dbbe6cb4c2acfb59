// Support code of the workbench tests: a scratch current directory, a recorder of
// message boxes, and test recordings.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/sad_engine.h"
#include "workbench/MessageBoxes.h"

// Makes a fresh temporary directory the current one for the object's life.
class ScratchCurrentDir
{
public:
    ScratchCurrentDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScratchCurrentDir() { QDir::setCurrent(m_previous); }
    ScratchCurrentDir(const ScratchCurrentDir &) = delete;
    ScratchCurrentDir &operator=(const ScratchCurrentDir &) = delete;

    bool valid() const { return m_dir.isValid(); }
    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    // Creates the "wav" folder and returns its path.
    QString makeWavFolder() const
    {
        QDir(path()).mkpath(QStringLiteral("wav"));
        return path() + QStringLiteral("/wav");
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Records every warning and question of the window; questions get answer.
class MessageRecorder
{
public:
    struct Box
    {
        QString title;
        QString text;
        bool parentVisible;
    };

    MessageRecorder()
    {
        MessageBoxes::setWarningHandler([this](QWidget *parent, const QString &text) {
            warnings.append({QString(), text, parent && parent->isVisible()});
        });
        MessageBoxes::setQuestionHandler(
            [this](QWidget *parent, const QString &title, const QString &text) {
                questions.append({title, text, parent && parent->isVisible()});
                return answer;
            });
    }
    ~MessageRecorder()
    {
        MessageBoxes::setWarningHandler({});
        MessageBoxes::setQuestionHandler({});
    }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList warningTexts() const
    {
        QStringList texts;
        for (const Box &box : warnings)
            texts << box.text;
        return texts;
    }

    QVector<Box> warnings;
    QVector<Box> questions;
    bool answer = false;
};

// A recording at 8000 Hz: silence with bursts of a 440 Hz tone, amplitude
// 8000, between the given sample positions.
inline std::vector<std::int16_t> toneBursts(u64 count, const std::vector<std::pair<u64, u64>> &bursts)
{
    std::vector<std::int16_t> samples(count, 0);
    for (const auto &burst : bursts)
        for (u64 i = burst.first; i < burst.second && i < count; ++i)
            samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / 8000.0));
    return samples;
}

inline bool writeWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    return audio_save_wav_s16(path.toLocal8Bit().constData(), samples.data(), samples.size(), 8000, 1);
}

// Copies the fixture SAD model's four files into folder.
inline bool copyModelFiles(const QString &folder)
{
    const QString models = QStringLiteral(ZORVEL_FIXTURES_DIR "/kaldi-ref/models/tdnn");
    for (const char *name : {"HCLG.fst", "final.raw", "mfcc.conf", "post_output.vec"})
        if (!QFile::copy(models + "/" + name, folder + "/" + name))
            return false;
    return true;
}

// An empty file: enough for the listing, which reads names only.
inline bool touchFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}
