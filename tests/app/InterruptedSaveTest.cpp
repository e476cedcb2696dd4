// Saves that are killed part-way or fail for lack of room: the document is never missing, the
// next open or save brings back the newest complete package and clears the leftovers, and disk
// errors are told in the system's words, naming the document. The killed and size-limited saves
// run in child processes of this program.
#include "CCDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace lw;

namespace {

using Step = CCDocument::SaveStep;

// The hidden siblings a save can leave beside "Card.lwdoc".
QStringList leftovers(const QString &folder)
{
    QStringList found;
    for (const QString &entry :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.startsWith(QLatin1Char('.'))) {
            found.append(entry);
        }
    }
    return found;
}

// The document's "Show Layout Elements" flag as saved: the old document has it, the new not.
std::optional<bool> savedFlag(const QString &package)
{
    CCDocument document;
    if (!document.readFromPath(package)) {
        return std::nullopt;
    }
    return document.isShowLayoutElements();
}

// Runs the child case `name` of this program with the given environment.
lwtest::ProcessResult runChild(const char *name, const QList<QPair<QByteArray, QByteArray>> &env)
{
    for (const auto &[key, value] : env) {
        qputenv(key.constData(), value);
    }
    lwtest::ProcessResult r = lwtest::run(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=InterruptedSaveChild.%1").arg(QLatin1String(name))});
    for (const auto &[key, value] : env) {
        qunsetenv(key.constData());
    }
    return r;
}

class InterruptedSave : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("Card.lwdoc"));
        CCDocument old; // "Show Layout Elements" set
        ASSERT_TRUE(old.writeToPath(m_package, CCDocument::SaveOperation::Save));
    }
    QTemporaryDir m_dir;
    QString m_package;
};

} // namespace

// Run by the tests below in a child process: opens LWTEST_SAVE_PATH, clears its flag and saves
// it, killed at step LWTEST_SAVE_STEP; LWTEST_SAVE_TWO_STEP refuses the exchange.
TEST(InterruptedSaveChild, DISABLED_SaveKilledAtStep)
{
    const QString path = qEnvironmentVariable("LWTEST_SAVE_PATH");
    const int step = qEnvironmentVariableIntValue("LWTEST_SAVE_STEP");
    CCDocument::setExchangeRefusedForTesting(qEnvironmentVariableIsSet("LWTEST_SAVE_TWO_STEP"));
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

// Run in a child process: saves LWTEST_SAVE_PATH under a file-size limit of 4 KB, the
// limit's signal ignored so that writes fail with EFBIG, and prints the error.
TEST(InterruptedSaveChild, DISABLED_SaveOverTheSizeLimit)
{
    CCDocument document;
    document.setShowLayoutElements(false);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    EXPECT_FALSE(document.writeToPath(qEnvironmentVariable("LWTEST_SAVE_PATH"),
                                      CCDocument::SaveOperation::Save, &error));
    std::printf("ERROR=%s\n", qPrintable(error));
}

TEST_F(InterruptedSave, AKilledSaveLeavesADocumentThatTheNextOpenOrSaveSettles)
{
    const struct {
        const char *name;
        Step step;
        bool twoStep;
        bool flagOnDisk;     // the document right after the kill: old (true) or new
        bool documentThere;  // false: only hidden siblings are left
        bool settleBySaving; // else by opening
    } cases[] = {
        {"written, not swapped", Step::PackageWritten, false, true, true, false},
        {"swapped, old not removed", Step::SwappedIn, false, false, true, false},
        {"two steps: written", Step::PackageWritten, true, true, true, true},
        {"two steps: old moved aside", Step::OldMovedAside, true, false, false, false},
        {"two steps: old moved aside, then saved", Step::OldMovedAside, true, false, false, true},
        {"two steps: swapped", Step::SwappedIn, true, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CCDocument fresh;
        ASSERT_TRUE(fresh.writeToPath(m_package, CCDocument::SaveOperation::Save));
        QList<QPair<QByteArray, QByteArray>> env{
            {"LWTEST_SAVE_PATH", m_package.toUtf8()},
            {"LWTEST_SAVE_STEP", QByteArray::number(int(c.step))}};
        if (c.twoStep) {
            env.append(qMakePair(QByteArray("LWTEST_SAVE_TWO_STEP"), QByteArray("1")));
        }
        const lwtest::ProcessResult r = runChild("DISABLED_SaveKilledAtStep", env);
        ASSERT_FALSE(r.out.contains("SAVED")) << "the child was not stopped";
        EXPECT_EQ(QFileInfo::exists(m_package), c.documentThere);
        EXPECT_FALSE(leftovers(m_dir.path()).isEmpty());

        if (c.settleBySaving) {
            CCDocument other;
            other.setShowLayoutElements(c.flagOnDisk);
            ASSERT_TRUE(other.writeToPath(m_package, CCDocument::SaveOperation::Save));
        }
        EXPECT_EQ(savedFlag(m_package), std::optional<bool>(c.flagOnDisk));
        EXPECT_EQ(leftovers(m_dir.path()), QStringList());
    }
}

TEST_F(InterruptedSave, RecoveryTakesTheNewestCompletePackage)
{
    const auto leftover = [this](const QString &kind, bool flag, int ageSeconds, bool complete) {
        const QString path = m_dir.filePath(QStringLiteral(".Card.lwdoc.%1-%2").arg(kind).arg(ageSeconds));
        CCDocument document;
        document.setShowLayoutElements(flag);
        ASSERT_TRUE(document.writeToPath(path, CCDocument::SaveOperation::SaveTo));
        QFile record(QDir(path).filePath(CCDocument::kRecordFileName));
        if (!complete) {
            ASSERT_TRUE(record.resize(record.size() / 2));
        }
        ASSERT_TRUE(record.open(QIODevice::ReadWrite));
        ASSERT_TRUE(record.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                       QFileDevice::FileModificationTime));
    };
    QDir(m_package).removeRecursively();
    leftover(QStringLiteral("old"), true, 60, true);
    leftover(QStringLiteral("saving"), false, 30, true);
    leftover(QStringLiteral("saving"), true, 10, false); // newest, but cut short
    EXPECT_TRUE(CCDocument::recoverLeftovers(m_package));
    EXPECT_EQ(savedFlag(m_package), std::optional<bool>(false));
    EXPECT_EQ(leftovers(m_dir.path()), QStringList());

    // Nothing complete: nothing to recover, and the opening says the document is missing.
    QDir(m_package).removeRecursively();
    leftover(QStringLiteral("saving"), true, 10, false);
    CCDocument document;
    QString error;
    EXPECT_FALSE(document.readFromPath(m_package, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not exist"))) << error.toStdString();
}

TEST_F(InterruptedSave, DiskErrorsAreToldInTheSystemsWordsAndKeepTheOldDocument)
{
    const QByteArray before = [this] {
        QFile record(QDir(m_package).filePath(CCDocument::kRecordFileName));
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
    }();
    ASSERT_GT(before.size(), 4096) << "the record must be larger than the limit";
    const lwtest::ProcessResult r =
        runChild("DISABLED_SaveOverTheSizeLimit", {{"LWTEST_SAVE_PATH", m_package.toUtf8()}});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const qsizetype at = r.out.indexOf("ERROR=");
    ASSERT_GE(at, 0) << r.out.constData();
    const QString error = QString::fromUtf8(r.out.mid(at + 6, r.out.indexOf('\n', at) - at - 6));
    EXPECT_TRUE(error.contains(QStringLiteral("File too large"))) << error.toStdString();
    EXPECT_TRUE(error.contains(m_package)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("kept"))) << error.toStdString();
    QFile record(QDir(m_package).filePath(CCDocument::kRecordFileName));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), before);
    EXPECT_EQ(leftovers(m_dir.path()), QStringList());
}
