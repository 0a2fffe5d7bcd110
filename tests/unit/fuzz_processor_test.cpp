// Seeded random processors and drivers through identification, the serial number and both
// step-table methods: whatever the hardware answers, the table stays within its arrays and the
// outcome is consistent with what happened.
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "processor/MsrRequest.h"
#include "processor/ProcessorStart.h"

namespace {

// Stands in for the register driver, the CPUID instruction and PCI config space at once, all fed
// by the test's single generator. Every draw advances the shared sequence, so a case depends on
// every case before it. The constructor fixes traits for the whole processor, while each answer is
// drawn fresh. The public counters let the test measure how many requests a build made.
class RandomProcessor : public RegisterIo, public CpuidSource, public PciSource {
 public:
  explicit RandomProcessor(std::mt19937& rng) : rng_(rng) {
    // Zero is listed twice among four choices, so half the processors never refuse a request; the
    // rest refuse about one in 40 or one in 400.
    failOneIn_ = Pick({0u, 0u, 40u, 400u});
    goodVendor_ = Chance(9, 10);
    stepRegisters_ = Chance(1, 2);
    // One of five spreads. For example, 3 gives levels 98 to 100 that repeat often, 101 gives 0 to
    // 100, and 0 gives any word.
    levelSpread_ = Pick({1u, 3u, 12u, 101u, 0u});
  }

  // Each call counts as a request, even a refused one. The filler checks hold the code under test
  // to the two patterns it may send. Low and high start as random words, and then a register the
  // build reads gets plausible values mixed with hostile ones.
  bool ReadRegister(uint32_t msr, uint32_t lowFiller, uint32_t highFiller, uint32_t& low,
                    uint32_t& high) override {
    ++requests;
    EXPECT_EQ(lowFiller, 256u);
    EXPECT_TRUE(highFiller == 256u || highFiller == 0u);
    if (Fails()) return false;
    low = Word();
    high = Word();
    switch (msr) {
      case MsrStepSelect:
        // Mixes small indices with the all-ones word, the lone top bit and zero, so the index the
        // build takes from this word can land inside or far outside the step arrays.
        high = Pick({Below(16), Word(), 0xFFFFFFFFu, 0x80000000u, 9u, 10u, 0u});
        break;
      case MsrStepLevel:
        low = Level();
        break;
      case MsrStepFrequencyVoltage:
        // Half the time the value is a real entry of frequencyTable, which is what lets
        // CheckTable's frequency-bit check find matches.
        low = Chance(1, 2) ? static_cast<uint32_t>(frequencyTable[Below(TableSize)]) : Word();
        // When not random, the value is 600 to 2075 in steps of 25. For example, a draw of 4 gives
        // 700.
        high = Chance(1, 2) ? 600 + 25 * Below(60) : Word();
        break;
      case MsrStepDividers:
        // A third of the time the divider is zero, which exercises the zero guard that CheckTable
        // expects for the derived frequencies.
        low = Chance(1, 3) ? 0 : Pick({Below(16), Word()});
        high = Chance(1, 3) ? 0 : Pick({Below(16), Word()});
        break;
      case MsrScalingWindow:
        low = Level();
        high = Level();
        break;
      default:
        break;
    }
    return true;
  }

  // Only the step-select and scaling-window registers may be written. A select write must carry an
  // index below MaxSteps with a zero high word, and it is counted so the test can compare it with
  // StepCount.
  bool WriteRegister(uint32_t msr, uint32_t low, uint32_t high) override {
    ++requests;
    if (msr == MsrStepSelect) {
      EXPECT_LT(low, static_cast<uint32_t>(MaxSteps));
      EXPECT_EQ(high, 0u);
      ++selectWrites;
    } else {
      EXPECT_EQ(msr, MsrScalingWindow);
    }
    return !Fails();
  }

  // Any leaf not handled below returns four random words, so identification also sees garbage in
  // fields it may not expect.
  CpuidResult Query(uint32_t leaf) override {
    CpuidResult r{Word(), Word(), Word(), Word()};
    if (leaf == LeafExtendedVendor && goodVendor_) {
      std::memcpy(&r.ebx, "Corv", 4);
      std::memcpy(&r.edx, "alit", 4);
      std::memcpy(&r.ecx, "hCPU", 4);
    } else if (leaf == LeafRevision) {
      // Both flag bits are cleared from the random word before being set. Varistep support and
      // step registers therefore come from this processor's traits, not from chance bits.
      r.edx = (r.edx & ~(VaristepFlag | StepRegistersFlag)) | VaristepFlag |
              (stepRegisters_ ? StepRegistersFlag : 0);
      // One query in 50 drops Varistep support, which is how the VaristepAbsent outcome gets
      // reached.
      if (Chance(1, 50)) r.edx &= ~VaristepFlag;
    } else if (leaf == LeafCurrentState) {
      r.ecx = Level();
      if (Chance(1, 2)) r.eax = static_cast<uint32_t>(frequencyTable[Below(TableSize)]);
    } else if (leaf >= LeafBrandFirst && leaf <= LeafBrandLast && Chance(1, 4)) {
      r.eax &= 0xFFFFFF00;  // NUL-first chunk
    }
    return r;
  }

  // Only the divider address may be read. The answer is the word the test drew for this case.
  uint32_t ReadConfigDword(uint32_t address) const override {
    EXPECT_EQ(address, PciDividerAddress);
    return pciWord;
  }

  int requests = 0;
  int selectWrites = 0;
  uint32_t pciWord = 0;

 private:
  uint32_t Word() { return static_cast<uint32_t>(rng_()); }
  // The modulo means n must not be zero. Every call passes a constant or a non-empty list size.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  bool Chance(uint32_t k, uint32_t n) { return Below(n) < k; }
  uint32_t Pick(std::initializer_list<uint32_t> values) {
    return *(values.begin() + Below(static_cast<uint32_t>(values.size())));
  }
  // When failOneIn_ is zero, this never draws, so a processor that never fails consumes fewer
  // random numbers.
  bool Fails() { return failOneIn_ != 0 && Below(failOneIn_) == 0; }
  // Levels drawn from few values repeat often; levelSpread_ 0 means any word.
  uint32_t Level() { return levelSpread_ == 0 ? Word() : 100 - Below(levelSpread_); }

  std::mt19937& rng_;
  uint32_t failOneIn_;
  bool goodVendor_;
  bool stepRegisters_;
  uint32_t levelSpread_;
};

// Checks rules that must hold after any build. A refused build must end the process and leave the
// table empty. Any other build must keep every index inside the filled steps and keep each derived
// frequency equal to frequency divided by divider, or 0 for a zero divider. The frequency bits in
// state must match the table, and every slot past the last step must be zero.
void CheckTable(const StepTable& t, const ProcessorState& state, const SetupOutcome& outcome) {
  ASSERT_GE(t.lastStep, -1);
  ASSERT_LE(t.lastStep, MaxSteps - 1);
  if (outcome.kind == SetupOutcome::Kind::RequestRefused) {
    EXPECT_TRUE(outcome.endsProcess);
    EXPECT_EQ(t.lastStep, -1);
    return;
  }
  ASSERT_TRUE(outcome.IsOk());
  // A lastStep of -1 still gives a top of 0. An empty table that reports success must therefore
  // keep all four indices at 0.
  int top = t.lastStep > 0 ? t.lastStep : 0;
  for (int32_t index : {t.maxStep, t.minStep, t.initialMaxStep, t.initialMinStep}) {
    ASSERT_GE(index, 0);
    ASSERT_LE(index, top);
  }
  EXPECT_EQ(t.maxStep, t.initialMaxStep);
  EXPECT_EQ(t.minStep, t.initialMinStep);
  uint32_t frequencyBits = 0;
  for (int i = 0; i < t.StepCount(); ++i) {
    uint32_t mhz = static_cast<uint32_t>(t.frequencyMHz[i]);
    EXPECT_EQ(t.cdFrequencyMHz[i], t.cdDivider[i] == 0 ? 0 : mhz / t.cdDivider[i]);
    EXPECT_EQ(t.sdFrequencyMHz[i], t.sdDivider[i] == 0 ? 0 : mhz / t.sdDivider[i]);
    for (int j = 0; j < TableSize; ++j) {
      // Bit j is set when any step has frequencyTable[j]. Steps that share a frequency set the
      // same bit only once.
      if (t.frequencyMHz[i] == frequencyTable[j]) frequencyBits |= 1u << j;
    }
  }
  EXPECT_EQ(state.frequencyBits, frequencyBits);
  for (int i = t.StepCount(); i < MaxSteps; ++i) {
    EXPECT_EQ(t.frequencyMHz[i], 0);
    EXPECT_EQ(t.level[i], 0);
  }
}

// The fixed seed makes every run draw the same processors, so a failing case number from
// SCOPED_TRACE can be replayed.
TEST(FuzzProcessor, RandomHardwareNeverBreaksTheTable) {
  std::mt19937 rng(20240611u);
  // VS_FUZZ_CASES raises the count for the long run (scripts/fuzz); the default stays short.
  const char* knob = std::getenv("VS_FUZZ_CASES");
  // An unset, zero, negative or unparsable value falls back to 100000 cases.
  const int cases = knob != nullptr && std::atoi(knob) > 0 ? std::atoi(knob) : 100000;
  int built = 0, swept = 0, refused = 0;
  for (int n = 0; n < cases; ++n) {
    SCOPED_TRACE(n);
    RandomProcessor cpu(rng);
    ProcessorInfo info;
    ProcessorState state;
    state.osKind = static_cast<OsKind>(rng() % 4);
    cpu.pciWord = static_cast<uint32_t>(rng());
    // In one case in three there is no PCI source, so the build runs both with and without the
    // divider word.
    const PciSource* pci = rng() % 3 == 0 ? nullptr : &cpu;

    CpuidRaw raw;
    ReadCpuidRaw(cpu, CpuidStage::Identification, raw);
    SetupOutcome outcome = IdentifyProcessor(raw, info, state);
    // The name must fit 48 characters whatever the brand leaves hold, including a NUL as the first
    // byte.
    EXPECT_LE(info.cpuName.size(), 48u);
    if (outcome.kind == SetupOutcome::Kind::WrongVendor) {
      EXPECT_TRUE(outcome.endsProcess);
      continue;
    }
    EXPECT_EQ(info.cpuType.size(), 6u);
    EXPECT_EQ(info.cpuId.size(), 10u);
    if (outcome.kind == SetupOutcome::Kind::VaristepAbsent) {
      EXPECT_FALSE(outcome.endsProcess);
      continue;
    }
    ASSERT_TRUE(outcome.IsOk());

    // Reading the serial number may only be refused. No other failure kind is allowed here.
    outcome = ReadSerialNumber(cpu, cpu, raw, info);
    if (!outcome.IsOk()) {
      EXPECT_EQ(outcome.kind, SetupOutcome::Kind::RequestRefused);
      continue;
    }
    EXPECT_TRUE(info.serialDisabled ? info.serialNumber.empty() : info.serialNumber.size() == 26u);

    StepTable steps;
    // Starts from a stale value, so CheckTable's range checks catch a build that fails to set
    // lastStep.
    steps.lastStep = 55;
    int before = cpu.requests;
    outcome = BuildStepTable(cpu, raw, cpu, pci, nullptr, state, steps, info);
    int made = cpu.requests - before;
    CheckTable(steps, state, outcome);
    if (state.hasStepRegisters) {
      // With step registers, a build may make at most two requests plus four for each possible
      // step.
      EXPECT_LE(made, 2 + 4 * MaxSteps);
      if (outcome.IsOk()) {
        EXPECT_EQ(cpu.selectWrites, steps.StepCount());
      }
    } else {
      // A refused request adds the write-back of the window found at start.
      EXPECT_LE(made, 1 + 101 + MaxSteps + 1 + (outcome.IsOk() ? 0 : 1));
      if (outcome.IsOk()) {
        // A successful sweep makes exactly 1 + 101 + StepCount + 1 requests. For example, 5 steps
        // give 108.
        EXPECT_EQ(made, 1 + 101 + steps.StepCount() + 1);
      }
      swept += outcome.IsOk() ? 1 : 0;
    }
    if (outcome.IsOk()) {
      ++built;
      EXPECT_EQ(info.frequencyBitmap.size(), 10u);
      EXPECT_EQ(info.voltageBitmap.size(), 10u);
    } else {
      ++refused;
    }
    if (HasFailure()) break;  // one reported case is enough
  }
  // The generator must reach every road, not just the first failure.
  EXPECT_GT(built, cases / 2);
  // With the default 100000 cases, these floors require more than 50000 built tables, 20000 sweeps
  // and 1000 refusals.
  EXPECT_GT(swept, cases / 5);
  EXPECT_GT(refused, cases / 100);
}

}  // namespace
