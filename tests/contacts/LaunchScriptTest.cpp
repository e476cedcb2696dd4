// The background runner: a run's notices and end, one run at a time, Abort stopping a slow
// source with its partial result dropped, and the text-file mapping and reading around it.
#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "CAEnvironment.h"
#include "CALaunchScriptController.h"
#include "CAEnvironment.h"
#include "NotificationCenter.h"
#include "TextFileContactImport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <semaphore>

namespace {

using namespace lw;

// Runs the event loop until the runner is idle again (the end arrives queued).
bool waitForEnd(CALaunchScriptController &runner)
{
    // The 30-second limit makes a run that never ends a failed wait instead of a test program that
    // hangs. The runner clears its running state through a queued call, so sleeping here instead
    // of processing events would never see the end.
    QDeadlineTimer deadline(30000);
    while (runner.isProgressLaunching() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The state is asked again instead of returning the deadline's answer, so a run that ends
    // during the last pass still counts as ended.
    return !runner.isProgressLaunching();
}

// The data source container and the notification center are shared by the whole process, so this
// fixture cleans both around each test. The runner belongs to one test.
class LaunchScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { CADataSourceContainer::sharedDataSourceContainer().reset(); }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with its run still going. The run is stopped and waited
        // for first, so that its end cannot reach the container after the reset below. After a
        // normal end this abort meets an idle runner.
        runner.abort();
        waitForEnd(runner);
        // The observers were added with this fixture as owner and hold references to a test's
        // local variables, so they must not outlive the test in the shared center.
        NotificationCenter::shared().removeObserversOwnedBy(this);
        CADataSourceContainer::sharedDataSourceContainer().reset();
    }

    CALaunchScriptController runner;
};

TEST_F(LaunchScriptTest, RunEndsOnTheGuiThreadWithTheNoticesOfItsSource)
{
    QStringList notices;
    // The third name has two spaces before "Notification". Observers are registered by this exact
    // text and the expected list below repeats it, so the spacing must stay.
    for (const char *name : {"Forbid Update Cache Notification", "Allow Update Cache Notification",
                             "Update Cache  Notification"}) {
        NotificationCenter::shared().addObserver(
            this, QString::fromLatin1(name), nullptr, [&](const Notification &n) {
                // Name and source go into one string, so a single list comparison checks the order
                // of the notices and the source each one names.
                notices << n.name + QLatin1Char('/') +
                               n.userInfo.value(QStringLiteral("DataSourceName")).toString();
            });
    }
    CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(true); // left from before
    // Starts as true, so the test also fails if the work never runs. It is atomic because the work
    // writes it away from the test's own thread.
    std::atomic<bool> stopSeen = true;
    // Stays empty until the end callback runs, which tells "never called" apart from "called with
    // false".
    std::optional<bool> stoppedAnswer;
    ASSERT_TRUE(runner.launchScript(
        ContactsTextFileSource,
        [&](CALaunchScriptController &r) { stopSeen = r.shouldStop(); }, // finds nothing
        [&](bool stopped) { stoppedAnswer = stopped; }));
    // This holds even if the work has already finished: the end is queued and no events have been
    // processed since the launch.
    EXPECT_TRUE(runner.isProgressLaunching());
    // The source's cache is locked from the launch until the end is handled, and the check after
    // the wait expects it to be open again.
    EXPECT_FALSE(CADataSourceContainer::sharedDataSourceContainer().isAllowUpdateCacheForSource(
        ContactsTextFileSource));
    ASSERT_TRUE(waitForEnd(runner));
    EXPECT_FALSE(stopSeen) << "the stop flag is cleared before the work starts";
    EXPECT_EQ(stoppedAnswer, false);
    EXPECT_EQ(notices, QStringList({"Forbid Update Cache Notification/Text File",
                                    "Allow Update Cache Notification/Text File",
                                    "Update Cache  Notification/Text File"}));
    EXPECT_TRUE(CADataSourceContainer::sharedDataSourceContainer().isAllowUpdateCacheForSource(
        ContactsTextFileSource));
}

TEST_F(LaunchScriptTest, SecondLaunchWhileRunningIsRefusedAndLeavesTheRunAlone)
{
    // With a count of zero the work blocks in acquire(), so the second launch is certain to meet a
    // run in progress.
    std::binary_semaphore release(0);
    int firstDone = 0;
    int secondRan = 0;
    ASSERT_TRUE(runner.launchScript(
        ContactsVCFSource, [&](CALaunchScriptController &) { release.acquire(); },
        [&](bool) { ++firstDone; }));
    // Work and end callback of the refused launch raise the same counter, so zero at the end shows
    // that neither was called.
    EXPECT_FALSE(runner.launchScript(
        ContactsTextFileSource, [&](CALaunchScriptController &) { ++secondRan; },
        [&](bool) { ++secondRan; }));
    EXPECT_EQ(runner.sourceName(), ContactsVCFSource);
    // The release has to come before the wait, or the work would stay blocked until the deadline
    // passed.
    release.release();
    ASSERT_TRUE(waitForEnd(runner));
    EXPECT_EQ(firstDone, 1);
    // Checked after the events were processed, so a wrongly queued callback of the refused launch
    // would have been counted by now.
    EXPECT_EQ(secondRan, 0);
    // Idle again: the next launch is taken.
    EXPECT_TRUE(runner.launchScript(ContactsTextFileSource, [](CALaunchScriptController &) {}));
    EXPECT_TRUE(waitForEnd(runner));
}

TEST_F(LaunchScriptTest, AbortStopsASlowSourceAndItsPartialResultIsDropped)
{
    CADataSourceContainer &container = CADataSourceContainer::sharedDataSourceContainer();
    // What the source held before stays after an aborted run.
    Person kept;
    kept.setValue(QStringLiteral("Kept"), kABLastNameProperty);
    ASSERT_TRUE(container.keepImportedPersons(ContactsTextFileSource, {kept}));

    // A slow source: a record that never ends until Abort.
    QList<QStringList> records(50, QStringList{QStringLiteral("Ann"), QStringLiteral("Lee")});
    std::binary_semaphore started(0);
    std::atomic<int> rounds = 0;
    // Starts as an engaged, empty list. Only a mapping that really returns nothing can make the
    // later EXPECT_FALSE pass; an empty optional would pass even if the mapping was never reached.
    std::optional<QList<Person>> partial = QList<Person>{};
    std::optional<bool> stopped;
    ASSERT_TRUE(runner.launchScript(
        ContactsTextFileSource,
        [&](CALaunchScriptController &r) {
            started.release();
            // The loop has no other exit than the stop flag, so the mapping below begins with the
            // flag already up.
            while (!r.shouldStop()) {
                ++rounds;
                QThread::yieldCurrentThread();
            }
            partial = TextFileContactImport::mapRecords(records, {}, &r);
        },
        [&](bool s) { stopped = s; }));
    // Waits until the work is inside its loop, so that Abort hits a running source and not one
    // that has yet to start.
    started.acquire();
    runner.abort();
    ASSERT_TRUE(waitForEnd(runner));
    EXPECT_EQ(stopped, true);
    EXPECT_FALSE(partial) << "mapping stops at once once the flag is up";

    // The same through the text-file import: nothing is kept.
    CADelimitedText table(QByteArray("First Name,Last Name\nAnn,Lee\nBo,Kim\n"));
    // The outer optional tells whether the callback ran, the inner one holds the count of kept
    // persons or nothing after an abort.
    std::optional<std::optional<qsizetype>> answer;
    ASSERT_TRUE(TextFileContactImport::launch(runner, table, [&](std::optional<qsizetype> n) {
        answer = n;
    }));
    // No semaphore here: Abort may find the mapping at any stage, and the answer has to be
    // "nothing kept" in each case.
    runner.abort();
    ASSERT_TRUE(waitForEnd(runner));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    const auto now = container.TextFileSource(nullptr, false);
    ASSERT_TRUE(now);
    // One person means the earlier content is intact. Had the import replaced it, Ann and Bo would
    // give two.
    ASSERT_EQ(now->size(), 1);
    EXPECT_EQ(now->first().valueForProperty(kABLastNameProperty).toString(), "Kept");
}

TEST_F(LaunchScriptTest, TextFileImportKeepsAndCachesTheMappedPersons)
{
    // The literal is split after \xb6 because the following "b" is a hex digit and would otherwise
    // be read as part of the escape.
    CADelimitedText table(QByteArray("First Name,Last Name,Note\nAnn,Lee,a\xc2\xb6"
                                     "b\nBo,Kim,c\nCy,Ng,d\n"));
    // The header is set explicitly, so the first line does not count as a record: four lines give
    // three records.
    table.setHasHeader(true);
    ASSERT_EQ(table.recordsCount(), 3);
    std::optional<qsizetype> count;
    ASSERT_TRUE(TextFileContactImport::launch(runner, table,
                                              [&](std::optional<qsizetype> n) { count = n; }));
    ASSERT_TRUE(waitForEnd(runner));
    EXPECT_EQ(count, 3);
    // The progress values stay readable after the run has ended, and index equal to count means
    // that every record was gone through.
    EXPECT_EQ(runner.progressCount(), 3u);
    EXPECT_EQ(runner.progressIndex(), 3u);
    const auto persons =
        CADataSourceContainer::sharedDataSourceContainer().TextFileSource(nullptr, false);
    ASSERT_TRUE(persons);
    QStringList names;
    for (const Person &p : *persons) {
        names << p.valueForProperty(kABLastNameProperty).toString();
    }
    EXPECT_EQ(names, QStringList({"Lee", "Kim", "Ng"}));
    EXPECT_TRUE(CADataSourceContainer::getCachedPersonListForSource(
        CAEnvironment::getCacheNameFromDataSourceName(ContactsTextFileSource)));
}

TEST(TextFileMapping, PilcrowBecomesALineBreakAndRecordsKeepTheirOrder)
{
    // The registry maps a field key to its column in each record: column 0 is the last name,
    // column 1 the work street.
    const QMap<QString, int> registry{{QStringLiteral("lastname"), 0},
                                      {QStringLiteral("workstreet"), 1}};
    // With a null controller the mapping runs directly in the test, without a launch.
    const auto persons = TextFileContactImport::mapRecords(
        {{QStringLiteral("Lee"), QStringLiteral("1 Main St\u00b6Suite 2")},
         {QStringLiteral("Kim"), QString()}},
        registry, nullptr);
    ASSERT_TRUE(persons);
    // The second record has a null street and still becomes a person, so positions in the result
    // match those of the records.
    ASSERT_EQ(persons->size(), 2);
    EXPECT_EQ(persons->at(1).valueForProperty(kABLastNameProperty).toString(), "Kim");
    // A street is not a property of its own. It sits in a map inside the multi-value address
    // property, so the entry count is asserted before the first entry is read.
    const MultiValue addresses =
        persons->at(0).valueForProperty(kABAddressProperty).value<MultiValue>();
    ASSERT_EQ(addresses.count(), 1);
    EXPECT_EQ(addresses.valueAtIndex(0).toMap().value(kABAddressStreetKey).toString(),
              "1 Main St\nSuite 2");
}

TEST(TextFileMapping, ReadingAFileAnswersATableOrAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes when the lambda returns, so its bytes are written before the table is read.
    // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
    // returns one.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    struct Case {
        QString path;
        const char *error; // null: a table is read
    };
    // An empty file opens but has no text, while a missing path and a folder both fail at opening,
    // so they share one reason.
    const Case cases[] = {
        {write("ok.csv", "First Name,Last Name\nAnn,Lee\n"), nullptr},
        {write("empty.csv", ""), "holds no text"},
        {dir.filePath(QStringLiteral("missing.csv")), "could not be opened"},
        {dir.path(), "could not be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TextFileContactImport::TableRead read = TextFileContactImport::readTable(c.path);
        if (!c.error) {
            ASSERT_TRUE(read.table);
            EXPECT_EQ(read.table->recordsCount(), 1);
            EXPECT_TRUE(read.error.isEmpty());
        } else {
            // Table and reason exclude each other: a failed read has no table, a good one has an
            // empty error.
            EXPECT_FALSE(read.table);
            EXPECT_TRUE(read.error.contains(QLatin1String(c.error))) << read.error.toStdString();
        }
    }
}

} // namespace
