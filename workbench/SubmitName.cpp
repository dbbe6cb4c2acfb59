/*
 * Derives new file names from old ones and keeps the folder's tallies in step with them. Labelled
 * names are recognised and split by one shared helper, and both the name building and the counting
 * branch on its answer. Nothing here touches files or widgets: callers pass in the strings and the
 * counts map, which is changed in place.
 */
#include "workbench/SubmitName.h"

#include <algorithm>

#include "batch/LabelFileName.h"

namespace SubmitName {
namespace {

const QString kCount = QStringLiteral("count");
const QString kType = QStringLiteral("type");
const QString kGender = QStringLiteral("gender");

// The whole text, extension included, split at '_' into a labelled name.
bool labelledFields(const QString &name, QStringList *fields)
{
    if (!LabelFileName::is_labelled_text(name))
        return false;
    *fields = LabelFileName::split_fields(name);
    return true;
}

void moveToLabelled(FolderListing::Counts &counts)
{
    counts[kCount][QStringLiteral("labeled")] += 1;
    counts[kCount][QStringLiteral("unlabeled")] -= 1;
}

} // namespace

QString extension(const QString &old_name)
{
    // "a.b.wav" gives ".wav"; ".wav" (dot at 0) and "noise" (no dot, -1) both give an empty
    // string.
    const int dot = old_name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? old_name.mid(dot) : QString();
}

QString times(const QVector<quint64> &points)
{
    QStringList values;
    values.reserve(points.size());
    for (quint64 x : points)
        values << QString::number(x);
    return values.join(QLatin1Char('-'));
}

QString build(const QString &old_name, const QStringList &file_names, const Fields &fields)
{
    QStringList old_fields;
    // An unlabelled name that stands third in file_names gets the prefix followed by 2; a labelled
    // one keeps its id however the list is ordered.
    const QString id = labelledFields(old_name, &old_fields)
        ? old_fields.at(LabelFileName::Id)
        : LabelFileName::prefix() + QString::number(file_names.indexOf(old_name));
    return LabelFileName::build(id, fields.type, fields.gender, times(fields.points),
                                fields.content, extension(old_name));
}

void countSubmit(FolderListing::Counts &counts, const QString &old_name, const QString &type,
                 const QString &gender)
{
    QStringList old_fields;
    if (labelledFields(old_name, &old_fields)) {
        const QString old_type = old_fields.at(LabelFileName::Type);
        // QMap's operator[] inserts a missing key as 0, so a type not tallied before goes to -1
        // here instead of failing.
        counts[kType][old_type] -= 1;
        counts[kGender][old_fields.at(LabelFileName::Gender)] -= 1;
        // A labelled name with an empty type still counts as unlabelled, so it moves over just
        // like a name without a label.
        if (old_type.isEmpty())
            moveToLabelled(counts);
    } else {
        moveToLabelled(counts);
    }
    counts[kType][type] += 1;
    counts[kGender][gender] += 1;
    counts[kCount][QStringLiteral("current")] += 1;
}

QString reportedBase(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.mid(slash + 1) : path;
}

void countRename(FolderListing::Counts &counts, const QString &old_base, const QString &new_base)
{
    QStringList fields;
    // The old name is taken out before the new one is added; a type found in both names ends with
    // its tally unchanged.
    if (labelledFields(old_base, &fields)) {
        counts[kType][fields.at(LabelFileName::Type)] -= 1;
        counts[kGender][fields.at(LabelFileName::Gender)] -= 1;
    }
    if (labelledFields(new_base, &fields)) {
        counts[kType][fields.at(LabelFileName::Type)] += 1;
        counts[kGender][fields.at(LabelFileName::Gender)] += 1;
    }
}

int findRowDownwards(const QStringList &rows, int from, const QString &name)
{
    // For an empty list the start is -1 and the loop never runs. Among equal names the match
    // nearest to the start wins: with matches in rows 2 and 5 and from = 4, row 2 is returned.
    for (int row = std::min(from, rows.size() - 1); row >= 0; --row)
        if (rows.at(row) == name)
            return row;
    return -1;
}

} // namespace SubmitName
