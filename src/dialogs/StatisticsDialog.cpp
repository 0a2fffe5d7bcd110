/*
 * Shows the step statistics in a list that a one-second timer keeps current, and saves the change
 * history as a CSV file. OnInitDialog adds one row per step, fills the figures once and starts the
 * timer. Each refresh formats every cell and field again, but passes each one through SetCell or
 * SetField, which send it to the control only when the text differs from what is shown. Reset
 * clears the shared statistics and refreshes at once. Save gets a path through the shell, and
 * SaveHistory writes through WriteHistory into a temporary file in the same folder before the file
 * takes the chosen name.
 */
#include "dialogs/StatisticsDialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstring>

#include "base/FormatText.h"
#include "dialogs/ListColumns.h"
#include "resources/resource.h"
#include "ui/App.h"
#include "ui/DataExchange.h"

namespace dialogs {

namespace {

constexpr UINT_PTR RefreshTimer = 1;
// The figures follow the sampling at most once a second.
constexpr UINT RefreshMilliseconds = 1000;

// Header string, alignment and width, in the order the column enum below indexes them; the cell
// arrays and InsertListColumns use ColumnCount, which has to stay equal to the four entries.
constexpr ListColumn Columns[] = {
    {IDS_COLUMN_FREQUENCY, LVCFMT_LEFT, 70},
    {IDS_COLUMN_VOLTAGE, LVCFMT_RIGHT, 58},
    {IDS_COLUMN_TIME, LVCFMT_RIGHT, 70},
    {IDS_COLUMN_SHARE, LVCFMT_RIGHT, 58},
};
enum { FrequencyColumn, VoltageColumn, TimeColumn, ShareColumn };

}  // namespace

// SYSTEMTIME's month, day, hour, minute and second all fit a byte, so the narrowing casts lose
// nothing; the year keeps its 16 bits.
LocalTime LocalNow() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return LocalTime{now.wYear,
                   static_cast<uint8_t>(now.wMonth),
                   static_cast<uint8_t>(now.wDay),
                   static_cast<uint8_t>(now.wHour),
                   static_cast<uint8_t>(now.wMinute),
                   static_cast<uint8_t>(now.wSecond)};
}

const ui::MessageTable<StatisticsDialog> StatisticsDialog::Messages = {
    {WM_TIMER, 0, 0, &StatisticsDialog::OnTimer},
    {WM_COMMAND, IDC_STATISTICS_RESET, BN_CLICKED, &StatisticsDialog::OnReset},
    {WM_COMMAND, IDC_STATISTICS_SAVE, BN_CLICKED, &StatisticsDialog::OnSave},
};

StatisticsDialog::StatisticsDialog(const StepTable& steps, StepStatistics& statistics, HWND owner,
                                   const ui::Shell* shell)
    : ui::Dialog(IDD_STEP_STATISTICS, owner, shell, ui::MessagesOf<StatisticsDialog>::Route),
      steps_(steps),
      statistics_(statistics),
      cells_() {}

INT_PTR RunStatisticsDialog(const StatisticsInput& input) {
  // The dialog holds both as references, so a missing table or missing statistics stops here,
  // before any dialog is made.
  if (input.steps == nullptr || input.statistics == nullptr) return -1;
  StatisticsDialog dialog(*input.steps, *input.statistics, input.owner, input.shell);
  return dialog.DoModal();
}

void StatisticsDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(IDC_STATISTICS_LIST, stepList);
}

BOOL StatisticsDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  HWND list = stepList.Hwnd();
  InsertListColumns(list, Columns, ColumnCount);
  // Rows start with empty text, which matches the zero-filled cells_ that SetCell compares
  // against.
  for (int i = 0; i < steps_.StepCount(); ++i) InsertListRow(list, i, "");
  // Filled before the timer starts, so the figures appear at once rather than a second later.
  Refresh();
  ::SetTimer(Hwnd(), RefreshTimer, RefreshMilliseconds, nullptr);
  return TRUE;
}

void StatisticsDialog::SetCell(int row, int column, const char* text) {
  char* shown = cells_[row][column];
  if (std::strcmp(shown, text) == 0) return;
  ::lstrcpynA(shown, text, CellSize);
  SetListCell(stepList.Hwnd(), row, column, shown);
}

void StatisticsDialog::SetField(int id, const char* text) {
  char shown[FieldSize];
  ::GetDlgItemTextA(Hwnd(), id, shown, sizeof shown);
  if (std::strcmp(shown, text) != 0) ::SetDlgItemTextA(Hwnd(), id, text);
}

void StatisticsDialog::SetFigure(int id, UINT format, int value) {
  char text[FieldSize];
  FormatLoadedText(text, sizeof text, LoadText(format).c_str(), value);
  SetField(id, text);
}

void StatisticsDialog::Refresh() {
  // Both formats are loaded once per refresh, outside the row loop.
  const LongText megahertz = LoadText(IDS_CELL_MEGAHERTZ);
  const LongText volt = LoadText(IDS_CELL_VOLTS);
  int32_t shares[MaxSteps];
  // Shares fills all MaxSteps entries, with zeros past the table's steps.
  statistics_.Shares(steps_, shares);
  for (int i = 0; i < steps_.StepCount(); ++i) {
    char cells[ColumnCount][CellSize];
    FormatLoadedText(cells[FrequencyColumn], CellSize, megahertz.c_str(),
                     static_cast<int>(steps_.frequencyMHz[i]));
    char volts[CellSize];
    FormatVolts(volts, sizeof volts, steps_.voltage[i]);
    FormatLoadedText(cells[VoltageColumn], CellSize, volt.c_str(), volts);
    FormatDuration(cells[TimeColumn], CellSize, statistics_.TimeAt(i));
    FormatShare(cells[ShareColumn], CellSize, shares[i]);
    // Only the cells whose text changed are set: the first refresh fills them all.
    for (int k = 0; k < ColumnCount; ++k) SetCell(i, k, cells[k]);
  }
  SetFigure(IDC_STEP_CHANGES, IDS_STEP_CHANGES, static_cast<int>(statistics_.Changes()));
  SetFigure(IDC_AVERAGE, IDS_AVERAGE, statistics_.AverageMHz(steps_));
  // 24 holds the 19 characters of "YYYY-MM-DD hh:mm:ss" and the terminator.
  char time[24];
  FormatLocalTime(time, sizeof time, statistics_.Since());
  char since[FieldSize];
  FormatLoadedText(since, sizeof since, LoadText(IDS_SINCE).c_str(), time);
  SetField(IDC_SINCE, since);
}

INT_PTR StatisticsDialog::OnTimer(WPARAM, LPARAM) {
  // The refresh is the dialog's only timer.
  Refresh();
  return TRUE;
}

INT_PTR StatisticsDialog::OnReset(WPARAM, LPARAM) {
  // The tick count becomes the point from which counting resumes, and LocalNow becomes the new
  // "Since" figure.
  statistics_.Reset(::GetTickCount(), LocalNow());
  Refresh();
  return TRUE;
}

INT_PTR StatisticsDialog::OnSave(WPARAM, LPARAM) {
  // The filter's parts are separated by '|' in the string table and by '\0' for the dialog.
  LongText filter = LoadText(IDS_SAVE_FILTER);
  // The walk stops at the loaded text's terminator, so a filter that ends in '|' ends in two
  // zeros.
  for (char* p = filter.data(); *p != '\0'; ++p) {
    if (*p == '|') *p = '\0';
  }
  char path[MAX_PATH];
  ::lstrcpynA(path, LoadText(IDS_SAVE_NAME).c_str(), MAX_PATH);
  OPENFILENAMEA request = {};
  // The size Windows 98 and NT 4 know; the later systems take it as well.
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  request.hwndOwner = Hwnd();
  request.lpstrFilter = filter.c_str();
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.lpstrDefExt = "csv";
  request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  const ui::Shell* shell = ShellCalls();
  // A missing shell or entry point is treated like a cancel: nothing is written and no message is
  // shown.
  if (shell == nullptr || shell->saveFileName == nullptr || !shell->saveFileName(&request)) {
    return TRUE;
  }

  const DWORD error = SaveHistory(path);
  if (error == 0) return TRUE;
  char reason[256];
  // FormatMessage may leave the buffer untouched for a code with no system text, so it is emptied
  // first.
  reason[0] = '\0';
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   reason, sizeof reason, nullptr);
  char text[LongText::Capacity() + 1];
  FormatLoadedText(text, sizeof text, LoadText(IDS_SAVE_FAILED).c_str(), path, reason);
  // Captioned as the dialog is.
  char caption[64];
  ::GetWindowTextA(Hwnd(), caption, sizeof caption);
  ui::ShowMessageBox(ShellCalls(), Hwnd(), text, caption, MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}

DWORD StatisticsDialog::WriteHistory(const char* path) const {
  HANDLE file =
      ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError();
  // Whole lines gathered into a block, so that a full history is some fifty writes.
  char block[2048];
  constexpr size_t LineRoom = 128;
  size_t used = sizeof HistoryHeader - 1;
  std::memcpy(block, HistoryHeader, used);
  bool written = true;
  // The pass with i == HistoryCount adds no line and only flushes what remains, which is the
  // header alone when the history is empty.
  for (int i = 0; written && i <= statistics_.HistoryCount(); ++i) {
    if (i < statistics_.HistoryCount()) {
      used += static_cast<size_t>(
          HistoryLine(statistics_.HistoryAt(i), steps_, block + used, sizeof block - used));
      // After each line the block is written only once fewer than LineRoom bytes remain, so every
      // following line has room in it; HistoryLine returns 0 for a line that does not fit.
      if (sizeof block - used >= LineRoom) continue;
    }
    DWORD done = 0;
    // A disk that takes less than all is full.
    written = ::WriteFile(file, block, static_cast<DWORD>(used), &done, nullptr) && done == used;
    used = 0;
  }
  DWORD error = 0;
  if (!written) {
    error = ::GetLastError();
    // WriteFile can succeed with a short count and no error code set, so a zero code is reported
    // as a full disk.
    if (error == 0) error = ERROR_HANDLE_DISK_FULL;
  }
  // The handle is always closed; a failed close is reported only when writing succeeded.
  if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
  return error;
}

DWORD StatisticsDialog::SaveHistory(const char* path) const {
  // The folder the file goes into, for the temporary files beside it.
  char folder[MAX_PATH];
  char* name = nullptr;
  if (!::GetFullPathNameA(path, MAX_PATH, folder, &name)) return ::GetLastError();
  // GetFullPathName points name at the file part inside folder, so cutting there leaves only the
  // folder with its trailing separator.
  if (name != nullptr) *name = '\0';
  char fresh[MAX_PATH];
  char aside[MAX_PATH];
  aside[0] = '\0';
  // With 0 as the unique number, GetTempFileName creates an empty, uniquely named file in the
  // target folder, which WriteHistory then overwrites.
  if (!::GetTempFileNameA(folder, "vsh", 0, fresh)) return ::GetLastError();
  DWORD error = WriteHistory(fresh);
  // An existing file is moved aside, not deleted, until the new one has its name: MoveFileEx,
  // which replaces in one step, is missing on 9x.
  const bool hadOld = error == 0 && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  // A second temporary name is reserved and its empty file deleted, because MoveFile fails on an
  // existing target and the old file has to move there.
  if (hadOld && !(::GetTempFileNameA(folder, "vsh", 0, aside) && ::DeleteFileA(aside) &&
                  ::MoveFileA(path, aside))) {
    error = ::GetLastError();
  }
  if (error == 0 && !::MoveFileA(fresh, path)) {
    error = ::GetLastError();
    // The old file is put back when the new one cannot take its name; the error returned is still
    // the rename's.
    if (hadOld) ::MoveFileA(aside, path);
  }
  // Success leaves only the new file; a failure leaves the folder as it was.
  ::DeleteFileA(error == 0 ? aside : fresh);
  return error;
}

}  // namespace dialogs
