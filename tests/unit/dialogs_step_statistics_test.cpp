// The step counting of the sampling tick, its history ring, and the figures and lines made from it.
#include "dialogs/StepStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialogs::NoStep;
using dialogs::StepStatistics;

// One event of a run: a tick that found a step, a stop of sampling, or a Reset.
struct Event {
  enum Kind { Tick, Pause, Reset } kind;
  uint32_t now;
  int step;
};
Event T(uint32_t now, int step) {
  return {Event::Tick, now, step};
}
Event P() {
  return {Event::Pause, 0, 0};
}
Event R(uint32_t now) {
  return {Event::Reset, now, 0};
}

// Plays the events; each change is recorded as the monitor does, stamped with its event's index.
void Play(StepStatistics& s, const std::vector<Event>& events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    if (e.kind == Event::Pause) s.Pause();
    if (e.kind == Event::Reset) s.Reset(e.now, {2026, 12, 13, 0, 0, static_cast<uint8_t>(i)});
    // Record is called only when Tick reports a change, so Changes() and the history ring see only
    // the ticks that switched step.
    if (e.kind == Event::Tick && s.Tick(e.now, e.step)) {
      dialogs::StepChange change = {};
      change.step = static_cast<uint8_t>(e.step);
      // The change's seconds field carries the event's index, so a recorded change can be traced
      // back to the tick that made it.
      change.time.second = static_cast<uint8_t>(i);
      s.Record(change);
    }
  }
}

// HistorySteps lists the ring from HistoryAt(0) upward; the ring test below shows index 0 is the
// oldest change kept.
std::vector<int> HistorySteps(const StepStatistics& s) {
  std::vector<int> steps;
  for (int i = 0; i < s.HistoryCount(); ++i) steps.push_back(s.HistoryAt(i).step);
  return steps;
}

TEST(StepStatistics, TicksCreditTheStepShownUntilThen) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<uint64_t> times;  // steps 0, 1, 2, ...
    uint32_t changes;
    std::vector<int> history;
  };
  // The step that was current gets the time until the next tick. In the first case the ticks at
  // 1250 and 1500 each give 250 to step 0, and the tick at 1750 gives 250 to step 1. In the wrap
  // case, going from 0xFFFFFF00 to 0x64 gives 0x164 to step 2 and the tick at 0x100 adds 0x9C,
  // which totals 0x200. In the Reset case, step 4 gets 50 from the Reset at 150 and then 100 more
  // at 300.
  const Case cases[] = {
      {"plain intervals", {T(1000, 0), T(1250, 0), T(1500, 1), T(1750, 1)}, {500, 250}, 2, {0, 1}},
      {"the tick counter wraps",
       {T(0xFFFFFF00u, 2), T(0x64, 2), T(0x100, 1)},
       {0, 0, 0x100 + 0x100},
       2,
       {2, 1}},
      {"a stop credits nothing of the gap, and the same step after it is no change",
       {T(0, 0), T(100, 0), P(), T(5000, 0), T(5100, 1), T(5200, 1)},
       {200, 100},
       2,
       {0, 1}},
      {"a tick with no step credits nothing and changes nothing",
       {T(0, 0), T(100, NoStep), T(200, 0), T(300, 1)},
       {200, 0},
       2,
       {0, 1}},
      {"a first tick with no step is not a change",
       {T(0, NoStep), T(100, 2), T(400, 2)},
       {0, 0, 300},
       1,
       {2}},
      {"a Reset drops what came before and counts on from its own time",
       {T(0, 3), T(100, 3), T(120, 4), R(150), T(200, 4), T(300, 3)},
       {0, 0, 0, 0, 50 + 100},
       2,
       {4, 3}},
      {"a Reset while stopped waits for a tick to start the next interval",
       {T(0, 1), P(), R(500), T(600, 1), T(700, 1)},
       {0, 100},
       1,
       {1}},
      {"an index past the table is no step",
       {T(0, 1), T(100, MaxSteps), T(200, 1)},
       {0, 100},
       1,
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepStatistics s;
    Play(s, c.events);
    uint64_t total = 0;
    // Steps past the case's times vector must read zero, and TotalTime must equal the sum of all
    // MaxSteps slots.
    for (int i = 0; i < MaxSteps; ++i) {
      const uint64_t expected = i < static_cast<int>(c.times.size()) ? c.times[i] : 0;
      EXPECT_EQ(s.TimeAt(i), expected) << "step " << i;
      total += expected;
    }
    EXPECT_EQ(s.TotalTime(), total);
    EXPECT_EQ(s.Changes(), c.changes);
    EXPECT_EQ(HistorySteps(s), c.history);
  }
}

TEST(StepStatistics, TheRingKeepsTheLatestChangesAndResetEmptiesIt) {
  StepStatistics s;
  const int extra = 10;
  // Steps alternate between 0 and 1, so every tick is a change. The year field stamps each change
  // with its index, so the test can tell which ones the ring kept.
  for (int i = 0; i < dialogs::HistorySize + extra; ++i) {
    ASSERT_TRUE(s.Tick(static_cast<uint32_t>(i) * 10, i % 2));
    dialogs::StepChange change = {};
    change.step = static_cast<uint8_t>(i % 2);
    change.time.year = static_cast<uint16_t>(i);
    s.Record(change);
  }
  EXPECT_EQ(s.Changes(), static_cast<uint32_t>(dialogs::HistorySize + extra));
  ASSERT_EQ(s.HistoryCount(), dialogs::HistorySize);
  // HistorySize plus 10 changes were made, so the oldest one kept is number 10 and the newest is
  // the last one made.
  EXPECT_EQ(s.HistoryAt(0).time.year, extra);
  EXPECT_EQ(s.HistoryAt(dialogs::HistorySize - 1).time.year, dialogs::HistorySize + extra - 1);

  // Reset clears the counters and the ring. Since() returns the time passed to the Reset, which
  // here has minute 30.
  s.Reset(1000000, {2026, 12, 13, 17, 30, 5});
  EXPECT_EQ(s.HistoryCount(), 0);
  EXPECT_EQ(s.Changes(), 0u);
  EXPECT_EQ(s.TotalTime(), 0u);
  EXPECT_EQ(s.Since().minute, 30);
  // The Reset at 1000000 starts the next interval, so a tick 100 later is a change and credits
  // 100.
  EXPECT_TRUE(s.Tick(1000100, 1)) << "the first tick after a Reset is a change";
  EXPECT_EQ(s.TotalTime(), 100u);
}

StepTable TableOf(std::vector<int32_t> mhz) {
  StepTable t;
  t.lastStep = static_cast<int32_t>(mhz.size()) - 1;
  for (size_t i = 0; i < mhz.size(); ++i) {
    t.frequencyMHz[i] = mhz[i];
    // Voltages rise by 0.05 per step: 1.00, 1.05, 1.10, and so on.
    t.voltage[i] = 1.0f + 0.05f * static_cast<float>(i);
  }
  return t;
}

// Times in milliseconds at each step, made by ticks; a last tick credits the final interval.
StepStatistics Counted(const std::vector<uint32_t>& times) {
  StepStatistics s;
  uint32_t now = 0;
  for (size_t i = 0; i < times.size(); ++i) {
    s.Tick(now, static_cast<int>(i));
    now += times[i];
  }
  // Step i is shown from its own tick until the next one, so it gets times[i]. The closing tick at
  // the end credits the last interval.
  s.Tick(now, 0);
  return s;
}

TEST(StepStatistics, SharesAddUpToAHundredAndTheAverageIsWeightedByTime) {
  struct Case {
    std::vector<int32_t> mhz;
    std::vector<uint32_t> times;
    std::vector<int32_t> tenths;
    int32_t average;
  };
  // The shares are tenths of a percent and are rounded so they still add up to 1000. For example,
  // three equal times give 333, 334, 333. The average is weighted by time: with times 2, 1, 0 it
  // is (1800 + 600) / 3 = 800, and with 999 and 1 it is (999·1000 + 200) / 1000 = 999.2, which
  // reads 999.
  const Case cases[] = {
      {{600, 300}, {1000, 1000}, {500, 500}, 450},
      {{900, 600, 300}, {1, 1, 1}, {333, 334, 333}, 600},
      {{900, 600, 300}, {2, 1, 0}, {667, 333, 0}, 800},
      {{900, 600}, {0, 0}, {0, 0}, 0},
      {{900, 800, 700, 600, 500, 400, 300},
       {1, 1, 1, 1, 1, 1, 1},
       {143, 143, 143, 142, 143, 143, 143},
       600},
      // Hours at the top step and a moment at the bottom: the small share is kept, not lost.
      {{1000, 200}, {36000000, 1}, {1000, 0}, 1000},
      {{1000, 200}, {999, 1}, {999, 1}, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.times.size() << " steps, first time " << c.times[0]);
    const StepTable table = TableOf(c.mhz);
    const StepStatistics s = Counted(c.times);
    int32_t tenths[MaxSteps];
    s.Shares(table, tenths);
    int32_t sum = 0;
    for (size_t i = 0; i < c.tenths.size(); ++i) {
      EXPECT_EQ(tenths[i], c.tenths[i]) << "step " << i;
      sum += tenths[i];
    }
    // With no time counted, every share is zero instead of adding up to 1000.
    EXPECT_EQ(sum, s.TotalTime() == 0 ? 0 : 1000);
    EXPECT_EQ(s.AverageMHz(table), c.average);
  }
}

TEST(StepStatistics, HistoryLinesAndFiguresReadAsTheUserSeesThem) {
  StepTable table = TableOf({600, 300});
  table.voltage[0] = 1.35f;
  table.voltage[1] = 1.1f;
  struct Case {
    dialogs::StepChange change;
    const char* line;  // empty: no line
  };
  // A line holds the date and time, MHz, the voltage to three decimals, Performance or Economy
  // from the flag, the power source, and CRLF. Step 2 lies past this two-step table, so it gives
  // length 0 and no line.
  const Case cases[] = {
      {{{2026, 12, 13, 16, 5, 9}, 0, false, PowerSource::Mains},
       "2026-12-13 16:05:09,600,1.350,Economy,AC\r\n"},
      {{{2027, 1, 2, 0, 0, 0}, 1, true, PowerSource::Battery},
       "2027-01-02 00:00:00,300,1.100,Performance,Battery\r\n"},
      {{{2026, 12, 13, 23, 59, 59}, 1, true, PowerSource::Unknown},
       "2026-12-13 23:59:59,300,1.100,Performance,Unknown\r\n"},
      {{{2026, 12, 13, 16, 5, 9}, 2, false, PowerSource::Mains}, ""},
  };
  for (const Case& c : cases) {
    char line[128];
    const int length = dialogs::HistoryLine(c.change, table, line, sizeof line);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), c.line);
  }
  char tiny[20];
  // The 20-byte buffer cannot hold a whole line, and a truncated line is reported as length 0.
  EXPECT_EQ(dialogs::HistoryLine(cases[0].change, table, tiny, sizeof tiny), 0)
      << "a line cut short is no line";

  struct Figure {
    uint64_t milliseconds;
    const char* duration;
  };
  // Hours are not padded and can pass 99. Minutes and seconds take two digits, and the
  // milliseconds are dropped, so 59999 reads 0:00:59.
  for (const Figure& f :
       {Figure{0, "0:00:00"}, Figure{59999, "0:00:59"}, Figure{3600000, "1:00:00"},
        Figure{360000000, "100:00:00"}, Figure{3723000, "1:02:03"}}) {
    char text[24];
    dialogs::FormatDuration(text, sizeof text, f.milliseconds);
    EXPECT_STREQ(text, f.duration);
  }
  struct Share {
    int32_t tenths;
    const char* text;
  };
  for (const Share& s :
       {Share{1000, "100.0%"}, Share{5, "0.5%"}, Share{0, "0.0%"}, Share{333, "33.3%"}}) {
    char text[24];
    // The tenths become one decimal place, so 5 reads 0.5%.
    dialogs::FormatShare(text, sizeof text, s.tenths);
    EXPECT_STREQ(text, s.text);
  }
}

}  // namespace
