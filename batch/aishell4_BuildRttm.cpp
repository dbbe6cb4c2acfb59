/*
 * Supplies the table lines of one recording: its RTTM file is read into turns, and each turn
 * becomes one tab line.
 */
#include "batch/aishell4_BuildRttm.h"

#include "batch/CorpusSources.h"
#include "batch/LabelFileName.h"

aishell4_BuildRttm::aishell4_BuildRttm(FileProcessTask *owner)
    : CorpusTableTask(owner, ExtendTable)
{
}

bool aishell4_BuildRttm::table_lines(const QString &path, const QString &recording,
                                     QStringList *lines)
{
    QVector<RttmTurn> turns;
    if (!CorpusSources::read_rttm(CorpusSources::rttm_path(path), &turns))
        return false;
    // Onset 1.5 and end 3.25 are written as 1.500 and 3.250. A file without turns adds nothing yet
    // still succeeds.
    for (const RttmTurn &turn : turns)
        lines->append(LabelTabLine::line(recording, QString::number(turn.onset, 'f', 3),
                                         QString::number(turn.end, 'f', 3),
                                         QStringLiteral("S")));
    return true;
}
