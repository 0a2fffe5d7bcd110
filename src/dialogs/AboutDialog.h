// The About box: the program's name and version on template 100, nothing else.
#pragma once

#include <windows.h>

#include "ui/Dialog.h"
#include "ui/Shell.h"

namespace dialogs {

class AboutDialog : public ui::Dialog {
 public:
  // Without an owner the box is owned by the main window when it runs.
  explicit AboutDialog(HWND owner = nullptr, const ui::Shell* shell = nullptr);
};

struct AboutInput {
  // Null: the main window, when there is one.
  HWND owner = nullptr;
  const ui::Shell* shell = nullptr;
};

// Shows the box modally; returns how it ended (IDOK, IDCANCEL, -1 when it could not be made).
INT_PTR RunAboutDialog(const AboutInput& input);

}  // namespace dialogs
