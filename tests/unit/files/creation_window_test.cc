// A result name that appears between the open that finds no file and the one that makes it:
// this program's open(2) plants it there, at the moment a slow disk or a busy machine leaves
// for it. The run must not take the planted file for one it has just made.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/unit/files/files_fixture.h"

namespace {

/// What the next creating open of `name` finds planted first.
struct Planting {
  std::string name;
  std::function<void()> plant;
};

Planting* planting = nullptr;

}  // namespace

// Every open of this program, the libraries' too, comes here; only a planting changes one.
extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (planting != nullptr && (flags & O_CREAT) != 0 && planting->name == path) {
    Planting* const now = planting;
    planting = nullptr;
    now->plant();
  }
  using Open = int (*)(const char*, int, ...);
  static const auto real_open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
  return real_open(path, flags, mode);
}

namespace services {
namespace {

constexpr int kAccessDenied = 75;

struct PlantedCase {
  const char* name;
  std::function<void()> plant;  // puts OUT.GPN there
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
  *out << c.name;
}

class CreationWindow : public FilesTest, public ::testing::WithParamInterface<PlantedCase> {};

// Root may write a file without write permission bits: only the read-only rule refuses it,
// and only if the file is not taken for one the run has made.
TEST_P(CreationWindow, ANamePlantedBeforeTheResultIsMadeIsCheckedAsAnExistingFile) {
  write_file("KEEP.GPN", "keep");
  ::chmod("KEEP.GPN", 0444);
  Planting plant_it{"OUT.GPN", GetParam().plant};
  planting = &plant_it;
  const int code = raised_code([&] { files.open_file("out.gpn", FileMode::output, 2); });
  const bool planted = planting == nullptr;
  planting = nullptr;
  ASSERT_TRUE(planted) << "no creating open of OUT.GPN";
  EXPECT_EQ(code, kAccessDenied);
  EXPECT_EQ(contents_of("KEEP.GPN"), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Plantings, CreationWindow,
    ::testing::Values(PlantedCase{"link_to_a_read_only_file",
                                  [] { std::filesystem::create_symlink("KEEP.GPN", "OUT.GPN"); }},
                      PlantedCase{
                          "hard_link_to_a_read_only_file",
                          [] { std::filesystem::create_hard_link("KEEP.GPN", "OUT.GPN"); }}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace services
