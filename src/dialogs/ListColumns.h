// The report-view lists of the dialogs: headed columns from the string table and rows of texts.
#pragma once

#include <windows.h>

namespace dialogs {

struct ListColumn {
  UINT heading;  // string-table id
  int format;    // LVCFMT_ alignment
  int width;     // pixels
};

// Column k becomes sub-item k.
void InsertListColumns(HWND list, const ListColumn* columns, int count);
// Inserts row `row` with the text of its first cell: no image, state or item data.
void InsertListRow(HWND list, int row, const char* text);
void SetListCell(HWND list, int row, int column, const char* text);

}  // namespace dialogs
