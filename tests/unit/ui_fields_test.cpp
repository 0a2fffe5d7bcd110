#include "base/FormatText.h"
#include "base/ParseUnsigned.h"
#include "ui/CheckValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "string_tables.h"

namespace {

// Whether the text is accepted, and the value it leaves. A rejected text must leave the value
// untouched, so the sentinel shows through.
using Parsed = std::pair<bool, uint32_t>;
Parsed Parse(const std::string& text) {
  uint32_t value = 12345;
  const bool accepted = base::ParseUnsignedField(text.c_str(), value);
  return {accepted, value};
}

TEST(ParseUnsignedField, AcceptsANumberWithBlanksAndTabsAround) {
  EXPECT_EQ(Parse("250"), Parsed(true, 250u));
  EXPECT_EQ(Parse("   100  "), Parsed(true, 100u));
  EXPECT_EQ(Parse("\t 42\t"), Parsed(true, 42u));
  EXPECT_EQ(Parse("+7"), Parsed(true, 7u));
  EXPECT_EQ(Parse("  +10000 "), Parsed(true, 10000u));
  EXPECT_EQ(Parse("007"), Parsed(true, 7u));
}

TEST(ParseUnsignedField, AcceptsZeroOnlyWhenTypedAsADigit) {
  EXPECT_EQ(Parse("0"), Parsed(true, 0u));
  EXPECT_EQ(Parse("00"), Parsed(true, 0u));
  EXPECT_EQ(Parse(" 0 "), Parsed(true, 0u));
  // A plus sign comes before the digit, so the zero does not start the text.
  EXPECT_EQ(Parse("+0"), Parsed(false, 12345u));
}

TEST(ParseUnsignedField, RejectsSignsLettersAndEmptyText) {
  uint32_t value = 0;
  for (const char* text : {"", "   ", "\t", "-5", "-0", " -1", "250ms", "ms250", "1 2", "+", "+-3",
                           "0x10", "12.5", "1e3", "5\n"}) {
    EXPECT_EQ(Parse(text), Parsed(false, 12345u)) << '"' << text << '"';
  }
  EXPECT_FALSE(base::ParseUnsignedField(nullptr, value));
}

TEST(ParseUnsignedField, NumbersBeyond32BitsReadAsTheLargestValue) {
  EXPECT_EQ(Parse("4294967295"), Parsed(true, 4294967295u));
  EXPECT_EQ(Parse("4294967296"), Parsed(true, 4294967295u));
  EXPECT_EQ(Parse("99999999999999999999"), Parsed(true, 4294967295u));
  EXPECT_EQ(Parse("2147483648"), Parsed(true, 2147483648u));
}

TEST(ParseUnsignedField, ReadsOnlyTheFirst31Characters) {
  // Whatever follows the 31st character is never looked at.
  EXPECT_EQ(Parse("5" + std::string(30, ' ') + "junk"), Parsed(true, 5u));
  EXPECT_EQ(Parse(std::string(40, '9')), Parsed(true, 4294967295u));
  // Blanks filling the first 31 characters leave no number.
  EXPECT_EQ(Parse(std::string(31, ' ') + "5"), Parsed(false, 12345u));
  // The 31st character still counts.
  EXPECT_FALSE(Parse(std::string(30, ' ') + "x").first);
  EXPECT_EQ(Parse(std::string(30, ' ') + "8"), Parsed(true, 8u));
}

TEST(CheckValue, ShowsOnlyZeroOneOrTwoAndReadsBackOneOrZero) {
  EXPECT_EQ(ui::CheckValueToShow(0), 0);
  EXPECT_EQ(ui::CheckValueToShow(1), 1);
  EXPECT_EQ(ui::CheckValueToShow(2), 2);
  EXPECT_EQ(ui::CheckValueToShow(3), 0);
  EXPECT_EQ(ui::CheckValueToShow(5), 0);
  EXPECT_EQ(ui::CheckValueToShow(-1), 0);
  EXPECT_EQ(ui::CheckValueFromState(0), 0);
  EXPECT_EQ(ui::CheckValueFromState(1), 1);
  EXPECT_EQ(ui::CheckValueFromState(2), 0);
}

}  // namespace

// The voltage text is "%.3f" as glibc prints it, ties to even included, for readings of every
// millivolt to 100 V and sampled up to the largest; msvcrt would round the ties up.
TEST(FormatVolts, PrintsWhatPrintfPrintsHereTiesIncluded) {
  auto expect = [](float volts) {
    char mine[64], printed[64];
    FormatVolts(mine, sizeof mine, volts);
    std::snprintf(printed, sizeof printed, "%.3f", static_cast<double>(volts));
    ASSERT_STREQ(mine, printed) << volts;
  };
  for (uint64_t mv = 0; mv <= 0xFFFFFFFFu; mv += mv < 100000 ? 1 : 7919) {
    expect(static_cast<float>(static_cast<double>(mv) * 0.001));
  }
  for (float volts : {0.0625f, 16384.0625f, 16384.1875f, 524288.9375f, -0.0f, -1.0625f, 2e30f}) {
    expect(volts);
  }
  char text[8];
  EXPECT_EQ(FormatVolts(text, sizeof text, 16384.0625f), 7);
  EXPECT_STREQ(text, "16384.0");  // cut to the buffer, terminated
}

// The formats msvcrt of Windows 98 and 2000 reads, and the lengths it does not.
TEST(MsvcrtFormat, RefusesTheLengthsOldMsvcrtLacks) {
  for (const char* good :
       {"%d", "%u", "%ld", "%lx", "0x%08lx", "%.3f", "%s", "%c", "100%%", "%-5d"}) {
    EXPECT_TRUE(MsvcrtFormat(good)) << good;
  }
  for (const char* bad : {"%lld", "%llu", "%zu", "%jd", "%td", "%hhd", "%Lf", "%08llx", "50%"}) {
    EXPECT_FALSE(MsvcrtFormat(bad)) << bad;
  }
}

// The conversions of a format, without flags, width and precision: "%-5d of %lu%%" gives "d lu".
std::string Conversions(const std::string& format) {
  std::string found;
  for (size_t p = 0; p < format.size(); ++p) {
    if (format[p] != '%') continue;
    ++p;
    if (p < format.size() && format[p] == '%') continue;
    p = format.find_first_not_of("-+ #0123456789*.", p);
    if (p == std::string::npos) break;
    const size_t end = format.find_first_not_of("hlLzjt", p);
    if (!found.empty()) found += ' ';
    found += format.substr(p, end == std::string::npos ? std::string::npos : end - p + 1);
    p = end == std::string::npos ? format.size() : end;
  }
  return found;
}

TEST(MsvcrtFormat, ConversionsAreReadInOrder) {
  EXPECT_EQ(Conversions("Freq: %dMHz Volt: %sV "), "d s");
  EXPECT_EQ(Conversions("%-5d of %lu%%, 0x%08lx"), "d lu lx");
  EXPECT_EQ(Conversions("no format"), "");
}

// Every text of the string tables that holds a format passes the same check as a literal one,
// and its conversions are the arguments the code hands it: a text that asks for more, or for
// others, would read what was never passed.
TEST(MsvcrtFormat, EveryStringTableFormatPassesAndTakesWhatTheCodePasses) {
  struct Format {
    const char* id;
    const char* conversions;
  };
  const Format formats[] = {
      {"IDS_OPEN_FAILED", "lx"},
      {"IDS_CHART_LABEL", "d s"},
      {"IDS_CHART_LABEL_STRIP", "d"},
      {"IDS_MEGAHERTZ", "d"},
      {"IDS_VOLTS", "s"},
      {"IDS_KILOBYTES", "d"},
      {"IDS_TOOLTIP_STEP", "d s s"},
      {"IDS_CELL_MEGAHERTZ", "d"},
      {"IDS_CELL_VOLTS", "s"},
      {"IDS_STEP_CHANGES", "u"},
      {"IDS_AVERAGE", "d"},
      {"IDS_SINCE", "s"},
      {"IDS_SAVE_FAILED", "s s"},
      {"IDS_PAGE_HEADING", "s"},
      {"304", "s"},  // the last page's heading
      {"IDS_SPACE_REQUIRED", "lu"},
      {"IDS_FOLDER_NOT_EMPTY", "s"},
      {"IDS_FOLDER_OTHER_PROGRAM", "s"},
      {"IDS_SWAP_FAILED", "d d s"},
      {"IDS_DISPLAY_NAME", "s"},
  };
  const std::vector<StringTableEntry> entries = StringTableEntries();
  int checked = 0;
  for (const StringTableEntry& entry : entries) {
    ASSERT_FALSE(entry.id.empty()) << "cannot read " << entry.script;
    if (entry.text.find('%') == std::string::npos) continue;
    SCOPED_TRACE(entry.script + ": " + entry.id + " " + entry.text);
    EXPECT_TRUE(MsvcrtFormat(entry.text.c_str()));
    const Format* known = nullptr;
    for (const Format& format : formats) {
      if (entry.id == format.id) known = &format;
    }
    ASSERT_NE(known, nullptr) << "a format the code's arguments are not listed for";
    EXPECT_EQ(Conversions(entry.text), known->conversions);
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(sizeof formats / sizeof formats[0]));
}

// The ui framework's texts are in every program's string table (the setup's wizard shows them
// too), under ids neither program uses for a text of its own.
TEST(UiTexts, EveryProgramHoldsThemUnderIdsOfTheirOwn) {
  // The string ids a header defines, by number.
  auto stringIds = [](const char* header) {
    std::vector<std::string> ids;
    std::ifstream in(std::string(VS_SOURCE_DIR) + header);
    for (std::string name, value, word; in >> word;) {
      if (word != "#define" || !(in >> name >> value)) continue;
      if (name.rfind("IDS_", 0) == 0) ids.push_back(value);
    }
    return ids;
  };
  const std::vector<std::string> ui = stringIds("/src/ui/UiResource.h");
  ASSERT_FALSE(ui.empty());
  for (const char* header : {"/src/resources/resource.h", "/src/setup/SetupResource.h"}) {
    const std::vector<std::string> own = stringIds(header);
    ASSERT_FALSE(own.empty()) << header;
    for (const std::string& id : ui) {
      EXPECT_EQ(std::count(own.begin(), own.end(), id), 0) << header << " uses " << id;
    }
  }
  // The numbered texts of the setup's script (a page's heading or text, a folder problem).
  for (const StringTableEntry& entry : StringTableEntries()) {
    if (entry.script == "/src/ui/UiResource.rc") continue;
    EXPECT_EQ(std::count(ui.begin(), ui.end(), entry.id), 0) << entry.script << ": " << entry.id;
  }
  for (const char* script : {"/src/resources/varistep.rc", "/src/setup/setup.rc"}) {
    std::ifstream in(std::string(VS_SOURCE_DIR) + script);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n#include \"ui/UiResource.rc\"\n"), std::string::npos) << script;
  }
}
