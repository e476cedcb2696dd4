#pragma once
// PlatformException: the exception raised for programming errors, with a name that says what
// kind of error it is ("Not correct subclassing", …) and a reason that names the place
// ("method 'sharedEnvironment' must be owerwrite in category"). `what()` answers
// "<name>: <reason>" in UTF-8.

#include <QString>

#include <stdexcept>

namespace lw {

class PlatformException : public std::runtime_error
{
public:
    PlatformException(const QString &name, const QString &reason)
        : std::runtime_error((name + QStringLiteral(": ") + reason).toStdString()), m_name(name),
          m_reason(reason)
    {
    }

    QString name() const { return m_name; }
    QString reason() const { return m_reason; }

private:
    QString m_name;
    QString m_reason;
};

} // namespace lw
