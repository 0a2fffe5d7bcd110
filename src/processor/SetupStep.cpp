/*
 * Builds the shared outcomes and word text: an ok outcome is just the default-constructed one, and
 * a refused request always ends the process.
 */
#include "processor/SetupStep.h"

#include "base/FormatText.h"

ShortText HexWord(uint32_t word) {
  char text[16];
  FormatText(text, sizeof text, "0x%08lx", static_cast<unsigned long>(word));
  return text;
}

SetupOutcome OkOutcome() {
  return SetupOutcome{};
}

SetupOutcome RequestRefusedOutcome() {
  SetupOutcome outcome;
  outcome.kind = SetupOutcome::Kind::RequestRefused;
  outcome.endsProcess = true;
  return outcome;
}
