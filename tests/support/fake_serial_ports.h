#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/interfaces/serial_ports.h"

namespace fakes {

/// Serial ports whose line delivers scripted bytes in small pieces, then goes; what is written
/// is recorded.
class FakeSerialPorts : public host::SerialPorts {
 public:
  std::optional<host::FileHandle> open_port(int port) override;
  host::DosResult<std::size_t> read(host::FileHandle handle, std::span<char> buffer) override;
  host::DosResult<std::size_t> write(host::FileHandle handle, std::string_view bytes) override;
  void close_port(host::FileHandle handle) override { closed_.push_back(handle); }

  void set_present(bool present) { present_ = present; }
  /// Bytes the line delivers, at most `piece` at a time.
  void deliver(std::string bytes, std::size_t piece) {
    incoming_ = std::move(bytes);
    piece_ = piece;
  }
  const std::string& sent() const { return sent_; }
  const std::vector<host::FileHandle>& closed() const { return closed_; }
  static constexpr host::FileHandle kFirstHandle = 100;

 private:
  bool present_ = true;
  std::string incoming_;
  std::size_t piece_ = 1;
  std::string sent_;
  std::vector<host::FileHandle> closed_;
};

}  // namespace fakes
