// VaristepMonitor.exe: the real CPUID instruction and the real power-management driver.
#include <windows.h>

#include "app/MonitorApp.h"
#include "app/SystemShell.h"
#include "processor/Win32Platform.h"

// The objects are static because the platform table holds their addresses for the whole run. The
// table joins real CPUID, the driver, PCI port I/O, the shell and the power status.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  static HardwareCpuid cpuid;
  static Win32DriverPort driverPort;
  static PortIoPci pci;
  static app::SystemPowerStatus power;
  monitor::Platform platform = {
      &cpuid, &driverPort, &pci, &SleepMilliseconds, ReadWindowsVersion(), app::SystemShell(),
      &power};
  return app::RunProgram(platform);
}
