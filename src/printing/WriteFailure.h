#pragma once
// The reason a file of ours could not be written, in the system's words. Qt leaves the reason
// of a short write empty ("Unknown error"), so the errno of the failed call comes first.

#include <QFileDevice>
#include <QString>

#include <cstring>

namespace lw {

// `errorNumber` is errno read right after the failed call (cleared before it).
inline QString writeFailureReason(const QFileDevice &file, int errorNumber)
{
    return errorNumber != 0 ? QString::fromLocal8Bit(std::strerror(errorNumber))
                            : file.errorString();
}

} // namespace lw
