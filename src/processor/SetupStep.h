// What every set-up step of the processor shares: the outcome it returns, the sweep's wait, and
// the register word as text.
#pragma once

#include <cstdint>

#include "base/FixedText.h"

// Which failure happened; the window layer has the words for each.
struct SetupOutcome {
  enum class Kind : uint8_t {
    Ok,
    WrongVendor,
    VaristepAbsent,
    OpenNotSupported,  // the device answered error 50: it does not take control requests
    OpenFailed,        // any other open error, in openError
    RequestRefused,
  };

  // Eight bytes in all, which the i686 build returns in registers rather than through memory.
  Kind kind = Kind::Ok;
  // True for every failure but VaristepAbsent: the window layer then exits with status 1.
  bool endsProcess = false;
  uint32_t openError = 0;

  bool IsOk() const { return kind == Kind::Ok; }
};
static_assert(sizeof(SetupOutcome) == 8, "every set-up step returns one");

// The waits of the sweep; null means do not wait.
using SleepFn = void (*)(uint32_t ms);

constexpr uint32_t SweepSettleMs = 50;

constexpr uint32_t ErrorNotSupported = 50;

// A register word as "0x" and eight hex digits.
ShortText HexWord(uint32_t word);

SetupOutcome OkOutcome();
SetupOutcome RequestRefusedOutcome();
