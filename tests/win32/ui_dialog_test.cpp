// The dialog framework on real dialog templates: message tables and chaining, message results,
// default processing, modeless and modal runs, owners, the init hook and start-up.
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "ui/App.h"
#include "ui/StartUp.h"
#include "support/TestShell.h"
#include "support/TestSupport.h"

namespace {

// Runs the hook at the end of every WM_INITDIALOG of a dialog made with the tests' shell.
class InitHookGuard {
 public:
  // Only one hook slot exists in the shared shell state, so guards must not overlap: the
  // destructor clears the slot to nullptr rather than restoring an earlier hook, which keeps a
  // hook from leaking into later tests.
  explicit InitHookGuard(void (*hook)(ui::Dialog&)) { support::ShellSeen().onDialog = hook; }
  ~InitHookGuard() { support::ShellSeen().onDialog = nullptr; }
};

// The value lies in the WM_APP range, so no system message shares it; the table row for it checks
// that a result set through SetMessageResult reaches SendMessage.
constexpr UINT PowerLike = WM_APP + 5;
// The id and code match one WM_NOTIFY row; the handler writes idFrom into calls, so the test
// expects "notify 1234".
constexpr UINT NotifyId = 1234;
constexpr UINT NotifyCode = 77;

// A dialog whose table records which handler saw what.
class TableDialog : public ui::Dialog {
 public:
  // The route from MessagesOf<TableDialog> dispatches into the private Messages table, which the
  // friend declaration below lets it reach.
  TableDialog()
      : ui::Dialog(IDD_MANUALSELECTION, nullptr, &support::TestShell(),
                   ui::MessagesOf<TableDialog>::Route) {}

  // Handlers append here in the order they ran, so a test can check both which rows matched and
  // their order.
  std::vector<std::string> calls;
  // OnSetText returns this value: FALSE lets the dialog manager apply the new caption, and TRUE
  // marks the message handled so the caption stays as it was.
  BOOL swallowSetText = FALSE;
  // WM_QUERYDRAGICON takes the handler's return value itself as the message result, so this handle
  // comes back from SendMessage without SetMessageResult.
  HICON dragIcon = nullptr;
  // Counts WM_INITDIALOG runs over the object's life; each Create or DoModal makes a new window
  // and adds one.
  int initCount = 0;

 protected:
  // Counts first, then defers to the base, so the hook test can see that the base's initialisation
  // had finished before the hook ran.
  BOOL OnInitDialog() override {
    ++initCount;
    return ui::Dialog::OnInitDialog();
  }

 private:
  INT_PTR OnMaxChange(WPARAM, LPARAM) {
    calls.push_back("max selchange");
    return TRUE;
  }
  INT_PTR OnLockMax(WPARAM, LPARAM) {
    calls.push_back("table lock max");
    return TRUE;
  }
  // For WM_NOTIFY, returning TRUE only marks the message handled; the 55 the sender receives comes
  // from SetMessageResult.
  INT_PTR OnNotify(WPARAM, LPARAM lParam) {
    calls.push_back("notify " + std::to_string(reinterpret_cast<NMHDR*>(lParam)->idFrom));
    SetMessageResult(55);
    return TRUE;
  }
  INT_PTR OnSetText(WPARAM, LPARAM) {
    calls.push_back("settext");
    return swallowSetText;
  }
  INT_PTR OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<INT_PTR>(dragIcon); }
  // Same path as OnNotify: the sender gets 0x1234, not the TRUE returned here.
  INT_PTR OnPowerLike(WPARAM, LPARAM) {
    SetMessageResult(0x1234);
    return TRUE;
  }
  // FALSE hands WM_CLOSE on to the dialog manager's default processing, which ends the dialog with
  // IDCANCEL.
  INT_PTR OnClose(WPARAM, LPARAM) {
    calls.push_back("close");
    return FALSE;
  }

  friend struct ui::MessagesOf<TableDialog>;
  static const ui::MessageTable<TableDialog> Messages;
};

// Each row gives a message, a control id, a notification code and a handler; rows with 0, 0 are
// matched on the message alone, as WM_SETTEXT and WM_QUERYDRAGICON show.
const ui::MessageTable<TableDialog> TableDialog::Messages = {
    {WM_COMMAND, IDC_MAX_COMBO, CBN_SELCHANGE, &TableDialog::OnMaxChange},
    {WM_COMMAND, IDC_LOCK_MAX, BN_CLICKED, &TableDialog::OnLockMax},
    // Another id runs the standard confirm handling, as buttons with other ids than IDOK do.
    {WM_COMMAND, IDC_LOCK_MIN, BN_CLICKED, &TableDialog::OkCommand},
    {WM_NOTIFY, NotifyId, NotifyCode, &TableDialog::OnNotify},
    {WM_SETTEXT, 0, 0, &TableDialog::OnSetText},
    {WM_QUERYDRAGICON, 0, 0, &TableDialog::OnQueryDragIcon},
    {PowerLike, 0, 0, &TableDialog::OnPowerLike},
    {WM_CLOSE, 0, 0, &TableDialog::OnClose},
};

// A class below TableDialog: its own row for a command wins, the rest go up the chain.
class DerivedTableDialog : public TableDialog {
 protected:
  // The derived table is searched first; only when no row there handled the message does it go to
  // TableDialog's routing, and from there to ui::Dialog, which is how WM_INITDIALOG still reaches
  // OnInitDialog.
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    INT_PTR result = ui::RouteMessage(*this, Messages, message, wParam, lParam, handled);
    return handled ? result : TableDialog::HandleMessage(message, wParam, lParam, handled);
  }

 private:
  // Hides the base handler of the same name; because the derived row matches first, the base's row
  // for IDC_LOCK_MAX never runs for this class.
  INT_PTR OnLockMax(WPARAM, LPARAM) {
    calls.push_back("derived lock max");
    return TRUE;
  }
  static const ui::MessageTable<DerivedTableDialog> Messages;
};

const ui::MessageTable<DerivedTableDialog> DerivedTableDialog::Messages = {
    {WM_COMMAND, IDC_LOCK_MAX, BN_CLICKED, &DerivedTableDialog::OnLockMax},
};

// The WM_COMMAND is built as a control would send it: id in the low word, code in the high word,
// and the child's handle as lParam (null if the template has no such id).
LRESULT SendCommand(const ui::Dialog& dialog, int id, WORD code) {
  return ::SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(id, code),
                        reinterpret_cast<LPARAM>(::GetDlgItem(dialog.Hwnd(), id)));
}

// The header lives on the stack, which is enough because SendMessage returns only after the dialog
// has handled it.
LRESULT SendNotify(const ui::Dialog& dialog, UINT_PTR id, UINT code) {
  NMHDR header = {};
  header.hwndFrom = dialog.Hwnd();
  header.idFrom = id;
  header.code = code;
  return ::SendMessageA(dialog.Hwnd(), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

TEST(UiDialogTable, CommandsMatchOnIdAndNotificationCode) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Only this command and the IDC_LOCK_MAX click match a row, so calls ends up with exactly two
  // entries.
  SendCommand(dialog, IDC_MAX_COMBO, CBN_SELCHANGE);
  SendCommand(dialog, IDC_MAX_COMBO, CBN_DROPDOWN);   // other code: no row
  SendCommand(dialog, IDC_MIN_COMBO, CBN_SELCHANGE);  // other id: no row
  SendCommand(dialog, IDC_LOCK_MAX, BN_CLICKED);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"max selchange", "table lock max"}));
  // The handlers return TRUE and end nothing, so the window stays.
  EXPECT_TRUE(dialog.HasWindow());
}

TEST(UiDialogTable, NotifyMatchesOnSenderIdAndCodeAndGivesItsResult) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // 55 comes from the handler's SetMessageResult; the two calls that match no row get the default
  // result of 0 and add nothing to calls.
  EXPECT_EQ(SendNotify(dialog, NotifyId, NotifyCode), 55);
  EXPECT_EQ(SendNotify(dialog, NotifyId, NotifyCode + 1), 0);
  EXPECT_EQ(SendNotify(dialog, NotifyId + 1, NotifyCode), 0);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"notify 1234"}));
}

TEST(UiDialogTable, MessageResultsGoThroughSetMessageResultOrDirectly) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(::SendMessageA(dialog.Hwnd(), PowerLike, 0, 0), 0x1234);
  dialog.dragIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_SPEED_3));
  ASSERT_NE(dialog.dragIcon, nullptr);
  EXPECT_EQ(::SendMessageA(dialog.Hwnd(), WM_QUERYDRAGICON, 0, 0),
            reinterpret_cast<LRESULT>(dialog.dragIcon));
}

TEST(UiDialogTable, FalseFromAHandlerLeavesTheMessageToTheDialogManager) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // With FALSE the default processing sets the caption; with TRUE below the caption keeps
  // "changed" even though the handler ran.
  dialog.swallowSetText = FALSE;
  ::SetWindowTextA(dialog.Hwnd(), "changed");
  char text[64] = {};
  ::GetWindowTextA(dialog.Hwnd(), text, sizeof text);
  EXPECT_STREQ(text, "changed");

  dialog.swallowSetText = TRUE;
  ::SetWindowTextA(dialog.Hwnd(), "kept out");
  ::GetWindowTextA(dialog.Hwnd(), text, sizeof text);
  EXPECT_STREQ(text, "changed");

  // WM_CLOSE's handler returns FALSE: the dialog manager turns it into Cancel.
  ::SendMessageA(dialog.Hwnd(), WM_CLOSE, 0, 0);
  // Messages are pumped so that the Cancel the default WM_CLOSE processing leads to has run before
  // the window is checked.
  support::Pump();
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.Result(), IDCANCEL);
  EXPECT_EQ(dialog.calls.back(), "close");
}

TEST(UiDialogTable, DerivedRowsWinAndEverythingElseChainsToTheBases) {
  DerivedTableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.initCount, 1);  // WM_INITDIALOG went all the way to ui::Dialog
  SendCommand(dialog, IDC_LOCK_MAX, BN_CLICKED);
  SendCommand(dialog, IDC_MAX_COMBO, CBN_SELCHANGE);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"derived lock max", "max selchange"}));
  // IDOK has no row in either table, yet the dialog ends with IDOK, so it falls through to the
  // standard handling in ui::Dialog.
  SendCommand(dialog, IDOK, BN_CLICKED);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.Result(), IDOK);
}

TEST(UiDialogTable, StandardHandlersCanBeMappedToOtherIds) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The row maps IDC_LOCK_MIN to OkCommand, so this click ends the dialog with IDOK as an OK
  // button would.
  SendCommand(dialog, IDC_LOCK_MIN, BN_CLICKED);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.Result(), IDOK);
}

TEST(UiDialogModeless, CreateEndAndDestroy) {
  TableDialog dialog;
  EXPECT_EQ(dialog.TemplateId(), IDD_MANUALSELECTION);
  // Before any run the result is 0.
  EXPECT_EQ(dialog.Result(), 0);
  ASSERT_TRUE(dialog.Create());
  HWND hwnd = dialog.Hwnd();
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_FALSE(dialog.Create());  // one window at a time
  // DoModal refuses with -1 while the modeless window exists.
  EXPECT_EQ(dialog.DoModal(), -1);
  // No owner was given and the dialog was created modeless, so the window has no owner.
  EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), nullptr);

  // For a modeless dialog, EndDialog destroys the window at once, clears Hwnd and keeps 7 as the
  // result.
  dialog.EndDialog(7);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(dialog.Hwnd(), nullptr);
  EXPECT_EQ(dialog.Result(), 7);
  // Without a window there are no controls to exchange with, so UpdateData fails.
  EXPECT_FALSE(dialog.UpdateData(false));

  // The same object can make its window again.
  ASSERT_TRUE(dialog.Create());
  // Each new window starts with its result back at 0.
  EXPECT_EQ(dialog.Result(), 0);

  // A live modeless window goes with its object.
  {
    TableDialog shortLived;
    ASSERT_TRUE(shortLived.Create());
    hwnd = shortLived.Hwnd();
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(UiDialogModeless, EscapeAndCloseBoxReachCancel) {
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // The fields are hwnd, message, wParam, lParam, time and point; IsDialogMessage turns Escape
  // into the dialog's Cancel command.
  MSG escape = {dialog.Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_TRUE(::IsDialogMessageA(dialog.Hwnd(), &escape));
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_EQ(dialog.Result(), IDCANCEL);

  // A plain ui::Dialog built with only a template and an owner has no table and no test shell, and
  // still reaches Cancel through the default SC_CLOSE and WM_CLOSE processing.
  ui::Dialog plain(IDD_ABOUTBOX, nullptr);
  ASSERT_TRUE(plain.Create());
  ::SendMessageA(plain.Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  support::Pump();
  EXPECT_FALSE(plain.HasWindow());
  EXPECT_EQ(plain.Result(), IDCANCEL);
}

// Records what the init hook saw.
struct InitSeen {
  int count = 0;
  int templateId = 0;
  bool hadWindow = false;
  int initCountAtHook = 0;
};
// The hook is a plain function pointer, so what it sees has to go into a global rather than into
// captures.
InitSeen g_seen;

TEST(UiDialogModeless, InitHookRunsAfterTheDialogsOwnInitialisation) {
  g_seen = InitSeen();
  // The lambda captures nothing, which is what lets it convert to the function pointer
  // InitHookGuard takes.
  InitHookGuard guard([](ui::Dialog& dialog) {
    ++g_seen.count;
    g_seen.templateId = dialog.TemplateId();
    g_seen.hadWindow = dialog.HasWindow();
    // The cast is valid only because the one dialog created while this guard is alive is a
    // TableDialog.
    g_seen.initCountAtHook = static_cast<TableDialog&>(dialog).initCount;
  });
  TableDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(g_seen.count, 1);
  EXPECT_EQ(g_seen.templateId, IDD_MANUALSELECTION);
  EXPECT_TRUE(g_seen.hadWindow);
  // initCount was already 1 when the hook ran, so the hook comes after OnInitDialog.
  EXPECT_EQ(g_seen.initCountAtHook, 1);
}

// Modal runs end from the init hook by posting what a user would do.
UINT g_endMessage = 0;
WPARAM g_endParam = 0;
HWND g_modalOwner = nullptr;
bool g_ownerDisabled = false;

// During WM_INITDIALOG the owner is already disabled for the modal run; the ending message is
// posted, not sent, so the modal loop handles it once initialisation returns.
void EndFromHook(ui::Dialog& dialog) {
  g_modalOwner = ::GetWindow(dialog.Hwnd(), GW_OWNER);
  g_ownerDisabled = g_modalOwner != nullptr && !::IsWindowEnabled(g_modalOwner);
  ::PostMessageA(dialog.Hwnd(), g_endMessage, g_endParam, 0);
}

INT_PTR RunModal(ui::Dialog& dialog, UINT message, WPARAM wParam) {
  g_endMessage = message;
  g_endParam = wParam;
  // A sentinel that no test expects: if the hook never ran, g_modalOwner keeps this value and the
  // owner checks fail instead of passing on a stale nullptr.
  g_modalOwner = reinterpret_cast<HWND>(1);
  InitHookGuard guard(&EndFromHook);
  return dialog.DoModal();
}

class MainWindowGuard {
 public:
  // Saves the current main window and puts it back on destruction, so a test's choice does not
  // reach the next test.
  explicit MainWindowGuard(HWND hwnd) : previous_(ui::MainWindow()) { ui::SetMainWindow(hwnd); }
  ~MainWindowGuard() { ui::SetMainWindow(previous_); }

 private:
  HWND previous_;
};

TEST(UiDialogModal, EndsWithTheResultOfOkCancelAndEndDialog) {
  MainWindowGuard noMain(nullptr);
  TableDialog dialog;
  EXPECT_EQ(RunModal(dialog, WM_COMMAND, IDOK), IDOK);
  EXPECT_EQ(dialog.Result(), IDOK);
  EXPECT_EQ(dialog.Hwnd(), nullptr);
  EXPECT_EQ(RunModal(dialog, WM_COMMAND, IDCANCEL), IDCANCEL);
  EXPECT_EQ(RunModal(dialog, WM_COMMAND, MAKEWPARAM(IDC_LOCK_MIN, BN_CLICKED)), IDOK);
  EXPECT_EQ(RunModal(dialog, WM_CLOSE, 0), IDCANCEL);
  // Four modal runs made four windows, each with its own WM_INITDIALOG.
  EXPECT_EQ(dialog.initCount, 4);
}

TEST(UiDialogModal, WithoutAnOwnerTheMainWindowOwnsTheDialog) {
  ui::Window main;
  ASSERT_TRUE(main.Create("VaristepTestMain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr));
  ui::Window other;
  ASSERT_TRUE(other.Create("VaristepTestMain", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr));
  TableDialog dialog;
  {
    MainWindowGuard withMain(main.Hwnd());
    EXPECT_EQ(RunModal(dialog, WM_COMMAND, IDOK), IDOK);
    EXPECT_EQ(g_modalOwner, main.Hwnd());
    // The owner was disabled while the dialog ran and is enabled again afterwards, as the next
    // line checks.
    EXPECT_TRUE(g_ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(main.Hwnd()));  // given back after the run

    // An owner given explicitly wins over the main window.
    ui::Dialog owned(IDD_ABOUTBOX, other.Hwnd(), &support::TestShell());
    EXPECT_EQ(RunModal(owned, WM_COMMAND, IDOK), IDOK);
    EXPECT_EQ(g_modalOwner, other.Hwnd());
  }
  {
    MainWindowGuard noMain(nullptr);
    EXPECT_EQ(RunModal(dialog, WM_COMMAND, IDOK), IDOK);
    EXPECT_EQ(g_modalOwner, nullptr);
  }
  {
    // A main window that is gone is not used as the owner.
    MainWindowGuard gone(main.Hwnd());
    // The handle stays recorded as the main window after Destroy, so this checks that DoModal
    // drops an owner that is no longer a window.
    main.Destroy();
    EXPECT_EQ(RunModal(dialog, WM_COMMAND, IDOK), IDOK);
    EXPECT_EQ(g_modalOwner, nullptr);
  }
}

TEST(UiDialogModal, AMissingTemplateGivesMinusOne) {
  // No template has id 4321, so both the modal and the modeless path fail.
  ui::Dialog missing(4321, nullptr);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create());
}

TEST(UiStartUp, RegistersTheShellMessagesAndCommonControls) {
  ui::StartUp();
  EXPECT_EQ(ui::TaskbarCreatedMessage(), ::RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_EQ(ui::DefaultTrayNotifyMessage(), ::RegisterWindowMessageA("CSystemTray::TrayNotify"));
  // Registered message values lie in the 0xC000 to 0xFFFF range.
  EXPECT_GE(ui::TaskbarCreatedMessage(), 0xC000u);
  EXPECT_NE(ui::TaskbarCreatedMessage(), ui::DefaultTrayNotifyMessage());
  WNDCLASSEXA info = {};
  info.cbSize = sizeof info;
  // A null instance looks up classes registered process-wide; finding the list view and up-down
  // classes shows that StartUp initialised the common controls.
  EXPECT_TRUE(::GetClassInfoExA(nullptr, "SysListView32", &info));
  EXPECT_TRUE(::GetClassInfoExA(nullptr, "msctls_updown32", &info));
}

}  // namespace
