#pragma once

#include <cstdint>

namespace services {

/// What a statement did to a numbered file.
enum class FileOperation : uint8_t { open, read, write };

/// The file operation an error was raised in: the file's number and what was done to it.
struct FileConcerned {
  int16_t number = 0;
  FileOperation operation = FileOperation::open;
  friend bool operator==(const FileConcerned&, const FileConcerned&) = default;
};

/// A line read from a numbered file: the file's number and the line, counted from 1 in that file.
struct LineRead {
  int16_t number = 0;
  int32_t line = 0;
  friend bool operator==(const LineRead&, const LineRead&) = default;
};

}  // namespace services
