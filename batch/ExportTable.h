// What the export dialog writes for one labelled recording: which files it
// takes and the label-table lines of a file's boundary list.
//
// Plain functions of strings: safe on any thread.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace ExportTable {

// How one sound type is exported, from the dialog's type table.
struct TypeChoice
{
    bool exported = false;        // "是否导出"
    bool forced_silence = false;  // "强制静音"
};

// The sound type under which a file is exported: field 1 of a labelled
// base name ("label-", five or more fields) whose type is marked for export;
// empty (and false) for any other name, and for one holding a tab or a line
// break, which no table line can carry.
bool exported_type(const QString &base, const QMap<QString, TypeChoice> &types, QString *type);

// The lines of one recording: one per neighbouring pair of its boundary
// list, zero-length pairs included. Forced silence keeps the first and last
// boundary only; a list of exactly two entries first gets its last entry
// once more, so it ends with a speech line of length 0.
QStringList lines_for(const QString &recording, const QString &times, bool forced_silence);

}  // namespace ExportTable
