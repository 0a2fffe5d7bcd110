// The monitor window's commands that open the working dialogs: CPU Information, Step Statistics,
// Properties and Manual Selection. Each greys its own tray-menu item while its dialog is open, so
// it cannot be started twice from the nested loop.
#include "monitor/MonitorDialog.h"

#include "dialogs/CpuInfoDialog.h"
#include "dialogs/ManualSelectionDialog.h"
#include "dialogs/ManualSelectionRules.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/StatisticsDialog.h"
#include "processor/MsrRequest.h"
#include "processor/ProcessorStart.h"
#include "resource.h"
#include "ui/App.h"

namespace monitor {

INT_PTR MonitorDialog::OnCpuInformation(WPARAM, LPARAM) {
  RunFromTray(ID_CPU_INFORMATION, [this] {
    const LongText policy = LoadText(performancePolicy ? IDS_PERFORMANCE : IDS_ECONOMY);
    const LongText serialDisabled = LoadText(IDS_SERIAL_DISABLED);
    dialogs::CpuInfoInput input;
    input.owner = Hwnd();
    input.shell = &platform_.shell;
    input.steps = &steps;
    input.info = &processorInfo;
    input.policy = policy.c_str();
    input.serialDisabled = serialDisabled.c_str();
    dialogs::RunCpuInfoDialog(input);
  });
  return TRUE;
}

INT_PTR MonitorDialog::OnStepStatistics(WPARAM, LPARAM) {
  RunFromTray(ID_STEP_STATISTICS, [this] {
    dialogs::RunStatisticsDialog({Hwnd(), &platform_.shell, &steps, &statistics});
  });
  return TRUE;
}

INT_PTR MonitorDialog::OnProperties(WPARAM, LPARAM) {
  RunFromTray(ID_PROPERTIES, [this] {
    if (!dialogs::RunPropertiesDialog(Hwnd(), &platform_.shell, *app)) return;
    StopTimer();
    // The next tick finds the chart full, clears it and starts again at the left edge.
    chartModel.Restart();
    // An interval that is not positive as a signed number means no sampling at all.
    if (app->Timer > 0) StartTimer();
    PlaceOnTop();
  });
  return TRUE;
}

INT_PTR MonitorDialog::OnManualSelection(WPARAM, LPARAM) {
  RunFromTray(ID_MANUAL_SELECTION, [this] {
    const dialogs::ManualSelectionOutput chosen =
        dialogs::RunManualSelectionDialog({Hwnd(), &platform_.shell, &steps});
    uint32_t low = 0;
    uint32_t high = 0;
    // An index outside the table (none chosen, or no table at all) has no level to write; the
    // current window and indexes stay as they are, and no notice announces a write.
    if (!chosen.ok || !dialogs::WindowWords(steps, chosen.minIndex, chosen.maxIndex, low, high)) {
      return;
    }
    // Only informs: the window is written after either answer.
    if (processor.osKind == OsKind::WindowsXp) {
      ui::ShowMessageBox(&platform_.shell, Hwnd(), IDS_XP_NOTICE, IDS_XP_NOTICE_CAPTION,
                         MB_OKCANCEL);
    }
    steps.maxStep = chosen.maxIndex;
    steps.minStep = chosen.minIndex;
    choice_.windowChosen = true;
    choice_.low = low;
    choice_.high = high;
    if (!driver.WriteRegister(MsrScalingWindow, low, high)) {
      ui::ShowMessageBox(&platform_.shell, Hwnd(), IDS_REQUEST_REFUSED, IDS_REQUEST_REFUSED_CAPTION,
                         MB_OK);
    }
  });
  return TRUE;
}

}  // namespace monitor
