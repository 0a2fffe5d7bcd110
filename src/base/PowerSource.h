// Where the machine's power comes from, as far as the system tells. Below every folder: the
// power rules follow it and the step history records it.
#pragma once

#include <cstdint>

enum class PowerSource : int32_t { Unknown = 0, Mains = 1, Battery = 2 };
