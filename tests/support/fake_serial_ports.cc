/*
 * All ports share one incoming line and one record of what was sent; the handle tells ports apart
 * only when opened and closed.
 */
#include "tests/support/fake_serial_ports.h"

#include <algorithm>

namespace fakes {

std::optional<host::FileHandle> FakeSerialPorts::open_port(int port) {
  if (!present_) {
    return std::nullopt;
  }
  return kFirstHandle + port;
}

host::DosResult<std::size_t> FakeSerialPorts::read(host::FileHandle, std::span<char> buffer) {
  // Five bytes in pieces of 2 arrive as 2, 2, 1, then 0.
  const std::size_t count = std::min({piece_, buffer.size(), incoming_.size()});
  std::copy_n(incoming_.begin(), count, buffer.begin());
  incoming_.erase(0, count);
  return count;
}

host::DosResult<std::size_t> FakeSerialPorts::write(host::FileHandle, std::string_view bytes) {
  sent_.append(bytes);
  return bytes.size();
}

}  // namespace fakes
