#pragma once

#include <optional>
#include <string_view>

#include "services/files/file_entry.h"

namespace services {

struct Device {
  FileKind kind;
  int unit;
};

/// The device an upper-cased name opens instead of a disk file: its first five characters
/// decide, whatever follows them.
std::optional<Device> device_named(std::string_view upper_cased_name);

}  // namespace services
