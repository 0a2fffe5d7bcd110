// The fuzz target over identification and both step-table methods: a simulated processor whose
// CPUID and register answers the input may pass, refuse or replace.
#pragma once

#include "FuzzBytes.h"
#include "processor/MsrRequest.h"
#include "processor/ProcessorStart.h"
#include "sim/SimProcessor.h"

namespace fuzz {

// A simulated processor whose answers the input may replace: each CPUID query and each register
// request first takes a control byte that passes the real answer through, refuses the request,
// or substitutes words from the input.
class TamperedProcessor : public CpuidSource, public RegisterIo, public PciSource {
 public:
  TamperedProcessor(sim::SimProcessor& inner, Bytes& in) : inner_(inner), in_(in) {}

  // The real answer is always taken first. A control byte from 0xC0 up replaces all four words,
  // 0xA0 to 0xBF flips bits of eax and edx only, and anything lower passes the answer through.
  CpuidResult Query(uint32_t leaf) override {
    CpuidResult r = inner_.Query(leaf);
    uint8_t control = in_.Byte();
    if (control >= 0xC0) {
      r = CpuidResult{in_.Word(), in_.Word(), in_.Word(), in_.Word()};
    } else if (control >= 0xA0) {
      r.eax ^= in_.Word();
      r.edx ^= in_.Word();
    }
    return r;
  }

  bool ReadRegister(uint32_t msr, uint32_t, uint32_t, uint32_t& low, uint32_t& high) override {
    // The count goes up before the control byte is read, so refused reads and writes count as
    // well.
    ++requests;
    uint8_t control = in_.Byte();
    // 0xE0 to 0xEF refuses the read. 0xF0 and up supplies both halves from the input without
    // touching the simulator. Anything lower reads the simulated register.
    if (control >= 0xE0 && control < 0xF0) return false;
    if (control >= 0xF0) {
      low = in_.Word();
      high = in_.Word();
      return true;
    }
    return inner_.ReadMsr(msr, low, high);
  }

  bool WriteRegister(uint32_t msr, uint32_t low, uint32_t high) override {
    ++requests;
    // An out-of-range select is noted before the control byte, so it is caught even when the write
    // is then refused.
    if (msr == MsrStepSelect && low >= static_cast<uint32_t>(MaxSteps)) selectOutOfRange = true;
    uint8_t control = in_.Byte();
    // Every control from 0xE0 up refuses the write. Below that the simulator gets the write, and
    // it is reported as done.
    if (control >= 0xE0) return false;
    inner_.WriteMsr(msr, low, high);
    return true;
  }

  // Every address answers with the same word, which the input chooses.
  uint32_t ReadConfigDword(uint32_t) const override { return pciWord; }

  int requests = 0;
  bool selectOutOfRange = false;
  uint32_t pciWord = 0;

 private:
  sim::SimProcessor& inner_;
  Bytes& in_;
};

inline const char* CheckStepTable(const StepTable& t, const SetupOutcome& outcome) {
  // The failure texts come back in checking order, so a target reports the first rule broken. On
  // success, a lastStep of -1 still allows index 0 for the four limits.
  if (t.lastStep < -1 || t.lastStep > MaxSteps - 1) return "lastStep outside the arrays";
  if (!outcome.IsOk()) {
    if (!outcome.endsProcess) return "a refused request did not end set-up";
    if (t.lastStep != -1) return "a refused request left steps behind";
    return nullptr;
  }
  int top = t.lastStep > 0 ? t.lastStep : 0;
  for (int32_t index : {t.maxStep, t.minStep, t.initialMaxStep, t.initialMinStep}) {
    if (index < 0 || index > top) return "a limit step index outside the table";
  }
  for (int i = 0; i < t.StepCount(); ++i) {
    uint32_t mhz = static_cast<uint32_t>(t.frequencyMHz[i]);
    // A divider of 0 must give 0. Otherwise the value is the integer quotient, for example 600 MHz
    // with divider 4 gives 150.
    if (t.cdFrequencyMHz[i] != (t.cdDivider[i] == 0 ? 0 : mhz / t.cdDivider[i])) {
      return "CD frequency is not MHz / divider";
    }
    if (t.sdFrequencyMHz[i] != (t.sdDivider[i] == 0 ? 0 : mhz / t.sdDivider[i])) {
      return "SD frequency is not MHz / divider";
    }
  }
  for (int i = t.StepCount(); i < MaxSteps; ++i) {
    // Slots from StepCount() up to MaxSteps must keep their zero frequency and level.
    if (t.frequencyMHz[i] != 0 || t.level[i] != 0) return "a step past lastStep was written";
  }
  return nullptr;
}

inline const char* FuzzProcessorSetup(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  constexpr int Profiles = 8;
  sim::SimProcessor processor(static_cast<sim::Profile>(in.Below(Profiles)));
  TamperedProcessor cpu(processor, in);
  ProcessorState state;
  state.osKind = static_cast<OsKind>(in.Below(4));
  cpu.pciWord = in.Word();
  // The low bit decides whether BuildStepTable gets a PCI source or null, so both of its paths get
  // exercised.
  const PciSource* pci = (in.Byte() & 1) != 0 ? &cpu : nullptr;
  ProcessorInfo info;

  CpuidRaw raw;
  ReadCpuidRaw(cpu, CpuidStage::Identification, raw);
  SetupOutcome outcome = IdentifyProcessor(raw, info, state);
  if (info.cpuName.size() > 48) return "brand name longer than its 48 bytes";
  if (outcome.kind == SetupOutcome::Kind::WrongVendor) {
    // A wrong vendor must end set-up, and it is checked before the lengths of the type and id
    // texts.
    return outcome.endsProcess ? nullptr : "a wrong vendor did not end set-up";
  }
  if (info.cpuType.size() != 6) return "CPU type is not six characters";
  if (info.cpuId.size() != 10) return "CPU id is not ten characters";
  if (outcome.kind == SetupOutcome::Kind::VaristepAbsent) {
    // A missing feature must not end set-up, and the target stops there.
    return outcome.endsProcess ? "a missing feature ended set-up" : nullptr;
  }
  if (!outcome.IsOk()) return "identification failed in an unexpected way";

  outcome = ReadSerialNumber(cpu, cpu, raw, info);
  if (!outcome.IsOk()) {
    return outcome.kind == SetupOutcome::Kind::RequestRefused && outcome.endsProcess
               ? nullptr
               : "serial number failure is not a refused request";
  }
  if (info.serialDisabled ? !info.serialNumber.empty() : info.serialNumber.size() != 26) {
    return "serial number text of the wrong length";
  }

  StepTable steps;
  // Only the requests made by BuildStepTable are counted toward the limit below.
  int before = cpu.requests;
  outcome = BuildStepTable(cpu, raw, cpu, pci, nullptr, state, steps, info);
  int made = cpu.requests - before;
  if (const char* broken = CheckStepTable(steps, outcome)) return broken;
  if (cpu.selectOutOfRange) return "a step select past the table";
  // A refused sweep adds the write-back of the window found at start.
  int most =
      state.hasStepRegisters ? 2 + 4 * MaxSteps : 1 + 101 + MaxSteps + 1 + (outcome.IsOk() ? 0 : 1);
  // With MaxSteps 10, the limit is 2 + 4·10 = 42 requests when step registers exist. Without them
  // it is 1 + 101 + 10 + 1 = 113, or 114 when the outcome failed.
  if (made > most) return "more requests than the method needs";
  if (outcome.IsOk() && (info.frequencyBitmap.size() != 10 || info.voltageBitmap.size() != 10)) {
    return "a bitmap text of the wrong length";
  }
  if (!outcome.IsOk()) return nullptr;

  bool performance = false;
  // ReadPolicy is reached only after a successful table. A refusal there must end set-up.
  outcome = ReadPolicy(cpu, performance);
  if (!outcome.IsOk() && !outcome.endsProcess) return "a refused policy read did not end set-up";
  return nullptr;
}

}  // namespace fuzz
