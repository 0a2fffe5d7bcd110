// The running Windows version as GetVersionExA gives it, read once at start-up, and the facts
// every folder decides from it: the family, the version class and what the shell can do. A
// failed query reads as all zeros: platform 0, the oldest family.
#pragma once

#include <cstdint>

struct VersionFields {
  uint32_t platformId, major, minor;
};

// Platform ids as the system reports them (VER_PLATFORM_WIN32s, _WINDOWS, _NT).
constexpr uint32_t PlatformWin32s = 0;
constexpr uint32_t PlatformWin32Windows = 1;
constexpr uint32_t PlatformWin32Nt = 2;

// The Windows family and version class.
enum class OsKind : int { Windows9x = 0, OtherNt = 1, Windows2000 = 2, WindowsXp = 3 };

OsKind KindOfWindows(const VersionFields& version);

// The NT family: access lists, delayed moves, no VxDs. Platform ids 0 (Win32s) and 1 (9x) are
// the 9x family whatever the version number says; any later id counts as NT.
bool IsNtFamily(const VersionFields& version);

// NT from version 5 on: the Global\ namespace of kernel objects and inherited access lists.
bool IsWindows2000OrLater(const VersionFields& version);

// Balloons and icon state in the notification area: NT shells from version 5 on.
bool IsExtendedShell(const VersionFields& version);

// Reads the running system's version; defined in the Win32 build only (WindowsVersionWin32.cpp).
VersionFields ReadWindowsVersion();
