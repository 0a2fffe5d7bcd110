// The step table found by the sweep, which pins every level in turn on the simulated processor,
// and the refusal of any request by either method.
#include <vector>

#include "processor_rig.h"

namespace {

using namespace processor_test;

TEST(Sweep, PinsEveryLevelThenEachStepThenRestoresTheWindow) {
  sim::SimConfig config = Config(false);
  // Words chosen so a swap or a clipped value shows.
  config.windowLower = 0x0B;
  config.windowUpper = 0x59;
  Rig rig(config);
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_FALSE(b.state.hasStepRegisters);
  ExpectTenSteps(b.steps, false);  // osKind 0 but no PCI source: dividers never measured

  std::vector<Call> expected = {Read(0x80868010, 256, 256)};
  for (uint32_t level = 101; level-- > 0;) expected.push_back(Write(0x80868010, level, level));
  for (const SimStep& s : TenSteps()) {
    uint32_t level = static_cast<uint32_t>(s.level);
    expected.push_back(Write(0x80868010, level, level));
  }
  expected.push_back(Write(0x80868010, 0x0B, 0x59));
  EXPECT_EQ(rig.Calls(), expected);

  // One live CPUID per pinned level, right after its write (request 1 read the window), and no
  // other leaf: the step-register flag came from the identification leaves.
  ASSERT_EQ(rig.cpuid.leaves, std::vector<uint32_t>(101, LeafCurrentState));
  for (uint32_t k = 0; k < 101; ++k) EXPECT_EQ(rig.cpuid.requestsBefore[k], 2 + k) << k;
  // A 50 ms wait after each step's pin and one before the restore.
  std::vector<size_t> waits;
  for (size_t i = 0; i < 10; ++i) waits.push_back(1 + 101 + i + 1);
  waits.push_back(1 + 101 + 10);
  EXPECT_EQ(sleepsAfter, waits);
  EXPECT_EQ(b.steps.initialLowerLevel, 0x0B);
  EXPECT_EQ(b.steps.initialUpperLevel, 0x59);
}

TEST(Sweep, RestoresWindowWordsBitForBit) {
  sim::SimConfig config = Config(false);
  config.windowLower = 0xFFFFFFFE;
  config.windowUpper = 0x80000001;
  Rig rig(config);
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(rig.Calls().back(), Write(0x80868010, 0xFFFFFFFE, 0x80000001));
  EXPECT_EQ(rig.cpu.WindowLower(), 0xFFFFFFFEu);
  EXPECT_EQ(rig.cpu.WindowUpper(), 0x80000001u);
}

TEST(Sweep, OneReportedLevelGivesOneStep) {
  // A processor of one step reports it wherever the window is pinned.
  Rig rig(Config(false, {{42, 600, 1200, 4, 6}}));
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(b.steps.lastStep, 0);
  EXPECT_EQ(b.steps.frequencyMHz[0], 600);
  EXPECT_EQ(b.steps.level[0], 42);
  EXPECT_EQ(rig.Calls().size(), 1u + 101u + 1u + 1u);
  EXPECT_EQ(b.steps.maxStep, 0);
  EXPECT_EQ(b.steps.minStep, 0);
}

TEST(Sweep, ARepeatedLevelAfterAnotherIsANewStep) {
  // Only a change from the level recorded last adds a step: a processor whose lowest step
  // reports the level of its highest one, as pinning 100, 69 and 39 shows.
  Rig rig(Config(false, {{70, 700, 1000, 4, 6}, {40, 400, 1000, 4, 6}, {70, 700, 1000, 4, 6}}));
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(b.steps.lastStep, 2);
  EXPECT_EQ(b.steps.level[0], 70);
  EXPECT_EQ(b.steps.level[1], 40);
  EXPECT_EQ(b.steps.level[2], 70);
}

TEST(Sweep, MoreThanTenLevelsStopAtTenSteps) {
  // Sixteen steps on the levels 100 down to 85: the sweep meets every one.
  std::vector<SimStep> sixteen;
  for (int32_t level = 100; level > 84; --level) {
    sixteen.push_back({level, 200 + level, 900, 4, 6});
  }
  Rig rig(Config(false, sixteen));
  Built b = Build(rig);
  ASSERT_TRUE(b.outcome.IsOk());
  EXPECT_EQ(b.steps.lastStep, 9);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.steps.level[i], 100 - i);
  // The sweep still pins all 101 levels; then ten steps and the restore.
  EXPECT_EQ(rig.Calls().size(), 1u + 101u + 10u + 1u);
  EXPECT_EQ(b.steps.maxStep, 0);
  EXPECT_EQ(b.steps.minStep, 9);  // no step has level 0
}

TEST(Sweep, DividersComeFromPciOnlyOnThe9xFamily) {
  Rig rig(Config(false));
  NoisyPci pci(rig.cpu);
  Built b = Build(rig, &pci, OsKind::Windows9x);
  ASSERT_TRUE(b.outcome.IsOk());
  ExpectTenSteps(b.steps, true);
  EXPECT_EQ(pci.addresses, std::vector<uint32_t>(10, 0x800000FC));

  for (OsKind osKind : {OsKind::OtherNt, OsKind::Windows2000, OsKind::WindowsXp}) {
    Rig nt(Config(false));
    NoisyPci ntPci(nt.cpu);
    b = Build(nt, &ntPci, osKind);
    ASSERT_TRUE(b.outcome.IsOk());
    ExpectTenSteps(b.steps, false);
    EXPECT_TRUE(ntPci.addresses.empty());
  }
}

TEST(Sweep, ZeroPciNibblesGiveZeroFrequencies) {
  std::vector<SimStep> steps = TenSteps();
  for (SimStep& s : steps) s.cdDivider = s.sdDivider = 0;
  Rig rig(Config(false, steps));
  NoisyPci pci(rig.cpu);
  Built b = Build(rig, &pci, OsKind::Windows9x);
  ASSERT_TRUE(b.outcome.IsOk());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(b.steps.cdFrequencyMHz[i], 0u);
    EXPECT_EQ(b.steps.sdFrequencyMHz[i], 0u);
  }
}

TEST(Refusals, AnyRefusedRequestStopsAtOnceAndLeavesNoTable) {
  for (bool registers : {true, false}) {
    Rig probe(Config(registers));
    Build(probe);
    int total = static_cast<int>(probe.port.RequestCount());
    for (int k = 1; k <= total; ++k) {
      SCOPED_TRACE(testing::Message() << "registers " << registers << " request " << k);
      sim::SimConfig config = Config(registers);
      config.windowLower = 22;
      config.windowUpper = 89;
      Rig rig(config);
      rig.port.RefuseRequest(static_cast<uint32_t>(k));
      Built b = Build(rig);
      EXPECT_EQ(b.outcome.kind, SetupOutcome::Kind::RequestRefused);
      EXPECT_TRUE(b.outcome.endsProcess);
      // Nothing after it, but a sweep that has read the window gives it back as it was found;
      // when the refused request was that write-back itself, it is not sent again.
      const bool restores = !registers && k > 1 && k < total;
      EXPECT_EQ(static_cast<int>(rig.port.RequestCount()), restores ? k + 1 : k);
      if (restores) {
        EXPECT_EQ(rig.Calls().back(), Write(MsrScalingWindow, 22, 89));
      }
      if (registers || k < total) {
        EXPECT_EQ(rig.cpu.WindowLower(), 22u);
        EXPECT_EQ(rig.cpu.WindowUpper(), 89u);
      }
      EXPECT_EQ(b.steps.lastStep, -1);
      EXPECT_EQ(b.info.frequencyBitmap, "");
    }
  }
}

}  // namespace
