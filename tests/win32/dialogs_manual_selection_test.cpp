// The Manual Selection dialog on its real template, run as the command runs it: both lists filled
// in step order, the members shown after set-up, the four rules reached through the controls' own
// notifications, and what the run gives back.
#include "dialogs/ManualSelectionDialog.h"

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

using dialogs::ManualSelectionDialog;
using dialogs::ManualSelectionOutput;

class ManualSelectionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::StartUp();
    support::ResetShell();
    const int32_t mhz[4] = {1000, 866, 733, 600};
    for (int i = 0; i < 4; ++i) table.frequencyMHz[i] = mhz[i];
    for (int i = 4; i < MaxSteps; ++i) table.frequencyMHz[i] = 400 - i;
  }
  void TearDown() override { support::ResetShell(); }

  // The table with these steps and limits, as the monitor window hands it in.
  const StepTable& Table(int32_t lastStep, int32_t maxIndex, int32_t minIndex) {
    table.lastStep = lastStep;
    table.maxStep = maxIndex;
    table.minStep = minIndex;
    return table;
  }

  // Runs the dialog on `steps`; `script` acts inside it once it is set up and shown, then the
  // button `end` is pressed. Gives back what the run gives back.
  ManualSelectionOutput Run(const StepTable* steps, const std::function<void()>& script,
                            int end = IDCANCEL) {
    bool ran = false;
    support::ShellSeen().onDialog = [&](ui::Dialog& d) {
      ran = true;
      dialog = &static_cast<ManualSelectionDialog&>(d);
      ::ShowWindow(d.Hwnd(), SW_SHOW);
      script();
      ::PostMessageA(d.Hwnd(), WM_COMMAND, MAKEWPARAM(end, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(d.Hwnd(), end)));
    };
    const ManualSelectionOutput output =
        dialogs::RunManualSelectionDialog({nullptr, &support::TestShell(), steps});
    support::ShellSeen().onDialog = nullptr;
    dialog = nullptr;
    EXPECT_TRUE(ran);
    return output;
  }

  ManualSelectionOutput Open(int32_t lastStep, int32_t maxIndex, int32_t minIndex,
                             const std::function<void()>& script, int end = IDCANCEL) {
    return Run(&Table(lastStep, maxIndex, minIndex), script, end);
  }

  HWND Item(int id) const { return ::GetDlgItem(dialog->Hwnd(), id); }
  int Selected(int id) const {
    return static_cast<int>(::SendMessageA(Item(id), CB_GETCURSEL, 0, 0));
  }
  int Count(int id) const { return static_cast<int>(::SendMessageA(Item(id), CB_GETCOUNT, 0, 0)); }
  LRESULT Checked(int id) const { return ::SendMessageA(Item(id), BM_GETCHECK, 0, 0); }

  // What the controls show: max list, min list, Lock Max, Lock Min.
  std::vector<int> Shown() const {
    return {Selected(IDC_MAX_COMBO), Selected(IDC_MIN_COMBO),
            static_cast<int>(Checked(IDC_LOCK_MAX)), static_cast<int>(Checked(IDC_LOCK_MIN))};
  }

  // Puts a list on `from` without a notification, as an earlier choice left it, then moves it to
  // `to` with one arrow key as a user would; the list reports that change itself.
  void Choose(int id, int from, int to) {
    ASSERT_EQ(to - from == 1 || from - to == 1, true);
    ::SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(from), 0);
    ::SetFocus(Item(id));
    ::SendMessageA(Item(id), WM_KEYDOWN, to > from ? VK_DOWN : VK_UP, 0);
  }

  void Click(int id) { ::SendMessageA(Item(id), BM_CLICK, 0, 0); }

  StepTable table;
  // The dialog while a script runs in it.
  ManualSelectionDialog* dialog = nullptr;
};

TEST_F(ManualSelectionDialogTest, BothListsHoldTheStepsInOrderAndShowTheIndexes) {
  std::vector<std::string> maxItems, minItems;
  bool maxBound = false, minBound = false;
  std::vector<int> shown;
  Open(3, 1, 2, [&] {
    maxItems = support::ComboItems(Item(IDC_MAX_COMBO));
    minItems = support::ComboItems(Item(IDC_MIN_COMBO));
    maxBound = dialog->maxCombo.Hwnd() == Item(IDC_MAX_COMBO);
    minBound = dialog->minCombo.Hwnd() == Item(IDC_MIN_COMBO);
    shown = Shown();
  });
  const std::vector<std::string> steps = {"1000MHz", "866MHz", "733MHz", "600MHz"};
  EXPECT_EQ(maxItems, steps);
  EXPECT_EQ(minItems, steps);
  EXPECT_TRUE(maxBound);
  EXPECT_TRUE(minBound);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 0}));
}

TEST_F(ManualSelectionDialogTest, OpensWithBothBoxesUncheckedEvenWhenLocked) {
  // Both limits on the highest step: the window is locked there, yet no box shows it.
  std::vector<int> shown;
  Open(3, 0, 0, [&] { shown = Shown(); });
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0}));
  Open(3, 3, 3, [&] { shown = Shown(); });
  EXPECT_EQ(shown, (std::vector<int>{3, 3, 0, 0}));
}

TEST_F(ManualSelectionDialogTest, ListsStayWithinTheTable) {
  struct Case {
    int32_t lastStep;
    int items;
  };
  for (Case c : {Case{0, 1}, Case{-1, 0}, Case{9, 10}, Case{25, 10}}) {
    SCOPED_TRACE(c.lastStep);
    int maxCount = -1, minCount = -1;
    std::vector<int> locked;
    Open(c.lastStep, 0, c.lastStep, [&] {
      maxCount = Count(IDC_MAX_COMBO);
      minCount = Count(IDC_MIN_COMBO);
      if (c.lastStep > 9) {
        // Lock Min goes to the last step the lists really hold.
        Click(IDC_LOCK_MIN);
        locked = Shown();
      }
    });
    EXPECT_EQ(maxCount, c.items);
    EXPECT_EQ(minCount, c.items);
    if (c.lastStep > 9) {
      EXPECT_EQ(locked, (std::vector<int>{9, 9, 0, 1}));
    }
  }
  // An empty table: empty lists, nothing selected.
  const StepTable empty;
  int count = -1, selected = -2;
  Run(&empty, [&] {
    count = Count(IDC_MAX_COMBO);
    selected = Selected(IDC_MAX_COMBO);
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(selected, CB_ERR);
}

TEST_F(ManualSelectionDialogTest, WithoutATableNothingIsShownAndNothingChosen) {
  bool shown = false;
  support::ShellSeen().onDialog = [&](ui::Dialog& d) {
    shown = true;
    ::PostMessageA(d.Hwnd(), WM_CLOSE, 0, 0);
  };
  const ManualSelectionOutput output =
      dialogs::RunManualSelectionDialog({nullptr, &support::TestShell(), nullptr});
  EXPECT_FALSE(shown);
  EXPECT_FALSE(output.ok);
  EXPECT_EQ(output.minIndex, -1);
  EXPECT_EQ(output.maxIndex, -1);
}

TEST_F(ManualSelectionDialogTest, TheLocksPinBothLimitsToOneEnd) {
  std::vector<std::vector<int>> shown;
  Open(3, 1, 2, [&] {
    Click(IDC_LOCK_MAX);
    shown.push_back(Shown());
    Click(IDC_LOCK_MIN);
    shown.push_back(Shown());
    Click(IDC_LOCK_MAX);
    shown.push_back(Shown());
    // Unchecking changes no index.
    Click(IDC_LOCK_MAX);
    shown.push_back(Shown());
  });
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{
                       {0, 0, 1, 0}, {3, 3, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}}));
}

TEST_F(ManualSelectionDialogTest, ALimitChosenPastTheOtherSnapsBack) {
  std::vector<int> afterMin, afterMax;
  int32_t minIndex = -2, maxIndex = -2;
  Open(3, 2, 3, [&] {
    // Upper limit on step 2: choosing step 1 as the lower limit is undone.
    Choose(IDC_MIN_COMBO, 2, 1);
    afterMin = Shown();
    minIndex = dialog->minIndex;

    // Lower limit on step 1: choosing step 3 as the upper limit raises it back to step 1.
    ::SendMessageA(Item(IDC_MIN_COMBO), CB_SETCURSEL, 1, 0);
    Choose(IDC_MAX_COMBO, 2, 3);
    afterMax = Shown();
    maxIndex = dialog->maxIndex;
  });
  EXPECT_EQ(afterMin, (std::vector<int>{2, 2, 0, 0}));
  EXPECT_EQ(minIndex, 2);
  EXPECT_EQ(afterMax, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(maxIndex, 1);
}

TEST_F(ManualSelectionDialogTest, AChangeThatLeavesBothOnOneEndChecksItsLock) {
  std::vector<std::vector<int>> shown;
  Open(3, 0, 2, [&] {
    Choose(IDC_MIN_COMBO, 1, 0);
    shown.push_back(Shown());
    Choose(IDC_MIN_COMBO, 2, 3);
    shown.push_back(Shown());
    Choose(IDC_MAX_COMBO, 2, 3);
    shown.push_back(Shown());
    // Both on the last step: another lower limit is undone and both boxes clear.
    Choose(IDC_MIN_COMBO, 3, 2);
    shown.push_back(Shown());
  });
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{
                       {0, 0, 1, 0}, {0, 3, 0, 0}, {3, 3, 0, 1}, {3, 3, 0, 0}}));
}

TEST_F(ManualSelectionDialogTest, OkGivesBackTheIndexesAndCancelGivesBackTheStartingOnes) {
  auto lowerOneStep = [&] { Choose(IDC_MIN_COMBO, 3, 2); };
  ManualSelectionOutput output = Open(3, 0, 3, lowerOneStep, IDOK);
  EXPECT_TRUE(output.ok);
  EXPECT_EQ(output.maxIndex, 0);
  EXPECT_EQ(output.minIndex, 2);

  auto pickSilently = [&] { ::SendMessageA(Item(IDC_MIN_COMBO), CB_SETCURSEL, 1, 0); };
  output = Open(3, 0, 3, pickSilently, IDCANCEL);
  EXPECT_FALSE(output.ok);
  EXPECT_EQ(output.maxIndex, 0);
  EXPECT_EQ(output.minIndex, 3);
}

}  // namespace
