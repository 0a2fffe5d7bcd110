// The tray icon's notifications and its popup menu: which window gets the commands, the default
// item, the popup shown and chosen from, and every menu edit the program makes.
#include <string>

#include "tray_fixture.h"

namespace {

using namespace tray_test;

// The tray treats a notification as handled only when its id matches the icon's and a target
// window exists. It returns 1 for handled and 0 otherwise, so here even the icon's own id 134
// gives 0.
TEST_F(SystemTrayTest, NotificationForAnotherIconOrWithoutTargetIsNotHandled) {
  CommandSink sink;
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  // The main window must be unset, or it would serve as the fallback target and the first send
  // would reach it.
  ASSERT_EQ(ui::MainWindow(), nullptr);
  // No command window and no main window.
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, WM_LBUTTONDBLCLK), 0);

  // With a target set, id 135 still differs from the icon's 134, so both the double click and the
  // right-button release return 0 and send nothing.
  tray.SetCommandWindow(sink.Hwnd());
  EXPECT_EQ(tray.CommandWindow(), sink.Hwnd());
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 135, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 135, WM_RBUTTONUP), 0);
  EXPECT_TRUE(sink.commands.empty());

  // Other mouse messages are taken and ignored.
  for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE}) {
    // For the icon's own id, mouse messages with no action still return 1, which separates "ours
    // but ignored" from "not ours".
    EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, mouse), 1) << mouse;
  }
  EXPECT_TRUE(sink.commands.empty());
}

TEST_F(SystemTrayTest, MainWindowIsTheTargetWhenNoCommandWindowIsSet) {
  CommandSink main;
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  // With no command window set, CommandWindow() resolves to ui::MainWindow(), so the double click
  // is delivered to this sink.
  ui::SetMainWindow(main.Hwnd());
  EXPECT_EQ(tray.CommandWindow(), main.Hwnd());
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, WM_LBUTTONDBLCLK), 1);
  // The global is cleared before the asserts, so an early ASSERT return cannot leave it pointing
  // at this stack window after the test.
  ui::SetMainWindow(nullptr);
  ASSERT_EQ(main.commands.size(), 1u);
  EXPECT_EQ(main.commands[0], static_cast<WPARAM>(ID_SHOW_HIDE));
}

TEST_F(SystemTrayTest, DoubleClickSendsDefaultCommandBeforeReturning) {
  CommandSink sink;
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  // Position 0, looked up by position, is the Show/Hide item, so a double click must send
  // ID_SHOW_HIDE.
  EXPECT_TRUE(tray.SetDefaultMenuItem(0, TRUE));
  EXPECT_TRUE(tray.SetCommandWindow(sink.Hwnd()));

  // The notification arrives through the window procedure, ahead of everything else.
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, WM_LBUTTONDBLCLK), 1);
  // SendMessage is synchronous, so the WM_COMMAND is already recorded when the call returns.
  ASSERT_EQ(sink.commands.size(), 1u);
  EXPECT_EQ(sink.commands[0], static_cast<WPARAM>(ID_SHOW_HIDE));

  // The mouse message is the low word; the high word is ignored.
  EXPECT_EQ(
      ::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, MAKELPARAM(WM_LBUTTONDBLCLK, 7)),
      1);
  // MAKELPARAM(WM_LBUTTONDBLCLK, 7) still counts as a double click, so a second command is
  // recorded.
  EXPECT_EQ(sink.commands.size(), 2u);

  // A default given by command id is sent as it is.
  EXPECT_TRUE(tray.SetDefaultMenuItem(ID_ABOUT, FALSE));
  // HandleTrayNotification is the same handling called directly, without going through the window
  // procedure.
  EXPECT_EQ(tray.HandleTrayNotification(134, WM_LBUTTONDBLCLK), 1);
  ASSERT_EQ(sink.commands.size(), 3u);
  EXPECT_EQ(sink.commands[2], static_cast<WPARAM>(ID_ABOUT));

  // A default position on the mode sub-popup names no command: nothing is sent.
  EXPECT_TRUE(tray.SetDefaultMenuItem(2, TRUE));
  // Position 2 holds the mode sub-popup, whose item id is no command, so the call returns 0 and
  // the count stays at three.
  EXPECT_EQ(tray.HandleTrayNotification(134, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(sink.commands.size(), 3u);
}

TEST_F(SystemTrayTest, RightButtonUpOpensPopupWithDefaultAndPostsNull) {
  CommandSink sink;
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  tray.SetDefaultMenuItem(0, TRUE);
  tray.SetCommandWindow(sink.Hwnd());
  // The sink reads the default item from this handle in WM_ENTERIDLE, while the popup's modal loop
  // is running.
  sink.shownPopup = tray.Popup();
  // Editing the item resets nothing the popup shows: the default is applied at each showing.
  tray.SetMenuItemTextFromResource(0, IDS_HIDE_MONITOR);

  ::SetTimer(sink.Hwnd(), 1, 10000, nullptr);
  // The send blocks inside the popup's modal loop until the sink closes it on its first idle
  // message. The 10-second timer ends a popup that never goes idle, so the test fails instead of
  // hanging.
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, WM_RBUTTONUP), 1);
  ::KillTimer(sink.Hwnd(), 1);
  EXPECT_TRUE(sink.sawPopupIdle);
  // A default of 0 by position shows that the stored pair was applied when the popup was shown,
  // despite the text edit before it.
  EXPECT_EQ(sink.defaultWhileOpen, 0u);

  MSG msg;
  // A WM_NULL is posted to the command window after the popup closes. Removing it here confirms it
  // was posted, and since nothing was chosen, no command arrived.
  EXPECT_TRUE(::PeekMessageA(&msg, sink.Hwnd(), WM_NULL, WM_NULL, PM_REMOVE));
  EXPECT_TRUE(sink.commands.empty());
}

TEST_F(SystemTrayTest, CommandChosenFromPopupReachesCommandWindow) {
  CommandSink sink;
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  tray.SetCommandWindow(sink.Hwnd());
  sink.shownPopup = tray.Popup();
  // Typing 'c' selects the item whose mnemonic it is, so ID_CLOSE is chosen from the open popup.
  sink.mnemonic = 'c';  // "&Close"

  ::SetTimer(sink.Hwnd(), 1, 10000, nullptr);
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), tray::TrayNotifyMessage, 134, WM_RBUTTONUP), 1);
  ::KillTimer(sink.Hwnd(), 1);
  // This is an ASSERT so that a popup which never went idle stops the test here, before the queue
  // is pumped.
  ASSERT_TRUE(sink.sawPopupIdle);

  // The choice arrives as a queued message of its own.
  MSG msg;
  while (::PeekMessageA(&msg, sink.Hwnd(), 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  // Dispatching the sink's queue delivers the chosen command, and exactly one WM_COMMAND carrying
  // ID_CLOSE is expected.
  ASSERT_EQ(sink.commands.size(), 1u);
  EXPECT_EQ(sink.commands[0], static_cast<WPARAM>(ID_CLOSE));
}

TEST_F(SystemTrayTest, WithoutMenuEveryMenuOperationFails) {
  CommandSink sink;
  CSystemTray tray(TestShell(), WindowsXp);
  // No menu resource 4242: the icon is added, the menu stays empty.
  EXPECT_TRUE(tray.CreateTrayIcon(nullptr, tray::TrayNotifyMessage, "tip", IconA, 4242));
  // A null TrayMenu() shows that the menu load failed, even though the icon add succeeded.
  EXPECT_EQ(tray.TrayMenu(), nullptr);
  tray.SetCommandWindow(sink.Hwnd());

  // The pair (0, TRUE) equals the initially stored default, so it succeeds without needing a menu.
  // Any other pair, and every other edit, needs the menu and fails.
  EXPECT_TRUE(tray.SetDefaultMenuItem(0, TRUE));  // the stored pair, untouched
  EXPECT_FALSE(tray.SetDefaultMenuItem(1, TRUE));
  EXPECT_FALSE(tray.RemoveMenuCommand(ID_ABOUT));
  EXPECT_FALSE(tray.InsertMenuEntry(ID_ABOUT, MF_SEPARATOR));
  EXPECT_FALSE(tray.SetMenuItemText(0, "x"));
  EXPECT_FALSE(tray.SetMenuItemTextFromResource(0, IDS_HIDE_MONITOR));
  EXPECT_FALSE(tray.SetMenuCommandCheck(ID_PERFORMANCE, TRUE));
  EXPECT_FALSE(tray.EnableMenuCommand(ID_ABOUT, FALSE));

  // Without a menu, neither the popup nor the default command can act, so both return 0 even for
  // the icon's own id.
  EXPECT_EQ(tray.HandleTrayNotification(4242, WM_RBUTTONUP), 0);
  EXPECT_EQ(tray.HandleTrayNotification(4242, WM_LBUTTONDBLCLK), 0);
  EXPECT_TRUE(sink.commands.empty());
}

TEST_F(SystemTrayTest, DefaultItemStoredAndApplied) {
  CSystemTray tray(TestShell(), WindowsXp);
  // Before the menu exists a new pair is kept but reported as not applied.
  EXPECT_TRUE(tray.SetDefaultMenuItem(0, TRUE));
  // The pair (6, TRUE) differs from the initial (0, TRUE). It is stored, but it reports FALSE
  // because there is no menu yet to apply it to.
  EXPECT_FALSE(tray.SetDefaultMenuItem(6, TRUE));
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  // Creation does not push the stored pair into the menu, so the fresh popup has no default.
  EXPECT_EQ(::GetMenuDefaultItem(popup, TRUE, 0), static_cast<UINT>(-1));
  // Same pair as stored: the menu is not touched.
  EXPECT_TRUE(tray.SetDefaultMenuItem(6, TRUE));
  EXPECT_EQ(::GetMenuDefaultItem(popup, TRUE, 0), static_cast<UINT>(-1));
  // A pair given by command id differs from the stored (6, TRUE), so it is applied, and ID_HELP
  // becomes the default when looked up by command.
  EXPECT_TRUE(tray.SetDefaultMenuItem(ID_HELP, FALSE));
  EXPECT_EQ(::GetMenuDefaultItem(popup, FALSE, 0), static_cast<UINT>(ID_HELP));
}

TEST_F(SystemTrayTest, BasicMenuRemovesCpuInformationAndManualSelection) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  EXPECT_TRUE(tray.RemoveMenuCommand(ID_CPU_INFORMATION));
  EXPECT_TRUE(tray.RemoveMenuCommand(ID_MANUAL_SELECTION));
  // Removing an id that is no longer present returns FALSE.
  EXPECT_FALSE(tray.RemoveMenuCommand(ID_MANUAL_SELECTION));  // gone already

  // Step Statistics stays whatever Advanced says, where CPU Information was.
  ASSERT_EQ(::GetMenuItemCount(popup), 9);
  // RemoveMenuCommand also finds ids inside the sub-popup. The top level drops from 10 to 9 items,
  // and the mode sub-popup from 4 to 3, with Step Statistics now at position 3.
  EXPECT_EQ(::GetMenuItemID(popup, 3), static_cast<UINT>(ID_STEP_STATISTICS));
  EXPECT_EQ(::GetMenuItemID(popup, 4), static_cast<UINT>(ID_PROPERTIES));
  HMENU modes = ::GetSubMenu(popup, 2);
  ASSERT_NE(modes, nullptr);
  // The automatic policy stays whatever Advanced says.
  ASSERT_EQ(::GetMenuItemCount(modes), 3);
  EXPECT_EQ(ItemText(modes, 0, MF_BYPOSITION), "Per&formance");
  EXPECT_EQ(ItemText(modes, 1, MF_BYPOSITION), "&Economy");
  EXPECT_EQ(ItemText(modes, 2, MF_BYPOSITION), "&Automatic (AC / Battery)");
  EXPECT_EQ(::GetMenuItemID(modes, 2), static_cast<UINT>(ID_AUTO_POLICY));
  // GetMenuState returns -1 for an id that is no longer anywhere in the menu.
  EXPECT_EQ(::GetMenuState(popup, ID_CPU_INFORMATION, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(SystemTrayTest, AdvancedMenuGetsSeparatorBeforeManualSelection) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  // The separator goes before the item with this id, which is found inside the mode sub-popup. The
  // top level keeps 10 items, while the sub-popup grows from 4 to 5, with the separator at 3 and
  // Manual Selection moved to 4.
  EXPECT_TRUE(tray.InsertMenuEntry(ID_MANUAL_SELECTION, MF_SEPARATOR));

  EXPECT_EQ(::GetMenuItemCount(popup), 10);
  HMENU modes = ::GetSubMenu(popup, 2);
  ASSERT_NE(modes, nullptr);
  ASSERT_EQ(::GetMenuItemCount(modes), 5);
  EXPECT_EQ(::GetMenuItemID(modes, 0), static_cast<UINT>(ID_PERFORMANCE));
  EXPECT_EQ(::GetMenuItemID(modes, 1), static_cast<UINT>(ID_ECONOMY));
  EXPECT_EQ(::GetMenuItemID(modes, 2), static_cast<UINT>(ID_AUTO_POLICY));
  EXPECT_NE(::GetMenuState(modes, 3, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(::GetMenuItemID(modes, 4), static_cast<UINT>(ID_MANUAL_SELECTION));
  EXPECT_EQ(ItemText(modes, 4, MF_BYPOSITION), "Manual &Selection...");
  // CPU Information at the top level is unaffected by the insert.
  EXPECT_EQ(ItemText(popup, ID_CPU_INFORMATION, MF_BYCOMMAND), "CPU &Information...");
}

TEST_F(SystemTrayTest, CheckKeepsTextAndTogglesMark) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  // Checking changes only the check state, so the item's text must survive unchanged.
  EXPECT_TRUE(tray.SetMenuCommandCheck(ID_PERFORMANCE, TRUE));
  EXPECT_EQ(ItemText(popup, ID_PERFORMANCE, MF_BYCOMMAND), "Per&formance");
  EXPECT_NE(::GetMenuState(popup, ID_PERFORMANCE, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // The policy switch: old mark off, new mark on.
  EXPECT_TRUE(tray.SetMenuCommandCheck(ID_PERFORMANCE, FALSE));
  EXPECT_TRUE(tray.SetMenuCommandCheck(ID_ECONOMY, TRUE));
  EXPECT_EQ(::GetMenuState(popup, ID_PERFORMANCE, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_NE(::GetMenuState(popup, ID_ECONOMY, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(ItemText(popup, ID_ECONOMY, MF_BYCOMMAND), "&Economy");
  EXPECT_EQ(ItemText(popup, ID_PERFORMANCE, MF_BYCOMMAND), "Per&formance");

  // A check re-enables a greyed item.
  EXPECT_TRUE(tray.EnableMenuCommand(ID_ECONOMY, FALSE));
  EXPECT_TRUE(tray.SetMenuCommandCheck(ID_ECONOMY, TRUE));
  EXPECT_EQ(::GetMenuState(popup, ID_ECONOMY, MF_BYCOMMAND) & MF_GRAYED, 0u);

  // An id found neither at the top level nor in the sub-popup makes the check fail.
  EXPECT_FALSE(tray.SetMenuCommandCheck(4711, TRUE));  // no such command
}

TEST_F(SystemTrayTest, FirstItemTextFromResourceKeepsItsCommand) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  EXPECT_TRUE(tray.SetMenuItemTextFromResource(0, IDS_HIDE_MONITOR));
  // Replacing text by position keeps the item's command id.
  EXPECT_EQ(::GetMenuItemID(popup, 0), static_cast<UINT>(ID_SHOW_HIDE));
  EXPECT_EQ(ItemText(popup, 0, MF_BYPOSITION), "&Hide Varistep Monitor");
  EXPECT_TRUE(tray.SetMenuItemTextFromResource(0, IDS_SHOW_MONITOR));
  EXPECT_EQ(ItemText(popup, 0, MF_BYPOSITION), "&Show Varistep Monitor");
  // Renames neither add nor remove items, so the count stays at 10.
  EXPECT_EQ(::GetMenuItemCount(popup), 10);

  // A missing string gives an empty text.
  EXPECT_TRUE(tray.SetMenuItemTextFromResource(9, 4711));
  // String id 4711 is not in the resources, yet the call still succeeds. Position 9 keeps ID_CLOSE
  // and gets an empty text.
  EXPECT_EQ(::GetMenuItemID(popup, 9), static_cast<UINT>(ID_CLOSE));
  EXPECT_EQ(ItemText(popup, 9, MF_BYPOSITION), "");

  // Positions without a command (the sub-popup, past the end) rename nothing.
  EXPECT_FALSE(tray.SetMenuItemText(2, "x"));
  EXPECT_FALSE(tray.SetMenuItemText(40, "x"));
  EXPECT_EQ(ItemText(popup, 2, MF_BYPOSITION), "&Varistep Mode Selection");
  // A null text is accepted, and position 0 keeps its command id.
  EXPECT_TRUE(tray.SetMenuItemText(0, nullptr));
  EXPECT_EQ(::GetMenuItemID(popup, 0), static_cast<UINT>(ID_SHOW_HIDE));
}

TEST_F(SystemTrayTest, EnableGreysAndRestores) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  HMENU popup = tray.Popup();
  // Each id is toggled, whether it sits at the top level or in the sub-popup. Re-enabling must
  // clear both MF_GRAYED and MF_DISABLED.
  for (UINT id : {ID_ABOUT, ID_CPU_INFORMATION, ID_PROPERTIES, ID_MANUAL_SELECTION}) {
    EXPECT_TRUE(tray.EnableMenuCommand(id, FALSE)) << id;
    EXPECT_NE(::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    EXPECT_TRUE(tray.EnableMenuCommand(id, TRUE)) << id;
    EXPECT_EQ(::GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << id;
  }
  // An unknown id cannot be enabled or greyed, so the call returns FALSE.
  EXPECT_FALSE(tray.EnableMenuCommand(4711, FALSE));
}

TEST_F(SystemTrayTest, SpeedIconsByResourceId) {
  // Type 14 is RT_GROUP_ICON. The speed icons must be linked into the test executable, or the loop
  // below would test nothing meaningful.
  ASSERT_NE(::FindResourceA(nullptr, MAKEINTRESOURCEA(IDI_SPEED_1), MAKEINTRESOURCEA(14)), nullptr);
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  // Clearing the log means only the icon changes below are counted.
  ShellSeen().calls.clear();
  // The ids are taken as a contiguous range. The count check below expects eight of them, each
  // producing exactly one shell call.
  for (UINT id = IDI_SPEED_1; id <= IDI_SPEED_IDLE; ++id) {
    EXPECT_TRUE(tray.ChangeIconById(id)) << id;
    // With LR_SHARED, the same resource at the same size yields the same handle, so equal handles
    // show that the tray loaded the 16x16 image.
    HICON expected = static_cast<HICON>(::LoadImageA(
        ::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_SHARED));
    EXPECT_EQ(tray.IconData().hIcon, expected) << id;
  }
  EXPECT_EQ(ShellSeen().calls.size(), 8u);
  // Only the low 16 bits name the resource.
  EXPECT_TRUE(tray.ChangeIconById(0x10000u | IDI_APPLICATION_ICON));
  ICONINFO info = {};
  ASSERT_TRUE(::GetIconInfo(tray.IconData().hIcon, &info));
  BITMAP mask = {};
  ::GetObjectA(info.hbmMask, sizeof(mask), &mask);
  // A mask width of 16 confirms that the small size was loaded.
  EXPECT_EQ(mask.bmWidth, 16);
  // GetIconInfo gives the caller bitmaps to delete, and a monochrome icon has no colour bitmap,
  // hence the check.
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

}  // namespace
