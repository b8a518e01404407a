// The least a converter can cost: the same system calls, and nothing else.
//   floor gpn|gen SOURCE RESULT
// Reads SOURCE in blocks of 128 bytes (filled until full or the file ends, as the converters
// read) and writes RESULT with one write request per non-empty text value and per line end,
// exactly the requests the converter makes for that source. No console, no text values, no
// error frame: the fields are cut out of the block with plain loops. A source that would end a
// converter's run otherwise than normally (no separator, no end marker) ends this with status 1.
//   floor gpn|gen SOURCE RESULT show
// With `show`, each .GEN header goes to /dev/tty in one write, as the least showing it can cost.
//   floor gpn|gen SOURCE RESULT gathered
// With `gathered`, the same requests go into a buffer of 64 KiB, written when the next does not
// fit and at the end: the least a run from the command line can cost.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kMaxLineLength = 255;
constexpr char kEndOfFileMark = '\x1A';

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "floor: %s\n", what);
  _exit(1);
}

class BlockReader {
 public:
  explicit BlockReader(int fd) : fd_(fd) {}

  /// The next line without its line end, the converters' line rules; false at the end.
  bool read_line(std::string_view& line) {
    std::size_t length = 0;
    for (;;) {
      const char byte = peek();
      if (byte == kEndOfFileMark) {
        break;
      }
      ++next_;
      if (byte == '\r' && (length == 0 || line_[length - 1] != '\n')) {
        skip_line_feeds();
        line = {line_, length};
        return true;
      }
      line_[length++] = byte;
      if (length == kMaxLineLength) {
        if (byte != '\n' && peek() == '\r') {
          ++next_;
          skip_line_feeds();
        }
        break;
      }
    }
    line = {line_, length};
    return length > 0;
  }

 private:
  char peek() {
    if (next_ == filled_) {
      fill();
    }
    return block_[next_];
  }
  void skip_line_feeds() {
    while (peek() == '\n') {
      ++next_;
    }
  }
  void fill() {
    std::size_t count = 0;
    while (count < kBlockSize) {
      const ssize_t got = ::read(fd_, block_ + count, kBlockSize - count);
      if (got == 0) {
        break;
      }
      if (got < 0) {
        fail("read refused");
      }
      count += static_cast<std::size_t>(got);
    }
    next_ = 0;
    filled_ = count;
    if (count < kBlockSize) {
      block_[count] = kEndOfFileMark;
      filled_ = count + 1;
    }
  }

  int fd_;
  char block_[kBlockSize + 1];
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  char line_[kMaxLineLength];
};

class Result {
 public:
  Result(int fd, bool gathered) : fd_(fd), gathered_(gathered) {}
  ~Result() { write_out(); }
  /// One request, none for an empty value.
  void write(std::string_view bytes) {
    if (!gathered_) {
      write_now(bytes);
      return;
    }
    if (bytes.size() > sizeof buffer_ - used_) {
      write_out();
    }
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void line_end() { write("\r\n"); }

 private:
  void write_now(std::string_view bytes) {
    if (!bytes.empty() &&
        ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      fail("write refused");
    }
  }
  void write_out() {
    write_now({buffer_, used_});
    used_ = 0;
  }

  int fd_;
  bool gathered_;
  char buffer_[64 * 1024];
  std::size_t used_ = 0;
};

/// The header of a .GEN section on row 13 from column 20, the cursor put back on row 14.
class HeaderDisplay {
 public:
  explicit HeaderDisplay(bool shown)
      : fd_(shown ? ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1) {
    if (shown && fd_ < 0) {
      fail("no terminal to show the headers on");
    }
  }
  void show(std::string_view header) {
    if (fd_ < 0) {
      return;
    }
    frame_.assign("\x1b[13;20H").append(header).append("\x1b[14;1H");
    if (::write(fd_, frame_.data(), frame_.size()) < 0) {
      fail("the terminal refused a header");
    }
  }

 private:
  int fd_;
  std::string frame_;
};

struct Scan {
  bool stopped_at_blank;
  int end_position;
};

/// The field scan on whole positions from 1: a blank may end the field, a point may take the
/// three characters behind it and then itself. `field` receives the field's bytes.
Scan scan(std::string_view line, int start, int last, bool blank_ends_field, bool points_shifted,
          char* field, std::size_t& field_length) {
  field_length = 0;
  int position = start;
  for (; position <= last; ++position) {
    const char byte = line[static_cast<std::size_t>(position - 1)];
    if (blank_ends_field && byte == ' ') {
      return {true, position};
    }
    if (points_shifted && byte == '.') {
      const std::string_view moved = line.substr(static_cast<std::size_t>(position), 3);
      std::memcpy(field + field_length, moved.data(), moved.size());
      field_length += moved.size();
      field[field_length++] = '.';
      position += 3;
    } else {
      field[field_length++] = byte;
    }
  }
  return {false, position};
}

bool is_end_marker(std::string_view line) {
  return line.substr(0, 3) == "END";
}

void convert_gpn(BlockReader& source, Result& result) {
  char field[4 * kMaxLineLength];
  std::size_t length = 0;
  std::string_view line;
  while (source.read_line(line)) {
    if (is_end_marker(line)) {
      result.write(line);
      result.line_end();
      return;
    }
    const int last = static_cast<int>(line.size());
    const Scan first = scan(line, 3, last, true, false, field, length);
    if (!first.stopped_at_blank) {
      fail("a data line without separator");
    }
    result.write("  ");
    result.write({field, length});
    result.write("  ");
    const Scan second = scan(line, first.end_position + 2, last, true, true, field, length);
    if (second.stopped_at_blank) {
      result.write({field, length});
      result.write("  ");
    }
    scan(line, second.end_position + 2, last, true, true, field, length);
    result.write({field, length});
    result.line_end();
  }
  fail("no end marker");
}

void convert_gen(BlockReader& source, Result& result, HeaderDisplay& display) {
  char field[4 * kMaxLineLength];
  std::size_t length = 0;
  std::string_view line;
  bool header_next = true;
  while (source.read_line(line)) {
    if (header_next) {
      header_next = false;
    } else if (is_end_marker(line)) {
      result.write(line);
      result.line_end();
      if (!source.read_line(line)) {
        break;
      }
      if (is_end_marker(line)) {
        result.write(line);
        result.line_end();
        return;
      }
    } else {
      const int last = static_cast<int>(line.size());
      const Scan first = scan(line, 1, last - 2, true, true, field, length);
      if (first.stopped_at_blank) {
        result.write({field, length});
        result.write(" ");
      }
      scan(line, first.end_position + 1, last, false, true, field, length);
      result.write({field, length});
      result.line_end();
      continue;
    }
    result.write(line);  // a header
    result.line_end();
    display.show(line);
  }
  fail("no final end marker");
}

}  // namespace

int main(int argc, char** argv) {
  const bool show = argc == 5 && std::strcmp(argv[4], "show") == 0;
  const bool gathered = argc == 5 && std::strcmp(argv[4], "gathered") == 0;
  if ((argc != 4 && !show && !gathered) ||
      (std::strcmp(argv[1], "gpn") != 0 && std::strcmp(argv[1], "gen") != 0)) {
    std::fprintf(stderr, "usage: %s gpn|gen SOURCE RESULT [show|gathered]\n", argv[0]);
    return 2;
  }
  const int source_fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
  const int result_fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (source_fd < 0 || result_fd < 0) {
    fail("cannot open the files");
  }
  BlockReader source(source_fd);
  Result result(result_fd, gathered);
  if (std::strcmp(argv[1], "gpn") == 0) {
    convert_gpn(source, result);
  } else {
    HeaderDisplay display(show);
    convert_gen(source, result, display);
  }
  return 0;
}
