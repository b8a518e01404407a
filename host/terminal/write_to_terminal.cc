/*
 * Both functions loop on write(2), cutting the accepted bytes off the front of the view. They
 * differ at EINTR: the first tries again, the second gives up there as at every other failure.
 */
#include "host/terminal/write_to_terminal.h"

#include <cerrno>

#include <unistd.h>

namespace host {

bool write_to_terminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A return of 0 ends the loop too, since retrying without progress could spin.
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool write_what_fits(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) {
      return false;  // EAGAIN: the terminal takes no more now
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace host
