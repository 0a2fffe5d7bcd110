#include "setup/SystemDlls.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// FormatText calls msvcrt's _vsnprintf through this import slot; the setup fills it from the
// msvcrt.dll of the system folder instead of importing it by name.
using VsnprintfFunction = WINDOWS_FUNCTION(_vsnprintf);
extern "C" VsnprintfFunction vsnprintfSlot __asm__("__imp___vsnprintf");

namespace {

int __cdecl NoFormatting(char* text, size_t size, const char*, va_list) {
  if (size > 0) text[0] = '\0';
  return 0;
}

setup::SystemDllFunctions g_functions = {};

// The system folder's copy, and the dependencies it loads from there first.
HMODULE LoadFromSystem(const char* name, char (&path)[MAX_PATH]) {
  const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length + 1 + std::strlen(name) >= MAX_PATH) return nullptr;
  path[length] = '\\';
  std::memcpy(path + length + 1, name, std::strlen(name) + 1);
  return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

extern "C" {
VsnprintfFunction vsnprintfSlot = &NoFormatting;
}

namespace setup {

// Fills the slot of that name; false when the module is missing or lacks it.
#define TAKE(module, name) ((f.name = GET_WINDOWS_FUNCTION(module, name)) != nullptr)

bool LoadSystemDlls(char (&missing)[MAX_PATH]) {
  SystemDllFunctions& f = g_functions;
  HMODULE msvcrt = LoadFromSystem("msvcrt.dll", missing);
  const VsnprintfFunction vsnprintf = GET_WINDOWS_FUNCTION(msvcrt, _vsnprintf);
  if (vsnprintf == nullptr) return false;
  vsnprintfSlot = vsnprintf;
  // In the order of their dependencies: a DLL loaded later finds these already loaded.
  HMODULE comctl32 = LoadFromSystem("comctl32.dll", missing);
  if (!TAKE(comctl32, InitCommonControls)) return false;
  HMODULE ole32 = LoadFromSystem("ole32.dll", missing);
  if (!TAKE(ole32, CoInitialize) || !TAKE(ole32, CoUninitialize) ||
      !TAKE(ole32, CoCreateInstance)) {
    return false;
  }
  HMODULE shell32 = LoadFromSystem("shell32.dll", missing);
  return TAKE(shell32, SHGetSpecialFolderLocation) && TAKE(shell32, SHGetPathFromIDListA) &&
         TAKE(shell32, SHGetMalloc) && TAKE(shell32, SHBrowseForFolderA);
}

#undef TAKE

void ProtectDllSearch() {
  // XP SP1 and later; before it, only the preloads below protect.
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
  const auto setDllDirectory = win32::FunctionOf<SetDllDirectoryFunction>(
      ::GetModuleHandleA("kernel32.dll"), "SetDllDirectoryA");
  if (setDllDirectory != nullptr) setDllDirectory("");
  static const char* const Later[] = {"uxtheme.dll",  "version.dll",  "userenv.dll", "setupapi.dll",
                                      "apphelp.dll",  "linkinfo.dll", "ntshrui.dll", "shfolder.dll",
                                      "oleaut32.dll", "oleacc.dll",   "clbcatq.dll"};
  // One that the system lacks is not loaded later either.
  char path[MAX_PATH];
  for (const char* name : Later) LoadFromSystem(name, path);
}

const SystemDllFunctions& Dlls() {
  return g_functions;
}

}  // namespace setup
