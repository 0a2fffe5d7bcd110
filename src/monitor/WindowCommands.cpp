// The monitor window's own commands and the system's messages about it: closing, hiding to the
// tray and showing again, About, Help, the policy, power events and the end of the session.
#include "monitor/MonitorDialog.h"

#include "dialogs/AboutDialog.h"
#include "resource.h"
#include "processor/MsrRequest.h"
#include "resources/Product.h"
#include "settings/Settings.h"
#include "tray/HideToTray.h"
#include "ui/App.h"

static_assert(ID_CLOSE == product::CloseCommand, "the setup closes a running copy by this number");

namespace monitor {

INT_PTR MonitorDialog::OnClose(WPARAM, LPARAM) {
  Hide();
  return TRUE;
}

// The chart's device context belongs to the chart window: give it back while that still exists.
INT_PTR MonitorDialog::OnDestroy(WPARAM, LPARAM) {
  StopTimer();
  painter.Release();
  return FALSE;
}

INT_PTR MonitorDialog::OnQueryDragIcon(WPARAM, LPARAM) {
  return reinterpret_cast<INT_PTR>(icon);
}

INT_PTR MonitorDialog::OnPowerBroadcast(WPARAM event, LPARAM) {
  switch (event) {
    case PBT_APMQUERYSUSPEND:
      // Remembered so that a vetoed suspend gives back exactly what the query took.
      if (timerId != 0) suspendStopped_ = true;
      StopTimer();
      resumeSeen_ = false;
      break;
    case PBT_APMSUSPEND:
      resumeSeen_ = false;
      break;
    case PBT_APMQUERYSUSPENDFAILED:
      if (suspendStopped_ && timerId == 0 && app->Timer > 0) StartTimer();
      suspendStopped_ = false;
      break;
    case PBT_APMPOWERSTATUSCHANGE:
      ShowAutoItem();
      if (app->AutoPolicy != 0) FollowPowerSource();
      break;
    case PBT_APMRESUMECRITICAL:
      // Comes after a suspend nobody announced: always a resume of its own.
      resumeSeen_ = false;
      OnResume();
      break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMEAUTOMATIC:
      OnResume();
      break;
    default:
      break;
  }
  SetMessageResult(TRUE);
  return TRUE;
}

// Windows sends one, two or three of the resume events for one wake-up, in no fixed order: the
// chart starts afresh once, and every event makes sure exactly one timer runs.
void MonitorDialog::OnResume() {
  suspendStopped_ = false;
  if (!resumeSeen_) {
    resumeSeen_ = true;
    // The readings before the sleep are not continued by those after it.
    chartModel.Restart();
    RestoreAfterResume();
  }
  if (timerId == 0 && app->Timer > 0) StartTimer();
}

// Windows is shutting down or the user logs off: the modal run never ends with OK, so save now
// what Close would have saved.
INT_PTR MonitorDialog::OnEndSession(WPARAM ending, LPARAM) {
  if (ending != FALSE) settings::SaveSettings(*store_, *app);
  return FALSE;
}

// The dialog manager shows a dialog with a visible template once set-up has returned, even one
// that set-up hid to the tray or ended. While the window is meant to be hidden, a show that would
// put it on the screen is dropped.
INT_PTR MonitorDialog::OnWindowPosChanging(WPARAM, LPARAM lParam) {
  auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!visible && position != nullptr && (position->flags & SWP_SHOWWINDOW) != 0) {
    position->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    position->flags |= SWP_NOACTIVATE;
  }
  return FALSE;
}

// Under the hidden owner a show only sets the visible style, without moving through the position
// change above; take it back once the show is over.
INT_PTR MonitorDialog::OnShowWindow(WPARAM shown, LPARAM) {
  if (shown != FALSE && !visible) ::PostMessageA(Hwnd(), StayHiddenMessage, 0, 0);
  return FALSE;
}

INT_PTR MonitorDialog::OnStayHidden(WPARAM, LPARAM) {
  if (!visible) tray::HideWindowToTray(platform_.shell, Hwnd());
  return TRUE;
}

void MonitorDialog::Hide() {
  tray::HideWindowToTray(platform_.shell, Hwnd());
  tray.SetMenuItemTextFromResource(0, IDS_SHOW_MONITOR);
  visible = FALSE;
}

void MonitorDialog::Show() {
  tray::ShowWindowFromTray(platform_.shell, Hwnd());
  tray.SetMenuItemTextFromResource(0, IDS_HIDE_MONITOR);
  visible = TRUE;
}

INT_PTR MonitorDialog::OnShowHide(WPARAM, LPARAM) {
  if (visible) {
    Hide();
  } else {
    Show();
  }
  return TRUE;
}

INT_PTR MonitorDialog::OnAbout(WPARAM, LPARAM) {
  RunFromTray(ID_ABOUT, [this] { dialogs::RunAboutDialog({nullptr, &platform_.shell}); });
  return TRUE;
}

INT_PTR MonitorDialog::OnHelp(WPARAM, LPARAM) {
  // No path: the shell looks the page up in the current directory, the program's folder when
  // started from there. Whatever the shell answers, nothing is reported.
  platform_.shell.execute(nullptr, "open", product::HelpFile, nullptr, nullptr, SW_SHOWNORMAL);
  return TRUE;
}

INT_PTR MonitorDialog::OnCloseCommand(WPARAM, LPARAM) {
  if (driver.Device() != InvalidDevice()) driver.Close();
  StopTimer();
  OnOK();
  return TRUE;
}

INT_PTR MonitorDialog::OnPolicy(WPARAM command, LPARAM) {
  const bool performance = LOWORD(command) == ID_PERFORMANCE;
  choice_.policyChosen = true;
  choice_.performance = performance;
  // While the policy follows the source, a policy chosen by hand is the one for this source.
  if (app->AutoPolicy != 0) {
    const PowerSource source = CurrentSource();
    if (source == PowerSource::Mains) {
      app->PolicyOnAC = performance ? 1 : 0;
      settings::SaveSetting(*store_, *app, &settings::Settings::PolicyOnAC);
    } else if (source == PowerSource::Battery) {
      app->PolicyOnBattery = performance ? 1 : 0;
      settings::SaveSetting(*store_, *app, &settings::Settings::PolicyOnBattery);
    }
  }
  MarkPolicy(performance);
  WritePolicy(performance);
  return TRUE;
}

INT_PTR MonitorDialog::OnAutoPolicy(WPARAM, LPARAM) {
  app->AutoPolicy = app->AutoPolicy != 0 ? 0 : 1;
  // Belongs to no dialog: kept at once, whatever ends the run.
  settings::SaveSetting(*store_, *app, &settings::Settings::AutoPolicy);
  ShowAutoItem();
  if (app->AutoPolicy != 0) FollowPowerSource();
  return TRUE;
}

void MonitorDialog::MarkPolicy(bool performance) {
  // With no policy read (Varistep absent) there is no mark to clear.
  if (policyCommand != 0) tray.SetMenuCommandCheck(policyCommand, FALSE);
  policyCommand = performance ? ID_PERFORMANCE : ID_ECONOMY;
  tray.SetMenuCommandCheck(policyCommand, TRUE);
  performancePolicy = performance ? TRUE : FALSE;
  ShowPolicy();
}

bool MonitorDialog::WritePolicy(bool performance) {
  if (driver.WriteRegister(MsrScalingPolicy, performance ? 1u : 0u, 0u)) return true;
  // The tray menu stays usable while the box is open; a choice made from there is still
  // written, but one refusal box at a time is enough.
  if (policyBoxOpen_) return false;
  policyBoxOpen_ = true;
  ui::AppMessageBox(&platform_.shell, IDS_REQUEST_REFUSED, MB_OK);
  policyBoxOpen_ = false;
  return false;
}

PowerSource MonitorDialog::CurrentSource(bool* canFollow) {
  uint32_t line = 255;
  uint32_t battery = 255;
  // A system that cannot tell reads as one with nothing to follow.
  if (platform_.power == nullptr || !platform_.power->Read(line, battery)) {
    line = 255;
    battery = NoSystemBattery;
  }
  if (canFollow != nullptr) *canFollow = CanFollowPowerSource(line, battery);
  return SourceFromLineStatus(line);
}

AutoPolicy MonitorDialog::AutoSettings() const {
  AutoPolicy automatic;
  automatic.on = app->AutoPolicy != 0;
  automatic.performanceOnMains = app->PolicyOnAC != 0;
  automatic.performanceOnBattery = app->PolicyOnBattery != 0;
  return automatic;
}

void MonitorDialog::ShowAutoItem() {
  bool canFollow = true;
  CurrentSource(&canFollow);
  // The check rewrites the item, which enables it: the grey comes after.
  tray.SetMenuCommandCheck(ID_AUTO_POLICY, app->AutoPolicy != 0 ? TRUE : FALSE);
  tray.EnableMenuCommand(ID_AUTO_POLICY, canFollow ? TRUE : FALSE);
}

void MonitorDialog::FollowPowerSource() {
  // Without a processor that was set up there is no policy to follow with.
  if (exitCode_ != 0 || policyCommand == 0 || !driver.IsOpen()) return;
  const Writes writes = PowerChangeWrites(AutoSettings(), CurrentSource(), performancePolicy != 0);
  if (!writes.policy) return;
  MarkPolicy(writes.performance);
  WritePolicy(writes.performance);
}

void MonitorDialog::RestoreAfterResume() {
  if (exitCode_ != 0 || policyCommand == 0 || !driver.IsOpen()) return;
  // The source the machine woke up on, asked before the registers are read.
  const PowerSource source = CurrentSource();
  HeldState held;
  uint32_t high = 0;
  uint32_t low = 0;
  held.policyRead = driver.ReadRegister(MsrScalingPolicy, FillerWord, ZeroWord, low, high);
  held.performance = held.policyRead ? low != 0 : performancePolicy != 0;
  const WindowReading window = driver.ReadWindow();
  held.windowRead = window.ok;
  held.low = window.lower;
  held.high = window.upper;

  const Writes writes = ResumeWrites(choice_, AutoSettings(), source, held);
  bool performance = held.performance;
  if (writes.policy && WritePolicy(writes.performance)) performance = writes.performance;
  uint32_t windowLow = held.low;
  uint32_t windowHigh = held.high;
  if (writes.window) {
    if (driver.WriteRegister(MsrScalingWindow, writes.low, writes.high)) {
      windowLow = writes.low;
      windowHigh = writes.high;
    } else {
      ui::ShowMessageBox(&platform_.shell, Hwnd(), IDS_REQUEST_REFUSED, IDS_REQUEST_REFUSED_CAPTION,
                         MB_OK);
    }
  }
  // What the processor now holds.
  if (performance != (performancePolicy != 0)) MarkPolicy(performance);
  if (held.windowRead) StepsOfWindow(steps, windowLow, windowHigh, steps.maxStep, steps.minStep);
}

}  // namespace monitor
