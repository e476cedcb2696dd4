#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

namespace lwtest {

ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input,
                  int timeoutMs)
{
    ProcessResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs)) {
        return r;
    }
    if (!input.isEmpty()) {
        p.write(input);
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

bool hasProgram(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString dataPath(const QString &relative)
{
    return QStringLiteral(LW_TEST_DATA_DIR "/") + relative;
}

} // namespace lwtest
