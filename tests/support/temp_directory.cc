/*
 * Gives a test a fresh working directory of its own, so the relative names passed to the file
 * helpers resolve inside it until the destructor restores the previous one.
 */
#include "tests/support/temp_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fakes {

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "conv_test.XXXXXX").string();
  // mkdtemp rewrites the X's in place, so path_ is copied only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no temporary directory");
  }
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // A test may have taken away write permission, without which remove_all could not delete the
  // entries.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDirectory::contents_of(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDirectory::exists(const std::string& name) {
  std::error_code ignored;
  // The link itself is examined, not its target, so a dangling link exists.
  return std::filesystem::symlink_status(name, ignored).type() !=
         std::filesystem::file_type::not_found;
}

}  // namespace fakes
