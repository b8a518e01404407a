#pragma once

#include <cstdint>

#include "host/interfaces/tick_timer.h"

namespace fakes {

/// A timer that moves on one tick each time it is waited on; it never sleeps.
class FakeTickTimer : public host::TickTimer {
 public:
  uint32_t ticks() override { return now_; }
  void wait_for_tick_after(uint32_t seen) override {
    if (now_ == seen) {
      ++now_;
    }
    ++waits_;
  }
  int waits() const { return waits_; }

 private:
  uint32_t now_ = 1000;
  int waits_ = 0;
};

}  // namespace fakes
