// Every message box of the batch dialogs goes through these functions, so
// that a test can read the texts instead of answering a modal box.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace BatchMessages {

// GUI thread. A warning box with an empty title and one OK button.
void warning(QWidget *parent, const QString &text);
// GUI thread. An information box with an empty title and one OK button.
void information(QWidget *parent, const QString &text);

using Handler = std::function<void(QWidget *parent, const QString &text)>;

// GUI thread. Replace the boxes; an empty handler brings the real box back.
void setWarningHandler(Handler handler);
void setInformationHandler(Handler handler);

} // namespace BatchMessages
