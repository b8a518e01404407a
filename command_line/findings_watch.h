#pragma once

#include <array>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "findings/file_findings.h"
#include "host/interfaces/dos_files.h"
#include "host/interfaces/file_watch.h"

namespace command_line {

/// What `findings` is shown of a run's files. Memory that runs out for the findings stops them
/// there and never becomes the run's failure.
class FindingsWatch final : public host::FileWatch {
 public:
  explicit FindingsWatch(findings::FileFindings& findings) : findings_(findings) {}

  void read(std::string_view bytes, bool to_the_end) noexcept override;
  void written(std::string_view bytes) noexcept override;
  bool wants_the_rest() noexcept override;

  /// Whether memory ran out for the findings: they stopped there, and the run went on as it would.
  bool findings_lost() const { return lost_; }

 private:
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

  findings::FileFindings& findings_;
  bool lost_ = false;
};

/// The DOS file services of `files` for a check: no result is made, its write requests are
/// taken whole and go nowhere, shown to `watch` a block at a time, as a conversion's are.
class UnwrittenResult final : public host::DosFiles {
 public:
  UnwrittenResult(host::DosFiles& files, host::FileWatch& watch) : files_(files), watch_(watch) {}

  host::DosResult<host::FileHandle> open_for_reading(std::string_view name) override {
    return files_.open_for_reading(name);
  }
  host::DosResult<host::FileHandle> create(std::string_view) override { return kNoFile; }
  host::DosResult<std::size_t> read(host::FileHandle handle, std::span<char> buffer) override {
    return files_.read(handle, buffer);
  }
  host::WriteAnswer write(host::FileHandle handle, std::string_view bytes,
                          host::RequestMark mark) override;
  host::WriteAnswer write_out(host::FileHandle handle) override;
  [[nodiscard]] std::optional<host::DosFailure> close(host::FileHandle handle) override;

  /// The requests taken and not yet shown, shown to the watch: at the result's close, and once
  /// the run has ended, before its findings are finished.
  void show_what_is_taken();

 private:
  /// The result, which no file stands for.
  static constexpr host::FileHandle kNoFile = -2;

  host::DosFiles& files_;
  host::FileWatch& watch_;
  /// Requests taken, shown when the next does not fit: no memory is asked for.
  std::array<char, 64 * 1024> taken_;
  std::size_t taken_size_ = 0;
};

}  // namespace command_line
