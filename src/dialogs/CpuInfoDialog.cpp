/*
 * Shows the processor's identification texts and its step table, read only. RunCpuInfoDialog
 * checks its inputs, copies the texts into the dialog, puts in the disabled-serial word where
 * needed, and runs the dialog modally. DoDataExchange writes the texts into their fields.
 * OnInitDialog adds the list's columns, then one row per step, and InsertRow formats each row from
 * the step table held by reference, which must outlive the dialog.
 */
#include "dialogs/CpuInfoDialog.h"

#include <commctrl.h>

#include "base/FormatText.h"
#include "dialogs/ListColumns.h"
#include "processor/StepTable.h"
#include "resources/resource.h"
#include "ui/App.h"
#include "ui/DataExchange.h"

namespace dialogs {

namespace {

// There are six columns, and each cell is formatted into a CellSize buffer in InsertRow.
constexpr ListColumn Columns[] = {
    {IDS_COLUMN_FREQUENCY, LVCFMT_RIGHT, 62},   {IDS_COLUMN_VOLTAGE, LVCFMT_RIGHT, 48},
    {IDS_COLUMN_CD_DIVIDER, LVCFMT_CENTER, 51}, {IDS_COLUMN_CD_FREQUENCY, LVCFMT_RIGHT, 54},
    {IDS_COLUMN_SD_DIVIDER, LVCFMT_CENTER, 51}, {IDS_COLUMN_SD_FREQUENCY, LVCFMT_RIGHT, 54},
};
constexpr int ColumnCount = static_cast<int>(sizeof Columns / sizeof Columns[0]);
constexpr size_t CellSize = 32;

}  // namespace

// The OK button has its own id, not IDOK, so it is mapped to the standard confirm here.
const ui::MessageTable<CpuInfoDialog> CpuInfoDialog::Messages = {
    {WM_COMMAND, IDC_CPUINFO_OK, BN_CLICKED, &CpuInfoDialog::OkCommand},
};

CpuInfoDialog::CpuInfoDialog(const StepTable& steps, const ProcessorInfo& texts, HWND owner,
                             const ui::Shell* shell)
    : ui::Dialog(IDD_CPUINFO, owner, shell, ui::MessagesOf<CpuInfoDialog>::Route),
      info(texts),
      steps_(steps) {}

INT_PTR RunCpuInfoDialog(const CpuInfoInput& input) {
  // A missing table or missing texts give -1, the same result as a dialog that could not be made.
  if (input.steps == nullptr || input.info == nullptr) return -1;
  CpuInfoDialog dialog(*input.steps, *input.info, input.owner, input.shell);
  dialog.policy = input.policy;
  // info is the dialog's own copy, so replacing the serial number here leaves the caller's texts
  // unchanged.
  if (dialog.info.serialDisabled) dialog.info.serialNumber = input.serialDisabled;
  return dialog.DoModal();
}

void CpuInfoDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(IDC_STEP_LIST, stepList);
  dx.Text(IDC_CPU_ID, info.cpuId);
  dx.Text(IDC_XTL_VERSION, info.xtlVersion);
  dx.Text(IDC_FREQUENCY_BITMAP, info.frequencyBitmap);
  ShortText cacheSize;
  // The cache size is filled into the string table's kilobyte pattern, so the unit follows the
  // resources.
  FormatLoadedText(cacheSize.data(), ShortText::Capacity() + 1, LoadText(IDS_KILOBYTES).c_str(),
                   static_cast<int>(info.l2CacheKbytes));
  dx.Text(IDC_L2_CACHE_SIZE, cacheSize);
  dx.Text(IDC_POLICY, policy);
  dx.Text(IDC_CPU_NAME, info.cpuName);
  dx.Text(IDC_CPU_REVISION, info.cpuRevision);
  dx.Text(IDC_CPU_TYPE, info.cpuType);
  dx.Text(IDC_SERIAL_NUMBER, info.serialNumber);
  dx.Text(IDC_VOLTAGE_BITMAP, info.voltageBitmap);
}

BOOL CpuInfoDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  InsertListColumns(stepList.Hwnd(), Columns, ColumnCount);
  // There is one row per step, from step 0 up to the table's last step.
  const int rows = RowCount();
  for (int i = 0; i < rows; ++i) InsertRow(i);
  return TRUE;
}

void CpuInfoDialog::InsertRow(int i) {
  const LongText megahertz = LoadText(IDS_MEGAHERTZ);
  const LongText volt = LoadText(IDS_VOLTS);
  char cells[ColumnCount][CellSize];
  FormatLoadedText(cells[0], sizeof cells[0], megahertz.c_str(),
                   static_cast<int>(steps_.frequencyMHz[i]));
  char volts[CellSize];
  // The voltage is first formatted as a number and then placed into the volts pattern, like the
  // other unit cells.
  FormatVolts(volts, sizeof volts, steps_.voltage[i]);
  FormatLoadedText(cells[1], sizeof cells[1], volt.c_str(), volts);
  FormatText(cells[2], sizeof cells[2], "%d", static_cast<int>(steps_.cdDivider[i]));
  FormatLoadedText(cells[3], sizeof cells[3], megahertz.c_str(),
                   static_cast<int>(steps_.cdFrequencyMHz[i]));
  FormatText(cells[4], sizeof cells[4], "%d", static_cast<int>(steps_.sdDivider[i]));
  FormatLoadedText(cells[5], sizeof cells[5], megahertz.c_str(),
                   static_cast<int>(steps_.sdFrequencyMHz[i]));

  // A list-view row has to exist, created with its first cell, before its sub-item cells can be
  // set.
  InsertListRow(stepList.Hwnd(), i, cells[0]);
  for (int k = 1; k < ColumnCount; ++k) SetListCell(stepList.Hwnd(), i, k, cells[k]);
}

}  // namespace dialogs
