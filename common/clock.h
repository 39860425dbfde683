// Today's date and the time that passes, from the system clock or fixed for
// tests.
#pragma once

namespace tavi {

struct Date {
  int year;
  int month;
  int day;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  /// Seconds since some fixed point, never going back: for how long
  /// something takes, not for the time of day.
  virtual double seconds() = 0;
};

class SystemClock : public Clock {
 public:
  Date today() override;
  double seconds() override;
};

/// A date that stays and seconds that move only when told.
class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date today() override { return date_; }
  double seconds() override { return seconds_; }
  void advance(double seconds) { seconds_ += seconds; }

 private:
  Date date_;
  double seconds_ = 0;
};

}  // namespace tavi
