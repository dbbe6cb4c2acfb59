/*
 * Decides from a base name and the dialog's type choices whether a file is exported, and turns its
 * boundary text into table lines.
 */
#include "batch/ExportTable.h"

#include "batch/LabelFileName.h"
#include "batch/LabelTableNames.h"

#include <QVector>

namespace ExportTable {

bool exported_type(const QString &base, const QMap<QString, TypeChoice> &types, QString *type)
{
    type->clear();
    if (!LabelFileName::is_labelled_text(base) || !label_table_can_hold(base))
        return false;
    const QString t = LabelFileName::split_fields(base).at(LabelFileName::Type);
    const auto it = types.constFind(t);
    if (it == types.constEnd() || !it->exported)
        return false;
    *type = t;
    return true;
}

QStringList lines_for(const QString &recording, const QString &times, bool forced_silence)
{
    QVector<double> x = BoundaryList::parse(times);
    // Forced silence turns boundaries 0, 5, 9, 20 into 0, 20; the next step makes that 0, 20, 20,
    // whose empty last pair survives through KeepZeroLength.
    if (forced_silence && x.size() > 2)
        x = {x.first(), x.last()};
    if (x.size() == 2)
        x.append(x.last());
    return LabelTabLine::lines_from_boundaries(recording, x, LabelTabLine::KeepZeroLength);
}

}  // namespace ExportTable
