// Where the processor spent its time: each sampling tick credits the time since the previous one
// to the step shown until then, counts the changes of the shown step and keeps the latest changes
// in a fixed ring. Plain integers and no allocation, so the tick stays a few additions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/PowerSource.h"
#include "processor/StepTable.h"

namespace dialogs {

constexpr int HistorySize = 4096;
constexpr int NoStep = -1;

struct LocalTime {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

// One change of the shown step. The step table does not change during a run, so the index stands
// for the step's frequency and voltage.
struct StepChange {
  LocalTime time;
  uint8_t step;
  bool performance;
  PowerSource source;
};

class StepStatistics {
 public:
  StepStatistics();

  // A sampling tick at `now` (milliseconds of a counter that wraps) that found `step`, or NoStep
  // when the reading matched no step. True when the shown step changed, and on the first tick
  // after the start or a Reset: the caller then records the change.
  bool Tick(uint32_t now, int step) {
    // A tick with no step knows nothing of the interval it ends: it credits nothing.
    const bool found = step >= 0 && step < MaxSteps;
    if (found && counting_ && shown_ != NoStep)
      time_[shown_] += static_cast<uint32_t>(now - lastTick_);
    lastTick_ = now;
    counting_ = true;
    if (!found || (step == shown_ && !fresh_)) return false;
    shown_ = step;
    fresh_ = false;
    ++changes_;
    return true;
  }
  void Record(const StepChange& change);
  // Sampling stopped: the gap until the next tick is not credited to any step.
  void Pause() { counting_ = false; }
  // Zeroes the times, the count and the history; counting goes on from `now`.
  void Reset(uint32_t now, const LocalTime& since);

  uint64_t TimeAt(int step) const { return step >= 0 && step < MaxSteps ? time_[step] : 0; }
  uint64_t TotalTime() const;
  uint32_t Changes() const { return changes_; }
  const LocalTime& Since() const { return since_; }
  int HistoryCount() const { return count_; }
  // The change `i` places after the oldest one kept.
  const StepChange& HistoryAt(int i) const { return history_[(head_ + i) & (HistorySize - 1)]; }
  // The mean frequency weighted by the time at each step, rounded; 0 before any time is counted.
  int32_t AverageMHz(const StepTable& steps) const;
  // Each step's share of the time in tenths of a percent, within a tenth of the exact share and
  // adding up to exactly 1000 once any time is counted.
  void Shares(const StepTable& steps, int32_t (&tenths)[MaxSteps]) const;

 private:
  uint64_t time_[MaxSteps];
  uint32_t changes_;
  uint32_t lastTick_;
  int shown_;
  bool counting_;
  bool fresh_;
  LocalTime since_;
  int head_;
  int count_;
  // Not cleared at start: only the first count_ entries from head_ are ever read.
  StepChange history_[HistorySize];
};

// The saved history's first line. The file is read by other programs, so neither it nor the words
// of the lines follow the language of the program's texts.
constexpr char HistoryHeader[] = "Time,Frequency (MHz),Voltage (V),Policy,Power source\r\n";
// One CSV line of a change, CRLF included: "YYYY-MM-DD hh:mm:ss,MHz,volts,policy,source".
// Returns its length; 0 when the step is not in the table or the line does not fit.
int HistoryLine(const StepChange& change, const StepTable& steps, char* line, size_t size);
// A local time as "YYYY-MM-DD hh:mm:ss", as the history has it.
int FormatLocalTime(char* text, size_t size, const LocalTime& time);
// A counted time as h:mm:ss, whole seconds rounded down.
int FormatDuration(char* text, size_t size, uint64_t milliseconds);
// Tenths of a percent as "12.5%".
int FormatShare(char* text, size_t size, int32_t tenths);

}  // namespace dialogs
