/*
 * Serves the DOS file calls from two maps: the bytes of each file by name, and the open handles,
 * which hold just a name, a direction and a read offset. Reads and writes look the bytes up by
 * that name each time, so contents() shows a write at once.
 */
#include "tests/support/memory_dos_files.h"

#include <algorithm>

namespace fakes {

const std::string* MemoryDosFiles::contents(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : &found->second;
}

host::DosResult<host::FileHandle> MemoryDosFiles::open_for_reading(std::string_view name) {
  if (files_.find(name) == files_.end()) {
    return host::kFileNotFound;
  }
  open_[next_handle_] = {std::string(name), true, 0};
  return next_handle_++;
}

host::DosResult<host::FileHandle> MemoryDosFiles::create(std::string_view name) {
  const bool open_for_reading = std::any_of(open_.begin(), open_.end(), [&](const auto& entry) {
    return entry.second.reading && entry.second.name == name;
  });
  // Emptying a file under its reader would leave the reader's offset beyond the end, and the
  // subtraction in read() would wrap.
  if (open_for_reading) {
    return host::kAccessDenied;
  }
  files_[std::string(name)].clear();
  open_[next_handle_] = {std::string(name), false, 0};
  return next_handle_++;
}

std::optional<host::DosFailure> MemoryDosFiles::close(host::FileHandle handle) {
  const bool reading = open_.at(handle).reading;
  open_.erase(handle);
  // The handle is gone either way, even when the close reports a failure.
  return reading ? std::nullopt : closing_failure_;
}

host::DosResult<std::size_t> MemoryDosFiles::read(host::FileHandle handle, std::span<char> buffer) {
  OpenFile& file = open_.at(handle);
  const std::string& bytes = files_.at(file.name);
  // At the end of the file the difference is 0, so the read gives 0 bytes and no failure.
  const std::size_t count = std::min(buffer.size(), bytes.size() - file.offset);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(file.offset), count, buffer.begin());
  file.offset += count;
  return count;
}

host::WriteAnswer MemoryDosFiles::write(host::FileHandle handle, std::string_view bytes,
                                        host::RequestMark) {
  files_.at(open_.at(handle).name).append(bytes);
  return std::nullopt;
}

}  // namespace fakes
