// What the stored settings do to the monitor window at set-up (StartMin, Advanced, AboutBox,
// Timer, AlwaysOnTop), and how the application's run reads them and writes them back.
#include <string>
#include <vector>

#include "monitor_fixture.h"

namespace monitor_test {
namespace {

// Adds to the shared fixture a whole-program run that ends itself from the monitor window's set-up
// hook, and keeps two things from that run: how many store writes had happened when the hook
// fired, and the settings the application held when Run returned.
class MonitorSettings : public MonitorFixture {
 protected:
  // Runs the whole program on the in-memory store; the monitor window is ended from its own
  // set-up with the given message.
  int RunEndingWith(UINT message, WPARAM wParam) {
    // The hook fires during the window's set-up, so the write count taken here separates writes
    // made while reading settings at start from writes made when the run ends. The end message is
    // posted rather than sent, so set-up finishes first and the run's own loop delivers it.
    Seen().onMonitor = [message, wParam, this](ui::Dialog& window) {
      writesBeforeShown = store.writes.size();
      ::PostMessageA(window.Hwnd(), message, wParam, 0);
    };
    app::MonitorApp application;
    int status = application.Run(Platform(), store);
    // Keeps the application's settings as they stood after the run, so tests can compare them
    // member by member with the defaults.
    runSettings = application;
    return status;
  }

  // Stays 0 if the hook never ran.
  size_t writesBeforeShown = 0;
  settings::Settings runSettings;
};

TEST_F(MonitorSettings, StartMinHidesTheWindowBeforeItIsShown) {
  settings.StartMin = 2;  // any nonzero value is on
  ASSERT_TRUE(Open());
  HWND window = Window();
  EXPECT_EQ(dialog->visible, FALSE);
  // The tray menu's first item offers to show the window, which is a second sign that the window
  // counts as hidden.
  EXPECT_EQ(ItemText(Popup(), 0), "&Show Varistep Monitor");
  // A window started minimised is owned by the tray's hidden owner window instead of sitting on
  // the desktop.
  EXPECT_EQ(::GetAncestor(window, GA_PARENT), tray::HiddenOwnerWindow.Hwnd());
  EXPECT_EQ(::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  // WasShown also catches a window that was shown and hidden again, which the visibility checks
  // above would miss.
  EXPECT_FALSE(WasShown(window));
  // Hidden from the start, it still samples.
  EXPECT_NE(dialog->timerId, 0u);
}

TEST_F(MonitorSettings, StartMinOffShowsTheWindowOnTheDesktop) {
  settings.StartMin = 0;
  ASSERT_TRUE(Open());
  HWND window = Window();
  EXPECT_EQ(dialog->visible, TRUE);
  EXPECT_EQ(ItemText(Popup(), 0), "&Hide Varistep Monitor");
  EXPECT_EQ(::GetAncestor(window, GA_PARENT), ::GetDesktopWindow());
  EXPECT_NE(::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_TRUE(WasShown(window));
}

TEST_F(MonitorSettings, AdvancedKeepsBothDialogsWithASeparatorBeforeManualSelection) {
  settings.Advanced = 7;  // any nonzero value is on
  ASSERT_TRUE(Open());
  EXPECT_NE(FindCommand(Popup(), ID_CPU_INFORMATION), nullptr);
  int position = -1;
  HMENU mode = FindCommand(Popup(), ID_MANUAL_SELECTION, &position);
  ASSERT_NE(mode, nullptr);
  // Manual Selection lives in a submenu, not in the top-level popup.
  EXPECT_NE(mode, Popup());
  // At least 1, so that position - 1 is a valid index for the separator check.
  ASSERT_GE(position, 1);
  EXPECT_TRUE(IsSeparator(mode, position - 1));
  EXPECT_EQ(ItemText(mode, static_cast<UINT>(position)), "Manual &Selection...");
  EXPECT_EQ(::GetMenuItemCount(mode), 5);
}

TEST_F(MonitorSettings, AdvancedOffRemovesCpuInformationAndManualSelection) {
  settings.Advanced = 0;
  ASSERT_TRUE(Open());
  EXPECT_EQ(FindCommand(Popup(), ID_CPU_INFORMATION), nullptr);
  EXPECT_EQ(FindCommand(Popup(), ID_MANUAL_SELECTION), nullptr);
  // Everything else stays.
  int position = -1;
  HMENU mode = FindCommand(Popup(), ID_PERFORMANCE, &position);
  ASSERT_NE(mode, nullptr);
  // With Advanced off the mode submenu has three items, two fewer than the five counted with
  // Advanced on.
  EXPECT_EQ(::GetMenuItemCount(mode), 3);
  EXPECT_NE(FindCommand(Popup(), ID_AUTO_POLICY), nullptr);
  EXPECT_NE(FindCommand(Popup(), ID_PROPERTIES), nullptr);
  EXPECT_NE(FindCommand(Popup(), ID_CLOSE), nullptr);
}

TEST_F(MonitorSettings, NoAboutBoxUnlessAsked) {
  settings.AboutBox = 0;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Seen().dialogs.empty());
}

TEST_F(MonitorSettings, TimerStartsOnlyForAPositivePeriod) {
  // Zero and two negative periods; none of them may start the sampling timer.
  for (int32_t period : {0, -1, -100000}) {
    SCOPED_TRACE(period);
    settings.Timer = period;
    ASSERT_TRUE(Open());
    EXPECT_EQ(dialog->timerId, 0u);
    // No timer of that id exists either.
    EXPECT_FALSE(::KillTimer(Window(), monitor::SampleTimer));
  }
  settings.Timer = 100;
  ASSERT_TRUE(Open());
  EXPECT_NE(dialog->timerId, 0u);
  // A successful KillTimer proves that a real timer exists under the id the dialog recorded.
  EXPECT_TRUE(::KillTimer(Window(), dialog->timerId));
}

TEST_F(MonitorSettings, AlwaysOnTopDecidesTheTopmostStyle) {
  settings.AlwaysOnTop = 1;
  ASSERT_TRUE(Open());
  EXPECT_NE(::GetWindowLongA(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Each Open builds a fresh window, so the second call sees only the new setting.
  settings.AlwaysOnTop = 0;
  ASSERT_TRUE(Open());
  EXPECT_EQ(::GetWindowLongA(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(MonitorSettings, FirstStartWritesEveryDefaultBeforeTheWindowAndNeverAdvanced) {
  EXPECT_EQ(RunEndingWith(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)), 0);
  std::vector<std::string> reads;
  // Every value is read, in the order of settings::Values.
  for (const auto& value : settings::Values) reads.push_back(value.name);
  EXPECT_EQ(store.reads, reads);
  EXPECT_EQ(store.WrittenNames(), SavedSettings());
  // All writes made at first start happen before the monitor window's set-up hook runs.
  EXPECT_EQ(writesBeforeShown, SavedSettings().size());
  const settings::Settings defaults = support::DefaultSettings(0);
  for (const auto& value : settings::Values) {
    SCOPED_TRACE(value.name);
    // Only owned values reach the store; the others are read but never written.
    EXPECT_EQ(store.values.count(value.name), value.owned ? 1u : 0u);
    if (value.owned) {
      EXPECT_EQ(store.values[value.name], value.defaultValue);
    }
    // Uses the pointer-to-member in each entry, so every member of the run's settings is checked
    // against the default without naming them one by one.
    EXPECT_EQ(runSettings.*value.member, defaults.*value.member);
  }
  EXPECT_EQ(store.values.count("Advanced"), 0u);
  // The defaults pinned as numbers: a period of 100 and on-top set to 1.
  EXPECT_EQ(runSettings.Timer, 100);
  EXPECT_EQ(runSettings.AlwaysOnTop, 1);
}

TEST_F(MonitorSettings, EnterWritesTheSixSettingsBackEscapeWritesNothing) {
  // The store already holds every value that start-up writes, so any write seen later comes only
  // from the end of the run.
  store.values = {{"AlwaysOnTop", 0}, {"SpdSenIcon", 1},     {"AboutBox", 0}, {"StartMin", 0},
                  {"ShowMinMax", 1},  {"Timer", 250},        {"Advanced", 7}, {"AutoPolicy", 0},
                  {"PolicyOnAC", 1},  {"PolicyOnBattery", 0}};
  EXPECT_EQ(RunEndingWith(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)), 0);
  EXPECT_TRUE(store.writes.empty());

  EXPECT_EQ(RunEndingWith(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)), 0);
  EXPECT_EQ(store.WrittenNames(), SavedSettings());
  // What OK writes back is what was read at start, for example Timer 250 and SpdSenIcon 1.
  EXPECT_EQ(store.values["Timer"], 250);
  EXPECT_EQ(store.values["SpdSenIcon"], 1);
  EXPECT_EQ(store.values["Advanced"], 7);
  for (const auto& write : store.writes) EXPECT_NE(write.first, "Advanced");
}

TEST_F(MonitorSettings, EscapeKeyAndCloseCommandEndTheRunAsCancelAndOk) {
  store.values = {{"AlwaysOnTop", 1}, {"SpdSenIcon", 0}, {"AboutBox", 0},
                  {"StartMin", 0},    {"ShowMinMax", 0}, {"Timer", QuietTimer},
                  {"AutoPolicy", 0},  {"PolicyOnAC", 1}, {"PolicyOnBattery", 0}};
  // The Escape key ends the run the same way Cancel does: nothing is written.
  EXPECT_EQ(RunEndingWith(WM_KEYDOWN, VK_ESCAPE), 0);
  EXPECT_TRUE(store.writes.empty());
  // The Close command ends the run the same way OK does: the saved settings are written.
  EXPECT_EQ(RunEndingWith(WM_COMMAND, ID_CLOSE), 0);
  EXPECT_EQ(store.WrittenNames(), SavedSettings());
}

TEST_F(MonitorSettings, SetUpFailureEndsTheRunWithStatusOneAndWritesNothingBack) {
  store.values = {{"AlwaysOnTop", 1}, {"SpdSenIcon", 0}, {"AboutBox", 0},
                  {"StartMin", 0},    {"ShowMinMax", 0}, {"Timer", QuietTimer},
                  {"AutoPolicy", 0},  {"PolicyOnAC", 1}, {"PolicyOnBattery", 0}};
  UseProfile(sim::Profile::WrongVendor);
  HWND window = nullptr;
  // The hook still runs on a failed set-up; it captures the handle so the test can check
  // afterwards that the window was destroyed without being shown.
  Seen().onMonitor = [&](ui::Dialog& monitor) { window = monitor.Hwnd(); };
  app::MonitorApp application;
  EXPECT_EQ(application.Run(Platform(), store), 1);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(WasShown(window));
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(store.writes.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "A Corvalith CPU was not found.");
}

// These are globals because the TIMERPROC callback gets no context pointer.
HWND g_runWindow = nullptr;
bool g_visibleWhenEnding = true;

// Ends the modal run only after its loop has gone idle at least once.
void CALLBACK CancelRun(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  // A modal dialog loop can show its window once its queue first empties, so the style is read
  // here, after that point has passed.
  g_visibleWhenEnding = (::GetWindowLongA(g_runWindow, GWL_STYLE) & WS_VISIBLE) != 0;
  ::PostMessageA(g_runWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(MonitorSettings, StartMinStaysHiddenThroughTheModalRun) {
  store.values = {{"AlwaysOnTop", 1}, {"SpdSenIcon", 0}, {"AboutBox", 0},
                  {"StartMin", 1},    {"ShowMinMax", 0}, {"Timer", QuietTimer},
                  {"AutoPolicy", 0},  {"PolicyOnAC", 1}, {"PolicyOnBattery", 0}};
  g_runWindow = nullptr;
  g_visibleWhenEnding = true;
  // A thread timer with a null window and id 0 gets its id from the system; CancelRun kills it
  // using the id it receives.
  Seen().onMonitor = [](ui::Dialog& monitor) {
    g_runWindow = monitor.Hwnd();
    ::SetTimer(nullptr, 0, 50, &CancelRun);
  };
  app::MonitorApp application;
  EXPECT_EQ(application.Run(Platform(), store), 0);
  ASSERT_NE(g_runWindow, nullptr);
  EXPECT_FALSE(WasShown(g_runWindow));
  EXPECT_FALSE(g_visibleWhenEnding);
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(MonitorSettings, RunResultDecidesTheWriteBack) {
  settings::Settings values;
  values.Timer = 321;
  for (intptr_t result :
       {intptr_t{IDCANCEL}, intptr_t{-1}, intptr_t{0}, intptr_t{monitor::SetupFailedResult}}) {
    // Cancel, -1, 0 and the set-up failure result all leave the store untouched and return false.
    EXPECT_FALSE(settings::SaveSettingsAfterRun(store, values, result));
  }
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(settings::SaveSettingsAfterRun(store, values, IDOK));
  EXPECT_EQ(store.WrittenNames(), SavedSettings());
  EXPECT_EQ(store.values["Timer"], 321);
}
}  // namespace
}  // namespace monitor_test
