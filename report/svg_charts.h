// The charts of the evaluation page as inline SVG: grouped bars with the
// random rate drawn over each bar as a line, and running rates as lines.
// Every value is written on the chart, so nothing needs hovering; the axes
// are labelled.
#pragma once

#include <string>
#include <vector>

#include "report/html_writer.h"

namespace tavi::report {

struct ChartSeries {
  std::string name;    // in the legend
  std::string colour;  // "#4a7fc1"
};

/// One group of bars: one value per series (negative for none: a bet never
/// made, drawn as a "-" on the axis instead of a bar of 0), and the random
/// value of each (negative for none).
struct BarGroup {
  std::string label;  // under the group
  std::string note;   // a second, smaller line under it
  std::vector<double> values;
  std::vector<double> baselines;
};

struct BarChart {
  std::string title;
  std::string yLabel;
  std::string xLabel;
  bool percent = true;  // values are rates from 0 to 1
  std::vector<ChartSeries> series;
  std::vector<BarGroup> groups;
  std::string baselineName = "ランダム";
  double groupGap = 22;  // pixels between groups
};

/// One point of running rates: the x label and a value per series, and the
/// random value of each.
struct LinePoint {
  std::string label;
  std::vector<double> values;
  std::vector<double> baselines;
};

struct LineChart {
  std::string title;
  std::string yLabel;
  std::string xLabel;
  std::vector<ChartSeries> series;
  std::vector<LinePoint> points;
  std::string baselineName = "ランダム";
  bool percent = true;  // values are rates; else numbers, below 0 too
};

/// A value as the charts label it: "37%" for a rate, else the number with
/// at most one decimal.
std::string chartValue(double value, bool percent);

void writeBarChart(HtmlWriter& html, const BarChart& chart);

/// Predicted against observed rates, one point per bin, with the diagonal
/// on which a calibrated model's points lie. Both axes run from 0 to the
/// largest rate, rounded up.
struct CalibrationChart {
  std::string title;
  std::vector<std::pair<double, double>> points;  // (predicted, observed), rates 0 to 1
};
void writeCalibrationChart(HtmlWriter& html, const CalibrationChart& chart);
void writeLineChart(HtmlWriter& html, const LineChart& chart);

}  // namespace tavi::report
