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
#include "processor/StepTableBuilder.h"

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

SetupOutcome ReadPolicy(RegisterIo& io, bool& performance);

// The steps above in set-up's order: identification, driver open, serial number, step table,
// policy. Stops at the first step that does not succeed and returns its outcome. The raw CPUID
// record lives here, for set-up only.
SetupOutcome StartProcessor(CpuidSource& cpuid, DriverLink& driver, const DriverPath& path,
                            const PciSource* pci, SleepFn sleep, ProcessorInfo& info,
                            ProcessorState& state, StepTable& steps, bool& performance);
