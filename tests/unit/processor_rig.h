// The processor tests' processor: the simulator behind its driver, which logs every register
// request, and the raw CPUID record set-up reads from it. The CPUID queries made through the rig
// and the sweep's waits are noted with the number of requests made before each.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "processor/DriverLink.h"
#include "processor/MsrRequest.h"
#include "processor/ProcessorStart.h"
#include "sim/SimDriverPort.h"
#include "sim/SimProcessor.h"
#include "support/PrintText.h"

namespace processor_test {

using sim::SimStep;

struct Call {
  bool write;
  uint32_t msr, low, high;
  bool operator==(const Call& o) const {
    return write == o.write && msr == o.msr && low == o.low && high == o.high;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << (c.write ? "write " : "read ") << std::hex << c.msr << " " << c.low << " " << c.high;
}

inline Call Read(uint32_t msr, uint32_t low, uint32_t high) {
  return Call{false, msr, low, high};
}
inline Call Write(uint32_t msr, uint32_t low, uint32_t high) {
  return Call{true, msr, low, high};
}

// The default profile's ten steps, highest first.
inline std::vector<SimStep> TenSteps() {
  const sim::SimSteps steps = sim::ProfileConfig(sim::Profile::Default).steps;
  return std::vector<SimStep>(steps.begin(), steps.end());
}

// The default processor with these steps (highest first), the registers reporting all of them.
inline sim::SimConfig Config(bool stepRegisters = true,
                             const std::vector<SimStep>& steps = TenSteps()) {
  sim::SimConfig config = sim::ProfileConfig(sim::Profile::Default);
  config.stepRegisters = stepRegisters;
  config.steps.clear();
  for (const SimStep& s : steps) config.steps.push_back(s);
  config.reportedLastStep = static_cast<uint32_t>(steps.size() - 1);
  return config;
}

// The processor's CPUID as set-up sees it: each query noted with the requests before it.
class LiveCpuid : public CpuidSource {
 public:
  LiveCpuid(sim::SimProcessor& cpu, const sim::SimDriverPort& port) : cpu_(cpu), port_(port) {}
  CpuidResult Query(uint32_t leaf) override {
    leaves.push_back(leaf);
    requestsBefore.push_back(port_.RequestCount());
    return cpu_.Query(leaf);
  }

  std::vector<uint32_t> leaves;
  std::vector<uint32_t> requestsBefore;

 private:
  sim::SimProcessor& cpu_;
  const sim::SimDriverPort& port_;
};

// The simulated processor with its driver open on the NT path.
struct Rig {
  explicit Rig(const sim::SimConfig& config = Config())
      : cpu(config), port(cpu), link(port), cpuid(cpu, port) {
    EXPECT_TRUE(link.Open(ChooseDriverPath(VersionFields{2, 5, 1})));
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Every register request the driver received, in order.
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    for (const sim::SimDriverPort::Logged& r : port.Log()) {
      calls.push_back(Call{!r.isRead, r.request.msr, r.request.low, r.request.high});
    }
    return calls;
  }

  sim::SimProcessor cpu;
  sim::SimDriverPort port;
  DriverLink link;
  LiveCpuid cpuid;
};

// The simulator's host-bridge register with every other bit set: only the divider nibbles count.
class NoisyPci : public PciSource {
 public:
  explicit NoisyPci(const sim::SimProcessor& cpu) : inner_(cpu) {}
  uint32_t ReadConfigDword(uint32_t address) const override {
    addresses.push_back(address);
    return 0xFF00FFFF | inner_.ReadConfigDword(address);
  }
  mutable std::vector<uint32_t> addresses;

 private:
  sim::SimPci inner_;
};

// Sleeps are recorded as the number of register requests made before each one.
inline std::vector<size_t> sleepsAfter;
inline const sim::SimDriverPort* sleeping = nullptr;
inline void RecordSleep(uint32_t ms) {
  EXPECT_EQ(ms, 50u);
  sleepsAfter.push_back(sleeping->RequestCount());
}

struct Built {
  SetupOutcome outcome;
  StepTable steps;
  ProcessorState state;
  ProcessorInfo info;
};

// The step table as set-up builds it, from the identification leaves read first.
inline Built Build(Rig& rig, const PciSource* pci = nullptr, OsKind osKind = OsKind::Windows9x,
                   VoltageTable table = VoltageTable::B) {
  Built b;
  b.state.osKind = osKind;
  b.state.voltageTable = table;
  b.steps.lastStep = 77;  // stale contents must not survive
  CpuidRaw raw;
  ReadCpuidRaw(rig.cpu, CpuidStage::Identification, raw);
  sleepsAfter.clear();
  sleeping = &rig.port;
  b.outcome = BuildStepTable(rig.link, raw, rig.cpuid, pci, RecordSleep, b.state, b.steps, b.info);
  return b;
}

inline float Volts(uint32_t mv) {
  return static_cast<float>(mv * 0.001);
}

inline void ExpectTenSteps(const StepTable& t, bool dividers) {
  std::vector<SimStep> expected = TenSteps();
  ASSERT_EQ(t.lastStep, 9);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.level[i], expected[i].level);
    EXPECT_EQ(t.frequencyMHz[i], expected[i].mhz);
    EXPECT_EQ(t.voltage[i], Volts(expected[i].millivolts));
    uint32_t cd = dividers ? expected[i].cdDivider : 0, sd = dividers ? expected[i].sdDivider : 0;
    EXPECT_EQ(t.cdDivider[i], cd);
    EXPECT_EQ(t.sdDivider[i], sd);
    EXPECT_EQ(t.cdFrequencyMHz[i], cd == 0 ? 0 : static_cast<uint32_t>(expected[i].mhz) / cd);
    EXPECT_EQ(t.sdFrequencyMHz[i], sd == 0 ? 0 : static_cast<uint32_t>(expected[i].mhz) / sd);
  }
}

}  // namespace processor_test
