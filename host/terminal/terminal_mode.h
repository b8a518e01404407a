#pragma once

struct pollfd;

namespace host {

class HandBackPicture;

/// Puts the terminal `fd` in raw mode for the run (what cfmakeraw clears: no echo, no line
/// editing, no signals from keys, no CR/LF translation, no output processing), entered with
/// TCSANOW so that keys already typed stay queued. Until `leave_raw_mode`, every ending restores
/// the saved mode and sends the bytes of `hand_back` (the screen in the terminal's own
/// colours; `hand_back` outlives raw mode): each signal whose default action ends the process
/// restores (and hands the screen back in the foreground only), then ends it as the signal would
/// have (one ignored at start stays ignored, unless it reports a fault); SIGTSTP, SIGTTIN and
/// SIGTTOU restore and stop, SIGCONT (after any stop) enters raw mode again and asks for a repaint
/// when the run is in the foreground, SIGWINCH only asks for a repaint. A handler never waits: it
/// writes through `ending_fd`, the same terminal opened apart with O_NONBLOCK (-1: nothing is
/// written), holds SIGTTOU while it restores, and leaves alone a terminal that another job has
/// taken in its own mode. One terminal per process. False when `fd` has no terminal modes; nothing
/// is changed then.
bool enter_raw_mode(int fd, int ending_fd, const HandBackPicture& hand_back);

/// The saved mode back (TCSANOW), the screen handed back (in the foreground only: in the
/// background the screen is the shell's), the signals as they were. The
/// stop and continue handlers go first, so nothing can put raw mode back afterwards. Nothing
/// when raw mode is not in force.
void leave_raw_mode();

/// poll(2) of `poll_fd` for `timeout_ms` (-1: for ever), which a repaint request ends as a
/// signal would (-1, EINTR), also one that came before the wait began.
int poll_unless_repaint_asked(pollfd& poll_fd, int timeout_ms);

/// Whether the run may draw on the terminal. Not once it was continued with another job in the
/// terminal's foreground (`bg`): the terminal is the shell's until the run is the foreground job
/// again, continued there or given the terminal as it runs (`fg` of a running job), which enters
/// raw mode again and asks for a repaint. Looks at the terminal only while in the background.
bool run_draws();

/// Whether the terminal must be measured and drawn again since the last call: it was resized,
/// or raw mode was entered again after a stop and the terminal shows what others drew meanwhile.
bool take_repaint_request();

}  // namespace host
