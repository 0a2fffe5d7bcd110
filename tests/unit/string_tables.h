// The string tables of the resource scripts, read from the scripts themselves: the portable tests
// check and use the texts the programs carry.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct StringTableEntry {
  std::string script;
  std::string id;    // the name or number the script gives
  std::string text;  // as the script writes it, escapes unread
};

// Every one-line entry of every STRINGTABLE of the programs' scripts and the ui framework's.
inline std::vector<StringTableEntry> StringTableEntries() {
  std::vector<StringTableEntry> entries;
  for (const char* script :
       {"/src/resources/varistep.rc", "/src/setup/setup.rc", "/src/ui/UiResource.rc"}) {
    std::ifstream in(std::string(VS_SOURCE_DIR) + script);
    if (!in) entries.push_back({script, "", ""});  // a missing script shows as an unnamed entry
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
      if (line.rfind("END", 0) == 0) inTable = false;
      const size_t open = line.find('"');
      const size_t close = line.rfind('"');
      if (!inTable || open == std::string::npos || close <= open) continue;
      const size_t first = line.find_first_not_of(" \t");
      const size_t idEnd = line.find_first_of(" \t", first);
      entries.push_back(
          {script, line.substr(first, idEnd - first), line.substr(open + 1, close - open - 1)});
    }
  }
  return entries;
}

// The text of the entry with this id; empty when there is none.
inline std::string StringTableText(const std::string& id) {
  for (const StringTableEntry& entry : StringTableEntries()) {
    if (entry.id == id) return entry.text;
  }
  return std::string();
}
