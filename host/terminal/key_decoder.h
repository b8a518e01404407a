#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "host/interfaces/keyboard.h"
#include "host/terminal/terminal_charset.h"

namespace host {

/// Turns the bytes a terminal sends for keys into PC keys, one byte at a time.
///
/// Printable ASCII is itself; a typed UTF-8 character (or, in a charset of one byte a
/// character, a byte from 80h up) is its CP866 byte from 80h up, and one CP866 lacks there is
/// dropped. Enter (CR) is 0Dh; LF is Ctrl-J, passed as 0Ah like the other
/// control bytes (Tab, Ctrl-C), which the line editor ignores, so a pasted CR LF is one Enter.
/// Backspace (7Fh or 08h) is 08h. Left arrow (ESC [ D or ESC O D) is character 0 with scan code
/// 4Bh. ESC followed by silence is Esc; ESC followed at once by another byte is Alt with the key
/// that byte begins, ignored whole. Every other control sequence is swallowed whole and gives no
/// key.
class KeyDecoder {
 public:
  /// Typed characters as UTF-8.
  KeyDecoder() = default;
  /// Typed characters in `charset`, which outlives the decoder.
  explicit KeyDecoder(const TerminalCharset& charset)
      : one_byte_charset_(charset.is_utf8() ? nullptr : &charset) {}

  /// Takes the next byte from the terminal; the keys it completes are queued for `take`.
  void feed(uint8_t byte);
  /// Nothing came within the wait after a byte that began a sequence: a lone ESC is Esc, a
  /// sequence cut short is dropped.
  void silence();
  /// A sequence has begun and not ended: the reader waits only briefly for the rest.
  bool in_sequence() const { return state_ != State::kGround; }
  /// The oldest key not yet taken.
  std::optional<Key> take();

 private:
  enum class State {
    kGround,
    kEscape,              // after ESC
    kControlSequence,     // after ESC [ or ESC O, parameters and intermediates
    kConsoleFunctionKey,  // after ESC [ [, one more byte ends it
    kUtf8,                // inside a multi-byte character
  };

  void feed_in_state(uint8_t byte);
  /// Queues `key`, unless Alt was held with it.
  void emit(Key key);
  void feed_ground(uint8_t byte);
  void feed_control_sequence(uint8_t byte);
  void feed_utf8(uint8_t byte);
  void finish_utf8();

  const TerminalCharset* one_byte_charset_ = nullptr;  // none: UTF-8
  State state_ = State::kGround;
  std::deque<Key> keys_;
  // The sequence in progress.
  bool alt_ = false;  // an ESC came at once before the key being read
  bool sequence_has_parameters_ = false;
  bool sequence_just_began_ = false;
  char32_t code_point_ = 0;
  int continuation_bytes_left_ = 0;
  char32_t smallest_code_point_ = 0;
};

}  // namespace host
