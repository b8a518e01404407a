#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line {
namespace {

using Kind = Request::Kind;

Request parsed(const std::vector<const char*>& words) {
  return parse_arguments(words);
}

struct ArgumentsCase {
  std::vector<const char*> words;
  Kind kind;
  std::string source;
  std::string result;
};

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AskForWhatTheyName) {
  const ArgumentsCase& c = GetParam();
  const Request request = parsed(c.words);
  EXPECT_EQ(request.kind, c.kind);
  EXPECT_EQ(request.source, c.source);
  EXPECT_EQ(request.result, c.result);
  EXPECT_EQ(request.complaint.empty(), c.kind != Kind::wrong);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Arguments,
    testing::Values(
        ArgumentsCase{{}, Kind::interactive, "", ""},
        ArgumentsCase{{"survey.gpn", "out.gpn"}, Kind::convert, "survey.gpn", "out.gpn"},
        ArgumentsCase{{"-", "-"}, Kind::convert, "-", "-"},
        // Names are taken as given: no case, no extension, blanks and all.
        ArgumentsCase{{"My Survey", "lpt1:x"}, Kind::convert, "My Survey", "lpt1:x"},
        ArgumentsCase{{"--", "-h", "--x"}, Kind::convert, "-h", "--x"},
        ArgumentsCase{{"a", "--", "--"}, Kind::convert, "a", "--"},
        ArgumentsCase{{"-h"}, Kind::help, "", ""}, ArgumentsCase{{"--help"}, Kind::help, "", ""},
        ArgumentsCase{{"a", "b", "--help"}, Kind::help, "", ""},
        ArgumentsCase{{"--version"}, Kind::version, "", ""},
        ArgumentsCase{{"--version", "--help"}, Kind::help, "", ""},
        ArgumentsCase{{"a"}, Kind::wrong, "", ""}, ArgumentsCase{{"-"}, Kind::wrong, "", ""},
        ArgumentsCase{{"a", "b", "c"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--"}, Kind::interactive, "", ""},
        ArgumentsCase{{"-x", "a", "b"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--helpme"}, Kind::wrong, "", ""},
        ArgumentsCase{{"-hv"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--version=2"}, Kind::wrong, "", ""},
        // The option is unknown before it is noticed that --help was asked for too.
        ArgumentsCase{{"--help", "-q"}, Kind::wrong, "", ""}));

TEST(WrongCommandLine, SaysWhatIsWrong) {
  EXPECT_EQ(parsed({"-q"}).complaint, "unknown option '-q'");
  EXPECT_EQ(parsed({"a"}).complaint, "a result name is missing");
  EXPECT_EQ(parsed({"a", "b", "c"}).complaint, "more than two names");
}

constexpr ProgramFacts kFacts{
    .name = "gpnconv",
    .extension = ".GPN",
    .summary = "Move the points.",
    .normal_end = "the end marker was copied",
};

TEST(Usage, NamesTheProgramItsOptionsStatusesAndALoop) {
  const std::string usage = usage_text(kFacts);
  EXPECT_TRUE(usage.starts_with("Usage: gpnconv [SOURCE RESULT]\nMove the points.\n")) << usage;
  for (const char* part :
       {"-h, --help", "--version", "(.GPN is appended)",
        "0  the run ended normally: the end marker was copied",
        "1  the run ended with a message or an error report", "2  a wrong command line",
        "for f in *.GPN; do gpnconv \"$f\" \"converted/$f\""}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
}

TEST(Version, IsTheProjectVersion) {
  EXPECT_EQ(version_text(kFacts), std::string("gpnconv ") + PROJECT_VERSION + "\n");
}

}  // namespace
}  // namespace command_line
