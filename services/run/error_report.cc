/*
 * Prints the error's line and code on the console, then runs the statement-end check.
 */
#include "services/run/error_report.h"

namespace services {

void print_error_report(ErrorChannel& errors, Console& console) {
  console.print_number(errors.error_line());
  console.next_print_zone();
  console.print_number(errors.error_code());
  console.print_line_end();
  errors.check_statement_end();
}

}  // namespace services
