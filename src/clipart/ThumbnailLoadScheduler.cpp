/*
 * Moves cells from a queue into a table of running loads keyed by ticket. startWaiting() alone
 * hands out tickets and calls the starter, and both request() and finished() end in it. m_queue
 * holds the order and m_waiting the same cells for quick lookup, so a change to one has to be made
 * to the other.
 */
#include "ThumbnailLoadScheduler.h"

#include <algorithm>

namespace lw {

// A cap below 1 would keep every load waiting for good.
ThumbnailLoadScheduler::ThumbnailLoadScheduler(int cap) : m_cap(std::max(1, cap)) {}

bool ThumbnailLoadScheduler::isLoading(int cell) const
{
    for (const Load &load : m_running) {
        // Cancelled loads do not count, so a cell that comes back into view can be asked for again
        // while its old load is still ending.
        if (load.cell == cell && !load.cancel->load()) {
            return true;
        }
    }
    return false;
}

void ThumbnailLoadScheduler::request(int cell)
{
    if (cell < 0 || m_waiting.contains(cell) || isLoading(cell)) {
        return;
    }
    if (m_visibleKnown && !m_visible.contains(cell)) {
        return;
    }
    m_queue.push_back(cell);
    m_waiting.insert(cell);
    startWaiting();
}

void ThumbnailLoadScheduler::setVisible(const QSet<int> &cells)
{
    m_visibleKnown = true;
    m_visible = cells;
    std::erase_if(m_queue, [&](int cell) { return !cells.contains(cell); });
    m_waiting.intersect(cells);
    for (Load &load : m_running) {
        if (!cells.contains(load.cell)) {
            load.cancel->store(true);
        }
    }
}

bool ThumbnailLoadScheduler::finished(quint64 ticket)
{
    const auto it = m_running.find(ticket);
    if (it == m_running.end()) {
        return false;
    }
    const bool wanted = !it->cancel->load();
    m_running.erase(it);
    startWaiting();
    return wanted;
}

void ThumbnailLoadScheduler::reset()
{
    m_queue.clear();
    m_waiting.clear();
    m_visibleKnown = false;
    m_visible.clear();
    for (Load &load : m_running) {
        load.cancel->store(true);
    }
}

void ThumbnailLoadScheduler::startWaiting()
{
    while (running() < m_cap && !m_queue.empty()) {
        const int cell = m_queue.front();
        m_queue.pop_front();
        m_waiting.remove(cell);
        const quint64 ticket = m_nextTicket++;
        Load load{cell, std::make_shared<std::atomic_bool>(false)};
        // Entered before the starter runs, so a starter that calls finished() at once finds its
        // ticket.
        m_running.insert(ticket, load);
        if (m_starter) {
            m_starter(cell, ticket, load.cancel);
        }
    }
}

} // namespace lw
