// Win32 only.
#include <windows.h>

#include "base/WindowsVersion.h"

static_assert(PlatformWin32s == VER_PLATFORM_WIN32s, "the system's platform ids");
static_assert(PlatformWin32Windows == VER_PLATFORM_WIN32_WINDOWS, "the system's platform ids");
static_assert(PlatformWin32Nt == VER_PLATFORM_WIN32_NT, "the system's platform ids");

VersionFields ReadWindowsVersion() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = 148;  // the plain (not EX) record, which every Windows accepts
  static_assert(sizeof info == 148, "the plain record");
  // On failure the zeroed record reads as platform 0: the 9x path.
  ::GetVersionExA(&info);
  return VersionFields{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}
