// Every warning and yes-or-no question of the main window goes through these
// two functions, so that a test can read the texts and give the answers.
#pragma once

#include <functional>

#include <QString>

class QPoint;
class QWidget;

namespace MessageBoxes {

// A warning box with an empty title and one OK button.
void warning(QWidget *parent, const QString &text);
// A question box with the buttons Yes and No and no default button; true
// only for Yes.
bool question(QWidget *parent, const QString &title, const QString &text);
// The same question placed on the screen: the box's top-left corner at
// anchor (global coordinates), raised by half the box's preferred height.
// A replacement handler gets it like any other question.
bool question(QWidget *parent, const QString &title, const QString &text, const QPoint &anchor);

using WarningHandler = std::function<void(QWidget *parent, const QString &text)>;
using QuestionHandler =
    std::function<bool(QWidget *parent, const QString &title, const QString &text)>;

// GUI thread. Replace the boxes; an empty handler brings the real box back.
void setWarningHandler(WarningHandler handler);
void setQuestionHandler(QuestionHandler handler);

} // namespace MessageBoxes
