#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/interfaces/host_devices.h"
#include "host/printers/linux_printers.h"
#include "host/quiet/gathered_writes.h"
#include "host/quiet/named_files.h"
#include "host/quiet/quiet_console.h"
#include "host/quiet/read_ahead.h"
#include "host/quiet/watched_files.h"
#include "host/serial_ports/linux_serial_ports.h"

namespace host {

/// This Linux machine for a run with no terminal: nothing is drawn, the dialogue's two names are
/// typed before the run starts, a pause takes no time, and the names the dialogue makes from
/// them (`extension` appended) open `source_path` and `result_path`. No terminal is opened.
/// The write requests to the result are gathered (see GatheredWrites) and a source on disk read
/// ahead (see ReadAhead), unless each request is to be written at once, for a reader that
/// watches the result grow. `watch`, if given, is shown the source's bytes as they are read and
/// the result's as they are written (gathered: as they are written out).
class QuietMachine {
 public:
  enum class ResultWrites { gathered, each_at_once };

  QuietMachine(std::string source_path, std::string result_path, std::string_view extension,
               ResultWrites writes, FileWatch* watch = nullptr);

  HostDevices devices() {
    DosFiles& files = gathered_  ? static_cast<DosFiles&>(*gathered_)
                      : watched_ ? static_cast<DosFiles&>(*watched_)
                                 : files_;
    return {display_, keyboard_, timer_, files, printers_, serial_ports_};
  }
  /// Why the last open refused access or the last write failed, where that is known.
  FailureCause failure_cause() const {
    if (gathered_ && gathered_->failure_cause() != FailureCause::unknown) {
      return gathered_->failure_cause();
    }
    return files_.failure_cause();
  }

 private:
  QuietDisplay display_;
  TypedKeyboard keyboard_;
  QuietTimer timer_;
  NamedFiles files_;
  std::optional<ReadAhead> read_ahead_;
  /// Below the gathered writes: the requests go to them with no call between.
  std::optional<WatchedFiles> watched_;
  std::optional<GatheredWrites> gathered_;
  LinuxPrinters printers_;
  LinuxSerialPorts serial_ports_;
};

}  // namespace host
