// A request, from a signal handler or the input reader, that the script running now stop: Ctrl-C
// and the host's quit key set it; the interpreter's hook takes it and fails the running call, so a
// script that never returns cannot keep the host from quitting. Async-signal-safe to set.
#pragma once

namespace engine {

// Asks the running script (if any) to stop at its next check.
void request_script_interrupt();
// True once, for the request made since the last call (the caller acts on it).
bool take_script_interrupt();
// Whether a request is pending, without taking it.
bool script_interrupt_pending();

}  // namespace engine
