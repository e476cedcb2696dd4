/*
 * Keeps the latest SIGINT or SIGTERM in one process-wide atomic that the running command has to
 * poll through signalReceived(). The handler does nothing but a lock-free store, because little
 * else is allowed inside a signal handler.
 */
#include "InterruptRequest.h"

#include <atomic>

namespace lw {

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void noteSignal(int number)
{
    g_signal.store(number, std::memory_order_relaxed);
}

} // namespace

InterruptRequest::InterruptRequest()
{
    g_signal.store(0);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND works per signal: after a SIGINT has been noted, a first SIGTERM is still noted
    // too.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
}

InterruptRequest::~InterruptRequest()
{
    // The previous actions come back before the number is cleared, so no late signal can be noted
    // after the reset.
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    g_signal.store(0);
}

int InterruptRequest::signalReceived()
{
    return g_signal.load(std::memory_order_relaxed);
}

} // namespace lw
