#pragma once

#include <string>
#include <string_view>

#include "host/dos_files/linux_dos_files.h"
#include "host/interfaces/dos_files.h"

namespace host {

/// What a run from the command line opens: the name the dialogue makes for it, and the Linux
/// path it stands for ("-" for standard input or output).
struct NamedFile {
  std::string dos_name;
  std::string path;
};

/// The Linux file system as the DOS file services, where the two names the dialogue makes open
/// the paths given on the command line, used as given; any other name is a DOS name as usual.
class NamedFiles final : public DosFiles {
 public:
  NamedFiles(NamedFile source, NamedFile result)
      : source_(std::move(source)), result_(std::move(result)) {}

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override {
    return files_.read(handle, buffer);
  }
  WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) override {
    return files_.write(handle, bytes, mark);
  }
  WriteAnswer write_out(FileHandle handle) override { return files_.write_out(handle); }
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override {
    return files_.close(handle);
  }

  bool source_is_standard_input() const;
  /// Why the last open refused access or the last write failed, where that is known.
  FailureCause failure_cause() const { return files_.failure_cause(); }

 private:
  LinuxDosFiles files_;
  NamedFile source_;
  NamedFile result_;
};

}  // namespace host
