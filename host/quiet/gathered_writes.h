#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "host/interfaces/dos_files.h"
#include "host/interfaces/failure_cause.h"
#include "host/interfaces/file_watch.h"
#include "host/interfaces/gathering_room.h"

namespace host {

/// The DOS file services of `files`, with the write requests to the first file created (a run
/// creates one result) gathered and written out when they fill the buffer, when write_out or
/// close asks, and from the handlers of the ending signals. A failure found while they are
/// written out is that of the request whose bytes did not fit, under its own mark; the file
/// then holds exactly what writing each request at once would have left, and the requests
/// behind it are dropped. Handles are descriptors, as the Linux file services give them.
/// `watch`, if given, is shown the bytes written out, once they are (never from a handler); of a
/// request too large to gather, once it is written whole.
///
/// While it exists, every ending signal first writes out the whole requests gathered, as far as
/// the file takes them at once, then ends the process as its default action does. One at a time.
class GatheredWrites final : public DosFiles {
 public:
  /// As much as a pipe holds: one write fills it.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  /// Runs of requests under one mark it keeps: used up, they are written out as a full buffer is.
  static constexpr std::size_t kMaxRuns = kBufferSize / 8;

  explicit GatheredWrites(DosFiles& files, FileWatch* watch = nullptr);
  ~GatheredWrites() override;
  GatheredWrites(const GatheredWrites&) = delete;
  GatheredWrites& operator=(const GatheredWrites&) = delete;

  DosResult<FileHandle> open_for_reading(std::string_view name) override {
    return files_.open_for_reading(name);
  }
  DosResult<FileHandle> create(std::string_view name) override;
  DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) override {
    return files_.read(handle, buffer);
  }
  WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) override {
    if (handle == room_.handle() && room_.take(bytes, mark)) [[likely]] {
      return std::nullopt;
    }
    return write_marked(handle, bytes, mark);
  }
  WriteAnswer write_out(FileHandle handle) override;
  /// Writes out what is gathered first; a failure of that is the close's: bytes written lost.
  [[nodiscard]] std::optional<DosFailure> close(FileHandle handle) override;
  /// The buffer of the first file created.
  GatheringRoom* gathering_room() override { return &room_; }

  /// Why writing out the gathered requests last failed, where that is known.
  FailureCause failure_cause() const { return cause_; }

 private:
  /// Any request the room did not take.
  WriteAnswer write_marked(FileHandle handle, std::string_view bytes, RequestMark mark);
  WriteAnswer write_out_gathered();

  DosFiles& files_;
  FileWatch* watch_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<GatheringRoom::Run[]> runs_;
  GatheringRoom room_;
  FailureCause cause_ = FailureCause::unknown;
};

}  // namespace host
