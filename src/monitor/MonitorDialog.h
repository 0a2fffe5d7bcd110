// The monitor window: the program's main window, run modally for the whole life of the process.
// Its only control is the stripchart; everything else it does comes from the tray menu.
#pragma once

#include <windows.h>

#include "dialogs/StepStatistics.h"
#include "monitor/ChartModel.h"
#include "monitor/ChartPainter.h"
#include "monitor/Platform.h"
#include "monitor/PowerRules.h"
#include "processor/DriverLink.h"
#include "processor/ProcessorInfo.h"
#include "processor/ProcessorState.h"
#include "processor/StepTable.h"
#include "settings/Settings.h"
#include "tray/SystemTray.h"
#include "ui/Dialog.h"

namespace monitor {

// The modal result that tells start-up that set-up failed and the process ends with status 1.
constexpr INT_PTR SetupFailedResult = 3;
constexpr UINT SetupFailedExitCode = 1;
// SetWindowPos flags of the always-on-top switch: only the z-order changes.
constexpr UINT AlwaysOnTopFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
// Posted to itself: re-applies the hide after something showed the window while in the tray.
constexpr UINT StayHiddenMessage = WM_APP + 1;

// The tooltip field of the Windows 98 shell, terminator included: the longest text any shell shows.
constexpr size_t TipFieldSize = 64;

// The words of a set-up failure's box, from the string table.
struct BoxText {
  LongText text;
  // Empty: an application message box, captioned with the application name. Otherwise a box
  // owned by the monitor window with this caption.
  LongText caption;
};
BoxText SetupFailureText(const SetupOutcome& outcome);

class MonitorDialog : public ui::Dialog {
  // First of the members: the tray and the dialogs keep a pointer to its shell table.
  Platform platform_;

 public:
  MonitorDialog(settings::Settings& values, settings::SettingsStore& store,
                const Platform& platform, HWND parent = nullptr);
  ~MonitorDialog() override;

  // State shared with the tray, the dialogs and the tests.
  settings::Settings* app;
  tray::CSystemTray tray;
  BOOL visible = FALSE;
  RECT fullWindowRect = {0, 0, 0, 0};
  ProcessorInfo processorInfo;
  StepTable steps;
  BOOL performancePolicy = FALSE;
  UINT policyCommand = 0;
  DriverLink driver;
  ui::Window chart;
  HICON icon;

  ProcessorState processor;
  ChartModel chartModel;
  ChartPainter painter;
  UINT_PTR timerId = 0;
  // Where the processor spent its time since the start or the last Reset.
  dialogs::StepStatistics statistics;

  int32_t viewMode() const { return chartModel.viewMode; }
  // Exit status for the process: 1 after a set-up failure, else 0.
  UINT ExitCode() const { return exitCode_; }
  // Number of limit-read failure boxes open right now (never more than one).
  int LimitFailureBoxes() const { return limitBoxOpen_ ? 1 : 0; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  // Message handlers.
  INT_PTR OnTimer(WPARAM id, LPARAM);
  INT_PTR OnPaint(WPARAM, LPARAM);
  INT_PTR OnChartClicked(WPARAM, LPARAM);
  INT_PTR OnClose(WPARAM, LPARAM);
  INT_PTR OnQueryDragIcon(WPARAM, LPARAM);
  INT_PTR OnDestroy(WPARAM, LPARAM);
  INT_PTR OnPowerBroadcast(WPARAM event, LPARAM);
  void OnResume();
  INT_PTR OnEndSession(WPARAM ending, LPARAM);
  INT_PTR OnWindowPosChanging(WPARAM, LPARAM position);
  INT_PTR OnShowWindow(WPARAM shown, LPARAM);
  INT_PTR OnStayHidden(WPARAM, LPARAM);
  INT_PTR OnShowHide(WPARAM, LPARAM);
  INT_PTR OnAbout(WPARAM, LPARAM);
  INT_PTR OnHelp(WPARAM, LPARAM);
  INT_PTR OnCloseCommand(WPARAM, LPARAM);
  INT_PTR OnPolicy(WPARAM command, LPARAM);
  INT_PTR OnCpuInformation(WPARAM, LPARAM);
  INT_PTR OnStepStatistics(WPARAM, LPARAM);
  INT_PTR OnProperties(WPARAM, LPARAM);
  INT_PTR OnManualSelection(WPARAM, LPARAM);
  INT_PTR OnAutoPolicy(WPARAM, LPARAM);

  // Set-up steps.
  bool SetUpProcessor();
  void SetUpChart();
  Rect ChartClientRect() const;
  bool Fail(const SetupOutcome& outcome);

  void Hide();
  void Show();
  // The only places that start and stop the sampling timer, so that timerId is non-zero exactly
  // while it runs.
  void StartTimer();
  void StopTimer();
  // The window's z-order as the AlwaysOnTop setting says.
  void PlaceOnTop();
  void ShowLimitFailure();
  // Counts the tick's step; a change goes into the history with the time, policy and source.
  void CountStep(int32_t frequency);
  // The step and policy in the tooltip, with a new picture when one is given: one shell call, and
  // none when neither changed.
  void ShowStep(HICON icon);
  // After the policy changed: the tooltip follows once a step is shown.
  void ShowPolicy();

  // The policy and power source.
  PowerSource CurrentSource(bool* canFollow = nullptr);
  AutoPolicy AutoSettings() const;
  // The Automatic item's mark, and its grey when there is no source to follow.
  void ShowAutoItem();
  // The automatic policy for the current source, where the processor holds another.
  void FollowPowerSource();
  // Once per wake-up: the registers read, and what this run chose written back where lost.
  void RestoreAfterResume();
  // The mark and the tooltip for this policy.
  void MarkPolicy(bool performance);
  // The Performance/Economy command's request; a refusal shows its box. False when refused.
  bool WritePolicy(bool performance);
  // Greys the command's own tray item while its dialog runs, so the nested loop cannot start it
  // a second time.
  template <typename Run>
  void RunFromTray(UINT command, Run run) {
    tray.EnableMenuCommand(command, FALSE);
    run();
    tray.EnableMenuCommand(command, TRUE);
  }

  friend struct ui::MessagesOf<MonitorDialog>;
  static const ui::MessageTable<MonitorDialog> Messages;

  settings::SettingsStore* store_;
  ShortText performanceWord_;
  ShortText economyWord_;
  UINT exitCode_ = 0;
  bool limitBoxOpen_ = false;
  bool policyBoxOpen_ = false;
  // The suspend query stopped a running timer; a veto starts it again.
  bool suspendStopped_ = false;
  // A resume event came since the last suspend event: the others of the same wake-up only make
  // sure sampling runs.
  bool resumeSeen_ = false;
  UserChoice choice_;
};

}  // namespace monitor
