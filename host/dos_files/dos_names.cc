#include "host/dos_files/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/code_page/cp866_glyphs.h"
#include "host/dos_files/folded_names.h"

namespace host {
namespace {

// A DOS name ends at its first NUL byte, as the DOS call sees it.
std::string utf8_of(std::string_view cp866) {
  std::string utf8;
  for (const char c : cp866.substr(0, cp866.find('\0'))) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\\') {
      utf8.push_back('/');
    } else if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      append_utf8(utf8, glyph_of(byte));
    }
  }
  return utf8;
}

std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty()) {
      components.push_back(component);
    }
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return components;
}

std::string joined(const std::string& directory, std::string_view component) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  path.append(component);
  return path;
}

// The first entry of `directory` in byte order that matches `component` with the letters
// folded, if there is one. A directory that cannot be read is a failure, not a missing name,
// but for a result in a directory one may write and not read (a drop box): there the name is
// used as spelled, as the shell's ">" uses it.
DosResult<std::optional<std::string>> folded_match(const std::string& directory,
                                                   std::string_view component,
                                                   Direction direction) {
  DIR* entries = ::opendir(directory.empty() ? "." : directory.c_str());
  if (entries == nullptr && errno == EACCES && direction == Direction::writing) {
    return std::optional<std::string>();
  }
  if (entries == nullptr) {
    return failure_of(errno, direction);
  }
  const std::string wanted = folded_name(component);
  std::optional<std::string> best;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(entries);
    if (entry == nullptr) {
      break;
    }
    const std::string_view name = entry->d_name;
    if (name.size() == wanted.size() && folded_name(name) == wanted && (!best || name < *best)) {
      best = std::string(name);
    }
  }
  const int error = errno;
  ::closedir(entries);
  if (error != 0) {
    errno = error;
    return failure_of(error, direction);
  }
  return best;
}

}  // namespace

DosResult<std::string> host_path_of(std::string_view dos_name, Direction direction) {
  return looked_up_path(utf8_of(dos_name), direction);
}

DosResult<std::string> looked_up_path(std::string_view linux_path, Direction direction) {
  const std::vector<std::string_view> components = components_of(linux_path);
  std::string path = linux_path.starts_with('/') ? "/" : "";
  if (components.empty() && path.empty()) {
    errno = ENOENT;
    return kPathNotFound;
  }
  if (components.empty()) {
    return path;
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view component = components[i];
    const std::string as_spelled = joined(path, component);
    struct stat status;
    if (component == "." || component == ".." || ::lstat(as_spelled.c_str(), &status) == 0) {
      path = as_spelled;
      continue;
    }
    if (errno != ENOENT) {
      return failure_of(errno, direction);
    }
    const DosResult<std::optional<std::string>> match = folded_match(path, component, direction);
    if (match.failed()) {
      return match.failure();
    }
    if (match.value()) {
      path = joined(path, *match.value());
      continue;
    }
    const bool last = i + 1 == components.size();
    if (!last) {
      errno = ENOENT;
      return kPathNotFound;
    }
    if (direction == Direction::reading) {
      return kFileNotFound;
    }
    path = as_spelled;
  }
  // A name that ends in a separator names a directory: the open then refuses a file as not one.
  if (linux_path.ends_with('/')) {
    path.push_back('/');
  }
  return path;
}

}  // namespace host
