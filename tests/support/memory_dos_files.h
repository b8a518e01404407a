#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/interfaces/dos_files.h"

namespace fakes {

/// The DOS file services over files held in memory, named exactly as the services spell them,
/// so that a fuzz run touches no disk.
class MemoryDosFiles final : public host::DosFiles {
 public:
  void put(std::string name, std::string bytes) { files_[std::move(name)] = std::move(bytes); }
  /// The file's bytes, or nothing when there is no such file.
  const std::string* contents(const std::string& name) const;

  host::DosResult<host::FileHandle> open_for_reading(std::string_view name) override;
  host::DosResult<host::FileHandle> create(std::string_view name) override;
  host::DosResult<std::size_t> read(host::FileHandle handle, std::span<char> buffer) override;
  host::WriteAnswer write(host::FileHandle handle, std::string_view bytes,
                          host::RequestMark mark) override;
  host::WriteAnswer write_out(host::FileHandle) override { return std::nullopt; }
  /// Files open now: 0 once a run has ended, each closed once.
  std::size_t open_files() const { return open_.size(); }
  /// A close of a file open for writing from now on reports `failure`.
  void fail_closing_results_with(host::DosFailure failure) { closing_failure_ = failure; }

  std::optional<host::DosFailure> close(host::FileHandle handle) override;

 private:
  struct OpenFile {
    std::string name;
    bool reading = false;
    std::size_t offset = 0;
  };

  std::map<std::string, std::string, std::less<>> files_;
  std::map<host::FileHandle, OpenFile> open_;
  host::FileHandle next_handle_ = 5;
  std::optional<host::DosFailure> closing_failure_;
};

}  // namespace fakes
