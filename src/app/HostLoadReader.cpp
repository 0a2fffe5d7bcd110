/*
 * Measures this machine's processor load from one source chosen in the constructor and read on
 * each Sample. The constructor tries per-processor times through NtQuerySystemInformation, then
 * GetSystemTimes, then the 9x usage counter under HKEY_DYN_DATA, and keeps the first that answers
 * a probe read. If none answers, Sample gives the built-in pattern. The two tick sources hand raw
 * idle and total times to busiest_.Update, which produces the returned value, while the usage
 * counter already reads as a percentage. That last source keeps usageKey_ open for the reader's
 * whole life, and the destructor closes the key and stops the counter.
 */
#include "app/HostLoadReader.h"

namespace app {

namespace {

// The processor count is derived by dividing the bytes returned by this size, so the record must
// match the system's layout exactly.
static_assert(sizeof(ProcessorPerformance) == 48, "the system's record size on both targets");
static_assert(sizeof(ProcessorPerformance) == sizeof(SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION),
              "the system's record");

// The 9x family's performance counters live under HKEY_DYN_DATA: reading a counter's name under
// StartStat starts it, StatData holds its value, StopStat stops it.
constexpr const char* UsageCounterName = "KERNEL\\CPUUsage";

uint64_t Ticks(LARGE_INTEGER value) {
  return static_cast<uint64_t>(value.QuadPart);
}

// The two 32-bit halves form one 64-bit count; for example, high 1 and low 5 give 4294967301.
uint64_t Ticks(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

// GetModuleHandleA only finds modules that are already loaded, and the registry functions are
// linked directly.
HostLoadApi HostLoadApi::System() {
  // Null where the system lacks them: the reader then falls back to the next source.
  return HostLoadApi{
      GET_WINDOWS_FUNCTION(::GetModuleHandleA("ntdll.dll"), NtQuerySystemInformation),
      GET_WINDOWS_FUNCTION(::GetModuleHandleA("kernel32.dll"), GetSystemTimes), &::RegOpenKeyExA,
      &::RegQueryValueExA, &::RegCloseKey};
}

HostLoadReader::HostLoadReader(const HostLoadApi& api) : api_(api) {
  sim::ProcessorTimes probe[sim::BusiestLoad::MaxProcessors];
  // A probe read that returns zero processors counts as no answer, so the next source is tried.
  if (api_.querySystem != nullptr && ReadPerProcessor(probe) != 0) {
    source_ = Source::PerProcessor;
  } else if (api_.systemTimes != nullptr && ReadSystemTimes(probe) != 0) {
    source_ = Source::SystemTimes;
  } else if (TouchCounter("PerfStats\\StartStat")) {
    // The StatData key stays open for every later sample, and one successful read proves that the
    // counter answers.
    if (api_.regOpen(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_QUERY_VALUE, &usageKey_) ==
            ERROR_SUCCESS &&
        ReadUsageCounter() >= 0) {
      source_ = Source::UsageCounter;
    } else {
      // Started but unreadable: stop the counter again rather than leave it running.
      if (usageKey_ != nullptr) api_.regClose(usageKey_);
      usageKey_ = nullptr;
      TouchCounter("PerfStats\\StopStat");
    }
  }
}

HostLoadReader::~HostLoadReader() {
  // Only the usage-counter source leaves usageKey_ set, so the other sources have nothing to
  // release.
  if (usageKey_ == nullptr) return;
  api_.regClose(usageKey_);
  TouchCounter("PerfStats\\StopStat");
}

// Reading the counter's value under StartStat or StopStat is the act that starts or stops it. The
// value itself is thrown away, and only whether the query succeeded is returned.
bool HostLoadReader::TouchCounter(const char* subkey) const {
  HKEY key = nullptr;
  if (api_.regOpen(HKEY_DYN_DATA, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0;
  DWORD size = sizeof value;
  LONG status = api_.regQuery(key, UsageCounterName, nullptr, nullptr,
                              reinterpret_cast<BYTE*>(&value), &size);
  api_.regClose(key);
  return status == ERROR_SUCCESS;
}

size_t HostLoadReader::ReadPerProcessor(sim::ProcessorTimes* times) const {
  ProcessorPerformance records[sim::BusiestLoad::MaxProcessors];
  ULONG returned = 0;
  // Zero is the success status; any other status yields zero processors.
  if (api_.querySystem(SystemProcessorPerformanceInformation, records, sizeof records, &returned) !=
      0)
    return 0;
  // The count comes from the bytes actually written; for example, 96 bytes give 2 processors. It
  // is capped at the buffer's size.
  size_t count = returned / sizeof(ProcessorPerformance);
  if (count > sim::BusiestLoad::MaxProcessors) count = sim::BusiestLoad::MaxProcessors;
  for (size_t i = 0; i < count; ++i) {
    times[i].idle = Ticks(records[i].idle);
    // Kernel time already includes idle time, so kernel plus user is the total that idle is
    // measured against.
    times[i].total = Ticks(records[i].kernel) + Ticks(records[i].user);
  }
  return count;
}

size_t HostLoadReader::ReadSystemTimes(sim::ProcessorTimes* times) const {
  FILETIME idle, kernel, user;
  if (!api_.systemTimes(&idle, &kernel, &user)) return 0;
  times[0].idle = Ticks(idle);
  times[0].total = Ticks(kernel) + Ticks(user);
  return 1;
}

int HostLoadReader::ReadUsageCounter() const {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (api_.regQuery(usageKey_, UsageCounterName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                    &size) != ERROR_SUCCESS ||
      size != sizeof value) {
    return -1;
  }
  // Values above 100 are clipped to 100.
  return value > 100 ? 100 : static_cast<int>(value);
}

int HostLoadReader::Sample(uint32_t nowMs) {
  sim::ProcessorTimes times[sim::BusiestLoad::MaxProcessors];
  switch (source_) {
    case Source::PerProcessor:
      return busiest_.Update(times, ReadPerProcessor(times));
    case Source::SystemTimes:
      return busiest_.Update(times, ReadSystemTimes(times));
    case Source::UsageCounter:
      return ReadUsageCounter();
    case Source::Pattern:
      break;
  }
  // The pattern source breaks out of the switch and reaches this line, as would any value the
  // switch does not list.
  return sim::PatternLoad(nowMs);
}

}  // namespace app
