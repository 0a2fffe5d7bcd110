// VaristepDemo.exe: the same program on the simulated processor, whose load is this machine's.
#include <windows.h>

#include "app/HostLoadReader.h"
#include "app/MonitorApp.h"
#include "app/SystemShell.h"
#include "base/FormatText.h"
#include "processor/Win32Platform.h"
#include "resources/Product.h"
#include "sim/SimDriverPort.h"
#include "sim/SimProcessor.h"
#include "ui/App.h"

namespace {

// Feeds the simulated processor with the host's real CPU load (its busiest processor's) and time
// just before the program reads the current frequency, so the chart moves when the machine works.
class HostLoadCpuid : public CpuidSource {
 public:
  explicit HostLoadCpuid(sim::SimProcessor& processor)
      : processor_(processor), start_(::GetTickCount()) {
    SampleLoad();
  }

  CpuidResult Query(uint32_t leaf) override {
    if (leaf == LeafCurrentState) {
      DWORD now = ::GetTickCount();
      if (now - lastSample_ >= SamplePeriodMs) SampleLoad();
      processor_.SetClock(static_cast<uint32_t>(now - start_));
    }
    return processor_.Query(leaf);
  }

 private:
  static constexpr DWORD SamplePeriodMs = 250;

  void SampleLoad() {
    lastSample_ = ::GetTickCount();
    int load = load_.Sample(static_cast<uint32_t>(lastSample_ - start_));
    if (load >= 0) processor_.SetLoad(load);
  }

  sim::SimProcessor& processor_;
  DWORD start_;
  DWORD lastSample_ = 0;
  app::HostLoadReader load_;
};

// The simulated driver has no device a debugger could watch, so the demo says which one set-up
// opened and the control code of its first request, once per open (Wine: WINEDEBUG=+debugstr).
class ReportingPort : public DriverPort {
 public:
  explicit ReportingPort(DriverPort& inner) : inner_(inner) {}

  DeviceHandle Open(const char* path, uint32_t flagsAndAttributes) override {
    path_ = path;
    reported_ = false;
    return inner_.Open(path, flagsAndAttributes);
  }
  uint32_t LastError() override { return inner_.LastError(); }
  bool Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inSize, void* out,
               uint32_t outSize, uint32_t* bytesReturned) override {
    if (!reported_ && path_ != nullptr) {
      reported_ = true;
      char text[96];
      FormatText(text, sizeof text, "VaristepDemo: %s control code %lu\n", path_,
                 static_cast<unsigned long>(code));
      ::OutputDebugStringA(text);
    }
    return inner_.Control(device, code, in, inSize, out, outSize, bytesReturned);
  }
  bool Close(DeviceHandle device) override { return inner_.Close(device); }

 private:
  DriverPort& inner_;
  const char* path_ = nullptr;
  bool reported_ = false;
};

// The demo plays a laptop's power source: REG_DWORD "ACLineStatus" (1 mains, 0 battery) and
// "BatteryFlag" under HKCU\Software\<company>\<program>\Simulation, read at every ask. Without
// a line status there it reports this machine's own. A new number in "Wake" plays the firmware of
// a wake-up at the next ask: the processor is given "WakePolicy" and the window "WakeLower" ..
// "WakeUpper", as a real machine's firmware may do while it sleeps.
class DemoPowerStatus : public monitor::PowerStatusSource {
 public:
  explicit DemoPowerStatus(sim::SimProcessor& processor) : processor_(processor) {
    // A number left from an earlier run is no wake-up of this one.
    HKEY key = OpenSimulation();
    if (key != nullptr) {
      ReadDword(key, "Wake", wake_);
      ::RegCloseKey(key);
    }
  }

  bool Read(uint32_t& acLineStatus, uint32_t& batteryFlag) override {
    HKEY key = OpenSimulation();
    if (key != nullptr) {
      PlayWake(key);
      const bool played = ReadDword(key, "ACLineStatus", acLineStatus);
      if (played && !ReadDword(key, "BatteryFlag", batteryFlag)) batteryFlag = 1;
      ::RegCloseKey(key);
      if (played) return true;
    }
    return system_.Read(acLineStatus, batteryFlag);
  }

 private:
  static HKEY OpenSimulation() {
    char path[160];
    FormatText(path, sizeof path, "Software\\%s\\%s\\Simulation", product::CompanyKey,
               ui::AppName().c_str());
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return key;
  }

  void PlayWake(HKEY key) {
    uint32_t wake = wake_;
    if (!ReadDword(key, "Wake", wake) || wake == wake_) return;
    wake_ = wake;
    uint32_t policy = 1, lower = 0, upper = 100;
    ReadDword(key, "WakePolicy", policy);
    ReadDword(key, "WakeLower", lower);
    ReadDword(key, "WakeUpper", upper);
    processor_.WriteMsr(MsrScalingPolicy, policy, 0);
    processor_.WriteMsr(MsrScalingWindow, lower, upper);
  }

  static bool ReadDword(HKEY key, const char* name, uint32_t& value) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data) {
      return false;
    }
    value = data;
    return true;
  }

  app::SystemPowerStatus system_;
  sim::SimProcessor& processor_;
  uint32_t wake_ = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // On the stack, not static: the driver's request log would otherwise be 64 KB of zeros in the
  // exe's data.
  sim::SimProcessor processor(sim::Profile::Default);
  HostLoadCpuid cpuid(processor);
  sim::SimDriverPort simPort(processor);
  // The VxD exists only on the 9x family and the NT driver only on NT: set-up must pick the path
  // of the system it runs on.
  const VersionFields windows = ReadWindowsVersion();
  simPort.InstallOnly(ChooseDriverPath(windows).path);
  ReportingPort driverPort(simPort);
  sim::SimPci pci(processor);
  DemoPowerStatus power(processor);
  monitor::Platform platform = {&cpuid,  &driverPort,        &pci,  &SleepMilliseconds,
                                windows, app::SystemShell(), &power};
  return app::RunProgram(platform);
}
