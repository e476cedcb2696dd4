#pragma once
// Our own shared modules (lib/labelwright/*.so). Code that brings many libraries with it lives
// there, so that those libraries stay out of every start of the program, and is loaded the
// first time it is asked for. A module is found by an absolute path made from the program's
// folder alone (never the library path or the current folder): the build tree's
// lib/labelwright for a program that runs from the build tree, else ../lib/labelwright beside
// the installed program. A module is never unloaded: its threads and types may outlive any
// caller, and a leak report names its functions only while it is mapped.

#include <QString>

#include <cstddef>
#include <list>
#include <mutex>

namespace lw::OwnModules {

// Where the program loads module `fileName` from; empty when its folder is unknown.
QString path(const QString &fileName);
// The entry point `entryName` of the module at the absolute `path`, or null with the reason
// in `*error`.
void *entryAt(const QString &path, const char *entryName, QString *error);

// Whether the module at `path`, asked for its table, answered with `version` and filled `table`
// (`size` bytes of function pointers and nothing else) with every one of its functions. False,
// with the reason in `*error`, otherwise.
bool checkTable(const QString &path, int given, int version, const void *table,
                std::size_t size, QString *error);

// One module's table, loaded the first time it is asked for (from any thread). A module that
// cannot be used is told once, through `warn`, and then answers null. Every table loaded stays,
// so that work begun with one still reaches its functions after a test has loaded another.
template <typename Table>
class Module
{
    static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "a table holds function pointers only");

public:
    using Warn = void (*)(const QString &reason);

    Module(const char *fileName, const char *entryName, int version, Warn warn)
        : m_fileName(QString::fromLatin1(fileName)), m_entryName(entryName), m_version(version),
          m_warn(warn)
    {
    }

    const Table *table()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_tried) {
            m_tried = true;
            const QString where = m_pathForTesting.isEmpty() ? path(m_fileName) : m_pathForTesting;
            QString reason;
            // Called as the module defines it: the entry fills the table and gives its version.
            const auto fill = reinterpret_cast<int (*)(Table *, std::size_t)>(
                entryAt(where, m_entryName, &reason));
            Table table{};
            if (fill && checkTable(where, fill(&table, sizeof table), m_version, &table,
                                   sizeof table, &reason)) {
                m_table = &m_tables.emplace_back(table);
            } else {
                m_warn(reason);
            }
        }
        return m_table;
    }

    // Loads the module from `modulePath` (empty: the program's own) when next asked.
    void setPathForTesting(const QString &modulePath)
    {
        const std::lock_guard lock(m_mutex);
        m_pathForTesting = modulePath;
        m_tried = false;
        m_table = nullptr;
    }

    const QString &fileName() const { return m_fileName; }

private:
    const QString m_fileName;
    const char *const m_entryName;
    const int m_version;
    const Warn m_warn;
    std::mutex m_mutex;
    bool m_tried = false;
    QString m_pathForTesting;
    std::list<Table> m_tables;
    const Table *m_table = nullptr;
};

} // namespace lw::OwnModules
