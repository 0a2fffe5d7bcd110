// Win32 only: include from Win32 sources, never from a portable one.
//
// Functions newer than Windows 98 SE are looked up at run time, so that the programs still load
// where they are missing; the import gate keeps them out of the import table. The pointer's type
// is the SDK's own declaration of the function, so a hand-written signature that does not match
// cannot compile, and the name looked up is the one the type came from:
//
//   static const auto getAncestor = GET_WINDOWS_FUNCTION(user32, GetAncestor);
//   if (getAncestor == nullptr) { ...the fallback... }
//
// Kept in base, below every folder, because the setup (which uses nothing of the window framework)
// and the programs' window folders both need it.
#pragma once

#include <windows.h>

// The type of a pointer to ::name as the SDK declares it, for slots filled by the lookup.
#define WINDOWS_FUNCTION(name) decltype(&::name)

// ::name exported by `module` (a loaded module's handle), or null where the module is null or
// does not export it.
#define GET_WINDOWS_FUNCTION(module, name) \
  ::win32::FunctionOf<WINDOWS_FUNCTION(name)>(module, #name)

namespace win32 {

inline FARPROC ExportOf(HMODULE module, const char* name) {
  return module != nullptr ? ::GetProcAddress(module, name) : nullptr;
}

template <class Function>
Function FunctionOf(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(ExportOf(module, name)));
}

}  // namespace win32
