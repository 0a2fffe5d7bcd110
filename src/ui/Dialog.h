// Dialogs made from the program's dialog templates: modal and modeless runs, the standard OK and
// Cancel handling, data exchange with the controls, and per-class message tables.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>

#include "base/FixedList.h"
#include "ui/Shell.h"
#include "ui/Window.h"

namespace ui {

class DataExchange;
class Dialog;

// One row of a class's message table. For WM_COMMAND, `id` is the command or control id and
// `code` the notification code; for WM_NOTIFY they are the sender's idFrom and code; for every
// other message both are 0 and only the message is compared.
template <class T>
struct MessageEntry {
  UINT message;
  UINT id;
  UINT code;
  INT_PTR (T::*handler)(WPARAM wParam, LPARAM lParam);
};

// A class's message table: its rows in order, the first that matches wins. Defined in the class's
// source from a braced list, so that no one counts the rows.
template <class T>
using MessageTable = std::initializer_list<MessageEntry<T>>;

// True when a message with these parameters is the one a table row names.
bool MessageMatches(UINT message, UINT id, UINT code, UINT actual, WPARAM wParam, LPARAM lParam);

// Calls the handler of the first row of `table` that matches; `handled` tells whether one did.
template <class T>
INT_PTR RouteMessage(T& self, MessageTable<T> table, UINT message, WPARAM wParam, LPARAM lParam,
                     bool& handled) {
  for (const MessageEntry<T>& entry : table) {
    if (MessageMatches(entry.message, entry.id, entry.code, message, wParam, lParam)) {
      handled = true;
      return (self.*entry.handler)(wParam, lParam);
    }
  }
  handled = false;
  return FALSE;
}

// Routes a message through one class's own table; see MessagesOf.
using MessageRouter = INT_PTR (*)(Dialog& self, UINT message, WPARAM wParam, LPARAM lParam,
                                  bool& handled);

// A dialog on one template. A handler returns what the dialog procedure returns: TRUE when it
// dealt with the message, FALSE to leave it to the dialog manager's default processing. A message
// that needs a result of its own (WM_POWERBROADCAST, WM_NOTIFY) gets it through SetMessageResult,
// and the handler returns TRUE; the messages whose result a dialog procedure gives directly
// (WM_INITDIALOG, WM_QUERYDRAGICON, WM_CTLCOLOR*, WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM,
// WM_QUERYNEWPALETTE) return it.
class Dialog : public Window {
 public:
  // A null owner for a modal run means the main window, when there is one. The dialog's boxes go
  // through the shell table; without one they are the system's. A class with a table of its own
  // hands its router (MessagesOf) in `messages`; its rows come before the standard ones.
  Dialog(int templateId, HWND owner, const Shell* shell = nullptr,
         MessageRouter messages = nullptr);
  ~Dialog() override;

  // Runs the dialog modally; returns the result it ended with, -1 when it could not be made.
  INT_PTR DoModal();
  // Makes the dialog modeless; false when it could not be made.
  bool Create();
  // Modal: ends the run with this result. Modeless: keeps the result and destroys the window.
  void EndDialog(INT_PTR result);
  // The result the dialog ended with; 0 until it ends.
  INT_PTR Result() const { return result_; }
  int TemplateId() const { return templateId_; }
  const Shell* ShellCalls() const { return shell_; }

  // Runs DoDataExchange into the controls (false) or back from them (true); false when an
  // exchange failed, and then the ones after it were skipped.
  bool UpdateData(bool saveAndValidate);

 protected:
  // Routes through the class's own table, then through the standard rows.
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

  // Standard: loads the controls and lets the dialog manager set the focus.
  virtual BOOL OnInitDialog();
  // Standard: ends with IDOK once the controls are saved; stays open when that fails.
  virtual void OnOK();
  // Standard: ends with IDCANCEL; nothing is saved.
  virtual void OnCancel();
  // Binds members to controls; the base binds nothing.
  virtual void DoDataExchange(DataExchange& exchange);

  // The result of the message being handled (DWLP_MSGRESULT).
  void SetMessageResult(LRESULT result);

  // Table handlers that run OnOK and OnCancel, for buttons with other ids than IDOK and IDCANCEL.
  INT_PTR OkCommand(WPARAM wParam, LPARAM lParam);
  INT_PTR CancelCommand(WPARAM wParam, LPARAM lParam);

 private:
  friend class DataExchange;

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR InitDialogMessage(WPARAM wParam, LPARAM lParam);
  void BindControl(Window& control);
  void ForgetWindow();

  static const MessageTable<Dialog> Messages;

  int templateId_;
  HWND owner_;
  const Shell* shell_;
  MessageRouter messages_;
  bool modal_ = false;
  INT_PTR result_ = 0;
  // Control members bound by data exchange; they let go of their handles with the dialog.
  // A dialog of the program binds at most two.
  FixedList<Window*, 16> boundControls_;
};

// The router of a class's own message table, `T::Messages`. The class declares the table and its
// handlers and hands the router to the base; nothing else routes:
//
//   class CpuInfoDialog : public ui::Dialog {
//     ...
//     friend struct ui::MessagesOf<CpuInfoDialog>;
//     static const ui::MessageTable<CpuInfoDialog> Messages;
//   };
//   CpuInfoDialog::CpuInfoDialog(...)
//       : ui::Dialog(IDD_CPUINFO, owner, shell, ui::MessagesOf<CpuInfoDialog>::Route) {}
//
// A function, not a class between the dialog and its base: such a class would bring a vtable and
// destructors of its own into every dialog.
template <class T>
struct MessagesOf {
  static INT_PTR Route(Dialog& self, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    return RouteMessage(static_cast<T&>(self), T::Messages, message, wParam, lParam, handled);
  }
};

}  // namespace ui
