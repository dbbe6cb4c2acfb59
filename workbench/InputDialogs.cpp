/*
 * Asks for a number or an item through a replaceable handler if one is set, otherwise through Qt's
 * modal dialog; the answer goes to the out parameter and the return value tells whether one was
 * given.
 */
#include "workbench/InputDialogs.h"

#include <QInputDialog>

namespace InputDialogs {
namespace {

IntHandler &intHandler()
{
    // Built on first use and kept for the whole run, so a handler stays in force until it is
    // replaced.
    static IntHandler handler;
    return handler;
}

ItemHandler &itemHandler()
{
    static ItemHandler handler;
    return handler;
}

} // namespace

bool getInt(QWidget *parent, const QString &title, const QString &label, int initial, int min,
            int max, int step, int *value)
{
    // The handler gets neither parent nor step.
    if (intHandler())
        return intHandler()(title, label, initial, min, max, value);
    bool ok = false;
    const int answer = QInputDialog::getInt(parent, title, label, initial, min, max, step, &ok);
    if (ok)
        *value = answer;
    return ok;
}

bool getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
             int current, bool editable, QString *item)
{
    if (itemHandler())
        return itemHandler()(title, label, items, current, item);
    bool ok = false;
    const QString answer =
        QInputDialog::getItem(parent, title, label, items, current, editable, &ok);
    if (ok)
        *item = answer;
    return ok;
}

void setIntHandler(IntHandler handler)
{
    intHandler() = std::move(handler);
}

void setItemHandler(ItemHandler handler)
{
    itemHandler() = std::move(handler);
}

} // namespace InputDialogs
