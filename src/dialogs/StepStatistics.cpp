#include "dialogs/StepStatistics.h"

#include "base/FormatText.h"

namespace dialogs {

static_assert((HistorySize & (HistorySize - 1)) == 0, "the ring's index wraps with a mask");

StepStatistics::StepStatistics()
    : time_(),
      changes_(0),
      lastTick_(0),
      shown_(NoStep),
      counting_(false),
      fresh_(true),
      since_(),
      head_(0),
      count_(0) {}

void StepStatistics::Record(const StepChange& change) {
  // Full, the newest takes the oldest one's place.
  history_[(head_ + count_) & (HistorySize - 1)] = change;
  if (count_ < HistorySize) {
    ++count_;
  } else {
    head_ = (head_ + 1) & (HistorySize - 1);
  }
}

void StepStatistics::Reset(uint32_t now, const LocalTime& since) {
  for (uint64_t& t : time_) t = 0;
  changes_ = 0;
  head_ = 0;
  count_ = 0;
  since_ = since;
  fresh_ = true;
  // The step shown goes on; only its time before now is dropped.
  lastTick_ = now;
}

uint64_t StepStatistics::TotalTime() const {
  uint64_t total = 0;
  for (uint64_t t : time_) total += t;
  return total;
}

// The figures are worked out in double precision: exact for any count of milliseconds below 2^53,
// and the i686 programs carry no 64-bit division routines for them.
int32_t StepStatistics::AverageMHz(const StepTable& steps) const {
  double total = 0;
  double weighted = 0;
  for (int i = 0; i < steps.StepCount(); ++i) {
    total += static_cast<double>(time_[i]);
    weighted += static_cast<double>(time_[i]) * steps.frequencyMHz[i];
  }
  if (total <= 0) return 0;
  return static_cast<int32_t>(weighted / total + 0.5);
}

void StepStatistics::Shares(const StepTable& steps, int32_t (&tenths)[MaxSteps]) const {
  const int count = steps.StepCount();
  double total = 0;
  for (int i = 0; i < count; ++i) total += static_cast<double>(time_[i]);
  // Each share is the rounded running total less the one before it: no share is more than a
  // tenth off, a step with no time gets none, and they add up to exactly 1000.
  double running = 0;
  int32_t given = 0;
  for (int i = 0; i < MaxSteps; ++i) {
    tenths[i] = 0;
    if (i >= count || total <= 0) continue;
    running += static_cast<double>(time_[i]);
    const int32_t upTo = static_cast<int32_t>(running * 1000 / total + 0.5);
    tenths[i] = upTo - given;
    given = upTo;
  }
}

int HistoryLine(const StepChange& change, const StepTable& steps, char* line, size_t size) {
  if (!steps.Contains(change.step)) return 0;
  char volts[16];
  FormatVolts(volts, sizeof volts, steps.voltage[change.step]);
  const char* source = change.source == PowerSource::Mains     ? "AC"
                       : change.source == PowerSource::Battery ? "Battery"
                                                               : "Unknown";
  char time[24];
  FormatLocalTime(time, sizeof time, change.time);
  const int length = FormatText(line, size, "%s,%d,%s,%s,%s\r\n", time,
                                static_cast<int>(steps.frequencyMHz[change.step]), volts,
                                change.performance ? "Performance" : "Economy", source);
  // A cut line would end the file without its line end.
  if (static_cast<size_t>(length) + 1 >= size) return 0;
  return length;
}

int FormatLocalTime(char* text, size_t size, const LocalTime& t) {
  return FormatText(text, size, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{t.year},
                    unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                    unsigned{t.second});
}

int FormatDuration(char* text, size_t size, uint64_t milliseconds) {
  // Whole seconds fit 32 bits for 136 years of counting.
  const uint32_t seconds = static_cast<uint32_t>(static_cast<double>(milliseconds) / 1000);
  return FormatText(text, size, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int FormatShare(char* text, size_t size, int32_t tenths) {
  return FormatText(text, size, "%d.%d%%", static_cast<int>(tenths / 10),
                    static_cast<int>(tenths % 10));
}

}  // namespace dialogs
