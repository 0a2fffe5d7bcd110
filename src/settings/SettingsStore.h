// Where settings live: read an integer with a default, write an integer. The registry profile is
// the real one; tests use an in-memory store.
#pragma once

#include <cstdint>

namespace settings {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int32_t ReadInt(const char* section, const char* name, int32_t defaultValue) = 0;
  virtual void WriteInt(const char* section, const char* name, int32_t value) = 0;
};

}  // namespace settings
