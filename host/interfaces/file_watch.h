#pragma once

#include <string_view>

namespace host {

/// Told a run's files as they go: the source's bytes as the run reads them, the result's bytes
/// as the file takes them, each in order and in pieces of any size. For a caller that reads
/// both alongside the run (the command line's findings); a watch never raises nor throws.
class FileWatch {
 public:
  virtual ~FileWatch() = default;
  /// Bytes read from the source; `to_the_end` when it has no more.
  virtual void read(std::string_view bytes, bool to_the_end) noexcept = 0;
  /// Bytes the result has taken.
  virtual void written(std::string_view bytes) noexcept = 0;
  /// Whether it wants the source's bytes behind those the run read, when the run closes it.
  virtual bool wants_the_rest() noexcept = 0;
};

}  // namespace host
