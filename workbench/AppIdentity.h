// The program's identity for Qt and for the window title.
#pragma once

namespace AppIdentity {

inline constexpr char kOrganizationDomain[] = "zorvel.org";
inline constexpr char kOrganizationName[] = "Kestuna";
inline constexpr char kApplicationName[] = "zorvel";
inline constexpr char kApplicationVersion[] = "1.0.0";

} // namespace AppIdentity
