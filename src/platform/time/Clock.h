#pragma once
// Where the engine reads the passing of real time. The window build uses the system clock; headless
// tests and the built-in player inject a manual clock and advance it by exact steps.
#include <chrono>

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary origin; never decreases.
  virtual double Now() = 0;
};

class SystemClock final : public Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  double Now() override { return _now; }
  void Advance(double seconds) { _now += seconds; }

 private:
  double _now = 0;
};
