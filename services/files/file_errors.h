#pragma once

#include <cstdint>

#include "host/interfaces/dos_files.h"

namespace services {

/// Error codes of the file services.
inline constexpr int16_t kOutOfMemory = 7;
inline constexpr int16_t kPrinterTimeOut = 24;
inline constexpr int16_t kPrinterOutOfPaper = 27;
inline constexpr int16_t kBadFileMode = 54;
inline constexpr int16_t kFileAlreadyOpen = 55;
inline constexpr int16_t kDeviceIoError = 57;
inline constexpr int16_t kDiskFullError = 61;
inline constexpr int16_t kInputPastEnd = 62;
inline constexpr int16_t kBadFileName = 64;

/// The error code a DOS error number or a device error is raised as.
int16_t error_code_of(host::DosFailure failure);

}  // namespace services
