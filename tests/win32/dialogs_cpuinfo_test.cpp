// The CPU Information dialog on its real template, run as the command runs it: the texts in their
// fields, the step list's columns and rows, the row limit, and the way it closes.
#include "dialogs/CpuInfoDialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "processor/StepTable.h"
#include "resources/resource.h"
#include "ui/StartUp.h"
#include "support/TestShell.h"
#include "support/TestSupport.h"

namespace {

using dialogs::CpuInfoDialog;
using dialogs::CpuInfoInput;
using support::FieldText;
using support::ListRow;

int RowCount(HWND list) {
  return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// Four steps; the last is 600 MHz at 1.350 V with dividers 3 and 6, the second sits at 1.1 V.
StepTable FourSteps() {
  StepTable t;
  const int32_t mhz[4] = {1000, 866, 733, 600};
  const float volts[4] = {1.6f, 1.1f, 1.4f, 1.35f};
  const uint32_t cd[4] = {5, 4, 4, 3};
  const uint32_t sd[4] = {10, 9, 8, 6};
  for (int i = 0; i < 4; ++i) {
    t.frequencyMHz[i] = mhz[i];
    t.voltage[i] = volts[i];
    t.cdDivider[i] = cd[i];
    t.cdFrequencyMHz[i] = static_cast<uint32_t>(mhz[i]) / cd[i];
    t.sdDivider[i] = sd[i];
    t.sdFrequencyMHz[i] = static_cast<uint32_t>(mhz[i]) / sd[i];
  }
  t.lastStep = 3;
  return t;
}

// The table with empty texts.
CpuInfoInput On(const StepTable& table) {
  static const ProcessorInfo none;
  CpuInfoInput input;
  input.steps = &table;
  input.info = &none;
  return input;
}

class CpuInfoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::StartUp();
    support::ResetShell();
  }
  void TearDown() override { support::ResetShell(); }

  // Runs the dialog; `look` sees it once it is set up, then `message` is posted to end it: to the
  // dialog, or a BM_CLICK to its control `wParam`. Returns how the run ended.
  INT_PTR Run(CpuInfoInput input, const std::function<void(CpuInfoDialog&)>& look,
              UINT message = WM_CLOSE, WPARAM wParam = 0) {
    window = nullptr;
    support::ShellSeen().onDialog = [&](ui::Dialog& d) {
      window = d.Hwnd();
      look(static_cast<CpuInfoDialog&>(d));
      if (message == BM_CLICK) {
        ::PostMessageA(::GetDlgItem(d.Hwnd(), static_cast<int>(wParam)), BM_CLICK, 0, 0);
      } else {
        ::PostMessageA(d.Hwnd(), message, wParam, 0);
      }
    };
    input.shell = &support::TestShell();
    const INT_PTR result = dialogs::RunCpuInfoDialog(input);
    support::ShellSeen().onDialog = nullptr;
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindow(window));
    return result;
  }

  HWND window = nullptr;
};

TEST_F(CpuInfoDialogTest, RowsShowEveryStepInStepOrder) {
  StepTable table = FourSteps();
  // A faulty reading whose float is a tie at the third decimal: rounded to even, not up.
  table.voltage[2] = 16384.0625f;
  HWND bound = nullptr, list = nullptr;
  int rows = -1;
  std::vector<std::string> row[4];
  LVITEMA item = {};
  BOOL itemRead = FALSE;
  Run(On(table), [&](CpuInfoDialog& d) {
    list = ::GetDlgItem(d.Hwnd(), IDC_STEP_LIST);
    bound = d.stepList.Hwnd();
    rows = RowCount(list);
    for (int i = 0; i < 4; ++i) row[i] = ListRow(list, i);
    item.mask = LVIF_PARAM | LVIF_STATE | LVIF_IMAGE;
    item.iItem = 3;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    itemRead =
        static_cast<BOOL>(::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  });
  EXPECT_EQ(bound, list);
  ASSERT_EQ(rows, 4);
  EXPECT_EQ(row[0], (std::vector<std::string>{"1000MHz", "1.600V", "5", "200MHz", "10", "100MHz"}));
  // Three decimals always, even where the value has fewer.
  EXPECT_EQ(row[1], (std::vector<std::string>{"866MHz", "1.100V", "4", "216MHz", "9", "96MHz"}));
  EXPECT_EQ(row[2],
            (std::vector<std::string>{"733MHz", "16384.062V", "4", "183MHz", "8", "91MHz"}));
  EXPECT_EQ(row[3], (std::vector<std::string>{"600MHz", "1.350V", "3", "200MHz", "6", "100MHz"}));
  // Text only: no image, state or item data was given.
  ASSERT_TRUE(itemRead);
  EXPECT_EQ(item.lParam, 0);
  EXPECT_EQ(item.state & (LVIS_SELECTED | LVIS_FOCUSED), 0u);
}

TEST_F(CpuInfoDialogTest, ColumnsHaveTheirHeadingsAlignmentAndWidths) {
  StepTable table = FourSteps();
  const char* headings[6] = {"Frequency", "Voltage", "CD_DIV", "CD Freq.", "SD_DIV", "SD Freq."};
  const int widths[6] = {62, 48, 51, 54, 51, 54};
  const int formats[6] = {LVCFMT_RIGHT, LVCFMT_RIGHT,  LVCFMT_CENTER,
                          LVCFMT_RIGHT, LVCFMT_CENTER, LVCFMT_RIGHT};
  struct Seen {
    BOOL read = FALSE;
    std::string heading;
    int width = 0;
    int format = 0;
  };
  Seen seen[6];
  BOOL pastRead = TRUE;
  Run(On(table), [&](CpuInfoDialog& d) {
    HWND list = d.stepList.Hwnd();
    for (int k = 0; k < 6; ++k) {
      char heading[32] = {};
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      column.pszText = heading;
      column.cchTextMax = sizeof heading;
      seen[k].read = static_cast<BOOL>(::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(k),
                                                      reinterpret_cast<LPARAM>(&column)));
      seen[k].heading = heading;
      seen[k].width = column.cx;
      seen[k].format = column.fmt & LVCFMT_JUSTIFYMASK;
    }
    LVCOLUMNA past = {};
    past.mask = LVCF_WIDTH;
    pastRead =
        static_cast<BOOL>(::SendMessageA(list, LVM_GETCOLUMNA, 6, reinterpret_cast<LPARAM>(&past)));
  });
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(seen[k].read) << k;
    EXPECT_EQ(seen[k].heading, headings[k]);
    EXPECT_EQ(seen[k].width, widths[k]) << headings[k];
    // The list view keeps its first column left-aligned whatever is asked.
    if (k > 0) {
      EXPECT_EQ(seen[k].format, formats[k]) << headings[k];
    }
  }
  EXPECT_FALSE(pastRead);
}

TEST_F(CpuInfoDialogTest, RowCountFollowsLastStepWithinTheTable) {
  StepTable table = FourSteps();
  struct Case {
    int32_t lastStep;
    int rows;
  };
  // Past the ten-entry arrays the list stops at their end instead of reading beyond them.
  for (Case c : {Case{0, 1}, Case{-1, 0}, Case{-7, 0}, Case{9, 10}, Case{25, 10}}) {
    table.lastStep = c.lastStep;
    int rows = -1;
    LRESULT headings = -1;
    Run(On(table), [&](CpuInfoDialog& d) {
      HWND list = d.stepList.Hwnd();
      rows = RowCount(list);
      HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
      headings = ::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    });
    EXPECT_EQ(rows, c.rows) << "lastStep " << c.lastStep;
    // The headings are there even without rows.
    EXPECT_EQ(headings, 6);
  }
  // An empty table: no rows.
  const StepTable empty;
  int rows = -1;
  Run(On(empty), [&](CpuInfoDialog& d) { rows = RowCount(d.stepList.Hwnd()); });
  EXPECT_EQ(rows, 0);
}

TEST_F(CpuInfoDialogTest, WithoutATableOrTextsNothingIsShown) {
  const StepTable table = FourSteps();
  const ProcessorInfo info;
  bool shown = false;
  support::ShellSeen().onDialog = [&](ui::Dialog& d) {
    shown = true;
    ::PostMessageA(d.Hwnd(), WM_CLOSE, 0, 0);
  };
  CpuInfoInput input;
  input.shell = &support::TestShell();
  input.info = &info;
  EXPECT_EQ(dialogs::RunCpuInfoDialog(input), -1);
  input.steps = &table;
  input.info = nullptr;
  EXPECT_EQ(dialogs::RunCpuInfoDialog(input), -1);
  EXPECT_FALSE(shown);
}

// The fields as the dialog shows them, in the order of its exchange.
std::vector<std::string> Fields(HWND h) {
  std::vector<std::string> texts;
  for (int id :
       {IDC_CPU_ID, IDC_XTL_VERSION, IDC_FREQUENCY_BITMAP, IDC_L2_CACHE_SIZE, IDC_POLICY,
        IDC_CPU_NAME, IDC_CPU_REVISION, IDC_CPU_TYPE, IDC_SERIAL_NUMBER, IDC_VOLTAGE_BITMAP}) {
    texts.push_back(FieldText(h, id));
  }
  return texts;
}

TEST_F(CpuInfoDialogTest, EachTextGoesIntoItsOwnField) {
  const StepTable empty;
  ProcessorInfo info;
  info.cpuId = "id";
  info.xtlVersion = "xtl";
  info.frequencyBitmap = "fbits";
  info.l2CacheKbytes = 512;
  // As long as a brand name gets, longer than the field: shown whole.
  info.cpuName = std::string(48, 'n').c_str();
  info.cpuRevision = "rev";
  info.cpuType = "type";
  info.serialNumber = "psn";
  info.voltageBitmap = "";
  CpuInfoInput input = On(empty);
  input.info = &info;
  input.policy = "Economy";
  input.serialDisabled = "Disabled";
  std::vector<std::string> fields;
  int nameLength = -1;
  Run(input, [&](CpuInfoDialog& d) {
    fields = Fields(d.Hwnd());
    nameLength = ::GetWindowTextLengthA(::GetDlgItem(d.Hwnd(), IDC_CPU_NAME));
  });
  EXPECT_EQ(fields, (std::vector<std::string>{"id", "xtl", "fbits", "512 KBytes", "Economy",
                                              std::string(48, 'n'), "rev", "type", "psn", ""}));
  EXPECT_EQ(nameLength, 48);
}

TEST_F(CpuInfoDialogTest, ADisabledSerialNumberShowsTheGivenWordInItsPlace) {
  const StepTable empty;
  ProcessorInfo info;
  info.cpuName = "name";
  info.serialDisabled = true;
  CpuInfoInput input = On(empty);
  input.info = &info;
  input.policy = "Performance";
  input.serialDisabled = "Disabled";
  std::vector<std::string> fields;
  Run(input, [&](CpuInfoDialog& d) { fields = Fields(d.Hwnd()); });
  EXPECT_EQ(fields, (std::vector<std::string>{"", "", "", "0 KBytes", "Performance", "name", "", "",
                                              "Disabled", ""}));
  // Empty texts, and no words for the policy and a disabled number: every field empty.
  const ProcessorInfo none;
  input.info = &none;
  input.policy = nullptr;
  input.serialDisabled = nullptr;
  Run(input, [&](CpuInfoDialog& d) { fields = Fields(d.Hwnd()); });
  EXPECT_EQ(fields, (std::vector<std::string>{"", "", "", "0 KBytes", "", "", "", "", "", ""}));
  info.serialNumber = "psn";
  input.info = &info;
  Run(input, [&](CpuInfoDialog& d) { fields = Fields(d.Hwnd()); });
  EXPECT_EQ(fields[8], "");
}

TEST_F(CpuInfoDialogTest, TheOkButtonEnterEscapeAndTheCloseBoxEndIt) {
  StepTable table = FourSteps();
  struct Way {
    const char* name;
    UINT message;
    WPARAM wParam;
    INT_PTR result;
  };
  for (Way way :
       {Way{"OK button", BM_CLICK, IDC_CPUINFO_OK, IDOK}, Way{"Enter", WM_KEYDOWN, VK_RETURN, IDOK},
        Way{"Escape", WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        Way{"close box", WM_SYSCOMMAND, SC_CLOSE, IDCANCEL}}) {
    SCOPED_TRACE(way.name);
    auto nothing = [](CpuInfoDialog&) {};
    EXPECT_EQ(Run(On(table), nothing, way.message, way.wParam), way.result);
  }
}

}  // namespace
