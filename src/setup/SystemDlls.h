// The DLLs the setup program uses beyond the four every Windows loads from its own folder
// (kernel32, user32, gdi32, advapi32): loaded by their full path in the system folder, never by
// name, so that a DLL of the same name in the folder the setup was started from (a downloads
// folder) or beside the uninstaller's copy is never loaded.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include "base/WindowsFunction.h"

namespace setup {

// Typed as the SDK declares them.
struct SystemDllFunctions {
  WINDOWS_FUNCTION(InitCommonControls) InitCommonControls;
  WINDOWS_FUNCTION(CoInitialize) CoInitialize;
  WINDOWS_FUNCTION(CoUninitialize) CoUninitialize;
  WINDOWS_FUNCTION(CoCreateInstance) CoCreateInstance;
  WINDOWS_FUNCTION(SHGetSpecialFolderLocation) SHGetSpecialFolderLocation;
  WINDOWS_FUNCTION(SHGetPathFromIDListA) SHGetPathFromIDListA;
  WINDOWS_FUNCTION(SHGetMalloc) SHGetMalloc;
  WINDOWS_FUNCTION(SHBrowseForFolderA) SHBrowseForFolderA;
};

// Loads them all, msvcrt first for the printf of FormatText; false, with the file that failed in
// `missing`, when one cannot be loaded or lacks a function. Before it, FormatText writes "".
bool LoadSystemDlls(char (&missing)[MAX_PATH]);
// Before the first window: DLLs that the system's DLLs load later by name (comctl32 6 its theme
// DLL, shell32 its helpers) come from the system folder, not the setup's own folder or the
// current one. Each is loaded now by its full path where the system has it, and the current
// folder leaves the search where the system lets it go (XP SP1 and later).
void ProtectDllSearch();
// Valid once LoadSystemDlls succeeded.
const SystemDllFunctions& Dlls();

}  // namespace setup
