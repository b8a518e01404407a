// Each converter run from the command line on the large sources, side by side with the floor
// (a request a write), the gathered floor (the same requests in a 64 KiB buffer), the converter
// with --unbuffered, and mawk with a one-line rewrite; in turn, the order rotated every run, and
// every result compared byte for byte with the floor's.
//   command_line_runs DATA_DIRECTORY DATA_LINES RUNS
// DATA_DIRECTORY holds BENCH.GPN and BENCH.GEN from make_sources with DATA_LINES data lines.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/converters_main.h"
#include "bench/statistics.h"

namespace {

using bench::Converter;
using bench::median;
using bench::minimum;

// The rewrite as a script would do it: the fields split on blanks, each point moved by
// cutting the field at it; the make_sources listings hold three decimals in every field.
constexpr const char* kMovePoint =
    "function m(f, i) { i = index(f, \".\"); "
    "return substr(f, 1, i - 1) substr(f, i + 1, 3) \".\" substr(f, i + 4) } ";
constexpr const char* kGpnRewrite =
    "BEGIN { RS = ORS = \"\\r\\n\" } /^END/ { print; exit } "
    "{ print \"  \" $1 \"  \" m($2) \"  \" m($3) }";
constexpr const char* kGenRewrite =
    "BEGIN { RS = ORS = \"\\r\\n\"; header = 1 } /^END/ && ended { print; exit } "
    "header || ended { print; header = ended = 0; next } /^END/ { print; ended = 1; next } "
    "{ print m($1) \" \" m($2) }";

// The rewrite for `converter`'s listings.
std::string rewrite_for(const Converter& converter) {
  return std::string(kMovePoint) +
         (std::string_view(converter.floor_kind) == "gpn" ? kGpnRewrite : kGenRewrite);
}

double seconds_of(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

/// One way of converting: its command, and standard output when it writes the result there.
struct Contender {
  Contender(std::string label_, std::vector<std::string> argv_, std::string result_,
            bool on_standard_output = false)
      : label(std::move(label_)),
        argv(std::move(argv_)),
        result(std::move(result_)),
        result_on_standard_output(on_standard_output) {}

  std::string label;
  std::vector<std::string> argv;
  std::string result;
  bool result_on_standard_output = false;
  std::vector<double> cpu, user, system;

  void run() {
    unlink(result.c_str());
    const pid_t child = fork();
    if (child == 0) {
      if (result_on_standard_output) {
        const int fd = open(result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
          _exit(126);
        }
      }
      std::vector<char*> pointers;
      for (std::string& word : argv) {
        pointers.push_back(word.data());
      }
      pointers.push_back(nullptr);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s did not end normally (status %d)\n", label.c_str(), status);
      std::exit(1);
    }
    user.push_back(seconds_of(usage.ru_utime));
    system.push_back(seconds_of(usage.ru_stime));
    cpu.push_back(user.back() + system.back());
  }
};

bool measure(const Converter& converter, const std::string& directory, long data_lines, int runs) {
  const std::string source = directory + "/BENCH" + converter.extension;
  const std::string out = directory + "/CL-";
  const std::string name = converter.name;
  const std::string rewrite = rewrite_for(converter);
  std::vector<Contender> contenders = {
      {"floor", {FLOOR_PATH, converter.floor_kind, source, out + "floor"}, out + "floor"},
      {"gathered floor",
       {FLOOR_PATH, converter.floor_kind, source, out + "gathered", "gathered"},
       out + "gathered"},
      {name, {converter.path, source, out + name}, out + name},
      {name + " -u", {converter.path, "-u", source, out + "u"}, out + "u"},
      {"mawk", {"/usr/bin/mawk", rewrite, source}, out + "mawk", true},
  };
  for (int run = 0; run < runs; ++run) {
    // In turn, each first once in a while, so that none always meets a cache another warmed.
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      contenders[(i + static_cast<std::size_t>(run)) % contenders.size()].run();
    }
  }
  const std::string expected = bench::contents(contenders[0].result);
  bool identical = true;
  std::printf("%s on %s from the command line: %ld data lines; %d runs each, in turn\n",
              converter.name, source.c_str(), data_lines, runs);
  std::printf("  %-16s %8s %8s %8s %8s %14s %12s\n", "", "cpu", "user", "sys", "fastest",
              "cpu / gathered", "result");
  const double gathered_floor = median(contenders[1].cpu);
  for (const Contender& contender : contenders) {
    const bool same = bench::contents(contender.result) == expected;
    identical = identical && same;
    std::printf("  %-16s %8.3f %8.3f %8.3f %8.3f %14.2f %12s\n", contender.label.c_str(),
                median(contender.cpu), median(contender.user), median(contender.system),
                minimum(contender.cpu), median(contender.cpu) / gathered_floor,
                same ? "the floor's" : "DIFFERS");
  }
  std::printf("  (medians of the runs, CPU seconds); mawk / %s: %.2f\n\n", converter.name,
              median(contenders[4].cpu) / median(contenders[2].cpu));
  return identical;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::converters_main(argc, argv, measure);
}
