// The number and choice dialogs of the segment edits go through these two
// functions, so that a test can read their texts and give the answers.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

namespace InputDialogs {

// Qt's integer input dialog; false when cancelled, *value untouched then.
bool getInt(QWidget *parent, const QString &title, const QString &label, int initial, int min,
            int max, int step, int *value);
// Qt's item input dialog over items, current the index shown first (-1
// none); false when cancelled.
bool getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
             int current, bool editable, QString *item);

using IntHandler = std::function<bool(const QString &title, const QString &label, int initial,
                                      int min, int max, int *value)>;
using ItemHandler = std::function<bool(const QString &title, const QString &label,
                                       const QStringList &items, int current, QString *item)>;

// GUI thread. Replace the dialogs; an empty handler brings the real one back.
void setIntHandler(IntHandler handler);
void setItemHandler(ItemHandler handler);

} // namespace InputDialogs
