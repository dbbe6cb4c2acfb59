// Where the published corpora keep the transcripts and turn files of a
// recording, and how one of their lines reads.
//
// A MagicData-RAMC recording ".../WAV/name.wav" has its transcript at
// ".../WAV/../TXT/name.txt"; an AISHELL-4 recording has its RTTM file at
// ".../wav/../TextGrid/name.rttm". Output names never come from these files.
//
// Plain functions: safe on any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

// One segment line of a MagicData-RAMC transcript, "[0.380,3.930]\t...".
struct TranscriptSegment
{
    QString start_text;  // the start in seconds, as written
    QString end_text;    // the end in seconds, as written
    double start = 0;    // seconds
    double end = 0;      // seconds
};

// One turn of an AISHELL-4 RTTM file, in single precision as the corpus
// tools print it.
struct RttmTurn
{
    float onset = 0;  // seconds
    float end = 0;    // onset + duration, seconds
};

namespace CorpusSources {

// "%1/../TXT/%2.txt": %1 the recording's folder with its last '/', %2 its
// base name.
QString transcript_path(const QString &recording);
// "%1/../TextGrid/%2.rttm", with %1 and %2 as above.
QString rttm_path(const QString &recording);

// One line as read from a file without its line break ("\n" or "\r\n").
QByteArray without_line_break(const QByteArray &raw);
// The same, cut at the line's first zero byte.
QByteArray line_body(const QByteArray &raw);

// Calls take with every line of the text file at path, without its line
// break, in file order. False when the file cannot be opened.
bool for_each_line(const QString &path, const std::function<void(const QByteArray &)> &take);

// A transcript line that begins "[digits.digits,digits.digits]"; whatever
// follows is ignored. False for every other line.
bool parse_transcript_line(const QByteArray &line, TranscriptSegment *segment);

// An RTTM record: exactly ten fields between single blanks (empty fields
// counted), with a numeric onset (field 4) and duration (field 5). False
// for every other line.
bool parse_rttm_line(const QByteArray &line, RttmTurn *turn);

// Every segment of the transcript at path, in file order. False, with no
// segments, when the file cannot be opened.
bool read_transcript(const QString &path, QVector<TranscriptSegment> *segments);

// Every turn of the RTTM file at path, in file order. False, with no turns,
// when the file cannot be opened.
bool read_rttm(const QString &path, QVector<RttmTurn> *turns);

}  // namespace CorpusSources
