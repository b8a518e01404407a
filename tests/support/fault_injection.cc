// Fault injection for the tests: preloaded into a program (LD_PRELOAD), it makes one chosen call
// fail, as the environment says.
//
//   FAULT_ALLOCATION=N    the Nth allocation (malloc, calloc, realloc to a new size, the aligned
//                         ones; operator new comes through malloc) gives no memory, with ENOMEM
//   FAULT_ALLOCATION=N+   the Nth and every later one: memory that has run out for good
//   FAULT_CLOSE=N:ERRNO   the Nth close of a descriptor that names a regular file closes it and
//                         then reports ERRNO, as a network or FUSE file system reports data that
//                         it could not store
//   FAULT_WRITE=N:ERRNO   the Nth write to a regular file writes nothing and fails with ERRNO
//   FAULT_LOG=PATH        one line appended for each fault made ("allocation 12", "close 2
//                         EIO"), so that a sweep sees when a run no longer meets its Nth call
//
// N counts from 1, over the whole process from its first call (the C++ runtime's start
// included). ERRNO is EIO, ENOSPC, EDQUOT or EFBIG. Nothing here allocates: the real allocator
// is glibc's own under its __libc_ names, close and write are the system calls.
//
// Under AddressSanitizer the sanitizer owns malloc and must come first, so this library is not
// built there and the tests that need it skip.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// One kind of call to fail: which one, whether every later one too, and with what errno.
struct Fault {
  unsigned long nth = 0;  // 0: none
  bool lasting = false;
  int error = 0;
  unsigned long seen = 0;
};

Fault allocation_fault;
Fault close_fault;
Fault write_fault;
bool configured = false;

int errno_named(const char* name) {
  struct Named {
    const char* name;
    int error;
  };
  static const Named kErrors[] = {
      {"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG}};
  for (const Named& known : kErrors) {
    if (std::strcmp(name, known.name) == 0) {
      return known.error;
    }
  }
  return EIO;
}

// "N", "N+" or "N:ERRNO"; strtoul allocates nothing.
Fault fault_of(const char* variable) {
  Fault fault;
  const char* text = std::getenv(variable);
  if (text == nullptr) {
    return fault;
  }
  char* rest = nullptr;
  fault.nth = std::strtoul(text, &rest, 10);
  fault.lasting = *rest == '+';
  if (*rest == ':') {
    fault.error = errno_named(rest + 1);
  }
  return fault;
}

void configure() {
  if (!configured) {
    configured = true;
    allocation_fault = fault_of("FAULT_ALLOCATION");
    close_fault = fault_of("FAULT_CLOSE");
    write_fault = fault_of("FAULT_WRITE");
  }
}

void append_number(char*& out, unsigned long number) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) {
    *out++ = digits[--count];
  }
}

void log_fault(const char* kind, unsigned long nth, int error) {
  const char* path = std::getenv("FAULT_LOG");
  if (path == nullptr) {
    return;
  }
  char line[64];
  char* out = line;
  for (const char* c = kind; *c != '\0'; ++c) {
    *out++ = *c;
  }
  *out++ = ' ';
  append_number(out, nth);
  if (error != 0) {
    *out++ = ' ';
    append_number(out, static_cast<unsigned long>(error));
  }
  *out++ = '\n';
  const int saved = errno;
  const long fd =
      syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    syscall(SYS_write, fd, line, static_cast<size_t>(out - line));
    syscall(SYS_close, fd);
  }
  errno = saved;
}

// Counts the call; whether it is the one to fail.
bool strikes(Fault& fault, const char* kind) {
  configure();
  if (fault.nth == 0) {
    return false;
  }
  const unsigned long nth = ++fault.seen;
  if (nth == fault.nth || (fault.lasting && nth > fault.nth)) {
    log_fault(kind, nth, fault.error);
    return true;
  }
  return false;
}

bool allocation_fails() {
  if (strikes(allocation_fault, "allocation")) {
    errno = ENOMEM;
    return true;
  }
  return false;
}

bool names_regular_file(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
  if (size != 0 && allocation_fails()) {
    return nullptr;  // the old block stays, as a real failure leaves it
  }
  return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) noexcept {
  return allocation_fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return memalign(alignment, size);
}

int posix_memalign(void** pointer, size_t alignment, size_t size) noexcept {
  if (allocation_fails()) {
    return ENOMEM;
  }
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) {
    return ENOMEM;
  }
  *pointer = block;
  return 0;
}

int close(int fd) {
  const bool fails = names_regular_file(fd) && strikes(close_fault, "close");
  const long closed = syscall(SYS_close, fd);
  if (fails && closed == 0) {
    errno = close_fault.error;
    return -1;
  }
  return static_cast<int>(closed);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (names_regular_file(fd) && strikes(write_fault, "write")) {
    errno = write_fault.error;
    return -1;
  }
  return syscall(SYS_write, fd, bytes, count);
}

}  // extern "C"
