// The identification gathered once at set-up and shown by CPU Information: texts, and the L2
// cache's size as a number, which the window shows with the unit of its string table.
#pragma once

#include <cstdint>

#include "base/FixedText.h"

struct ProcessorInfo {
  ShortText cpuId;
  ShortText xtlVersion;
  ShortText frequencyBitmap;
  uint32_t l2CacheKbytes = 0;
  ShortText cpuName;
  ShortText cpuRevision;
  ShortText cpuType;
  ShortText serialNumber;  // empty when the processor's serial number is disabled
  bool serialDisabled = false;
  ShortText voltageBitmap;
};
