// The system's shell and window-manager calls, as both programs put them into the platform table.
#pragma once

#include "monitor/PowerRules.h"
#include "ui/Shell.h"

namespace app {

ui::Shell SystemShell();

// The machine's own power status (kernel32 of every supported Windows has it).
class SystemPowerStatus : public monitor::PowerStatusSource {
 public:
  bool Read(uint32_t& acLineStatus, uint32_t& batteryFlag) override;
};

}  // namespace app
