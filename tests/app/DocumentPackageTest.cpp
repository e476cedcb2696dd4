// The document package: reading packages and flat files, writing beside and swapping in, the
// remembered folders, and the guards around bad records and failed writes.

#include "CADocument.h"
#include "CCDocument.h"
#include "CDDArchive.h"
#include "CFTCoreDoc.h"
#include "CCEnvironment.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "Paths.h"
#include "PropertyList.h"
#include "UserDefaults.h"
#include "ZipPackage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace lw;

namespace {

QByteArray readAllDocumentPackage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of every file under `folder`.
qint64 folderSize(const QString &folder)
{
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        size += it.nextFileInfo().size();
    }
    return size;
}

// Every file name under `folder`.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        names.append(it.nextFileInfo().fileName());
    }
    return names;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A document that stores two pictures the way the archive gathers them, the second name twice.
class PictureDocument : public CCDocument
{
public:
    void serialize(const CDDArchive &archive) override
    {
        CCDocument::serialize(archive);
        if (archive.isStoring()) {
            archive.addPackageContent(QStringLiteral("a.tif"), QByteArrayLiteral("first"));
            archive.addPackageContent(QStringLiteral("b.pdf"), QByteArrayLiteral("%PDF-b"));
            archive.addPackageContent(QStringLiteral("b.pdf"), QByteArrayLiteral("second"));
        }
    }
};

class DocumentPackage : public testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::shared().remove(QStringLiteral("FTLastSaveDirectory"));
        UserDefaults::shared().remove(QStringLiteral("FTLastExportDirectory"));
    }
    void TearDown() override { CCDocument::setWriteFilterForTesting({}); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

// What Python's zipfile and plistlib see of a saved document: the entries in order with their
// compression, the bytes of "b.pdf", two keys of the record, and the first stored bytes.
QByteArray describedByPython(const QString &document)
{
    const auto result = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import plistlib, sys, zipfile\n"
             "z = zipfile.ZipFile(sys.argv[1])\n"
             "print(' '.join('%s:%d' % (i.filename, i.compress_type) for i in z.infolist()))\n"
             "print(z.read('mimetype').decode(), z.read('b.pdf').decode())\n"
             "d = plistlib.loads(z.read('doc.thread'))\n"
             "print(d['Show Layout Elements'], d['Bundle Version'])\n"
             "print(open(sys.argv[1], 'rb').read()[30:72].decode())\n"),
         document});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return result.out;
}

TEST_F(DocumentPackage, WritesOneZipFileMimeTypeFirstAndReadsItBack)
{
    PictureDocument document;
    document.setShowLayoutElements(false);
    const QString package = path(QStringLiteral("Labels.lwdoc"));
    QString error;
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(package).isFile());
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Labels.lwdoc")});
    EXPECT_EQ(document.filePath(), package);

    // The type's entry comes first, stored, where shared-mime-info looks for it (as for
    // OpenDocument); the record is deflated (8), pictures stored (0), the first of a name kept.
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        EXPECT_EQ(describedByPython(package).toStdString(),
                  "mimetype:0 doc.thread:8 a.tif:0 b.pdf:0\n"
                  "application/x-labelwright-document %PDF-b\n"
                  "NO 500\n"
                  "mimetypeapplication/x-labelwright-document\n");
    }

    CCDocument reread;
    ASSERT_TRUE(reread.readFromPath(package, &error)) << error.toStdString();
    EXPECT_FALSE(reread.isShowLayoutElements());
    EXPECT_EQ(reread.filePath(), package);

    // Saving what was read gives the same bytes.
    PictureDocument again;
    again.setShowLayoutElements(false);
    const QString second = path(QStringLiteral("Again.lwdoc"));
    ASSERT_TRUE(again.writeToPath(second, CCDocument::SaveOperation::SaveAs, &error)) << error.toStdString();
    EXPECT_EQ(readAllDocumentPackage(second), readAllDocumentPackage(package));
}

TEST_F(DocumentPackage, AFailedOrRefusedWriteLeavesTheOldDocumentWhole)
{
    PictureDocument document;
    const QString package = path(QStringLiteral("Labels.lwdoc"));
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    const QByteArray old = readAllDocumentPackage(package);

    document.setShowLayoutElements(false);
    CCDocument::setWriteFilterForTesting([](const QString &) { return false; });
    QString error;
    EXPECT_FALSE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("kept"))) << error.toStdString();
    EXPECT_EQ(readAllDocumentPackage(package), old);
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Labels.lwdoc")});
    CCDocument::setWriteFilterForTesting({});

    // A write-protected document is replaced only when the user agreed to it; its
    // permissions stay.
    ASSERT_TRUE(QFile::setPermissions(package, QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_TRUE(CCDocument::isWriteProtected(package));
    EXPECT_FALSE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("write-protected"))) << error.toStdString();
    EXPECT_EQ(readAllDocumentPackage(package), old);
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error, true))
        << error.toStdString();
    EXPECT_NE(readAllDocumentPackage(package), old);
    EXPECT_EQ(QFileInfo(package).permissions() & (QFile::WriteOwner | QFile::ReadOwner),
              QFile::ReadOwner);
}

TEST_F(DocumentPackage, ReadsFlatFilesAndSavesThemAsOneZipFile)
{
    CCDocument document;
    const QString flat = path(QStringLiteral("Old.lwdoc"));
    writeAll(flat, document.dataOfDocument());

    CCDocument reread;
    QString error;
    ASSERT_TRUE(reread.readFromPath(flat, &error)) << error.toStdString();
    EXPECT_TRUE(reread.isShowLayoutElements());
    EXPECT_EQ(reread.loadingFilePath(), flat);

    ASSERT_TRUE(reread.writeToPath(flat, CCDocument::SaveOperation::Save, &error)) << error.toStdString();
    EXPECT_TRUE(ZipPackage::looksLikeZip(flat));
    EXPECT_TRUE(reread.takeSaveNotice().isEmpty());
}

// A package folder of an earlier version opens with its pictures; its first save writes the
// one file in its place and moves the folder to the trash, said once.
TEST_F(DocumentPackage, AFolderOfAnEarlierVersionOpensAndItsFirstSaveTrashesIt)
{
    PictureDocument source;
    source.setShowLayoutElements(false);
    const QString package = path(QStringLiteral("Labels.lwdoc"));
    ASSERT_TRUE(QDir().mkpath(package));
    writeAll(QDir(package).filePath(QStringLiteral("doc.thread")), source.dataOfDocument());
    writeAll(QDir(package).filePath(QStringLiteral("a.tif")), "picture");

    QByteArray record;
    const QString unpacked = path(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    ASSERT_TRUE(CCDocument::readRecordAt(package, &record, nullptr, unpacked));
    EXPECT_EQ(readAllDocumentPackage(QDir(unpacked).filePath(QStringLiteral("a.tif"))), "picture");
    QDir(unpacked).removeRecursively();

    CCDocument document;
    QString error;
    ASSERT_TRUE(document.readFromPath(package, &error)) << error.toStdString();
    EXPECT_FALSE(document.isShowLayoutElements());
    const QString trash = QDir(qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() +
                                                                      "/.local/share"))
                              .filePath(QStringLiteral("Trash"));
    // The order: the new file is at the document's path while the folder is still beside it,
    // not yet in the trash; a crash there loses nothing.
    bool swappedIn = false;
    CCDocument::setSaveStepHookForTesting([&](CCDocument::SaveStep step) {
        if (step != CCDocument::SaveStep::SwappedIn) {
            return;
        }
        swappedIn = true;
        EXPECT_TRUE(ZipPackage::looksLikeZip(package));
        EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/Labels.lwdoc")));
        const QStringList beside = leftovers();
        EXPECT_EQ(beside.size(), 2) << beside.join(u' ').toStdString(); // the file, the folder
        for (const QString &name : beside) {
            if (name.startsWith(u'.')) {
                EXPECT_EQ(readAllDocumentPackage(path(name + QStringLiteral("/a.tif"))), "picture");
            }
        }
    });
    const bool written = document.writeToPath(package, CCDocument::SaveOperation::Save, &error);
    CCDocument::setSaveStepHookForTesting({});
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_TRUE(swappedIn);
    EXPECT_TRUE(ZipPackage::looksLikeZip(package));
    // The trash knows where the folder came from, for putting it back.
    QFile info(trash + QStringLiteral("/info/Labels.lwdoc.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("\nPath=" + QUrl::toPercentEncoding(package, "/") + "\n"));
    EXPECT_EQ(leftovers(), QStringList({QStringLiteral("Labels.lwdoc")}));
    const QString notice = document.takeSaveNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("trash"))) << notice.toStdString();
    EXPECT_TRUE(document.takeSaveNotice().isEmpty());
    const QString trashed = QDir(qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() +
                                                                        "/.local/share"))
                                .filePath(QStringLiteral("Trash/files/Labels.lwdoc/a.tif"));
    EXPECT_EQ(readAllDocumentPackage(trashed), "picture");

    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    EXPECT_TRUE(document.takeSaveNotice().isEmpty());
    CCDocument reread;
    ASSERT_TRUE(reread.readFromPath(package, &error)) << error.toStdString();
    EXPECT_FALSE(reread.isShowLayoutElements());
}

// A package folder's files are read through descriptors that follow no link: a named pipe
// would block the program, a link would read a file from elsewhere.
TEST_F(DocumentPackage, FolderEntriesAreReadOnlyAsRegularFilesWithoutFollowingLinks)
{
    CCDocument source;
    source.setShowLayoutElements(false);
    const QString elsewhere = path(QStringLiteral("elsewhere.thread"));
    writeAll(elsewhere, source.dataOfDocument());

    enum Kind { Pipe, LinkOut, LinkInside };
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {
        {"named pipe", Pipe},
        {"link out", LinkOut},
        {"link inside", LinkInside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = path(QString::fromUtf8(c.name).replace(' ', '-') + ".lwdoc");
        ASSERT_TRUE(QDir().mkpath(package));
        const QString record = QDir(package).filePath(CCDocument::kRecordFileName);
        switch (c.kind) {
        case Pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
            break;
        case LinkOut:
            ASSERT_TRUE(QFile::link(elsewhere, record));
            break;
        case LinkInside:
            writeAll(QDir(package).filePath(QStringLiteral("copy.thread")),
                     source.dataOfDocument());
            ASSERT_TRUE(QFile::link(QStringLiteral("copy.thread"), record));
            break;
        }
        CCDocument document;
        QString error;
        EXPECT_FALSE(document.readFromPath(package, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("doc.thread"))) << error.toStdString();
        EXPECT_TRUE(document.isShowLayoutElements()) << "nothing was read";
        EXPECT_TRUE(document.filePath().isEmpty());
    }

    // A picture that is a link is left out of what is unpacked; the rest is read.
    const QString package = path(QStringLiteral("pictures.lwdoc"));
    ASSERT_TRUE(QDir().mkpath(package));
    writeAll(QDir(package).filePath(CCDocument::kRecordFileName), source.dataOfDocument());
    writeAll(QDir(package).filePath(QStringLiteral("own.tif")), "own");
    ASSERT_TRUE(QFile::link(elsewhere, QDir(package).filePath(QStringLiteral("stolen.tif"))));
    const QString unpacked = path(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    QByteArray bytes;
    ASSERT_TRUE(CCDocument::readRecordAt(package, &bytes, nullptr, unpacked));
    EXPECT_EQ(QDir(unpacked).entryList(QDir::Files), QStringList{QStringLiteral("own.tif")});
}

// Archives not written by us: entries that could reach outside the folder they are unpacked
// into, links, damaged data and a missing record are refused with a message.
TEST_F(DocumentPackage, RefusesArchivesWhoseEntriesAreNotPlainFilesOrAreDamaged)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 makes the archives";
    }
    CCDocument source;
    source.setShowLayoutElements(false);
    const QString record = path(QStringLiteral("record.thread"));
    writeAll(record, source.dataOfDocument());
    const struct {
        const char *name;
        const char *script; // makes the archive sys.argv[1] from the record sys.argv[2]
        const char *reason;
    } cases[] = {
        {"parent folder", "z.write(r, 'doc.thread'); z.writestr('../evil.tif', 'x')", "../evil.tif"},
        {"absolute name", "z.write(r, 'doc.thread'); z.writestr('/tmp/evil.tif', 'x')",
         "/tmp/evil.tif"},
        {"sub-folder", "z.write(r, 'doc.thread'); z.writestr('pictures/a.tif', 'x')",
         "pictures/a.tif"},
        {"link", "z.write(r, 'doc.thread'); i = zipfile.ZipInfo('a.tif'); "
                 "i.create_system = 3; i.external_attr = 0o120777 << 16; "
                 "z.writestr(i, '/etc/passwd')",
         "a link"},
        {"no record", "z.writestr('a.tif', 'x')", "doc.thread"},
        {"two entries of one name",
         "z.write(r, 'doc.thread'); z.writestr('a.tif', 'x'); z.writestr('a.tif', 'y')",
         "two files of the same name"},
        {"more entries than a document holds",
         "z.write(r, 'doc.thread')\nfor i in range(10001): z.writestr('%d.tif' % i, '')",
         "more than the 10000"},
        // 100 MB of zeros deflate to 100 kB: far past any real document's ratio.
        {"zip bomb", "z.write(r, 'doc.thread'); z.writestr('a.tif', bytes(100 << 20))",
         "packed more tightly than any real document's"},
        {"three zip bombs",
         "z.write(r, 'doc.thread')\nfor n in 'abc': z.writestr(n + '.tif', bytes(100 << 20))",
         "packed more tightly than any real document's"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = path(QStringLiteral("Crafted.lwdoc"));
        QFile::remove(archive);
        const auto made = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\nr = sys.argv[2]\n"
                            "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n%1\n"
                            "z.close()\n")
                 .arg(QLatin1String(c.script)),
             archive, record});
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();
        CCDocument document;
        QString error;
        EXPECT_FALSE(document.readFromPath(archive, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(document.isShowLayoutElements()) << "nothing was read";
        // Nothing written beside the document, above the program's folder or into it.
        EXPECT_EQ(leftovers(), QStringList({QStringLiteral("Crafted.lwdoc"),
                                            QStringLiteral("record.thread")}));
        EXPECT_FALSE(QFileInfo::exists(QDir(Paths::temporaryDir()).filePath(
            QStringLiteral("../evil.tif"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.tif")));
        EXPECT_LT(folderSize(Paths::temporaryDir()), qint64(1) << 20);
    }

    // Damaged: cut short, and one byte of the deflated record changed.
    PictureDocument saved;
    const QString good = path(QStringLiteral("Good.lwdoc"));
    ASSERT_TRUE(saved.writeToPath(good, CCDocument::SaveOperation::Save));
    const QByteArray bytes = readAllDocumentPackage(good);
    QByteArray flipped = bytes;
    // Into the record's deflated bytes, past its local header's name and extra field.
    const qsizetype name = bytes.indexOf("doc.thread");
    const int extra = uchar(bytes[name - 2]) | uchar(bytes[name - 1]) << 8;
    const qsizetype at = name + 10 + extra + 40;
    flipped[at] = char(flipped[at] ^ 0x55);
    for (const QByteArray &damaged : {bytes.left(bytes.size() / 2), flipped}) {
        writeAll(good, damaged);
        CCDocument document;
        QString error;
        EXPECT_FALSE(document.readFromPath(good, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(document.filePath().isEmpty());
    }
}

TEST_F(DocumentPackage, RemembersTheFolderOfSavesAndExportsButNotOfAutosaves)
{
    CCDocument document;
    UserDefaults &defaults = UserDefaults::shared();

    ASSERT_TRUE(document.writeToPath(path(QStringLiteral("A.lwdoc")),
                                     CCDocument::SaveOperation::Autosave));
    EXPECT_FALSE(defaults.contains(QStringLiteral("FTLastSaveDirectory")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("FTLastExportDirectory")));
    EXPECT_EQ(document.savePanelDirectory(), QDir::homePath());

    ASSERT_TRUE(document.writeToPath(path(QStringLiteral("A.lwdoc")),
                                     CCDocument::SaveOperation::Save));
    EXPECT_EQ(defaults.object(QStringLiteral("FTLastSaveDirectory")).toString(), m_dir.path());
    EXPECT_EQ(document.savePanelDirectory(), m_dir.path());

    document.setExport(true);
    EXPECT_EQ(document.savePanelDirectory(), QDir::homePath());
    ASSERT_TRUE(document.writeToPath(path(QStringLiteral("B.lwdoc")),
                                     CCDocument::SaveOperation::SaveTo));
    EXPECT_EQ(defaults.object(QStringLiteral("FTLastExportDirectory")).toString(), m_dir.path());
    EXPECT_EQ(document.filePath(), path(QStringLiteral("A.lwdoc"))); // an export keeps the file

    document.setSaveMode(1);
    const QString templates = CCEnvironment::userTemplatesPath();
    QDir(templates).removeRecursively();
    EXPECT_EQ(document.savePanelDirectory(), templates);
    EXPECT_TRUE(QFileInfo(templates).isDir());
}

TEST_F(DocumentPackage, RevertNeedsAFileAndChanges)
{
    CCDocument document;
    EXPECT_FALSE(document.canRevert());
    document.updateChangeCountDone();
    EXPECT_FALSE(document.canRevert()); // never saved

    const QString package = path(QStringLiteral("R.lwdoc"));
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    EXPECT_FALSE(document.canRevert()); // saved, no changes
    document.setShowLayoutElements(false);
    document.updateChangeCountDone();
    ASSERT_TRUE(document.canRevert());
    ASSERT_TRUE(document.revertToSaved());
    EXPECT_TRUE(document.isShowLayoutElements());
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(DocumentPackage, TypeAndLayoutChangesTellTheWindowOnlyWhenTheyChangeSomething)
{
    CCDocument document;
    const int controller = 0;
    document.setWindowController(&controller);
    int notices = 0;
    const auto token = NotificationCenter::shared().addObserver(
        kFTDocViewBoundsMayBeChanged, &controller, [&](const Notification &) { ++notices; });

    document.setDocumentType(*document.documentType());
    document.setLayoutID(*document.layoutID());
    NotificationQueue::shared().flush();
    EXPECT_EQ(notices, 0);

    document.setDocumentType(*document.documentType() + 1);
    NotificationQueue::shared().flush();
    EXPECT_EQ(notices, 1);
    document.setLayoutID(CDDString(QStringLiteral("Avery 5160")));
    NotificationQueue::shared().flush();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(document.layoutID()->getData(), QStringLiteral("Avery 5160"));
    NotificationCenter::shared().removeObserver(token);
}

} // namespace

// A one-file document unpacks the pictures its record names and nothing else: a large file the
// record never mentions stays in the archive.
TEST_F(DocumentPackage, OnlyTheFilesTheRecordNamesAreUnpacked)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 adds the entry";
    }
    const QString document = path(QStringLiteral("Postcard.lwdoc"));
    const auto made = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import os, shutil, sys, zipfile\n"
                        "shutil.copy(sys.argv[1], sys.argv[2])\n"
                        "z = zipfile.ZipFile(sys.argv[2], 'a')\n"
                        "z.writestr('unnamed.bin', os.urandom(8 << 20))\n"
                        "z.close()\n"),
         lwtest::dataPath(QStringLiteral("../../examples/postcard.lwdoc")), document});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();

    CADocument opened(documentType(0), CADocument::ForReading{});
    QString error;
    ASSERT_TRUE(opened.readFromPath(document, &error)) << error.toStdString();
    const QStringList unpacked = filesUnder(Paths::temporaryDir());
    EXPECT_TRUE(unpacked.contains(QStringLiteral("si0-0.tif"))) << unpacked.join(u' ').toStdString();
    EXPECT_FALSE(unpacked.contains(QStringLiteral("unnamed.bin")));
    EXPECT_LT(folderSize(Paths::temporaryDir()), qint64(1) << 20);
}
