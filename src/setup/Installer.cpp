#include "setup/Installer.h"

#include <cstring>

#include "base/FormatText.h"
#include "base/WindowsFunction.h"
#include "resources/Product.h"
#include "resources/ProductVersion.h"
#include "resources/StringTable.h"
#include "setup/Places.h"
#include "setup/SetupResource.h"
#include "setup/SystemDlls.h"

namespace setup {

namespace {

// The install folder's access list on 2000 and XP, self-relative, as Program Files has it:
// Administrators and SYSTEM may do anything, Users read and run, no one else anything; protected
// from what the parent passes down, and passed down to the files.
alignas(4) const BYTE FolderSecurity[] = {
    1,  0, 0x04, 0x90, 0,    0,    0,    0, 0,  0, 0, 0, 0,    0,    0, 0,
    20, 0, 0,    0,                          // header, list at 20
    2,  0, 76,   0,    3,    0,    0,    0,  // the list: three entries
    0,  3, 24,   0,    0xFF, 0x01, 0x1F, 0,  // all access, inherited
    1,  2, 0,    0,    0,    0,    0,    5, 32, 0, 0, 0, 0x20, 0x02, 0, 0,  // S-1-5-32-544
    0,  3, 20,   0,    0xFF, 0x01, 0x1F, 0,                                 // all access, inherited
    1,  1, 0,    0,    0,    0,    0,    5, 18, 0, 0, 0,                    // S-1-5-18
    0,  3, 24,   0,    0xA9, 0x00, 0x12, 0,  // read and run, inherited
    1,  2, 0,    0,    0,    0,    0,    5, 32, 0, 0, 0, 0x21, 0x02, 0, 0};  // S-1-5-32-545

// Gives an existing empty install folder that list; looked up, as Windows 9x has no lists.
void SecureFolder(const char* folder) {
  const auto setSecurity =
      GET_WINDOWS_FUNCTION(::GetModuleHandleA("advapi32.dll"), SetFileSecurityA);
  // A file system without lists (FAT) has nothing to set.
  if (setSecurity != nullptr) {
    setSecurity(folder, DACL_SECURITY_INFORMATION, const_cast<BYTE*>(FolderSecurity));
  }
}

// Every missing folder of a full path, from the top down; the topmost one it makes goes in
// `made`, unless that holds one already. A drive's or share's root is never made: creating it
// fails, and the folders below it are made all the same. The last one, the folder itself, gets
// `security` when given.
bool MakeFolders(const char* folder, PathText& made, SECURITY_ATTRIBUTES* security = nullptr) {
  const size_t length = std::strlen(folder);
  PathText partial;
  for (size_t i = 0, n = 1; i <= length; i += n) {
    n = i < length ? CharLength(folder + i) : 1;
    if (i < 3 || (i < length && folder[i] != '\\')) continue;
    partial.Assign(folder, i);
    if (!IsFolder(partial.c_str()) &&
        ::CreateDirectoryA(partial.c_str(), i == length ? security : nullptr) && made.empty()) {
      made = partial;
    }
  }
  return IsFolder(folder);
}

bool MakeFolders(const char* folder) {
  PathText made;
  return MakeFolders(folder, made);
}

// Undoes MakeFolders, as far as the folders it made are empty again.
void RemoveMadeFolders(const char* folder, const PathText& made) {
  if (made.empty()) return;
  PathText path(folder);
  while (::RemoveDirectoryA(path.c_str()) && !SameFolder(path.c_str(), made.c_str()) &&
         LastBackslash(path.c_str()) != nullptr) {
    path = FolderOf(path.c_str());
  }
}

// The folder was checked to leave room for either suffix.
PathText WithSuffix(const char* path, const char* suffix) {
  PathText named(path);
  named += suffix;
  return named;
}

PathText FreshPath(const char* path) {
  return WithSuffix(path, NewFileSuffix);
}

// A name.new or name.old of ours, left where a run was stopped: ours to replace.
bool IsScratchName(const char* name) {
  for (const InstalledFile& file : InstalledFiles) {
    if (SameFolder(WithSuffix(file.name, NewFileSuffix).c_str(), name) ||
        SameFolder(WithSuffix(file.name, BackupSuffix).c_str(), name)) {
      return true;
    }
  }
  return false;
}

// Deletes a scratch file, read-only or not; true once it is gone.
bool RemoveScratch(const char* path) {
  ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(path);
  return ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

// The new copy, beside the file it replaces.
bool WriteFresh(const InstalledFile& file, const char* path) {
  const void* bytes = nullptr;
  DWORD size = 0;
  if (!Resource(file.resource, bytes, size)) return false;
  const PathText fresh = FreshPath(path);
  HANDLE handle = ::CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(handle, bytes, size, &written, nullptr) && written == size;
  const bool closed = ::CloseHandle(handle) != FALSE;
  if (!(ok && closed)) ::DeleteFileA(fresh.c_str());
  return ok && closed;
}

// Why an existing file cannot be replaced: 0 when it can, else the text that says why.
UINT ReplaceProblem(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return IDS_FILE_READ_ONLY;
  HANDLE handle =
      ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return IDS_FILE_IN_USE;
  ::CloseHandle(handle);
  return 0;
}

// The new copy takes the file's place, the old one kept under its backup name until the whole
// upgrade is done, alike on 98 and NT: a failure puts the old one back.
bool SwapIn(const char* path, bool& hadOld) {
  const PathText fresh = FreshPath(path);
  const PathText backup = WithSuffix(path, BackupSuffix);
  if (!RemoveScratch(backup.c_str())) return false;
  hadOld = ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  if (hadOld && !::MoveFileA(path, backup.c_str())) return false;
  if (::MoveFileA(fresh.c_str(), path)) return true;
  if (hadOld) ::MoveFileA(backup.c_str(), path);
  return false;
}

void DeleteFreshCopies(const char* folder) {
  for (const InstalledFile& file : InstalledFiles) {
    ::DeleteFileA(FreshPath(Join(folder, file.name).c_str()).c_str());
  }
}

// Puts back the old files of the first `swapped`, and deletes the new copies.
void UndoSwaps(const char* folder, const bool (&hadOld)[4], int swapped) {
  for (int i = swapped - 1; i >= 0; --i) {
    const PathText path = Join(folder, InstalledFiles[i].name);
    RemoveScratch(path.c_str());
    if (hadOld[i]) ::MoveFileA(WithSuffix(path.c_str(), BackupSuffix).c_str(), path.c_str());
  }
  DeleteFreshCopies(folder);
}

void DropBackups(const char* folder, const bool (&hadOld)[4]) {
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    const PathText backup = WithSuffix(Join(folder, InstalledFiles[i].name).c_str(), BackupSuffix);
    if (hadOld[i] && !RemoveScratch(backup.c_str())) DeleteAtNextStart(backup.c_str());
  }
}

bool MakeShortcut(const char* link, const char* target, const char* workingFolder) {
  IShellLinkA* shellLink = nullptr;
  if (FAILED(Dlls().CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkA, reinterpret_cast<void**>(&shellLink)))) {
    return false;
  }
  bool saved = false;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shellLink->SetPath(target)) &&
      SUCCEEDED(shellLink->SetWorkingDirectory(workingFolder)) &&
      SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    WCHAR wide[MAX_PATH];
    if (::MultiByteToWideChar(CP_ACP, 0, link, -1, wide, MAX_PATH) > 0) {
      saved = SUCCEEDED(file->Save(wide, TRUE));
    }
    file->Release();
  }
  shellLink->Release();
  return saved;
}

bool SetString(HKEY key, const char* name, const char* value) {
  return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const char* name, DWORD value) {
  return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

// The stamps of the files the setup carries.
void CarriedStamps(StampText (&stamps)[4]) {
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    const void* bytes = nullptr;
    DWORD size = 0;
    FileStamp stamp;
    if (Resource(InstalledFiles[i].resource, bytes, size)) stamp = {size, Crc32(bytes, size)};
    stamps[i] = FormatStamp(stamp);
  }
}

// The entry, with the stamp of every file written, by which the uninstaller knows them.
bool WriteUninstallEntry(const char* folder, const StampText (&stamps)[4]) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const PathText uninstaller = Join(folder, UninstallerName);
  const PathText monitor = Join(folder, InstalledFiles[0].name);
  LineText value;
  bool ok = true;
  FormatLoadedText(value.data(), LineText::Capacity() + 1, LoadText(IDS_DISPLAY_NAME).c_str(),
                   VS_VERSION);
  ok = SetString(key, "DisplayName", value.c_str()) && ok;
  ok = SetString(key, "DisplayVersion", VS_VERSION) && ok;
  ok = SetString(key, "Publisher", product::CompanyKey) && ok;
  FormatText(value.data(), LineText::Capacity() + 1, "%s,0", monitor.c_str());
  ok = SetString(key, "DisplayIcon", value.c_str()) && ok;
  ok = SetString(key, "InstallLocation", folder) && ok;
  FormatText(value.data(), LineText::Capacity() + 1, "\"%s\"", uninstaller.c_str());
  ok = SetString(key, "UninstallString", value.c_str()) && ok;
  FormatText(value.data(), LineText::Capacity() + 1, "\"%s\" /S", uninstaller.c_str());
  ok = SetString(key, "QuietUninstallString", value.c_str()) && ok;
  ok = SetNumber(key, "NoModify", 1) && ok;
  ok = SetNumber(key, "NoRepair", 1) && ok;
  ok = SetNumber(key, "EstimatedSize", EstimatedSizeKB(InstalledBytes())) && ok;
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    ok = SetString(key, InstalledFiles[i].name, stamps[i].c_str()) && ok;
  }
  ::RegCloseKey(key);
  return ok;
}

// The entry as it was before this run: the earlier copy's, or none.
void RestoreEntry(bool hadEntry, const char* earlier, const StampText (&stamps)[4]) {
  if (hadEntry) {
    WriteUninstallEntry(earlier, stamps);
  } else {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey);
  }
}

// Runs one step until it works or the user gives up.
template <class Work>
bool Attempt(Progress& progress, UINT failure, const char* path, Work work) {
  while (!work()) {
    if (!progress.Retry(TextWithPath(failure, path).c_str())) return false;
  }
  return true;
}

int InstalledIndex(const char* name) {
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    if (SameFolder(InstalledFiles[i].name, name)) return i;
  }
  return -1;
}

// The Start-menu shortcuts to `folder`, in the first menu folder that can be made: all users',
// else the user's own (a file may hold the name of the first).
bool MakeMenu(const char* folder, Progress* progress, int& done, int total) {
  PathText menus[2];
  const int menuCount = MenuFolders(menus);
  const char* menu = nullptr;
  auto makeMenu = [&] {
    for (int m = 0; m < menuCount && menu == nullptr; ++m) {
      if (MakeFolders(menus[m].c_str())) menu = menus[m].c_str();
    }
    return menu != nullptr;
  };
  if (progress == nullptr) {
    if (!makeMenu()) return false;
  } else if (!Attempt(*progress, IDS_CANNOT_CREATE_MENU, menuCount > 0 ? menus[0].c_str() : "",
                      makeMenu)) {
    return false;
  }
  for (const Shortcut& shortcut : MenuShortcuts) {
    const PathText link = ShortcutPath(menu, shortcut.name);
    const PathText target = Join(folder, shortcut.target);
    auto make = [&] { return MakeShortcut(link.c_str(), target.c_str(), folder); };
    if (progress == nullptr) {
      make();
      continue;
    }
    if (!Attempt(*progress, IDS_CANNOT_CREATE_SHORTCUT, link.c_str(), make)) return false;
    Report(*progress, LoadText(IDS_CREATED_SHORTCUT).c_str(), link.c_str(), ++done, total);
  }
  return true;
}

// A first install that stops takes its shortcuts back.
void RemoveMenu() {
  PathText menus[2];
  const int menuCount = MenuFolders(menus);
  for (int m = 0; m < menuCount; ++m) {
    for (const Shortcut& shortcut : MenuShortcuts) {
      ::DeleteFileA(ShortcutPath(menus[m].c_str(), shortcut.name).c_str());
    }
    ::RemoveDirectoryA(menus[m].c_str());
  }
}

// After a move, once the new copy is whole: the earlier folder's files that are ours (by the
// stamps recorded for it, or the same bytes as ours), and the folder once empty.
void RemoveEarlier(const char* earlier, const StampText (&stamps)[4], Progress& progress, int done,
                   int total) {
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    const PathText path = Join(earlier, InstalledFiles[i].name);
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    UINT verb = IDS_KEPT_CHANGED;
    if (IsOurs(path.c_str(), InstalledFiles[i], stamps[i].c_str())) {
      verb = RemoveScratch(path.c_str())       ? IDS_DELETED
             : DeleteAtNextStart(path.c_str()) ? IDS_DELETED_AT_NEXT_START
                                               : IDS_COULD_NOT_DELETE;
    }
    Report(progress, LoadText(verb).c_str(), path.c_str(), done, total);
    RemoveScratch(FreshPath(path.c_str()).c_str());
    RemoveScratch(WithSuffix(path.c_str(), BackupSuffix).c_str());
  }
  if (::RemoveDirectoryA(earlier))
    Report(progress, LoadText(IDS_REMOVED).c_str(), earlier, done, total);
}

}  // namespace

PathText DefaultFolder() {
  PathText folder;
  if (InstalledFolder(folder)) return folder;
  PathText programFiles;
  if (!ReadString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                  "ProgramFilesDir", programFiles)) {
    programFiles = "C:\\Program Files";
  }
  if (!JoinPath(programFiles.c_str(), ProductFolder, folder)) folder = "C:\\Varistep Monitor";
  return folder;
}

uint64_t InstalledBytes() {
  uint64_t bytes = 0;
  for (const InstalledFile& file : InstalledFiles) {
    const void* data = nullptr;
    DWORD size = 0;
    if (Resource(file.resource, data, size)) bytes += size;
  }
  return bytes;
}

FolderUse CheckInstallFolder(const char* folder) {
  PathText installed;
  const bool recorded = InstalledFolder(installed) && SameFolder(installed.c_str(), folder);
  StampText stamps[4];
  if (recorded) RecordedStamps(stamps);
  PathText pattern;
  if (!JoinPath(folder, "*", pattern)) return FolderUse::OtherFiles;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // Missing, or a file of that name, which no folder can be made over.
    return ::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES ? FolderUse::Free
                                                                   : FolderUse::OtherFiles;
  }
  // File by file: one of our names is ours when its stamp is the one recorded for this folder,
  // or its bytes are ours, whatever the registry says.
  bool ours = false;
  bool others = false;
  bool foreign = false;
  do {
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) {
      continue;
    }
    const int index = InstalledIndex(found.cFileName);
    if (index >= 0) {
      foreign = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                !IsOurs(Join(folder, found.cFileName).c_str(), InstalledFiles[index],
                        stamps[index].c_str());
      ours = true;
    } else if (IsScratchName(found.cFileName)) {
      ours = true;
    } else {
      others = true;
    }
  } while (!foreign && ::FindNextFileA(search, &found));
  ::FindClose(search);
  if (foreign) return FolderUse::OtherProgram;
  if (ours || (recorded && others)) return FolderUse::Ours;
  return others ? FolderUse::OtherFiles : FolderUse::Free;
}

bool StartsAtLogOn() {
  PathText folder;
  PathText startup;
  if (!InstalledFolder(folder) || !ShellFolder(CSIDL_STARTUP, startup)) return true;
  return ::GetFileAttributesA(ShortcutPath(startup.c_str(), StartupShortcut).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

bool Install(const char* folder, bool startAtLogOn, Progress& progress) {
  const int files = CountOf(InstalledFiles);
  // Closing, the files, the entry, the shortcuts, the log-on shortcut, an earlier folder.
  const int total = 1 + files + 1 + CountOf(MenuShortcuts) + 1 + 1;
  int done = 0;
  progress.Step(LoadText(IDS_CLOSING).c_str(), done, total);
  CloseRunningCopies();
  ++done;

  // Nothing of the installed copy goes before the new one is whole: a move removes the earlier
  // folder last, and a failure before that puts back the files, the entry and the shortcuts.
  PathText earlier;
  const bool hadEntry = InstalledFolder(earlier);
  const bool moving = hadEntry && !SameFolder(earlier.c_str(), folder);
  StampText earlierStamps[4];
  RecordedStamps(earlierStamps);
  PathText made;
  bool hadOld[4] = {};
  int swapped = 0;
  auto undo = [&](bool entry) {
    UndoSwaps(folder, hadOld, swapped);
    if (entry) RestoreEntry(hadEntry, earlier.c_str(), earlierStamps);
    RemoveMadeFolders(folder, made);
    return false;
  };

  // On 2000 and XP a new or empty folder gets the access list of Program Files: no user could
  // put a DLL beside uninstall.exe, which an administrator runs, or swap a new copy before its
  // rename.
  const bool secure = IsWindows2000OrLater() && CheckInstallFolder(folder) == FolderUse::Free;
  SECURITY_ATTRIBUTES security = {sizeof security, const_cast<BYTE*>(FolderSecurity), FALSE};
  if (!Attempt(progress, IDS_CANNOT_CREATE_FOLDER, folder,
               [&] { return MakeFolders(folder, made, secure ? &security : nullptr); })) {
    return undo(false);
  }
  if (secure && made.empty()) SecureFolder(folder);
  // What an earlier uninstall left for the next start there would delete the new files.
  if (!Attempt(progress, IDS_RESTART_FIRST, folder, [&] { return WithdrawDeletes(folder); })) {
    return undo(false);
  }
  // All new copies first, then all swapped in: a failure before the swap changes nothing.
  for (const InstalledFile& file : InstalledFiles) {
    const PathText path = Join(folder, file.name);
    if (!Attempt(progress, IDS_CANNOT_WRITE_FILE, path.c_str(),
                 [&] { return WriteFresh(file, path.c_str()); })) {
      return undo(false);
    }
  }
  for (const InstalledFile& file : InstalledFiles) {
    const PathText path = Join(folder, file.name);
    UINT problem = 0;
    while ((problem = ReplaceProblem(path.c_str())) != 0) {
      if (!progress.Retry(TextWithPath(problem, path.c_str()).c_str())) return undo(false);
    }
  }
  for (const InstalledFile& file : InstalledFiles) {
    const PathText path = Join(folder, file.name);
    while (!SwapIn(path.c_str(), hadOld[swapped])) {
      // Checked just before, so rare: say exactly what is left.
      LineText text;
      FormatLoadedText(text.data(), LineText::Capacity() + 1, LoadText(IDS_SWAP_FAILED).c_str(),
                       swapped, files, path.c_str());
      if (!progress.Retry(text.c_str())) return undo(false);
    }
    ++swapped;
    Report(progress, LoadText(IDS_INSTALLED).c_str(), path.c_str(), ++done, total);
  }
  // Recorded once the files are in place.
  StampText stamps[4];
  CarriedStamps(stamps);
  if (!Attempt(progress, IDS_CANNOT_WRITE_ENTRY, UninstallKey,
               [&] { return WriteUninstallEntry(folder, stamps); })) {
    return undo(true);
  }
  progress.Step(LoadText(IDS_ENTRY_ADDED).c_str(), ++done, total);

  // The user's own Startup folder: the user sees the shortcut there and can remove it.
  PathText startup;
  const bool haveStartup = ShellFolder(CSIDL_STARTUP, startup);
  const PathText startupLink = ShortcutPath(startup.c_str(), StartupShortcut);
  const PathText monitor = Join(folder, InstalledFiles[0].name);
  if (!MakeMenu(folder, &progress, done, total) ||
      (startAtLogOn && !Attempt(progress, IDS_CANNOT_CREATE_SHORTCUT, startupLink.c_str(), [&] {
         return haveStartup && MakeFolders(startup.c_str()) &&
                MakeShortcut(startupLink.c_str(), monitor.c_str(), folder);
       }))) {
    // The earlier copy's shortcuts lead to it again; a first install's go.
    if (hadEntry) {
      int unused = 0;
      MakeMenu(earlier.c_str(), nullptr, unused, total);
    } else {
      RemoveMenu();
    }
    return undo(true);
  }
  ++done;
  if (startAtLogOn) {
    Report(progress, LoadText(IDS_CREATED_SHORTCUT).c_str(), startupLink.c_str(), done, total);
  } else if (haveStartup && ::DeleteFileA(startupLink.c_str())) {
    // An earlier install's.
    Report(progress, LoadText(IDS_DELETED).c_str(), startupLink.c_str(), done, total);
  }
  DropBackups(folder, hadOld);
  if (moving) RemoveEarlier(earlier.c_str(), earlierStamps, progress, ++done, total);
  return true;
}

}  // namespace setup
