// Which writes a wake-up or a change of power source asks for, as tables.
#include "monitor/PowerRules.h"

#include <gtest/gtest.h>

namespace {

using monitor::AutoPolicy;
using monitor::HeldState;
using monitor::PowerSource;
using monitor::UserChoice;
using monitor::Writes;

// Short names keep the case tables on a line each.
constexpr PowerSource Mains = PowerSource::Mains;
constexpr PowerSource Battery = PowerSource::Battery;
constexpr PowerSource Unknown = PowerSource::Unknown;

TEST(PowerRules, LineStatusAndBatteryFlagTellTheSource) {
  struct Case {
    uint32_t line, battery;
    PowerSource source;
    bool canFollow;
  };
  const Case cases[] = {
      {1, 1, Mains, true},          {0, 2, Battery, true},
      {255, 1, Unknown, true},      {255, 128, Unknown, false},
      {1, 128, Mains, true},        {0, 128, Battery, true},
      {255, 255, Unknown, true},    {2, 8, Unknown, true},
      {2, 128 | 8, Unknown, false}, {0xFFFFFFFF, 0, Unknown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line << " " << c.battery);
    EXPECT_EQ(monitor::SourceFromLineStatus(c.line), c.source);
    EXPECT_EQ(monitor::CanFollowPowerSource(c.line, c.battery), c.canFollow);
  }
}

// Mirrors Writes. ExpectWrites compares the performance choice only when a policy write is asked
// for, and the bounds only when a window write is asked for, so rows fill the unused fields with
// 0.
struct Expected {
  bool policy, performance, window;
  uint32_t low, high;
};

void ExpectWrites(const Writes& w, const Expected& e) {
  EXPECT_EQ(w.policy, e.policy);
  if (w.policy) {
    EXPECT_EQ(w.performance, e.performance);
  }
  EXPECT_EQ(w.window, e.window);
  if (w.window) {
    EXPECT_EQ(w.low, e.low);
    EXPECT_EQ(w.high, e.high);
  }
}

TEST(PowerRules, ResumeRestoresOnlyWhatThisRunChoseAndTheRegisterLost) {
  const UserChoice none;
  const UserChoice economy = {true, false, false, 0, 0};
  const UserChoice performance = {true, true, false, 0, 0};
  const UserChoice window = {false, false, true, 22, 89};
  const UserChoice both = {true, false, true, 22, 89};
  const AutoPolicy off;
  const AutoPolicy automatic = {true, true, false};
  const AutoPolicy batteryFast = {true, false, true};
  const HeldState fastWide = {true, true, true, 0, 100};
  const HeldState slowWindow = {true, false, true, 22, 89};
  // Registers that were never read give nothing to compare with. The "registers unread" row
  // expects no writes even with both choices set.
  const HeldState unread = {false, true, false, 0, 100};
  struct Case {
    const char* name;
    UserChoice choice;
    AutoPolicy automatic;
    PowerSource source;
    HeldState held;
    Expected writes;
  };
  const Case cases[] = {
      {"nothing chosen, nothing written", none, off, Mains, fastWide, {false, false, false, 0, 0}},
      {"economy lost", economy, off, Mains, fastWide, {true, false, false, 0, 0}},
      {"economy kept", economy, off, Battery, slowWindow, {false, false, false, 0, 0}},
      {"performance lost", performance, off, Unknown, slowWindow, {true, true, false, 0, 0}},
      {"window lost", window, off, Mains, fastWide, {false, false, true, 22, 89}},
      {"window kept", window, off, Mains, slowWindow, {false, false, false, 0, 0}},
      {"both lost", both, off, Mains, fastWide, {true, false, true, 22, 89}},
      {"registers unread", both, off, Mains, unread, {false, false, false, 0, 0}},
      // The automatic policy wins over the hand-chosen one while the source is known.
      {"auto on battery", performance, automatic, Battery, fastWide, {true, false, false, 0, 0}},
      {"auto on mains kept", economy, automatic, Mains, fastWide, {false, false, false, 0, 0}},
      {"auto, source unknown", economy, automatic, Unknown, fastWide, {true, false, false, 0, 0}},
      {"auto, unknown, no choice", none, automatic, Unknown, fastWide, {false, false, false, 0, 0}},
      {"auto, battery fast", none, batteryFast, Battery, slowWindow, {true, true, false, 0, 0}},
      {"auto and window", window, automatic, Battery, fastWide, {true, false, true, 22, 89}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectWrites(monitor::ResumeWrites(c.choice, c.automatic, c.source, c.held), c.writes);
  }
}

// held is the performance setting the register holds now. A write is asked for only when the
// automatic policy is on, the source is known and the wanted setting differs from it. The inverted
// policy wants the fast setting on battery and the slow one on mains.
TEST(PowerRules, PowerChangeWritesOnlyTheAutomaticPolicyWhereItDiffers) {
  struct Case {
    AutoPolicy automatic;
    PowerSource source;
    bool held;
    Expected writes;
  };
  const AutoPolicy off = {false, true, false};
  const AutoPolicy on = {true, true, false};
  const AutoPolicy inverted = {true, false, true};
  const Case cases[] = {
      {off, Battery, true, {false, false, false, 0, 0}},
      {off, Mains, false, {false, false, false, 0, 0}},
      {on, Battery, true, {true, false, false, 0, 0}},
      {on, Battery, false, {false, false, false, 0, 0}},
      {on, Mains, false, {true, true, false, 0, 0}},
      {on, Mains, true, {false, false, false, 0, 0}},
      {on, Unknown, true, {false, false, false, 0, 0}},
      {on, Unknown, false, {false, false, false, 0, 0}},
      {inverted, Mains, true, {true, false, false, 0, 0}},
      {inverted, Battery, false, {true, true, false, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.automatic.on << " " << static_cast<int>(c.source) << " " << c.held);
    ExpectWrites(monitor::PowerChangeWrites(c.automatic, c.source, c.held), c.writes);
  }
}

// The low bound picks the step with that level as minStep, and the high bound picks maxStep. A
// bound that matches no level leaves its index unchanged. For example, 7..75 gives max 1 and keeps
// min 9.
TEST(PowerRules, WindowWordsGiveTheStepsOrKeepThem) {
  StepTable steps;
  steps.lastStep = 4;
  const int32_t levels[5] = {100, 75, 50, 25, 0};
  for (int i = 0; i < 5; ++i) steps.level[i] = levels[i];
  struct Case {
    uint32_t low, high;
    int32_t maxStep, minStep;
  };
  const Case cases[] = {
      {0, 100, 0, 4}, {25, 75, 1, 3}, {50, 50, 2, 2}, {7, 75, 1, 9}, {25, 99, 8, 3}, {1, 2, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high);
    // Both presets lie outside the five steps, so a kept index is told apart from a found one.
    int32_t maxStep = 8, minStep = 9;
    monitor::StepsOfWindow(steps, c.low, c.high, maxStep, minStep);
    EXPECT_EQ(maxStep, c.maxStep);
    EXPECT_EQ(minStep, c.minStep);
  }
  StepTable empty;
  int32_t maxStep = 3, minStep = 4;
  // An empty table matches nothing, so both indices are kept.
  monitor::StepsOfWindow(empty, 0, 0, maxStep, minStep);
  EXPECT_EQ(maxStep, 3);
  EXPECT_EQ(minStep, 4);
}

}  // namespace
