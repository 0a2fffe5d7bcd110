/*
 * Fills the shell table with thin wrappers over the system's shell, window-manager and power
 * calls. The programs reach these calls only through that table, which lets other tables stand in
 * for them.
 */
#include "app/SystemShell.h"

#include <cstring>

#include "base/WindowsFunction.h"
#include "ui/App.h"

namespace app {

namespace {

static_assert(sizeof(ANIMATIONINFO) == 8, "animation query record");

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAA* data) {
  return ::Shell_NotifyIconA(message, data);
}

HINSTANCE Execute(HWND owner, const char* verb, const char* file, const char* parameters,
                  const char* directory, int show) {
  return ::ShellExecuteA(owner, verb, file, parameters, directory, show);
}

// If the query fails, this returns 0, so the minimize animation reads as turned off.
int MinAnimate() {
  ANIMATIONINFO animation;
  std::memset(&animation, 0, sizeof(animation));
  animation.cbSize = sizeof(animation);
  if (!::SystemParametersInfoA(SPI_GETANIMATION, sizeof(animation), &animation, 0)) return 0;
  return animation.iMinAnimate;
}

BOOL AnimateRects(HWND window, int animation, const RECT* from, const RECT* to) {
  return ::DrawAnimatedRects(window, animation, from, to);
}

// comdlg32 is loaded the first time Save As is needed, not at every start of a program that stays
// in the tray all day.
BOOL SaveFileName(OPENFILENAMEA* request) {
  // The lookup runs once, on the first call. If comdlg32 or its export is missing, every later
  // request returns FALSE.
  static const auto getSaveFileName =
      GET_WINDOWS_FUNCTION(::LoadLibraryA("comdlg32.dll"), GetSaveFileNameA);
  return getSaveFileName != nullptr && getSaveFileName(request);
}

}  // namespace

ui::Shell SystemShell() {
  return ui::Shell{&NotifyIcon,   &Execute, &ui::SystemMessageBox, &MinAnimate,
                   &AnimateRects, nullptr,  &SaveFileName};
}

bool SystemPowerStatus::Read(uint32_t& acLineStatus, uint32_t& batteryFlag) {
  SYSTEM_POWER_STATUS status;
  std::memset(&status, 0, sizeof status);
  // On failure the two outputs are left exactly as the caller passed them.
  if (!::GetSystemPowerStatus(&status)) return false;
  acLineStatus = status.ACLineStatus;
  batteryFlag = status.BatteryFlag;
  return true;
}

}  // namespace app
