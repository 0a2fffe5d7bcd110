#include "settings/Settings.h"

namespace settings {

const char* const SettingsSection = "Settings";

void LoadSettings(SettingsStore& store, Settings& settings) {
  Load(store, settings, Values);
}

void SaveSettings(SettingsStore& store, const Settings& settings) {
  Save(store, settings, Values);
}

bool SaveSettingsAfterRun(SettingsStore& store, const Settings& settings, intptr_t runResult) {
  return SaveAfterRun(store, settings, runResult, Values);
}

}  // namespace settings
