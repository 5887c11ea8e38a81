#pragma once

namespace caromba
{

// Ends the process by the signal, with its default action, as a Unix program that a
// signal stopped does: whoever waits for it then sees the signal, not an exit code.
[[noreturn]] void endBySignal(int signal);

// The same without flushing the C library's streams: safe in a signal handler.
[[noreturn]] void raiseWithDefaultAction(int signal) noexcept;

} // namespace caromba
