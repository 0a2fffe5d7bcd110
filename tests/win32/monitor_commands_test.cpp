// The monitor window's commands from the tray, its close button, the power broadcasts and the end
// of a session, on the simulated processor.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "monitor_fixture.h"

namespace monitor_test {
namespace {

class MonitorCommands : public MonitorFixture {
 protected:
  LRESULT DoubleClickIcon() {
    return ::SendMessageA(dialog->tray.Hwnd(), tray::TrayNotifyMessage, IDR_TRAY_MENU,
                          WM_LBUTTONDBLCLK);
  }

  void ExpectHidden() {
    EXPECT_EQ(dialog->visible, FALSE);
    EXPECT_EQ(ItemText(Popup(), 0), "&Show Varistep Monitor");
    EXPECT_FALSE(::IsWindowVisible(Window()));
    EXPECT_EQ(::GetAncestor(Window(), GA_PARENT), tray::HiddenOwnerWindow.Hwnd());
    EXPECT_TRUE(dialog->HasWindow());
    EXPECT_EQ(dialog->Result(), 0);
  }

  void ExpectShown() {
    EXPECT_EQ(dialog->visible, TRUE);
    EXPECT_EQ(ItemText(Popup(), 0), "&Hide Varistep Monitor");
    EXPECT_TRUE(::IsWindowVisible(Window()));
    EXPECT_EQ(::GetAncestor(Window(), GA_PARENT), ::GetDesktopWindow());
  }

  // The timer is there exactly once: one kill succeeds, a second finds nothing.
  void ExpectOneTimer() {
    EXPECT_EQ(dialog->timerId, monitor::SampleTimer);
    EXPECT_TRUE(::KillTimer(Window(), monitor::SampleTimer));
    EXPECT_FALSE(::KillTimer(Window(), monitor::SampleTimer));
    dialog->timerId = 0;
  }

  void ExpectNoTimer() {
    EXPECT_EQ(dialog->timerId, 0u);
    EXPECT_FALSE(::KillTimer(Window(), monitor::SampleTimer));
  }

  const sim::SimDriverPort::Logged& LastRequest() const { return port->Log().back(); }
};

TEST_F(MonitorCommands, CloseButtonHidesInsteadOfEnding) {
  ASSERT_TRUE(Open());
  ExpectShown();
  ::SendMessageA(Window(), WM_CLOSE, 0, 0);
  ExpectHidden();
  // The icon stays in the tray.
  EXPECT_EQ(ShellCount(NIM_DELETE), 0u);
  // A second close while hidden keeps it hidden.
  ::SendMessageA(Window(), WM_CLOSE, 0, 0);
  ExpectHidden();
}

TEST_F(MonitorCommands, DoubleClicksOnTheIconHideAndShow) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(DoubleClickIcon(), 1);
  ExpectHidden();
  EXPECT_EQ(DoubleClickIcon(), 1);
  ExpectShown();
  EXPECT_NE(::GetWindowLongA(Window(), GWL_STYLE) & WS_VISIBLE, 0);
}

// With the system's animation on, only a window that was on the screen flies to the tray: the
// one that starts there was never seen.
TEST_F(MonitorCommands, ShowCommandBringsBackAWindowThatStartedMinimised) {
  settings.StartMin = 1;
  ShellSeen().minAnimate = 1;
  ASSERT_TRUE(Open());
  ExpectHidden();
  EXPECT_EQ(ShellSeen().animations.size(), 0u);
  Command(ID_SHOW_HIDE);
  ExpectShown();
  ShellSeen().animations.clear();
  Command(ID_SHOW_HIDE);
  ExpectHidden();
  EXPECT_EQ(ShellSeen().animations.size(), 1u);
}

TEST_F(MonitorCommands, AboutGreysItsItemWhileOpen) {
  ASSERT_TRUE(Open());
  for (UINT ending : {UINT{IDOK}, UINT{IDCANCEL}, UINT{0}}) {
    SCOPED_TRACE(ending);
    bool greyedWhileOpen = false;
    int ticksInside = -1;
    Seen().onDialog = [&](ui::Dialog& about) {
      greyedWhileOpen = IsGreyed(Popup(), ID_ABOUT);
      // Sampling goes on under the box.
      const monitor::ChartModel& chart = dialog->chartModel;
      const int expected = chart.chartX >= chart.chartWidth ? 1 : chart.chartX + 1;
      Tick();
      ticksInside = chart.chartX == expected ? 1 : 0;
      if (ending == 0) {
        ::PostMessageA(about.Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
      } else {
        ::PostMessageA(about.Hwnd(), WM_COMMAND, MAKEWPARAM(ending, BN_CLICKED), 0);
      }
    };
    size_t before = Seen().dialogs.size();
    Command(ID_ABOUT);
    ASSERT_EQ(Seen().dialogs.size(), before + 1);
    EXPECT_EQ(Seen().dialogs.back(), IDD_ABOUTBOX);
    EXPECT_TRUE(greyedWhileOpen);
    EXPECT_EQ(ticksInside, 1);
    EXPECT_FALSE(IsGreyed(Popup(), ID_ABOUT));
    EXPECT_TRUE(dialog->HasWindow());
  }
}

TEST_F(MonitorCommands, HelpAsksTheShellToOpenTheReadmeAndReportsNothing) {
  ASSERT_TRUE(Open());
  Command(ID_HELP);
  ASSERT_EQ(ShellSeen().opened.size(), 1u);
  const ShellOpenCall& call = ShellSeen().opened[0];
  EXPECT_EQ(call.owner, nullptr);
  EXPECT_EQ(call.verb, "open");
  // No path: looked up in the current directory, the program's folder when started from there.
  EXPECT_EQ(call.file, "readme.htm");
  EXPECT_EQ(call.parameters, nullptr);
  EXPECT_EQ(call.directory, nullptr);
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
  // The shell answered that the page is missing: still no message.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonitorCommands, PerformanceMovesTheMarkAndWritesThePolicy) {
  sim::SimConfig config = sim::ProfileConfig(sim::Profile::Default);
  config.performance = false;
  UseConfig(config);
  ASSERT_TRUE(Open());
  ASSERT_EQ(Checked(), std::vector<UINT>{ID_ECONOMY});
  ASSERT_FALSE(processor->Performance());

  uint32_t before = port->RequestCount();
  Command(ID_PERFORMANCE);
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_PERFORMANCE});
  EXPECT_EQ(dialog->policyCommand, static_cast<UINT>(ID_PERFORMANCE));
  EXPECT_EQ(dialog->performancePolicy, TRUE);
  ASSERT_EQ(port->RequestCount(), before + 1);
  EXPECT_FALSE(LastRequest().isRead);
  EXPECT_EQ(LastRequest().request.msr, MsrScalingPolicy);
  EXPECT_EQ(LastRequest().request.low, 1u);
  EXPECT_EQ(LastRequest().request.high, 0u);
  EXPECT_TRUE(processor->Performance());

  // Again: written again, still one mark.
  Command(ID_PERFORMANCE);
  EXPECT_EQ(port->RequestCount(), before + 2);
  EXPECT_EQ(LastRequest().request.low, 1u);
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_PERFORMANCE});

  Command(ID_ECONOMY);
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_ECONOMY});
  EXPECT_EQ(dialog->performancePolicy, FALSE);
  EXPECT_EQ(port->RequestCount(), before + 3);
  EXPECT_FALSE(LastRequest().isRead);
  EXPECT_EQ(LastRequest().request.low, 0u);
  EXPECT_EQ(LastRequest().request.high, 0u);
  EXPECT_FALSE(processor->Performance());
  EXPECT_TRUE(Boxes().empty());
  // The menu texts survive the marks.
  int position = -1;
  HMENU mode = FindCommand(Popup(), ID_PERFORMANCE, &position);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(ItemText(mode, static_cast<UINT>(position)), "Per&formance");
  EXPECT_EQ(ItemText(mode, static_cast<UINT>(position + 1)), "&Economy");
}

TEST_F(MonitorCommands, RefusedPolicyWriteShowsTheApplicationBoxOnce) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(Checked(), std::vector<UINT>{ID_PERFORMANCE});
  port->RefuseRegister(MsrScalingPolicy);
  Command(ID_ECONOMY);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Device does not support the requested API");
  EXPECT_EQ(Boxes()[0].caption, ui::AppName().c_str());
  EXPECT_EQ(Boxes()[0].owner, Window());
  EXPECT_EQ(Boxes()[0].type & 0xF, static_cast<UINT>(MB_OK));
  // The new mark and policy stay.
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_ECONOMY});
  EXPECT_EQ(dialog->performancePolicy, FALSE);
  EXPECT_TRUE(processor->Performance());
}

TEST_F(MonitorCommands, PolicyWithoutVaristepLeavesOneMark) {
  UseProfile(sim::Profile::VaristepAbsent);
  ASSERT_TRUE(Open());
  Boxes().clear();
  EXPECT_TRUE(Checked().empty());
  Command(ID_PERFORMANCE);
  Command(ID_ECONOMY);
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_ECONOMY});
  EXPECT_EQ(port->RequestCount(), 0u);
}

// A tick sent by hand between the broadcasts.
constexpr WPARAM TickHere = 0xFFFF;

struct PowerCase {
  std::vector<WPARAM> events;
  bool sampling;
  // The column of the tick after the events: 0 when the chart started afresh.
  int column;
};

// Three ticks are drawn before the events; the chart then stands at column 3.
const PowerCase PowerCases[] = {
    {{}, true, 3},
    {{PBT_APMQUERYSUSPEND}, false, 3},
    {{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPEND}, false, 3},
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}, false, 3},
    {{PBT_APMQUERYSUSPEND, PBT_APMPOWERSTATUSCHANGE}, false, 3},
    // A vetoed suspend gives sampling back where it stopped.
    {{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED}, true, 3},
    {{PBT_APMQUERYSUSPENDFAILED}, true, 3},
    {{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED, PBT_APMQUERYSUSPENDFAILED}, true, 3},
    {{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED, PBT_APMQUERYSUSPEND}, false, 3},
    // Each resume event alone, after a suspend or without one, and the three in several orders.
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND}, true, 0},
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}, true, 0},
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMECRITICAL}, true, 0},
    {{PBT_APMRESUMESUSPEND}, true, 0},
    {{PBT_APMRESUMEAUTOMATIC}, true, 0},
    {{PBT_APMRESUMECRITICAL}, true, 0},
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND}, true, 0},
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC}, true, 0},
    {{PBT_APMRESUMECRITICAL, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND}, true, 0},
    {{PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMEAUTOMATIC, PBT_APMRESUMESUSPEND, PBT_APMRESUMESUSPEND},
     true,
     0},
    // The events of one wake-up start the chart afresh once, however late the last one comes.
    {{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, TickHere, TickHere,
      PBT_APMRESUMESUSPEND},
     true,
     2},
    // A second sleep is a second wake-up.
    {{PBT_APMRESUMEAUTOMATIC, TickHere, PBT_APMQUERYSUSPEND, PBT_APMSUSPEND,
      PBT_APMRESUMEAUTOMATIC},
     true,
     0},
    {{PBT_APMRESUMEAUTOMATIC, TickHere, PBT_APMRESUMECRITICAL}, true, 0},
};

TEST_F(MonitorCommands, PowerEventsLeaveSamplingAsTheTableSays) {
  for (const PowerCase& c : PowerCases) {
    SCOPED_TRACE(::testing::PrintToString(c.events));
    ASSERT_TRUE(Open());
    ASSERT_EQ(dialog->timerId, monitor::SampleTimer);
    Ticks(3);
    for (WPARAM event : c.events) {
      if (event == TickHere) {
        Tick();
      } else {
        EXPECT_EQ(Power(event), TRUE);
      }
    }
    if (c.sampling) {
      ExpectOneTimer();
    } else {
      ExpectNoTimer();
    }
    Tick();
    EXPECT_EQ(dialog->chartModel.chartX, c.column + 1);
  }
}

// One request as the log shows it: register, words, and whether it was a write.
struct Request {
  uint32_t msr;
  uint32_t low;
  uint32_t high;
  bool write;
};

bool operator==(const Request& a, const Request& b) {
  return a.msr == b.msr && a.low == b.low && a.high == b.high && a.write == b.write;
}

void PrintTo(const Request& r, std::ostream* out) {
  *out << std::hex << r.msr << (r.write ? " write " : " read ") << std::dec << r.low << " "
       << r.high;
}

constexpr Request ReadPolicy = {MsrScalingPolicy, FillerWord, ZeroWord, false};
constexpr Request ReadWindow = {MsrScalingWindow, FillerWord, FillerWord, false};
constexpr Request WriteEconomy = {MsrScalingPolicy, 0, 0, true};
constexpr Request WritePerformance = {MsrScalingPolicy, 1, 0, true};
// Manual Selection's lock on the slowest step writes both words as its level.
constexpr Request WriteSlowest = {MsrScalingWindow, 0, 0, true};

class MonitorPower : public MonitorCommands {
 protected:
  std::vector<Request> RequestsFrom(size_t count) const {
    std::vector<Request> requests;
    const auto& log = port->Log();
    for (size_t i = count; i < log.size(); ++i) {
      requests.push_back(
          {log[i].request.msr, log[i].request.low, log[i].request.high, !log[i].isRead});
    }
    return requests;
  }

  // Manual Selection, locked on the slowest step and confirmed.
  void LockOnTheSlowestStep() {
    Seen().onDialog = [](ui::Dialog& d) {
      ::SendMessageA(::GetDlgItem(d.Hwnd(), IDC_LOCK_MIN), BM_CLICK, 0, 0);
      ::PostMessageA(d.Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    Command(ID_MANUAL_SELECTION);
    Seen().onDialog = nullptr;
  }
};

enum class Chosen { Nothing, Performance, Economy, SlowestWindow, EconomyAndWindow };

struct ResumeCase {
  const char* name;
  Chosen chosen;
  bool automatic;
  uint32_t line;  // the power source at the resume
  // What the firmware leaves in the registers.
  bool performance;
  uint32_t low, high;
  // The resume's write to refuse: 0 none, else its place after the two reads (1 or 2).
  int refuse;
  std::vector<Request> requests;  // from the first resume event on
  UINT mark;
  int maxStep, minStep;
  size_t boxes;
};

TEST_F(MonitorPower, ResumeRestoresWhatThisRunChoseAsTheTableSays) {
  const ResumeCase cases[] = {
      {"nothing chosen: read, nothing written, the marks follow the processor",
       Chosen::Nothing,
       false,
       1,
       false,
       22,
       89,
       0,
       {ReadPolicy, ReadWindow},
       ID_ECONOMY,
       1,
       7,
       0},
      {"economy lost",
       Chosen::Economy,
       false,
       1,
       true,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow, WriteEconomy},
       ID_ECONOMY,
       0,
       9,
       0},
      {"economy kept",
       Chosen::Economy,
       false,
       1,
       false,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow},
       ID_ECONOMY,
       0,
       9,
       0},
      {"performance lost",
       Chosen::Performance,
       false,
       0,
       false,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow, WritePerformance},
       ID_PERFORMANCE,
       0,
       9,
       0},
      {"window lost",
       Chosen::SlowestWindow,
       false,
       1,
       true,
       22,
       89,
       0,
       {ReadPolicy, ReadWindow, WriteSlowest},
       ID_PERFORMANCE,
       9,
       9,
       0},
      {"both lost",
       Chosen::EconomyAndWindow,
       false,
       1,
       true,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow, WriteEconomy, WriteSlowest},
       ID_ECONOMY,
       9,
       9,
       0},
      {"refused policy write: box, the mark shows the processor's",
       Chosen::Economy,
       false,
       1,
       true,
       0,
       100,
       1,
       {ReadPolicy, ReadWindow, WriteEconomy},
       ID_PERFORMANCE,
       0,
       9,
       1},
      {"refused window write: box, the limits show the processor's",
       Chosen::SlowestWindow,
       false,
       1,
       true,
       22,
       89,
       1,
       {ReadPolicy, ReadWindow, WriteSlowest},
       ID_PERFORMANCE,
       1,
       7,
       1},
      {"automatic on battery wins over the hand",
       Chosen::Nothing,
       true,
       0,
       true,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow, WriteEconomy},
       ID_ECONOMY,
       0,
       9,
       0},
      {"automatic on mains kept",
       Chosen::Nothing,
       true,
       1,
       true,
       0,
       100,
       0,
       {ReadPolicy, ReadWindow},
       ID_PERFORMANCE,
       0,
       9,
       0},
  };
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.AutoPolicy = c.automatic ? 1 : 0;
    support::TestPower().line = 1;
    ASSERT_TRUE(Open());
    if (c.chosen == Chosen::Performance) Command(ID_PERFORMANCE);
    if (c.chosen == Chosen::Economy || c.chosen == Chosen::EconomyAndWindow) {
      Command(ID_ECONOMY);
    }
    if (c.chosen == Chosen::SlowestWindow || c.chosen == Chosen::EconomyAndWindow) {
      LockOnTheSlowestStep();
    }
    Boxes().clear();
    Power(PBT_APMQUERYSUSPEND);
    Power(PBT_APMSUSPEND);
    support::TestPower().line = c.line;
    processor->WriteMsr(MsrScalingPolicy, c.performance ? 1 : 0, 0);
    processor->WriteMsr(MsrScalingWindow, c.low, c.high);
    const size_t before = port->Log().size();
    if (c.refuse != 0) port->RefuseRequest(port->RequestCount() + 2 + c.refuse);
    // One wake-up, three events: the registers are read once.
    Power(PBT_APMRESUMEAUTOMATIC);
    Power(PBT_APMRESUMESUSPEND);
    Power(PBT_APMRESUMEAUTOMATIC);
    EXPECT_EQ(RequestsFrom(before), c.requests);
    std::vector<UINT> marks = {c.mark};
    if (c.automatic) marks.push_back(ID_AUTO_POLICY);
    EXPECT_EQ(Checked(), marks);
    EXPECT_EQ(dialog->performancePolicy, c.mark == ID_PERFORMANCE ? TRUE : FALSE);
    EXPECT_EQ(dialog->steps.maxStep, c.maxStep);
    EXPECT_EQ(dialog->steps.minStep, c.minStep);
    ASSERT_EQ(Boxes().size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(Boxes()[0].text, "Device does not support the requested API");
    }
    ExpectOneTimer();
    port->ClearFaults();
  }
}

TEST_F(MonitorPower, ResumeWithoutVaristepReadsNothing) {
  UseProfile(sim::Profile::VaristepAbsent);
  ASSERT_TRUE(Open());
  Boxes().clear();
  Power(PBT_APMRESUMEAUTOMATIC);
  EXPECT_EQ(port->RequestCount(), 0u);
  EXPECT_TRUE(Boxes().empty());
}

// The automatic policy through a sequence of plugs, unplugs and hand choices: each step's
// requests, the mark and what is stored at once.
TEST_F(MonitorPower, AutomaticPolicyFollowsThePowerSource) {
  enum Step { Unplug, Plug, Unknown, ChoosePerformance, ChooseEconomy, Toggle, StatusChange };
  struct Case {
    Step step;
    std::vector<Request> requests;
    UINT mark;
    std::map<std::string, int32_t> stored;  // values written by this step
  };
  const Case cases[] = {
      // Off: a change of source writes nothing.
      {Unplug, {}, ID_PERFORMANCE, {}},
      {Plug, {}, ID_PERFORMANCE, {}},
      // Turned on on mains: Performance is what mains asks for already.
      {Toggle, {}, ID_PERFORMANCE, {{"AutoPolicy", 1}}},
      {Unplug, {WriteEconomy}, ID_ECONOMY, {}},
      {StatusChange, {}, ID_ECONOMY, {}},
      {Plug, {WritePerformance}, ID_PERFORMANCE, {}},
      {Unknown, {}, ID_PERFORMANCE, {}},
      {Unplug, {WriteEconomy}, ID_ECONOMY, {}},
      // Chosen by hand on battery: applied, and remembered for battery.
      {ChoosePerformance, {WritePerformance}, ID_PERFORMANCE, {{"PolicyOnBattery", 1}}},
      {Plug, {}, ID_PERFORMANCE, {}},
      {Unplug, {}, ID_PERFORMANCE, {}},
      {ChooseEconomy, {WriteEconomy}, ID_ECONOMY, {{"PolicyOnBattery", 0}}},
      {Plug, {WritePerformance}, ID_PERFORMANCE, {}},
      {ChooseEconomy, {WriteEconomy}, ID_ECONOMY, {{"PolicyOnAC", 0}}},
      {Toggle, {}, ID_ECONOMY, {{"AutoPolicy", 0}}},
      {ChoosePerformance, {WritePerformance}, ID_PERFORMANCE, {}},
      {Unplug, {}, ID_PERFORMANCE, {}},
      // Turned on on battery: the remembered Economy at once.
      {Toggle, {WriteEconomy}, ID_ECONOMY, {{"AutoPolicy", 1}}},
  };
  ASSERT_TRUE(Open());
  EXPECT_EQ(Checked(), std::vector<UINT>{ID_PERFORMANCE});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    const size_t before = port->Log().size();
    store.writes.clear();
    switch (c.step) {
      case Unplug:
        support::TestPower().line = 0;
        Power(PBT_APMPOWERSTATUSCHANGE);
        break;
      case Plug:
        support::TestPower().line = 1;
        Power(PBT_APMPOWERSTATUSCHANGE);
        break;
      case Unknown:
        support::TestPower().line = 255;
        Power(PBT_APMPOWERSTATUSCHANGE);
        break;
      case StatusChange:
        Power(PBT_APMPOWERSTATUSCHANGE);
        break;
      case ChoosePerformance:
        Command(ID_PERFORMANCE);
        break;
      case ChooseEconomy:
        Command(ID_ECONOMY);
        break;
      case Toggle:
        Command(ID_AUTO_POLICY);
        break;
    }
    EXPECT_EQ(RequestsFrom(before), c.requests);
    std::vector<UINT> marks = {c.mark};
    if (settings.AutoPolicy != 0) marks.push_back(ID_AUTO_POLICY);
    std::sort(marks.begin(), marks.end());
    std::vector<UINT> checked = Checked();
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, marks);
    std::map<std::string, int32_t> stored;
    for (const auto& write : store.writes) stored[write.first] = write.second;
    EXPECT_EQ(stored, c.stored);
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(settings.PolicyOnBattery, 0);
  EXPECT_EQ(settings.PolicyOnAC, 0);
}

// Set-up with the automatic policy off sends exactly what it always sent; on, it adds the one
// write the source asks for.
TEST_F(MonitorPower, SetUpWritesThePolicyOnlyWhenAutomaticAsksForAnother) {
  struct Case {
    int32_t automatic;
    uint32_t line;
    std::vector<Request> extra;
  };
  const Case cases[] = {
      {0, 0, {}}, {0, 1, {}}, {1, 1, {}}, {1, 0, {WriteEconomy}}, {1, 255, {}},
  };
  std::vector<Request> plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.automatic << " " << c.line);
    settings.AutoPolicy = c.automatic;
    support::TestPower().line = c.line;
    UseProfile(sim::Profile::Default);
    ASSERT_TRUE(Open());
    std::vector<Request> requests = RequestsFrom(0);
    if (plain.empty()) plain = requests;
    std::vector<Request> expected = plain;
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(requests, expected);
  }
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.back(), ReadPolicy);
}

// The item is greyed only while the system knows no battery and no line; its mark follows the
// setting.
TEST_F(MonitorPower, AutomaticItemIsGreyedWithoutABatteryAndALine) {
  struct Case {
    bool known;
    uint32_t line, battery;
    bool greyed;
  };
  const Case cases[] = {
      {true, 1, 1, false},   {true, 0, 2, false},     {true, 255, 128, true},
      {true, 1, 128, false}, {true, 255, 255, false}, {false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.known << " " << c.line << " " << c.battery);
    support::TestPower().known = c.known;
    support::TestPower().line = c.line;
    support::TestPower().battery = c.battery;
    ASSERT_TRUE(Open());
    EXPECT_EQ(IsGreyed(Popup(), ID_AUTO_POLICY), c.greyed);
    // Unplugging a machine that has no battery cannot happen; the status change re-reads anyway.
    support::TestPower().known = true;
    support::TestPower().line = 1;
    support::TestPower().battery = 1;
    Power(PBT_APMPOWERSTATUSCHANGE);
    EXPECT_FALSE(IsGreyed(Popup(), ID_AUTO_POLICY));
  }
}

TEST_F(MonitorCommands, HundredSuspendCyclesLeaveExactlyOneTimer) {
  ASSERT_TRUE(Open());
  Ticks(3);
  for (int i = 0; i < 100; ++i) {
    Power(PBT_APMQUERYSUSPEND);
    Power(PBT_APMSUSPEND);
    Power(PBT_APMRESUMESUSPEND);
    Power(PBT_APMRESUMEAUTOMATIC);
  }
  ExpectOneTimer();
  // The chart starts afresh at the next tick.
  EXPECT_EQ(dialog->chartModel.chartX, ChartWidth());
}

TEST_F(MonitorCommands, WithTimerZeroPowerEventsStartNothing) {
  settings.Timer = 0;
  ASSERT_TRUE(Open());
  ExpectNoTimer();
  EXPECT_EQ(Power(PBT_APMQUERYSUSPEND), TRUE);
  ExpectNoTimer();
  EXPECT_EQ(Power(PBT_APMRESUMESUSPEND), TRUE);
  ExpectNoTimer();
  for (int i = 0; i < 100; ++i) {
    Power(PBT_APMQUERYSUSPEND);
    Power(PBT_APMRESUMESUSPEND);
  }
  ExpectNoTimer();
  // A vetoed suspend starts nothing the query did not stop.
  EXPECT_EQ(Power(PBT_APMQUERYSUSPENDFAILED), TRUE);
  ExpectNoTimer();
  // The period is read at the resume: a period set meanwhile starts the timer then.
  settings.Timer = QuietTimer;
  Power(PBT_APMRESUMESUSPEND);
  ExpectOneTimer();
}

TEST_F(MonitorCommands, CloseReleasesTheDriverAndTimerAndEndsWithOk) {
  ASSERT_TRUE(Open());
  DeviceHandle device = dialog->driver.Device();
  ASSERT_NE(device, InvalidDevice());
  HWND window = Window();
  Command(ID_CLOSE);
  EXPECT_EQ(dialog->Result(), IDOK);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(dialog->timerId, 0u);
  EXPECT_FALSE(dialog->driver.IsOpen());
  // The member keeps the handle it had; the device itself is closed.
  EXPECT_EQ(dialog->driver.Device(), device);
  EXPECT_FALSE(port->Close(device));
  // Close itself writes no settings: start-up does that on the OK result.
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(MonitorCommands, CloseWithoutADriverStillEnds) {
  UseProfile(sim::Profile::VaristepAbsent);
  ASSERT_TRUE(Open());
  HWND window = Window();
  Command(ID_CLOSE);
  EXPECT_EQ(dialog->Result(), IDOK);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(dialog->ExitCode(), 0u);
  EXPECT_EQ(port->RequestCount(), 0u);
}

TEST_F(MonitorCommands, EnterAndEscapeEndTheWindowWithTheirResults) {
  ASSERT_TRUE(Open());
  ::SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(dialog->Result(), IDCANCEL);
  EXPECT_FALSE(dialog->HasWindow());
  ASSERT_TRUE(Open());
  ::SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(dialog->Result(), IDOK);
  EXPECT_FALSE(dialog->HasWindow());
}

TEST_F(MonitorCommands, DestroyingTheWindowGivesBackTheChartsDrawingObjects) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(dialog->painter.Ready());
  HPEN pen = dialog->painter.tracePen;
  ::SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(dialog->painter.Ready());
  EXPECT_EQ(dialog->painter.tracePen, nullptr);
  EXPECT_EQ(::GetObjectType(pen), 0u);  // deleted, not merely forgotten
  EXPECT_EQ(dialog->timerId, 0u);
}

TEST_F(MonitorCommands, EndOfSessionWritesTheSixSettings) {
  settings.SpdSenIcon = 1;
  settings.Timer = 250;
  ASSERT_TRUE(Open());
  ::SendMessageA(Window(), WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(store.writes.empty());
  ::SendMessageA(Window(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(store.WrittenNames(), SavedSettings());
  EXPECT_EQ(store.values["SpdSenIcon"], 1);
  EXPECT_EQ(store.values["Timer"], 250);
  EXPECT_EQ(store.values["AlwaysOnTop"], 1);
  EXPECT_EQ(store.values.count("Advanced"), 0u);
}

TEST_F(MonitorCommands, DragIconIsTheApplicationIcon) {
  ASSERT_TRUE(Open());
  ASSERT_NE(dialog->icon, nullptr);
  EXPECT_EQ(::SendMessageA(Window(), WM_QUERYDRAGICON, 0, 0),
            reinterpret_cast<LRESULT>(dialog->icon));
}

}  // namespace
}  // namespace monitor_test
