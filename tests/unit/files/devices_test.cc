/*
 * Opens device names through the same file calls as disk files and checks where the bytes go. Text
 * written to a file number ends up on the display, a printer or a serial port, or is dropped, and
 * lines read come from the keyboard or a serial port. The fakes in the fixture supply the input
 * and hold the output to compare, and wrong use shows as a raised code.
 */
#include <string>

#include "host/printers/linux_printers.h"
#include "tests/unit/files/files_fixture.h"

namespace services {
namespace {

using Devices = FilesTest;

TEST_F(Devices, NullDiscardsAndCannotBeRead) {
  files.open_file("null:.gpn", FileMode::output, 2);
  files.write_text(2, "gone");
  files.write_line_end(2);
  files.open_file("NULL:", FileMode::input, 1);
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 54);
  EXPECT_TRUE(dos.writes.empty());
  // The name has an extension like a disk file's, yet no file of that name may be made.
  EXPECT_FALSE(exists("NULL:.GPN"));
}

TEST_F(Devices, ScreenPrintsTextAndLineEndsAndCannotBeRead) {
  files.open_file("scrn:.GPN", FileMode::output, 2);
  files.write_text(2, "  A  1234.5");
  files.write_line_end(2);
  files.write_text(2, "END");
  EXPECT_EQ(display.rows(1, 3), (std::vector<std::string>{"  A  1234.5", "END", ""}));
  // Row 2 holds the three characters of END, so the cursor waits in column 4.
  EXPECT_EQ(display.cursor(), (host::ScreenPosition{2, 4}));
  files.open_file("SCRN:", FileMode::input, 1);
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 54);
  EXPECT_FALSE(exists("SCRN:.GPN"));
}

TEST_F(Devices, KeyboardGivesTypedLinesWithoutEchoUntilCtrlZ) {
  keyboard.type("12.5 3\r");
  keyboard.press_left_arrow();  // carries no character
  // The first \r ends an empty line, which is returned as "". END has no \r of its own: Ctrl-Z
  // closes it, and the text before it still counts as a line, so 62 comes only at the next read.
  keyboard.type("\rEND\x1A");
  files.open_file("KYBD:", FileMode::input, 1);
  EXPECT_EQ(files.read_line(1).bytes(), "12.5 3");
  EXPECT_EQ(files.read_line(1).bytes(), "");
  EXPECT_EQ(files.read_line(1).bytes(), "END");
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
  EXPECT_EQ(display.row_text(1), std::string(80, ' '));
}

TEST_F(Devices, KeyboardEndsAtCtrlZAtTheStartAndCutsLinesAt255) {
  // 300 characters come back as 255 and then 45: the cut loses nothing, and the \r ends the second
  // part without adding an empty line. The repeated read at the end shows that the end of input
  // lasts, with no second Ctrl-Z typed.
  keyboard.type(std::string(300, 'k') + "\r\x1A");
  files.open_file("KYBD:", FileMode::input, 1);
  EXPECT_EQ(files.read_line(1).bytes(), std::string(255, 'k'));
  EXPECT_EQ(files.read_line(1).bytes(), std::string(45, 'k'));
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
}

TEST_F(Devices, KeyboardCannotBeWritten) {
  files.open_file("KYBD:", FileMode::output, 2);
  EXPECT_EQ(raised_code([&] { files.write_text(2, "x"); }), 54);
  EXPECT_EQ(raised_code([&] { files.write_line_end(2); }), 54);
}

TEST_F(Devices, PrinterLinesHoldAtMost80Characters) {
  files.open_file("LPT1:", FileMode::output, 1);
  files.open_file("LPT2:", FileMode::output, 2);
  const std::string a70(70, 'a');
  const std::string b20(20, 'b');
  const std::string c80(80, 'c');
  files.write_text(1, a70);
  // 70 + 20 = 90 is more than 80, so the whole text moves to a new line instead of being split.
  files.write_text(1, b20);  // would pass column 80: a line end first
  files.write_line_end(1);
  files.write_text(1, c80);  // fills the line: a line end at once
  files.write_text(1, "d");
  files.write_text(2, b20);  // the second printer keeps its own column
  // 20 + 20 = 40 still fits, so no line end appears, although the first printer's line was already
  // full.
  files.write_text(2, b20);
  EXPECT_EQ(printers.printed(0), a70 + "\r\n" + b20 + "\r\n" + c80 + "\r\n" + "d");
  EXPECT_EQ(printers.printed(1), b20 + b20);
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 54);
}

TEST_F(Devices, APrinterLongerThanALineStartsOnANewLine) {
  files.open_file("LPT3:", FileMode::output, 3);
  // The rule for text that does not fit applies even at the start of a line: 81 is more than 80,
  // so a line end comes first, then 80 characters, the line end of a full line, and the last one.
  files.write_text(3, std::string(81, 'e'));
  EXPECT_EQ(printers.printed(2), "\r\n" + std::string(80, 'e') + "\r\n" + "e");
}

TEST_F(Devices, PrinterStatusesRaiseOutOfPaperThenIoErrorThenTimeOut) {
  files.open_file("LPT1:", FileMode::output, 1);
  // All three are set at once, then the one just reported is dropped each time, so the codes 27,
  // 57 and 24 show which status wins.
  printers.set_status({.out_of_paper = true, .io_error = true, .time_out = true});
  EXPECT_EQ(raised_code([&] { files.write_text(1, "x"); }), 27);
  printers.set_status({.io_error = true, .time_out = true});
  EXPECT_EQ(raised_code([&] { files.write_line_end(1); }), 57);
  printers.set_status({.time_out = true});
  EXPECT_EQ(raised_code([&] { files.write_text(1, "x"); }), 24);
}

TEST_F(Devices, TheHostPrinterWithoutADeviceTimesOut) {
  // With a real printer device present the write could reach it instead of timing out, so the test
  // is skipped.
  for (const char* device : {"/dev/usb/lp0", "/dev/lp0"}) {
    if (exists(device)) {
      GTEST_SKIP() << device << " exists here";
    }
  }
  host::LinuxPrinters host_printers;
  // Shares the fixture's error channel and other services; only the printers differ. The printers
  // are declared first and so outlive it.
  Files with_host_printers{errors, texts, console, dos, host_printers, serial_ports};
  with_host_printers.open_file("LPT1:", FileMode::output, 1);
  EXPECT_EQ(raised_code([&] { with_host_printers.write_text(1, "x"); }), 24);
}

TEST_F(Devices, ASerialPortReadsAndWritesLikeADiskFile) {
  // The extra \n between the two lines gives no empty line: the second read returns END.
  serial_ports.deliver("12.5 3\r\n\nEND\r\n", 1);
  files.open_file("COM2:1200", FileMode::input, 1);
  files.open_file("com1:", FileMode::output, 2);
  EXPECT_EQ(files.read_line(1).bytes(), "12.5 3");
  EXPECT_EQ(files.read_line(1).bytes(), "END");
  EXPECT_EQ(raised_code([&] { files.read_line(1); }), 62);
  files.write_text(2, "125 3.");
  files.write_line_end(2);
  EXPECT_EQ(serial_ports.sent(), "125 3.\r\n");
  EXPECT_EQ(raised_code([&] { files.write_text(1, "x"); }), 54);
}

TEST_F(Devices, ASerialPortThatCannotBeOpenedIs57) {
  serial_ports.set_present(false);
  EXPECT_EQ(raised_code([&] { files.open_file("COM1:", FileMode::output, 2); }), 57);
  // The failed open must leave number 2 free; a code raised here would escape and fail the test.
  files.open_file("NULL:", FileMode::output, 2);
}

}  // namespace
}  // namespace services
