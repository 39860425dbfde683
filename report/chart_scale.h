// The scales of the pages' charts: a linear map from values to pixels whose
// ends and ticks fall on round numbers (1, 2 or 5 times a power of ten).
#pragma once

#include <vector>

namespace tavi::report {

struct LinearScale {
  double low = 0;   // value at pixel 0
  double high = 1;  // value at pixel `length`
  double step = 1;  // distance between ticks
  double length = 100;

  /// The pixel of `value`, clamped to 0..length.
  double operator()(double value) const;
  /// low, low + step, ..., high.
  std::vector<double> ticks() const;
};

/// The smallest scale over [minValue, maxValue] with round ends and at most
/// `maxIntervals` intervals between ticks. An empty range is widened by one
/// step on each side.
LinearScale niceScale(double minValue, double maxValue, double length, int maxIntervals = 5);

}  // namespace tavi::report
