#pragma once
// Collects the warnings logged while it lives (and keeps them off the console), so tests can
// check that reading logged nothing, or exactly the refusals expected.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lwtest {

class WarningCatcher
{
public:
    WarningCatcher() : m_previous(qInstallMessageHandler(&WarningCatcher::handler))
    {
        s_current = this;
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningCatcher(const WarningCatcher &) = delete;
    WarningCatcher &operator=(const WarningCatcher &) = delete;

    const QStringList &warnings() const { return m_warnings; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (s_current && type != QtDebugMsg && type != QtInfoMsg) {
            s_current->m_warnings.append(message);
        }
    }

    static inline WarningCatcher *s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_warnings;
};

} // namespace lwtest
