#pragma once

#include <string>
#include <string_view>

namespace fakes {

/// A fresh directory under the system's temporary one, the working directory while it lives;
/// removed with everything in it afterwards.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  static void write_file(const std::string& name, std::string_view bytes);
  static std::string contents_of(const std::string& name);
  static bool exists(const std::string& name);

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace fakes
