// Step Statistics: the time at each step, the count of changes and the average since the start
// or the last Reset, following the sampling while open; Save writes the history as CSV.
#pragma once

#include <windows.h>

#include <cstddef>

#include "base/FixedText.h"
#include "dialogs/StepStatistics.h"
#include "processor/StepTable.h"
#include "ui/Dialog.h"
#include "ui/Window.h"

namespace dialogs {

// The local time as the system has it now.
LocalTime LocalNow();

class StatisticsDialog : public ui::Dialog {
 public:
  StatisticsDialog(const StepTable& steps, StepStatistics& statistics, HWND owner = nullptr,
                   const ui::Shell* shell = nullptr);
  ui::Window stepList;

  // Brings the figures up to date; only what changed is redrawn.
  void Refresh();
  // Writes the history as CSV to `path` through a temporary file beside it; 0, or the system's
  // error code of the step that failed, with nothing new left in the folder.
  DWORD SaveHistory(const char* path) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  static constexpr int ColumnCount = 4;
  static constexpr size_t CellSize = 24;
  // The longest line below the list, "Since: " with the date and time, is some 30 characters.
  static constexpr size_t FieldSize = 96;

  INT_PTR OnTimer(WPARAM, LPARAM);
  INT_PTR OnReset(WPARAM, LPARAM);
  INT_PTR OnSave(WPARAM, LPARAM);
  void SetCell(int row, int column, const char* text);
  // A static text, set only when it changes.
  void SetField(int id, const char* text);
  void SetFigure(int id, UINT format, int value);
  // Writes the whole history into a new file of this name.
  DWORD WriteHistory(const char* path) const;

  friend struct ui::MessagesOf<StatisticsDialog>;
  static const ui::MessageTable<StatisticsDialog> Messages;
  const StepTable& steps_;
  StepStatistics& statistics_;
  // What the cells show, so that a refresh leaves unchanged ones alone and nothing flickers.
  char cells_[MaxSteps][ColumnCount][CellSize];
};

struct StatisticsInput {
  // Null: the main window, when there is one.
  HWND owner = nullptr;
  const ui::Shell* shell = nullptr;
  const StepTable* steps = nullptr;
  // Read while the dialog runs, and zeroed by its Reset.
  StepStatistics* statistics = nullptr;
};

// Shows the dialog modally; returns how it ended, -1 when it could not be made or a part is
// missing.
INT_PTR RunStatisticsDialog(const StatisticsInput& input);

}  // namespace dialogs
