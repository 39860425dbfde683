// Today's date, from the system clock or fixed for tests.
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
};

class SystemClock : public Clock {
 public:
  Date today() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date today() override { return date_; }

 private:
  Date date_;
};

}  // namespace tavi
