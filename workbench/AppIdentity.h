// The program's identity for Qt and for the window title.
#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QSettings>

namespace AppIdentity {

inline constexpr char kOrganizationDomain[] = "zorvel.org";
inline constexpr char kOrganizationName[] = "Kestuna";
inline constexpr char kApplicationName[] = "zorvel";
inline constexpr char kApplicationVersion[] = "1.0.0";

// The start-up steps that precede the application object: the identity and
// the default settings format (no settings object is ever made).
inline void apply()
{
    QCoreApplication::setOrganizationDomain(QLatin1String(kOrganizationDomain));
    QCoreApplication::setOrganizationName(QLatin1String(kOrganizationName));
    QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
    QCoreApplication::setApplicationVersion(QLatin1String(kApplicationVersion));
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

} // namespace AppIdentity
