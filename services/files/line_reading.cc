#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "services/files/file_errors.h"
#include "services/files/files.h"

namespace services {
namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

Text Files::read_line(int16_t number) {
  Text line;
  read_line(number, line);
  return line;
}

void Files::read_line(int16_t number, Text& line) {
  try {
    if (number == buffered_read_.number) [[likely]] {
      read_buffered_line(*buffered_read_.entry, line);
      count_line_read(number, *buffered_read_.entry);
    } else {
      read_entry_line(number, line);
    }
  } catch (const RaisedError&) {
    failed_ = FileConcerned{number, FileOperation::read};
    throw;
  }
}

void Files::read_entry_line(int16_t number, Text& line) {
  FileEntry& entry = entry_for(number, FileMode::input);
  switch (entry.kind) {
    case FileKind::disk:
    case FileKind::serial_port:
      buffered_read_ = {number, &entry};
      read_buffered_line(entry, line);
      break;
    case FileKind::keyboard:
      read_typed_line(entry, line);
      break;
    case FileKind::screen:
    case FileKind::null_device:
    case FileKind::printer:
      errors_.raise_error(kBadFileMode);
  }
  count_line_read(number, entry);
}

// A CR ends the line unless it follows an LF; an LF is an ordinary byte. The end-of-file mark
// is never taken, so every later read meets it again.
void Files::read_buffered_line(FileEntry& entry, Text& into) {
  InputBuffer& input = entry.input;
  // Most lines lie whole in the block: a CR not behind an LF within the longest line, and no
  // mark before it. Such a line is taken from the block as it stands.
  const char* rest = input.bytes.data() + input.next;
  std::size_t ordinary = std::min(input.first_mark - input.next, kMaxLineLength);
  if (const void* found = std::memchr(rest, kCarriageReturn, ordinary)) {
    const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - rest);
    if (end == 0 || rest[end - 1] != kLineFeed) {
      texts_.assign(into, {rest, end});
      input.next += end + 1;
      skip_line_feeds(entry);
      return;
    }
    ordinary = end;
  }
  read_line_in_pieces(entry, into, ordinary);
}

// A line the block does not hold whole: the ordinary bytes its start is known to be, then a
// byte and the run behind it at a time.
void Files::read_line_in_pieces(FileEntry& entry, Text& into, std::size_t ordinary) {
  InputBuffer& input = entry.input;
  std::array<char, kMaxLineLength> line;
  std::copy_n(input.bytes.data() + input.next, ordinary, line.data());
  std::size_t length = ordinary;
  input.next += ordinary;
  while (length < kMaxLineLength) {
    const char byte = next_byte(entry);
    if (byte == kEndOfFileMark) {
      if (length == 0) {
        errors_.raise_error(kInputPastEnd);
      }
      break;
    }
    ++input.next;
    if (byte == kCarriageReturn && (length == 0 || line[length - 1] != kLineFeed)) {
      skip_line_feeds(entry);
      break;
    }
    line[length++] = byte;
    // The ordinary bytes behind it that the block holds, in one run up to the next CR or mark.
    const char* run = input.bytes.data() + input.next;
    std::size_t run_length = std::min(input.first_mark - input.next, kMaxLineLength - length);
    if (const void* found = std::memchr(run, kCarriageReturn, run_length)) {
      run_length = static_cast<std::size_t>(static_cast<const char*>(found) - run);
    }
    std::copy_n(run, run_length, line.data() + length);
    length += run_length;
    input.next += run_length;
  }
  // The rest of a longer line is read as the next line; a line end right behind the 255th byte
  // ends this one, so a line of exactly 255 bytes is followed by no empty line.
  if (length == kMaxLineLength && line.back() != kLineFeed && next_byte(entry) == kCarriageReturn) {
    ++input.next;
    skip_line_feeds(entry);
  }
  texts_.assign(into, {line.data(), length});
}

void Files::skip_line_feeds(FileEntry& entry) {
  while (next_byte(entry) == kLineFeed) {
    ++entry.input.next;
  }
}

char Files::next_byte(FileEntry& entry) {
  if (entry.input.next == entry.input.filled) {
    read_block(entry);
  }
  return entry.input.bytes[entry.input.next];
}

void Files::read_block(FileEntry& entry) {
  InputBuffer& input = entry.input;
  const bool disk = entry.kind == FileKind::disk;
  const host::DosResult<std::size_t> read =
      disk ? dos_.read(entry.handle, input.bytes) : serial_ports_.read(entry.handle, input.bytes);
  if (read.failed()) {
    raise(read.failure());
  }
  const std::size_t count = read.value();
  input.next = 0;
  input.filled = count;
  // The physical end looks like a stored mark: behind a short block of a disk file (which is
  // filled until the file truly ends), or when a port has gone.
  if (disk ? count < InputBuffer::kSize : count == 0) {
    input.bytes[count] = kEndOfFileMark;
    input.filled = count + 1;
  }
  const void* mark = std::memchr(input.bytes.data(), kEndOfFileMark, input.filled);
  input.first_mark =
      mark == nullptr
          ? input.filled
          : static_cast<std::size_t>(static_cast<const char*>(mark) - input.bytes.data());
}

// Keys, without echo, until Enter; keys that carry no character (extended keys) are ignored.
// The end-of-file key ends the file: at the start of a line it raises 62 at once, behind typed
// characters it ends the line first, as a mark in a disk file does.
void Files::read_typed_line(FileEntry& entry, Text& into) {
  if (entry.typed_end) {
    errors_.raise_error(kInputPastEnd);
  }
  std::string line;
  for (;;) {
    const char typed = static_cast<char>(console_.wait_for_key().character);
    if (typed == '\0') {
      continue;
    }
    if (typed == kCarriageReturn) {
      break;
    }
    if (typed == kEndOfFileMark) {
      entry.typed_end = true;
      if (line.empty()) {
        errors_.raise_error(kInputPastEnd);
      }
      break;
    }
    line.push_back(typed);
    if (line.size() == kMaxLineLength) {
      break;
    }
  }
  texts_.assign(into, line);
}

}  // namespace services
