// The step table: by the step registers where the processor has them, else by sweeping the
// scaling window level by level.
#pragma once

#include "processor/Cpuid.h"
#include "processor/PciSource.h"
#include "processor/ProcessorInfo.h"
#include "processor/ProcessorState.h"
#include "processor/RegisterIo.h"
#include "processor/SetupStep.h"
#include "processor/StepTable.h"

// Start levels, the step-register flag from raw, the steps by register or by sweep, then the two
// bitmaps. cpuid serves only the sweep's live reads of the current state. pci is only read when
// osKind is 0; null means no PCI access (dividers 0). On a refused request the table is left
// empty.
SetupOutcome BuildStepTable(RegisterIo& io, const CpuidRaw& raw, CpuidSource& cpuid,
                            const PciSource* pci, SleepFn sleep, ProcessorState& state,
                            StepTable& steps, ProcessorInfo& info);
