// The program: the application's identity, the settings format, the main
// window and the event loop.
#include <QApplication>

#include "workbench/AppIdentity.h"
#include "workbench/main_window.h"

int main(int argc, char **argv)
{
    AppIdentity::apply();

    QApplication app(argc, argv);
    // Destroyed before the application object: its destructor frees the
    // VAD handle and unloads the model.
    Zorvel window(nullptr);
    window.show();
    return app.exec();
}
