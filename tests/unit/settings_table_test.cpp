// The settings' load, heal and save rules. The first tests pin the program's registry traffic
// value by value; the rest check the rules against whatever table they are given, the program's
// own and one with values of the tests' own added, so a new row is covered with no other edit.
#include "settings/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using settings::Value;
using support::MemoryStore;

TEST(Settings, FirstStartWritesSixDefaultsInOrderAndNeverAdvanced) {
  MemoryStore store;
  settings::Settings s;
  settings::LoadSettings(store, s);
  const std::vector<std::string> expected = {
      "read Settings/Advanced",          "read Settings/AlwaysOnTop",
      "write Settings/AlwaysOnTop=1",    "read Settings/SpdSenIcon",
      "write Settings/SpdSenIcon=0",     "read Settings/AboutBox",
      "write Settings/AboutBox=0",       "read Settings/StartMin",
      "write Settings/StartMin=0",       "read Settings/ShowMinMax",
      "write Settings/ShowMinMax=0",     "read Settings/Timer",
      "write Settings/Timer=100",        "read Settings/AutoPolicy",
      "write Settings/AutoPolicy=0",     "read Settings/PolicyOnAC",
      "write Settings/PolicyOnAC=1",     "read Settings/PolicyOnBattery",
      "write Settings/PolicyOnBattery=0"};
  EXPECT_EQ(store.log, expected);
  EXPECT_EQ(store.values.count("Advanced"), 0u);
  EXPECT_EQ(s.Advanced, 0);
  EXPECT_EQ(s.AlwaysOnTop, 1);
  EXPECT_EQ(s.Timer, 100);
  EXPECT_EQ(s.AutoPolicy, 0);
  EXPECT_EQ(s.PolicyOnAC, 1);
  EXPECT_EQ(s.PolicyOnBattery, 0);
}

// The automatic policy's three switches take 0 and 1 only: anything else is healed.
TEST(Settings, PolicySwitchesOutsideZeroAndOneAreHealed) {
  struct Case {
    int32_t stored;
    int32_t autoPolicy, onAC, onBattery;
    bool written;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false}, {1, 1, 1, 1, false},  {2, 0, 1, 0, true},
      {-1, 0, 1, 0, true}, {255, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MemoryStore store;
    store.values = {
        {"AlwaysOnTop", 0},       {"SpdSenIcon", 0},        {"AboutBox", 0},
        {"StartMin", 0},          {"ShowMinMax", 0},        {"Timer", 100},
        {"AutoPolicy", c.stored}, {"PolicyOnAC", c.stored}, {"PolicyOnBattery", c.stored}};
    settings::Settings s;
    settings::LoadSettings(store, s);
    EXPECT_EQ(s.AutoPolicy, c.autoPolicy);
    EXPECT_EQ(s.PolicyOnAC, c.onAC);
    EXPECT_EQ(s.PolicyOnBattery, c.onBattery);
    EXPECT_EQ(store.log.size(), c.written ? 13u : 10u);
  }
}

TEST(Settings, SentinelsAreReplacedOtherValuesKeptUnchecked) {
  MemoryStore store;
  store.values = {{"Advanced", 7},   {"AlwaysOnTop", 255}, {"SpdSenIcon", 7}, {"AboutBox", 1},
                  {"StartMin", 255}, {"ShowMinMax", -3},   {"Timer", 0}};
  settings::Settings s;
  settings::LoadSettings(store, s);
  EXPECT_EQ(s.Advanced, 7);
  EXPECT_EQ(s.AlwaysOnTop, 1);
  EXPECT_EQ(store.values["AlwaysOnTop"], 1);
  EXPECT_EQ(s.SpdSenIcon, 7);
  EXPECT_EQ(s.AboutBox, 1);
  EXPECT_EQ(s.StartMin, 0);
  EXPECT_EQ(store.values["StartMin"], 0);
  EXPECT_EQ(s.ShowMinMax, -3);
  EXPECT_EQ(s.Timer, 100);
  EXPECT_EQ(store.values["Timer"], 100);
}

TEST(Settings, NegativeTimerIsKeptAndNotRewritten) {
  MemoryStore store;
  store.values = {{"AlwaysOnTop", 0}, {"SpdSenIcon", 0}, {"AboutBox", 0},
                  {"StartMin", 0},    {"ShowMinMax", 0}, {"Timer", -20},
                  {"AutoPolicy", 1},  {"PolicyOnAC", 0}, {"PolicyOnBattery", 1}};
  settings::Settings s;
  settings::LoadSettings(store, s);
  EXPECT_EQ(s.Timer, -20);
  for (const auto& entry : store.log)
    EXPECT_EQ(entry.rfind("write", 0), std::string::npos) << entry;
}

TEST(Settings, SaveWritesSixInOrder) {
  MemoryStore store;
  settings::Settings s;
  s.Advanced = 1;
  s.AlwaysOnTop = 0;
  s.SpdSenIcon = 1;
  s.AboutBox = 1;
  s.StartMin = 1;
  s.ShowMinMax = 1;
  s.Timer = 250;
  settings::SaveSettings(store, s);
  const std::vector<std::string> expected = {
      "write Settings/AlwaysOnTop=0",    "write Settings/SpdSenIcon=1",
      "write Settings/AboutBox=1",       "write Settings/StartMin=1",
      "write Settings/ShowMinMax=1",     "write Settings/Timer=250",
      "write Settings/AutoPolicy=0",     "write Settings/PolicyOnAC=1",
      "write Settings/PolicyOnBattery=0"};
  EXPECT_EQ(store.log, expected);
}

TEST(Settings, OnlyTheConfirmResultWritesBack) {
  settings::Settings s;
  s.Timer = 250;
  for (intptr_t result : {intptr_t{2}, intptr_t{0}, intptr_t{-1}}) {
    MemoryStore store;
    EXPECT_FALSE(settings::SaveSettingsAfterRun(store, s, result));
    EXPECT_TRUE(store.log.empty());
  }
  MemoryStore store;
  EXPECT_TRUE(settings::SaveSettingsAfterRun(store, s, 1));
  EXPECT_EQ(store.values["Timer"], 250);
  EXPECT_EQ(store.log.size(), 9u);
}

// ---- The rules over any table ----

// The program's record with two values of the tests' own: one the program owns, with a range,
// and one it only reads, with a range and a default of its own.
struct WithExtras : settings::Settings {
  int32_t Extra = 0;
  int32_t ReadOnlyExtra = 0;
};

constexpr Value<WithExtras> Widen(const Value<settings::Settings>& v) {
  return {v.name, v.member, v.defaultValue, v.absent, v.low, v.high, v.owned};
}

template <size_t... I>
constexpr std::array<Value<WithExtras>, sizeof...(I) + 2> Extend(std::index_sequence<I...>) {
  return {{Widen(settings::Values[I])...,
           {"Extra", &WithExtras::Extra, 7, -1, 0, 10, true},
           {"ReadOnlyExtra", &WithExtras::ReadOnlyExtra, 3, 0, 1, 5, false}}};
}

template <size_t... I>
constexpr std::array<Value<WithExtras>, sizeof...(I)> Same(std::index_sequence<I...>) {
  return {{Widen(settings::Values[I])...}};
}

constexpr auto Program = Same(std::make_index_sequence<std::size(settings::Values)>());
constexpr auto Extended = Extend(std::make_index_sequence<std::size(settings::Values)>());

bool Missing(const Value<WithExtras>& v, int32_t stored) {
  return stored == v.absent || stored < v.low || stored > v.high;
}

// The rules, checked for every row of `table` on a store holding `stored` (absent names are not
// in the store).
template <class Table>
void CheckLoadHealSave(const Table& table, const std::map<std::string, int32_t>& stored) {
  MemoryStore store;
  store.values = stored;
  WithExtras model;
  settings::Load(store, model, table);

  // Each row is read once, in order; a missing owned value is written right after its read.
  std::vector<std::string> expected;
  for (const auto& v : table) {
    SCOPED_TRACE(v.name);
    auto found = stored.find(v.name);
    const int32_t read = found == stored.end() ? v.absent : found->second;
    expected.push_back(std::string("read Settings/") + v.name);
    if (Missing(v, read)) {
      EXPECT_EQ(model.*v.member, v.defaultValue);
      if (v.owned)
        expected.push_back(std::string("write Settings/") + v.name + "=" +
                           std::to_string(v.defaultValue));
    } else {
      EXPECT_EQ(model.*v.member, read);
    }
  }
  EXPECT_EQ(store.log, expected);

  // Saving writes the owned rows, in order, from the members; the others never.
  int32_t next = 1000;
  for (const auto& v : table) model.*v.member = next++;
  store.log.clear();
  EXPECT_FALSE(settings::SaveAfterRun(store, model, 2, table));
  EXPECT_TRUE(store.log.empty());
  EXPECT_TRUE(settings::SaveAfterRun(store, model, 1, table));
  expected.clear();
  for (const auto& v : table) {
    if (v.owned)
      expected.push_back(std::string("write Settings/") + v.name + "=" +
                         std::to_string(model.*v.member));
  }
  EXPECT_EQ(store.log, expected);

  // One value saved on its own writes that value alone, and only when the program owns it.
  for (const auto& v : table) {
    store.log.clear();
    settings::SaveOne(store, model, v.member, table);
    expected.clear();
    if (v.owned)
      expected.push_back(std::string("write Settings/") + v.name + "=" +
                         std::to_string(model.*v.member));
    EXPECT_EQ(store.log, expected) << v.name;
  }
}

// Stored states every row meets: absent, its sentinel, its default, each bound and just past it.
template <class Table>
std::vector<std::map<std::string, int32_t>> StoredStates(const Table& table) {
  std::vector<std::map<std::string, int32_t>> states(1);  // nothing stored
  auto each = [&](auto pick) {
    std::map<std::string, int32_t> state;
    for (const auto& v : table) state[v.name] = pick(v);
    states.push_back(state);
  };
  each([](const auto& v) { return v.absent; });
  each([](const auto& v) { return v.defaultValue; });
  each([](const auto& v) { return v.low; });
  each([](const auto& v) { return v.high; });
  each([](const auto& v) { return v.low > INT32_MIN ? v.low - 1 : v.low; });
  each([](const auto& v) { return v.high < INT32_MAX ? v.high + 1 : v.high; });
  each([](const auto& v) { return v.absent + 1; });
  return states;
}

TEST(SettingsTable, EveryRowOfTheProgramsTableLoadsHealsAndSaves) {
  for (const auto& state : StoredStates(Program)) CheckLoadHealSave(Program, state);
}

TEST(SettingsTable, ARowAddedToTheTableIsLoadedHealedAndSavedWithNoOtherEdit) {
  for (const auto& state : StoredStates(Extended)) CheckLoadHealSave(Extended, state);
  // The added rows' own cases: out of range heals the owned one and only defaults the other.
  MemoryStore store;
  store.values = {{"Extra", 11}, {"ReadOnlyExtra", 9}};
  WithExtras model;
  settings::Load(store, model, Extended);
  EXPECT_EQ(model.Extra, 7);
  EXPECT_EQ(store.values["Extra"], 7);
  EXPECT_EQ(model.ReadOnlyExtra, 3);
  EXPECT_EQ(store.values["ReadOnlyExtra"], 9);
  store.values = {{"Extra", 4}, {"ReadOnlyExtra", 5}};
  settings::Load(store, model, Extended);
  EXPECT_EQ(model.Extra, 4);
  EXPECT_EQ(model.ReadOnlyExtra, 5);
}

// The test fixtures' defaults and the names saved come from the same table.
TEST(SettingsTable, TheTestsDefaultsAreTheTablesDefaults) {
  settings::Settings defaults = support::DefaultSettings(0);
  MemoryStore store;
  settings::Settings loaded;
  settings::LoadSettings(store, loaded);
  for (const auto& v : settings::Values) EXPECT_EQ(defaults.*v.member, loaded.*v.member) << v.name;
  EXPECT_EQ(support::SavedSettings(), store.WrittenNames());
}

}  // namespace
