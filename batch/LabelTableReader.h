// Reading label tables back: the entries of each recording a table names,
// and the voice and silence signals the extraction builds from them.
//
// Plain functions: safe on any thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

// One table line as the extraction uses it.
struct LabelTableEntry
{
    std::int32_t begin = 0;  // samples at 8000 Hz: seconds x 8000 in single precision, truncated
    std::int32_t end = 0;    // samples at 8000 Hz
    QString type;            // the kind field as written ("S", "NS", ...)
};

// Entries grouped by recording name, in name order; each recording's entries
// in table order.
using LabelTableEntries = QMap<QString, QVector<LabelTableEntry>>;

namespace LabelTableReader {

// One line of exactly eight tab-separated fields (empty fields counted):
// the recording name (UTF-8, up to its first zero byte), start and end in
// seconds, the kind. False for a line of another shape, times that are no
// numbers or lie beyond 32-bit sample positions, or a recording name that
// holds a folder separator and so could lead outside the table's corpus.
bool parse_line(const QByteArray &line, QString *recording, LabelTableEntry *entry);

// Every usable line of the table at path. False when it cannot be opened.
bool read_table(const QString &path, LabelTableEntries *entries);

// The two signals of one recording of count samples. voice holds the "S"
// entries' samples at their places and zeros elsewhere; silence is the
// recording with those samples set to 0 and then closed up (close_up_zeros).
// Entries outside the recording are cut to it; an end before its begin gives
// nothing.
void split_voice_silence(const std::int16_t *samples, std::size_t count,
                         const QVector<LabelTableEntry> &entries, std::vector<std::int16_t> *voice,
                         std::vector<std::int16_t> *silence);

// Removes every run of 8 or more zero samples that a non-zero sample
// follows; shorter runs and a run at the very end stay.
void close_up_zeros(std::vector<std::int16_t> *samples);

}  // namespace LabelTableReader
