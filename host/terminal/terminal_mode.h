#pragma once

namespace host {

/// Puts the terminal `fd` in raw mode for the run (what cfmakeraw clears: no echo, no line
/// editing, no signals from keys, no CR/LF translation, no output processing), entered with
/// TCSANOW so that keys already typed stay queued. Until `leave_raw_mode`, every ending restores
/// the saved mode, resets the colours and shows the cursor: SIGTERM, SIGHUP, SIGINT and SIGQUIT
/// (unless ignored at start) and the crash signals restore, then end the process as the signal
/// would have; SIGTSTP restores and stops, SIGCONT enters raw mode again and asks for a redraw.
/// One terminal per process. False when `fd` has no terminal modes.
bool enter_raw_mode(int fd);

/// The saved mode back (TCSANOW), colours reset, cursor shown, the signals as they were.
void leave_raw_mode();

/// Whether raw mode was entered again after a stop since the last call: the terminal shows
/// what others drew meanwhile.
bool take_redraw_request();

}  // namespace host
