#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "services/run/error_report.h"
#include "services/run/listing.h"
#include "services/run/run_frame.h"
#include "services/run/run_outcome.h"
#include "services/run/run_services.h"

namespace services {

/// What a program over the run frame is made of: the services its statements call, the frame,
/// its variables, and the two lines it ends with. `Program` gives its listing as kListing.
template <class Program, class Variables>
class ListedProgram {
 public:
  RunOutcome run() {
    static constexpr auto kCalls =
        line_calls(std::make_index_sequence<Program::kListing.lines.size()>());
    return frame_.run(Program::kListing, static_cast<Program&>(*this), kCalls);
  }

 private:
  /// Each line's body called straight, its member function known where it is called, so that
  /// the runner makes a plain call a line.
  template <std::size_t... kPlaces>
  static constexpr auto line_calls(std::index_sequence<kPlaces...>) {
    return std::array<Jump (*)(Program&), sizeof...(kPlaces)>{[](Program& program) {
      constexpr auto kBody = Program::kListing.lines[kPlaces].body;
      // A constant, folded where it is compiled (a sanitizer's build cannot compare member
      // pointers in a constant expression).
      return kBody == nullptr ? kNextLine : (program.*kBody)();
    }...};
  }

 protected:
  explicit ListedProgram(RunServices& services)
      : services_(services), frame_(services.errors, services.console, services.files) {}

  /// The trap statement: the error report, then on into the end.
  Jump report_error() {
    print_error_report(services_.errors, services_.console);
    return kNextLine;
  }
  [[noreturn]] Jump end_run() { frame_.end_run(); }

  RunServices& services_;
  RunFrame frame_;
  Variables vars_;  // the program's variables, as its statements name them
};

}  // namespace services
