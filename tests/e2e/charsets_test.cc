// The locale's charset is the terminal's: the screen in it, typed Cyrillic read back from it.
// The locales are made for the test with localedef, in a folder of its own (LOCPATH).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_directory.h"
#include "tests/support/terminal_checks.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using fakes::TempDirectory;
using Rows = std::vector<std::string>;

constexpr auto kTimeout = 10s;
const std::string kGenconv = GENCONV;
// "Пункт 1" in CP866, as a .GEN header holds it.
const std::string kHeader = "\x8F\xE3\xAD\xAA\xE2 1";

struct CharsetCase {
  const char* name;
  const char* locale;            // LC_ALL for the program
  const char* charmap;           // what localedef makes it with; none for C
  const char* terminal_charset;  // what the user's terminal speaks; empty: UTF-8
};

void PrintTo(const CharsetCase& c, std::ostream* out) {
  *out << c.locale;
}

class Charsets : public testing::TestWithParam<CharsetCase> {
 protected:
  static void SetUpTestSuite() {
    char folder[] = "/tmp/charsets-locales-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      return;
    }
    locales_ = folder;
    ::setenv("LOCPATH", locales_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (!locales_.empty()) {
      std::filesystem::remove_all(locales_);
    }
  }

  /// Makes the case's locale; the reason when it cannot be made.
  static std::optional<std::string> make_locale(const CharsetCase& c) {
    if (c.charmap == nullptr) {
      return std::nullopt;
    }
    const std::string made = locales_ + "/" + c.locale;
    struct stat status {};
    if (::stat(made.c_str(), &status) == 0) {
      return std::nullopt;
    }
    const fakes::Ended run =
        fakes::run_without_terminal({"/usr/bin/localedef", "-i", "ru_RU", "-f", c.charmap, made});
    if (::stat((made + "/LC_CTYPE").c_str(), &status) != 0) {
      return "localedef could not make " + std::string(c.locale) + " (status " +
             std::to_string(run.status.value_or(-1)) + "): " + run.error_output;
    }
    return std::nullopt;
  }

  static inline std::string locales_;
};

TEST_P(Charsets, PromptsTypedNamesAndHeadersInTheTerminalsCharset) {
  const CharsetCase& c = GetParam();
  if (const auto reason = make_locale(c)) {
    GTEST_SKIP() << *reason;
  }
  TempDirectory directory;
  TempDirectory::write_file("СТАНЦИИ.GEN", kHeader + "\r\n101 1.250\r\nEND\r\nEND\r\n");
  PtyOptions options;
  options.locale = c.locale;
  options.terminal_charset = c.terminal_charset;
  PtySession session({kGenconv}, options);

  ASSERT_TRUE(session.wait_for_text(1, kSourcePrompt, kTimeout)) << dump(session);
  session.type("станции\r");  // found whatever the case of its letters
  ASSERT_TRUE(session.wait_for_text(2, kResultPrompt, kTimeout)) << dump(session);
  session.type("out\r");
  EXPECT_TRUE(exited_with_zero(session.wait_for_exit(kTimeout))) << dump(session);
  EXPECT_EQ(session.rows(1, 2),
            (Rows{std::string(kSourcePrompt) + "станции", std::string(kResultPrompt) + "out"}))
      << dump(session);
  EXPECT_EQ(session.rows(13, 13), Rows{std::string(19, ' ') + "Пункт 1"}) << dump(session);
  EXPECT_EQ(TempDirectory::contents_of("OUT.GEN"), kHeader + "\r\n101 1250.\r\nEND\r\nEND\r\n");
  expect_terminal_left_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, Charsets,
    testing::Values(CharsetCase{"Koi8R", "ru_RU.KOI8-R", "KOI8-R", "KOI8-R"},
                    CharsetCase{"Iso8859_5", "ru_RU.ISO-8859-5", "ISO-8859-5", "ISO-8859-5"},
                    // An ASCII-only locale keeps UTF-8.
                    CharsetCase{"C", "C", nullptr, ""}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
