// The user settings and the rules for loading and saving them, apart from where they are stored.
// Below every window that uses them: start-up loads and saves them, the monitor window saves them
// at the end of a session, and Properties changes them.
#pragma once

#include <cstdint>

#include "settings/SettingsStore.h"

namespace settings {

extern const char* const SettingsSection;

// The ten settings, named as their registry values. Every switch counts as on when nonzero.
struct Settings {
  int32_t Timer = 0;        // the sampling period in ms; 0 or less: no sampling
  int32_t AlwaysOnTop = 0;  // the monitor window stays above other windows
  int32_t AboutBox = 0;     // the About box shows while the window sets itself up
  int32_t Advanced = 0;     // the tray menu keeps CPU Information and Manual Selection
  int32_t SpdSenIcon = 0;   // the tray icon follows the speed
  int32_t StartMin = 0;     // the window starts hidden in the tray
  int32_t ShowMinMax = 0;   // the chart also draws the scaling window's limits
  int32_t AutoPolicy = 0;   // the policy follows the power source
  int32_t PolicyOnAC = 1;   // the policy remembered for mains: 1 Performance, 0 Economy
  int32_t PolicyOnBattery = 0;
};

// One stored value of a settings record `Model`. A read passes `absent` as its default; reading
// it back, or a value outside `low`..`high`, means the value is missing and the member gets
// `defaultValue`, written back at once when the program owns the value.
template <class Model>
struct Value {
  const char* name;  // the registry value
  int32_t Model::*member;
  int32_t defaultValue;
  int32_t absent;
  int32_t low;
  int32_t high;
  bool owned;  // healed and saved by the program; otherwise only ever read
};

// Every value is taken as stored unless it is the sentinel: no range is checked.
constexpr int32_t Lowest = INT32_MIN;
constexpr int32_t Highest = INT32_MAX;
constexpr int32_t AbsentSwitch = 255;
constexpr int32_t AbsentTimer = 0;

// The settings in the order they are read and then saved: a fresh start runs with a 100 ms
// period, always on top, and everything else off; the automatic policy, when turned on, starts
// with Performance on mains and Economy on battery.
inline constexpr Value<Settings> Values[] = {
    {"Advanced", &Settings::Advanced, 0, 0, Lowest, Highest, false},
    {"AlwaysOnTop", &Settings::AlwaysOnTop, 1, AbsentSwitch, Lowest, Highest, true},
    {"SpdSenIcon", &Settings::SpdSenIcon, 0, AbsentSwitch, Lowest, Highest, true},
    {"AboutBox", &Settings::AboutBox, 0, AbsentSwitch, Lowest, Highest, true},
    {"StartMin", &Settings::StartMin, 0, AbsentSwitch, Lowest, Highest, true},
    {"ShowMinMax", &Settings::ShowMinMax, 0, AbsentSwitch, Lowest, Highest, true},
    {"Timer", &Settings::Timer, 100, AbsentTimer, Lowest, Highest, true},
    // Switches of their own: anything but 0 or 1 is healed.
    {"AutoPolicy", &Settings::AutoPolicy, 0, AbsentSwitch, 0, 1, true},
    {"PolicyOnAC", &Settings::PolicyOnAC, 1, AbsentSwitch, 0, 1, true},
    {"PolicyOnBattery", &Settings::PolicyOnBattery, 0, AbsentSwitch, 0, 1, true},
};

// The rules below take any table of values of the record (the program's is `Values`).

// Reads every value of `table` in order; a missing one gets its default, written back before the
// next read when the program owns it.
template <class Model, class Table>
void Load(SettingsStore& store, Model& model, const Table& table) {
  for (const Value<Model>& value : table) {
    int32_t read = store.ReadInt(SettingsSection, value.name, value.absent);
    if (read == value.absent || read < value.low || read > value.high) {
      read = value.defaultValue;
      if (value.owned) store.WriteInt(SettingsSection, value.name, read);
    }
    model.*value.member = read;
  }
}

// Writes the values the program owns, in table order.
template <class Model, class Table>
void Save(SettingsStore& store, const Model& model, const Table& table) {
  for (const Value<Model>& value : table) {
    if (value.owned) store.WriteInt(SettingsSection, value.name, model.*value.member);
  }
}

// Writes the one value of `table` that `member` holds, as Save would.
template <class Model, class Table>
void SaveOne(SettingsStore& store, const Model& model, int32_t Model::*member, const Table& table) {
  for (const Value<Model>& value : table) {
    if (value.member == member && value.owned) {
      store.WriteInt(SettingsSection, value.name, model.*member);
    }
  }
}

// The end of a run: only the confirm result (IDOK, 1) writes the settings back. Returns whether
// it wrote.
template <class Model, class Table>
bool SaveAfterRun(SettingsStore& store, const Model& model, intptr_t runResult,
                  const Table& table) {
  constexpr intptr_t Confirmed = 1;
  if (runResult != Confirmed) return false;
  Save(store, model, table);
  return true;
}

// The program's settings over `Values`.
void LoadSettings(SettingsStore& store, Settings& values);
void SaveSettings(SettingsStore& store, const Settings& values);
// One value at once, for a switch that belongs to no dialog's OK.
void SaveSetting(SettingsStore& store, const Settings& values, int32_t Settings::*member);
bool SaveSettingsAfterRun(SettingsStore& store, const Settings& values, intptr_t runResult);

}  // namespace settings
