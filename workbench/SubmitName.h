// What a submit or an auto-label report does to a row's name and to the
// folder's counts, as plain functions of strings: the window's slots call
// them, and tests call them without a widget.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "workbench/FolderListing.h"

namespace SubmitName {

// The row's name from its last '.' on, the dot included, when that dot is
// not its first character; otherwise empty.
QString extension(const QString &old_name);

// The boundaries of a submitted curve: each value in decimal, joined by '-'.
QString times(const QVector<quint64> &points);

// Every field of a submit, the new name's parts as the form gives them.
struct Fields
{
    QString type;
    QString gender;
    QVector<quint64> points;  // at least two
    QString content;
};

// "%1_%2_%3_%4_%5%6": the old name's id when the old name is labelled
// (fields split from the whole row text, extension included), else "label-"
// and the old name's first index in file_names (-1 when it is not there).
QString build(const QString &old_name, const QStringList &file_names, const Fields &fields);

// The count changes of a submit of old_name with type and gender: the old
// name's type and gender leave their tallies, an unlabelled or untyped old
// name moves from "unlabeled" to "labeled", and "current" grows by one.
void countSubmit(FolderListing::Counts &counts, const QString &old_name, const QString &type,
                 const QString &gender);

// The part of path after its last '/', or all of path when its only '/' is
// its first character or it has none.
QString reportedBase(const QString &path);

// The count changes of an auto-label report: a labelled old name leaves its
// type and gender tallies, a labelled new name joins them.
void countRename(FolderListing::Counts &counts, const QString &old_base, const QString &new_base);

// The row whose text is name, searched from row min(from, rows - 1) down to
// row 0; -1 when none matches.
int findRowDownwards(const QStringList &rows, int from, const QString &name);

} // namespace SubmitName
