// bench_window_start [runs]: the monitor window's whole set-up (CreateDialog to the end of
// WM_INITDIALOG) on the simulated processor with the real Sleep, for the sweep profile (no step
// registers) against its floor, and for the default step-register profile for comparison.
//
// The sweep's floor is what it cannot avoid: 101 window writes, one 50 ms settle per step and a
// last 50 ms settle. The writes are timed on their own through the same simulated driver.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "app/SystemShell.h"
#include "monitor/MonitorDialog.h"
#include "processor/MsrRequest.h"
#include "processor/Win32Platform.h"
#include "settings/Settings.h"
#include "sim/SimDriverPort.h"
#include "sim/SimProcessor.h"
#include "support/TestSupport.h"
#include "tray/SystemTray.h"
#include "ui/StartUp.h"

namespace {

// The real Sleep, with the time it actually took.
int g_sleeps = 0;
double g_sleptMs = 0;
void TimedSleep(uint32_t ms) {
  LONGLONG start = bench::Now();
  ::Sleep(ms);
  g_sleptMs += bench::Seconds(bench::Now() - start) * 1000;
  ++g_sleeps;
}

struct SetUpRun {
  double ms = -1;
  int steps = 0;
  int sleeps = 0;
  double sleptMs = 0;
};

SetUpRun TimeSetUp(sim::Profile profile) {
  sim::SimProcessor processor(profile);
  sim::SimDriverPort port(processor);
  sim::SimPci pci(processor);
  monitor::Platform platform = {&processor,         &port,  &pci, &TimedSleep, ReadWindowsVersion(),
                                app::SystemShell(), nullptr};
  support::MemoryStore store;
  settings::Settings settings = support::DefaultSettings(0);
  g_sleeps = 0;
  g_sleptMs = 0;
  SetUpRun run;
  auto dialog = std::make_unique<monitor::MonitorDialog>(settings, store, platform);
  LONGLONG start = bench::Now();
  bool made = dialog->Create();
  double ms = bench::Seconds(bench::Now() - start) * 1000;
  if (made && dialog->ExitCode() == 0) {
    run.ms = ms;
    run.steps = dialog->steps.StepCount();
    run.sleeps = g_sleeps;
    run.sleptMs = g_sleptMs;
  }
  dialog.reset();
  support::Pump();
  ::Sleep(100);
  support::Pump();
  return run;
}

// 101 writes of the scaling window through the simulated driver, in ms.
double TimeSweepWrites() {
  sim::SimProcessor processor(sim::Profile::SweepOnly);
  sim::SimDriverPort port(processor);
  DriverLink link(port);
  link.Open(ChooseDriverPath(ReadWindowsVersion()));
  LONGLONG start = bench::Now();
  for (uint32_t level = 101; level-- > 0;) link.WriteRegister(MsrScalingWindow, level, level);
  return bench::Seconds(bench::Now() - start) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 1;
  ui::StartUp();
  ui::StartUp();

  TimeSetUp(sim::Profile::Default);  // first window of the process: class and font set-up
  std::vector<double> sweep, overFloor, overshoot, plain, writes;
  int steps = 0;
  for (int r = 0; r < runs; ++r) {
    SetUpRun run = TimeSetUp(sim::Profile::SweepOnly);
    SetUpRun standard = TimeSetUp(sim::Profile::Default);
    double writeMs = TimeSweepWrites();
    if (run.ms < 0 || standard.ms < 0) {
      std::fprintf(stderr, "bench_window_start: set-up failed\n");
      return 1;
    }
    steps = run.steps;
    double floor = writeMs + 50.0 * run.steps + 50.0;
    sweep.push_back(run.ms);
    overFloor.push_back(run.ms - floor);
    overshoot.push_back(run.sleptMs - 50.0 * run.sleeps);
    plain.push_back(standard.ms);
    writes.push_back(writeMs);
  }
  bench::Summary w = bench::Summarize(writes);
  char tail[160];
  std::snprintf(tail, sizeof tail, "; floor %.1f ms = 101 writes (%.3f ms) + %d x 50 ms + 50 ms",
                w.median + 50.0 * steps + 50.0, w.median, steps);
  bench::PrintFigure("sweep set-up", bench::Summarize(sweep), "ms", "%.1f", tail);
  bench::Summary over = bench::Summarize(overFloor);
  bench::PrintFigure("sweep set-up over its floor", over, "ms", "%.1f",
                     over.median <= 50 ? " - goal <= 50 ms: met" : " - goal <= 50 ms: MISSED");
  bench::PrintFigure("of which Sleep took longer than asked", bench::Summarize(overshoot), "ms",
                     "%.1f");
  bench::PrintFigure("step-register set-up (in-process, for comparison)", bench::Summarize(plain),
                     "ms", "%.1f");
  return 0;
}
