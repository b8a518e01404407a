#pragma once

#include <cstdint>
#include <string_view>

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/text/text.h"
#include "services/text/text_storage.h"

namespace services {

enum class FileMode { input, output };

/// The numbered text files of a run, disk files and devices, in the order of opening.
class Files {
 public:
  void open_file(std::string_view name, FileMode mode, int16_t number);
  /// The next line, without its line end; 62 at the end of the file.
  Text read_line(int16_t number);
  /// One write request each, nothing buffered; 61 when fewer bytes were written.
  void write_text(int16_t number, std::string_view text);
  void write_line_end(int16_t number);
  /// In the order of opening; failures are ignored. Afterwards nothing is open.
  void close_all_files() noexcept;
};

}  // namespace services
