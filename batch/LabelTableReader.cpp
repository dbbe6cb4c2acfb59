/*
 * Parses label tables into entries grouped by recording and applies one recording's entries to its
 * samples. read_table hands each line to parse_line and drops the unusable ones without reporting
 * them. split_voice_silence copies the speech stretches into one signal, blanks them in the other
 * and ends with close_up_zeros, which shortens that second signal.
 */
#include "batch/LabelTableReader.h"

#include "batch/CorpusSources.h"
#include "batch/LabelFileName.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace LabelTableReader {
namespace {

// Runs of zeros shorter than this are kept in the silence signal.
constexpr std::size_t kMinClosedRun = 8;

// seconds x 8000 in single precision, truncated toward zero.
bool to_position(const QByteArray &text, std::int32_t *position)
{
    bool ok = false;
    const float seconds = text.toFloat(&ok);
    if (!ok)
        return false;
    // "1.5" becomes position 12000. Single precision holds every integer only up to 16777216,
    // about 35 minutes at 8000 Hz, so later positions can be slightly off.
    const float samples = seconds * static_cast<float>(kLabelSampleRate);
    // 2^31 is exactly representable; anything at or past it is no position.
    if (!std::isfinite(samples) || samples >= 2147483648.0f || samples <= -2147483648.0f)
        return false;
    *position = static_cast<std::int32_t>(samples);
    return true;
}

}  // namespace

bool parse_line(const QByteArray &line, QString *recording, LabelTableEntry *entry)
{
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 8)
        return false;
    const QByteArray &name = parts[1];
    const int zero = name.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? name : name.left(zero));
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return false;
    // Both times are parsed into a local entry first, so a rejected line leaves the caller's
    // recording and entry unchanged.
    LabelTableEntry e;
    if (!to_position(parts[2], &e.begin) || !to_position(parts[3], &e.end))
        return false;
    e.type = QString::fromUtf8(parts[4]);
    *recording = text;
    *entry = e;
    return true;
}

bool read_table(const QString &path, LabelTableEntries *entries)
{
    // Cleared before the file is opened, so a failed read leaves an empty map rather than old
    // entries.
    entries->clear();
    return CorpusSources::for_each_line(path, [&](const QByteArray &line) {
        QString recording;
        LabelTableEntry entry;
        if (parse_line(line, &recording, &entry))
            (*entries)[recording].append(entry);
    });
}

void split_voice_silence(const std::int16_t *samples, std::size_t count,
                         const QVector<LabelTableEntry> &entries, std::vector<std::int16_t> *voice,
                         std::vector<std::int16_t> *silence)
{
    voice->assign(count, 0);
    silence->assign(samples, samples + count);
    for (const LabelTableEntry &entry : entries) {
        if (entry.type != QLatin1String("S"))
            continue;
        // The clamp to 0 must come before the conversion to size_t, which would turn a negative
        // position into a huge one. With count 10, an entry from -5 to 20 covers samples 0 to 9.
        const std::size_t begin = std::min<std::size_t>(std::max(entry.begin, 0), count);
        const std::size_t end = std::min<std::size_t>(std::max(entry.end, 0), count);
        for (std::size_t i = begin; i < end; ++i) {
            (*voice)[i] = samples[i];
            (*silence)[i] = 0;
        }
    }
    close_up_zeros(silence);
}

void close_up_zeros(std::vector<std::int16_t> *samples)
{
    std::vector<std::int16_t> &s = *samples;
    std::size_t write = 0;
    std::size_t zeros = 0;
    for (std::size_t read = 0; read < s.size(); ++read) {
        const std::int16_t value = s[read];
        // The zeros counted here are the last ones written, so stepping write back drops exactly
        // that run. For 5, eight zeros, 7, write goes from 9 back to 1 and the result is 5, 7;
        // with seven zeros nothing is dropped.
        if (value != 0 && zeros >= kMinClosedRun)
            write -= zeros;
        s[write++] = value;
        zeros = value == 0 ? zeros + 1 : 0;
    }
    s.resize(write);
}

}  // namespace LabelTableReader
