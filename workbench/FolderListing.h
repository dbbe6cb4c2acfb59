// The file pane's logic over bare file names: the folder's order, the older
// six-field names that are brought to the current form, the counts and their
// label texts, and the labelling filter. No widgets; tests call these directly.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace FolderListing {

using Counts = QMap<QString, QMap<QString, int>>;

// The name begins with "label-" (case-sensitive).
bool isPrefixed(const QString &name);

// A strict total order: prefixed names whose number (the text between
// "label-" and the first '_', 0 when it is no integer) is non-empty come
// first, by that number; then prefixed names without one; then every other
// name. Names of one group and one number follow UTF-16 code-unit order.
bool lessThan(const QString &a, const QString &b);

// Bare names of the readable and writable files of folder that match the
// ';'-separated wildcard patterns, ignoring case; no folders, hidden or
// system files. Empty for a missing folder.
QStringList listFolder(const QString &folder, const QString &patterns);

// A decimal boundary list: integers joined by '-', the first one 0.
bool isBoundaryList(const QString &text);

// The current name of an older six-field name (extension included: id, type,
// an extra field, gender, boundaries, content), its index-2 field dropped;
// empty when name is not of that form. A current name whose content holds a
// '_' also splits into six fields, but its index-4 field is no boundary list
// and its index-3 field is one, so it is left alone.
QString currentFormName(const QString &name);

// Adds one name of the folder to counts["count"]["labeled" or "unlabeled"]
// and, for a prefixed name, to counts["type"] and counts["gender"].
void countName(const QString &name, Counts &counts);

struct CountTexts
{
    QString count;   // "总数:%1 已标注:%2 未标注:%3 本次标注:%4 \t"
    QString type;    // "%1:%2 " per type in key order, "未分类" for "", then "\t"
    QString gender;  // the same per gender, "未知性别" for ""
};
// Reading a missing key inserts it with 0, as the window's map does.
CountTexts countTexts(Counts &counts);

struct Filter
{
    bool strict = false;
    QString type;
    QString gender;
    QString content;
    QString curve;  // any non-empty text asks for a boundary list
};
// Whether filter_files lists name.
bool passesFilter(const QString &name, const Filter &filter);

} // namespace FolderListing
