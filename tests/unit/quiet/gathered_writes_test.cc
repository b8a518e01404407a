#include "host/quiet/gathered_writes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/dos_files/linux_dos_files.h"
#include "host/posix_io/errno_failures.h"
#include "host/quiet/named_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace host {
namespace {

using fakes::HelperProcess;
using fakes::TempDirectory;

struct Request {
  std::string bytes;
  RequestMark mark;
};

// Requests of 1 to 19 bytes, three of them at a time under one mark as one statement makes
// them, past two buffers in all: the buffer is written out when full as well as at the end.
std::vector<Request> many_requests() {
  std::vector<Request> requests;
  std::size_t total = 0;
  for (int i = 0; total < 2 * GatheredWrites::kBufferSize + 100; ++i) {
    const std::size_t size = static_cast<std::size_t>(i * 7 % 19 + 1);
    requests.push_back({std::string(size, static_cast<char>('a' + i % 26)),
                        static_cast<RequestMark>(1000 + i / 3)});
    total += size;
  }
  return requests;
}

std::string joined(const std::vector<Request>& requests) {
  std::string bytes;
  for (const Request& request : requests) {
    bytes += request.bytes;
  }
  return bytes;
}

// The mark of the request that holds byte `at`.
RequestMark mark_at(const std::vector<Request>& requests, std::size_t at) {
  for (const Request& request : requests) {
    if (at < request.bytes.size()) {
      return request.mark;
    }
    at -= request.bytes.size();
  }
  return 0;
}

/// How a file's requests went: the first failure and whether it came from write_out.
struct Outcome {
  WriteAnswer failure;
  bool found_at_write_out = false;
};

/// Makes `name` with `files` and writes `requests` until one fails, then writes out and closes.
Outcome write_requests(DosFiles& files, const std::string& name,
                       const std::vector<Request>& requests) {
  const DosResult<FileHandle> made = files.create(name);
  if (made.failed()) {
    return {WriteFailure{made.failure(), 0}, false};
  }
  Outcome outcome;
  for (const Request& request : requests) {
    outcome.failure = files.write(made.value(), request.bytes, request.mark);
    if (outcome.failure) {
      break;
    }
  }
  if (!outcome.failure) {
    outcome.failure = files.write_out(made.value());
    outcome.found_at_write_out = outcome.failure.has_value();
  }
  if (const std::optional<DosFailure> closed = files.close(made.value())) {
    outcome.failure = outcome.failure ? outcome.failure : WriteFailure{*closed, 0};
  }
  return outcome;
}

std::string told(const WriteAnswer& failure) {
  if (!failure) {
    return "none";
  }
  return "kind " + std::to_string(static_cast<int>(failure->failure.kind)) + " code " +
         std::to_string(failure->failure.code) + " mark " + std::to_string(failure->mark);
}

// Under a file-size limit of `limit` bytes, in a child: the gathered file and the file written
// a request at a time end alike, and as the limit says: 0, else 1 with the difference told.
int check_under_limit(std::size_t limit, const std::vector<Request>& requests) {
  const rlimit size_limit{limit, limit};
  if (::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) {
    return 2;
  }
  LinuxDosFiles files;  // ignores SIGXFSZ: the limit is a short write
  const Outcome at_once = write_requests(files, "ATONCE", requests);
  GatheredWrites gathered(files);
  const Outcome buffered = write_requests(gathered, "GATHERED", requests);
  const std::string all = joined(requests);
  const WriteAnswer expected = limit < all.size()
                                   ? WriteAnswer(WriteFailure{kDiskFull, mark_at(requests, limit)})
                                   : std::nullopt;
  bool same = told(buffered.failure) == told(expected) && told(at_once.failure) == told(expected);
  same = same && TempDirectory::contents_of("GATHERED") == all.substr(0, limit);
  same = same && TempDirectory::contents_of("ATONCE") == all.substr(0, limit);
  if (!same) {
    std::fprintf(stderr, "limit %zu: gathered %s, at once %s, expected %s\n", limit,
                 told(buffered.failure).c_str(), told(at_once.failure).c_str(),
                 told(expected).c_str());
    return 1;
  }
  return 0;
}

TEST(GatheredWrites, FailsAtTheRequestWhoseBytesDidNotFitAndKeepsWhatFitted) {
  const std::vector<Request> requests = many_requests();
  const std::size_t total = joined(requests).size();
  std::vector<std::size_t> limits;
  for (std::size_t limit = 0; limit <= 40; ++limit) {
    limits.push_back(limit);  // within the first marks, at and between their requests
  }
  for (std::size_t around : {GatheredWrites::kBufferSize, 2 * GatheredWrites::kBufferSize}) {
    for (std::size_t limit = around - 20; limit <= around + 20; ++limit) {
      limits.push_back(limit);  // the buffer's edges, where a write finds the failure
    }
  }
  for (std::size_t limit = total - 20; limit <= total; ++limit) {
    limits.push_back(limit);  // write_out at the end finds it, or all fits
  }
  for (std::size_t limit : limits) {
    TempDirectory directory;
    EXPECT_EQ(HelperProcess([&] { return check_under_limit(limit, requests); }).wait(), 0)
        << "limit " << limit;
  }
}

// Requests of two bytes, each under a mark of its own, use up the runs long before the buffer:
// they are written out then as at a full buffer, and a failure is still its own request's.
TEST(GatheredWrites, FailsAtItsOwnRequestWhenTheMarksFilledTheRuns) {
  std::vector<Request> requests;
  for (std::size_t i = 0; i < 2 * GatheredWrites::kMaxRuns + 10; ++i) {
    requests.push_back({{static_cast<char>('a' + i % 26), static_cast<char>('A' + i % 26)},
                        static_cast<RequestMark>(5000 + i)});
  }
  const std::size_t runs_bytes = 2 * GatheredWrites::kMaxRuns;
  std::vector<std::size_t> limits;
  for (std::size_t around : {runs_bytes, 2 * runs_bytes}) {
    for (std::size_t limit = around - 5; limit <= around + 5; ++limit) {
      limits.push_back(limit);
    }
  }
  limits.push_back(2 * runs_bytes + 20);  // all fits
  for (std::size_t limit : limits) {
    TempDirectory directory;
    EXPECT_EQ(HelperProcess([&] { return check_under_limit(limit, requests); }).wait(), 0)
        << "limit " << limit;
  }
}

// What a watch is shown of the bytes written, kept whole.
struct ShownBytes final : FileWatch {
  std::string written_bytes;
  void read(std::string_view, bool) noexcept override {}
  void written(std::string_view bytes) noexcept override { written_bytes.append(bytes); }
  bool wants_the_rest() noexcept override { return false; }
};

// A request too large to gather is shown once it is written whole: a value never is one.
TEST(GatheredWrites, AWatchIsShownTheBytesTheFileTook) {
  std::vector<Request> requests = many_requests();
  const std::size_t large_at = 5;
  requests.insert(requests.begin() + large_at,
                  {std::string(GatheredWrites::kBufferSize + 3, 'L'), 7});
  const std::string all = joined(requests);
  const std::size_t before_large = joined({requests.begin(), requests.begin() + large_at}).size();
  const std::size_t after_large = before_large + requests[large_at].bytes.size();
  for (const std::size_t limit : {std::size_t{0}, std::size_t{10}, before_large + 100,
                                  after_large + 20, all.size() - 1, all.size()}) {
    TempDirectory directory;
    const int status =
        HelperProcess([&] {
          const rlimit size_limit{limit, limit};
          ::setrlimit(RLIMIT_FSIZE, &size_limit);
          LinuxDosFiles files;
          ShownBytes shown;
          GatheredWrites gathered(files, &shown);
          write_requests(gathered, "OUT", requests);
          const std::string taken = TempDirectory::contents_of("OUT");
          const bool in_large = limit > before_large && limit < after_large;
          return shown.written_bytes == (in_large ? all.substr(0, before_large) : taken) ? 0 : 1;
        }).wait();
    EXPECT_EQ(status, 0) << "limit " << limit;
  }
}

TEST(GatheredWrites, FindsAFailureAtTheFullBufferAndAtWriteOut) {
  // The two places the first failure can come from, each seen at least once above; here each
  // is named, with the limit just inside the first buffer and in the last one.
  const std::vector<Request> requests = many_requests();
  for (const auto& [limit, at_write_out] :
       {std::pair{std::size_t{10}, false}, std::pair{joined(requests).size() - 1, true}}) {
    TempDirectory directory;
    const int status =
        HelperProcess([&, limit = limit, at_write_out = at_write_out] {
          const rlimit size_limit{limit, limit};
          ::setrlimit(RLIMIT_FSIZE, &size_limit);
          LinuxDosFiles files;
          GatheredWrites gathered(files);
          const Outcome outcome = write_requests(gathered, "OUT", requests);
          return outcome.failure && outcome.found_at_write_out == at_write_out ? 0 : 1;
        }).wait();
    EXPECT_EQ(status, 0) << "limit " << limit;
  }
}

TEST(GatheredWrites, AReaderThatLeftFailsTheFirstRequestGathered) {
  const std::vector<Request> requests = {{"first", 1}, {"second", 2}};
  const int status = HelperProcess([&] {
                       int ends[2];
                       if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) {
                         return 2;
                       }
                       ::close(ends[0]);
                       ::close(ends[1]);
                       NamedFiles files({"1.GPN", "unused"}, {"2.GPN", "-"});
                       GatheredWrites gathered(files);
                       const Outcome outcome = write_requests(gathered, "2.GPN", requests);
                       const WriteFailure expected{failure_of(EPIPE, Direction::writing), 1};
                       return told(outcome.failure) == told(expected) ? 0 : 1;
                     }).wait();
  EXPECT_EQ(status, 0);
}

TEST(GatheredWrites, WritesARequestLargerThanTheBufferWholeAfterTheOnesBefore) {
  TempDirectory directory;
  LinuxDosFiles files;
  GatheredWrites gathered(files);
  const std::vector<Request> requests = {
      {"before", 1}, {std::string(GatheredWrites::kBufferSize + 1, 'L'), 2}, {"after", 3}};
  EXPECT_EQ(told(write_requests(gathered, "OUT", requests).failure), "none");
  EXPECT_EQ(TempDirectory::contents_of("OUT"), joined(requests));
}

TEST(GatheredWrites, WritesOtherFilesAtOnce) {
  TempDirectory directory;
  LinuxDosFiles files;
  GatheredWrites gathered(files);
  const FileHandle first = gathered.create("FIRST").value();
  const FileHandle second = gathered.create("SECOND").value();
  EXPECT_FALSE(gathered.write(first, "gathered", 1));
  EXPECT_FALSE(gathered.write(second, "at once", 2));
  EXPECT_EQ(TempDirectory::contents_of("FIRST"), "");
  EXPECT_EQ(TempDirectory::contents_of("SECOND"), "at once");
  EXPECT_FALSE(gathered.write_out(first));
  EXPECT_EQ(TempDirectory::contents_of("FIRST"), "gathered");
  EXPECT_EQ(gathered.close(first), std::nullopt);
  EXPECT_EQ(gathered.close(second), std::nullopt);
}

// A child that gathers `requests`, then gets `signal_number`: its wait status.
int status_after_signal(int signal_number, const std::vector<Request>& requests) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    LinuxDosFiles files;
    GatheredWrites gathered(files);
    const DosResult<FileHandle> made = gathered.create("OUT");
    for (const Request& request : requests) {
      if (made.failed() || gathered.write(made.value(), request.bytes, request.mark)) {
        std::_Exit(2);
      }
    }
    ::raise(signal_number);
    std::_Exit(3);  // not ended by it
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(GatheredWrites, AnEndingSignalWritesOutTheWholeRequestsAndEndsAsItsDefault) {
  const std::vector<Request> few = {{"one ", 1}, {"two ", 1}, {"three\r\n", 2}};
  const std::vector<Request> past_a_buffer = [] {
    std::vector<Request> requests = many_requests();
    requests.resize(requests.size() / 2);
    return requests;
  }();
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGRTMIN + 1}) {
    for (const std::vector<Request>* requests : {&few, &past_a_buffer}) {
      TempDirectory directory;
      const int status = status_after_signal(signal_number, *requests);
      ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number << " status " << status;
      EXPECT_EQ(WTERMSIG(status), signal_number);
      EXPECT_EQ(TempDirectory::contents_of("OUT"), joined(*requests)) << "signal " << signal_number;
    }
  }
}

}  // namespace
}  // namespace host
