#pragma once

#include <QString>

#include <ostream>
#include <string>

// Readable failure messages for QString values, shared by the test files that want them (one
// definition, so files compiled together in one batch do not define it twice).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << (s.isNull() ? std::string("(null)") : '"' + s.toStdString() + '"');
}
