/*
 * Tests the installer's rules that need no real system: reading the setup and uninstaller command
 * lines, checking a typed install folder, the same folder and path rules under a double-byte code
 * page, file stamps by size and CRC, the removal tally, and editing wininit text and
 * pending-rename lists to add or withdraw deletions. Rights checks go through a fake RightsProbe
 * whose flags each test flips, so no real folder or registry is asked. The double-byte fixture
 * installs a lead-byte test in SetUp and clears it in TearDown, so the tests outside that fixture
 * run with it cleared.
 */
#include "setup/SetupRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using setup::FolderProblem;

// One expected parse of a line. The three trailing flags default to false, so most rows give only
// the first four fields. uninstaller picks which program's switches ParseCommandLine accepts.
struct CommandCase {
  const char* line;
  bool silent;
  const char* folder;
  const char* removing;
  bool unknown = false;
  bool noLogOn = false;
  bool uninstaller = false;
};

TEST(SetupCommandLine, ReadsSilentAndTheFolderToTheEndOfTheLine) {
  // The rows cover both programs. A row with unknown set expects the line refused as a whole,
  // while silent may still have been read before the refused switch.
  const CommandCase cases[] = {
      {"setup.exe", false, "", ""},
      {"\"C:\\My Downloads\\setup.exe\" /S", true, "", ""},
      {"setup.exe /S /D=C:\\Program Files\\Varistep Monitor  ", true,
       "C:\\Program Files\\Varistep Monitor", ""},
      // /D= takes the rest of the line: a switch after it is part of the folder.
      {"setup.exe /D=C:\\Tools /S", false, "C:\\Tools /S", ""},
      // Switches are case-sensitive, and whole words: anything else is refused, not ignored.
      {"setup.exe /s", false, "", "", true},
      {"setup.exe /SS x/S", false, "", "", true},
      {"\"C:\\Temp\\vsu1.tmp\\uninstall.exe\" /S _?=C:\\Program Files\\V", true, "",
       "C:\\Program Files\\V", false, false, true},
      // Each program refuses the other's switches, and an empty folder.
      {"setup.exe /S _?=C:\\V", true, "", "", true},
      {"setup.exe /S /P=12", true, "", "", true},
      {"setup.exe /H=4 /S", true, "", "", true},
      {"setup.exe /S /D=", true, "", "", true},
      {"setup.exe /S \"/D=  \"", true, "", "", true},
      {"uninstall.exe /S /D=C:\\V", true, "", "", true, false, true},
      {"uninstall.exe /NOLOGON", false, "", "", true, false, true},
      {"uninstall.exe /S _?=", true, "", "", true, false, true},
      {"\"never closed /S", false, "", ""},
      {"", false, "", ""},
      // Quoted whole, as callers pass an argument with spaces; switches may follow.
      {"setup.exe /S \"/D=C:\\Tools\\with space\" /NOLOGON", true, "C:\\Tools\\with space", "",
       false, true},
      {"setup.exe /S \"/D=C:\\Tools", true, "", "", true},
  };
  // waiting and pipe are not compared per row; the uninstaller's numeric switches are checked once
  // below.
  for (const CommandCase& c : cases) {
    const setup::Options options = setup::ParseCommandLine(c.line, c.uninstaller);
    EXPECT_EQ(options.silent, c.silent) << c.line;
    EXPECT_STREQ(options.folder.c_str(), c.folder) << c.line;
    EXPECT_STREQ(options.removing.c_str(), c.removing) << c.line;
    EXPECT_EQ(options.unknown, c.unknown) << c.line;
    EXPECT_EQ(options.noLogOn, c.noLogOn) << c.line;
  }
  // The uninstaller takes /P= and /H= as numbers into waiting and pipe, while setup refuses the
  // same switches, as the rows above show.
  const setup::Options copy = setup::ParseCommandLine("u.exe /S /P=12 /H=452 _?=C:\\V", true);
  EXPECT_EQ(copy.waiting, 12u);
  EXPECT_EQ(copy.pipe, 452u);
  EXPECT_FALSE(copy.unknown);
  // A folder too long for a path is dropped, never cut to another folder.
  const std::string longLine = "setup.exe /S /D=C:\\" + std::string(300, 'a');
  // "C:\" plus 300 letters is longer than a path may be, so the folder comes back empty instead of
  // cut short.
  EXPECT_TRUE(setup::ParseCommandLine(longLine.c_str(), false).folder.empty());
  // A null line parses like an empty one and gives no folder.
  EXPECT_TRUE(setup::ParseCommandLine(nullptr, false).folder.empty());
}

struct FolderCase {
  const char* typed;
  FolderProblem problem;
  // Checked only when problem is None; on any other problem the output must still read
  // "unchanged".
  const char* folder;  // on None
};

TEST(SetupFolder, AcceptsFullPathsBelowARootAndRefusesTheRest) {
  const FolderCase cases[] = {
      {"C:\\Program Files\\Varistep Monitor\\", FolderProblem::None,
       "C:\\Program Files\\Varistep Monitor"},
      {"  d:\\Tools  ", FolderProblem::None, "d:\\Tools"},
      {"\\\\server\\share\\Varistep", FolderProblem::None, "\\\\server\\share\\Varistep"},
      {"C:\\.config", FolderProblem::None, "C:\\.config"},
      {"", FolderProblem::Empty, ""},
      {" \\ ", FolderProblem::Empty, ""},
      {"C:\\", FolderProblem::NotFull, ""},
      {"C:Tools", FolderProblem::NotFull, ""},
      {"Program Files\\Varistep", FolderProblem::NotFull, ""},
      {"\\Tools", FolderProblem::NotFull, ""},
      {"\\\\server\\share", FolderProblem::NotFull, ""},
      {"\\\\\\share\\x", FolderProblem::NotFull, ""},
      {"C:\\a<b", FolderProblem::BadCharacter, ""},
      {"C:\\a/b", FolderProblem::BadCharacter, ""},
      {"C:\\a:b", FolderProblem::BadCharacter, ""},
      {"C:\\a\tb", FolderProblem::BadCharacter, ""},
      {"C:\\a\\\\b", FolderProblem::BadCharacter, ""},
      {"C:\\a\\..\\b", FolderProblem::BadCharacter, ""},
      {"C:\\a\\.", FolderProblem::BadCharacter, ""},
      // Windows drops a trailing dot or space, and takes device names for devices.
      {"C:\\Tools\\b.", FolderProblem::BadName, ""},
      {"C:\\Tools \\b", FolderProblem::BadName, ""},
      {"C:\\Tools\\a\\...", FolderProblem::BadName, ""},
      {"C:\\Tools\\CON", FolderProblem::BadName, ""},
      {"C:\\nul.txt\\a", FolderProblem::BadName, ""},
      {"C:\\Tools\\com1", FolderProblem::BadName, ""},
      {"C:\\Tools\\CONSOLE", FolderProblem::None, "C:\\Tools\\CONSOLE"},
  };
  for (const FolderCase& c : cases) {
    // Seeding the output with "unchanged" proves that CheckFolder writes it only on success.
    PathText folder("unchanged");
    EXPECT_EQ(setup::CheckFolder(c.typed, folder), c.problem) << c.typed;
    EXPECT_STREQ(folder.c_str(), c.problem == FolderProblem::None ? c.folder : "unchanged")
        << c.typed;
    // FolderProblemText must give a text for every problem and none for None. The comparison holds
    // only when it returns null exactly for None.
    EXPECT_NE(setup::FolderProblemText(c.problem) == 0, c.problem != FolderProblem::None);
  }
}

// "C:\" plus 232 letters is 235 characters. With the 24-character longest file name that makes
// 259, so 235 must pass and 236 must be TooLong.
TEST(SetupFolder, LeavesRoomForTheLongestInstalledFileName) {
  // "\VaristepMonitor.exe.new" must still fit in a path of 259 characters.
  const std::string longest = "C:\\" + std::string(232, 'a');
  PathText folder;
  ASSERT_EQ(setup::CheckFolder(longest.c_str(), folder), FolderProblem::None);
  for (const setup::InstalledFile& file : setup::InstalledFiles) {
    PathText path;
    EXPECT_TRUE(setup::JoinPath(folder.c_str(), file.name, path)) << file.name;
    // Each installed name joined to the folder, plus NewFileSuffix, must still fit in
    // PathText::Capacity().
    EXPECT_LE(path.size() + std::strlen(setup::NewFileSuffix), PathText::Capacity());
  }
  EXPECT_EQ(setup::CheckFolder((longest + "a").c_str(), folder), FolderProblem::TooLong);
}

// The product folder name is added unless the last component already equals it, ignoring case. A
// root gets no doubled separator, and a name that only contains the product name still gets it
// added.
TEST(SetupFolder, BrowseAddsTheProductFolderOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:\\Apps", "D:\\Apps\\Varistep Monitor"},
      {"D:\\", "D:\\Varistep Monitor"},
      {"D:\\Apps\\varistep monitor", "D:\\Apps\\varistep monitor"},
      {"D:\\My Varistep Monitor", "D:\\My Varistep Monitor\\Varistep Monitor"},
  };
  for (const auto& c : cases) {
    PathText folder(c.first);
    setup::AppendProductFolder(folder);
    EXPECT_STREQ(folder.c_str(), c.second) << c.first;
  }
  // EstimatedSizeKB rounds bytes up to whole kilobytes: 1024 gives 1, 1025 gives 2.
  EXPECT_EQ(setup::EstimatedSizeKB(0), 0u);
  EXPECT_EQ(setup::EstimatedSizeKB(1024), 1u);
  EXPECT_EQ(setup::EstimatedSizeKB(1025), 2u);
  // SameFolder ignores letter case and a trailing backslash, but a longer last name is a different
  // folder.
  EXPECT_TRUE(setup::SameFolder("C:\\Tools\\Varistep", "c:\\tools\\VARISTEP\\"));
  EXPECT_FALSE(setup::SameFolder("C:\\Tools\\Varistep", "C:\\Tools\\Varistep2"));
}

// Exists is true only for the path given at construction and for "C:\". asked keeps the last path
// passed to MayWriteFolder, and it is mutable because the probe's methods are const.
class FakeRightsBase : public setup::RightsProbe {
 public:
  explicit FakeRightsBase(const char* exists) : existing(exists) {}
  bool nt = true;
  const char* existing;
  bool folder = true;
  bool keys = true;
  mutable std::string asked;
  bool IsNt() const override { return nt; }
  bool Exists(const char* path) const override {
    return std::strcmp(path, existing) == 0 || std::strcmp(path, "C:\\") == 0;
  }
  bool MayWriteFolder(const char* path) const override {
    asked = path;
    return folder;
  }
  bool MayWriteMachineKeys() const override { return keys; }
};

class FakeRights : public FakeRightsBase {
 public:
  FakeRights() : FakeRightsBase("C:\\Program Files") {}
};

// Code page 932's lead bytes; 0x95 0x5C is a kanji whose trail byte is a backslash, 0x83 0x7C one
// whose trail byte is a bar.
bool Cp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// SetLeadBytes changes how every later path call reads bytes, so TearDown must reset it to
// nullptr.
class SetupDoubleByte : public ::testing::Test {
 protected:
  void SetUp() override { setup::SetLeadBytes(&Cp932Lead); }
  void TearDown() override { setup::SetLeadBytes(nullptr); }
};

TEST_F(SetupDoubleByte, TakesATrailByteForPartOfACharacter) {
  // A backslash that follows a lead byte is its trail byte and stays part of the name. In the
  // first row it is kept, not stripped as a trailing separator; in the second only the real
  // backslash after it is stripped.
  const FolderCase cases[] = {
      {"C:\\Tools\\\x95\\", FolderProblem::None, "C:\\Tools\\\x95\\"},
      {"C:\\Tools\\\x95\\\\", FolderProblem::None, "C:\\Tools\\\x95\\"},
      {"C:\\\x90\x56\x8B\x40\x94\\\\Varistep Monitor", FolderProblem::None,
       "C:\\\x90\x56\x8B\x40\x94\\\\Varistep Monitor"},
      {"C:\\\x83\x7C", FolderProblem::None, "C:\\\x83\x7C"},
      {"\\\\\x95\\\\share\\x", FolderProblem::None, "\\\\\x95\\\\share\\x"},
      {"C:\\\x95\\.", FolderProblem::BadName, ""},
      {"C:\\a|\x95\\", FolderProblem::BadCharacter, ""},
  };
  for (const FolderCase& c : cases) {
    PathText folder("unchanged");
    EXPECT_EQ(setup::CheckFolder(c.typed, folder), c.problem) << c.typed;
    EXPECT_STREQ(folder.c_str(), c.problem == FolderProblem::None ? c.folder : "unchanged")
        << c.typed;
  }
  PathText path;
  // The folder's last byte is a trail byte, not a separator, so JoinPath adds a real backslash
  // before the name.
  ASSERT_TRUE(setup::JoinPath("C:\\\x95\\", "a.exe", path));
  EXPECT_STREQ(path.c_str(), "C:\\\x95\\\\a.exe");
  // The only real separator in "C:\", 0x95, 0x5C is the one after the drive, so FolderOf cuts
  // there and gives "C:".
  EXPECT_STREQ(setup::FolderOf("C:\\\x95\\").c_str(), "C:");
  EXPECT_STREQ(setup::FolderOf("C:\\\x95\\\\x").c_str(), "C:\\\x95\\");
  // A trail byte is no letter: 0x82 0x61 and 0x82 0x41 are two characters.
  EXPECT_FALSE(setup::SameFolder("C:\\\x82\x61", "C:\\\x82\x41"));
  // Only the real trailing backslash is ignored; the trail byte before it stays part of the name.
  EXPECT_TRUE(setup::SameFolder("c:\\\x95\\", "C:\\\x95\\\\"));
  PathText browsed("D:\\\x95\\");
  setup::AppendProductFolder(browsed);
  EXPECT_STREQ(browsed.c_str(), "D:\\\x95\\\\Varistep Monitor");
  FakeRightsBase rights("C:\\\x95\\");
  // CheckRights walks up to the nearest folder that exists without splitting at a trail byte, so
  // the folder asked about is the double-byte one itself.
  EXPECT_EQ(setup::CheckRights(rights, "C:\\\x95\\\\Varistep"), setup::RightsProblem::None);
  EXPECT_EQ(rights.asked, "C:\\\x95\\");
}

TEST(SetupRecord, StampsAFileBySizeAndCrc) {
  // The CRC-32 check value of the text "123456789".
  EXPECT_EQ(setup::Crc32("123456789", 9), 0xCBF43926u);
  // A third argument continues a running CRC, so "12345" then "6789" gives the same value as the
  // whole text.
  EXPECT_EQ(setup::Crc32("6789", 4, setup::Crc32("12345", 5)), 0xCBF43926u);
  const setup::FileStamp stamp{151552, 0xCBF43926u};
  // FormatStamp writes the size in decimal, a space, then the CRC as eight lowercase hex digits.
  EXPECT_STREQ(setup::FormatStamp(stamp).c_str(), "151552 cbf43926");
  setup::FileStamp read;
  ASSERT_TRUE(setup::ParseStamp("151552 cbf43926", read));
  EXPECT_EQ(read.size, stamp.size);
  EXPECT_EQ(read.crc, stamp.crc);
  // ParseStamp refuses an empty text, a missing field, a field that is not a number, a third field
  // and a negative size.
  for (const char* bad : {"", "12", "12 x", "x 12", "12 34 56", "-1 5"}) {
    EXPECT_FALSE(setup::ParseStamp(bad, read)) << bad;
  }
}

// With nothing scheduled or left, the status is Done. Files scheduled for restart give
// RestartNeeded and still let the entry go. Any file left gives Failed and keeps the entry.
TEST(SetupRemoval, StatusSaysWhatIsLeft) {
  setup::RemovalTally tally;
  EXPECT_EQ(tally.Status(), setup::Done);
  tally.scheduled = 1;
  EXPECT_EQ(tally.Status(), setup::RestartNeeded);
  EXPECT_TRUE(tally.EntryGoes());
  tally.left = 1;
  EXPECT_EQ(tally.Status(), setup::Failed);
  EXPECT_FALSE(tally.EntryGoes());
}

// The NUL= line goes first in an existing rename section, whose header is matched ignoring case.
// Without that section, one is added at the end, after the line break a last line lacks.
TEST(SetupRemoval, AddsToTheRenameSectionOfWininit) {
  const struct {
    const char* ini;
    const char* expected;
  } cases[] = {
      {"", "[rename]\r\nNUL=C:\\PROGRA~1\\X.EXE\r\n"},
      {"[Rename]\r\nNUL=C:\\A\r\n", "[Rename]\r\nNUL=C:\\PROGRA~1\\X.EXE\r\nNUL=C:\\A\r\n"},
      {"[other]\r\na=b", "[other]\r\na=b\r\n[rename]\r\nNUL=C:\\PROGRA~1\\X.EXE\r\n"},
  };
  for (const auto& c : cases) {
    char out[128];
    size_t written = 0;
    ASSERT_TRUE(setup::AddWininitDelete(c.ini, std::strlen(c.ini), "C:\\PROGRA~1\\X.EXE", out,
                                        sizeof out, written))
        << c.ini;
    EXPECT_EQ(std::string(out, written), c.expected) << c.ini;
  }
  char small[8];
  size_t written = 0;
  // An 8-byte output cannot hold the new section, so AddWininitDelete fails instead of writing a
  // part of it.
  EXPECT_FALSE(setup::AddWininitDelete("", 0, "C:\\PROGRA~1\\X.EXE", small, sizeof small, written));
}

// Only NUL= lines in the rename section that name the folder itself or a file directly in it are
// removed, ignoring case. Renames into the folder, other sections and subfolders stay. out is
// sized to the input, since lines are only ever taken out.
TEST(SetupPending, WithdrawsOnlyTheFoldersOwnDeletionsFromWininit) {
  const struct {
    const char* ini;
    const char* expected;
    int withdrawn;
  } cases[] = {
      {"[rename]\r\nNUL=C:\\TOOLS\\VARIST~1\\VARIST~2.EXE\r\nNUL=C:\\OTHER\\A.EXE\r\n"
       "nul=c:\\tools\\varist~1\r\nC:\\TOOLS\\VARIST~1\\A=C:\\B\r\n",
       "[rename]\r\nNUL=C:\\OTHER\\A.EXE\r\nC:\\TOOLS\\VARIST~1\\A=C:\\B\r\n", 2},
      // Another section's line of the same text, a file in a folder below, the last line without
      // its end.
      {"[other]\nNUL=C:\\TOOLS\\VARIST~1\\X\n[Rename]\nNUL=C:\\TOOLS\\VARIST~1\\SUB\\X\n"
       "NUL=C:\\TOOLS\\VARIST~1\\X",
       "[other]\nNUL=C:\\TOOLS\\VARIST~1\\X\n[Rename]\nNUL=C:\\TOOLS\\VARIST~1\\SUB\\X\n", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::string out(std::strlen(c.ini), '?');
    size_t written = 99;
    EXPECT_EQ(setup::WithdrawWininitDeletes(c.ini, std::strlen(c.ini), "C:\\TOOLS\\VARIST~1",
                                            &out[0], written),
              c.withdrawn)
        << c.ini;
    EXPECT_EQ(out.substr(0, written), c.expected) << c.ini;
  }
  // Of any size: every other line stays.
  std::string big;
  // Two thousand other lines check that withdrawing has no line limit: only the folder's one line
  // goes.
  for (int i = 0; i < 2000; ++i) big += "NUL=C:\\OTHER\\F" + std::to_string(i) + "\r\n";
  big = "[rename]\r\n" + big + "NUL=C:\\TOOLS\\VARIST~1\\A\r\n";
  std::string out(big.size(), '?');
  size_t written = 0;
  EXPECT_EQ(setup::WithdrawWininitDeletes(big.data(), big.size(), "C:\\TOOLS\\VARIST~1", &out[0],
                                          written),
            1);
  EXPECT_EQ(written, big.size() - std::strlen("NUL=C:\\TOOLS\\VARIST~1\\A\r\n"));
}

// The list holds pairs of NUL-ended source and target, where an empty target means a delete, and
// it ends with one more NUL. Deletes of the folder or a file directly in it are removed in place,
// ignoring case, and length is cut to match.
TEST(SetupPending, WithdrawsOnlyTheFoldersOwnDeletionsFromPendingRenames) {
  using namespace std::string_literals;
  const struct {
    std::string pairs;
    std::string expected;
    int withdrawn;
  } cases[] = {
      {"\\??\\C:\\Tools\\V\\VaristepDemo.exe\0\0\\??\\C:\\Other\\a\0\0\\??\\c:\\tools\\v\0\0\0"s,
       "\\??\\C:\\Other\\a\0\0\0"s, 2},
      // A rename into the folder stays, and so does a file in a folder below it.
      {"\\??\\C:\\Tools\\V\\a\0!\\??\\C:\\x\0\\??\\C:\\Tools\\V\\s\\b\0\0\0"s,
       "\\??\\C:\\Tools\\V\\a\0!\\??\\C:\\x\0\\??\\C:\\Tools\\V\\s\\b\0\0\0"s, 0},
      {"\0"s, "\0"s, 0},
      // Cut short: the tail stays as it is.
      {"\\??\\C:\\Tools\\V\\a\0\0\\??\\C:\\Tools\\V\\b"s, "\\??\\C:\\Tools\\V\\b"s, 1},
  };
  for (const auto& c : cases) {
    std::string pairs = c.pairs;
    size_t length = pairs.size();
    EXPECT_EQ(setup::WithdrawPendingDeletes(&pairs[0], length, "C:\\Tools\\V"), c.withdrawn);
    EXPECT_EQ(pairs.substr(0, length), c.expected);
  }
}

// The folder is asked about through its nearest existing ancestor. When both checks fail, Folder
// is reported before MachineKeys, and on Windows 9x neither check applies.
TEST(SetupRights, AsksTheNearestFolderThatExistsAndTheMachineKeys) {
  FakeRights rights;
  EXPECT_EQ(setup::CheckRights(rights, "C:\\Program Files\\Varistep Monitor\\x"),
            setup::RightsProblem::None);
  EXPECT_EQ(rights.asked, "C:\\Program Files");
  rights.keys = false;
  EXPECT_EQ(setup::CheckRights(rights, "C:\\Program Files\\V"), setup::RightsProblem::MachineKeys);
  rights.folder = false;
  EXPECT_EQ(setup::CheckRights(rights, "C:\\Program Files\\V"), setup::RightsProblem::Folder);
  rights.nt = false;  // Windows 9x has no rights to check
  EXPECT_EQ(setup::CheckRights(rights, "C:\\Program Files\\V"), setup::RightsProblem::None);
}

}  // namespace
