// bench_handler [runs] [ticks] [gap ms]: the whole WM_TIMER handler of the monitor window, GDI and
// tray included, against a baseline handler in this same program that does only the irreducible
// work (BaselineTick). Both windows are on screen; each tick is sent with SendMessage and timed on
// its own with QueryPerformanceCounter, runs alternating between the two windows so that machine
// noise hits both alike.
//
// The monitor runs on the simulated processor, whose load flips between busy and idle at random
// (on average every tenth tick), so the label and the speed icon change now and then as they do
// when the machine works. The window's live objects (GDI by kind, windows, menus) are counted
// before and after all the ticks.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaselineTick.h"
#include "BenchStats.h"
#include "ProcessObjects.h"
#include "app/SystemShell.h"
#include "monitor/MonitorDialog.h"
#include "processor/Win32Platform.h"
#include "settings/Settings.h"
#include "sim/SimDriverPort.h"
#include "sim/SimProcessor.h"
#include "support/TestSupport.h"
#include "tray/SystemTray.h"
#include "ui/App.h"
#include "ui/StartUp.h"

namespace {

constexpr int32_t QuietTimer = 3600000;  // the real timer never fires during a run
constexpr int WarmUpTicks = 400;

// The simulated processor as the demo drives it at Timer = 100: each reading of the current
// state moves its clock on by one period, with a load that turns over now and then.
class VaryingLoadCpuid : public CpuidSource {
 public:
  explicit VaryingLoadCpuid(sim::SimProcessor& processor) : processor_(processor) {}

  // The load holds: after its first tick the step changes no more.
  bool steady = false;

  CpuidResult Query(uint32_t leaf) override {
    if (leaf == LeafCurrentState) {
      seed_ = seed_ * 1664525u + 1013904223u;
      if (!steady && (seed_ >> 16) % 10 == 0) busy_ = !busy_;
      processor_.SetLoad(busy_ ? 90 : 5);
      processor_.AdvanceClock(100);
    }
    CpuidResult result = processor_.Query(leaf);
    if (leaf == LeafCurrentState) {
      ++readings;
      if (result.eax != last_) ++changes;
      last_ = result.eax;
    }
    return result;
  }

  uint64_t readings = 0;
  uint64_t changes = 0;

 private:
  sim::SimProcessor& processor_;
  uint32_t seed_ = 12345;
  bool busy_ = false;
  uint32_t last_ = 0;
};

// A plain window with a chart-sized static child; its WM_TIMER runs the baseline tick.
class BaselineWindow {
 public:
  bool Create(int x, int y) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VsBaselineWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    ::RegisterClassA(&wc);
    window = ::CreateWindowExA(WS_EX_TOOLWINDOW, "VsBaselineWindow", "Baseline",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, 171, 78, nullptr, nullptr,
                               wc.hInstance, this);
    if (window == nullptr) return false;
    chart = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 0, 163, 52,
                              window, nullptr, wc.hInstance, nullptr);
    tick.SetUp(chart);
    return true;
  }

  HWND window = nullptr;
  HWND chart = nullptr;
  bench::BaselineTick tick;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_TIMER && wParam == monitor::SampleTimer) {
      auto* self = reinterpret_cast<BaselineWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      if (self != nullptr) self->tick.Tick();
      return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
};

// Microseconds per tick over `ticks` ticks sent to `window`. Each tick is timed on its own and
// followed by a short sleep, as real ticks are 100 ms apart: the shell and the X server finish
// what a tick handed them (repainting the tray, drawing) outside the next tick's time.
double TimeTicks(HWND window, int ticks, DWORD gapMs) {
  LONGLONG total = 0;
  for (int i = 0; i < ticks; ++i) {
    LONGLONG start = bench::Now();
    ::SendMessageA(window, WM_TIMER, monitor::SampleTimer, 0);
    total += bench::Now() - start;
    if (gapMs > 0) {
      ::Sleep(gapMs);
      support::Pump();
    }
  }
  support::Pump();
  return bench::Seconds(total) * 1e6 / ticks;
}

struct Objects {
  procstat::GdiCounts gdi;
  int windows = 0;
  int menus = 0;
};

Objects CountObjects() {
  Objects o;
  procstat::ReadGdiCounts(::GetCurrentProcessId(), o.gdi);
  o.windows = procstat::CountWindows(::GetCurrentProcessId());
  o.menus = procstat::CountOwnMenus();
  return o;
}

// Microseconds per call of `step` over `calls` calls, median of `runs` rounds.
template <typename Step>
bench::Summary TimeCalls(int runs, int calls, Step step, DWORD gapMs = 0) {
  std::vector<double> us;
  for (int r = 0; r < runs; ++r) {
    LONGLONG total = 0;
    for (int i = 0; i < calls; ++i) {
      LONGLONG start = bench::Now();
      step(i);
      total += bench::Now() - start;
      if (gapMs > 0) {
        ::Sleep(gapMs);
        support::Pump();
      }
    }
    us.push_back(bench::Seconds(total) * 1e6 / calls);
    support::Pump();
  }
  return bench::Summarize(us);
}

// Where a tick's time goes: each part of the handler timed on its own, on the live window.
void PrintBreakdown(monitor::MonitorDialog& dialog, CpuidSource& cpuid, int runs, DWORD gapMs) {
  monitor::ChartPainter& painter = dialog.painter;
  monitor::ChartModel& model = dialog.chartModel;
  const int half = model.chartWidth / 2;
  bench::PrintFigure("part: simulated CPUID read",
                     TimeCalls(runs, 2000, [&](int) { cpuid.Query(LeafCurrentState); }), "us",
                     "%.2f");
  bench::PrintFigure("part: label (format + draw)",
                     TimeCalls(runs, 500,
                               [&](int i) {
                                 model.Blanked();
                                 model.chartX = 1;
                                 model.BeginTick(i % 2 == 0 ? 1000 : 600, dialog.steps, false);
                                 painter.Label(model.chartLabel, model.chartLabelLength);
                               }),
                     "us", "%.1f");
  bench::PrintFigure("part: trace Polyline, half a chart",
                     TimeCalls(runs, 1000, [&](int) { painter.Trace(model.frequencyLine, half); }),
                     "us", "%.1f");
  bench::PrintFigure("part: blank the chart",
                     TimeCalls(runs, 500, [&](int) { painter.Blank(model.chartRect); }), "us",
                     "%.1f");
  bench::PrintFigure("part: speed icon LoadImageA (shared)",
                     TimeCalls(runs, 500,
                               [&](int i) {
                                 ::LoadImageA(::GetModuleHandleA(nullptr),
                                              MAKEINTRESOURCEA(i % 2 == 0 ? 151 : 152), IMAGE_ICON,
                                              16, 16, LR_SHARED);
                               }),
                     "us", "%.1f");
  bench::PrintFigure(
      "part: speed icon change (ChangeIconById)",
      TimeCalls(
          runs, 100, [&](int i) { dialog.tray.ChangeIconById(i % 2 == 0 ? 151u : 152u); }, gapMs),
      "us", "%.0f");
  model.Restart();
}

struct Config {
  const char* name;
  int32_t speedIcon;
  int32_t showMinMax;
  bool goal;    // the configuration the 1.3x goal is judged on
  bool steady;  // the step and policy hold: no label, icon or tooltip to send
};

// Every call to the notification area, counted on the way to the real shell.
unsigned long g_shellCalls = 0;
BOOL CountingNotifyIcon(DWORD message, NOTIFYICONDATAA* data) {
  ++g_shellCalls;
  return ::Shell_NotifyIconA(message, data);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  int ticks = argc > 2 ? std::atoi(argv[2]) : 500;
  DWORD gapMs = static_cast<DWORD>(argc > 3 ? std::atoi(argv[3]) : 2);
  if (runs < 1) runs = 1;
  if (ticks < 10) ticks = 10;

  ui::StartUp();
  ui::StartUp();
  sim::SimProcessor processor(sim::Profile::Default);
  VaryingLoadCpuid cpuid(processor);
  sim::SimDriverPort port(processor);
  sim::SimPci pci(processor);
  monitor::Platform platform = {
      &cpuid, &port, &pci, nullptr, ReadWindowsVersion(), app::SystemShell(), nullptr};
  platform.shell.notifyIcon = &CountingNotifyIcon;

  support::MemoryStore store;
  settings::Settings settings = support::DefaultSettings(0);
  settings.Timer = QuietTimer;
  auto dialog = std::make_unique<monitor::MonitorDialog>(settings, store, platform);
  if (!dialog->Create()) {
    std::fprintf(stderr, "bench_handler: the monitor window could not be made\n");
    return 1;
  }
  ::SetWindowPos(dialog->Hwnd(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  BaselineWindow baseline;
  if (!baseline.Create(300, 40)) {
    std::fprintf(stderr, "bench_handler: the baseline window could not be made\n");
    return 1;
  }
  ::UpdateWindow(dialog->Hwnd());
  ::UpdateWindow(baseline.window);
  support::Pump();

  RECT chart = {};
  ::GetClientRect(dialog->chart.Hwnd(), &chart);
  std::printf(
      "monitor chart %ldx%ld, baseline chart 163x52; %d runs of %d ticks each, %lu ms apart\n",
      chart.right, chart.bottom, runs, ticks, gapMs);

  const Config configs[] = {
      {"handler tick, default settings", 0, 0, true, false},
      {"handler tick, speed icon on", 1, 0, false, false},
      {"handler tick, speed icon and limits on", 1, 1, false, false},
      {"handler tick, steady step", 0, 0, false, true},
  };
  for (const Config& config : configs) {
    settings.SpdSenIcon = config.speedIcon;
    settings.ShowMinMax = config.showMinMax;
    TimeTicks(dialog->Hwnd(), WarmUpTicks, 0);
  }
  TimeTicks(baseline.window, WarmUpTicks, 0);

  Objects before = CountObjects();
  uint64_t changesBefore = cpuid.changes;
  uint64_t readingsBefore = cpuid.readings;

  std::vector<double> baselineAll;
  for (const Config& config : configs) {
    settings.SpdSenIcon = config.speedIcon;
    settings.ShowMinMax = config.showMinMax;
    std::vector<double> monitorUs, baselineUs, ratios;
    cpuid.steady = config.steady;
    // The tick that meets the held step draws and sends; the timed ones after it must not.
    if (config.steady) TimeTicks(dialog->Hwnd(), 2, 0);
    const unsigned long shellBefore = g_shellCalls;
    for (int r = 0; r < runs; ++r) {
      double m = TimeTicks(dialog->Hwnd(), ticks, gapMs);
      double b = TimeTicks(baseline.window, ticks, gapMs);
      monitorUs.push_back(m);
      baselineUs.push_back(b);
      baselineAll.push_back(b);
      ratios.push_back(m / b);
    }
    bench::PrintFigure(config.name, bench::Summarize(monitorUs), "us", "%.1f");
    if (config.steady) {
      std::printf("FIGURE shell calls on %d steady ticks: %lu - goal 0: %s\n", runs * ticks,
                  g_shellCalls - shellBefore, g_shellCalls == shellBefore ? "met" : "MISSED");
    }
    char tail[96];
    bench::Summary ratio = bench::Summarize(ratios);
    std::snprintf(tail, sizeof tail, " - goal <= 1.30: %s", ratio.median <= 1.3 ? "met" : "MISSED");
    std::string name = std::string(config.name) + ", ratio to baseline";
    bench::PrintFigure(name.c_str(), ratio, "x", "%.2f",
                       config.goal     ? tail
                       : config.steady ? " - no step, icon or tooltip to send"
                                       : " - each icon change waits for Wine's shell");
  }
  bench::PrintFigure("baseline tick (CPUID + TextOutA + Polyline of 200)",
                     bench::Summarize(baselineAll), "us", "%.1f");

  // One CPUID on this machine, for scale: under a hypervisor it leaves the guest.
  std::vector<double> cpuidNs;
  HardwareCpuid hardware;
  volatile uint32_t sink = 0;
  for (int r = 0; r < runs; ++r) {
    LONGLONG start = bench::Now();
    for (int i = 0; i < 10000; ++i) sink = sink + hardware.Query(LeafCurrentState).eax;
    cpuidNs.push_back(bench::Seconds(bench::Now() - start) * 1e9 / 10000);
  }
  bench::PrintFigure("one CPUID instruction", bench::Summarize(cpuidNs), "ns", "%.0f");

  uint64_t readings = cpuid.readings - readingsBefore;
  std::printf("frequency changed on %.1f%% of %llu timed ticks\n",
              readings > 0 ? 100.0 * static_cast<double>(cpuid.changes - changesBefore) /
                                 static_cast<double>(readings)
                           : 0.0,
              static_cast<unsigned long long>(readings));

  PrintBreakdown(*dialog, cpuid, runs, gapMs);
  Objects after = CountObjects();
  std::printf(
      "FIGURE objects over %llu ticks and the parts timed alone: GDI %d -> %d (pens %d -> %d, "
      "fonts %d -> %d, DCs %d -> "
      "%d, bitmaps %d -> %d), windows %d -> %d, menus %d -> %d - goal no growth: %s\n",
      static_cast<unsigned long long>(readings), before.gdi.total, after.gdi.total, before.gdi.pen,
      after.gdi.pen, before.gdi.font, after.gdi.font, before.gdi.dc, after.gdi.dc,
      before.gdi.bitmap, after.gdi.bitmap, before.windows, after.windows, before.menus, after.menus,
      after.gdi.total <= before.gdi.total && after.windows <= before.windows &&
              after.menus <= before.menus
          ? "met"
          : "MISSED");

  dialog.reset();
  ::DestroyWindow(baseline.window);
  return 0;
}
