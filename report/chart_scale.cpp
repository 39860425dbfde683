#include "report/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace tavi::report {

namespace {

// The round step (1, 2 or 5 times a power of ten) not below `raw`.
double roundStep(double raw) {
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  return 10 * power;
}

}  // namespace

double LinearScale::operator()(double value) const {
  double at = (value - low) / (high - low) * length;
  return std::clamp(at, 0.0, length);
}

std::vector<double> LinearScale::ticks() const {
  std::vector<double> result;
  int count = static_cast<int>(std::lround((high - low) / step));
  for (int i = 0; i <= count; ++i) result.push_back(low + step * i);
  return result;
}

LinearScale niceScale(double minValue, double maxValue, double length, int maxIntervals) {
  if (maxValue < minValue) std::swap(minValue, maxValue);
  double range = maxValue - minValue;
  bool widen = range <= 0;
  if (widen) range = std::max(std::fabs(maxValue), 1.0);
  double step = roundStep(range / std::max(maxIntervals, 1));
  double low = std::floor(minValue / step + 1e-9) * step;
  double high = std::ceil(maxValue / step - 1e-9) * step;
  if (widen) {
    low -= step;
    high += step;
  }
  // A range that the rounding of its ends spread over one interval too many
  // gets the next step.
  while (!widen && (high - low) / step > maxIntervals + 1e-9) {
    step = roundStep(step * 1.01);
    low = std::floor(minValue / step + 1e-9) * step;
    high = std::ceil(maxValue / step - 1e-9) * step;
  }
  return LinearScale{low, high, step, length};
}

}  // namespace tavi::report
