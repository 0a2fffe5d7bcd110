// The tray icon's life: creation with its tooltip, balloon and menu, icon changes, removal, the
// shell's refusals and the re-add once the taskbar is back.
#include <cstring>
#include <string>

#include "tray_fixture.h"

namespace {

using namespace tray_test;

TEST_F(SystemTrayTest, ConstructionSetsInitialValuesAndMakesNoWindow) {
  CSystemTray tray(TestShell(), WindowsXp);
  // A fresh tray reads as hidden and removed with no add pending. It makes no window or menu until
  // CreateTrayIcon runs.
  ExpectState(tray, TRUE, TRUE, FALSE);
  EXPECT_EQ(tray.Hwnd(), nullptr);
  EXPECT_EQ(tray.TrayMenu(), nullptr);
  // cbSize holds the pinned version-2 size even on XP.
  EXPECT_EQ(tray.IconData().cbSize, Version2Size);
  NOTIFYICONDATAA zero;
  std::memset(&zero, 0, sizeof(zero));
  zero.cbSize = Version2Size;
  // Every other byte of the record, padding included, must be zero, so it is compared bytewise
  // against a zeroed copy.
  EXPECT_EQ(std::memcmp(&tray.IconData(), &zero, sizeof(zero)), 0);

  // On XP the extended shell is reported, and construction alone makes no shell call.
  EXPECT_TRUE(tray.ExtendedShell());
  EXPECT_TRUE(ShellSeen().calls.empty());
  // The shell's abilities follow the Windows version it is given; a failed query reads as zeros.
  const struct {
    VersionFields windows;
    BOOL extended;
  } shells[] = {{support::Windows98, FALSE},
                {{2, 4, 0}, FALSE},
                {support::Windows2000, TRUE},
                {{0, 0, 0}, FALSE}};
  // Each entry builds its own tray. Only the Windows 2000 entry counts as extended, while the
  // Windows 98 fields, the other 4.x fields and the all-zero fields do not.
  for (const auto& shell : shells) {
    CSystemTray old(TestShell(), shell.windows);
    EXPECT_EQ(old.ExtendedShell(), shell.extended)
        << shell.windows.platformId << "." << shell.windows.major;
  }
}

TEST_F(SystemTrayTest, MessagesRegisterOnceWithTheirSystemIds) {
  const UINT taskbarCreated = ui::TaskbarCreatedMessage();
  const UINT notify = ui::DefaultTrayNotifyMessage();
  // A second StartUp must not change either id. Both must also equal what the system registers for
  // the same names.
  ui::StartUp();
  EXPECT_EQ(ui::TaskbarCreatedMessage(), taskbarCreated);
  EXPECT_EQ(ui::DefaultTrayNotifyMessage(), notify);
  EXPECT_EQ(taskbarCreated, ::RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_EQ(notify, ::RegisterWindowMessageA("CSystemTray::TrayNotify"));
  // Registered window messages always lie at or above 0xC000, unlike the fixed message range.
  EXPECT_GE(notify, 0xC000u);
}

TEST_F(SystemTrayTest, CreationAddsIconWithTooltipAndLoadsMenu) {
  CSystemTray tray(TestShell(), WindowsXp);
  EXPECT_TRUE(CreateAsProgram(tray));
  ASSERT_NE(tray.Hwnd(), nullptr);
  // An invisible popup with no parent.
  EXPECT_FALSE(::IsWindowVisible(tray.Hwnd()));
  EXPECT_EQ(::GetWindowLongA(tray.Hwnd(), GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(::GetAncestor(tray.Hwnd(), GA_PARENT), ::GetDesktopWindow());

  // Creation makes exactly one NIM_ADD. Its uID 134 is the id CreateAsProgram passes, and its
  // callback is recorded as 0x800A.
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  const ShellCall& add = ShellSeen().calls[0];
  EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(add.cbSize, Version2Size);
  EXPECT_EQ(add.hWnd, tray.Hwnd());
  EXPECT_EQ(add.uID, 134u);
  EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(add.callback, 0x800Au);
  EXPECT_EQ(add.hIcon, IconA);
  EXPECT_EQ(add.tip, "Varistep Monitor");
  // A successful add leaves the icon shown and registered, with nothing pending.
  ExpectState(tray, FALSE, FALSE, FALSE);

  ASSERT_NE(tray.TrayMenu(), nullptr);
  HMENU popup = tray.Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(::GetMenuItemCount(popup), 10);
  EXPECT_EQ(::GetMenuItemID(popup, 0), static_cast<UINT>(ID_SHOW_HIDE));
  // Item 0 starts with the Show text from the menu resource.
  EXPECT_EQ(ItemText(popup, 0, MF_BYPOSITION), "&Show Varistep Monitor");
}

TEST_F(SystemTrayTest, CreationWithoutTooltipLeavesTipFlagOut) {
  for (const char* tip : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(tip == nullptr ? "no tooltip" : "empty tooltip");
    support::ResetShell();
    CSystemTray tray(TestShell(), WindowsXp);
    EXPECT_TRUE(tray.CreateTrayIcon(nullptr, tray::TrayNotifyMessage, tip, IconA, 134));
    ASSERT_EQ(ShellSeen().calls.size(), 1u);
    // A null and an empty tooltip both leave NIF_TIP out and send an empty tip.
    EXPECT_EQ(ShellSeen().calls[0].uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_EQ(ShellSeen().calls[0].tip, "");
  }
}

TEST_F(SystemTrayTest, LongTooltipCutTo127BytesAndTerminated) {
  CSystemTray tray(TestShell(), WindowsXp);
  const std::string tooltip(200, 'T');
  EXPECT_TRUE(tray.CreateTrayIcon(nullptr, tray::TrayNotifyMessage, tooltip.c_str(), IconA, 134));
  const NOTIFYICONDATAA& data = tray.IconData();
  // The 200 characters are cut to the 127 that fit in szTip, with the terminator placed at index
  // 127.
  EXPECT_EQ(std::string(data.szTip), std::string(127, 'T'));
  EXPECT_EQ(data.szTip[127], '\0');
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  EXPECT_EQ(ShellSeen().calls[0].tip.size(), 127u);
}

TEST_F(SystemTrayTest, ZeroCallbackUsesTheRegisteredDefaultAndParentReceivesNotifications) {
  CommandSink parent;
  ASSERT_TRUE(parent.HasWindow());
  CSystemTray tray(TestShell(), WindowsXp);
  EXPECT_TRUE(tray.CreateTrayIcon(parent.Hwnd(), 0, "tip", IconA, 134));
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  // A callback of 0 selects the registered default message, and the given parent is named as the
  // window the shell notifies.
  EXPECT_EQ(ShellSeen().calls[0].callback, ui::DefaultTrayNotifyMessage());
  EXPECT_EQ(ShellSeen().calls[0].hWnd, parent.Hwnd());
  // Even with a parent given, the tray still makes a window of its own.
  EXPECT_NE(tray.Hwnd(), nullptr);
}

TEST_F(SystemTrayTest, BalloonShowsOnceAndHiddenStartUsesIconState) {
  CSystemTray tray(TestShell(), WindowsXp);
  EXPECT_TRUE(tray.CreateTrayIcon(nullptr, tray::TrayNotifyMessage, "tip", IconA, 134, TRUE,
                                  "Hello", "Title", NIIF_INFO, 7));
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  const ShellCall& add = ShellSeen().calls[0];
  // A hidden start adds NIF_STATE with NIS_HIDDEN in both the state and the mask, and a timeout of
  // 7 seconds is sent as 7000 ms.
  EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO | NIF_STATE));
  EXPECT_EQ(add.info, "Hello");
  EXPECT_EQ(add.infoTitle, "Title");
  EXPECT_EQ(add.timeout, 7000u);
  EXPECT_EQ(add.dwState, static_cast<DWORD>(NIS_HIDDEN));
  EXPECT_EQ(add.dwStateMask, static_cast<DWORD>(NIS_HIDDEN));
  // The add succeeded, so the icon counts as registered and showing.
  ExpectState(tray, FALSE, FALSE, FALSE);
  // The balloon text is spent; the flag stays.
  EXPECT_EQ(tray.IconData().szInfo[0], '\0');
  EXPECT_NE(tray.IconData().uFlags & NIF_INFO, 0u);

  EXPECT_TRUE(tray.ChangeIcon(IconB));
  ASSERT_EQ(ShellSeen().calls.size(), 2u);
  // The next modify carries an empty balloon text, so the balloon does not show again.
  EXPECT_EQ(ShellSeen().calls[1].info, "");
}

TEST_F(SystemTrayTest, NullIconAndIdZeroChangeNothing) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  NOTIFYICONDATAA before = tray.IconData();
  ShellSeen().calls.clear();

  // Each of these is rejected before any shell call is made or the record is touched.
  EXPECT_FALSE(tray.ChangeIcon(nullptr));
  EXPECT_FALSE(tray.ChangeIconById(0));
  EXPECT_FALSE(tray.ChangeIconById(0x10000));  // only the low 16 bits count
  EXPECT_FALSE(tray.ChangeIconByName(nullptr));
  EXPECT_FALSE(tray.ChangeIconById(9999));  // no such icon resource

  EXPECT_EQ(std::memcmp(&tray.IconData(), &before, sizeof(before)), 0);
  EXPECT_TRUE(ShellSeen().calls.empty());
  ExpectState(tray, FALSE, FALSE, FALSE);
}

TEST_F(SystemTrayTest, IconModifyCarriesOnlyTheIconAndRestoresFlags) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  ShellSeen().calls.clear();

  EXPECT_TRUE(tray.ChangeIcon(IconB));
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  EXPECT_EQ(ShellSeen().calls[0].message, static_cast<DWORD>(NIM_MODIFY));
  // The modify sends only NIF_ICON. Afterwards the stored flags return to message, icon and tip,
  // which is what a later re-add sends.
  EXPECT_EQ(ShellSeen().calls[0].uFlags, static_cast<UINT>(NIF_ICON));
  EXPECT_EQ(ShellSeen().calls[0].hIcon, IconB);
  EXPECT_EQ(tray.IconData().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(tray.IconData().hIcon, IconB);

  // A refused modify: its result comes back, the state stays, the handle stays recorded.
  ShellSeen().refuseModify = true;
  EXPECT_FALSE(tray.ChangeIcon(IconC));
  // The record keeps IconC even though the shell refused it and still shows IconB.
  EXPECT_EQ(tray.IconData().hIcon, IconC);
  EXPECT_EQ(tray.IconData().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  ExpectState(tray, FALSE, FALSE, FALSE);
}

TEST_F(SystemTrayTest, RemoveTwiceCallsTheShellOnce) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  ShellSeen().calls.clear();

  EXPECT_TRUE(tray.RemoveTrayIcon());
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  EXPECT_EQ(ShellSeen().calls[0].message, static_cast<DWORD>(NIM_DELETE));
  // A delete carries no flags and only the icon's id, and the stored flags are left intact.
  EXPECT_EQ(ShellSeen().calls[0].uFlags, 0u);
  EXPECT_EQ(ShellSeen().calls[0].uID, 134u);
  EXPECT_EQ(tray.IconData().uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  ExpectState(tray, TRUE, TRUE, FALSE);

  // An already removed icon reports success without calling the shell again.
  EXPECT_TRUE(tray.RemoveTrayIcon());
  EXPECT_EQ(ShellSeen().calls.size(), 1u);

  // A removed icon is not brought back by a re-add message.
  ::SendMessageA(tray.Hwnd(), ui::TaskbarCreatedMessage(), 0, 0);
  EXPECT_EQ(ShellSeen().calls.size(), 1u);
}

TEST_F(SystemTrayTest, RefusedDeleteIsReportedAndTriedAgain) {
  CSystemTray tray(TestShell(), WindowsXp);
  ASSERT_TRUE(CreateAsProgram(tray));
  ShellSeen().refuseDelete = true;
  EXPECT_FALSE(tray.RemoveTrayIcon());
  // A refused delete leaves the icon shown and registered, so the next RemoveTrayIcon tries again.
  ExpectState(tray, FALSE, FALSE, FALSE);
  ShellSeen().refuseDelete = false;
  EXPECT_TRUE(tray.RemoveTrayIcon());
  ExpectState(tray, TRUE, TRUE, FALSE);
  // Three calls in all: the add, the refused delete and the accepted delete.
  EXPECT_EQ(ShellSeen().calls.size(), 3u);
}

TEST_F(SystemTrayTest, FailedAddRecordsIconChangesUntilTaskbarCreated) {
  CSystemTray tray(TestShell(), WindowsXp);
  ShellSeen().taskbarUp = false;
  EXPECT_FALSE(CreateAsProgram(tray));
  // A failed add returns FALSE and leaves the icon hidden and removed, with an add pending.
  ExpectState(tray, TRUE, TRUE, TRUE);
  // The menu is there all the same.
  EXPECT_NE(tray.Popup(), nullptr);
  ASSERT_EQ(ShellSeen().calls.size(), 1u);

  // While an add is pending, icon changes update only the record and report TRUE without calling
  // the shell.
  EXPECT_TRUE(tray.ChangeIcon(IconB));
  EXPECT_TRUE(tray.ChangeIcon(IconC));
  EXPECT_EQ(ShellSeen().calls.size(), 1u);
  ExpectState(tray, TRUE, TRUE, TRUE);

  // Still down: the broadcast's add fails and the icon keeps waiting.
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), ui::TaskbarCreatedMessage(), 0, 0), 0);
  ExpectState(tray, TRUE, TRUE, TRUE);

  ShellSeen().taskbarUp = true;
  // Now the add succeeds and returns 1. The log holds three calls: the first failed add, the
  // failed re-add and this one.
  EXPECT_EQ(::SendMessageA(tray.Hwnd(), ui::TaskbarCreatedMessage(), 0, 0), 1);
  ASSERT_EQ(ShellSeen().calls.size(), 3u);
  const ShellCall& add = ShellSeen().calls[2];
  EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
  // The re-add uses the latest icon, IconC, together with the original tip, callback and flags.
  EXPECT_EQ(add.hIcon, IconC);
  EXPECT_EQ(add.tip, "Varistep Monitor");
  EXPECT_EQ(add.callback, 0x800Au);
  EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  ExpectState(tray, FALSE, FALSE, FALSE);
}

TEST_F(SystemTrayTest, WorkAreaChangeWhileShowingSetsPendingAndDestructionStillDeletes) {
  {
    CSystemTray tray(TestShell(), WindowsXp);
    ASSERT_TRUE(CreateAsProgram(tray));
    ShellSeen().calls.clear();

    // Other setting changes leave the shell alone.
    ::SendMessageA(tray.Hwnd(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_TRUE(ShellSeen().calls.empty());

    ::SendMessageA(tray.Hwnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    ASSERT_EQ(ShellSeen().calls.size(), 1u);
    EXPECT_EQ(ShellSeen().calls[0].message, static_cast<DWORD>(NIM_ADD));
    ExpectState(tray, FALSE, FALSE, TRUE);
    ShellSeen().calls.clear();
  }
  // Leaving scope, the destructor still deletes the registered icon, and the shell then holds no
  // icon.
  ASSERT_EQ(ShellSeen().calls.size(), 1u);
  EXPECT_EQ(ShellSeen().calls[0].message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_FALSE(ShellSeen().registered);
}

TEST_F(SystemTrayTest, DestructionAfterFailedAddMakesNoDelete) {
  {
    CSystemTray tray(TestShell(), WindowsXp);
    ShellSeen().taskbarUp = false;
    EXPECT_FALSE(CreateAsProgram(tray));
    ShellSeen().calls.clear();
  }
  // An icon that was never registered gets no delete from the destructor.
  EXPECT_TRUE(ShellSeen().calls.empty());
}

TEST_F(SystemTrayTest, DestructionRemovesIconMenuAndWindow) {
  HWND window = nullptr;
  HMENU menu = nullptr;
  {
    CSystemTray tray(TestShell(), WindowsXp);
    ASSERT_TRUE(CreateAsProgram(tray));
    window = tray.Hwnd();
    menu = tray.TrayMenu();
  }
  // Destruction deletes the icon, destroys the window and frees the menu handle.
  EXPECT_FALSE(ShellSeen().registered);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(::IsMenu(menu));
}

}  // namespace
