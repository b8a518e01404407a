#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/interfaces/display.h"
#include "host/interfaces/keyboard.h"
#include "host/interfaces/tick_timer.h"

namespace host {

/// A display that shows nothing: 80 columns, the cursor found at row 1, column 1.
class QuietDisplay final : public Display {
 public:
  int columns() const override { return kWideScreenColumns; }
  ScreenPosition cursor_at_start() const override { return {}; }
  bool plain_colour_adapter() const override { return false; }
  void show(const ScreenFrame&) override {}
  void hand_back() override {}
};

/// A keyboard on which `keys` were typed before the run; once they are taken it is gone.
class TypedKeyboard final : public Keyboard {
 public:
  explicit TypedKeyboard(std::string keys) : keys_(std::move(keys)) {}
  std::optional<Key> wait_for_key() override;

 private:
  std::string keys_;
  std::size_t next_ = 0;
};

/// A timer whose every wait is already over: a pause costs no time.
class QuietTimer final : public TickTimer {
 public:
  uint32_t ticks() override { return now_; }
  void wait_for_tick_after(uint32_t seen) override { now_ = seen + 1; }

 private:
  uint32_t now_ = 0;
};

}  // namespace host
