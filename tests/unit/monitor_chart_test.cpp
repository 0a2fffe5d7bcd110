/*
 * Tests the chart model that draws frequency and step-limit traces. The tests cover the row scale
 * for each view, the speed band chosen for each step, and the tick cycle of BeginTick,
 * PointsToDraw and EndTick, which moves the x position and blanks at the width. They also cover
 * the label and tooltip text formatted from string-table formats, and the layout and size of each
 * view. MakeTable builds a descending table in which each step's frequency, level and voltage can
 * be worked out by hand. The ChartTick fixture lays out a ten-step table in a 163 by 52 area with
 * the shipped label formats.
 */
#include "monitor/ChartModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "string_tables.h"

namespace {

using monitor::ChartModel;

// The label's formats as the monitor's string table holds them.
void SetShippedLabelFormats(ChartModel& model) {
  // Both format strings are temporaries that die at the end of this statement. The later label
  // checks therefore pass only if the model keeps its own copy.
  model.SetLabelFormats(StringTableText("IDS_CHART_LABEL").c_str(),
                        StringTableText("IDS_CHART_LABEL_STRIP").c_str());
}

// Step i runs at 1000 - 100*i MHz, level 100 - 10*i and 1.5 - 0.05*i V. For example, step 3 is 700
// MHz, level 70 and 1.35 V, the figures the label and tooltip tests expect.
StepTable MakeTable(int steps) {
  StepTable table{};
  table.lastStep = steps - 1;
  // The MaxSteps bound keeps an oversized request from writing past the arrays.
  for (int i = 0; i < steps && i < MaxSteps; ++i) {
    table.frequencyMHz[i] = 1000 - 100 * i;
    table.level[i] = 100 - 10 * i;
    table.voltage[i] = 1.5f - 0.05f * static_cast<float>(i);
  }
  return table;
}

// Returns only the first steps rows. The rest of chartY stays zero-filled.
std::vector<int32_t> Scale(int steps, monitor::ViewMode mode) {
  StepTable table = MakeTable(steps);
  int32_t chartY[MaxSteps] = {};
  monitor::FillScale(table, mode, chartY);
  return std::vector<int32_t>(chartY, chartY + steps);
}

TEST(ChartScale, FramedAndStripScalesMatchTheDrawnTables) {
  // The expected rows fit top + span*i/last, truncated. Framed runs from 20 to 52 and strip from 1
  // to 17. For example, ten framed steps at i = 1 give 20 + 32/9 = 23.
  EXPECT_EQ(Scale(10, monitor::FramedView),
            (std::vector<int32_t>{20, 23, 27, 30, 34, 37, 41, 44, 48, 52}));
  EXPECT_EQ(Scale(10, monitor::StripView),
            (std::vector<int32_t>{1, 2, 4, 6, 8, 9, 11, 13, 15, 17}));
  EXPECT_EQ(Scale(5, monitor::FramedView), (std::vector<int32_t>{20, 28, 36, 44, 52}));
  EXPECT_EQ(Scale(5, monitor::StripView), (std::vector<int32_t>{1, 5, 9, 13, 17}));
  EXPECT_EQ(Scale(2, monitor::FramedView), (std::vector<int32_t>{20, 52}));
  // One step: no division by zero, the step sits at the top.
  EXPECT_EQ(Scale(1, monitor::FramedView), (std::vector<int32_t>{20}));
  EXPECT_EQ(Scale(1, monitor::StripView), (std::vector<int32_t>{1}));
}

TEST(ChartScale, SpeedBandsForFiveAndTenSteps) {
  std::vector<int> ten, five;
  // The expected bands fit i*7/last, truncated. For example, five steps at i = 2 give 14/4 = 3.
  for (int i = 0; i < 10; ++i) ten.push_back(monitor::SpeedBandFor(i, 9));
  for (int i = 0; i < 5; ++i) five.push_back(monitor::SpeedBandFor(i, 4));
  EXPECT_EQ(ten, (std::vector<int>{0, 0, 1, 2, 3, 3, 4, 5, 6, 7}));
  EXPECT_EQ(five, (std::vector<int>{0, 1, 3, 5, 7}));
  EXPECT_EQ(monitor::SpeedBandFor(0, 0), 0);
}

class ChartTick : public ::testing::Test {
 protected:
  void SetUp() override {
    table = MakeTable(10);
    model.SetUp({0, 0, 163, 52}, table);
    SetShippedLabelFormats(model);
  }
  // One whole tick as the window runs it; returns the points drawn for the frequency trace.
  int32_t Tick(int32_t frequency, bool speedIcon = false) {
    last = model.BeginTick(frequency, table, speedIcon);
    int32_t drawn = model.PointsToDraw();
    model.EndTick();
    return drawn;
  }
  StepTable table;
  ChartModel model;
  ChartModel::TickStart last{};
};

TEST_F(ChartTick, SetUpLaysOutTheFramedView) {
  EXPECT_EQ(model.chartWidth, 163);
  // chartX starts equal to the width, which is the same state that makes the tick at the width
  // start over. That is why the first tick blanks.
  EXPECT_EQ(model.chartX, 163);
  EXPECT_EQ(model.frequencyLine[0].x, 0);
  EXPECT_EQ(model.upperLine[162].x, 162);
  EXPECT_EQ(model.chartY[9], 52);
}

TEST_F(ChartTick, FirstTickBlanksAndTracesNeedTwoPoints) {
  EXPECT_EQ(Tick(1000), 0);
  EXPECT_TRUE(last.blank);
  EXPECT_TRUE(last.label);
  EXPECT_EQ(Tick(1000), 1);
  EXPECT_FALSE(last.blank);
  EXPECT_EQ(Tick(1000), 2);  // the segment from point 0 to point 1
  // 1000 MHz is step 0, so both points sit at the top row, 20.
  EXPECT_EQ(model.frequencyLine[0].y, 20);
  EXPECT_EQ(model.frequencyLine[1].y, 20);
}

TEST_F(ChartTick, UnchangedFrequencyGivesNoLabelAndNoIcon) {
  Tick(900, true);
  EXPECT_TRUE(last.label);
  EXPECT_EQ(last.speedBand, 0);
  Tick(900, true);
  EXPECT_FALSE(last.label);
  EXPECT_EQ(last.speedBand, monitor::NoSpeedBand);
  Tick(100, true);
  // 100 MHz is the last step, giving band 7 and the bottom row, 52.
  EXPECT_EQ(last.speedBand, 7);
  EXPECT_EQ(model.frequencyLine[2].y, 52);
}

TEST_F(ChartTick, LabelFormatsPerView) {
  Tick(700);
  // 700 MHz matches step 3, so the label shows that step's voltage. The strip format carries only
  // the frequency.
  EXPECT_STREQ(model.chartLabel, "Freq: 700MHz Volt: 1.350V ");
  EXPECT_EQ(model.chartLabelLength, static_cast<int>(std::strlen(model.chartLabel)));
  model.viewMode = monitor::StripView;
  model.Relayout(monitor::StripView, table);
  Tick(700);
  EXPECT_STREQ(model.chartLabel, "700MHz ");
}

// A label longer than its buffer is cut; a format too long to hold whole, or none, leaves it
// empty.
TEST_F(ChartTick, LabelIsCutToItsBufferAndEmptyWithoutAWholeFormat) {
  // The 61 filler characters leave room for just two digits of 700, filling the 63 characters the
  // label holds.
  const std::string filler(61, 'x');
  model.SetLabelFormats((filler + "%d").c_str(), "%d");
  Tick(700);
  EXPECT_EQ(model.chartLabelLength, static_cast<int>(sizeof model.chartLabel) - 1);
  EXPECT_EQ(std::string(model.chartLabel), filler + "70");
  // With %ld, the format itself grows to 64 characters, and the test expects an empty label.
  model.SetLabelFormats((filler + "%ld").c_str(), "%d");
  Tick(800);
  EXPECT_STREQ(model.chartLabel, "");
  EXPECT_EQ(model.chartLabelLength, 0);
  // A model given no formats writes an empty label.
  ChartModel bare;
  bare.SetUp({0, 0, 163, 52}, table);
  bare.BeginTick(700, table, false);
  EXPECT_STREQ(bare.chartLabel, "");
  EXPECT_EQ(bare.chartLabelLength, 0);
}

// The tooltip shows the reading the label shows, the voltage of its step as the label writes it,
// and the policy's word; nothing before the first step or without a whole format.
TEST_F(ChartTick, TipTextFollowsTheLabelsReading) {
  const std::string format = StringTableText("IDS_TOOLTIP_STEP");
  struct Case {
    const char* format;  // null: the shipped one
    int32_t frequency;   // 0: no tick
    const char* policy;
    size_t size;
    const char* tip;
  };
  // A size of 20 keeps the first 19 characters plus the NUL, and a size of 1 leaves only the NUL.
  // The last row shows that the lowest int is formatted in full, with the voltage of step 0 that a
  // fresh model starts from.
  const Case cases[] = {
      {nullptr, 0, "Performance", 64, ""},
      {nullptr, 700, "Performance", 64, "Varistep Monitor: 700 MHz, 1.350 V, Performance"},
      {nullptr, 100, "Economy", 64, "Varistep Monitor: 100 MHz, 1.050 V, Economy"},
      // A reading no step has keeps the voltage of the step shown last.
      {nullptr, 999, "Economy", 64, "Varistep Monitor: 999 MHz, 1.500 V, Economy"},
      {nullptr, 700, nullptr, 64, "Varistep Monitor: 700 MHz, 1.350 V, "},
      {nullptr, 700, "Performance", 20, "Varistep Monitor: 7"},
      {nullptr, 700, "Performance", 1, ""},
      {"", 700, "Performance", 64, ""},
      {"%d|%s|%s", -2147483647 - 1, "Economy", 64, "-2147483648|1.500|Economy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    ChartModel fresh;
    fresh.SetUp({0, 0, 163, 52}, table);
    SetShippedLabelFormats(fresh);
    fresh.SetTipFormat(c.format != nullptr ? c.format : format.c_str());
    if (c.frequency != 0) fresh.BeginTick(c.frequency, table, false);
    char tip[64];
    // Filling with 'x' makes a missing terminator show up as a failed string compare.
    std::memset(tip, 'x', sizeof tip);
    const int length = fresh.TipText(tip, c.size, table, c.policy);
    EXPECT_STREQ(tip, c.tip);
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.tip)));
  }
  // A tick at the same reading, or a repaint, leaves the text as it was.
  model.SetTipFormat(format.c_str());
  Tick(700);
  model.Blanked();
  char tip[64];
  model.TipText(tip, sizeof tip, table, "Economy");
  EXPECT_STREQ(tip, "Varistep Monitor: 700 MHz, 1.350 V, Economy");
  // A zero size must report zero characters.
  EXPECT_EQ(model.TipText(tip, 0, table, "Economy"), 0);
}

TEST_F(ChartTick, TheTickThatReachesTheWidthBlanksAndDrawsNothing) {
  // 163 ticks fill the width, and the next tick wraps. chartX restarts at 1 with 800 MHz, which is
  // step 2, as the first point.
  for (int i = 0; i < 163; ++i) Tick(1000);
  EXPECT_EQ(model.chartX, 163);
  EXPECT_EQ(Tick(800), 0);
  EXPECT_TRUE(last.blank);
  EXPECT_EQ(model.chartX, 1);
  EXPECT_EQ(model.frequencyLine[0].y, model.chartY[2]);
}

TEST_F(ChartTick, RepaintMakesTheNextTickRedrawTheLabel) {
  // Blanked stands for a repaint, so the unchanged reading afterwards still brings back the label
  // and the speed band.
  Tick(1000, true);
  model.Blanked();
  Tick(1000, true);
  EXPECT_TRUE(last.label);
  EXPECT_EQ(last.speedBand, 0);
  EXPECT_FALSE(last.blank);
}

TEST_F(ChartTick, UnknownFrequencyKeepsThePreviousStep) {
  // 600 MHz is step 4. 12345 matches no step, so the trace stays on row 4 while lastFrequency
  // keeps the raw reading.
  Tick(600);
  Tick(12345);
  EXPECT_EQ(model.currentStep, 4);
  EXPECT_EQ(model.frequencyLine[1].y, model.chartY[4]);
  EXPECT_EQ(model.lastFrequency, 12345);
}

TEST_F(ChartTick, LimitsFollowTheWindowAndUnknownLevelsKeepThePreviousStep) {
  model.BeginTick(1000, table, false);
  model.PlaceLimits(10, 90, table);  // lower = step 9, upper = step 1
  EXPECT_EQ(model.upperLine[0].y, model.chartY[1]);
  EXPECT_EQ(model.lowerLine[0].y, model.chartY[9]);
  model.EndTick();
  model.BeginTick(1000, table, false);
  // Neither bound matches a level in the table, so both limit lines repeat the previous tick's
  // rows.
  model.PlaceLimits(0xFFFFFFFFu, 555, table);
  EXPECT_EQ(model.upperLine[1].y, model.chartY[1]);
  EXPECT_EQ(model.lowerLine[1].y, model.chartY[9]);
}

TEST_F(ChartTick, EmptyTableDoesNothing) {
  // With no steps, BeginTick must report nothing to draw and no band.
  StepTable empty{};
  empty.lastStep = -1;
  ChartModel idle;
  idle.SetUp({0, 0, 163, 52}, empty);
  auto start = idle.BeginTick(1000, empty, true);
  EXPECT_FALSE(start.blank);
  EXPECT_FALSE(start.label);
  EXPECT_EQ(start.speedBand, monitor::NoSpeedBand);
}

TEST(ChartLayout, WideAndNarrowChartsStayInsideTheArrays) {
  StepTable table = MakeTable(3);
  ChartModel model;
  // A 640-wide area is capped at ChartPoints, and 1000 ticks wrap many times without asking for
  // more points than the arrays hold.
  model.SetUp({0, 0, 640, 52}, table);
  EXPECT_EQ(model.chartWidth, monitor::ChartPoints);
  for (int i = 0; i < 1000; ++i) {
    model.BeginTick(1000, table, false);
    EXPECT_LE(model.PointsToDraw(), monitor::ChartPoints);
    model.EndTick();
  }
  // In strip view, a 40-wide area leaves no chart width, so every tick blanks and draws nothing.
  model.SetUp({0, 0, 40, 52}, table);
  model.viewMode = monitor::StripView;
  model.Relayout(monitor::StripView, table);
  EXPECT_EQ(model.chartWidth, 0);
  for (int i = 0; i < 5; ++i) {
    auto start = model.BeginTick(900, table, false);
    EXPECT_TRUE(start.blank);
    EXPECT_EQ(model.PointsToDraw(), 0);
    model.EndTick();
  }
}

TEST(ChartLayout, StripViewShiftsColumnsAndUsesTheStripScale) {
  StepTable table = MakeTable(10);
  ChartModel model;
  model.SetUp({0, 0, 163, 52}, table);
  // Strip view keeps the last 107 of the 163 columns. The trace starts at x = 163 - 107 = 56, and
  // the rows use the strip scale that ends at 17.
  model.Relayout(monitor::StripView, table);
  EXPECT_EQ(model.chartWidth, 107);
  EXPECT_EQ(model.chartX, 107);
  EXPECT_EQ(model.frequencyLine[0].x, 56);
  EXPECT_EQ(model.lowerLine[106].x, 162);
  EXPECT_EQ(model.chartY[9], 17);
}

TEST(ViewCycle, ThreeClicksReturnToTheFramedSize) {
  // Bare drops the frame and shrinks to 164 by 52 but keeps the framed layout, so it needs no
  // relayout. Strip and the return to framed both relayout, and framed restores the full 171 by
  // 77.
  monitor::Rect full{100, 50, 100 + 171, 50 + 77};
  auto bare = monitor::NextView(monitor::FramedView, full, 52);
  EXPECT_EQ(bare.mode, monitor::BareView);
  EXPECT_FALSE(bare.frame);
  EXPECT_FALSE(bare.relayout);
  EXPECT_EQ(bare.width, 164);
  EXPECT_EQ(bare.height, 52);
  auto strip = monitor::NextView(bare.mode, full, 52);
  EXPECT_EQ(strip.mode, monitor::StripView);
  EXPECT_FALSE(strip.frame);
  EXPECT_TRUE(strip.relayout);
  EXPECT_EQ(strip.height, 15);
  auto framed = monitor::NextView(strip.mode, full, 52);
  EXPECT_EQ(framed.mode, monitor::FramedView);
  EXPECT_TRUE(framed.frame);
  EXPECT_TRUE(framed.relayout);
  EXPECT_EQ(framed.width, 171);
  EXPECT_EQ(framed.height, 77);
}

}  // namespace
