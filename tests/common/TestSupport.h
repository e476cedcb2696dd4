#pragma once
// Small helpers shared by the test programs: running outside judges (zbarimg, python3, …)
// and finding test data.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lwtest {

struct ProcessResult {
    int exitCode = -1;      // -1 when the program could not be started
    QByteArray out;
    QByteArray err;
};

// Runs a program without a shell, feeding `input` to its standard input.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {},
                  int timeoutMs = 60000);

// True when `program` is found on PATH.
bool hasProgram(const QString &program);

// Path of a file under tests/data.
QString dataPath(const QString &relative);

} // namespace lwtest
