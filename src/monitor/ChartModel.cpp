/*
 * Works out the stripchart's geometry and per-tick state without drawing anything: where each step
 * sits in each view, which column the sweep is in, which step a reading matches, and what the
 * label and tooltip say. SetUp fixes the chart rectangle and lays out the framed view. Relayout
 * sets how many of the ChartPoints columns fit and parks the sweep at their end, so the next
 * BeginTick reports a blank chart. Each tick then calls BeginTick, optionally PlaceLimits, and
 * EndTick, which advances chartX.
 */
#include "monitor/ChartModel.h"

#include <cstring>

#include "base/FormatText.h"

namespace monitor {

namespace {

// First step whose value matches, or `fallback` when none does; never looks past the table.
template <typename T, typename V>
int32_t FindStep(const T (&values)[MaxSteps], int lastStep, V wanted, int32_t fallback) {
  // Only lastStep + 1 entries are real, capped at MaxSteps; a negative lastStep gives a count of
  // zero or less, so the loop does nothing and 0 is returned.
  int count = lastStep + 1 < MaxSteps ? lastStep + 1 : MaxSteps;
  for (int i = 0; i < count; ++i) {
    // The table entry is cast to the wanted type, so a level is compared as int64_t against the
    // widened limit.
    if (static_cast<V>(values[i]) == wanted) return i;
  }
  return fallback >= 0 && fallback < count ? fallback : 0;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

// A format cut short could end inside a conversion: one too long for the buffer is not taken.
void TakeFormat(ShortText& format, const char* text) {
  // A null format becomes empty too, and an empty format gives an empty label or no tooltip.
  if (text == nullptr || std::strlen(text) > ShortText::Capacity()) text = "";
  format = text;
}

}  // namespace

int32_t ScaleY(int step, int lastStep, int32_t top, int32_t span) {
  // With one step or none there is nothing to spread, so the step sits at top.
  if (lastStep <= 0) return top;
  // top - trunc((j / lastStep) * -span): truncation toward zero, as the scale was always drawn.
  double fraction = static_cast<double>(step) / static_cast<double>(lastStep);
  // Example: step 1 of lastStep 3, top 20, span 32: fraction 0.333 times -32 is -10.67, truncated
  // to -10, so y = 20 + 10 = 30.
  return top - static_cast<int32_t>(fraction * -static_cast<double>(span));
}

void FillScale(const StepTable& steps, ViewMode mode, int32_t (&chartY)[MaxSteps]) {
  bool strip = mode == StripView;
  int count = steps.lastStep + 1 < MaxSteps ? steps.lastStep + 1 : MaxSteps;
  for (int j = 0; j < count; ++j) {
    chartY[j] = strip ? ScaleY(j, steps.lastStep, StripTop, StripSpan)
                      : ScaleY(j, steps.lastStep, FramedTop, FramedSpan);
  }
}

int SpeedBandFor(int step, int lastStep) {
  if (lastStep <= 0) return 0;
  // Example: step 3 of lastStep 5 gives 21 / 5 = band 4; the clamp keeps any step past lastStep in
  // band 7.
  return Clamp(step * 7 / lastStep, 0, SpeedBandCount - 1);
}

ViewChange NextView(int32_t viewMode, const Rect& fullWindowRect, int32_t chartHeight) {
  // The views cycle framed, bare, strip, framed; a mode of StripView, or any value not followed by
  // 1 or 2, lands on FramedView.
  int32_t next = viewMode + 1;
  ViewChange change = {};
  if (next == BareView) {
    change = {BareView, false, fullWindowRect.Width() - 7, chartHeight, false};
  } else if (next == StripView) {
    change = {StripView, false, fullWindowRect.Width() - 7, chartHeight - 37, true};
  } else {
    change = {FramedView, true, fullWindowRect.Width(), fullWindowRect.Height(), true};
  }
  return change;
}

ChartModel::ChartModel()
    : chartRect{0, 0, 0, 0},
      chartWidth(0),
      chartX(ChartPoints),
      lastFrequency(0),
      currentStep(0),
      upperStep(0),
      lowerStep(0),
      viewMode(FramedView),
      chartY{},
      frequencyLine{},
      lowerLine{},
      upperLine{},
      chartLabel{},
      chartLabelLength(0),
      shownFrequency(0),
      stepShown(false) {}

void ChartModel::SetUp(const Rect& chartClient, const StepTable& steps) {
  chartRect = chartClient;
  viewMode = FramedView;
  Relayout(FramedView, steps);
  // The lower limit starts on the slowest step, the foot of the scale, and the upper on step 0,
  // until PlaceLimits matches the real levels.
  lowerStep = steps.lastStep > 0 ? steps.lastStep : 0;
}

void ChartModel::SetLabelFormats(const char* full, const char* strip) {
  TakeFormat(fullLabelFormat_, full);
  TakeFormat(stripLabelFormat_, strip);
}

void ChartModel::SetTipFormat(const char* format) {
  TakeFormat(tipFormat_, format);
}

int ChartModel::TipText(char* text, size_t size, const StepTable& steps, const char* policy) const {
  if (size == 0) return 0;
  text[0] = '\0';
  // stepShown is set only by a BeginTick that took a new reading, which also placed currentStep
  // inside the table.
  if (!stepShown || tipFormat_.empty() || steps.lastStep < 0) return 0;
  char volts[sizeof chartLabel];
  FormatVolts(volts, sizeof volts, steps.voltage[currentStep]);
  const int length = FormatLoadedText(text, size, tipFormat_.c_str(), shownFrequency, volts,
                                      policy != nullptr ? policy : "");
  // The clamp keeps the returned length within what the buffer holds, whatever the formatter
  // reports for a cut format.
  return Clamp(length, 0, static_cast<int32_t>(size) - 1);
}

void ChartModel::Relayout(ViewMode mode, const StepTable& steps) {
  // The arrays hold 200 columns: a wider chart draws its first 200, a narrow strip none.
  bool strip = mode == StripView;
  int32_t columns = strip ? chartRect.Width() - StripLeft : chartRect.Width();
  // Example: a 300-wide strip chart gives 244 columns, clamped to 200; a 40-wide one gives -16,
  // clamped to 0.
  chartWidth = Clamp(columns, 0, ChartPoints);
  // chartX at chartWidth makes the next BeginTick wrap to column 0 and report a blank.
  chartX = chartWidth;
  LayOutColumns(strip ? StripLeft : 0);
  FillScale(steps, mode, chartY);
}

void ChartModel::LayOutColumns(int32_t firstX) {
  for (int32_t k = 0; k < chartWidth; ++k) {
    frequencyLine[k].x = firstX + k;
    lowerLine[k].x = firstX + k;
    upperLine[k].x = firstX + k;
  }
}

ChartModel::TickStart ChartModel::BeginTick(int32_t frequency, const StepTable& steps,
                                            bool speedIcon) {
  TickStart start = {false, false, NoSpeedBand};
  if (steps.lastStep < 0) return start;
  if (chartX >= chartWidth) {
    chartX = 0;
    // Zeroing lastFrequency forces the label to be redrawn on the freshly blanked chart.
    lastFrequency = 0;
    start.blank = true;
  }
  // The label and the speed band are produced only when the reading changes, or after a wrap or
  // Blanked.
  if (frequency != lastFrequency) {
    // A reading that matches no step keeps the step shown last.
    currentStep = FindStep(steps.frequencyMHz, steps.lastStep, frequency, currentStep);
    lastFrequency = frequency;
    shownFrequency = frequency;
    stepShown = true;
    int length;
    if (viewMode == StripView) {
      length =
          FormatLoadedText(chartLabel, sizeof chartLabel, stripLabelFormat_.c_str(), frequency);
    } else {
      char volts[sizeof chartLabel];
      FormatVolts(volts, sizeof volts, steps.voltage[currentStep]);
      length = FormatLoadedText(chartLabel, sizeof chartLabel, fullLabelFormat_.c_str(), frequency,
                                volts);
    }
    chartLabelLength = Clamp(length, 0, static_cast<int32_t>(sizeof chartLabel) - 1);
    start.label = true;
    // Without the icon, or without a change, speedBand stays NoSpeedBand and the window leaves the
    // icon as it is.
    if (speedIcon) start.speedBand = SpeedBandFor(currentStep, steps.lastStep);
  }
  if (chartX < ChartPoints) frequencyLine[chartX].y = chartY[currentStep];
  return start;
}

void ChartModel::PlaceLimits(uint32_t lowLevel, uint32_t highLevel, const StepTable& steps) {
  if (steps.lastStep < 0) return;
  // Limits are matched by the step's level, not its frequency; a level that is in no step keeps
  // the previous limit step.
  upperStep = FindStep(steps.level, steps.lastStep, static_cast<int64_t>(highLevel), upperStep);
  lowerStep = FindStep(steps.level, steps.lastStep, static_cast<int64_t>(lowLevel), lowerStep);
  if (chartX < ChartPoints) {
    upperLine[chartX].y = chartY[upperStep];
    lowerLine[chartX].y = chartY[lowerStep];
  }
}

}  // namespace monitor
