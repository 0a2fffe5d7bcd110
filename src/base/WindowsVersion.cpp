/*
 * Turns the version record read at start-up into a family and version class, and the other
 * predicates are derived from that.
 */
#include "base/WindowsVersion.h"

OsKind KindOfWindows(const VersionFields& version) {
  // Platform ids 0 and 1 sort below the NT id 2, so both count as 9x whatever the version number
  // is.
  if (version.platformId < PlatformWin32Nt) return OsKind::Windows9x;
  // Every version 5 after 2000 (XP, XP x64, Server 2003) counts as XP.
  if (version.major == 5) return version.minor == 0 ? OsKind::Windows2000 : OsKind::WindowsXp;
  return OsKind::OtherNt;
}

bool IsNtFamily(const VersionFields& version) {
  return KindOfWindows(version) != OsKind::Windows9x;
}

bool IsWindows2000OrLater(const VersionFields& version) {
  // For example, NT 4.0 (platform 2, major 4) is false and Windows 2000 (5.0) is true.
  return version.platformId == PlatformWin32Nt && version.major >= 5;
}

bool IsExtendedShell(const VersionFields& version) {
  return IsWindows2000OrLater(version);
}
