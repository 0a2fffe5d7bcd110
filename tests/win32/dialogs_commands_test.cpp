// The CPU Information, Step Statistics and Properties commands of a real monitor window: what each
// hands its dialog, the greyed menu item while the dialog runs, and what OK and Cancel do to the
// settings, the sampling timer and the window's z-order.
#include <commctrl.h>

#include <string>
#include <vector>

#include "dialogs_commands_fixture.h"

namespace {

using namespace dialogs_commands_test;
using support::CheckState;
using support::FieldText;
using support::ListRow;

// ---- CPU Information ----

TEST_F(DialogCommandsTest, CpuInformationShowsTheTableAndTextsWithTheItemGreyed) {
  StartMonitor();
  // The item must be enabled before the command, so the greyed state seen inside the dialog can
  // only come from the command itself.
  ASSERT_FALSE(Greyed(ID_CPU_INFORMATION));
  bool ran = false, greyed = false, ownedByMonitor = false;
  std::vector<std::string> last, second;
  int rows = -1;
  std::string name, serial;
  // Command sends WM_COMMAND synchronously, so the script runs while the dialog is modal and the
  // values it captures by reference are read only after Command returns; the posted OK click is
  // handled by the dialog's loop once the script has finished.
  Command(ID_CPU_INFORMATION, [&](ui::Dialog& d) {
    ran = d.TemplateId() == IDD_CPUINFO;
    greyed = Greyed(ID_CPU_INFORMATION);
    // The owner is checked so that the dialog is known to be tied to the monitor window rather
    // than to the desktop.
    ownedByMonitor = ::GetWindow(d.Hwnd(), GW_OWNER) == monitor->Hwnd();
    HWND list = ::GetDlgItem(d.Hwnd(), IDC_STEP_LIST);
    rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    last = ListRow(list, 3);
    second = ListRow(list, 1);
    name = FieldText(d.Hwnd(), IDC_CPU_NAME);
    serial = FieldText(d.Hwnd(), IDC_SERIAL_NUMBER);
    PostClick(d, IDC_CPUINFO_OK);
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(ownedByMonitor);
  EXPECT_FALSE(Greyed(ID_CPU_INFORMATION));
  EXPECT_EQ(rows, 4);
  // The fourth step is 600 MHz with dividers 3 and 6, so 600 / 3 and 600 / 6 give the 200MHz and
  // 100MHz in the fourth and sixth columns.
  EXPECT_EQ(last, (std::vector<std::string>{"600MHz", "1.350V", "3", "200MHz", "6", "100MHz"}));
  // The second step's 1.1 V is shown with three decimals, as 1.100V.
  EXPECT_EQ(second[1], "1.100V");
  // The expected texts are read from the monitor's own processor info rather than written out,
  // since they depend on what it gathered at creation.
  EXPECT_EQ(name, monitor->processorInfo.cpuName.c_str());
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(serial, monitor->processorInfo.serialNumber.c_str());
  // Nothing reached the processor.
  EXPECT_TRUE(WindowWrites().empty());
}

TEST_F(DialogCommandsTest, CpuInformationPolicyTextFollowsThePolicyAtOpening) {
  StartMonitor();
  std::string policy;
  // The script ends the dialog with WM_CLOSE instead of OK, so the last check covers the close-box
  // path re-enabling the item.
  auto readPolicy = [&](ui::Dialog& d) {
    policy = FieldText(d.Hwnd(), IDC_POLICY);
    ::PostMessageA(d.Hwnd(), WM_CLOSE, 0, 0);
  };
  monitor->performancePolicy = FALSE;
  Command(ID_CPU_INFORMATION, readPolicy);
  EXPECT_EQ(policy, "Economy");
  // 5 rather than TRUE shows that any nonzero value is read as Performance.
  monitor->performancePolicy = 5;
  Command(ID_CPU_INFORMATION, readPolicy);
  EXPECT_EQ(policy, "Performance");
  // Closed with the close box: the item is back as well.
  EXPECT_FALSE(Greyed(ID_CPU_INFORMATION));
}

// ---- Step Statistics ----

// Reads the whole of a saved file; empty when there is none.
std::string FileText(const std::string& path) {
  std::string text;
  // Opened for reading with OPEN_EXISTING, so a missing file fails here and yields the empty text.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD got = 0;
  // Reading stops when ReadFile fails or reports zero bytes, which is the end of the file.
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  ::CloseHandle(file);
  return text;
}

// The files of a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // The pattern matches every entry in the folder; directories, including . and .., are skipped
  // below.
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

TEST_F(DialogCommandsTest, StepStatisticsCountsTheTicksSavesTheHistoryAndResets) {
  settings.Timer = 0;  // only the ticks sent here
  StartMonitor();
  // Two ticks at the top step, then one at the slowest.
  processor.SetLoad(100);
  processor.AdvanceClock(1000);
  ::SendMessageA(monitor->Hwnd(), WM_TIMER, monitor::SampleTimer, 0);
  ::SendMessageA(monitor->Hwnd(), WM_TIMER, monitor::SampleTimer, 0);
  processor.SetLoad(0);
  processor.AdvanceClock(5000);
  ::SendMessageA(monitor->Hwnd(), WM_TIMER, monitor::SampleTimer, 0);
  // At least two changes are required, and the history must hold exactly one entry for each of
  // them.
  const uint32_t changes = monitor->statistics.Changes();
  ASSERT_GE(changes, 2u);
  ASSERT_EQ(monitor->statistics.HistoryCount(), static_cast<int>(changes));

  char folder[MAX_PATH];
  ::GetTempPathA(sizeof folder, folder);
  // GetTempPathA returns a path ending in a backslash, so the folder name can be appended
  // directly.
  const std::string saved = std::string(folder) + "vs-history-test";
  ::CreateDirectoryA(saved.c_str(), nullptr);
  // The file is deleted first so that a file left by an earlier run cannot satisfy the checks
  // below.
  const std::string csv = saved + "\\history.csv";
  ::DeleteFileA(csv.c_str());
  // The test shell's save prompt answers with this path; the name it was offered is checked
  // further down.
  support::ShellSeen().saveAnswer = csv;

  bool greyed = false, ownedByMonitor = false;
  int rows = -1;
  std::vector<std::string> first, last;
  std::string count;
  Command(ID_STEP_STATISTICS, [&](ui::Dialog& d) {
    greyed = Greyed(ID_STEP_STATISTICS);
    ownedByMonitor = ::GetWindow(d.Hwnd(), GW_OWNER) == monitor->Hwnd();
    HWND list = ::GetDlgItem(d.Hwnd(), IDC_STATISTICS_LIST);
    rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    first = ListRow(list, 0, 4);
    last = ListRow(list, 3, 4);
    count = FieldText(d.Hwnd(), IDC_STEP_CHANGES);
    // The three posted messages are handled in order: the save writes the history before the reset
    // empties it, and IDCANCEL then closes the dialog.
    PostClick(d, IDC_STATISTICS_SAVE);
    PostClick(d, IDC_STATISTICS_RESET);
    ::PostMessageA(d.Hwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(ownedByMonitor);
  EXPECT_FALSE(Greyed(ID_STEP_STATISTICS));
  EXPECT_EQ(rows, 4);
  // This list writes a space before the unit, unlike the CPU Information list's "1000MHz".
  EXPECT_EQ(first[0], "1000 MHz");
  EXPECT_EQ(last[0], "600 MHz");
  EXPECT_EQ(last[1], "1.350 V");
  EXPECT_EQ(count, "Step changes: " + std::to_string(changes));
  EXPECT_EQ(support::ShellSeen().saveOffered, "Varistep history.csv");

  // The history as saved: the header and one CRLF line a change, nothing else in the folder.
  const std::string text = FileText(csv);
  // rfind with position 0 succeeds only at the start, so this checks that the text begins with the
  // header.
  EXPECT_EQ(text.rfind("Time,Frequency (MHz),Voltage (V),Policy,Power source\r\n", 0), 0u);
  size_t lines = 0;
  // Every CRLF is counted, so with two changes the file must hold three lines: the header and one
  // per change.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1 + changes);
  // The slowest step appears as frequency and voltage fields inside a saved line.
  EXPECT_NE(text.find(",600,1.350,"), std::string::npos);
  // Only the chosen file exists in the folder, with no temporary or extra file left beside it.
  EXPECT_EQ(FilesIn(saved), std::vector<std::string>{"history.csv"});
  EXPECT_TRUE(support::Boxes().empty());

  // Reset emptied the counts and the history.
  EXPECT_EQ(monitor->statistics.Changes(), 0u);
  EXPECT_EQ(monitor->statistics.HistoryCount(), 0);
  EXPECT_EQ(monitor->statistics.TotalTime(), 0u);

  // A folder that is not there: a box that names the file, and nothing written anywhere.
  const std::string nowhere = saved + "\\missing\\history.csv";
  // The missing subfolder makes the save fail, so one box is expected and the folder still holds
  // only the first file.
  support::ShellSeen().saveAnswer = nowhere;
  Command(ID_STEP_STATISTICS, [&](ui::Dialog& d) {
    PostClick(d, IDC_STATISTICS_SAVE);
    ::PostMessageA(d.Hwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  ASSERT_EQ(support::Boxes().size(), 1u);
  EXPECT_EQ(support::Boxes()[0].text.rfind("Could not save " + nowhere + ".", 0), 0u);
  EXPECT_EQ(support::Boxes()[0].caption, "Step Statistics");
  EXPECT_EQ(FilesIn(saved), std::vector<std::string>{"history.csv"});
  ::DeleteFileA(csv.c_str());
  ::RemoveDirectoryA(saved.c_str());
}

// ---- Properties ----

TEST_F(DialogCommandsTest, PropertiesOpensWithTheSettingsAndOkRestartsSampling) {
  StartMonitor();
  // With the default settings, sampling is running before Properties is opened.
  ASSERT_NE(monitor->timerId, 0u);
  bool greyed = false;
  std::vector<LRESULT> states;
  std::string interval;
  Command(ID_PROPERTIES, [&](ui::Dialog& d) {
    greyed = Greyed(ID_PROPERTIES);
    states = {CheckState(d.Hwnd(), IDC_ALWAYS_ON_TOP), CheckState(d.Hwnd(), IDC_SPDSEN_ICON),
              CheckState(d.Hwnd(), IDC_ABOUT_BOX), CheckState(d.Hwnd(), IDC_START_MIN),
              CheckState(d.Hwnd(), IDC_SHOW_MIN_MAX)};
    interval = FieldText(d.Hwnd(), IDC_INTERVAL);
    ::SetDlgItemTextA(d.Hwnd(), IDC_INTERVAL, "250");
    ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_SHOW_MIN_MAX), BM_CLICK, 0, 0);
    PostClick(d, IDC_PROPERTIES_OK);
  });
  EXPECT_TRUE(greyed);
  EXPECT_FALSE(Greyed(ID_PROPERTIES));
  EXPECT_EQ(states, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED,
                                          BST_UNCHECKED}));
  // The field shows the default interval of 100 that the fixture's settings carry.
  EXPECT_EQ(interval, "100");
  EXPECT_EQ(settings.Timer, 250);
  // Show min/max started unchecked, so the single click stores 1.
  EXPECT_EQ(settings.ShowMinMax, 1);
  // Always on top was checked and left untouched, so it stays 1.
  EXPECT_EQ(settings.AlwaysOnTop, 1);
  EXPECT_NE(monitor->timerId, 0u);
  // The chart starts over at the next tick.
  EXPECT_EQ(monitor->chartModel.chartX, monitor->chartModel.chartWidth);
  // Settings reach the registry only when the program ends with OK, not here.
  EXPECT_TRUE(store.values.find("Timer") == store.values.end() || store.values["Timer"] != 250);
}

TEST_F(DialogCommandsTest, PropertiesOkRestartsSamplingUnlessTheIntervalStopsIt) {
  StartMonitor();
  struct Case {
    const char* typed;  // null: nothing changed
    int32_t stored;
    bool running;
  };
  // All cases share one monitor, so each case opens with the settings the previous one stored; the
  // unchanged case runs first and keeps the default 100.
  for (Case c :
       {Case{nullptr, 100, true}, Case{"0", 0, false}, Case{"20000", 20000, true},
        Case{"2147483648", static_cast<int32_t>(0x80000000u), false}, Case{"40", 40, true}}) {
    SCOPED_TRACE(c.typed != nullptr ? c.typed : "unchanged");
    // Sampling stopped by a suspend query and the chart mid-sweep: OK must start both afresh.
    ::SendMessageA(monitor->Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    monitor->chartModel.chartX = 3;
    Command(ID_PROPERTIES, [&](ui::Dialog& d) {
      if (c.typed != nullptr) ::SetDlgItemTextA(d.Hwnd(), IDC_INTERVAL, c.typed);
      PostClick(d, IDC_PROPERTIES_OK);
    });
    EXPECT_EQ(settings.Timer, c.stored);
    // A nonzero timer id is taken to mean that sampling is running.
    EXPECT_EQ(monitor->timerId != 0, c.running);
    EXPECT_EQ(monitor->chartModel.chartX, monitor->chartModel.chartWidth);
  }
}

TEST_F(DialogCommandsTest, PropertiesAlwaysOnTopTakesEffectAtOnceWithoutMovingTheWindow) {
  StartMonitor();
  HWND window = monitor->Hwnd();
  // The default settings have always on top set, so the window starts topmost.
  ASSERT_NE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT before;
  ::GetWindowRect(window, &before);
  Command(ID_PROPERTIES, [&](ui::Dialog& d) {
    ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_ALWAYS_ON_TOP), BM_CLICK, 0, 0);
    PostClick(d, IDC_PROPERTIES_OK);
  });
  EXPECT_EQ(settings.AlwaysOnTop, 0);
  EXPECT_EQ(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT after;
  ::GetWindowRect(window, &after);
  // Dropping topmost leaves the window's position and size exactly as they were.
  EXPECT_TRUE(::EqualRect(&before, &after));

  // A second click turns the setting back on, and the window is topmost again.
  Command(ID_PROPERTIES, [&](ui::Dialog& d) {
    ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_ALWAYS_ON_TOP), BM_CLICK, 0, 0);
    PostClick(d, IDC_PROPERTIES_OK);
  });
  EXPECT_EQ(settings.AlwaysOnTop, 1);
  EXPECT_NE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(DialogCommandsTest, PropertiesStoredFiveShowsUncheckedAndBecomesZero) {
  // 5 is neither 0 nor 1; the box shows it unchecked, and OK then stores 0.
  settings.SpdSenIcon = 5;
  StartMonitor();
  LRESULT shown = -1;
  Command(ID_PROPERTIES, [&](ui::Dialog& d) {
    shown = CheckState(d.Hwnd(), IDC_SPDSEN_ICON);
    PostClick(d, IDC_PROPERTIES_OK);
  });
  EXPECT_EQ(shown, BST_UNCHECKED);
  EXPECT_EQ(settings.SpdSenIcon, 0);
}

TEST_F(DialogCommandsTest, PropertiesRefusedTextKeepsTheDialogOpenAndCancelChangesNothing) {
  StartMonitor();
  UINT_PTR timerBefore = monitor->timerId;
  monitor->chartModel.chartX = 3;
  bool stillOpen = false;
  bool focusOnField = false;
  HWND properties = nullptr;
  Command(ID_PROPERTIES, [&](ui::Dialog& d) {
    properties = d.Hwnd();
    ::SetDlgItemTextA(d.Hwnd(), IDC_INTERVAL, "250ms");
    ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_ALWAYS_ON_TOP), BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_PROPERTIES_OK), BM_CLICK, 0, 0);
    // SendMessage runs the click synchronously, so the refusal box has already been shown and
    // closed; a zero result means the dialog has not ended.
    stillOpen = d.HasWindow() && d.Result() == 0;
    // After the refusal, the focus returns to the interval field for correction.
    focusOnField = ::GetFocus() == ::GetDlgItem(d.Hwnd(), IDC_INTERVAL);
    PostClick(d, IDC_PROPERTIES_CANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(focusOnField);
  ASSERT_EQ(support::Boxes().size(), 1u);
  EXPECT_EQ(support::Boxes()[0].text, "Please enter a positive integer.");
  // Owned by Properties, so that the box holds it: the main window is disabled already.
  EXPECT_EQ(support::Boxes()[0].owner, properties);
  // Cancel discards both the typed interval and the toggled check box.
  EXPECT_EQ(settings.Timer, 100);
  EXPECT_EQ(settings.AlwaysOnTop, 1);
  EXPECT_EQ(monitor->timerId, timerBefore);
  // The chart position stays at 3 because Cancel does not restart sampling.
  EXPECT_EQ(monitor->chartModel.chartX, 3);
  EXPECT_FALSE(Greyed(ID_PROPERTIES));
}

}  // namespace
