// The product's names that the programs and the setup program share: the setup finds a running
// copy, and writes the files and keys, by the names the programs themselves use. Plain constants,
// for the portable rules and the resource scripts too.
#pragma once

#define VS_PRODUCT_CAPTION "Varistep Monitor"

#ifndef RC_INVOKED
namespace product {

// The monitor window of either program: a dialog, with this caption.
constexpr const char* WindowClass = "#32770";
constexpr const char* WindowCaption = VS_PRODUCT_CAPTION;
// The hidden window a monitor in the tray is parked under.
constexpr const char* HiddenOwnerClass = "VaristepHiddenOwner";
// Settings live under HKEY_CURRENT_USER\Software\<company>\<program name>.
constexpr const char* CompanyKey = "Corvalith";
constexpr const char* MonitorName = "VaristepMonitor";
constexpr const char* DemoName = "VaristepDemo";
constexpr const char* MonitorFile = "VaristepMonitor.exe";
constexpr const char* DemoFile = "VaristepDemo.exe";
constexpr const char* HelpFile = "readme.htm";
// The tray menu's Close command (ID_CLOSE), which ends a copy and writes its settings: the setup
// sends it to a running copy without the monitor's resource ids.
constexpr unsigned CloseCommand = 32774;

}  // namespace product
#endif
