/*
 * Turns power readings and the held register values into the writes to send. The line status picks
 * a source, the automatic setting picks a policy for it, and a policy or window write is made only
 * where the held value differs. On resume, the user's policy of this run stands in when the
 * automatic rule asks for none.
 */
#include "monitor/PowerRules.h"

namespace monitor {

namespace {

constexpr uint32_t LineOffline = 0;
constexpr uint32_t LineOnline = 1;
constexpr uint32_t BatteryFlagUnknown = 255;

// Returns the first step whose level equals the word, so with duplicate levels the lowest index
// wins; a word matching no level returns previous unchanged.
int32_t StepOfLevel(const StepTable& steps, uint32_t level, int32_t previous) {
  for (int32_t i = 0; i < steps.StepCount(); ++i) {
    if (static_cast<uint32_t>(steps.level[i]) == level) return i;
  }
  return previous;
}

}  // namespace

PowerSource SourceFromLineStatus(uint32_t acLineStatus) {
  if (acLineStatus == LineOnline) return PowerSource::Mains;
  if (acLineStatus == LineOffline) return PowerSource::Battery;
  return PowerSource::Unknown;
}

bool CanFollowPowerSource(uint32_t acLineStatus, uint32_t batteryFlag) {
  // 255, an unknown battery status, has the bit too: only a known status can say there is none.
  const bool noBattery = batteryFlag != BatteryFlagUnknown && (batteryFlag & NoSystemBattery) != 0;
  return !(noBattery && SourceFromLineStatus(acLineStatus) == PowerSource::Unknown);
}

bool AutoWanted(const AutoPolicy& automatic, PowerSource source, bool& performance) {
  if (!automatic.on) return false;
  switch (source) {
    case PowerSource::Mains:
      performance = automatic.performanceOnMains;
      return true;
    case PowerSource::Battery:
      performance = automatic.performanceOnBattery;
      return true;
    case PowerSource::Unknown:
      break;
  }
  return false;
}

Writes ResumeWrites(const UserChoice& choice, const AutoPolicy& automatic, PowerSource source,
                    const HeldState& held) {
  Writes writes;
  bool wanted = false;
  bool policyWanted = AutoWanted(automatic, source, wanted);
  // Example: automatic off and the user chose Economy, so wanted is false; the write is made only
  // if the policy register was read and holds Performance.
  if (!policyWanted && choice.policyChosen) {
    policyWanted = true;
    wanted = choice.performance;
  }
  if (policyWanted && held.policyRead && held.performance != wanted) {
    writes.policy = true;
    writes.performance = wanted;
  }
  if (choice.windowChosen && held.windowRead &&
      (held.low != choice.low || held.high != choice.high)) {
    writes.window = true;
    writes.low = choice.low;
    writes.high = choice.high;
  }
  return writes;
}

Writes PowerChangeWrites(const AutoPolicy& automatic, PowerSource source, bool heldPerformance) {
  Writes writes;
  bool wanted = false;
  if (AutoWanted(automatic, source, wanted) && wanted != heldPerformance) {
    writes.policy = true;
    writes.performance = wanted;
  }
  return writes;
}

void StepsOfWindow(const StepTable& steps, uint32_t low, uint32_t high, int32_t& maxStep,
                   int32_t& minStep) {
  maxStep = StepOfLevel(steps, high, maxStep);
  minStep = StepOfLevel(steps, low, minStep);
}

}  // namespace monitor
