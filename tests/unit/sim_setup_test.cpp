// The simulated processor and driver through the whole set-up sequence of DriverLink: the
// profiles, and every set-up request refused in turn.
#include <gtest/gtest.h>

#include "processor/DriverLink.h"
#include "processor/DriverPath.h"
#include "processor/ProcessorStart.h"
#include "sim/SimDriverPort.h"
#include "sim/SimProcessor.h"
#include "support/PrintText.h"

namespace {

using sim::Profile;
using sim::SimDriverPort;
using sim::SimPci;
using sim::SimProcessor;

// The processor steps of the window's set-up, in their order, as the window layer runs them.
struct SimRun {
  // Members are built in declaration order, so cpu exists before port and pci take it, and port
  // exists before link. The path is chosen before Run needs it.
  explicit SimRun(Profile profile, VersionFields version = {2, 5, 1})
      : cpu(profile), port(cpu), pci(cpu), link(port) {
    // ChooseDriverPath receives the same ProcessorState that StartProcessor later fills.
    path = ChooseDriverPath(version, state);
    outcome = Run();
  }

  SetupOutcome Run() {
    // The SimPci is passed here; the fault test passes nullptr in its place.
    return StartProcessor(cpu, link, path, &pci, nullptr, info, state, steps, performance);
  }

  // Keep cpu above port and pci, and port above link, because member initialisation follows this
  // order.
  SimProcessor cpu;
  SimDriverPort port;
  SimPci pci;
  DriverLink link;
  DriverPath path = {};
  ProcessorInfo info;
  ProcessorState state;
  StepTable steps;
  bool performance = false;
  SetupOutcome outcome;
};

TEST(SimSetUp, DefaultProfileIdentifiesAndBuildsTenSteps) {
  SimRun s(Profile::Default);
  ASSERT_TRUE(s.outcome.IsOk()) << static_cast<int>(s.outcome.kind);
  EXPECT_EQ(s.info.cpuType, "ZN2730");
  EXPECT_EQ(s.info.l2CacheKbytes, 512u);
  EXPECT_EQ(s.info.cpuName, "Corvalith Zephrin(tm) Processor 1000MHz");
  EXPECT_EQ(s.info.cpuId, "0x00000543");
  EXPECT_EQ(s.info.serialNumber, "0x000005431a2b3c4d5e6f7081");
  EXPECT_EQ(s.state.voltageTable, VoltageTable::B);
  EXPECT_TRUE(s.state.hasStepRegisters);
  EXPECT_EQ(s.state.osKind, OsKind::WindowsXp);
  EXPECT_TRUE(s.performance);

  // lastStep 9 means ten steps, with index 0 the fastest (1000 MHz, level 100) and index 9 the
  // slowest (400 MHz, level 0).
  ASSERT_EQ(s.steps.lastStep, 9);
  EXPECT_EQ(s.steps.frequencyMHz[0], 1000);
  EXPECT_EQ(s.steps.level[0], 100);
  EXPECT_EQ(s.steps.frequencyMHz[9], 400);
  EXPECT_EQ(s.steps.level[9], 0);
  // Each step must be strictly slower and lower than the one before it, and no step may have a
  // zero cd frequency.
  for (int i = 1; i < 10; ++i) {
    EXPECT_LT(s.steps.frequencyMHz[i], s.steps.frequencyMHz[i - 1]);
    EXPECT_LT(s.steps.level[i], s.steps.level[i - 1]);
    EXPECT_NE(s.steps.cdFrequencyMHz[i], 0u);
  }
  EXPECT_EQ(s.steps.maxStep, 0);
  EXPECT_EQ(s.steps.minStep, 9);
  EXPECT_EQ(s.info.frequencyBitmap, "0x01555540");
  EXPECT_EQ(s.info.voltageBitmap, "0x1f568000");
  // 0x119, window, step count, four per step, policy.
  EXPECT_EQ(s.port.RequestCount(), 1u + 1u + 1u + 40u + 1u);

  // After set-up the window reads back as the full level range, 0 to 100.
  ASSERT_TRUE(s.link.ReadWindow().ok);
  EXPECT_EQ(s.link.WindowReply().low, 0u);
  EXPECT_EQ(s.link.WindowReply().high, 100u);
}

TEST(SimSetUp, SweepFindsTheSameStepsAsTheRegisters) {
  // Both runs use the same version, so they share a driver path and differ only in profile.
  SimRun registers(Profile::Default, {1, 4, 10});
  SimRun sweep(Profile::SweepOnly, {1, 4, 10});  // 9x: dividers through PCI
  ASSERT_TRUE(sweep.outcome.IsOk()) << static_cast<int>(sweep.outcome.kind);
  // Without step registers, the steps come from the sweep.
  EXPECT_FALSE(sweep.state.hasStepRegisters);
  const StepTable& a = registers.steps;
  const StepTable& b = sweep.steps;
  ASSERT_EQ(b.lastStep, a.lastStep);
  for (int i = 0; i <= a.lastStep; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.frequencyMHz[i], a.frequencyMHz[i]);
    EXPECT_EQ(b.level[i], a.level[i]);
    EXPECT_EQ(b.voltage[i], a.voltage[i]);
    EXPECT_EQ(b.cdDivider[i], a.cdDivider[i]);
    EXPECT_EQ(b.sdDivider[i], a.sdDivider[i]);
    EXPECT_EQ(b.cdFrequencyMHz[i], a.cdFrequencyMHz[i]);
    EXPECT_EQ(b.sdFrequencyMHz[i], a.sdFrequencyMHz[i]);
  }
  EXPECT_EQ(b.maxStep, a.maxStep);
  EXPECT_EQ(b.minStep, a.minStep);
  EXPECT_EQ(sweep.info.frequencyBitmap, registers.info.frequencyBitmap);
  EXPECT_EQ(sweep.info.voltageBitmap, registers.info.voltageBitmap);
  // The sweep leaves the window as it found it.
  EXPECT_EQ(sweep.cpu.WindowLower(), 0u);
  EXPECT_EQ(sweep.cpu.WindowUpper(), 100u);
}

TEST(SimSetUp, OtherProfiles) {
  {
    SimRun s(Profile::VaristepAbsent);
    EXPECT_EQ(s.outcome.kind, SetupOutcome::Kind::VaristepAbsent);
    // With VaristepAbsent the link never opens, so no request reaches the port.
    EXPECT_FALSE(s.link.IsOpen());
    EXPECT_EQ(s.port.RequestCount(), 0u);
  }
  {
    SimRun s(Profile::WrongVendor);
    EXPECT_EQ(s.outcome.kind, SetupOutcome::Kind::WrongVendor);
  }
  {
    SimRun s(Profile::PsnDisabled);
    ASSERT_TRUE(s.outcome.IsOk());
    EXPECT_TRUE(s.info.serialDisabled);
  }
  {
    SimRun s(Profile::SmallCache);
    ASSERT_TRUE(s.outcome.IsOk());
    EXPECT_EQ(s.info.cpuType, "ZN2710");
    EXPECT_EQ(s.info.l2CacheKbytes, 256u);
    EXPECT_EQ(s.state.voltageTable, VoltageTable::A);
    EXPECT_NE(s.info.voltageBitmap, "0x00000000");
  }
  {
    SimRun s(Profile::OneStep);
    ASSERT_TRUE(s.outcome.IsOk());
    EXPECT_EQ(s.steps.lastStep, 0);
    EXPECT_EQ(s.steps.frequencyMHz[0], 600);
    EXPECT_EQ(s.steps.maxStep, 0);
    EXPECT_EQ(s.steps.minStep, 0);
  }
  {
    SimRun s(Profile::TooManySteps);
    ASSERT_TRUE(s.outcome.IsOk());
    EXPECT_EQ(s.steps.lastStep, 9);
    // The profile sets up more than ten steps; the table keeps the first ten in the profile's
    // order.
    const sim::SimSteps& all = s.cpu.Config().steps;
    ASSERT_GT(all.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.steps.frequencyMHz[i], all[i].mhz);
  }
}

// Turning step registers off on the TooManySteps config makes BuildStepTable sweep through more
// than ten steps.
TEST(SimSetUp, SweepOfManyStepsStopsAtTen) {
  sim::SimConfig config = sim::ProfileConfig(Profile::TooManySteps);
  config.stepRegisters = false;
  SimProcessor cpu(config);
  SimDriverPort port(cpu);
  DriverLink link(port);
  // The driver must be open before BuildStepTable sends its requests through the link.
  ASSERT_TRUE(OpenDriver(link, ChooseDriverPath({2, 5, 0})).IsOk());
  ProcessorState state;
  StepTable steps;
  ProcessorInfo info;
  CpuidRaw raw;
  ReadCpuidRaw(cpu, CpuidStage::Identification, raw);
  ASSERT_TRUE(BuildStepTable(link, raw, cpu, nullptr, nullptr, state, steps, info).IsOk());
  EXPECT_EQ(steps.lastStep, 9);
  EXPECT_EQ(steps.level[0], 100);
  // The window's upper bound is back at 100 after the sweep stops at ten.
  EXPECT_EQ(cpu.WindowUpper(), 100u);
}

TEST(SimFaults, EachSetUpRequestCanEndTheSetUp) {
  SimRun probe(Profile::SweepOnly);
  // The probe run's request count sets the range of k; each run refuses request k alone.
  uint32_t total = probe.port.RequestCount();
  ASSERT_GT(total, 100u);
  for (uint32_t k = 1; k <= total; ++k) {
    SimProcessor cpu(Profile::SweepOnly);
    SimDriverPort port(cpu);
    port.RefuseRequest(k);
    DriverLink link(port);
    ProcessorInfo info;
    ProcessorState state;
    StepTable steps;
    bool performance = false;
    SetupOutcome o = StartProcessor(cpu, link, ChooseDriverPath({2, 5, 1}), nullptr, nullptr, info,
                                    state, steps, performance);
    EXPECT_EQ(o.kind, SetupOutcome::Kind::RequestRefused) << k;
    EXPECT_TRUE(link.IsOpen()) << k;
    // A sweep stopped after the window was read writes it back, and nothing else follows. The
    // write-back itself (the request before the policy read) is not sent again when refused.
    const bool writeBack = k == total - 1;
    // A refusal at k from 3 to total − 2 happens during the sweep and is followed by exactly one
    // write-back, so k = 3 gives 4 requests; at the other values of k the count is k.
    const bool sweeping = k > 2 && k < total - 1;
    EXPECT_EQ(port.RequestCount(), sweeping ? k + 1 : k) << k;
    if (writeBack) continue;
    EXPECT_EQ(cpu.WindowLower(), 0u) << k;
    EXPECT_EQ(cpu.WindowUpper(), 100u) << k;
  }
}

}  // namespace
