#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_directory.h"

namespace faults {

using namespace std::chrono_literals;

/// Long enough for any step of these runs on a loaded machine; only a hang reaches it.
constexpr std::chrono::milliseconds kPatience = 20s;

inline const std::string kGpnconv = GPNCONV_PROGRAM;
inline const std::string kGenconv = GENCONV_PROGRAM;

/// What a run is started under.
struct Limits {
  std::optional<uint64_t> file_size;      // RLIMIT_FSIZE in bytes
  std::optional<uint64_t> address_space;  // RLIMIT_AS in bytes
  std::string peak_memory_file;           // where the peak resident memory (kB) is written
};

/// The command that runs `program` under `limits`.
std::vector<std::string> command(const std::string& program, const Limits& limits = {});

/// Calls made to fail in a run by the preloaded fault library (tests/support/fault_injection.cc,
/// whose header tells the forms), and the file where it logs each fault it made.
struct Faults {
  std::string allocation = {};  // FAULT_ALLOCATION: "N" or "N+"
  std::string close = {};       // FAULT_CLOSE: "N:ERRNO"
  std::string write = {};       // FAULT_WRITE: "N:ERRNO"
  std::string log = {};         // FAULT_LOG
};

/// Whether this build has the fault library: not under the sanitizers, which own malloc.
bool can_inject_faults();

/// `argv` started through env(1) with the fault library preloaded and `faults` set, so that
/// only the program, not the harness, meets them.
std::vector<std::string> with_faults(const Faults& faults, const std::vector<std::string>& argv);

/// The rows (from 1) that begin like the report of any line and code.
std::vector<int> report_rows(const e2e::PtySession& session);

using fakes::TempDirectory;

}  // namespace faults
