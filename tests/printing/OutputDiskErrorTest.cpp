// Exports and print runs that hit a file-size limit: the message says what the system says,
// names the output file, the run ends with the output error and the file that was there stays
// as it was. The limited runs happen in child processes of this program.

#include "CommandLine.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using lw::CommandLine;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Run by the test below in a child process: runs the command in LWTEST_COMMAND (arguments one a
// line) under a file-size limit of 512 bytes, the limit's signal ignored so that writes fail with
// EFBIG, and prints its exit code and messages.
TEST(OutputDiskErrorChild, DISABLED_RunUnderTheSizeLimit)
{
    QStringList arguments = qEnvironmentVariable("LWTEST_COMMAND").split(QLatin1Char('\n'));
    arguments.prepend(QStringLiteral("labelwright"));
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = CommandLine::run(arguments, outStream, errStream);
    errStream.flush();
    std::printf("CODE=%d\n%s", code, qPrintable(err));
}

TEST(OutputDiskError, AFullOutputIsToldByNameAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("labels.lwdoc"));
    QString error;
    ASSERT_TRUE(printingtest::makeDocument(printingtest::SheetGeometry{})
                    ->writeToPath(document, lw::CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
    const QString contacts = dir.filePath(QStringLiteral("people.vcf"));
    {
        QFile file(contacts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Amsel;Ann;;;\r\nFN:Ann Amsel\r\nEND:VCARD\r\n");
    }
    const struct {
        const char *name;
        QString output;
        QStringList arguments;
    } cases[] = {
        {"export pdf", QStringLiteral("page.pdf"),
         {QStringLiteral("export"), document, QStringLiteral("--format"), QStringLiteral("pdf")}},
        {"export tiff", QStringLiteral("page.tif"),
         {QStringLiteral("export"), document, QStringLiteral("--format"), QStringLiteral("tiff")}},
        {"print", QStringLiteral("merged.pdf"),
         {QStringLiteral("print"), document, QStringLiteral("--contacts"), contacts}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = dir.filePath(c.output);
        const QByteArray old("what was there before");
        {
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        QStringList arguments = c.arguments;
        arguments << (arguments.first() == QStringLiteral("print") ? QStringLiteral("--pdf")
                                                                   : QStringLiteral("--out"))
                  << output;
        qputenv("LWTEST_COMMAND", arguments.join(QLatin1Char('\n')).toUtf8());
        const lwtest::ProcessResult r = lwtest::run(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=OutputDiskErrorChild.DISABLED_RunUnderTheSizeLimit")});
        qunsetenv("LWTEST_COMMAND");
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        const QString said = QString::fromUtf8(r.out);
        EXPECT_TRUE(said.contains(QStringLiteral("CODE=%1").arg(CommandLine::OutputError)))
            << r.out.constData();
        EXPECT_TRUE(said.contains(QStringLiteral("File too large"))) << r.out.constData();
        EXPECT_TRUE(said.contains(output)) << r.out.constData();
        EXPECT_EQ(readAll(output), old);
    }
}
