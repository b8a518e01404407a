// Names that the file system takes badly: too long, made of dots, a directory, an unreadable
// file, a pipe, a link loop, a path through a file, the source under another name. Each run ends
// with its report or as designed, in time, with the source unchanged. Every case runs in a child of
// its own, so that a hang or a crash is caught and a case may give up the root user.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "genconv/gen_converter.h"
#include "gpnconv/gpn_converter.h"
#include "tests/faults/program_session.h"
#include "tests/support/child_process.h"
#include "tests/support/program_rig.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Report {
  int line;
  int code;
};

struct Outcome {
  std::optional<Report> report;  // none: the run ends normally
  std::string result_file;       // where the result goes when it ends normally
  bool as_plain_user;            // a root user reads and writes every file
};

Outcome reported(int line, int code, bool as_plain_user = false) {
  return {Report{line, code}, "", as_plain_user};
}
Outcome converted_into(std::string result_file) {
  return {std::nullopt, std::move(result_file), false};
}

struct NameCase {
  const char* name;
  std::function<void()> prepare;  // in the run's directory, beside SRC
  std::string source_name;        // as typed
  std::string result_name;
  Outcome outcome;
  /// Started after `prepare`: a process that stays beside the run, waited for when it ends.
  std::function<std::unique_ptr<fakes::HelperProcess>()> beside = nullptr;
};

/// The rows of the rig's screen that hold a report.
std::vector<std::string> reports_on(const fakes::ProgramRig& rig) {
  std::vector<std::string> reports;
  for (int row = 1; row <= 25; ++row) {
    if (fakes::ProgramRig::is_report_row(rig.display.row_text(row))) {
      reports.push_back(rig.display.rows(row, row).front());
    }
  }
  return reports;
}

/// Runs the case in the current directory; what went wrong, or nothing.
template <class Program>
std::string run_case(const NameCase& c, const std::string& extension, const std::string& source,
                     const std::string& converted) {
  if (c.outcome.as_plain_user && ::geteuid() == 0 &&
      (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
    return "cannot leave the root user";
  }
  fakes::ProgramRig rig;
  TempDirectory::write_file("SRC" + extension, source);
  c.prepare();
  const std::unique_ptr<fakes::HelperProcess> beside = c.beside ? c.beside() : nullptr;
  rig.run<Program>(c.source_name, c.result_name);
  std::string wrong;
  if (beside && beside->wait() != 0) {
    wrong += "the process beside the run failed; ";
  }
  fs::permissions("SRC" + extension, fs::perms::owner_read, fs::perm_options::add);
  if (TempDirectory::contents_of("SRC" + extension) != source) {
    wrong += "the source changed; ";
  }
  const std::vector<std::string> reports = reports_on(rig);
  if (c.outcome.report) {
    const std::string expected =
        fakes::ProgramRig::report_text(c.outcome.report->line, c.outcome.report->code);
    if (reports.size() != 1 || reports[0] != expected) {
      wrong += "expected the report \"" + expected + "\"; ";
    }
  } else if (!reports.empty()) {
    wrong += "a report \"" + reports[0] + "\"; ";
  } else if (TempDirectory::contents_of(c.outcome.result_file) != converted) {
    wrong += "no result in " + c.outcome.result_file + "; ";
  }
  if (!wrong.empty()) {
    wrong += "screen:\n" + rig.screen();
  }
  return wrong;
}

std::string example(const std::string& name) {
  return TempDirectory::contents_of(std::string(EXAMPLES_DIR) + "/" + name);
}

void nothing() {}

/// PIPE<extension> with a writer already there, which sends `bytes` in two halves a little
/// apart, as a pipe feeds a reader that is faster than its writer.
std::unique_ptr<fakes::HelperProcess> pipe_fed_with(const std::string& extension,
                                                    const std::string& bytes) {
  const std::string pipe = "PIPE" + extension;
  fakes::SignalPipe ready;
  if (::mkfifo(pipe.c_str(), 0666) != 0 || ready.reading_end() < 0) {
    return nullptr;
  }
  auto writer = std::make_unique<fakes::HelperProcess>([&] {
    // Read and write, so that the open does not wait for the reader.
    const int fd = ::open(pipe.c_str(), O_RDWR);
    ready.give();
    const std::size_t half = bytes.size() / 2;
    bool sent = fd >= 0 && ::write(fd, bytes.data(), half) == static_cast<ssize_t>(half);
    ::usleep(50'000);
    sent = sent && ::write(fd, bytes.data() + half, bytes.size() - half) ==
                       static_cast<ssize_t>(bytes.size() - half);
    return sent ? 0 : 1;
  });
  ready.wait(kPatience);
  return writer;
}

std::vector<NameCase> cases(const std::string& extension, const std::string& source) {
  const std::string src = "SRC" + extension;
  const std::string long_latin(300, 'b');
  const std::string long_cyrillic(200, '\xA0');  // CP866 "а": two bytes each in UTF-8
  return {
      {"SourceLongerThan255", nothing, std::string(300, 'a'), "out", reported(0, 53)},
      {"ResultLongerThan255", nothing, "src", long_latin,
       // The first 255 bytes of the name: the extension is cut off.
       converted_into(std::string(255, 'B'))},
      {"SourceTooLongInUtf8", nothing, long_cyrillic, "out", reported(0, 76)},
      {"ResultTooLongInUtf8", nothing, "src", long_cyrillic, reported(0, 76)},
      {"SourceOfDots", nothing, "..", "out", reported(0, 53)},
      {"ResultOfDots", nothing, "src", "..", converted_into("..." + extension.substr(1))},
      {"SourceDotDirectory", nothing, "./", "out", reported(0, 53)},
      {"SourceIsADirectory", [=] { fs::create_directory("DIR" + extension); }, "dir", "out",
       reported(0, 75)},
      {"ResultIsADirectory", [=] { fs::create_directory("DIR" + extension); }, "src", "dir",
       reported(0, 75)},
      {"SourceUnreadable", [=] { fs::permissions(src, fs::perms::none); }, "src", "out",
       reported(0, 75, true)},
      {"ResultReadOnly",
       [=] {
         TempDirectory::write_file("RO" + extension, "old");
         fs::permissions("RO" + extension, fs::perms::owner_read);
       },
       "src", "ro", reported(0, 75, true)},
      {"SourceLinkLoop", [=] { fs::create_symlink("LOOP" + extension, "LOOP" + extension); },
       "loop", "out", reported(0, 76)},
      {"ResultLinkLoop", [=] { fs::create_symlink("LOOP" + extension, "LOOP" + extension); }, "src",
       "loop", reported(0, 76)},
      {"SourceIsAPipeWithAWriter", nothing, "pipe", "out", converted_into("OUT" + extension),
       [=] { return pipe_fed_with(extension, source); }},
      {"SourcePathThroughAFile", nothing, src + "/x", "out", reported(0, 76)},
      {"ResultPathThroughAFile", nothing, "src", src + "/x", reported(0, 76)},
      {"ResultThroughAMissingDirectory", nothing, "src", "./sub/../src", reported(0, 76)},
      {"ResultIsTheSourceThroughADirectory", [] { fs::create_directory("SUB"); }, "src",
       "sub/../src", reported(0, 75)},
      {"ResultIsTheSourceBackslashed", [] { fs::create_directory("SUB"); }, "src",
       ".\\sub\\..\\src", reported(0, 75)},
      {"ResultIsTheSourceBySymlink", [=] { fs::create_symlink(src, "LINK" + extension); }, "src",
       "link", reported(0, 75)},
      {"ResultIsTheSourceByHardLink", [=] { fs::create_hard_link(src, "HARD" + extension); }, "src",
       "hard", reported(0, 75)},
  };
}

struct ProgramCase {
  const char* name;
  std::string extension;
  std::string source;
  std::function<std::string(const NameCase&)> run;
};

TEST(HostileNames, EachEndsAsDesignedAndLeavesTheSource) {
  const ProgramCase programs[] = {
      {"gpnconv", ".GPN", example("SURVEY.GPN"),
       [](const NameCase& c) {
         return run_case<gpnconv::GpnConverter>(c, ".GPN", example("SURVEY.GPN"),
                                                example("SURVEY-CONVERTED.GPN"));
       }},
      {"genconv", ".GEN", example("STATIONS.GEN"),
       [](const NameCase& c) {
         return run_case<genconv::GenConverter>(c, ".GEN", example("STATIONS.GEN"),
                                                example("STATIONS-CONVERTED.GEN"));
       }},
  };
  for (const ProgramCase& program : programs) {
    for (const NameCase& c : cases(program.extension, program.source)) {
      const std::string wrong = fakes::in_child([=] { return program.run(c); }, kPatience);
      EXPECT_EQ(wrong, "") << program.name << " " << c.name;
    }
  }
}

}  // namespace
}  // namespace faults
