// CPU Information: the identification texts, the policy and the step table, read only. The
// command runs it with RunCpuInfoDialog; nothing is read back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "processor/ProcessorInfo.h"
#include "processor/StepTable.h"
#include "ui/Dialog.h"
#include "ui/Window.h"

namespace dialogs {

class CpuInfoDialog : public ui::Dialog {
 public:
  // Without an owner the dialog is owned by the main window when it runs. The table is only
  // read, and only while the dialog runs.
  explicit CpuInfoDialog(const StepTable& steps, const ProcessorInfo& texts = ProcessorInfo(),
                         HWND owner = nullptr, const ui::Shell* shell = nullptr);
  ui::Window stepList;
  // The identification as shown; serialNumber holds the word for a disabled number, and the
  // cache size is shown with the string table's unit.
  ProcessorInfo info;
  ShortText policy;

  // How many rows the list gets: steps 0..lastStep, never more than the table holds.
  int RowCount() const { return steps_.StepCount(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void InsertRow(int i);

  friend struct ui::MessagesOf<CpuInfoDialog>;
  static const ui::MessageTable<CpuInfoDialog> Messages;
  const StepTable& steps_;
};

struct CpuInfoInput {
  // Null: the main window, when there is one.
  HWND owner = nullptr;
  const ui::Shell* shell = nullptr;
  // Only read, and only while the dialog runs.
  const StepTable* steps = nullptr;
  // The identification texts as set-up gathered them.
  const ProcessorInfo* info = nullptr;
  // The word for the policy in force.
  const char* policy = "";
  // Shown as the serial number when the processor has it disabled.
  const char* serialDisabled = "";
};

// Shows the dialog modally; returns how it ended: IDOK, IDCANCEL, or -1 when it could not be made
// or the table or the texts are missing.
INT_PTR RunCpuInfoDialog(const CpuInfoInput& input);

}  // namespace dialogs
