// Paths: XDG folders, resources, the private temporary folder and file-name containment.
#include "Paths.h"

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

using lw::Paths;

namespace {

// Mode 0700: the owner may read, write and enter, while group and others get nothing.
constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// QFileInfo adds the "user" bits for the owner; keep only the owner/group/other ones.
QFileDevice::Permissions unixMode(const QString &path)
{
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// One row per XDG folder. The function is kept as a pointer, so it can be called again after each
// change of the environment; homeRelative is the part between HOME and the application's own
// folder.
struct XdgCase {
    const char *variable;
    const char *homeRelative;
    QString (*folder)();
};

const XdgCase kXdgCases[] = {
    {"XDG_DATA_HOME", ".local/share", &Paths::dataDir},
    {"XDG_CONFIG_HOME", ".config", &Paths::configDir},
    {"XDG_CACHE_HOME", ".cache", &Paths::cacheDir},
};

} // namespace

TEST(PathsTest, FoldersFollowXdgVariablesAndAreCreatedPrivate)
{
    for (const XdgCase &c : kXdgCases) {
        SCOPED_TRACE(c.variable);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        lwtest::ScopedEnvironment env;
        // This home folder is not created, so the fallback has to make the whole chain, for
        // example home/.local/share/Labelwright, by itself.
        env.set("HOME", root.filePath(QStringLiteral("home")).toUtf8());

        // The variable wins, read at call time, and the folder is made with its parents.
        const QString base = root.filePath(QStringLiteral("xdg/deep"));
        // Neither xdg nor deep exists yet, so a single call must create three levels. The mode is
        // then checked on the last one only.
        env.set(c.variable, base.toUtf8());
        const QString fromVariable = c.folder();
        EXPECT_EQ(fromVariable, base + QStringLiteral("/Labelwright"));
        EXPECT_TRUE(QFileInfo(fromVariable).isDir());
        EXPECT_EQ(unixMode(fromVariable), kOwnerOnly);

        // Unset, empty or relative: the XDG fallback under HOME.
        const QString underHome =
            root.filePath(QStringLiteral("home/%1/Labelwright").arg(QLatin1String(c.homeRelative)));
        // The null array means "unset" and the non-null empty one means "set to nothing"; isNull()
        // tells them apart where isEmpty() would not. All three values must lead to the same
        // folder, since a relative path is not accepted as a base.
        for (const QByteArray &value : {QByteArray(), QByteArray(""), QByteArray("relative/dir")}) {
            if (value.isNull()) {
                env.unset(c.variable);
            } else {
                env.set(c.variable, value);
            }
            EXPECT_EQ(c.folder(), underHome) << "value: " << value.constData();
            EXPECT_TRUE(QFileInfo(underHome).isDir());
        }
        // Had "relative/dir" been resolved against the working directory, a folder named
        // "relative" would now be lying there.
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("relative"))));
    }
}

TEST(PathsTest, DefaultsFileLivesInConfigFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    lwtest::ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", root.path().toUtf8());
    // Asking for the path already creates the folder around the file, so a caller can write the
    // file without making the folder first.
    EXPECT_EQ(Paths::defaultsFile(), root.path() + QStringLiteral("/Labelwright/Defaults.plist"));
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Labelwright")).isDir());
}

TEST(PathsTest, ResourcesComeFromEnvironmentThenSourceTree)
{
    lwtest::ScopedEnvironment env;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The variable names the resource folder itself: no application name is appended, unlike the
    // XDG folders. The folder is empty, so resourcePath is seen to join the names without asking
    // whether the file exists.
    env.set("LABELWRIGHT_RESOURCES", elsewhere.path().toUtf8());
    EXPECT_EQ(Paths::resourcesDir(), elsewhere.path());
    EXPECT_EQ(Paths::resourcePath(QStringLiteral("strings/en/cc.strings")),
              elsewhere.path() + QStringLiteral("/strings/en/cc.strings"));

    // Without the variable a program of the build tree (this test) finds the source tree's
    // folder; an installed one is judged by the install test.
    env.unset("LABELWRIGHT_RESOURCES");
    const QString dir = Paths::resourcesDir();
    EXPECT_TRUE(QFileInfo(dir).isDir()) << qPrintable(dir);
    // Where the source tree lies differs between machines, so only the last part of the path can
    // be compared.
    EXPECT_EQ(QFileInfo(dir).fileName(), QStringLiteral("resources"));
}

TEST(PathsTest, TemporaryFolderIsPrivateAndHandsOutUniqueFiles)
{
    const QString dir = Paths::temporaryDir();
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_EQ(Paths::temporaryDir(), dir); // one per run
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(unixMode(dir), kOwnerOnly);
    // For a folder, absolutePath() gives its parent. The system's temporary path goes through
    // QFileInfo too, so that both sides have the same form before they are compared.
    EXPECT_EQ(QFileInfo(dir).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());

    // The run of X is replaced with something unique and the text around it is kept. The same
    // template is used twice to show that the names differ, and the call without a template must
    // work as well.
    const QString a = Paths::temporaryFile(QStringLiteral("preview-XXXXXX.pdf"));
    const QString b = Paths::temporaryFile(QStringLiteral("preview-XXXXXX.pdf"));
    const QString c = Paths::temporaryFile();
    for (const QString &f : {a, b, c}) {
        ASSERT_FALSE(f.isEmpty());
        // The file exists as soon as its name is returned, which reserves the name against a later
        // call.
        EXPECT_TRUE(QFileInfo(f).isFile()) << qPrintable(f);
        EXPECT_EQ(QFileInfo(f).absolutePath(), dir);
    }
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("preview-")));
    EXPECT_TRUE(a.endsWith(QStringLiteral(".pdf")));

    // A template is a bare file name. A separator or a parent step gives an empty result, and an
    // absolute path is refused even when it points into /tmp.
    for (const QString &bad : {QStringLiteral("../escape-XXXXXX"), QStringLiteral("a/b-XXXXXX"),
                               QStringLiteral(".."), QStringLiteral("/tmp/x-XXXXXX")}) {
        EXPECT_TRUE(Paths::temporaryFile(bad).isEmpty()) << qPrintable(bad);
    }
}

// Run by TemporaryFolderIsNewPerRunAndRemovedAtExit in a child process of this program.
TEST(PathsTest, DISABLED_ChildReportsTemporaryFolder)
{
    // The parent test sets this variable. Running the disabled test by hand without it stops here.
    const QByteArray tmp = qgetenv("LWTEST_CHILD_TMPDIR");
    ASSERT_FALSE(tmp.isEmpty());
    // This has to come before the first use of Paths, because the temporary folder is chosen once
    // and then kept for the rest of the process. The parent's filter makes sure that no other test
    // has used it earlier.
    qputenv("TMPDIR", tmp); // the shared test main set its own
    // Leaves a file in the folder, so the removal at exit has to cope with contents and not just
    // with an empty folder.
    ASSERT_FALSE(Paths::temporaryFile().isEmpty());
    std::printf("TEMPORARY_DIR=%s\n", qPrintable(Paths::temporaryDir()));
    std::fflush(stdout);
}

TEST(PathsTest, TemporaryFolderIsNewPerRunAndRemovedAtExit)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    lwtest::ScopedEnvironment env;
    // The child gets the folder under a name of its own because TMPDIR would be overwritten by the
    // test main before the test body could read it.
    env.set("LWTEST_CHILD_TMPDIR", base.path().toUtf8());

    QStringList seen;
    for (int run = 0; run < 2; ++run) {
        // Two real processes are needed, since within one process the folder stays the same and
        // its removal at exit could not be seen. Both flags matter: without the first, the filter
        // would match a test that is still skipped.
        const lwtest::ProcessResult r = lwtest::run(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=PathsTest.DISABLED_ChildReportsTemporaryFolder")});
        ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
        // The test framework prints its own lines around the marker. An exit code of 0 alone does
        // not prove that the child test ran, so the marker must be found too.
        const qsizetype at = r.out.indexOf("TEMPORARY_DIR=");
        ASSERT_GE(at, 0) << r.out.constData();
        // The marker is 14 characters long. With the marker at 100 and the line's end at 130, the
        // path is the 16 bytes from 114 on.
        const QByteArray line = r.out.mid(at + 14, r.out.indexOf('\n', at) - at - 14);
        seen.append(QString::fromUtf8(line));
    }
    ASSERT_EQ(seen.size(), 2);
    EXPECT_NE(seen[0], seen[1]);
    // Base is still in place here, so a folder that is gone was removed by the child that made it
    // and not along with its parent.
    for (const QString &dir : seen) {
        EXPECT_EQ(QFileInfo(dir).absolutePath(), base.path());
        EXPECT_FALSE(QFileInfo::exists(dir)) << qPrintable(dir);
    }
}

TEST(PathsTest, SafeChildPathKeepsNamesInsideTheirFolder)
{
    struct Case {
        QString dir;
        QString name;
        QString expected;
    };
    // None of these folders need to exist: the answer depends on the text alone, and an empty
    // string means refused. Only the exact names "." and ".." are special, so "..." and ".hidden"
    // pass, and a backslash is an ordinary character. A slash is refused even at the end. The
    // length 3 keeps the NUL inside "a\0b", which a system call would cut down to "a". An empty
    // folder is refused, as there is nothing to keep the name inside.
    const Case cases[] = {
        {QStringLiteral("/pkg.lwdoc"), QStringLiteral("doc.thread"),
         QStringLiteral("/pkg.lwdoc/doc.thread")},
        {QStringLiteral("/pkg.lwdoc/"), QStringLiteral("Picture 1.png"),
         QStringLiteral("/pkg.lwdoc/Picture 1.png")},
        {QStringLiteral("/pkg"), QStringLiteral(".hidden"), QStringLiteral("/pkg/.hidden")},
        {QStringLiteral("/pkg"), QStringLiteral("..."), QStringLiteral("/pkg/...")},
        {QStringLiteral("/pkg"), QStringLiteral("a\\b"), QStringLiteral("/pkg/a\\b")},
        {QStringLiteral("/pkg"), QStringLiteral(".."), QString()},
        {QStringLiteral("/pkg"), QStringLiteral("."), QString()},
        {QStringLiteral("/pkg"), QString(), QString()},
        {QStringLiteral("/pkg"), QStringLiteral("../secret"), QString()},
        {QStringLiteral("/pkg"), QStringLiteral("sub/file"), QString()},
        {QStringLiteral("/pkg"), QStringLiteral("/etc/passwd"), QString()},
        {QStringLiteral("/pkg"), QStringLiteral("name/"), QString()},
        {QStringLiteral("/pkg"), QString::fromUtf16(u"a\0b", 3), QString()},
        {QString(), QStringLiteral("doc.thread"), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Paths::safeChildPath(c.dir, c.name), c.expected)
            << "dir " << qPrintable(c.dir) << " name " << qPrintable(c.name);
    }
}

// What a document package may hand its reader: only regular files whose real path lies inside
// the package; a named pipe would block the reader, a link out would leak another file.
TEST(PathsTest, CheckEntryReadsOnlyRegularFilesInsideTheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("pkg.lwdoc/inner")));
    // The name begins with the package's own name, so a comparison of path prefixes without the
    // closing slash would take its files for files of the package.
    ASSERT_TRUE(top.mkpath(QStringLiteral("pkg.lwdoc-other")));
    const QString package = top.filePath(QStringLiteral("pkg.lwdoc"));
    // Returns false when the file cannot be opened or written, so that a broken setup stops the
    // test instead of looking like a wrong verdict.
    const auto touch = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    ASSERT_TRUE(touch(top.filePath(QStringLiteral("outside.png"))));
    ASSERT_TRUE(touch(top.filePath(QStringLiteral("pkg.lwdoc-other/look-alike.png"))));
    ASSERT_TRUE(touch(top.filePath(QStringLiteral("pkg.lwdoc/plain.png"))));
    ASSERT_TRUE(touch(top.filePath(QStringLiteral("pkg.lwdoc/inner/deep.png"))));
    const QDir pkg(package);
    // Nobody writes to this pipe, so opening it for reading would hang the test. The check has to
    // find out the type without opening the entry.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pkg.filePath(QStringLiteral("pipe.png"))).constData(),
                       0600),
              0);
    // A relative target is resolved from the folder that holds the link, so "plain.png" is the
    // package's own file, while the "../" targets below climb out of the package.
    ASSERT_TRUE(QFile::link(QStringLiteral("plain.png"), pkg.filePath(QStringLiteral("in.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("inner/deep.png"),
                            pkg.filePath(QStringLiteral("deep-link.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside.png"),
                            pkg.filePath(QStringLiteral("out.png"))));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("outside.png")),
                            pkg.filePath(QStringLiteral("absolute.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../pkg.lwdoc-other/look-alike.png"),
                            pkg.filePath(QStringLiteral("prefix.png"))));
    // The target lies inside the package, so here only its type can be the reason to refuse it.
    ASSERT_TRUE(QFile::link(QStringLiteral("pipe.png"), pkg.filePath(QStringLiteral("to-pipe.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("gone.png"), pkg.filePath(QStringLiteral("dangling.png"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), pkg.filePath(QStringLiteral("dev.png"))));

    using Check = Paths::EntryCheck;
    // The rows also fix which reason wins. dev.png is both outside and not a regular file and
    // counts as Outside, so place is judged before type. "../outside.png" exists but is refused
    // for its name before its place is looked at. A link to nothing and a name that is absent are
    // both Missing.
    const struct {
        const char *name;
        Check expected;
    } cases[] = {
        {"plain.png", Check::Readable},      {"in.png", Check::Readable},
        {"deep-link.png", Check::Readable},  {"pipe.png", Check::NotRegular},
        {"to-pipe.png", Check::NotRegular},  {"inner", Check::NotRegular},
        {"out.png", Check::Outside},         {"absolute.png", Check::Outside},
        {"prefix.png", Check::Outside},      {"dev.png", Check::Outside},
        {"dangling.png", Check::Missing},    {"none.png", Check::Missing},
        {"../outside.png", Check::NotAFileName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so a path found for an earlier entry cannot pass for this one's. It
        // must be filled exactly when the entry is readable.
        QString real;
        EXPECT_EQ(Paths::checkEntry(package, QString::fromUtf8(c.name), &real), c.expected);
        EXPECT_EQ(real.isEmpty(), c.expected != Check::Readable);
        if (c.expected == Check::Readable) {
            // The temporary root may itself be reached through a link, so the comparison uses the
            // package's canonical path. The added slash keeps pkg.lwdoc-other from matching.
            EXPECT_TRUE(real.startsWith(QFileInfo(package).canonicalFilePath() + '/'));
        } else {
            EXPECT_FALSE(Paths::entryCheckReason(c.expected).isEmpty());
        }
    }
    // A package reached through a link of its own is still checked against its real path.
    ASSERT_TRUE(QFile::link(package, top.filePath(QStringLiteral("alias.lwdoc"))));
    // The entry's real path does not start with alias.lwdoc, so in.png is accepted only if the
    // folder is resolved too. The third argument is left out here, as the real path is optional.
    EXPECT_EQ(Paths::checkEntry(top.filePath(QStringLiteral("alias.lwdoc")),
                                QStringLiteral("in.png")),
              Check::Readable);
    EXPECT_EQ(Paths::checkEntry(top.filePath(QStringLiteral("alias.lwdoc")),
                                QStringLiteral("out.png")),
              Check::Outside);
}
