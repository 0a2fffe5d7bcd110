// Reading menus as the tests see them: an item's text, where a command sits, and its state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace support {

// An item's text, by position (the default) or by command.
inline std::string ItemText(HMENU menu, UINT item, UINT by = MF_BYPOSITION) {
  char text[256] = {};
  ::GetMenuStringA(menu, item, text, sizeof text, by);
  return text;
}

// The (sub-)menu holding a command and its position there; null when the menu lacks it.
inline HMENU FindCommand(HMENU menu, UINT command, int* position = nullptr) {
  if (menu == nullptr) return nullptr;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub != nullptr) {
      HMENU found = FindCommand(sub, command, position);
      if (found != nullptr) return found;
    } else if (::GetMenuItemID(menu, i) == command) {
      if (position != nullptr) *position = i;
      return menu;
    }
  }
  return nullptr;
}

inline bool IsSeparator(HMENU menu, int position) {
  MENUITEMINFOA item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE;
  if (!::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item)) return false;
  return (item.fType & MFT_SEPARATOR) != 0;
}

inline void CollectChecked(HMENU menu, std::vector<UINT>& checked) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub != nullptr) {
      CollectChecked(sub, checked);
    } else if ((::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0) {
      checked.push_back(::GetMenuItemID(menu, i));
    }
  }
}

inline bool IsGreyed(HMENU menu, UINT command) {
  int position = -1;
  HMENU holder = FindCommand(menu, command, &position);
  if (holder == nullptr) return false;
  return (::GetMenuState(holder, static_cast<UINT>(position), MF_BYPOSITION) &
          (MF_GRAYED | MF_DISABLED)) != 0;
}

}  // namespace support
