/*
 * Builds the About box from its template and shows it modally; it has no data or handlers of its
 * own.
 */
#include "dialogs/AboutDialog.h"

#include "resources/resource.h"

namespace dialogs {

AboutDialog::AboutDialog(HWND owner, const ui::Shell* shell)
    : ui::Dialog(IDD_ABOUTBOX, owner, shell) {}

INT_PTR RunAboutDialog(const AboutInput& input) {
  AboutDialog about(input.owner, input.shell);
  return about.DoModal();
}

}  // namespace dialogs
