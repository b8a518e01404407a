#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace fakes {

/// One file for reading, `contents` over and over without end; writes are taken and dropped.
/// Costs next to nothing, so that a benchmark times the services alone.
class EndlessFile : public host::DosFiles {
 public:
  explicit EndlessFile(std::string contents) : contents_(std::move(contents)) {}

  host::DosResult<host::FileHandle> open_for_reading(std::string_view) override { return 3; }
  host::DosResult<host::FileHandle> create(std::string_view) override { return 4; }
  host::DosResult<std::size_t> read(host::FileHandle, std::span<char> buffer) override {
    for (char& byte : buffer) {
      byte = contents_[next_];
      next_ = next_ + 1 == contents_.size() ? 0 : next_ + 1;
    }
    return buffer.size();
  }
  host::WriteAnswer write(host::FileHandle, std::string_view, host::RequestMark) override {
    return std::nullopt;
  }
  host::WriteAnswer write_out(host::FileHandle) override { return std::nullopt; }
  std::optional<host::DosFailure> close(host::FileHandle) override { return std::nullopt; }

 private:
  std::string contents_;
  std::size_t next_ = 0;
};

}  // namespace fakes
