#pragma once
// Small helpers shared by the test programs: running outside judges (zbarimg, python3, …)
// and finding test data.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

// Runs the event loop until `done` answers true; false when a 20 s guard ran out first (a
// safety net against a hang, not a timing assertion).
bool spinUntil(const std::function<bool()> &done);

// Runs one pass over the events posted so far; false if it never came.
bool runOnePass();

// Path of a file under tests/data.
QString dataPath(const QString &relative);

} // namespace lwtest
