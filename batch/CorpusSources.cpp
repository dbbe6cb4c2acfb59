/*
 * Turns a recording's path into the paths of its transcript and turn files, and reads those files
 * into records. The readers hand a line parser to read_records, which takes lines from
 * for_each_line, cuts them with line_body and keeps those the parser accepts. A rejected line is
 * skipped without an error, so false from a reader means only that the file did not open.
 */
#include "batch/CorpusSources.h"

#include "batch/LabelFileName.h"

#include <QFile>
#include <QList>

#include <cmath>
#include <functional>

namespace CorpusSources {
namespace {

// The recording's folder up to and including its last '/'.
QString folder_with_slash(const QString &recording)
{
    return recording.left(recording.lastIndexOf(QLatin1Char('/')) + 1);
}

// Every line of the text file at path that parse accepts, in file order;
// false when the file cannot be opened.
template <class Record>
bool read_records(const QString &path, bool (*parse)(const QByteArray &, Record *),
                  QVector<Record> *records)
{
    records->clear();
    return for_each_line(path, [&](const QByteArray &line) {
        Record record;
        if (parse(line_body(line), &record))
            records->append(record);
    });
}

}  // namespace

QString transcript_path(const QString &recording)
{
    return QStringLiteral("%1/../TXT/%2.txt")
        .arg(folder_with_slash(recording), LabelFileName::base_name_of(recording));
}

QString rttm_path(const QString &recording)
{
    return QStringLiteral("%1/../TextGrid/%2.rttm")
        .arg(folder_with_slash(recording), LabelFileName::base_name_of(recording));
}

QByteArray without_line_break(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\n'))
        line.chop(1);
    // Tested after '\n' because it stands before it in "\r\n". At most one of each goes: "a\r\r\n"
    // becomes "a\r".
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool for_each_line(const QString &path, const std::function<void(const QByteArray &)> &take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd())
        take(without_line_break(file.readLine()));
    return true;
}

QByteArray line_body(const QByteArray &raw)
{
    const int zero = raw.indexOf('\0');
    // The cut comes first, so a line break that stood just before the zero byte is removed too.
    return without_line_break(zero < 0 ? raw : raw.left(zero));
}

bool parse_transcript_line(const QByteArray &line, TranscriptSegment *segment)
{
    // "[" time "," time "]", each time ASCII digits, a point and digits.
    int at = 0;
    // Reads one time from at and leaves at just past the closing character, where the next call
    // goes on. In "[0.380,3.930]" the first call starts at 1, finds the comma at 6 and leaves 7;
    // the second finds the bracket at 12.
    auto time = [&](char closing, QString *text) {
        const int begin = at;
        int digits_before = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at, ++digits_before;
        if (digits_before == 0 || at >= line.size() || line[at] != '.')
            return false;
        ++at;
        int digits_after = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            ++at, ++digits_after;
        if (digits_after == 0 || at >= line.size() || line[at] != closing)
            return false;
        *text = QString::fromLatin1(line.mid(begin, at - begin));
        ++at;
        return true;
    };
    if (line.isEmpty() || line[0] != '[')
        return false;
    at = 1;
    TranscriptSegment s;
    if (!time(',', &s.start_text) || !time(']', &s.end_text))
        return false;
    s.start = s.start_text.toDouble();
    s.end = s.end_text.toDouble();
    // A long enough run of digits passes the syntax check but overflows to infinity. The caller's
    // segment is written only after this test.
    if (!std::isfinite(s.start) || !std::isfinite(s.end))
        return false;
    *segment = s;
    return true;
}

bool parse_rttm_line(const QByteArray &line, RttmTurn *turn)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 10)
        return false;
    bool onset_ok = false;
    bool duration_ok = false;
    const float onset = parts[3].toFloat(&onset_ok);
    const float duration = parts[4].toFloat(&duration_ok);
    if (!onset_ok || !duration_ok)
        return false;
    turn->onset = onset;
    // Added in single precision: onset 1.5 and duration 2.25 give an end of 3.75.
    turn->end = onset + duration;
    return true;
}

bool read_transcript(const QString &path, QVector<TranscriptSegment> *segments)
{
    return read_records(path, parse_transcript_line, segments);
}

bool read_rttm(const QString &path, QVector<RttmTurn> *turns)
{
    return read_records(path, parse_rttm_line, turns);
}

}  // namespace CorpusSources
