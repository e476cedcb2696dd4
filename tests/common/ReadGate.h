#pragma once
// Holds the address book's reading thread before one file until the test opens the gate or the
// read is stopped, so that a test sees a read in progress without timing anything.

#include "AddressBook.h"

#include <condition_variable>
#include <mutex>

namespace lwtest {

class ReadGate
{
public:
    // Holds the first read of the file whose name ends with `name`; later reads pass.
    explicit ReadGate(const QString &name) : m_name(name)
    {
        lw::AddressBook::setReadHook([this](const QString &path, std::stop_token stop) {
            std::unique_lock lock(m_mutex);
            ++m_files;
            if (m_reached || !path.endsWith(m_name)) {
                return;
            }
            m_reached = true;
            m_changed.notify_all();
            m_changed.wait(lock, stop, [this] { return m_open; });
        });
    }
    ~ReadGate() { lw::AddressBook::setReadHook({}); }
    ReadGate(const ReadGate &) = delete;
    ReadGate &operator=(const ReadGate &) = delete;

    // Blocks until the reading thread stands at the gate.
    void waitUntilReached()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reached; });
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // How many files the reading threads came to parse.
    int files()
    {
        const std::lock_guard lock(m_mutex);
        return m_files;
    }

private:
    const QString m_name;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_reached = false;
    bool m_open = false;
    int m_files = 0;
};

} // namespace lwtest
