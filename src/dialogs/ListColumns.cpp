/*
 * Thin wrappers that send list-view messages. They add columns headed from the string table,
 * insert rows by their first text, and fill the later cells by sub-item index.
 */
#include "dialogs/ListColumns.h"

#include <commctrl.h>

#include "base/FixedText.h"
#include "resources/StringTable.h"

namespace dialogs {

void InsertListColumns(HWND list, const ListColumn* columns, int count) {
  for (int k = 0; k < count; ++k) {
    // The heading only has to live until SendMessageA returns, because the control keeps its own
    // copy of column texts.
    LongText heading = LoadText(columns[k].heading);
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = columns[k].format;
    column.cx = columns[k].width;
    column.pszText = heading.data();
    column.iSubItem = k;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(k),
                   reinterpret_cast<LPARAM>(&column));
  }
}

void InsertListRow(HWND list, int row, const char* text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  // The cast only satisfies the struct's non-const field, since inserting an item only reads the
  // text.
  item.pszText = const_cast<char*>(text);
  ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void SetListCell(HWND list, int row, int column, const char* text) {
  LVITEMA item = {};
  // The row goes in wParam and iSubItem picks the column; LVM_SETITEMTEXTA needs no mask.
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text);
  ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace dialogs
