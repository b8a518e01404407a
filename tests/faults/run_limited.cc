// Runs a program under the limits a fault test asks for:
//   run_limited [--file-size BYTES] [--address-space BYTES] [--peak-memory-to FILE] PROGRAM
// --file-size sets RLIMIT_FSIZE, as a disk that is full at that size; --address-space sets
// RLIMIT_AS, as a machine with only that much memory. Without --peak-memory-to
// the program replaces this process (same pid, same signals); with it the program runs as a
// child, and its peak resident memory in kilobytes is written to FILE once it has ended.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: run_limited [--file-size BYTES] [--address-space BYTES] "
               "[--peak-memory-to FILE] PROGRAM\n");
  std::exit(2);
}

void limit(int resource, const char* bytes_text) {
  const rlim_t bytes = std::strtoull(bytes_text, nullptr, 10);
  const rlimit limit{bytes, bytes};
  if (setrlimit(resource, &limit) != 0) {
    std::perror("setrlimit");
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* peak_memory_file = nullptr;
  int next = 1;
  for (; next + 1 < argc && std::strncmp(argv[next], "--", 2) == 0; next += 2) {
    if (std::strcmp(argv[next], "--file-size") == 0) {
      limit(RLIMIT_FSIZE, argv[next + 1]);
    } else if (std::strcmp(argv[next], "--address-space") == 0) {
      limit(RLIMIT_AS, argv[next + 1]);
    } else if (std::strcmp(argv[next], "--peak-memory-to") == 0) {
      peak_memory_file = argv[next + 1];
    } else {
      usage();
    }
  }
  if (next >= argc) {
    usage();
  }
  if (peak_memory_file == nullptr) {
    execv(argv[next], argv + next);
    std::perror("execv");
    return 127;
  }
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[next], argv + next);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) {
    return 2;
  }
  FILE* out = std::fopen(peak_memory_file, "w");
  if (out == nullptr) {
    return 2;
  }
  std::fprintf(out, "%ld\n", usage.ru_maxrss);
  std::fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
