// Saves that are killed part-way or fail for lack of room: the document on disk is always the
// old one or the new one, whole; nothing beside it is touched; disk errors are told in the
// system's words, naming the document. The killed and size-limited saves run in child
// processes of this program.
#include "CCDocument.h"
#include "CFTCoreDoc.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace lw;

namespace {

using Step = CCDocument::SaveStep;

// Everything in the folder but the document itself.
QStringList besides(const QString &folder)
{
    QStringList found =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found.removeAll(QStringLiteral("Card.lwdoc"));
    return found;
}

// Text that deflate cannot shrink much, so that the record is large on disk too.
QString noise(int size)
{
    QString text;
    text.reserve(size);
    QRandomGenerator random(7);
    while (text.size() < size) {
        text.append(QChar(u'a' + char16_t(random.bounded(26))));
    }
    return text;
}

struct Saved
{
    bool flag = false;
    QString identifier;
};

// The document as saved: its "Show Layout Elements" flag and its layout identifier.
std::optional<Saved> saved(const QString &path)
{
    CCDocument document;
    if (!document.readFromPath(path)) {
        return std::nullopt;
    }
    return Saved{document.isShowLayoutElements(), document.ftDocument()->GetID().getData()};
}

QProcess *startChild(const char *name, const QList<QPair<QByteArray, QByteArray>> &env)
{
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[key, value] : env) {
        environment.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    process->setProcessEnvironment(environment);
    process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=InterruptedSaveChild.%1")
                        .arg(QLatin1String(name))});
    return process;
}

lwtest::ProcessResult runChild(const char *name, const QList<QPair<QByteArray, QByteArray>> &env)
{
    std::unique_ptr<QProcess> process(startChild(name, env));
    process->waitForFinished(120000);
    return {process->exitCode(), process->readAllStandardOutput(),
            process->readAllStandardError()};
}

// The run folders ("labelwright-*") in the temporary folder `temp`.
QStringList runFolders(const QString &temp)
{
    return QDir(temp).entryList({QStringLiteral("labelwright-*")}, QDir::Dirs | QDir::Hidden);
}

QProcessEnvironment programEnvironment(const QString &temp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A start of the program that ends at once, as a user asking for its version.
void startProgramAndQuit(const QString &temp)
{
    QProcess program;
    program.setProcessEnvironment(programEnvironment(temp));
    program.start(QStringLiteral(LW_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
}

class InterruptedSave : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("Card.lwdoc"));
        CCDocument old; // "Show Layout Elements" set
        old.ftDocument()->SetID(CDDString(m_identifier));
        ASSERT_TRUE(old.writeToPath(m_package, CCDocument::SaveOperation::Save));
    }
    QTemporaryDir m_dir;
    QString m_package;
    const QString m_identifier = noise(200000);
};

} // namespace

// Run by the tests below in a child process: opens LWTEST_SAVE_PATH, clears its flag and saves
// it, killed at step LWTEST_SAVE_STEP; LWTEST_SAVE_NAMED refuses unnamed files.
TEST(InterruptedSaveChild, DISABLED_SaveKilledAtStep)
{
    const QString path = qEnvironmentVariable("LWTEST_SAVE_PATH");
    const int step = qEnvironmentVariableIntValue("LWTEST_SAVE_STEP");
    qputenv("TMPDIR", qgetenv("LWTEST_RUN_TMPDIR")); // the run folder where the test looks
    CCDocument::setUnnamedFilesRefusedForTesting(qEnvironmentVariableIsSet("LWTEST_SAVE_NAMED"));
    CCDocument document;
    ASSERT_TRUE(document.readFromPath(path));
    document.setShowLayoutElements(false);
    CCDocument::setSaveStepHookForTesting([step](Step at) {
        if (int(at) == step) {
            ::kill(::getpid(), SIGKILL);
        }
    });
    document.writeToPath(path, CCDocument::SaveOperation::Save);
    std::printf("SAVED\n");
}

// Run in a child process: saves LWTEST_SAVE_PATH over and over, the flag turned each time,
// until it is killed.
TEST(InterruptedSaveChild, DISABLED_SaveUntilKilled)
{
    const QString path = qEnvironmentVariable("LWTEST_SAVE_PATH");
    CCDocument document;
    ASSERT_TRUE(document.readFromPath(path));
    std::printf("READY\n");
    std::fflush(stdout);
    for (int i = 0; i < 100000; ++i) {
        document.setShowLayoutElements(!document.isShowLayoutElements());
        ASSERT_TRUE(document.writeToPath(path, CCDocument::SaveOperation::Save));
    }
}

// Run in a child process: saves LWTEST_SAVE_PATH under a file-size limit of 64 KB, the
// limit's signal ignored so that writes fail with EFBIG, and prints the error.
TEST(InterruptedSaveChild, DISABLED_SaveOverTheSizeLimit)
{
    CCDocument document;
    ASSERT_TRUE(document.readFromPath(qEnvironmentVariable("LWTEST_SAVE_PATH")));
    document.setShowLayoutElements(false);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{65536, 65536};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    EXPECT_FALSE(document.writeToPath(qEnvironmentVariable("LWTEST_SAVE_PATH"),
                                      CCDocument::SaveOperation::Save, &error));
    std::printf("ERROR=%s\n", qPrintable(error));
}

TEST_F(InterruptedSave, AKillAtEachStepLeavesTheOldOrTheNewDocumentAndTouchesNothingBeside)
{
    // A folder of the user's own that looks like what older versions left.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral(".Card.lwdoc.old-mine")));
    const struct {
        const char *name;
        Step step;
        bool named;
        bool flagOnDisk; // the old document (true) or the new one
    } cases[] = {
        {"written, not renamed", Step::FileWritten, false, true},
        {"renamed", Step::SwappedIn, false, false},
        {"named: written, not renamed", Step::FileWritten, true, true},
        {"named: renamed", Step::SwappedIn, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CCDocument fresh;
        fresh.ftDocument()->SetID(CDDString(m_identifier));
        ASSERT_TRUE(fresh.writeToPath(m_package, CCDocument::SaveOperation::Save));
        QList<QPair<QByteArray, QByteArray>> env{
            {"LWTEST_SAVE_PATH", m_package.toUtf8()},
            {"LWTEST_SAVE_STEP", QByteArray::number(int(c.step))}};
        if (c.named) {
            env.append(qMakePair(QByteArray("LWTEST_SAVE_NAMED"), QByteArray("1")));
        }
        QTemporaryDir runTemp;
        env.append(qMakePair(QByteArray("LWTEST_RUN_TMPDIR"), runTemp.path().toUtf8()));
        const lwtest::ProcessResult r = runChild("DISABLED_SaveKilledAtStep", env);
        ASSERT_FALSE(r.out.contains("SAVED")) << "the child was not stopped";
        // The killed run's folder with its unpacked files is left; the next start removes it.
        EXPECT_EQ(runFolders(runTemp.path()).size(), 1);
        startProgramAndQuit(runTemp.path());
        EXPECT_EQ(runFolders(runTemp.path()), QStringList());
        const std::optional<Saved> onDisk = saved(m_package);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->flag, c.flagOnDisk);
        EXPECT_EQ(onDisk->identifier, m_identifier);

        // Opening and saving again leave every sibling alone, the user's folder included; only
        // a named save killed before its rename leaves its own hidden file.
        CCDocument other;
        ASSERT_TRUE(other.readFromPath(m_package));
        ASSERT_TRUE(other.writeToPath(m_package, CCDocument::SaveOperation::Save));
        QStringList left = besides(m_dir.path());
        EXPECT_TRUE(left.removeAll(QStringLiteral(".Card.lwdoc.old-mine")) == 1);
        if (c.named && c.step == Step::FileWritten) {
            ASSERT_EQ(left.size(), 1);
            EXPECT_TRUE(left.first().startsWith(QStringLiteral(".Card.lwdoc.saving-")));
            QFile::remove(m_dir.filePath(left.first()));
        } else {
            EXPECT_EQ(left, QStringList());
        }
    }
}

TEST_F(InterruptedSave, AKillAtAnyMomentOfSavingALargeDocumentLeavesItWhole)
{
    QRandomGenerator random(2026);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> child(
            startChild("DISABLED_SaveUntilKilled", {{"LWTEST_SAVE_PATH", m_package.toUtf8()}}));
        QByteArray out;
        while (!out.contains("READY") && child->waitForReadyRead(60000)) {
            out += child->readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("READY")) << out.constData();
        QThread::msleep(random.bounded(5, 400));
        ::kill(pid_t(child->processId()), SIGKILL);
        child->waitForFinished(60000);
        const std::optional<Saved> onDisk = saved(m_package);
        ASSERT_TRUE(onDisk) << "the document does not open";
        EXPECT_EQ(onDisk->identifier, m_identifier);
        QStringList left = besides(m_dir.path());
        // A kill between naming the written file and the rename is possible, if rare.
        for (const QString &name : left) {
            EXPECT_TRUE(name.startsWith(QStringLiteral(".Card.lwdoc.saving-"))) << qPrintable(name);
            QFile::remove(m_dir.filePath(name));
        }
    }
}

TEST_F(InterruptedSave, DiskErrorsAreToldInTheSystemsWordsAndKeepTheOldDocument)
{
    const QByteArray before = [this] {
        QFile file(m_package);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_GT(before.size(), 65536) << "the document must be larger than the limit";
    const lwtest::ProcessResult r =
        runChild("DISABLED_SaveOverTheSizeLimit", {{"LWTEST_SAVE_PATH", m_package.toUtf8()}});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const qsizetype at = r.out.indexOf("ERROR=");
    ASSERT_GE(at, 0) << r.out.constData();
    const QString error = QString::fromUtf8(r.out.mid(at + 6, r.out.indexOf('\n', at) - at - 6));
    EXPECT_TRUE(error.contains(QStringLiteral("File too large"))) << error.toStdString();
    EXPECT_TRUE(error.contains(m_package)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("kept"))) << error.toStdString();
    QFile file(m_package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(besides(m_dir.path()), QStringList());
}

// A plain kill (SIGTERM, SIGINT, SIGHUP) of the program with a document open removes its
// folder; a start after a SIGKILL removes the killed run's folder and leaves a live run's.
TEST_F(InterruptedSave, NoRunFolderOutlivesItsRunButALiveOnesStays)
{
    const QString document = lwtest::dataPath(QStringLiteral("../../examples/postcard.lwdoc"));
    // The program with the document open, once it has unpacked the picture.
    const auto openProgram = [&document](const QString &temp, const QStringList &others = {}) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(programEnvironment(temp));
        program->start(QStringLiteral(LW_PROGRAM), {document});
        const bool unpacked = lwtest::spinUntil([&temp, &others] {
            const QStringList folders = runFolders(temp);
            return folders.size() == 1 && !others.contains(folders.first()) &&
                   !QDir(QDir(temp).filePath(folders.first()))
                        .entryList({QStringLiteral("package-*")}, QDir::Dirs)
                        .isEmpty();
        });
        EXPECT_TRUE(unpacked) << program->readAllStandardError().constData();
        return program;
    };
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QTemporaryDir temp;
        std::unique_ptr<QProcess> program = openProgram(temp.path());
        ::kill(pid_t(program->processId()), number);
        ASSERT_TRUE(program->waitForFinished(60000));
        EXPECT_EQ(program->exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_EQ(runFolders(temp.path()), QStringList());
    }

    QTemporaryDir temp;
    std::unique_ptr<QProcess> killed = openProgram(temp.path());
    const QStringList killedFolder = runFolders(temp.path());
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(60000));
    EXPECT_EQ(runFolders(temp.path()), killedFolder);
    std::unique_ptr<QProcess> live = openProgram(temp.path(), killedFolder);
    // The live run started after the killed one: it removed that folder and kept its own.
    const QStringList liveFolder = runFolders(temp.path());
    ASSERT_EQ(liveFolder.size(), 1);
    EXPECT_NE(liveFolder, killedFolder);
    startProgramAndQuit(temp.path());
    EXPECT_EQ(runFolders(temp.path()), liveFolder) << "a live run's folder stays";
    live->terminate();
    ASSERT_TRUE(live->waitForFinished(60000));
    EXPECT_EQ(runFolders(temp.path()), QStringList());
}
