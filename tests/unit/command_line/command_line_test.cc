/*
 * Holds the command-line parser, and the texts the program prints about itself, to their expected
 * results. The parser tests pass a list of words, without the program's name in front, and compare
 * the request that comes back: its kind, names, flags and complaint. The others render the usage,
 * complaint and version texts from one set of program facts and look for the required parts.
 * Parsing must carry nothing from one call to the next, since the tests call it many times in one
 * process.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace command_line {
namespace {

using Kind = Request::Kind;

// The vector parameter lets a test write the words as a braced list, and keeps that list alive for
// the whole parse.
Request parsed(const std::vector<const char*>& words) {
  return parse_arguments(words);
}

// Both names are expected only for a conversion; the other kinds leave them empty even when the
// words contain names.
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
  // This ties the two both ways: a wrong request must carry a complaint, and a request of another
  // kind must not.
  EXPECT_EQ(request.complaint.empty(), c.kind != Kind::wrong);
}

// The rows also fix which rule wins. Help beats a version asked for earlier, and is given whether
// two names stand before it or around it, but an unknown option beats help. The first "--" is
// consumed and what follows is a name, so "a -- --" converts a into a file called "--". A lone "-"
// is a name too, hence the missing result. "--ch" collects names from both sides of itself, and
// they go to the sources list, which is why source stays empty in the check rows.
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
        // Options anywhere, long ones by any unique abbreviation.
        ArgumentsCase{{"-h"}, Kind::help, "", ""}, ArgumentsCase{{"--help"}, Kind::help, "", ""},
        ArgumentsCase{{"--he"}, Kind::help, "", ""}, ArgumentsCase{{"--v"}, Kind::version, "", ""},
        ArgumentsCase{{"a", "b", "--help"}, Kind::help, "", ""},
        ArgumentsCase{{"a", "--help", "b"}, Kind::help, "", ""},
        ArgumentsCase{{"a", "--", "--help"}, Kind::convert, "a", "--help"},
        ArgumentsCase{{"-", "--", "-"}, Kind::convert, "-", "-"},
        ArgumentsCase{{"--version"}, Kind::version, "", ""},
        ArgumentsCase{{"--version", "--help"}, Kind::help, "", ""},
        ArgumentsCase{{"a"}, Kind::wrong, "", ""}, ArgumentsCase{{"-"}, Kind::wrong, "", ""},
        ArgumentsCase{{"a", "b", "c"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--"}, Kind::interactive, "", ""},
        ArgumentsCase{{"-x", "a", "b"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--helpme"}, Kind::wrong, "", ""},
        ArgumentsCase{{"-hv"}, Kind::wrong, "", ""},
        ArgumentsCase{{"--version=2"}, Kind::wrong, "", ""},
        ArgumentsCase{{"-q", "a", "b"}, Kind::convert, "a", "b"},
        ArgumentsCase{{"a", "--quiet", "b"}, Kind::convert, "a", "b"},
        ArgumentsCase{{"--check", "a"}, Kind::check, "", ""},
        ArgumentsCase{{"a", "b", "--ch", "c"}, Kind::check, "", ""},
        ArgumentsCase{{"--check"}, Kind::wrong, "", ""}, ArgumentsCase{{"-q"}, Kind::wrong, "", ""},
        ArgumentsCase{{"-q", "a"}, Kind::wrong, "", ""},
        // The option is unknown before it is noticed that --help was asked for too.
        ArgumentsCase{{"--help", "-z"}, Kind::wrong, "", ""}));

// Unbuffered is a flag beside the kind, so the request must remain a conversion; "-uu" shows that
// repeating it is accepted.
TEST(Arguments, AskForEachRequestWrittenAtOnceByUnbuffered) {
  // The first element spells out its type because the list's element type is deduced from it; bare
  // braces alone would not compile.
  for (const std::vector<const char*>& words : {std::vector<const char*>{"-u", "a", "b"},
                                                {"a", "b", "--unbuffered"},
                                                {"a", "--unb", "b"},
                                                {"-uu", "a", "b"}}) {
    const Request request = parsed(words);
    EXPECT_EQ(request.kind, Kind::convert) << words.front();
    EXPECT_TRUE(request.unbuffered) << words.front();
  }
  EXPECT_FALSE(parsed({"a", "b"}).unbuffered);
  // After "--" the word "-u" is the result's name, so the flag stays off.
  EXPECT_FALSE(parsed({"a", "--", "-u"}).unbuffered);
  EXPECT_EQ(parsed({"--unbuffered=yes", "a", "b"}).complaint,
            "option '--unbuffered' doesn't allow an argument");
}

// As GNU tools word them, so that a user reads what they know.
TEST(WrongCommandLine, SaysWhatIsWrong) {
  // A complaint about an abbreviated option gives its full name: "--vers=2" is told as
  // "--version". With four names it is the third, c, that is told, the first one too many. The ESC
  // byte in a name comes out as "?", so the complaint does not pass an escape sequence on to the
  // terminal.
  struct {
    std::vector<const char*> words;
    std::string complaint;
  } const cases[] = {
      {{"-z"}, "invalid option -- 'z'"},
      {{"a", "-hz", "b"}, "invalid option -- 'z'"},
      {{"--help", "-zh"}, "invalid option -- 'z'"},
      {{"--verbose"}, "unrecognized option '--verbose'"},
      {{"--verbose=x"}, "unrecognized option '--verbose=x'"},
      {{"--help=x"}, "option '--help' doesn't allow an argument"},
      {{"--vers=2"}, "option '--version' doesn't allow an argument"},
      {{"a"}, "a result name is missing after 'a'"},
      {{"a\x1b[2J"}, "a result name is missing after 'a?[2J'"},
      {{"a", "b", "c", "d"}, "extra name 'c': give a source and a result"},
  };
  for (const auto& c : cases) {
    // front() needs at least one word, so a row with an empty command line cannot be added here.
    EXPECT_EQ(parsed(c.words).complaint, c.complaint) << c.words.front();
  }
  EXPECT_EQ(parsed({"-q", "a", "b"}).quiet, true);
  EXPECT_EQ(parsed({"a", "b"}).quiet, false);
  // The names keep their order, and "-" is kept among them as a name.
  EXPECT_EQ(parsed({"--check", "a", "-", "c"}).sources, (std::vector<std::string>{"a", "-", "c"}));
  EXPECT_EQ(parsed({"--check"}).complaint, "--check needs the name of a source");
  // No words at all mean an interactive run, but a flag without names is an error, and the
  // complaint uses the long name even when the short one was typed.
  EXPECT_EQ(parsed({"-q"}).complaint, "--quiet needs a source and a result");
  EXPECT_EQ(parsed({"-u"}).complaint, "--unbuffered needs a source and a result");
  // The same words parsed again give the same answer: nothing is left over from before.
  EXPECT_EQ(parsed({"-z"}).complaint, "invalid option -- 'z'");
  EXPECT_EQ(parsed({"a", "b"}).kind, Kind::convert);
}

// normal_end is expected back in the usage text, behind the words for status 0. A field not named
// here takes its default value.
constexpr ProgramFacts kFacts{
    .name = "gpnconv",
    .extension = ".GPN",
    .normal_end = "the end marker was copied",
};

TEST(Usage, NamesTheProgramItsOptionsStatusesAndALoop) {
  const std::string usage = usage_text(kFacts);
  // The opening lines are compared exactly, while the parts below may stand anywhere in the text
  // and in any order.
  EXPECT_TRUE(
      usage.starts_with("Usage: gpnconv [-q] [-u] SOURCE RESULT\n  or:  gpnconv --check "
                        "SOURCE...\n  or:  gpnconv\nMove the decimal "
                        "points of a .GPN listing three places right.\n"))
      << usage;
  for (const char* part :
       {"-h, --help", "--version", "(.GPN is appended)",
        "0  the run ended normally: the end marker was copied",
        "1  the run ended with a message or an error report", "2  a wrong command line",
        "  gpnconv --check *.[Gg][Pp][Nn] && mkdir -p converted &&\n",
        "for f in *.[Gg][Pp][Nn]; do\n    gpnconv \"$f\" \"converted/$f\"", "-q, --quiet",
        "--check SOURCE...", "\nReport bugs to: developers@gpnconv.org\n"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
}

// GNU's limit, so that the help reads whole on a terminal of 80 columns.
TEST(Usage, LinesFitIn79Columns) {
  std::size_t start = 0;
  const std::string usage = usage_text(kFacts);
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    // The newline is not counted: with start at 0, a newline at index 79 passes and one at index
    // 80 fails.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    // The newline that ends the text brings start to size(), which ends the loop.
    start = end + 1;
  }
}

TEST(WrongCommandLine, SaysTheComplaintAndWhereToReadMore) {
  EXPECT_EQ(wrong_command_line_text(kFacts, "invalid option -- 'z'"),
            "gpnconv: invalid option -- 'z'\nTry 'gpnconv --help' for more information.\n");
}

// The copyright and the licence that --version tells are those that LICENSE grants.
TEST(Version, TellsTheCopyrightAndLicenceOfTheLicenseFile) {
  std::ifstream licence_file(LICENSE_PATH);
  ASSERT_TRUE(licence_file) << LICENSE_PATH;
  std::string title;
  std::getline(licence_file, title);
  std::string copyright;
  for (std::string line; std::getline(licence_file, line);) {
    if (line.starts_with("Copyright ")) {
      copyright = line;
    }
  }
  EXPECT_EQ(title, "MIT License");
  ASSERT_FALSE(copyright.empty()) << LICENSE_PATH;

  const std::string text = version_text(kFacts);
  // The newline closes the version, so a longer one that merely begins the same way fails.
  EXPECT_TRUE(text.starts_with(std::string("gpnconv ") + PROJECT_VERSION + "\n")) << text;
  EXPECT_NE(text.find("\n" + copyright + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nLicense MIT: "), std::string::npos) << text;
}

}  // namespace
}  // namespace command_line
