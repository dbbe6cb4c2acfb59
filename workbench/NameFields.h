// The fields of a labelled-file name as the file pane and the loader read
// them: id, type, gender, boundary list and content.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace NameFields {

enum Field { Id = 0, Type = 1, Gender = 2, Times = 3, Content = 4 };

// The base name (cut at the last '.') split at '_', empty fields kept.
QStringList baseFields(const QString &fileName);

// Base name begins with "label-" and has five or more fields.
bool isLabelled(const QStringList &fields);

// A boundary list read as numbers: split at '-', empty entries kept, text
// that is no number read as 0.
QVector<double> boundaries(const QString &times);

} // namespace NameFields
