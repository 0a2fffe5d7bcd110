/*
 * Picks the 9x driver path for any version outside the NT family and the NT path otherwise; the
 * second overload also records the kind of Windows before choosing.
 */
#include "processor/DriverPath.h"

#include "processor/ProcessorState.h"

DriverPath ChooseDriverPath(const VersionFields& version) {
  if (!IsNtFamily(version)) {
    return DriverPath{DevicePath9x, ControlCode9x, OpenFlags9x};
  }
  return DriverPath{DevicePathNt, ControlCodeNt, OpenFlagsNt};
}

DriverPath ChooseDriverPath(const VersionFields& version, ProcessorState& state) {
  state.osKind = KindOfWindows(version);
  return ChooseDriverPath(version);
}
