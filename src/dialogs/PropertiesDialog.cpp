#include "dialogs/PropertiesDialog.h"

#include <commctrl.h>

#include "base/FormatText.h"
#include "resources/resource.h"
#include "ui/DataExchange.h"

namespace dialogs {

// OK and Cancel carry the ids 3 and 4, so they are mapped to the standard handling here; Enter
// reaches OK as the default button, Escape and the close box come as IDCANCEL.
const ui::MessageTable<PropertiesDialog> PropertiesDialog::Messages = {
    {WM_COMMAND, IDC_PROPERTIES_OK, BN_CLICKED, &PropertiesDialog::OkCommand},
    {WM_COMMAND, IDC_PROPERTIES_CANCEL, BN_CLICKED, &PropertiesDialog::CancelCommand},
};

PropertiesDialog::PropertiesDialog(HWND owner, const ui::Shell* shell)
    : ui::Dialog(IDD_PROPERTIES, owner, shell, ui::MessagesOf<PropertiesDialog>::Route) {}

namespace {

template <class Member, class Value>
void Move(Member& member, Value& value, PropertiesDialog::Direction direction) {
  if (direction == PropertiesDialog::Direction::ToDialog) {
    member = static_cast<Member>(value);
  } else {
    value = static_cast<Value>(member);
  }
}

}  // namespace

void PropertiesDialog::Transfer(settings::Settings& values, Direction direction) {
  Move(AlwaysOnTop, values.AlwaysOnTop, direction);
  Move(AboutBox, values.AboutBox, direction);
  Move(Timer, values.Timer, direction);
  Move(ShowMinMax, values.ShowMinMax, direction);
  Move(SpdSenIcon, values.SpdSenIcon, direction);
  Move(StartMin, values.StartMin, direction);
}

bool RunPropertiesDialog(HWND owner, const ui::Shell* shell, settings::Settings& values) {
  PropertiesDialog dialog(owner, shell);
  dialog.Transfer(values, PropertiesDialog::Direction::ToDialog);
  if (dialog.DoModal() != IDOK) return false;
  dialog.Transfer(values, PropertiesDialog::Direction::ToSettings);
  return true;
}

void PropertiesDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(IDC_INTERVAL_SPIN, intervalSpin);
  dx.Check(IDC_ALWAYS_ON_TOP, AlwaysOnTop);
  dx.Check(IDC_ABOUT_BOX, AboutBox);
  dx.UInt(IDC_INTERVAL, Timer);
  dx.Check(IDC_SHOW_MIN_MAX, ShowMinMax);
  dx.Check(IDC_SPDSEN_ICON, SpdSenIcon);
  dx.Check(IDC_START_MIN, StartMin);
}

BOOL PropertiesDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  HWND spin = intervalSpin.Hwnd();
  ::SendMessageA(spin, UDM_SETRANGE32, static_cast<WPARAM>(IntervalMin),
                 static_cast<LPARAM>(IntervalMax));
  UDACCEL accel = {AccelSeconds, AccelIncrement};
  ::SendMessageA(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  // The buddy field follows the position, so this also rewrites the field.
  ::SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(LOWORD(Timer), 0));
  if (Timer > static_cast<uint32_t>(IntervalMax)) {
    // The spin control cannot hold a stored interval past its range: it would show another
    // number, and OK would then store that one although the user never touched the field.
    char text[16];
    FormatText(text, sizeof text, "%u", static_cast<unsigned>(Timer));
    ::SetDlgItemTextA(Hwnd(), IDC_INTERVAL, text);
  }
  return TRUE;
}

}  // namespace dialogs
