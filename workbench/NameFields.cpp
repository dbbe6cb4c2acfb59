/*
 * Splits a file name into its fields, tests them for a label and reads a boundary list as numbers.
 */
#include "workbench/NameFields.h"

namespace NameFields {

QStringList baseFields(const QString &fileName)
{
    // "label-3_a.b.wav" is cut to "label-3_a.b"; a name without a dot is used whole.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    return base.split(QLatin1Char('_'), Qt::KeepEmptyParts);
}

bool isLabelled(const QStringList &fields)
{
    return fields.size() >= 5 && fields.first().startsWith(QLatin1String("label-"));
}

QVector<double> boundaries(const QString &times)
{
    QVector<double> values;
    for (const QString &entry : times.split(QLatin1Char('-'), Qt::KeepEmptyParts))
        values.append(entry.toDouble());
    return values;
}

} // namespace NameFields
