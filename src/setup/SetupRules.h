// Portable: the rules of the setup program and its uninstaller that are not platform calls. What
// it installs, how it reads its command line, and which install folders it accepts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/FixedText.h"
#include "setup/SetupResource.h"

namespace setup {

// How many entries a list has, for progress totals counted from the lists they count.
template <class T, size_t N>
constexpr int CountOf(const T (&)[N]) {
  return static_cast<int>(N);
}

// A file the setup puts in the install folder, from the resource that carries it.
struct InstalledFile {
  const char* name;
  int resource;
};
extern const InstalledFile InstalledFiles[4];
constexpr const char* UninstallerName = "uninstall.exe";
// A file is written beside its old copy first, under its name with this added; the old copy is
// kept under its name with BackupSuffix until the new one is in place and recorded.
constexpr const char* NewFileSuffix = ".new";
constexpr const char* BackupSuffix = ".old";

// A Start-menu shortcut: its name, a text of the string table (the file adds ".lnk"), and the
// installed file it starts.
struct Shortcut {
  int name;
  const char* target;
};
extern const Shortcut MenuShortcuts[4];
// The log-on shortcut has the monitor's name.
constexpr int StartupShortcut = IDS_SHORTCUT_MONITOR;
// The install folder's own name under Program Files, which a chosen folder gets too.
constexpr const char* ProductFolder = "Varistep Monitor";

// Installer conventions: /S runs silently with the defaults; /D=<folder> chooses the folder and,
// unquoted, runs to the end of the line; quoted whole ("/D=C:\My Folder") it ends at the quote.
// /NOLOGON declines log-on start. The uninstaller's copy in the temporary folder is started with
// /P=<id of the waiting uninstaller> /H=<its status pipe> _?=<the folder it removes>, last.
// Each program takes only its own: /D= and /NOLOGON the setup, the rest the uninstaller; an empty
// /D= or _?= is refused too.
struct Options {
  bool silent = false;
  bool noLogOn = false;
  bool unknown = false;  // an argument it does not understand
  PathText folder;       // /D=, empty when not given
  PathText removing;     // _?=, empty when not given
  uint32_t waiting = 0;  // /P=
  uint32_t pipe = 0;     // /H=
};
// `commandLine` is the whole line, the program's own name first (quoted or not).
Options ParseCommandLine(const char* commandLine, bool uninstaller);

// Double-byte code pages (932, 936, 949, 950): a lead byte and the byte after it are one
// character, and that byte may equal a backslash. Paths are scanned a character at a time with
// the system's answer, set once at start; without it every byte is a character.
void SetLeadBytes(bool (*isLead)(unsigned char));
// How many bytes the character at `p` takes: 2 for a lead byte with its trail, else 1.
size_t CharLength(const char* p);
// The last backslash of a path, or null.
const char* LastBackslash(const char* path);
// The folder part of a path (before its last backslash); the path itself when it has none.
PathText FolderOf(const char* path);
// Whether `path` is `folder` or names something directly in it.
bool IsInOrIs(const char* path, const char* folder);

enum class FolderProblem { None, Empty, NotFull, BadCharacter, TooLong, BadName };
// Checks a folder the user typed or chose: a full path (drive or network share) below the root,
// without the characters no file name may hold, short enough for every installed file's path
// (and the new copy's, written first), and without a name Windows would change or take for a
// device (a part ending in a dot or a space, CON, NUL, COM1 and the like).
// On None, `folder` is the trimmed path without a trailing backslash.
FolderProblem CheckFolder(const char* typed, PathText& folder);
// The string-table text the folder page shows for a problem; 0 for none.
int FolderProblemText(FolderProblem problem);

// `folder`\`name`; false when the result would not fit in a path.
bool JoinPath(const char* folder, const char* name, PathText& path);

// A folder chosen with Browse gets the product's own folder below it, unless it is that folder.
void AppendProductFolder(PathText& folder);

// Add/Remove Programs' EstimatedSize: kilobytes, rounded up.
uint32_t EstimatedSizeKB(uint64_t bytes);

// The same folder, whatever the case of its letters and a trailing backslash.
bool SameFolder(const char* a, const char* b);

// What the setup wrote of a file, recorded so that the uninstaller deletes that file only:
// its size and CRC-32, as the text "<size> <crc in hex>".
struct FileStamp {
  uint32_t size = 0;
  uint32_t crc = 0;
};
uint32_t Crc32(const void* bytes, size_t size, uint32_t crc = 0);
using StampText = FixedText<24>;
StampText FormatStamp(const FileStamp& stamp);
bool ParseStamp(const char* text, FileStamp& stamp);

// Exit statuses of both programs.
enum ExitStatus { Done = 0, Cancelled = 1, Failed = 2, RestartNeeded = 3 };

// How a removal went, counted as it goes.
struct RemovalTally {
  int left = 0;       // could not be removed, nor scheduled for the next start
  int scheduled = 0;  // goes at the next start
  ExitStatus Status() const;
  // The Add/Remove entry goes once nothing is left but what the next start removes.
  bool EntryGoes() const;
};

// Windows 9x deletes a file at the next start from the [rename] section of WININIT.INI, one
// "NUL=<short path>" line each. Adds one to the file's text `ini` of `length` bytes, into `out`;
// false when it does not fit.
bool AddWininitDelete(const char* ini, size_t length, const char* shortPath, char* out,
                      size_t capacity, size_t& written);
// Before the setup writes into `folder` (its short path), it withdraws the deletions an earlier
// uninstall scheduled there: every "NUL=" line of the [rename] section naming the folder or a
// file in it goes; every other line stays as it is. `out` needs `length` bytes; how many lines
// went.
int WithdrawWininitDeletes(const char* ini, size_t length, const char* shortFolder, char* out,
                           size_t& written);
// The same on NT, in the multi-string of PendingFileRenameOperations (source, target, ...; an
// empty target deletes; sources start "\??\"), edited in place; `length` counts every byte with
// the final one. Renames and other paths' deletions stay. How many deletions went.
int WithdrawPendingDeletes(char* pairs, size_t& length, const char* folder);

// Whether the user may install: on the NT family, the nearest existing folder of the install
// folder and the machine's part of the registry must be writable. The system's answers come
// through this seam.
class RightsProbe {
 public:
  virtual ~RightsProbe() = default;
  virtual bool IsNt() const = 0;
  virtual bool Exists(const char* folder) const = 0;
  virtual bool MayWriteFolder(const char* folder) const = 0;
  virtual bool MayWriteMachineKeys() const = 0;
};
enum class RightsProblem { None, Folder, MachineKeys };
RightsProblem CheckRights(const RightsProbe& probe, const char* folder);

}  // namespace setup
