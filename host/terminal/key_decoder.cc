#include "host/terminal/key_decoder.h"

#include "host/code_page/cp866_glyphs.h"
#include "host/terminal/escape_sequences.h"

namespace host {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kBackspace = 0x08;

constexpr Key kEscKey{0x1B, 0};
constexpr Key kLeftArrowKey{0, kLeftArrowScanCode};

bool is_continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

void KeyDecoder::feed(uint8_t byte) {
  feed_in_state(byte);
  if (state_ == State::kGround) {
    alt_ = false;  // the key it modified is complete
  }
}

void KeyDecoder::feed_in_state(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      feed_ground(byte);
      return;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = State::kControlSequence;
        sequence_has_parameters_ = false;
        sequence_just_began_ = true;
        return;
      }
      // ESC at once followed by a byte: Alt held with the key that byte begins (another ESC
      // too), which is ignored whole.
      alt_ = true;
      if (byte == kEscape) {
        return;
      }
      state_ = State::kGround;
      feed_ground(byte);
      return;
    case State::kControlSequence:
      feed_control_sequence(byte);
      return;
    case State::kConsoleFunctionKey:
      state_ = State::kGround;
      return;
    case State::kUtf8:
      feed_utf8(byte);
      return;
  }
}

void KeyDecoder::emit(Key key) {
  if (!alt_) {
    keys_.push_back(key);
  }
}

void KeyDecoder::feed_ground(uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == kDelete || byte == kBackspace) {
    emit({kBackspace, 0});
  } else if (byte < 0x80) {
    emit({byte, 0});
  } else if (one_byte_charset_ != nullptr) {
    if (const uint8_t cp866 = one_byte_charset_->cp866_of_typed(byte); cp866 != 0) {
      emit({cp866, 0});
    }
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    code_point_ = byte & 0x1Fu;
    continuation_bytes_left_ = 1;
    smallest_code_point_ = 0x80;
    state_ = State::kUtf8;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    code_point_ = byte & 0x0Fu;
    continuation_bytes_left_ = 2;
    smallest_code_point_ = 0x800;
    state_ = State::kUtf8;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    code_point_ = byte & 0x07u;
    continuation_bytes_left_ = 3;
    smallest_code_point_ = 0x10000;
    state_ = State::kUtf8;
  }
  // Any other byte cannot begin a character: dropped.
}

void KeyDecoder::feed_control_sequence(uint8_t byte) {
  const bool first = sequence_just_began_;
  sequence_just_began_ = false;
  if (first && byte == '[') {
    // The Linux console's function keys: ESC [ [ A to ESC [ [ E.
    state_ = State::kConsoleFunctionKey;
  } else if (escape::is_parameter_or_intermediate(byte)) {
    sequence_has_parameters_ = true;
  } else if (escape::is_final(byte)) {
    if (byte == 'D' && !sequence_has_parameters_) {
      emit(kLeftArrowKey);
    }
    state_ = State::kGround;
  } else {
    // Not part of a sequence: the broken one is dropped, the byte stands for itself.
    state_ = State::kGround;
    alt_ = false;
    feed_ground(byte);
  }
}

void KeyDecoder::feed_utf8(uint8_t byte) {
  if (!is_continuation(byte)) {
    state_ = State::kGround;
    alt_ = false;
    feed_ground(byte);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--continuation_bytes_left_ == 0) {
    finish_utf8();
  }
}

void KeyDecoder::finish_utf8() {
  state_ = State::kGround;
  const bool well_formed = code_point_ >= smallest_code_point_ &&
                           !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF) &&
                           code_point_ <= 0x10FFFF;
  if (!well_formed) {
    return;
  }
  // Only the letters and box drawing: the PC glyphs of the control bytes are not typed as them.
  const auto byte = cp866_byte_of(code_point_);
  if (byte && *byte >= 0x80) {
    emit({*byte, 0});
  }
}

void KeyDecoder::silence() {
  if (state_ == State::kEscape) {
    emit(kEscKey);  // nothing when it was Alt with Esc
  }
  state_ = State::kGround;
  alt_ = false;
}

std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace host
