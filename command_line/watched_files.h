#pragma once

#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "findings/file_findings.h"
#include "host/interfaces/dos_files.h"

namespace command_line {

/// The DOS file services of a run from the command line, the source's bytes and the result's
/// write requests shown to `findings` on their way. With `write_nothing` (a check) no result is
/// made: its write requests are taken whole and go nowhere.
class WatchedFiles final : public host::DosFiles {
 public:
  WatchedFiles(host::DosFiles& files, findings::FileFindings& findings, bool write_nothing)
      : files_(files), findings_(findings), write_nothing_(write_nothing) {}

  host::DosResult<host::FileHandle> open_for_reading(std::string_view name) override;
  host::DosResult<host::FileHandle> create(std::string_view name) override;
  host::DosResult<std::size_t> read(host::FileHandle handle, std::span<char> buffer) override;
  std::optional<host::WriteFailure> write(host::FileHandle handle, std::string_view bytes,
                                          host::RequestMark mark) override;
  std::optional<host::WriteFailure> write_out(host::FileHandle handle) override;
  [[nodiscard]] std::optional<host::DosFailure> close(host::FileHandle handle) override;

  /// Whether memory ran out for the findings: they stopped there, and the run went on as it would.
  bool findings_lost() const { return lost_; }

 private:
  /// `show` unless memory for the findings runs out, which never becomes the run's failure.
  template <class Show>
  void watch(Show&& show) noexcept {
    if (!lost_) {
      try {
        show();
      } catch (const std::bad_alloc&) {
        lost_ = true;
      }
    }
  }

  /// The result of a check, which no file stands for.
  static constexpr host::FileHandle kNoFile = -2;

  host::DosFiles& files_;
  findings::FileFindings& findings_;
  bool write_nothing_;
  /// The run opens one file of each kind: the source and the result.
  std::optional<host::FileHandle> source_;
  std::optional<host::FileHandle> result_;
  bool lost_ = false;
};

}  // namespace command_line
