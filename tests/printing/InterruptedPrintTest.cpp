// Ctrl+C during a long merge print: the program stops and leaves neither the destination nor a
// temporary file behind. The program runs in a child process that gets the signal.

#include "PrintingTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

using namespace printingtest;

namespace {

// Each card has its own family name, so no two are alike. With 100000 cards the longest takes 65
// bytes, so the 90 reserved for each avoid growing the array.
QByteArray vcards(int count)
{
    QByteArray out;
    out.reserve(count * 90);
    for (int i = 0; i < count; ++i) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Name" + QByteArray::number(i) +
               ";Ann;;;\r\nFN:Ann\r\nEND:VCARD\r\n";
    }
    return out;
}

} // namespace

TEST(InterruptedPrintTest, SignalDuringTheRunLeavesNoOutput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("labels.lwdoc"));
    QString error;
    ASSERT_TRUE(makeDocument(SheetGeometry{})->writeToPath(
        document, lw::CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
    const QString contacts = dir.filePath(QStringLiteral("people.vcf"));
    {
        // The inner scope closes the file, so the child finds all contacts on disk.
        QFile file(contacts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // So many contacts keep the run busy long enough for the signal to arrive while it is
        // still printing.
        ASSERT_TRUE(file.write(vcards(100000)) > 0);
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess child;
        child.start(QStringLiteral(LW_PROGRAM),
                    {QStringLiteral("print"), document, QStringLiteral("--contacts"), contacts,
                     QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Signal once pages are being written.
        QByteArray err;
        const QDeadlineTimer deadline(60000);
        // Ends on the first page message, on an early exit of the child or after 60 seconds. The
        // output is collected in `err` because a message may arrive split over two reads.
        while (!err.contains("labelwright: page ") && child.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            child.waitForReadyRead(200);
            err += child.readAllStandardError();
        }
        // Has to come before kill: processId() is 0 for a child that has ended, and kill with 0
        // would signal the test's own process group.
        ASSERT_TRUE(err.contains("labelwright: page ")) << err.toStdString();
        ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
        ASSERT_TRUE(child.waitForFinished(60000));
        err += child.readAllStandardError();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        // The shell's convention for a signal: 130 for SIGINT (2) and 143 for SIGTERM (15).
        // Together with NormalExit it shows that the program caught the signal and ended by
        // itself.
        EXPECT_EQ(child.exitCode(), 128 + signal) << err.toStdString();
        EXPECT_TRUE(err.contains("stopped; nothing was written")) << err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        // Only the inputs are left: no temporary file of the output.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{QStringLiteral("labels.lwdoc"), QStringLiteral("people.vcf")}));
    }

    // SIGKILL: nothing can be tidied then. What the run unpacked and wrote on the way is in its
    // own temporary folder, which the next start removes.
    QTemporaryDir runTemp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both the killed run and the one after it get this folder as TMPDIR; the second can only find
    // what the first left if they share it.
    environment.insert(QStringLiteral("TMPDIR"), runTemp.path());
    QProcess killed;
    killed.setProcessEnvironment(environment);
    killed.start(QStringLiteral(LW_PROGRAM),
                 {QStringLiteral("print"), document, QStringLiteral("--contacts"), contacts,
                  QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(killed.waitForStarted(10000));
    QByteArray err;
    const QDeadlineTimer deadline(60000);
    while (!err.contains("labelwright: page ") && killed.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        killed.waitForReadyRead(200);
        err += killed.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("labelwright: page ")) << err.toStdString();
    ASSERT_EQ(::kill(pid_t(killed.processId()), SIGKILL), 0);
    ASSERT_TRUE(killed.waitForFinished(60000));
    // Even a kill without warning leaves no partial file under the destination's name.
    EXPECT_FALSE(QFile::exists(pdf));
    const QStringList left =
        QDir(runTemp.path()).entryList({QStringLiteral("labelwright-*")}, QDir::Dirs);
    // Exactly one folder has to be left at this point, or the empty listing at the end would prove
    // nothing.
    EXPECT_EQ(left.size(), 1);
    EXPECT_EQ(QDir(runTemp.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "nothing of the run beside its folder";
    QProcess next;
    next.setProcessEnvironment(environment);
    // Asking for the version is enough of a start to trigger the removal; no print is needed.
    next.start(QStringLiteral(LW_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(QDir(runTemp.path()).entryList({QStringLiteral("labelwright-*")}, QDir::Dirs),
              QStringList());
}
