#include "services/files/file_errors.h"

#include <array>

namespace services {
namespace {

constexpr int16_t kOtherFailure = 51;

// By DOS error number; every number past the table is another failure.
constexpr std::array<int16_t, 19> kCodeOfDosError = {
    51, 51,                  // 0, 1
    53,                      // 2 file not found
    76,                      // 3 path not found
    67,                      // 4 too many open files
    75,                      // 5 access denied
    51, 51,                  // 6, 7
    7,                       // 8 insufficient memory
    51, 51, 51, 51, 51, 51,  // 9 to 14
    53,                      // 15 invalid drive
    75,                      // 16
    74,                      // 17 not the same device
    53,                      // 18 no more files
};

// By device error (critical-error code).
constexpr std::array<int16_t, 16> kCodeOfDeviceError = {
    70,          // 0 write-protected
    57,          // 1 unknown unit
    71,          // 2 drive not ready
    51,          // 3 unknown command
    72,          // 4 data error
    51,          // 5 bad request length
    72,          // 6 seek error
    72,          // 7 unknown media type
    72,          // 8 sector not found
    27,          // 9 printer out of paper
    72,          // 10 write fault
    72,          // 11 read fault
    57,          // 12 general failure
    51, 51, 51,  // 13 to 15
};

template <std::size_t N>
int16_t code_in(const std::array<int16_t, N>& table, uint8_t code) {
  return code < N ? table[code] : kOtherFailure;
}

}  // namespace

int16_t error_code_of(host::DosFailure failure) {
  switch (failure.kind) {
    case host::DosFailure::Kind::dos_error:
      return code_in(kCodeOfDosError, failure.code);
    case host::DosFailure::Kind::device_error:
      return code_in(kCodeOfDeviceError, failure.code);
    case host::DosFailure::Kind::disk_full:
      return kDiskFullError;
  }
  return kOtherFailure;
}

}  // namespace services
