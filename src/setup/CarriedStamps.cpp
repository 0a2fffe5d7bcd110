// The uninstaller's stamps of the files its setup carries, made when they were built.
#include <cstring>

#include "setup/Places.h"

namespace setup {

namespace {

struct Carried {
  const char* name;
  uint32_t size;
  uint32_t crc;
};

const Carried CarriedFiles[] = {
#include "CarriedStamps.inc"
};

}  // namespace

bool CarriedStamp(const char* name, FileStamp& stamp) {
  for (const Carried& file : CarriedFiles) {
    if (std::strcmp(file.name, name) != 0) continue;
    stamp.size = file.size;
    stamp.crc = file.crc;
    return true;
  }
  return false;
}

}  // namespace setup
