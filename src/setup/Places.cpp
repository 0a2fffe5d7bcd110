#include "setup/Places.h"

#include <cstring>

#include "base/FormatText.h"
#include "base/WindowsVersion.h"
#include "resources/Product.h"
#include "resources/StringTable.h"
#include "setup/SetupResource.h"
#include "setup/SystemDlls.h"

namespace setup {

namespace {

// Taken by the setup and by the uninstaller's copy for the whole of their work, in every session
// where the system has the Global namespace (2000 and later).
constexpr const char* SetupMutex = "Global\\Corvalith.VaristepMonitor.Setup";
constexpr size_t GlobalPrefix = 7;

// Its access list, self-relative: everyone may wait on it (SYNCHRONIZE, MUTANT_QUERY_STATE,
// READ_CONTROL) and no one else may change its list but the owner the system gives it.
alignas(4) const BYTE MutexSecurity[] = {
    1, 0, 0x04, 0x80, 0,    0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0,  // header, list at 20
    2, 0, 28,   0,    1,    0, 0,    0,                                       // the list: one entry
    0, 0, 20,   0,    0x01, 0, 0x12, 0,                                       // allowed, the mask
    1, 1, 0,    0,    0,    0, 0,    1, 0, 0, 0, 0};                          // S-1-1-0, everyone

// A running copy's window: on the screen, or parked in the tray under its hidden owner, where
// FindWindow, which sees top-level windows only, does not find it.
HWND FindRunningCopy() {
  HWND window = ::FindWindowA(product::WindowClass, product::WindowCaption);
  for (HWND owner = ::FindWindowExA(nullptr, nullptr, product::HiddenOwnerClass, nullptr);
       window == nullptr && owner != nullptr;
       owner = ::FindWindowExA(nullptr, owner, product::HiddenOwnerClass, nullptr)) {
    window = ::FindWindowExA(owner, nullptr, product::WindowClass, product::WindowCaption);
  }
  return window;
}

// A buffer for a whole file, of any size.
class Buffer {
 public:
  explicit Buffer(size_t size)
      : bytes_(static_cast<char*>(::VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {}
  ~Buffer() {
    if (bytes_ != nullptr) ::VirtualFree(bytes_, 0, MEM_RELEASE);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  char* Bytes() const { return bytes_; }

 private:
  char* bytes_;
};

bool WriteWhole(const char* path, const char* bytes, size_t size) {
  HANDLE file =
      ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  return ::CloseHandle(file) && ok;
}

// Windows 9x deletes at the next start from WININIT.INI, which takes short paths only. Adds the
// line for `add` and withdraws those in `withdraw`'s folder, either may be null. The file is read
// whole, of any size, and replaced by a whole new one: a write that fails leaves it as it was.
bool EditWininit(const char* add, const char* withdraw) {
  char windows[MAX_PATH] = {};
  const UINT windowsLength = ::GetWindowsDirectoryA(windows, MAX_PATH);
  PathText ini;
  if (windowsLength == 0 || windowsLength >= MAX_PATH || !JoinPath(windows, "WININIT.INI", ini)) {
    return false;
  }
  DWORD length = 0;
  HANDLE file = ::CreateFileA(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool exists = file != INVALID_HANDLE_VALUE;
  if (exists) {
    length = ::GetFileSize(file, nullptr);
    if (length == INVALID_FILE_SIZE || length > 0x10000000u) {
      ::CloseHandle(file);
      return false;
    }
  } else if (::GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;  // there, but not to be read
  }
  const size_t capacity = length + MAX_PATH + 32;
  Buffer buffer(2 * capacity);
  char* text = buffer.Bytes();
  bool ok = text != nullptr;
  for (DWORD done = 0, got = 0; ok && done < length; done += got) {
    ok = ::ReadFile(file, text + done, length - done, &got, nullptr) && got > 0;
  }
  if (exists) ::CloseHandle(file);
  if (!ok) return false;
  size_t size = length;
  const int withdrawn =
      withdraw != nullptr ? WithdrawWininitDeletes(text, size, withdraw, text, size) : 0;
  if (add != nullptr) {
    char* out = text + capacity;
    if (!AddWininitDelete(text, size, add, out, capacity, size)) return false;
    text = out;
  } else if (withdrawn == 0) {
    return true;
  }
  // The new file beside it, then in its place; the old one is put back if that fails.
  char fresh[MAX_PATH] = {};
  char aside[MAX_PATH] = {};
  if (!::GetTempFileNameA(windows, "vsw", 0, fresh)) return false;
  if (!WriteWhole(fresh, text, size)) {
    ::DeleteFileA(fresh);
    return false;
  }
  if (exists) {
    if (!::GetTempFileNameA(windows, "vsw", 0, aside) || !::DeleteFileA(aside) ||
        !::MoveFileA(ini.c_str(), aside)) {
      ::DeleteFileA(fresh);
      if (aside[0] != '\0') ::DeleteFileA(aside);
      return false;
    }
  }
  if (!::MoveFileA(fresh, ini.c_str())) {
    if (exists) ::MoveFileA(aside, ini.c_str());
    ::DeleteFileA(fresh);
    return false;
  }
  if (exists) ::DeleteFileA(aside);
  return true;
}

bool DeleteAtNextStart9x(const char* path) {
  char shortPath[MAX_PATH] = {};
  const DWORD shortLength = ::GetShortPathNameA(path, shortPath, MAX_PATH);
  return shortLength > 0 && shortLength < MAX_PATH && EditWininit(shortPath, nullptr);
}

// NT: the deletions MoveFileEx scheduled, in the Session Manager's PendingFileRenameOperations.
bool WithdrawPendingNt(const char* folder) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  static const char Value[] = "PendingFileRenameOperations";
  DWORD type = 0;
  DWORD size = 0;
  LONG status = ::RegQueryValueExA(key, Value, nullptr, &type, nullptr, &size);
  bool ok = status == ERROR_FILE_NOT_FOUND;
  if (status == ERROR_SUCCESS) {
    Buffer buffer(size + 2);
    char* pairs = buffer.Bytes();
    if (pairs != nullptr &&
        ::RegQueryValueExA(key, Value, nullptr, &type, reinterpret_cast<BYTE*>(pairs), &size) ==
            ERROR_SUCCESS) {
      size_t length = size;
      ok = true;
      if (WithdrawPendingDeletes(pairs, length, folder) > 0) {
        ok = length <= 1 ? ::RegDeleteValueA(key, Value) == ERROR_SUCCESS
                         : ::RegSetValueExA(key, Value, 0, type, reinterpret_cast<BYTE*>(pairs),
                                            static_cast<DWORD>(length)) == ERROR_SUCCESS;
      }
    }
  }
  ::RegCloseKey(key);
  return ok;
}

}  // namespace

const char* const UninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VaristepMonitor";

PathText OwnPath() {
  PathText path;
  const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) path.clear();
  return path;
}

PathText Join(const char* folder, const char* name) {
  PathText path;
  JoinPath(folder, name, path);  // the folder was checked to leave room for every name
  return path;
}

bool ShellFolder(int csidl, PathText& folder) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(Dlls().SHGetSpecialFolderLocation(nullptr, csidl, &list))) return false;
  return TakeItemPath(list, folder);
}

PathText ShortcutPath(const char* folder, int name) {
  PathText file(LoadText(static_cast<UINT>(name)));
  file += ".lnk";
  return Join(folder, file.c_str());
}

int MenuFolders(PathText (&folders)[2]) {
  int count = 0;
  static const int Lists[] = {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS};
  // Without its name the folder would be Programs itself: there is none then.
  const LongText menu = LoadText(IDS_MENU_FOLDER);
  if (menu.size() == 0) return 0;
  for (int csidl : Lists) {
    PathText programs;
    if (ShellFolder(csidl, programs) && JoinPath(programs.c_str(), menu.c_str(), folders[count])) {
      ++count;
    }
  }
  return count;
}

bool IsFolder(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// Read once, on the first question, as the programs read it in main.
const VersionFields& Windows() {
  static const VersionFields version = ReadWindowsVersion();
  return version;
}

}  // namespace

bool IsNt() {
  return IsNtFamily(Windows());
}

void Report(Progress& progress, const char* verb, const char* what, int done, int total) {
  LineText line;
  FormatText(line.data(), LineText::Capacity() + 1, "%s: %s", verb, what);
  progress.Step(line.c_str(), done, total);
}

LineText TextWithPath(UINT text, const char* path) {
  LineText line;
  FormatText(line.data(), LineText::Capacity() + 1, "%s\r\n\r\n%s", LoadText(text).c_str(), path);
  return line;
}

bool TakeItemPath(LPITEMIDLIST list, PathText& path) {
  if (list == nullptr) return false;
  char found[MAX_PATH] = {};
  const BOOL ok = Dlls().SHGetPathFromIDListA(list, found);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(Dlls().SHGetMalloc(&allocator))) {
    allocator->Free(list);
    allocator->Release();
  }
  if (!ok || found[0] == '\0') return false;
  path = found;
  return true;
}

bool ReadString(HKEY root, const char* key, const char* name, PathText& value) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  char buffer[MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD size = MAX_PATH;  // one byte short, so that the text always ends
  const LONG status =
      ::RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  ::RegCloseKey(handle);
  if (status != ERROR_SUCCESS || type != REG_SZ || buffer[0] == '\0') return false;
  value = buffer;
  return true;
}

bool InstalledFolder(PathText& folder) {
  PathText recorded;
  return ReadString(HKEY_LOCAL_MACHINE, UninstallKey, "InstallLocation", recorded) &&
         CheckFolder(recorded.c_str(), folder) == FolderProblem::None;
}

bool StampOf(const char* path, FileStamp& stamp) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unsigned char buffer[4096];
  FileStamp read;
  DWORD got = 0;
  bool ok = true;
  while ((ok = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) {
    read.crc = Crc32(buffer, got, read.crc);
    read.size += got;
  }
  ::CloseHandle(file);
  if (ok) stamp = read;
  return ok;
}

bool DeleteAtNextStart(const char* path) {
  if (!IsNt()) return DeleteAtNextStart9x(path);
  return ::MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

bool WithdrawDeletes(const char* folder) {
  if (IsNt()) return WithdrawPendingNt(folder);
  char shortFolder[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameA(folder, shortFolder, MAX_PATH);
  return length > 0 && length < MAX_PATH && EditWininit(nullptr, shortFolder);
}

bool Resource(int id, const void*& bytes, DWORD& size) {
  HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));  // RCDATA
  HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
  bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  size = found != nullptr ? ::SizeofResource(nullptr, found) : 0;
  return bytes != nullptr && size > 0;
}

#ifdef VS_UNINSTALLER
// The uninstaller carries the stamps of the files, not the files, and is itself the
// uninstall.exe that its setup wrote.
bool SameAsCarried(const char* path, const InstalledFile& file) {
  FileStamp now;
  FileStamp carried;
  const bool known = std::strcmp(file.name, UninstallerName) == 0
                         ? StampOf(OwnPath().c_str(), carried)
                         : CarriedStamp(file.name, carried);
  return known && StampOf(path, now) && now.size == carried.size && now.crc == carried.crc;
}
#else
bool SameAsCarried(const char* path, const InstalledFile& file) {
  const void* carried = nullptr;
  DWORD size = 0;
  if (!Resource(file.resource, carried, size)) return false;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const unsigned char* expected = static_cast<const unsigned char*>(carried);
  bool same = ::GetFileSize(handle, nullptr) == size;
  unsigned char buffer[4096];
  for (DWORD at = 0, got = 0; same && at < size; at += got) {
    same = ::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0 && got <= size - at;
    for (DWORD i = 0; same && i < got; ++i) same = buffer[i] == expected[at + i];
  }
  ::CloseHandle(handle);
  return same;
}
#endif

bool IsOurs(const char* path, const InstalledFile& file, const char* recorded) {
  FileStamp written;
  FileStamp now;
  if (ParseStamp(recorded, written) && StampOf(path, now) && now.size == written.size &&
      now.crc == written.crc) {
    return true;
  }
  return SameAsCarried(path, file);
}

bool HoldsOurPrograms(const char* folder) {
  for (const InstalledFile& file : InstalledFiles) {
    if (std::strcmp(file.name, UninstallerName) == 0) continue;
    if (SameAsCarried(Join(folder, file.name).c_str(), file)) return true;
  }
  return false;
}

void RecordedStamps(StampText (&stamps)[4]) {
  for (int i = 0; i < CountOf(InstalledFiles); ++i) {
    PathText recorded;
    stamps[i] = ReadString(HKEY_LOCAL_MACHINE, UninstallKey, InstalledFiles[i].name, recorded) &&
                        recorded.size() <= StampText::Capacity()
                    ? recorded.c_str()
                    : "";
  }
}

void CloseRunningCopies() {
  for (;;) {
    HWND window = FindRunningCopy();
    if (window == nullptr) return;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(window, WM_COMMAND, product::CloseCommand, 0, SMTO_NORMAL, 5000,
                          &ignored);
    bool ended = false;
    if (process != nullptr) {
      ended = ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
      ::CloseHandle(process);
    } else {
      ::Sleep(1000);
      ended = !::IsWindow(window);
    }
    // A copy that would not end is left alone, and so is any other: their files stay in use.
    if (!ended) return;
  }
}

bool StartProgram(const char* folder, const char* name) {
  const PathText path = Join(folder, name);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

bool SystemRights::IsNt() const {
  return setup::IsNt();
}

bool SystemRights::Exists(const char* folder) const {
  return IsFolder(folder);
}

// Opening the folder for adding files and folders asks the system's access check, and writes
// nothing.
bool SystemRights::MayWriteFolder(const char* folder) const {
  HANDLE handle = ::CreateFileA(folder, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

bool SystemRights::MayWriteMachineKeys() const {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

bool IsWindows2000OrLater() {
  return ::IsWindows2000OrLater(Windows());
}

SetupLock::SetupLock() : mutex_(nullptr) {
  const char* name = IsWindows2000OrLater() ? SetupMutex : SetupMutex + GlobalPrefix;
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, const_cast<BYTE*>(MutexSecurity), FALSE};
  mutex_ = ::CreateMutexA(&attributes, FALSE, name);
  // Made by another run, whose list lets this one wait only.
  if (mutex_ == nullptr) mutex_ = ::OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
}

SetupLock::~SetupLock() {
  if (held_) ::ReleaseMutex(mutex_);
  if (mutex_ != nullptr) ::CloseHandle(mutex_);
}

bool SetupLock::Take(DWORD milliseconds) {
  if (held_) return true;
  if (mutex_ == nullptr) return false;
  // An abandoned lock is free: its holder ended without releasing it.
  const DWORD result = ::WaitForSingleObject(mutex_, milliseconds);
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  return held_;
}

}  // namespace setup
