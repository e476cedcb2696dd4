#pragma once
// What every fuzz target shares: the input as bytes without a copy, a loud failure for a broken
// property, and the Qt set-up (FuzzSupport.cpp defines LLVMFuzzerInitialize for all of them).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace lwfuzz {

[[noreturn]] void failCheck(const char *what, const QString &detail = {});

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // No copy, no terminating zero: the sanitizer sees any read past the input.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A private folder for files a target has to write (removed at exit).
QString scratchDir();

} // namespace lwfuzz

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
