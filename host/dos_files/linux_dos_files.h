#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/failure_cause.h"
#include "host/posix_io/errno_failures.h"

namespace host {

/// The Linux file system as the DOS file services. No open waits for ever: a FIFO with no
/// other end fails as drive not ready after a few seconds. A terminal named as a file is refused
/// (access denied), and so is a result with no write permission bit, for root too. Sources are
/// held with a shared lock and results with an exclusive one, so that a file another run writes,
/// or a result it reads, is refused.
class LinuxDosFiles final : public DosFiles {
 public:
  /// Ignores SIGXFSZ and SIGPIPE for the process: a file-size limit shows as a full disk, a reader
  /// that leaves as a write error.
  LinuxDosFiles();

  DosResult<FileHandle> open_for_reading(std::string_view name) override;
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override;
  WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) override;
  /// Every request is written at once.
  WriteAnswer write_out(FileHandle) override { return std::nullopt; }
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override;

  /// The same services for a Linux path used as given (UTF-8, "\" an ordinary byte). For
  /// reading, a component missing as spelled is still looked up without regard to case; a
  /// result is the path exactly as spelled, never another file's name matched by case.
  DosResult<FileHandle> open_path_for_reading(std::string_view path);
  DosResult<FileHandle> create_path(std::string_view path);
  /// Standard input or output as an open file, under a handle of its own, locked as a named
  /// file is when it is a regular file. Standard output is never truncated; it is refused
  /// (access denied) when it is the file open for reading, unless that is a character device.
  /// The caller's file status flags stay as they are: a stream that does not wait is waited for
  /// at each read and write, and the locks go when the handle is closed.
  DosResult<FileHandle> open_standard_input();
  DosResult<FileHandle> open_standard_output();

  /// Why the last open failed or the last read or write failed, where that is known; nothing
  /// once a later open succeeds or fails for another reason, or a later write fails so. For
  /// standard output not open for writing (closed when the program started) it is known from
  /// its open on, as its first write will fail.
  FailureCause failure_cause() const { return cause_; }

 private:
  /// A write request whose first write took less than all of it (`count`, or -1).
  [[gnu::noinline]] WriteAnswer write_on_after(FileHandle handle, std::string_view bytes,
                                               ssize_t count, RequestMark mark);
  /// A file open for reading, with the byte taken while waiting for a FIFO's writer.
  struct Source {
    FileHandle fd;
    std::optional<char> first_byte;
  };

  /// Whose open file a descriptor shares: its flags and locks belong to the file.
  enum class Owner { this_run, the_caller };

  DosResult<FileHandle> open_found_for_reading(const DosResult<std::string>& path);
  DosResult<FileHandle> adopt_for_reading(int fd, Owner owner);
  DosResult<FileHandle> create_found(const DosResult<std::string>& path);
  bool open_for_reading_here(const struct stat& status) const;
  /// Room to keep `fd` among the open files, made before anything else can fail; without
  /// memory for it `fd` is closed and std::bad_alloc goes on.
  void make_room_or_close(int fd);
  /// Closes `fd` and refuses its open with access denied for `cause`.
  DosFailure refuse(int fd, FailureCause cause);
  /// How a standard stream is held locked with `operation` (a CallersFile's `lock`); access
  /// denied, `fd` closed, when another run holds a lock that refuses it.
  DosResult<int> lock_callers_file(int fd, const struct stat& status, int operation);
  /// The failure of errno `error`, its cause kept when the system refused access.
  DosFailure failure_of_open(int error, Direction direction);

  std::vector<Source> reading_;
  FailureCause cause_ = FailureCause::unknown;
  /// A standard stream, and how its lock is held: by a description of the file of the run's own,
  /// which goes with the run however it ends (`lock` that descriptor); or on the caller's
  /// description, which outlives the run, given back at the close (`lock` kOnTheCallers); or
  /// not by the run (kNotTheRuns: no regular file, or a lock of the caller's own that covers it).
  struct CallersFile {
    FileHandle fd;
    int lock;
  };
  static constexpr int kOnTheCallers = -1;
  static constexpr int kNotTheRuns = -2;
  std::vector<CallersFile> the_callers_;
};

}  // namespace host
