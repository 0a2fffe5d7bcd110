// What the program writes to the processor when the machine wakes up or its power source changes:
// the user's choices of this run and the automatic policy, against what the registers hold. Plain
// rules over numbers; the window reads the registers, asks these rules and sends the writes.
#pragma once

#include <cstdint>

#include "base/PowerSource.h"
#include "processor/StepTable.h"

namespace monitor {

using ::PowerSource;

// Where the power status comes from: the system's in the programs, a fake in tests.
class PowerStatusSource {
 public:
  virtual ~PowerStatusSource() = default;
  // The line status and battery flag as the system reports them; false when it cannot tell.
  virtual bool Read(uint32_t& acLineStatus, uint32_t& batteryFlag) = 0;
};

// The system's line status: 1 on mains, 0 on battery, anything else unknown.
PowerSource SourceFromLineStatus(uint32_t acLineStatus);
// The system's battery flag 128: no battery. Without a battery and a known line there is nothing
// to follow.
constexpr uint32_t NoSystemBattery = 128;
bool CanFollowPowerSource(uint32_t acLineStatus, uint32_t batteryFlag);

// What the user decided during this run; nothing is assumed from earlier runs.
struct UserChoice {
  bool policyChosen = false;
  bool performance = false;
  bool windowChosen = false;
  uint32_t low = 0;  // the scaling window's words as Manual Selection writes them
  uint32_t high = 0;
};

// The automatic policy's settings: on, and the policy remembered for each source.
struct AutoPolicy {
  bool on = false;
  bool performanceOnMains = true;
  bool performanceOnBattery = false;
};

// What the registers were read to hold; a refused read leaves its register alone.
struct HeldState {
  bool policyRead = false;
  bool performance = false;
  bool windowRead = false;
  uint32_t low = 0;
  uint32_t high = 0;
};

struct Writes {
  bool policy = false;
  bool performance = false;
  bool window = false;
  uint32_t low = 0;
  uint32_t high = 0;
};

// The policy the automatic rule asks for on this source; false when it asks for none (off, or the
// source unknown).
bool AutoWanted(const AutoPolicy& automatic, PowerSource source, bool& performance);

// After a wake-up: the automatic policy where it asks for one, else the user's policy of this run;
// the user's window of this run. Each is written only where its register was read and lost it.
Writes ResumeWrites(const UserChoice& choice, const AutoPolicy& automatic, PowerSource source,
                    const HeldState& held);

// At set-up and on a change of power source: only the automatic policy, where it differs.
Writes PowerChangeWrites(const AutoPolicy& automatic, PowerSource source, bool heldPerformance);

// The steps whose levels bound the window (high: the upper limit, maxStep); a word that is no
// step's level leaves its index as it was.
void StepsOfWindow(const StepTable& steps, uint32_t low, uint32_t high, int32_t& maxStep,
                   int32_t& minStep);

}  // namespace monitor
