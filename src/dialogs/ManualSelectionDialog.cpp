/*
 * Lets the user pick the upper and lower limits of the scaling window from two lists of step
 * frequencies. The starting limits come from the table's maxStep and minStep. Every lock click or
 * selection change goes through ApplyRule, which reads the controls into the members, lets one
 * rule from ManualSelectionRules adjust them, and writes them back. RunManualSelectionDialog
 * returns the final indexes, with ok set only when the dialog ends with IDOK.
 */
#include "dialogs/ManualSelectionDialog.h"

#include "base/FormatText.h"
#include "processor/StepTable.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "ui/DataExchange.h"

namespace dialogs {

// Each entry sends one control notification to its handler, and each handler applies the matching
// rule.
const ui::MessageTable<ManualSelectionDialog> ManualSelectionDialog::Messages = {
    {WM_COMMAND, IDC_LOCK_MAX, BN_CLICKED, &ManualSelectionDialog::OnLockMaxClicked},
    {WM_COMMAND, IDC_LOCK_MIN, BN_CLICKED, &ManualSelectionDialog::OnLockMinClicked},
    {WM_COMMAND, IDC_MIN_COMBO, CBN_SELCHANGE, &ManualSelectionDialog::OnMinLimitChanged},
    {WM_COMMAND, IDC_MAX_COMBO, CBN_SELCHANGE, &ManualSelectionDialog::OnMaxLimitChanged},
};

ManualSelectionDialog::ManualSelectionDialog(const StepTable& steps, HWND owner,
                                             const ui::Shell* shell)
    : ui::Dialog(IDD_MANUALSELECTION, owner, shell, ui::MessagesOf<ManualSelectionDialog>::Route),
      minIndex(steps.minStep),
      maxIndex(steps.maxStep),
      steps_(steps) {}

ManualSelectionOutput RunManualSelectionDialog(const ManualSelectionInput& input) {
  ManualSelectionOutput output;
  // Without a table the output keeps ok false and both indexes at -1.
  if (input.steps == nullptr) return output;
  ManualSelectionDialog dialog(*input.steps, input.owner, input.shell);
  output.ok = dialog.DoModal() == IDOK;
  // The indexes are copied even after Cancel, so callers must check ok before using them.
  output.minIndex = dialog.minIndex;
  output.maxIndex = dialog.maxIndex;
  return output;
}

void ManualSelectionDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(IDC_MAX_COMBO, maxCombo);
  dx.Control(IDC_MIN_COMBO, minCombo);
  dx.ComboIndex(IDC_MIN_COMBO, minIndex);
  dx.Check(IDC_LOCK_MAX, lockMax);
  dx.Check(IDC_LOCK_MIN, lockMin);
  dx.ComboIndex(IDC_MAX_COMBO, maxIndex);
}

BOOL ManualSelectionDialog::OnInitDialog() {
  // The first load finds the lists empty: both combos end it without a selection.
  ui::Dialog::OnInitDialog();
  const int count = ItemCount();
  const LongText megahertz = LoadText(IDS_MEGAHERTZ);
  for (int i = 0; i < count; ++i) {
    char text[16];
    FormatLoadedText(text, sizeof text, megahertz.c_str(),
                     static_cast<int>(steps_.frequencyMHz[i]));
    ::SendMessageA(maxCombo.Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessageA(minCombo.Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Now that the lists hold entries, this second push selects the starting limits.
  UpdateData(false);
  return TRUE;
}

void ManualSelectionDialog::ApplyRule(void (*rule)(ManualSelection&)) {
  UpdateData(true);
  ManualSelection s;
  // The rules name the lowest step by lastStep; it has to be an entry the lists really hold.
  s.lastStep = ItemCount() - 1;
  // The rule works on a copy of the members and on the list bound, and its result replaces all
  // four members.
  s.minIndex = minIndex;
  s.lockMax = lockMax;
  s.lockMin = lockMin;
  s.maxIndex = maxIndex;
  rule(s);
  minIndex = s.minIndex;
  lockMax = s.lockMax;
  lockMin = s.lockMin;
  maxIndex = s.maxIndex;
  // Writing back shows the adjusted selections and lock boxes at once.
  UpdateData(false);
}

INT_PTR ManualSelectionDialog::OnLockMaxClicked(WPARAM, LPARAM) {
  // Returning TRUE marks the notification as handled, and the other three handlers do the same.
  ApplyRule(&dialogs::OnLockMax);
  return TRUE;
}

INT_PTR ManualSelectionDialog::OnLockMinClicked(WPARAM, LPARAM) {
  ApplyRule(&dialogs::OnLockMin);
  return TRUE;
}

INT_PTR ManualSelectionDialog::OnMinLimitChanged(WPARAM, LPARAM) {
  ApplyRule(&dialogs::OnMinLimitChanged);
  return TRUE;
}

INT_PTR ManualSelectionDialog::OnMaxLimitChanged(WPARAM, LPARAM) {
  ApplyRule(&dialogs::OnMaxLimitChanged);
  return TRUE;
}

}  // namespace dialogs
