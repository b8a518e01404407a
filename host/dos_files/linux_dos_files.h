#pragma once

#include <sys/types.h>

#include <vector>

#include "host/interfaces/dos_files.h"

namespace host {

/// The Linux file system as the DOS file services.
class LinuxDosFiles final : public DosFiles {
 public:
  /// Ignores SIGXFSZ and SIGPIPE for the process: a file-size limit shows as a full disk, a reader
  /// that leaves as a write error.
  LinuxDosFiles();

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
  void close(FileHandle handle) override;

 private:
  bool open_for_reading_here(dev_t device, ino_t inode) const;

  std::vector<FileHandle> reading_;
};

}  // namespace host
