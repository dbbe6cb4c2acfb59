/*
 * Passes warnings on to BatchMessages and asks yes-or-no questions through one replaceable
 * handler, or a QMessageBox when none is set. Both question overloads consult the same handler,
 * while the warning handler is handed over to BatchMessages.
 */
#include "workbench/MessageBoxes.h"

#include "batch/BatchMessages.h"

#include <QMessageBox>
#include <QPoint>

namespace MessageBoxes {
namespace {

QuestionHandler &questionHandler()
{
    static QuestionHandler handler;
    return handler;
}

} // namespace

// Warnings share the batch dialogs' box, so one replacement serves both.
void warning(QWidget *parent, const QString &text)
{
    BatchMessages::warning(parent, text);
}

bool question(QWidget *parent, const QString &title, const QString &text)
{
    if (questionHandler())
        return questionHandler()(parent, title, text);
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::NoButton)
        == QMessageBox::Yes;
}

bool question(QWidget *parent, const QString &title, const QString &text, const QPoint &anchor)
{
    if (questionHandler())
        return questionHandler()(parent, title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::NoButton);
    // The box is not shown yet, so its height comes from sizeHint(): with 120 pixels and an anchor
    // y of 500 the top edge goes to 440, which centres the box vertically on the anchor.
    box.move(anchor - QPoint(0, box.sizeHint().height() / 2));
    return box.exec() == QMessageBox::Yes;
}

void setWarningHandler(WarningHandler handler)
{
    BatchMessages::setWarningHandler(std::move(handler));
}

void setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

} // namespace MessageBoxes
