/*
 * Binds the table-driven load and save rules to the program's own Values table, and names the
 * section that every value is read from and written to.
 */
#include "settings/Settings.h"

namespace settings {

const char* const SettingsSection = "Settings";

void LoadSettings(SettingsStore& store, Settings& values) {
  Load(store, values, Values);
}

void SaveSettings(SettingsStore& store, const Settings& values) {
  Save(store, values, Values);
}

// Writes nothing for a member the program does not own, such as Advanced.
void SaveSetting(SettingsStore& store, const Settings& values, int32_t Settings::*member) {
  SaveOne(store, values, member, Values);
}

bool SaveSettingsAfterRun(SettingsStore& store, const Settings& values, intptr_t runResult) {
  return SaveAfterRun(store, values, runResult, Values);
}

}  // namespace settings
