/*
 * Cuts a recording into consecutive pieces, each ending where a transcript segment ends.
 * handle_file loads the audio and the transcript, lets transcript_pieces work out the positions
 * and saves a WAV file per piece. The path is returned whether or not pieces were written.
 */
#include "batch/MagicDataRAMC_Split.h"

#include "batch/LabelFileName.h"
#include "batch/TaskAudio.h"

#include <QFile>

#include <cmath>

namespace {

// seconds x 8000 truncated toward zero; false for a time too large to be a
// sample position.
bool to_sample(double seconds, u64 *sample)
{
    const double position = seconds * kLabelSampleRate;
    // Written as a negated comparison so that NaN is refused as well. The upper bound keeps the
    // conversion to a 64-bit integer in range.
    if (!(position >= 0) || position >= 9.0e18)
        return false;
    *sample = static_cast<u64>(position);
    return true;
}

}  // namespace

QVector<TranscriptPiece> transcript_pieces(const QVector<TranscriptSegment> &segments, u64 count)
{
    QVector<TranscriptPiece> pieces;
    u64 prev = 0;
    int number = 0;
    for (const TranscriptSegment &segment : segments) {
        // Counted before any check, so a skipped segment still uses up its number and file names
        // keep matching the transcript.
        ++number;
        u64 s = 0;
        u64 e = 0;
        if (!to_sample(segment.start, &s) || !to_sample(segment.end, &e))
            continue;
        // Cutting the end first makes a segment that starts past the recording show up as e < s
        // below.
        e = std::min(e, count);
        if (s < prev || e < s)
            continue;
        TranscriptPiece piece;
        piece.number = number;
        piece.first = prev;
        piece.speech_start = s - prev;
        piece.speech_end = e - prev;
        pieces.append(piece);
        // Only an accepted segment moves prev; the stretch of a skipped one goes into the next
        // piece. Segments 1.0-2.0 s and 2.5-3.0 s give first 0 with speech 8000-16000, then first
        // 16000 with speech 4000-8000.
        prev = e;
    }
    return pieces;
}

MagicDataRAMC_Split::MagicDataRAMC_Split(FileProcessTask *owner)
    : FileQueueTask(owner)
{
}

QString MagicDataRAMC_Split::handle_file(const QString &path, int left)
{
    // One copy of dst per file.
    const QString dst = owner->dst_copy();
    if (dst.isEmpty())
        return path;
    u64 count = 0;
    SampleBuffer samples(audio_load_mono(QFile::encodeName(path).constData(), &count, 8000, 10));
    if (!samples)
        return path;
    QVector<TranscriptSegment> segments;
    if (!CorpusSources::read_transcript(CorpusSources::transcript_path(path), &segments))
        return path;
    for (const TranscriptPiece &piece : transcript_pieces(segments, count)) {
        // One substitution pass: a '%' in the folder's name stays as it is.
        const QString name = QStringLiteral("%1/label-%2-%3_voice__0-%4-%5_.wav")
                                 .arg(dst, QString::number(left), QString::number(piece.number),
                                      QString::number(piece.speech_start),
                                      QString::number(piece.speech_end));
        save_new_wav(name, samples.get() + piece.first, piece.speech_end);
    }
    return path;
}
