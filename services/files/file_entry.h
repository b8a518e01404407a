#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/interfaces/dos_files.h"

namespace services {

enum class FileMode { input, output };

enum class FileKind { disk, keyboard, screen, null_device, printer, serial_port };

inline constexpr char kEndOfFileMark = '\x1A';

/// The block a file opened for input is read through.
struct InputBuffer {
  static constexpr std::size_t kSize = 128;
  std::array<char, kSize> bytes{};
  /// The index of the next byte to deliver.
  std::size_t next = 0;
  /// The bytes there are to deliver, an end-of-file mark placed behind a short read included.
  std::size_t filled = 0;
  /// The index of the first end-of-file mark among them, or `filled` when there is none. Marks
  /// are never taken, so `next` never passes it.
  std::size_t first_mark = 0;
};

/// One open file of the open-file table.
struct FileEntry {
  int16_t number = 0;
  FileMode mode = FileMode::input;
  FileKind kind = FileKind::disk;
  /// The printer (0 for LPT1) or the serial port (0 for COM1).
  int unit = 0;
  /// Disk files and serial ports.
  host::FileHandle handle = -1;
  InputBuffer input;
  /// The keyboard has given its end-of-file key.
  bool typed_end = false;
  /// Lines read whole so far.
  int32_t lines_read = 0;
};

}  // namespace services
