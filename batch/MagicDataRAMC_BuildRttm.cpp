/*
 * Produces one recording's table lines from the transcript that belongs to its audio path, passing
 * the time texts through without converting them. An unreadable transcript returns false before
 * lines is touched; one without segments succeeds and adds nothing.
 */
#include "batch/MagicDataRAMC_BuildRttm.h"

#include "batch/CorpusSources.h"
#include "batch/LabelFileName.h"

MagicDataRAMC_BuildRttm::MagicDataRAMC_BuildRttm(FileProcessTask *owner)
    : CorpusTableTask(owner, EmptyTable)
{
}

bool MagicDataRAMC_BuildRttm::table_lines(const QString &path, const QString &recording,
                                          QStringList *lines)
{
    QVector<TranscriptSegment> segments;
    if (!CorpusSources::read_transcript(CorpusSources::transcript_path(path), &segments))
        return false;
    for (const TranscriptSegment &segment : segments)
        lines->append(LabelTabLine::line(recording, segment.start_text, segment.end_text,
                                         QStringLiteral("S")));
    return true;
}
