// The step table read through the step registers: the request words, the limit steps found at
// start, the mended edge cases, the bitmaps and the table's own helpers.
#include <cmath>
#include <vector>

#include "processor_rig.h"

namespace {

using namespace processor_test;

// The default rig has step registers and the window [0, 100], so the highest step is the upper
// limit and the last step is the lower one.
TEST(StepRegisters, ReadsEveryStepWithTheExactRequestWords) {
  Rig rig;
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_TRUE(b.state.hasStepRegisters);
  ExpectTenSteps(b.steps, true);
  EXPECT_EQ(b.steps.initialUpperLevel, 100);
  EXPECT_EQ(b.steps.initialLowerLevel, 0);
  EXPECT_EQ(b.steps.maxStep, 0);
  EXPECT_EQ(b.steps.initialMaxStep, 0);
  EXPECT_EQ(b.steps.minStep, 9);
  EXPECT_EQ(b.steps.initialMinStep, 9);

  // Two reads come before the steps. Then each step i is selected by a write of i, and its three
  // registers are read, giving 2 + 4 × 10 = 42 requests.
  std::vector<Call> expected = {Read(0x80868010, 256, 256), Read(0x80868018, 256, 0)};
  for (uint32_t i = 0; i < 10; ++i) {
    expected.push_back(Write(0x80868018, i, 0));
    expected.push_back(Read(0x80868019, 256, 0));
    expected.push_back(Read(0x8086801A, 256, 0));
    expected.push_back(Read(0x8086801B, 256, 0));
  }
  EXPECT_EQ(rig.Calls(), expected);
  // The selection is not put back after the read.
  EXPECT_EQ(rig.cpu.SelectedStep(), 9u);  // left selecting the last step
  EXPECT_TRUE(sleepsAfter.empty());
  // The step-register flag comes from the identification leaves: no CPUID here.
  EXPECT_TRUE(rig.cpuid.leaves.empty());
  EXPECT_EQ(b.info.frequencyBitmap, "0x01555540");
}

TEST(StepRegisters, LastStepZeroReadsExactlyOneStep) {
  sim::SimConfig config = Config();
  // A reported value of 0 means one step: 2 + 4 requests.
  config.reportedLastStep = 0;
  Rig rig(config);
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(b.steps.lastStep, 0);
  EXPECT_EQ(b.steps.StepCount(), 1);
  ASSERT_EQ(rig.Calls().size(), 6u);
  EXPECT_EQ(rig.Calls()[2], Write(0x80868018, 0, 0));
  EXPECT_EQ(b.steps.frequencyMHz[0], 1000);
  // The slot past the last step keeps its zero.
  EXPECT_EQ(b.steps.frequencyMHz[1], 0);
  // Window [0, 100]: the upper bound is step 0's level; no step has level 0.
  EXPECT_EQ(b.steps.maxStep, 0);
  EXPECT_EQ(b.steps.minStep, 0);
}

TEST(StepRegisters, ReportedLastStepBeyondTheTableStopsAtTenSteps) {
  // Any value above 9 is clamped to the ten-slot table, up to the largest positive 32-bit value.
  for (uint32_t reported : {10u, 14u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(reported);
    std::vector<SimStep> steps = TenSteps();
    // The simulator is given six more steps, so it could answer beyond the table if asked.
    for (int i = 0; i < 6; ++i) steps.push_back({0, 200, 900, 2, 2});
    sim::SimConfig config = Config(true, steps);
    config.reportedLastStep = reported;
    Rig rig(config);
    Built b = Build(rig);
    ASSERT_TRUE(b.outcome.IsOk());
    EXPECT_EQ(b.steps.lastStep, 9);
    EXPECT_EQ(b.steps.StepCount(), 10);
    EXPECT_EQ(rig.Calls().size(), 2u + 40u);
    EXPECT_EQ(rig.Calls().back(), Read(0x8086801B, 256, 0));
    EXPECT_EQ(rig.cpu.SelectedStep(), 9u);
  }
}

TEST(StepRegisters, NegativeReportedLastStepGivesAnEmptyTable) {
  // Words with the top bit set count as negative, so no step is read and lastStep becomes -1.
  for (uint32_t reported : {0xFFFFFFFFu, 0x80000000u}) {
    sim::SimConfig config = Config();
    config.reportedLastStep = reported;
    Rig rig(config);
    Built b = Build(rig);
    ASSERT_TRUE(b.outcome.IsOk());
    EXPECT_EQ(b.steps.lastStep, -1);
    EXPECT_EQ(b.steps.StepCount(), 0);
    EXPECT_FALSE(b.steps.Contains(0));
    EXPECT_EQ(rig.Calls().size(), 2u);  // no step is selected
    // The limit indexes still name an array slot.
    EXPECT_EQ(b.steps.maxStep, 0);
    EXPECT_EQ(b.steps.minStep, 0);
    EXPECT_EQ(b.info.frequencyBitmap, "0x00000000");
    EXPECT_EQ(b.info.voltageBitmap, "0x00000000");
  }
}

TEST(StepRegisters, ZeroDividerGivesZeroFrequency) {
  std::vector<SimStep> steps = TenSteps();
  // A zero divider must give a zero frequency rather than a division by zero; the step's other
  // divider still gives its quotient.
  steps[0].cdDivider = 0;
  steps[1].sdDivider = 0;
  Rig rig(Config(true, steps));
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(b.steps.cdDivider[0], 0u);
  EXPECT_EQ(b.steps.cdFrequencyMHz[0], 0u);
  EXPECT_EQ(b.steps.sdFrequencyMHz[0], 100u);
  EXPECT_EQ(b.steps.sdFrequencyMHz[1], 0u);
  EXPECT_EQ(b.steps.cdFrequencyMHz[1], 133u);
}

TEST(StepLimits, StartLevelsPickTheStepIndexes) {
  // Both methods, register reads and the sweep, must match the start levels the same way.
  for (bool registers : {true, false}) {
    SCOPED_TRACE(registers);
    sim::SimConfig config = Config(registers);
    config.windowLower = 22;
    config.windowUpper = 89;
    Rig rig(config);
    Built b = Build(rig);
    ASSERT_TRUE(b.outcome.IsOk());
    EXPECT_EQ(b.steps.initialMaxStep, 1);
    EXPECT_EQ(b.steps.maxStep, 1);
    EXPECT_EQ(b.steps.initialMinStep, 7);
    EXPECT_EQ(b.steps.minStep, 7);

    // Both bounds on one step.
    config.windowLower = config.windowUpper = 44;
    Rig one(config);
    b = Build(one);
    EXPECT_EQ(b.steps.maxStep, 5);
    EXPECT_EQ(b.steps.minStep, 5);
  }
}

TEST(StepLimits, UnmatchedStartLevelsFallBackToTheOutermostSteps) {
  for (bool registers : {true, false}) {
    SCOPED_TRACE(registers);
    sim::SimConfig config = Config(registers);
    // A level that matches no step falls back: the lower limit to the last step, the upper one to
    // step 0.
    config.windowLower = 5;   // between steps 8 and 9
    config.windowUpper = 95;  // between steps 0 and 1
    Rig rig(config);
    Built b = Build(rig);
    ASSERT_TRUE(b.outcome.IsOk());
    EXPECT_EQ(b.steps.initialMaxStep, 0);
    EXPECT_EQ(b.steps.maxStep, 0);
    EXPECT_EQ(b.steps.initialMinStep, b.steps.lastStep);
    EXPECT_EQ(b.steps.minStep, b.steps.lastStep);
  }
}

// Builds a table by hand with only slot 0 filled; the other slots keep their default zeros.
StepTable OneStep(int32_t mhz, float volts) {
  StepTable t;
  t.lastStep = 0;
  t.frequencyMHz[0] = mhz;
  t.voltage[0] = volts;
  return t;
}

// The bitmaps through a table of the given steps, read by step registers.
Built Bitmaps(const std::vector<SimStep>& steps, VoltageTable table) {
  // A fresh rig for each call, so the request logs of different tables never mix.
  Rig rig(Config(true, steps));
  return Build(rig, nullptr, OsKind::Windows9x, table);
}

TEST(Bitmaps, EveryTableFrequencySetsItsOwnBit) {
  for (int j = 0; j < TableSize; ++j) {
    Built b = Bitmaps({{0, frequencyTable[j], 0, 1, 1}}, VoltageTable::A);
    EXPECT_EQ(b.state.frequencyBits, 1u << j) << frequencyTable[j];
  }
  // Only an exact match sets a bit: 667 sets bit 14, and 666, one below, sets none.
  EXPECT_EQ(Bitmaps({{0, 667, 0, 1, 1}}, VoltageTable::A).info.frequencyBitmap, "0x00004000");
  EXPECT_EQ(Bitmaps({{0, 666, 0, 1, 1}}, VoltageTable::A).info.frequencyBitmap, "0x00000000");
}

TEST(Bitmaps, MillivoltsOfEveryTableVoltageMatchExactly) {
  for (VoltageTable table : {VoltageTable::A, VoltageTable::B}) {
    const float* volts = VoltageTableEntries(table);
    for (int j = 0; j < TableSize; ++j) {
      // Rounding to the nearest millivolt, not truncating, keeps a float just below a whole
      // millivolt on the intended value.
      uint32_t mv = static_cast<uint32_t>(std::lround(volts[j] * 1000.0));
      Built b = Bitmaps({{0, 100, mv, 1, 1}}, table);
      EXPECT_EQ(b.state.voltageBits, 1u << j) << mv << " mV";
    }
  }
  // The same voltage sits at different bits in the two tables.
  EXPECT_EQ(Bitmaps({{0, 100, 1000, 1, 1}}, VoltageTable::A).info.voltageBitmap, "0x00000008");
  EXPECT_EQ(Bitmaps({{0, 100, 1000, 1, 1}}, VoltageTable::B).info.voltageBitmap, "0x00010000");
  // One millivolt off any entry sets no bit.
  EXPECT_EQ(Bitmaps({{0, 100, 1001, 1, 1}}, VoltageTable::B).info.voltageBitmap, "0x00000000");
}

TEST(Bitmaps, TwoStepsOnOneEntrySetTheBitOnce) {
  Built b = Bitmaps({{100, 667, 1300, 1, 1}, {50, 667, 1300, 1, 1}, {0, 600, 1300, 1, 1}},
                    VoltageTable::B);
  // 667 MHz twice sets bit 14 once, and 600 MHz sets bit 12: 0x5000.
  EXPECT_EQ(b.info.frequencyBitmap, "0x00005000");
  EXPECT_EQ(b.state.voltageBits, 1u << 22);
}

TEST(Bitmaps, DefaultTenStepsOnTableB) {
  Rig rig;
  Built b = Build(rig, nullptr, OsKind::Windows9x, VoltageTable::B);
  EXPECT_EQ(b.info.frequencyBitmap, "0x01555540");
  // 0.975, 1.05, 1.1, 1.2, 1.3, 1.4, 1.45, 1.5, 1.55, 1.6 V
  EXPECT_EQ(b.info.voltageBitmap, "0x1f568000");
}

TEST(StepTableHelpers, ContainsAndStepCountStayWithinTheArrays) {
  StepTable t;
  // A default table has no steps.
  EXPECT_EQ(t.lastStep, -1);
  EXPECT_EQ(t.StepCount(), 0);
  EXPECT_FALSE(t.Contains(0));
  t = OneStep(600, 1.2f);
  EXPECT_TRUE(t.Contains(0));
  EXPECT_FALSE(t.Contains(1));
  EXPECT_FALSE(t.Contains(-1));
  EXPECT_EQ(t.IndexOfFrequency(600), 0);
  // Slot 0 holds 600, and slot 1 is 0 but lies past lastStep, so it is not searched.
  EXPECT_EQ(t.IndexOfFrequency(0), -1);  // unfilled slots are not steps
  t.lastStep = 40;                       // never produced here, but never trusted either
  // StepCount is capped at MaxSteps, and Contains stops at the last slot, 9.
  EXPECT_EQ(t.StepCount(), MaxSteps);
  EXPECT_TRUE(t.Contains(9));
  EXPECT_FALSE(t.Contains(10));
}

}  // namespace
