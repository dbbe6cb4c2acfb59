/*
 * Delivers the batch dialogs' texts through a handler if one is set and through a modal
 * QMessageBox otherwise. The setters and the display functions share the two handlers through
 * accessor functions.
 */
#include "batch/BatchMessages.h"

#include <QMessageBox>

namespace BatchMessages {
namespace {

Handler &warningHandler()
{
    // Constructed empty on first use; an empty std::function tests false, which selects the real
    // box.
    static Handler handler;
    return handler;
}

Handler &informationHandler()
{
    static Handler handler;
    return handler;
}

} // namespace

void warning(QWidget *parent, const QString &text)
{
    if (warningHandler()) {
        warningHandler()(parent, text);
        return;
    }
    QMessageBox::warning(parent, QString(), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    if (informationHandler()) {
        informationHandler()(parent, text);
        return;
    }
    QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
}

void setWarningHandler(Handler handler)
{
    warningHandler() = std::move(handler);
}

void setInformationHandler(Handler handler)
{
    informationHandler() = std::move(handler);
}

} // namespace BatchMessages
