#pragma once
// Sets or clears environment variables for one scope and puts the old values back after, so a
// test that points HOME, XDG_* or TMPDIR elsewhere leaves the next test untouched.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace lwtest {

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->value) {
                qputenv(it->name.constData(), *it->value);
            } else {
                qunsetenv(it->name.constData());
            }
        }
    }

    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };

    void remember(const char *name)
    {
        Saved s{QByteArray(name), std::nullopt};
        if (qEnvironmentVariableIsSet(name)) {
            s.value = qgetenv(name);
        }
        m_saved.append(s);
    }

    QList<Saved> m_saved;
};

} // namespace lwtest
