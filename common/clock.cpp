/*
 * Reads the local calendar date, and seconds from a monotonic clock.
 */
#include "common/clock.h"

#include <chrono>
#include <ctime>

namespace tavi {

Date SystemClock::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, tm_mon from 0.
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double SystemClock::seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace tavi
