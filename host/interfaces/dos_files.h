#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace host {

/// How a DOS service call failed: a DOS error number, a device error of the disk system (its
/// critical-error code, 0 to 15), which is answered with "ignore" and never asks the operator, or
/// a disk too full to make a file on.
struct DosFailure {
  enum class Kind : uint8_t { dos_error, device_error, disk_full };
  Kind kind;
  uint8_t code;
  friend bool operator==(const DosFailure&, const DosFailure&) = default;
};

/// DOS error numbers.
inline constexpr DosFailure kFileNotFound{DosFailure::Kind::dos_error, 2};
inline constexpr DosFailure kPathNotFound{DosFailure::Kind::dos_error, 3};
inline constexpr DosFailure kTooManyOpenFiles{DosFailure::Kind::dos_error, 4};
inline constexpr DosFailure kAccessDenied{DosFailure::Kind::dos_error, 5};
inline constexpr DosFailure kInsufficientMemory{DosFailure::Kind::dos_error, 8};
inline constexpr DosFailure kNotSameDevice{DosFailure::Kind::dos_error, 17};
/// What the host gives for a failure of its own that DOS has no number for.
inline constexpr DosFailure kGeneralFailure{DosFailure::Kind::dos_error, 31};
/// Device errors.
inline constexpr DosFailure kWriteProtected{DosFailure::Kind::device_error, 0};
inline constexpr DosFailure kDriveNotReady{DosFailure::Kind::device_error, 2};
inline constexpr DosFailure kWriteFault{DosFailure::Kind::device_error, 10};
inline constexpr DosFailure kReadFault{DosFailure::Kind::device_error, 11};
/// No room for a new file: raised as a full disk, like a short write.
inline constexpr DosFailure kDiskFull{DosFailure::Kind::disk_full, 0};

/// A value, or the failure that took its place: to be looked at, never dropped.
template <class T>
class [[nodiscard]] DosResult {
 public:
  DosResult(T value) : value_(std::move(value)) {}
  DosResult(DosFailure failure) : failure_(failure) {}

  bool failed() const { return failure_.has_value(); }
  const T& value() const { return value_; }
  /// Only of a result that failed.
  DosFailure failure() const {
    assert(failure_.has_value());
    return *failure_;
  }

 private:
  T value_{};
  std::optional<DosFailure> failure_;
};

using FileHandle = int;

/// What the caller tells of a write request, given back with its failure: a file that gathers
/// requests and writes them out later may find the failure of an earlier one.
using RequestMark = uint64_t;

/// The failure of a write request, and the mark of the request it was: a full disk when fewer
/// bytes of it were written.
struct WriteFailure {
  DosFailure failure;
  RequestMark mark;
};

/// A write request's answer: nothing (`std::nullopt`), or its failure, looked at as an optional
/// one is. Sixteen bytes, so that it comes back in registers: an optional failure would come
/// back through memory, on every request.
class WriteAnswer {
 public:
  WriteAnswer() = default;
  WriteAnswer(std::nullopt_t) {}
  WriteAnswer(WriteFailure failure) : failure_(failure) {}

  bool has_value() const { return failure_.failure.kind != kNone; }
  explicit operator bool() const { return has_value(); }
  /// Only of an answer that failed.
  const WriteFailure& value() const {
    assert(has_value());
    return failure_;
  }
  const WriteFailure& operator*() const { return value(); }
  const WriteFailure* operator->() const { return &value(); }

 private:
  /// A kind no failure has, for the answer that holds none.
  static constexpr DosFailure::Kind kNone = static_cast<DosFailure::Kind>(0xFF);
  WriteFailure failure_{{kNone, 0}, 0};
};
static_assert(sizeof(WriteAnswer) == 16);

class GatheringRoom;

/// The DOS file services. Names are CP866 bytes as the services made them.
class DosFiles {
 public:
  virtual ~DosFiles() = default;
  /// DOS open with read access: an existing file, never a directory. Refused (access denied) for
  /// a file that another run is writing.
  virtual DosResult<FileHandle> open_for_reading(std::string_view name) = 0;
  /// DOS create: the file made empty, or made. Refused (access denied) for a read-only file, a
  /// file that is open for reading here, or one that another run reads or writes, before
  /// anything is truncated.
  virtual DosResult<FileHandle> create(std::string_view name) = 0;
  /// Fills `buffer`; fewer bytes only at the end of the file.
  virtual DosResult<std::size_t> read(FileHandle handle, std::span<char> buffer) = 0;
  /// One write request: nothing, or the failure of this request or of one gathered before it.
  virtual WriteAnswer write(FileHandle handle, std::string_view bytes, RequestMark mark) = 0;
  /// Writes out the requests gathered for `handle`: nothing, or the failure of the request
  /// whose bytes did not fit. Nothing to do for a file whose requests are written at once.
  virtual WriteAnswer write_out(FileHandle handle) = 0;
  /// The handle is gone afterwards, whatever the answer. A failure when the file system reports
  /// that bytes written were lost (a network or FUSE file system tells at close what it could
  /// not store): a write fault, or a full disk.
  [[nodiscard]] virtual std::optional<DosFailure> close(FileHandle handle) = 0;
  /// Where small requests to the file whose requests are gathered may be copied straight in, as
  /// write would take them; none where nothing is gathered.
  virtual GatheringRoom* gathering_room() { return nullptr; }
};

}  // namespace host
