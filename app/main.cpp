// The program: the application's identity, the settings format, the main
// window and the event loop.
#include <QApplication>
#include <QSettings>

#include "workbench/AppIdentity.h"
#include "workbench/main_window.h"

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationDomain(QLatin1String(AppIdentity::kOrganizationDomain));
    QCoreApplication::setOrganizationName(QLatin1String(AppIdentity::kOrganizationName));
    QCoreApplication::setApplicationName(QLatin1String(AppIdentity::kApplicationName));
    QCoreApplication::setApplicationVersion(QLatin1String(AppIdentity::kApplicationVersion));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    QApplication app(argc, argv);
    Zorvel window(nullptr);
    window.show();
    return app.exec();
}
