// UserDefaults: stored fallbacks, registered defaults, types on disk (judged by python3's
// plistlib), change signals, atomic saving and damaged files.
#include "UserDefaults.h"

#include "Paths.h"
#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <memory>

using lw::PropertyList;
using lw::UserDefaults;

namespace {

// Key -> [python type name, value as JSON (bytes as hex)] for the file, or an empty object
// when python cannot read it as a property list.
QJsonObject readWithPlistlib(const QString &path)
{
    // Each top-level value becomes a pair, so integer 12 gives ["int", 12] and the bytes 00 01
    // give ["bytes", "0001"]. The recursion into lists and dicts only turns nested bytes into hex,
    // which JSON cannot hold otherwise; nested type names are not reported. A date would make
    // json.dumps raise and the script exit with an error.
    static const QString script = QStringLiteral(R"(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    d = plistlib.load(f)
def plain(v):
    if isinstance(v, bytes): return v.hex()
    if isinstance(v, list): return [plain(x) for x in v]
    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}
    return v
print(json.dumps({k: [type(v).__name__, plain(v)] for k, v in d.items()}))
)");
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // A fatal ASSERT needs a void function, so a python failure is recorded here and the caller
    // goes on with an empty object. Tests that expect an empty result still fail through this
    // check.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).object();
}

// A file that cannot be opened reads as empty, the same as a file of zero bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros require it; a failure marks the test as failed but leaves
// only this helper, not the calling test. The file is closed on return, so a UserDefaults built
// afterwards sees all the bytes.
void writeAllUserDefaults(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Collects every warning logged while it lives.
class WarningCatcher
{
public:
    // The previous handler is kept so that the destructor can put it back. Catchers that overlap
    // must therefore end in reverse order of creation, as local variables do.
    WarningCatcher() { m_previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_messages.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Nothing is passed on to the previous handler, so messages of other types are dropped
        // while a catcher is installed.
        if (type == QtWarningMsg) {
            s_messages.append(message);
        }
    }
    // Static because a Qt message handler is a plain function pointer and receives no object to
    // store into.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Lets a test write registered defaults or a nested value as one expression.
PropertyList dictionaryOf(std::initializer_list<std::pair<QString, PropertyList>> entries)
{
    PropertyList d = PropertyList::dictionary();
    for (const auto &[key, value] : entries) {
        d.insert(key, value);
    }
    return d;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and no
// defaults file. The folder outlives the test body's local variables, which lets the destructor of
// a UserDefaults still write into it.
class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("Defaults.plist")); }
    // Where UserDefaults is expected to keep a file it could not read: the same name with a
    // suffix, in the same folder.
    QString damagedPath() const { return path() + QStringLiteral(".damaged"); }

    QTemporaryDir m_dir;
};

} // namespace

// Asks for missing keys with a fallback of each scalar type and one of raw bytes, then lets python
// confirm that precisely those fallbacks reached the disk with their types. Registered defaults
// answer too but must stay out of the file.
TEST_F(UserDefaultsTest, FallbackIsStoredWhenMissingButNotWhenRegistered)
{
    {
        UserDefaults defaults(path());
        defaults.registerDefaults(
            dictionaryOf({{QStringLiteral("FTRegisteredSize"), PropertyList::integer(5)}}));

        EXPECT_EQ(defaults.integer(QStringLiteral("FTGridSize"), 12), 12);
        EXPECT_EQ(defaults.string(QStringLiteral("VMCountry"), QStringLiteral("US")),
                  QStringLiteral("US"));
        EXPECT_DOUBLE_EQ(defaults.real(QStringLiteral("CVZoom"), 1.5), 1.5);
        EXPECT_TRUE(defaults.boolean(QStringLiteral("FTShowRulers"), true));
        // The length is given because the bytes begin with a NUL; taken as a C string they would
        // be empty.
        EXPECT_EQ(defaults.data(QStringLiteral("RZState"), QByteArray("\x00\x01", 2)),
                  QByteArray("\x00\x01", 2));
        // The registered 5 answers ahead of the fallback 9, and since the fallback was not used it
        // is not stored either.
        EXPECT_EQ(defaults.integer(QStringLiteral("FTRegisteredSize"), 9), 5);

        // Once stored, a different fallback no longer answers.
        EXPECT_EQ(defaults.integer(QStringLiteral("FTGridSize"), 99), 12);
        EXPECT_TRUE(defaults.contains(QStringLiteral("FTGridSize")));
        EXPECT_FALSE(defaults.contains(QStringLiteral("FTRegisteredSize")));
        // This getter is called without a fallback, so a missing key gives null and asking leaves
        // no entry behind.
        EXPECT_TRUE(defaults.array(QStringLiteral("FTNoList")).isNull());
        EXPECT_FALSE(defaults.contains(QStringLiteral("FTNoList")));
        ASSERT_TRUE(defaults.save());
    }
    const QJsonObject onDisk = readWithPlistlib(path());
    EXPECT_EQ(onDisk.value(QStringLiteral("FTGridSize")).toArray(),
              (QJsonArray{QStringLiteral("int"), 12}));
    EXPECT_EQ(onDisk.value(QStringLiteral("VMCountry")).toArray(),
              (QJsonArray{QStringLiteral("str"), QStringLiteral("US")}));
    EXPECT_EQ(onDisk.value(QStringLiteral("CVZoom")).toArray(),
              (QJsonArray{QStringLiteral("float"), 1.5}));
    EXPECT_EQ(onDisk.value(QStringLiteral("FTShowRulers")).toArray(),
              (QJsonArray{QStringLiteral("bool"), true}));
    EXPECT_EQ(onDisk.value(QStringLiteral("RZState")).toArray(),
              (QJsonArray{QStringLiteral("bytes"), QStringLiteral("0001")}));
    EXPECT_FALSE(onDisk.contains(QStringLiteral("FTRegisteredSize")));
    EXPECT_FALSE(onDisk.contains(QStringLiteral("FTNoList")));
    // The five fallbacks stored above and nothing else; an entry added by any other call would
    // show up here.
    EXPECT_EQ(onDisk.size(), 5);
}

// Walks one key through the order of lookup: the user's value first, then the registered default,
// then the caller's fallback.
TEST_F(UserDefaultsTest, UserValueOutranksRegisteredDefault)
{
    UserDefaults defaults(path());
    const QString key = QStringLiteral("FTUnit");
    defaults.registerDefaults(dictionaryOf({{key, PropertyList::string(QStringLiteral("mm"))}}));
    // With no user value, object() returns the registered default itself.
    EXPECT_EQ(defaults.object(key), PropertyList::string(QStringLiteral("mm")));

    defaults.setString(key, QStringLiteral("in"));
    EXPECT_EQ(defaults.string(key), QStringLiteral("in"));

    // Registering again changes the default, not the user's choice.
    defaults.registerDefaults(dictionaryOf({{key, PropertyList::string(QStringLiteral("cm"))}}));
    EXPECT_EQ(defaults.string(key), QStringLiteral("in"));

    defaults.remove(key);
    EXPECT_FALSE(defaults.contains(key));
    // Removing the user's value uncovers the latest registration: "cm", not the earlier "mm", and
    // not the fallback "pt".
    EXPECT_EQ(defaults.string(key, QStringLiteral("pt")), QStringLiteral("cm"));

    // Setting Null removes too.
    defaults.setInteger(QStringLiteral("FTOther"), 3);
    defaults.setObject(QStringLiteral("FTOther"), PropertyList());
    EXPECT_FALSE(defaults.contains(QStringLiteral("FTOther")));
    EXPECT_TRUE(defaults.object(QStringLiteral("FTMissing")).isNull());
}

// Checks the types twice: python names the type found in the file, then a second UserDefaults
// reads the same file back. A mistake made alike in writing and reading would pass the second
// check but not the first.
TEST_F(UserDefaultsTest, TypesSurviveSaveAndReload)
{
    PropertyList list = PropertyList::array(
        {PropertyList::string(QStringLiteral("Avery 5160")), PropertyList::integer(3)});
    const PropertyList nested = dictionaryOf(
        {{QStringLiteral("Width"), PropertyList::real(189.0)}, {QStringLiteral("Names"), list}});
    // Nine bytes: 00, ff and 10, then the six characters of " plist". The explicit length keeps
    // the leading NUL from ending the data, and ff shows that the bytes are not treated as text.
    const QByteArray blob("\x00\xff\x10 plist", 9);
    {
        UserDefaults defaults(path());
        defaults.setString(QStringLiteral("S"), QStringLiteral("Grüße & <tags>"));
        // 2 to the power 40 is 1099511627776, too large for 32 bits yet exact in a double, so the
        // JSON comparison below can test for equality.
        defaults.setInteger(QStringLiteral("Big"), Q_INT64_C(1) << 40);
        defaults.setInteger(QStringLiteral("Negative"), -7);
        defaults.setReal(QStringLiteral("Tenth"), 0.1);
        // A real without a fraction must still be written as a real; written as "2" in an integer
        // element it would come back with another type.
        defaults.setReal(QStringLiteral("Whole"), 2.0);
        defaults.setBoolean(QStringLiteral("Yes"), true);
        defaults.setBoolean(QStringLiteral("No"), false);
        defaults.setData(QStringLiteral("Blob"), blob);
        defaults.setObject(QStringLiteral("List"), list);
        defaults.setObject(QStringLiteral("Dict"), nested);
        ASSERT_TRUE(defaults.save());
    }

    const QJsonObject onDisk = readWithPlistlib(path());
    const struct {
        const char *key;
        const char *pythonType;
    } types[] = {{"S", "str"},       {"Big", "int"},  {"Negative", "int"}, {"Tenth", "float"},
                 {"Whole", "float"}, {"Yes", "bool"}, {"No", "bool"},      {"Blob", "bytes"},
                 {"List", "list"},   {"Dict", "dict"}};
    for (const auto &t : types) {
        EXPECT_EQ(onDisk.value(QLatin1String(t.key)).toArray().at(0).toString(),
                  QLatin1String(t.pythonType))
            << t.key;
    }
    EXPECT_EQ(onDisk.value(QStringLiteral("S")).toArray().at(1).toString(),
              QStringLiteral("Grüße & <tags>"));
    EXPECT_EQ(onDisk.value(QStringLiteral("Big")).toArray().at(1).toDouble(), 1099511627776.0);
    // Compared without tolerance, so the digits written must be enough to restore the same double.
    EXPECT_EQ(onDisk.value(QStringLiteral("Tenth")).toArray().at(1).toDouble(), 0.1);
    EXPECT_EQ(onDisk.value(QStringLiteral("Blob")).toArray().at(1).toString(),
              QString::fromLatin1(blob.toHex()));

    UserDefaults again(path());
    EXPECT_EQ(again.string(QStringLiteral("S")), QStringLiteral("Grüße & <tags>"));
    EXPECT_EQ(again.integer(QStringLiteral("Big")), Q_INT64_C(1) << 40);
    EXPECT_EQ(again.integer(QStringLiteral("Negative")), -7);
    // Uses object() because the typed getters convert: real() would also accept an integer and
    // hide a changed type.
    EXPECT_EQ(again.object(QStringLiteral("Tenth")), PropertyList::real(0.1));
    EXPECT_EQ(again.object(QStringLiteral("Whole")), PropertyList::real(2.0));
    EXPECT_EQ(again.object(QStringLiteral("Yes")), PropertyList::boolean(true));
    EXPECT_EQ(again.object(QStringLiteral("No")), PropertyList::boolean(false));
    EXPECT_EQ(again.data(QStringLiteral("Blob")), blob);
    EXPECT_EQ(again.array(QStringLiteral("List")), list);
    EXPECT_EQ(again.dictionary(QStringLiteral("Dict")), nested);
    // A dictionary is not converted to an array; asking for the wrong container gives null.
    EXPECT_TRUE(again.array(QStringLiteral("Dict")).isNull());
    // Loading and reading keys that exist must not count as a change.
    EXPECT_FALSE(again.hasUnsavedChanges());
}

// The signal follows the value a reader would get, not the stored entry: it stays silent when an
// entry is added or set without altering the answer, and fires when a registration or a removal
// does alter it.
TEST_F(UserDefaultsTest, ChangedFiresOncePerRealChange)
{
    UserDefaults defaults(path());
    QStringList fired;
    QObject::connect(&defaults, &UserDefaults::changed,
                     [&fired](const QString &key) { fired.append(key); });
    // Compares the complete list of keys, so a missing signal, a repeated one and one for another
    // key all fail. Clearing first keeps changes made between two steps out of the next
    // comparison.
    const auto step = [&fired](const char *what, const std::function<void()> &action,
                               const QStringList &expected) {
        fired.clear();
        action();
        EXPECT_EQ(fired, expected) << what;
    };
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");

    step("new value", [&] { defaults.setInteger(a, 1); }, {a});
    step("same value", [&] { defaults.setInteger(a, 1); }, {});
    // Integer 1 and real 1.0 count as different values, since the type is part of what is stored.
    step("same number, other type", [&] { defaults.setReal(a, 1.0); }, {a});
    step("new string", [&] { defaults.setString(b, QStringLiteral("x")); }, {b});
    step("same string", [&] { defaults.setString(b, QStringLiteral("x")); }, {});
    step("remove", [&] { defaults.remove(b); }, {b});
    step("remove again", [&] { defaults.remove(b); }, {});
    // The getter stores 7 under D but reports no change.
    step("getter stores its fallback", [&] { defaults.integer(QStringLiteral("D"), 7); }, {});
    // Nothing is stored for this key, so the registration changes its answer from nothing to 3.
    step("register a new default",
         [&] {
             defaults.registerDefaults(dictionaryOf({{c, PropertyList::integer(3)}}));
         },
         {c});
    // The user's 1.0 still answers for this key, so the new default 9 changes nothing a reader can
    // see.
    step("register under a user value",
         [&] {
             defaults.registerDefaults(dictionaryOf({{a, PropertyList::integer(9)}}));
         },
         {});
    step("set to the registered value", [&] { defaults.setInteger(c, 3); }, {});
    EXPECT_TRUE(defaults.contains(c)); // stored all the same
    step("set away from it", [&] { defaults.setInteger(c, 4); }, {c});
    // The answer goes from the stored 4 back to the registered 3, so this removal is a change.
    step("remove back to it", [&] { defaults.remove(c); }, {c});

    // Reloading reports the keys whose values the file changed.
    defaults.setInteger(a, 5);
    ASSERT_TRUE(defaults.save());
    defaults.setInteger(a, 6);
    defaults.setString(b, QStringLiteral("unsaved"));
    // The file holds 5 for the first key and nothing for the second. Reloading drops the unsaved 6
    // and the unsaved string, so both keys are reported. No event loop runs in this test, so the
    // automatic save cannot write them first.
    step("reload", [&] { defaults.reload(); }, {a, b});
    EXPECT_EQ(defaults.integer(a), 5);
    EXPECT_FALSE(defaults.contains(b));
}

// Stores one value after another under a single key and reads each through one getter. Every case
// also checks that the stored object is unchanged afterwards, because a getter that stored its
// converted result would lose the original type.
TEST_F(UserDefaultsTest, GettersConvertNeighbouringTypes)
{
    UserDefaults defaults(path());
    const QString k = QStringLiteral("K");
    enum Getter { Integer, Real, Boolean, String };
    struct Case {
        PropertyList stored;
        Getter getter;
        QVariant expected; // the fallback passed is never the expected answer
    };
    // Reals lose their fraction towards zero: 3.9 gives 3 and -3.9 gives -3, and the string "2.5"
    // gives 2. Rows that expect -1, -1.0, "fallback" or an invalid QVariant are those where
    // conversion is refused and the getter's fallback answers. Bytes are refused even when they
    // spell a number, as "12" does.
    const Case cases[] = {
        {PropertyList::real(3.9), Integer, qint64(3)},
        {PropertyList::real(-3.9), Integer, qint64(-3)},
        {PropertyList::real(1e300), Integer, qint64(-1)}, // does not fit: fallback
        {PropertyList::boolean(true), Integer, qint64(1)},
        {PropertyList::string(QStringLiteral(" 42 ")), Integer, qint64(42)},
        {PropertyList::string(QStringLiteral("2.5")), Integer, qint64(2)},
        {PropertyList::string(QStringLiteral("abc")), Integer, qint64(-1)},
        {PropertyList::data("12"), Integer, qint64(-1)},
        {PropertyList::integer(2), Real, 2.0},
        {PropertyList::string(QStringLiteral("0.25")), Real, 0.25},
        {PropertyList::string(QStringLiteral("nan")), Real, -1.0},
        {PropertyList::integer(0), Boolean, false},
        {PropertyList::integer(5), Boolean, true},
        {PropertyList::real(0.5), Boolean, true},
        {PropertyList::string(QStringLiteral("YES")), Boolean, true},
        {PropertyList::string(QStringLiteral("no")), Boolean, false},
        {PropertyList::string(QStringLiteral("1")), Boolean, true},
        {PropertyList::string(QStringLiteral("0")), Boolean, false},
        {PropertyList::string(QStringLiteral("True")), Boolean, true},
        {PropertyList::string(QStringLiteral("maybe")), Boolean, QVariant()}, // fallback
        {PropertyList::integer(7), String, QStringLiteral("7")},
        {PropertyList::real(0.1), String, QStringLiteral("0.1")},
        {PropertyList::boolean(true), String, QStringLiteral("1")},
        {PropertyList::array(), String, QStringLiteral("fallback")},
    };
    for (const Case &c : cases) {
        // Names the stored value in any failure message, since all rows share the same assertions.
        SCOPED_TRACE(testing::Message() << "stored " << c.stored.toXml().constData());
        defaults.setObject(k, c.stored);
        switch (c.getter) {
        case Integer:
            EXPECT_EQ(defaults.integer(k, -1), c.expected.toLongLong());
            break;
        case Real:
            EXPECT_DOUBLE_EQ(defaults.real(k, -1.0), c.expected.toDouble());
            break;
        case Boolean:
            // Asked with both fallbacks, so a fallback answer cannot pass for a conversion.
            if (c.expected.isValid()) {
                EXPECT_EQ(defaults.boolean(k, false), c.expected.toBool());
                EXPECT_EQ(defaults.boolean(k, true), c.expected.toBool());
            } else {
                EXPECT_FALSE(defaults.boolean(k, false));
                EXPECT_TRUE(defaults.boolean(k, true));
            }
            break;
        case String:
            EXPECT_EQ(defaults.string(k, QStringLiteral("fallback")), c.expected.toString());
            break;
        }
        // Converting reads; it never rewrites what is stored.
        EXPECT_EQ(defaults.object(k), c.stored);
    }
}

// Covers the two ways a change is written without a call to save(): by the event loop while the
// object lives, and by the destructor when it goes.
TEST_F(UserDefaultsTest, ChangesReachTheFileWithoutExplicitSave)
{
    {
        UserDefaults defaults(path());
        for (int i = 0; i < 100; ++i) {
            defaults.setInteger(QStringLiteral("Counter"), i);
        }
        // No events have been processed yet, so the automatic save cannot have run.
        EXPECT_TRUE(defaults.hasUnsavedChanges());
        // The automatic save comes from the event loop; the deadline only stops a hang.
        QDeadlineTimer deadline(30000);
        while (defaults.hasUnsavedChanges() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(defaults.hasUnsavedChanges());
        // Read while the object still exists, so the file must come from the automatic save and
        // not from the destructor. It holds 99, the last of the hundred values set.
        EXPECT_EQ(readWithPlistlib(path()).value(QStringLiteral("Counter")).toArray(),
                  (QJsonArray{QStringLiteral("int"), 99}));

        // The destructor writes what the timer has not yet.
        defaults.setString(QStringLiteral("Last"), QStringLiteral("words"));
    }
    EXPECT_EQ(readWithPlistlib(path()).value(QStringLiteral("Last")).toArray(),
              (QJsonArray{QStringLiteral("str"), QStringLiteral("words")}));
}

// Makes saving fail at three points: creating the file, renaming it into place and writing its
// contents. Each time save() must return false and what stood on disk must survive.
TEST_F(UserDefaultsTest, FailedSaveKeepsTheOldFile)
{
    // The parent "folder" is a regular file: nothing can be created there.
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("one")));
        const QString blocker = m_dir.filePath(QStringLiteral("one/not-a-folder"));
        writeAllUserDefaults(blocker, "plain file");
        UserDefaults defaults(blocker + QStringLiteral("/Defaults.plist"));
        defaults.setInteger(QStringLiteral("A"), 1);
        EXPECT_FALSE(defaults.save());
        // The change stays pending after a failure, so a later save can still write it.
        EXPECT_TRUE(defaults.hasUnsavedChanges());
        EXPECT_EQ(readAll(blocker), QByteArray("plain file"));
    }
    // A folder stands where the file should go: the final rename fails.
    {
        const QString target = m_dir.filePath(QStringLiteral("two/Folder.plist"));
        UserDefaults defaults(target);
        // The folder appears only after the object was built, so loading finds nothing at this
        // path and the obstacle is met by save() alone. The inner folder keeps it from being
        // empty, so a rename cannot replace it.
        ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
        defaults.setInteger(QStringLiteral("A"), 1);
        EXPECT_FALSE(defaults.save());
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
        ASSERT_TRUE(QDir(target).removeRecursively()); // before the destructor tries again
    }
    // The write itself fails half-way (file size limit; works as root too): the old file
    // keeps its bytes and no temporary file is left beside it.
    {
        UserDefaults defaults(path());
        defaults.setString(QStringLiteral("Old"), QStringLiteral("value"));
        ASSERT_TRUE(defaults.save());
        const QByteArray before = readAll(path());

        // 4096 characters are far more than the 64 bytes allowed below, so the write is certain to
        // hit the limit.
        defaults.setString(QStringLiteral("New"), QString(4096, QLatin1Char('x')));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 64;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write returns an error that save() can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved1 = defaults.save();
        // The limit applies to the whole process, so it is lifted before the checks below, which
        // may print to a file themselves. The result is kept in a variable until then.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved1);
        EXPECT_EQ(readAll(path()), before);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // found. The folders made by the earlier blocks are not listed, because the filter takes
        // files only.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Defaults.plist")});
        EXPECT_TRUE(defaults.hasUnsavedChanges());
        EXPECT_TRUE(defaults.save()); // and a later attempt succeeds
        EXPECT_TRUE(readWithPlistlib(path()).contains(QStringLiteral("New")));
    }
}

// For each kind of damage the object must start empty, log a warning naming the file, copy the
// bytes aside and still be able to save.
TEST_F(UserDefaultsTest, DamagedFileIsKeptAside)
{
    // In order: plain text, XML cut off inside a value, a well-formed property list whose root is
    // an array instead of a dictionary, and a binary header followed by junk.
    const QByteArray cases[] = {
        "this is not a property list",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>FTGridSize</key>\n\t<integer>1",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array/>\n</plist>\n",
        QByteArray("bplist00\x01\x02\x03garbage", 19),
    };
    for (const QByteArray &damaged : cases) {
        SCOPED_TRACE(damaged.constData());
        // Removes the copy from the previous round, so the one compared below was made for this
        // case.
        QFile::remove(damagedPath());
        writeAllUserDefaults(path(), damaged);
        // Installed before the object is built, because the damage is found and reported while
        // loading.
        WarningCatcher warnings;
        {
            UserDefaults defaults(path());
            EXPECT_TRUE(warnings.all().contains(path())) << qPrintable(warnings.all());
            // The cut-off XML already contains this key; a partly read file must not supply
            // values.
            EXPECT_FALSE(defaults.contains(QStringLiteral("FTGridSize")));
            EXPECT_EQ(readAll(damagedPath()), damaged);
            EXPECT_EQ(readAll(path()), damaged); // untouched until something is saved

            defaults.setInteger(QStringLiteral("FTGridSize"), 4);
            EXPECT_TRUE(defaults.save());
        }
        EXPECT_EQ(readWithPlistlib(path()).value(QStringLiteral("FTGridSize")).toArray(),
                  (QJsonArray{QStringLiteral("int"), 4}));
        // Saving replaces the main file only; the copy keeps the damaged bytes.
        EXPECT_EQ(readAll(damagedPath()), damaged);
    }
}

// Other writers store unsigned 64-bit values; such a file is whole, not damaged, and the value
// goes back to disk as it came.
TEST_F(UserDefaultsTest, UnsignedSixtyFourBitValuesAreKeptInBothForms)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    // Both large numbers exceed the signed 64-bit maximum of 2**63 - 1: Half by one, Serial by as
    // much as 64 bits allow. The small number is there to be changed later.
    const QString script = QStringLiteral(R"(
import plistlib, sys
d = {"FTGridSize": 4, "Serial": 2**64 - 1, "Half": 2**63}
fmt = plistlib.FMT_BINARY if sys.argv[2] == "binary" else plistlib.FMT_XML
with open(sys.argv[1], "wb") as f:
    plistlib.dump(d, f, fmt=fmt)
)");
    // The comparison is done in python, whose integers are exact. Passed through JSON as a double,
    // 2**64 - 1 would be rounded.
    const QString check = QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    d = plistlib.load(f)
sys.exit(0 if d["Serial"] == 2**64 - 1 and d["Half"] == 2**63 and d["FTGridSize"] == 5 else 1)
)");
    for (const QString format : {QStringLiteral("xml"), QStringLiteral("binary")}) {
        SCOPED_TRACE(format.toStdString());
        // Both files are cleared between the formats, so a copy left by the XML round cannot be
        // mistaken for one made in the binary round.
        QFile::remove(path());
        QFile::remove(damagedPath());
        const lwtest::ProcessResult written =
            lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path(), format});
        ASSERT_EQ(written.exitCode, 0) << written.err.constData();
        {
            UserDefaults defaults(path());
            EXPECT_FALSE(QFileInfo::exists(damagedPath())) << "not taken for damaged";
            EXPECT_EQ(defaults.integer(QStringLiteral("FTGridSize")), 4);
            EXPECT_EQ(defaults.object(QStringLiteral("Serial")).toUnsigned(),
                      std::numeric_limits<quint64>::max());
            EXPECT_EQ(defaults.object(QStringLiteral("Half")).toUnsigned(), quint64(1) << 63);
            // Changing another key makes save() write the file again, so the two large values,
            // untouched here, have to pass through the writer.
            defaults.setInteger(QStringLiteral("FTGridSize"), 5);
            ASSERT_TRUE(defaults.save());
        }
        const lwtest::ProcessResult r =
            lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), check, path()});
        EXPECT_EQ(r.exitCode, 0) << "plistlib reads the values back unchanged\n"
                                 << readAll(path()).constData();
    }
}

// When the damaged bytes cannot be put aside, the file itself is their only copy, so saving has to
// be refused.
TEST_F(UserDefaultsTest, DamagedFileThatCannotBeKeptIsNeverOverwritten)
{
    writeAllUserDefaults(path(), "garbage");
    // A folder with something in it stands at the name of the copy, so the damaged file can be
    // neither copied nor renamed to it.
    ASSERT_TRUE(QDir().mkpath(damagedPath() + QStringLiteral("/occupied")));
    WarningCatcher warnings;
    {
        UserDefaults defaults(path());
        defaults.setInteger(QStringLiteral("FTGridSize"), 4);
        EXPECT_FALSE(defaults.save());
    }
    // Checked after the block ends, so the destructor's own attempt to write the pending change is
    // covered as well as save().
    EXPECT_EQ(readAll(path()), QByteArray("garbage"));
    EXPECT_FALSE(warnings.all().isEmpty());
}

// A file of zero bytes counts as having no entries, not as damage, so nothing is put aside.
TEST_F(UserDefaultsTest, EmptyFileStartsEmptyWithoutComplaint)
{
    writeAllUserDefaults(path(), "");
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.contains(QStringLiteral("Anything")));
    EXPECT_FALSE(QFileInfo::exists(damagedPath()));
    EXPECT_TRUE(defaults.save());
    // An empty object alone could also mean that python failed, but the helper reports that as a
    // failure. The saved file must therefore be a readable property list without entries.
    EXPECT_TRUE(readWithPlistlib(path()).isEmpty());
}

// Compares addresses, so both calls must return the same object. It changes nothing, since the
// instance is shared by the whole process.
TEST_F(UserDefaultsTest, SharedInstanceUsesDefaultsFile)
{
    UserDefaults &shared = UserDefaults::shared();
    EXPECT_EQ(&UserDefaults::shared(), &shared);
    EXPECT_EQ(shared.filePath(), lw::Paths::defaultsFile());
}

// Run by SharedInstanceSavesAtExit in a child process of this program.
TEST(UserDefaultsChild, DISABLED_SetsSharedValueAndExits)
{
    // The parent test passes its temporary folder in this variable. An ordinary run skips the test
    // because of its DISABLED_ prefix; run by hand without the variable, it stops at the next
    // check.
    const QByteArray config = qgetenv("LWTEST_CHILD_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    qputenv("XDG_CONFIG_HOME", config); // the shared test main set its own
    // There is no save() and no event loop here, so only the end of the process can write the
    // value. The environment is set first because the shared instance takes its file path from the
    // configuration folder.
    UserDefaults::shared().setString(QStringLiteral("FTLastRun"), QStringLiteral("child"));
}

// Needs a second process, because what happens at exit can be observed only after a program has
// ended.
TEST_F(UserDefaultsTest, SharedInstanceSavesAtExit)
{
    lwtest::ScopedEnvironment env;
    env.set("LWTEST_CHILD_CONFIG_HOME", m_dir.path().toUtf8());
    // Starts this same test program again. The filter picks the single helper test, and the other
    // option is needed because GoogleTest otherwise skips disabled tests even when they are named.
    const lwtest::ProcessResult r = lwtest::run(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=UserDefaultsChild.DISABLED_SetsSharedValueAndExits")});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    // The child has ended by now, so a value found in the file was written during its exit.
    EXPECT_EQ(readWithPlistlib(m_dir.filePath(QStringLiteral("Labelwright/Defaults.plist")))
                  .value(QStringLiteral("FTLastRun"))
                  .toArray(),
              (QJsonArray{QStringLiteral("str"), QStringLiteral("child")}));
}
