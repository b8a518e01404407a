#pragma once

#include <iconv.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  /// The emulator answers the program's questions (cursor position, device attributes).
  bool emulator_answers = true;
  /// Played into the emulator before the program starts, as if an earlier program wrote it.
  std::string emulator_preamble;
  /// Typed before the program starts, while the terminal is in the shell's mode (and echoes).
  std::string typed_ahead;
  /// The program starts with SIGHUP ignored, as under nohup.
  bool hangup_ignored = false;
  /// The folder the program starts in; empty: this process's working directory.
  std::string directory;
  /// LC_ALL for the program; empty: this process's environment.
  std::string locale;
  /// The charset the user's terminal speaks (an iconv name); empty: UTF-8. What the program
  /// writes is decoded from it for the emulator, and what a test types (UTF-8) encoded into it.
  std::string terminal_charset;
};

struct Position {
  int row;  // from 1
  int column;
  friend bool operator==(const Position&, const Position&) = default;
};

/// A program run as the foreground job of a new pseudo-terminal, its controlling terminal, with
/// standard input and output on /dev/null and standard error kept. What it writes goes into a
/// terminal emulator, which stands in for the user's terminal; a test types keys and reads the
/// cells, a benchmark what the run cost. Every wait has a timeout and sleeps in poll. The
/// program is looked up on PATH when its name has no slash.
class PtySession {
 public:
  PtySession(const std::vector<std::string>& argv, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Keys as the terminal sends them; `text` is UTF-8, sent in the terminal's charset.
  void type(std::string_view text);
  /// Feeds what the program wrote meanwhile to the emulator, waiting up to `wait` for it.
  void pump(milliseconds wait) { pump_once(wait); }
  /// Feeds the program's output to the emulator until `done` holds; false on timeout.
  bool pump_until(const std::function<bool()>& done, milliseconds timeout);
  /// Until the screen shows `text` (UTF-8) somewhere on row `row`.
  bool wait_for_text(int row, std::string_view text, milliseconds timeout);
  /// Pumps until the program ends: its wait status, or nothing on timeout.
  std::optional<int> wait_for_exit(milliseconds timeout);
  /// Pumps until the program is stopped by a signal; false on timeout.
  bool wait_for_stop(milliseconds timeout);
  /// Pumps until the stopped program is continued; false on timeout.
  bool wait_for_continue(milliseconds timeout);
  /// Played into the emulator as if another program wrote it (while this one is stopped).
  void scribble(std::string_view bytes);
  void send_signal(int signal_number);
  /// The terminal's output suspended, as Ctrl-S does: the program's writes wait; and resumed.
  void suspend_output();
  void resume_output();
  /// The stand-in shell's process group in the foreground, as a shell does when its job stops;
  /// and the job's again, as `fg` does before it continues the job. Each returns once the
  /// foreground has moved.
  void shell_takes_terminal();
  void shell_gives_terminal();
  /// The user makes the window `rows` x `columns`: the terminal's size changes (and with it
  /// SIGWINCH goes to the program), and the emulator, reflowing as many terminals do, is left
  /// blank with its cursor at the top left.
  void resize(int rows, int columns);
  /// The program has ended (as far as the pumping so far has seen).
  bool has_ended() const { return exit_status_.has_value(); }
  /// The user's terminal goes away: the master is closed, nothing more is shown or typed.
  void hang_up();

  /// The emulator's size now.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  /// Row `row` (from 1) as UTF-8, a never-written cell as a blank.
  std::string row_text(int row) const;
  /// Rows `first` to `last` (from 1) as UTF-8 without their trailing blanks: a transcript of the
  /// screen to compare whole.
  std::vector<std::string> rows(int first, int last) const;
  VTermScreenCell cell(int row, int column) const;
  Position cursor() const;
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }
  /// Lines the emulator scrolled off its top: a program that never scrolls leaves this at 0.
  int lines_scrolled_off() const { return lines_scrolled_off_; }
  /// Terminal properties other than cursor visibility that the program set (title, modes...).
  const std::vector<VTermProp>& other_properties_set() const { return other_properties_set_; }
  /// The emulator's current pen, to compare with its state at the start.
  VTermColor pen_foreground() const;
  VTermColor pen_background() const;

  /// The terminal's modes as the program sees them, now and before it started.
  termios modes() const;
  /// The terminal put in `modes`, as a shell puts back its own when its job stops.
  void set_modes(const termios& modes);
  const termios& modes_before() const { return modes_before_; }
  /// Everything the program wrote to the terminal.
  const std::string& transcript() const { return transcript_; }
  /// What is still waiting in the terminal's input queue (typed and not read by the program).
  std::string unread_input();
  /// What the program wrote on standard error.
  std::string error_output() const;

  /// The program's process, while it runs.
  pid_t job() const { return job_; }
  /// When the program was started, and when its end was seen.
  std::chrono::steady_clock::time_point started_at() const { return started_at_; }
  std::chrono::steady_clock::time_point ended_at() const { return ended_at_; }
  /// What the program used, once it has ended.
  const rusage& usage() const { return usage_; }

 private:
  static void on_output(const char* bytes, size_t length, void* self);
  static int on_settermprop(VTermProp property, VTermValue* value, void* self);
  static int on_bell(void* self);
  static int on_scrolled_off(int columns, const VTermScreenCell* cells, void* self);
  void start_under_shell(const std::vector<std::string>& argv);
  /// One round of reading the master into the emulator and the job's changes, waiting up to
  /// `wait`.
  void pump_once(milliseconds wait);
  void wait_until_queued(std::string_view typed);
  void tell_shell(char command);

  PtyOptions options_;
  iconv_t decode_ = reinterpret_cast<iconv_t>(-1);  // from the terminal's charset to UTF-8
  iconv_t encode_ = reinterpret_cast<iconv_t>(-1);
  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;
  int error_file_ = -1;
  termios modes_before_{};
  int events_ = -1;    // the shell's reports: the job's pid, then each wait status
  int commands_ = -1;  // to the shell: who has the terminal's foreground
  pid_t shell_ = -1;
  pid_t job_ = -1;
  std::optional<int> exit_status_;
  rusage usage_{};
  std::chrono::steady_clock::time_point started_at_;
  std::chrono::steady_clock::time_point ended_at_;
  bool stopped_ = false;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string transcript_;
  bool cursor_visible_ = true;
  int bells_ = 0;
  int lines_scrolled_off_ = 0;
  std::vector<VTermProp> other_properties_set_;
};

/// Waits for each of the two prompts (rows 1 and 2) and types the name and Enter at it; false
/// when a prompt did not come within `patience`.
bool type_names(PtySession& session, std::string_view source, std::string_view result,
                milliseconds patience);

/// Whether every escape sequence in `transcript` is one the programs may send, and no other
/// control byte than BEL occurs; the first offence otherwise.
std::optional<std::string> first_unexpected_control(std::string_view transcript);

}  // namespace e2e
