// The processor and driver steps of the monitor window's set-up, each returning what happened
// instead of showing a box or ending the process: the window layer does both.
#pragma once

#include <cstdint>

#include "processor/Cpuid.h"
#include "processor/DriverLink.h"
#include "processor/DriverPath.h"
#include "processor/PciSource.h"
#include "processor/ProcessorInfo.h"
#include "processor/ProcessorState.h"
#include "processor/RegisterIo.h"
#include "processor/StepTable.h"

// Which failure happened; the window layer has the words for each.
struct SetupOutcome {
  enum class Kind : uint8_t {
    Ok,
    WrongVendor,
    VaristepAbsent,
    OpenNotSupported,  // the device answered error 50: it does not take control requests
    OpenFailed,        // any other open error, in openError
    RequestRefused,
  };

  // Eight bytes in all, which the i686 build returns in registers rather than through memory.
  Kind kind = Kind::Ok;
  // True for every failure but VaristepAbsent: the window layer then exits with status 1.
  bool endsProcess = false;
  uint32_t openError = 0;

  bool IsOk() const { return kind == Kind::Ok; }
};
static_assert(sizeof(SetupOutcome) == 8, "every set-up step returns one");

// The waits of the sweep; null means do not wait.
using SleepFn = void (*)(uint32_t ms);

constexpr uint32_t SweepSettleMs = 50;

constexpr uint32_t ErrorNotSupported = 50;

// A register word as "0x" and eight hex digits.
ShortText HexWord(uint32_t word);

SetupOutcome OkOutcome();
SetupOutcome RequestRefusedOutcome();

// Executes the leaves of one stage, each once, in slot order, into raw: the only place set-up
// executes an identification leaf.
void ReadCpuidRaw(CpuidSource& cpuid, CpuidStage stage, CpuidRaw& raw);

// The vendor leaf spells "CorvalithCPU" exactly.
bool IsCorvalith(const CpuidRaw& raw);

// Vendor check, identification texts (all but serialNumber and the bitmaps), model, voltage
// table and the Varistep flag, all decoded from the identification stage's leaves.
SetupOutcome IdentifyProcessor(const CpuidRaw& raw, ProcessorInfo& info, ProcessorState& state);

SetupOutcome OpenDriver(DriverLink& driver, const DriverPath& path);

// Register 0x119, then the serial number stage's leaf into raw when the number is enabled.
SetupOutcome ReadSerialNumber(RegisterIo& io, CpuidSource& cpuid, CpuidRaw& raw,
                              ProcessorInfo& info);

// Start levels, the step-register flag from raw, the steps by register or by sweep, then the two
// bitmaps. cpuid serves only the sweep's live reads of the current state. pci is only read when
// osKind is 0; null means no PCI access (dividers 0). On a refused request the table is left
// empty.
SetupOutcome BuildStepTable(RegisterIo& io, const CpuidRaw& raw, CpuidSource& cpuid,
                            const PciSource* pci, SleepFn sleep, ProcessorState& state,
                            StepTable& steps, ProcessorInfo& info);

SetupOutcome ReadPolicy(RegisterIo& io, bool& performance);

// The steps above in set-up's order: identification, driver open, serial number, step table,
// policy. Stops at the first step that does not succeed and returns its outcome. The raw CPUID
// record lives here, for set-up only.
SetupOutcome StartProcessor(CpuidSource& cpuid, DriverLink& driver, const DriverPath& path,
                            const PciSource* pci, SleepFn sleep, ProcessorInfo& info,
                            ProcessorState& state, StepTable& steps, bool& performance);
