/*
 * Holds the platform-free rules of setup and uninstall: the installed file and shortcut lists,
 * command-line parsing, checking and joining install folders, file stamps, and editing the two
 * lists Windows reads to delete files at the next start. Every path scan steps a character at a
 * time through CharLength. CharLength asks the lead-byte test that SetLeadBytes installs in
 * g_isLead, and until that is set, every byte is one character. CheckFolder, JoinPath, SameFolder
 * and the withdraw functions all rely on that scanning, so SetLeadBytes should run before any path
 * is examined. The rights check asks its questions through a RightsProbe.
 */
#include "setup/SetupRules.h"

#include <cstring>

#include "base/FormatText.h"
#include "base/ParseUnsigned.h"
#include "resources/Product.h"
#include "setup/SetupResource.h"

namespace setup {

// The names and the resources that carry them. CheckFolder's length check measures the longest
// name here and in MenuShortcuts, so a longer name added to either list tightens the folder limit
// at once.
const InstalledFile InstalledFiles[4] = {
    {product::MonitorFile, IDR_MONITOR_EXE},
    {product::DemoFile, IDR_DEMO_EXE},
    {product::HelpFile, IDR_README},
    {UninstallerName, IDR_UNINSTALLER},
};

// Help opens readme.htm from the current folder, so every shortcut starts in the install folder.
const Shortcut MenuShortcuts[4] = {
    {IDS_SHORTCUT_MONITOR, product::MonitorFile},
    {IDS_SHORTCUT_DEMO, product::DemoFile},
    {IDS_SHORTCUT_HELP, product::HelpFile},
    {IDS_SHORTCUT_UNINSTALL, UninstallerName},
};

namespace {

// The default lead-byte test: with it every byte is a character of its own.
bool NoLeadBytes(unsigned char) {
  return false;
}
// Read by CharLength on every step; SetLeadBytes replaces it, and a null there restores
// NoLeadBytes.
bool (*g_isLead)(unsigned char) = &NoLeadBytes;

// Only space and tab count, for arguments, folder text and ini lines alike.
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Compares only the prefix's length, so text may go on past it: "/D=C:\x" starts with "/D=".
bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// ASCII only: other bytes, including any lead or trail byte, pass unchanged, so double-byte names
// are never folded.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The rest of the line without the spaces that end it (no trail byte is a space); over-long
// folders are refused, not cut, and so is an empty one.
bool TakeRest(const char* text, PathText& out) {
  size_t length = std::strlen(text);
  while (length > 0 && IsSpace(text[length - 1])) --length;
  // Example: "/D=   " trims to nothing and is refused, so an empty folder never reaches Options.
  if (length == 0 || length > PathText::Capacity()) return false;
  out.Assign(text, length);
  return true;
}

// The longest name the folder must leave room for.
size_t LongestInstalledName() {
  size_t longest = 0;
  for (const InstalledFile& file : InstalledFiles) {
    if (std::strlen(file.name) > longest) longest = std::strlen(file.name);
  }
  for (const Shortcut& shortcut : MenuShortcuts) {
    if (std::strlen(shortcut.target) > longest) longest = std::strlen(shortcut.target);
  }
  return longest;
}

using Argument = FixedText<2 * 260>;

// A leading digit is required here and the rest is ParseUnsignedField's to judge, so "/P=" alone
// or "/P=x" is refused without calling it.
bool TakeNumber(const char* text, uint32_t& value) {
  return *text >= '0' && *text <= '9' && base::ParseUnsignedField(text, value);
}

// One argument, without quotes: false when it is none this program knows.
bool Take(const char* argument, bool uninstaller, Options& options) {
  // The assignment's value, true, is returned, so a known switch both sets its flag and counts as
  // understood.
  if (std::strcmp(argument, "/S") == 0) return options.silent = true;
  // The setup knows /S, /D= and /NOLOGON; everything else, the uninstaller's switches included, is
  // unknown to it.
  if (!uninstaller) {
    if (StartsWith(argument, "/D=")) return TakeRest(argument + 3, options.folder);
    if (std::strcmp(argument, "/NOLOGON") == 0) return options.noLogOn = true;
    return false;
  }
  // ParseCommandLine passes an unquoted _?= with the rest of the line, so the folder being removed
  // may hold spaces.
  if (StartsWith(argument, "_?=")) return TakeRest(argument + 3, options.removing);
  if (StartsWith(argument, "/P=")) return TakeNumber(argument + 3, options.waiting);
  if (StartsWith(argument, "/H=")) return TakeNumber(argument + 3, options.pipe);
  return false;
}

// The length without the backslashes (and, with `spaces`, the spaces) that end the text, found
// a character at a time: a trail byte equal to a backslash ends no path.
size_t TrimEnd(const char* text, size_t length, bool spaces) {
  size_t kept = 0;
  for (size_t i = 0; i < length;) {
    // A lead byte at the last position counts as one byte, so the scan never reads past length.
    const size_t n = i + 1 < length ? CharLength(text + i) : 1;
    const bool trimmed = n == 1 && (text[i] == '\\' || (spaces && IsSpace(text[i])));
    i += n;
    if (!trimmed) kept = i;
  }
  return kept;
}

// The next backslash at or after `from`, a character at a time; `length` when none.
size_t NextBackslash(const char* text, size_t from, size_t length) {
  while (from < length && text[from] != '\\') from += CharLength(text + from);
  // A double-byte character at the end can step from past length, so the result is clamped to
  // length.
  return from < length ? from : length;
}

bool IsDeviceName(const char* part, size_t length) {
  size_t base = 0;
  while (base < length && part[base] != '.') ++base;
  static const char* const Devices[] = {"con", "prn", "aux", "nul"};
  char lower[5] = {};
  // Only the part before the first dot counts, and only three or four letters: "con.txt" and "NUL"
  // match, while "console", "com0" and "lpt10" do not.
  if (base < 3 || base > 4) return false;
  for (size_t i = 0; i < base; ++i) lower[i] = Lower(part[i]);
  for (const char* device : Devices) {
    if (base == 3 && std::strncmp(lower, device, 3) == 0) return true;
  }
  return base == 4 && (std::strncmp(lower, "com", 3) == 0 || std::strncmp(lower, "lpt", 3) == 0) &&
         lower[3] >= '1' && lower[3] <= '9';
}

// A part Windows would store under another name (it drops a trailing dot or space), or opens as
// a device.
bool IsBadName(const char* part, size_t length) {
  // Example: "a." and "a " would both be stored as "a", and an empty part names nothing; all are
  // refused.
  return length == 0 || part[length - 1] == '.' || part[length - 1] == ' ' ||
         IsDeviceName(part, length);
}

}  // namespace

// Returns the defaults for a null line. Otherwise the program's name is skipped, then each
// argument is read in turn; any it cannot take sets unknown while the rest still apply. Example:
// setup.exe /S /D=C:\My Folder gives silent and the folder "C:\My Folder", space included.
Options ParseCommandLine(const char* commandLine, bool uninstaller) {
  Options options;
  if (commandLine == nullptr) return options;
  const char* p = commandLine;
  while (IsSpace(*p)) ++p;
  // A quoted program name runs to its closing quote; without one, the whole line is the name and
  // no argument is read.
  if (*p == '"') {
    p = std::strchr(p + 1, '"');
    p = p == nullptr ? commandLine + std::strlen(commandLine) : p + 1;
  } else {
    while (*p != '\0' && !IsSpace(*p)) ++p;
  }
  for (;;) {
    while (IsSpace(*p)) ++p;
    if (*p == '\0') break;
    if (*p == '"') {
      // Quoted whole: the argument ends at the closing quote.
      const char* close = std::strchr(p + 1, '"');
      // An unclosed quote leaves no end to find, so reading stops and the line counts as not
      // understood.
      if (close == nullptr) {
        options.unknown = true;
        break;
      }
      const Argument argument(p + 1, static_cast<size_t>(close - p - 1));
      if (!Take(argument.c_str(), uninstaller, options)) options.unknown = true;
      p = close + 1;
      continue;
    }
    // Unquoted, these two take the rest of the line, spaces included, so nothing after them is
    // read as another argument.
    if (StartsWith(p, "/D=") || StartsWith(p, "_?=")) {
      if (!Take(p, uninstaller, options)) options.unknown = true;
      break;
    }
    const char* end = p;
    while (*end != '\0' && !IsSpace(*end)) ++end;
    const Argument argument(p, static_cast<size_t>(end - p));
    // A word longer than Argument holds is refused rather than taken cut short.
    if (static_cast<size_t>(end - p) > Argument::Capacity() ||
        !Take(argument.c_str(), uninstaller, options)) {
      options.unknown = true;
    }
    p = end;
  }
  return options;
}

// Leading spaces, then trailing spaces and backslashes, are dropped before any check. folder is
// written only when every check passes, so on any problem it keeps what it held.
FolderProblem CheckFolder(const char* typed, PathText& folder) {
  if (typed == nullptr) typed = "";
  while (IsSpace(*typed)) ++typed;
  const size_t length = TrimEnd(typed, std::strlen(typed), true);
  if (length == 0) return FolderProblem::Empty;

  // Where the first folder below the root starts: after "X:\" or "\\server\share\".
  size_t below = 0;
  // Example: "C:\Apps" is a drive path with below 3; "C:\" trims to "C:", fails the length test
  // and is NotFull, as is a relative "Apps".
  const bool drive = length >= 3 && Lower(typed[0]) >= 'a' && Lower(typed[0]) <= 'z' &&
                     typed[1] == ':' && typed[2] == '\\';
  if (drive) {
    below = 3;
  } else if (length >= 2 && typed[0] == '\\' && typed[1] == '\\') {
    // A server and a share, neither empty.
    const size_t share = NextBackslash(typed, 2, length);
    // Example: for "\\srv\share\x", share is 5 and end is 11, so below is 12. "\\srv\share" alone
    // ends at length and is NotFull, as are an empty server ("\\\s\x") and an empty share
    // ("\\srv\\x").
    const size_t end = share < length ? NextBackslash(typed, share + 1, length) : length;
    if (end == length || share == 2 || end == share + 1) return FolderProblem::NotFull;
    below = end + 1;
  } else {
    return FolderProblem::NotFull;
  }
  // No part below the root remains to be a folder of its own.
  if (below >= length) return FolderProblem::NotFull;

  // From the root's backslash on: the drive's colon and the share's leading \\ are checked above.
  // A double-byte character is a character of a name, whatever its trail byte.
  for (size_t i = 2, n = 1; i < length; i += n) {
    // The loop starts at index 2, so any colon after the drive letter's is refused.
    n = i + 1 < length ? CharLength(typed + i) : 1;
    if (n == 2) continue;
    const char c = typed[i];
    // Control bytes and the characters no file name may hold are refused.
    if (static_cast<unsigned char>(c) < 32 || std::strchr("/:*?\"<>|", c) != nullptr) {
      return FolderProblem::BadCharacter;
    }
    // An empty component ("C:\a\\b") or one of dots names no folder of its own.
    if (c == '\\' && i + 1 < length && typed[i + 1] == '\\') return FolderProblem::BadCharacter;
    const size_t next = NextBackslash(typed, i + 1, length);
    // Example: in "C:\a\.\b" the part after the backslash is "." (next is i+2); in "C:\a\..\b" it
    // is ".." (next is i+3, both ends dots). ".x" fails the last test and passes.
    if (c == '\\' && (next == i + 2 || next == i + 3) && typed[i + 1] == '.' &&
        typed[next - 1] == '.') {
      return FolderProblem::BadCharacter;
    }
  }
  // Each part from the first folder below the root to the end, split at backslashes; the server
  // and share are not checked as names.
  for (size_t start = below; start < length;) {
    const size_t end = NextBackslash(typed, start, length);
    if (IsBadName(typed + start, end - start)) return FolderProblem::BadName;
    start = end + 1;
  }
  // Room for the folder, a backslash, the longest installed name and NewFileSuffix, since each new
  // copy is first written under its name with that suffix.
  if (length + 1 + LongestInstalledName() + std::strlen(NewFileSuffix) > PathText::Capacity()) {
    return FolderProblem::TooLong;
  }
  folder.Assign(typed, length);
  return FolderProblem::None;
}

// The texts follow IDS_FOLDER_PROBLEM in the enum's order, Empty at one past it, so reordering
// FolderProblem changes which text each problem shows.
int FolderProblemText(FolderProblem problem) {
  return problem == FolderProblem::None ? 0 : IDS_FOLDER_PROBLEM + static_cast<int>(problem);
}

// Trailing backslashes of folder are dropped first, so "C:\" and "x" give "C:\x"; path is left as
// it was when the result is too long.
bool JoinPath(const char* folder, const char* name, PathText& path) {
  const size_t folderLength = TrimEnd(folder, std::strlen(folder), false);
  if (folderLength + 1 + std::strlen(name) > PathText::Capacity()) return false;
  path.Assign(folder, folderLength);
  path += "\\";
  path += name;
  return true;
}

// Only the last part is compared, after trailing backslashes: "C:\Apps\" gets ProductFolder
// joined, while a folder already ending in it, in any letter case, is left untouched. A root such
// as "C:\" has no last part once trimmed, so ProductFolder goes below it. When the join does not
// fit, folder stays as chosen.
void AppendProductFolder(PathText& folder) {
  const size_t length = TrimEnd(folder.c_str(), folder.size(), false);
  const PathText trimmed(folder.c_str(), length);
  const char* slash = LastBackslash(trimmed.c_str());
  if (slash != nullptr && SameFolder(slash + 1, ProductFolder)) return;
  PathText joined;
  if (JoinPath(trimmed.c_str(), ProductFolder, joined)) folder = joined.c_str();
}

uint32_t EstimatedSizeKB(uint64_t bytes) {
  // Rounds up and clamps: 0 bytes is 0, 1 and 1024 bytes are 1, 1025 bytes are 2, and more
  // kilobytes than 32 bits hold give the largest uint32_t.
  const uint64_t kb = (bytes + 1023) / 1024;
  return kb > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(kb);
}

// Only trailing backslashes are ignored, not spaces: "C:\Apps\" and "c:\APPS" match, "C:\Apps "
// does not.
bool SameFolder(const char* a, const char* b) {
  const size_t lengthA = TrimEnd(a, std::strlen(a), false);
  const size_t lengthB = TrimEnd(b, std::strlen(b), false);
  if (lengthA != lengthB) return false;
  for (size_t i = 0; i < lengthA;) {
    // A trail byte is no letter.
    const size_t n = CharLength(a + i);
    // Single bytes compare with their ASCII case folded; a double-byte character, its length taken
    // from a, must match in both bytes.
    if (n == 2 ? (a[i] != b[i] || a[i + 1] != b[i + 1]) : Lower(a[i]) != Lower(b[i])) return false;
    i += n;
  }
  return true;
}

void SetLeadBytes(bool (*isLead)(unsigned char)) {
  g_isLead = isLead != nullptr ? isLead : &NoLeadBytes;
}

size_t CharLength(const char* p) {
  // A lead byte just before the terminator counts as one byte, so stepping by this never passes
  // the end of the string.
  return p[0] != '\0' && g_isLead(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// The walk goes a character at a time, so a trail byte equal to a backslash is never returned.
const char* LastBackslash(const char* path) {
  const char* found = nullptr;
  for (const char* p = path; *p != '\0'; p += CharLength(p)) {
    if (*p == '\\') found = p;
  }
  return found;
}

PathText FolderOf(const char* path) {
  const char* slash = LastBackslash(path);
  // Example: "C:\Apps\a.exe" gives "C:\Apps"; "C:\a.exe" gives "C:".
  return slash != nullptr ? PathText(path, static_cast<size_t>(slash - path)) : PathText(path);
}

bool IsInOrIs(const char* path, const char* folder) {
  // True for the folder itself or a direct entry: "C:\Apps\a.exe" is in "C:\Apps",
  // "C:\Apps\sub\a.exe" is not.
  return SameFolder(path, folder) || SameFolder(FolderOf(path).c_str(), folder);
}

uint32_t Crc32(const void* bytes, size_t size, uint32_t crc) {
  const unsigned char* byte = static_cast<const unsigned char*>(bytes);
  // Bit-at-a-time reflected CRC-32. Inverting on entry undoes the inversion of a previous result,
  // so passing that result as crc continues the sum over more bytes.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= byte[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

StampText FormatStamp(const FileStamp& stamp) {
  StampText text;
  // The CRC is written as eight lowercase hex digits with leading zeros: size 1536 and crc 0xA1B
  // give "1536 00000a1b".
  FormatText(text.data(), StampText::Capacity() + 1, "%lu %08lx",
             static_cast<unsigned long>(stamp.size), static_cast<unsigned long>(stamp.crc));
  return text;
}

// Accepts what FormatStamp writes, and shorter or uppercase hex too: a decimal size within 32
// bits, one space, then 1 to 8 hex digits with nothing after. stamp changes only on success.
bool ParseStamp(const char* text, FileStamp& stamp) {
  uint64_t size = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    size = size * 10 + static_cast<uint64_t>(*p - '0');
    // Checked after each digit, so a long run of digits is refused before the sum can overflow.
    if (size > 0xFFFFFFFFu) return false;
  }
  if (p == text || *p != ' ') return false;
  uint32_t crc = 0;
  const char* digits = ++p;
  for (; *p != '\0'; ++p) {
    const char c = Lower(*p);
    const bool decimal = c >= '0' && c <= '9';
    if (!decimal && !(c >= 'a' && c <= 'f')) return false;
    // A ninth hex digit is refused before shifting, since it would push the first one out.
    if (p - digits >= 8) return false;
    crc = (crc << 4) | static_cast<uint32_t>(decimal ? c - '0' : c - 'a' + 10);
  }
  if (p == digits) return false;
  stamp.size = static_cast<uint32_t>(size);
  stamp.crc = crc;
  return true;
}

ExitStatus RemovalTally::Status() const {
  // Anything left makes the removal fail even when other files were scheduled; otherwise scheduled
  // files mean a restart is needed.
  if (left > 0) return Failed;
  return scheduled > 0 ? RestartNeeded : Done;
}

bool RemovalTally::EntryGoes() const {
  return left == 0;
}

bool AddWininitDelete(const char* ini, size_t length, const char* shortPath, char* out,
                      size_t capacity, size_t& written) {
  // written stays 0 unless the new text fits.
  written = 0;
  static const char Section[] = "[rename]";
  const size_t sectionLength = sizeof Section - 1;
  // Where the new line goes: after the section's own line, or at the end in a new section.
  size_t at = length;
  bool found = false;
  // The first line whose start is "[rename]" in any letter case is taken; only its start is
  // compared, so a CR or other text after it does not stop the match.
  for (size_t line = 0; line < length && !found;) {
    size_t end = line;
    while (end < length && ini[end] != '\n') ++end;
    if (end - line >= sectionLength) {
      bool same = true;
      for (size_t i = 0; same && i < sectionLength; ++i) same = Lower(ini[line + i]) == Section[i];
      if (same) {
        found = true;
        // A section line without a newline ends the file, so the new line goes at the very end.
        at = end < length ? end + 1 : end;
      }
    }
    line = end + 1;
  }
  const bool endsLine = at > 0 && ini[at - 1] == '\n';
  FixedText<300> added;
  // When the insert point follows text without a line end, a CRLF goes first so the new line does
  // not join the last one. Example: "[boot]\r\nx=1" has no section, so
  // "\r\n[rename]\r\nNUL=<path>\r\n" is appended.
  if (at > 0 && !endsLine) added += "\r\n";
  if (!found) added += "[rename]\r\n";
  added += "NUL=";
  added += shortPath;
  added += "\r\n";
  const size_t total = length + added.size();
  if (total > capacity) return false;
  // Copied with memcpy, so out must be a buffer apart from ini.
  std::memcpy(out, ini, at);
  std::memcpy(out + at, added.c_str(), added.size());
  std::memcpy(out + at + added.size(), ini + at, length - at);
  written = total;
  return true;
}

int WithdrawWininitDeletes(const char* ini, size_t length, const char* shortFolder, char* out,
                           size_t& written) {
  static const char Section[] = "[rename]";
  written = 0;
  int withdrawn = 0;
  bool inRename = false;
  // Lines are kept or dropped whole, each with its own line end; written never passes the line
  // being read and memmove is used, so out may be ini itself.
  for (size_t line = 0; line < length;) {
    size_t end = line;
    while (end < length && ini[end] != '\n') ++end;
    const size_t next = end < length ? end + 1 : end;
    size_t textEnd = end;
    while (textEnd > line && (ini[textEnd - 1] == '\r' || IsSpace(ini[textEnd - 1]))) --textEnd;
    const char* text = ini + line;
    const size_t size = textEnd - line;
    if (size > 0 && text[0] == '[') {
      // Every section header switches the state: only a header equal to "[rename]" in any letter
      // case, with nothing after it, opens the section, and the next header closes it.
      inRename = size == sizeof Section - 1;
      for (size_t i = 0; inRename && i < size; ++i) inRename = Lower(text[i]) == Section[i];
    }
    bool drop = false;
    // A "NUL=" line (any case) whose path would not fit in PathText is kept.
    if (inRename && size > 4 && size - 4 <= PathText::Capacity() && Lower(text[0]) == 'n' &&
        Lower(text[1]) == 'u' && Lower(text[2]) == 'l' && text[3] == '=') {
      drop = IsInOrIs(PathText(text + 4, size - 4).c_str(), shortFolder);
    }
    if (drop) {
      ++withdrawn;
    } else {
      std::memmove(out + written, ini + line, next - line);
      written += next - line;
    }
    line = next;
  }
  return withdrawn;
}

// Pairs are read until an empty source, the list's final terminator. Kept pairs move up over
// dropped ones, and the bytes from the last pair read onward follow them, so length shrinks by
// exactly the dropped pairs' bytes.
int WithdrawPendingDeletes(char* pairs, size_t& length, const char* folder) {
  int withdrawn = 0;
  size_t kept = 0;
  size_t at = 0;
  // Each string ends within the buffer: a value cut short keeps its tail as it is.
  auto stringEnd = [&](size_t from) {
    const void* zero = std::memchr(pairs + from, '\0', length - from);
    return zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - pairs) : length;
  };
  while (at < length && pairs[at] != '\0') {
    const size_t sourceEnd = stringEnd(at);
    // A source with no room for a target after it, or a target without a terminator, ends the
    // scan; those bytes are kept as they are.
    if (sourceEnd + 1 >= length) break;
    const size_t targetEnd = stringEnd(sourceEnd + 1);
    if (targetEnd >= length) break;
    const char* source = pairs + at;
    if (StartsWith(source, "\\??\\")) source += 4;
    const bool drop = targetEnd == sourceEnd + 1 && sourceEnd - at <= PathText::Capacity() &&
                      IsInOrIs(source, folder);
    const size_t next = targetEnd + 1;
    if (drop) {
      ++withdrawn;
    } else {
      std::memmove(pairs + kept, pairs + at, next - at);
      kept += next - at;
    }
    at = next;
  }
  std::memmove(pairs + kept, pairs + at, length - at);
  length = kept + (length - at);
  return withdrawn;
}

RightsProblem CheckRights(const RightsProbe& probe, const char* folder) {
  // Outside the NT family nothing is checked.
  if (!probe.IsNt()) return RightsProblem::None;
  PathText existing(folder);
  // Cuts off the last part until a folder exists. Example: for "C:\New\Sub" with neither existing,
  // it tries "C:\New", then "C:\", and stops there because nothing follows the root's backslash.
  while (!probe.Exists(existing.c_str())) {
    char* slash = const_cast<char*>(LastBackslash(existing.c_str()));
    if (slash == nullptr || slash[1] == '\0') break;
    // A drive's root keeps its backslash.
    if (slash > existing.data() && slash[-1] == ':')
      slash[1] = '\0';
    else
      *slash = '\0';
  }
  // The folder is checked before the registry, so when both would fail, Folder is reported.
  if (!probe.MayWriteFolder(existing.c_str())) return RightsProblem::Folder;
  if (!probe.MayWriteMachineKeys()) return RightsProblem::MachineKeys;
  return RightsProblem::None;
}

}  // namespace setup
