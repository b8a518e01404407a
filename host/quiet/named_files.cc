/*
 * Routes opens by name: the source's name for reading and the result's for creating lead to their
 * given paths or a standard stream, while other names go to files_ unchanged.
 */
#include "host/quiet/named_files.h"

namespace host {
namespace {

constexpr std::string_view kStandardStream = "-";

}  // namespace

DosResult<FileHandle> NamedFiles::open_for_reading(std::string_view name) {
  // Only the source name is matched here: reading the result's name is an ordinary DOS open.
  if (name != source_.dos_name) {
    return files_.open_for_reading(name);
  }
  return source_is_standard_input() ? files_.open_standard_input()
                                    : files_.open_path_for_reading(source_.path);
}

bool NamedFiles::source_is_standard_input() const {
  return source_.path == kStandardStream;
}

DosResult<FileHandle> NamedFiles::create(std::string_view name) {
  if (name != result_.dos_name) {
    return files_.create(name);
  }
  return result_.path == kStandardStream ? files_.open_standard_output()
                                         : files_.create_path(result_.path);
}

}  // namespace host
