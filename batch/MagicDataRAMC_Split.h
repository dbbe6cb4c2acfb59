// The "MagicDataRAMC_Split" operation: cuts each MagicData-RAMC recording, as
// working audio of its first channel, into one labelled piece per transcript
// segment, "label-k-j_voice__0-s-e_.wav" in the destination folder: the
// stretch since the previous segment (non-speech) followed by the segment.
#pragma once

#include "batch/CorpusSources.h"
#include "batch/FileProcessTask.h"

#include "engine/sad_engine.h"

#include <QVector>

// One piece of a recording, in samples at 8000 Hz.
struct TranscriptPiece
{
    int number = 0;        // j: the segment's number in the transcript, from 1
    u64 first = 0;         // the piece's first sample in the recording
    u64 speech_start = 0;  // the segment's start, counted from first
    u64 speech_end = 0;    // the segment's end (the piece's length), from first
};

// The pieces of a recording of count samples. Times become samples as
// seconds x 8000 in double precision, truncated toward zero. A segment that
// starts before the previous one's end, ends before its start or starts past
// the recording gives no piece; an end past the recording is cut to its end.
// Any thread.
QVector<TranscriptPiece> transcript_pieces(const QVector<TranscriptSegment> &segments, u64 count);

class MagicDataRAMC_Split : public FileQueueTask
{
public:
    // GUI thread.
    explicit MagicDataRAMC_Split(FileProcessTask *owner);

protected:
    // Pool thread. An existing file of a piece's name is kept.
    QString handle_file(const QString &path, int left) override;
};
