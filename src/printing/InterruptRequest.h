#pragma once
// InterruptRequest: while one lives, SIGINT and SIGTERM do not end the process but are noted,
// so a long command can stop at its next step and clean up (a print run then drops its
// half-written output). The first signal restores the default action, so a second one ends
// the process at once. One at a time, made and dropped on the main thread; the previous
// actions come back when it goes.

#include <csignal>

namespace lw {

class InterruptRequest
{
public:
    InterruptRequest();
    ~InterruptRequest();
    InterruptRequest(const InterruptRequest &) = delete;
    InterruptRequest &operator=(const InterruptRequest &) = delete;

    // The signal received while one lives; 0 for none (and when none lives).
    static int signalReceived();

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

} // namespace lw
