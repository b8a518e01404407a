// A result whose close reports written bytes lost (a network or FUSE file system tells at close
// what it could not store) fails the run as that write failure, reported at the end's line;
// every file is closed once, and a run already reporting an error reports that one alone.

#include <gtest/gtest.h>

#include <string>

#include "genconv/gen_converter.h"
#include "gpnconv/gpn_converter.h"
#include "host/interfaces/host_devices.h"
#include "services/run/run_program.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_keyboard.h"
#include "tests/support/fake_printer.h"
#include "tests/support/fake_serial_ports.h"
#include "tests/support/fake_tick_timer.h"
#include "tests/support/memory_dos_files.h"

namespace {

using services::RunOutcome;

struct Rig {
  fakes::FakeDisplay display;
  fakes::FakeKeyboard keyboard;
  fakes::FakeTickTimer timer;
  fakes::MemoryDosFiles files;
  fakes::FakePrinters printers;
  fakes::FakeSerialPorts serial_ports;

  template <class Program>
  RunOutcome run(const std::string& source, const std::string& extension,
                 host::DosFailure closing) {
    files.put("SRC" + extension, source);
    files.fail_closing_results_with(closing);
    keyboard.type("src\rout\r");
    const auto outcome = services::run_program<Program>(
        host::HostDevices{display, keyboard, timer, files, printers, serial_ports});
    EXPECT_TRUE(outcome.has_value());
    return outcome.value_or(RunOutcome{});
  }
  /// The rows below the dialogue that hold anything.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (const std::string& row : display.rows(3, 25)) {
      if (!row.empty()) {
        rows.push_back(row);
      }
    }
    return rows;
  }
};

std::string report(int line, int code) {
  std::string text = " " + std::to_string(line);
  text.resize(15, ' ');
  return text + std::to_string(code);
}

const std::string kGpn = "  1 1.0 2.0\r\nEND\r\n";
const std::string kGen = "HEADER\r\n  1 1.000\r\nEND\r\nEND\r\n";

TEST(LostClose, AResultThatLosesItsBytesOnClosingIsReportedAtTheEndsLine) {
  struct Case {
    host::DosFailure closing;
    int code;
  };
  for (const Case& c : {Case{host::kWriteFault, 72}, Case{host::kDiskFull, 61}}) {
    Rig gpn;
    const RunOutcome gpn_outcome = gpn.run<gpnconv::GpnConverter>(kGpn, ".GPN", c.closing);
    EXPECT_EQ(gpn_outcome.ending, RunOutcome::Ending::error_report);
    EXPECT_EQ(gpn_outcome.error_code, c.code);
    EXPECT_EQ(gpn_outcome.line, 9999);
    EXPECT_EQ(gpn.shown(), std::vector<std::string>{report(9999, c.code)});
    EXPECT_EQ(gpn.files.open_files(), 0u);
    EXPECT_TRUE(gpn.display.handed_back());

    Rig gen;
    const RunOutcome gen_outcome = gen.run<genconv::GenConverter>(kGen, ".GEN", c.closing);
    EXPECT_EQ(gen_outcome.ending, RunOutcome::Ending::error_report);
    EXPECT_EQ(gen_outcome.error_code, c.code);
    EXPECT_EQ(gen_outcome.line, 9999);
    EXPECT_EQ(gen.shown().back(), report(9999, c.code));
    EXPECT_EQ(gen.files.open_files(), 0u);
  }
}

TEST(LostClose, AfterTheMessageTheLostCloseIsReportedToo) {
  Rig rig;
  const RunOutcome outcome =
      rig.run<gpnconv::GpnConverter>("  1x\r\nEND\r\n", ".GPN", host::kWriteFault);
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::error_report);
  EXPECT_EQ(outcome.error_code, 72);
  EXPECT_EQ(outcome.line, 9999);
  ASSERT_EQ(rig.shown().size(), 2u);
  EXPECT_EQ(rig.shown().back(), report(9999, 72));
}

TEST(LostClose, ARunReportingAnErrorAlreadyReportsThatOneAloneAndClosesOnce) {
  Rig rig;
  // No end marker: 62 at line 1, then the close at the end loses the bytes as well.
  const RunOutcome outcome =
      rig.run<gpnconv::GpnConverter>("  1 1.0 2.0\r\n", ".GPN", host::kWriteFault);
  EXPECT_EQ(outcome.ending, RunOutcome::Ending::error_report);
  EXPECT_EQ(outcome.error_code, 62);
  EXPECT_EQ(outcome.line, 1);
  EXPECT_EQ(rig.shown(), std::vector<std::string>{report(1, 62)});
  EXPECT_EQ(rig.files.open_files(), 0u);
  EXPECT_TRUE(rig.display.handed_back());
}

}  // namespace
