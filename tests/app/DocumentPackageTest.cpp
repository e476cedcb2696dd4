// The document package: reading packages and flat files, writing beside and swapping in, the
// remembered folders, and the guards around bad records and failed writes.

#include "CCDocument.h"
#include "CDDArchive.h"
#include "CFTCoreDoc.h"
#include "CCEnvironment.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace lw;

namespace {

QByteArray readAllDocumentPackage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

TEST_F(DocumentPackage, WritesTheRecordAndOneFilePerNameAndReadsItBack)
{
    PictureDocument document;
    document.setShowLayoutElements(false);
    const QString package = path(QStringLiteral("Labels.lwdoc"));
    QString error;
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error)) << error.toStdString();

    EXPECT_EQ(QDir(package).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.tif"), QStringLiteral("b.pdf"),
                           QStringLiteral("doc.thread")}));
    EXPECT_EQ(readAllDocumentPackage(QDir(package).filePath(QStringLiteral("b.pdf"))), "%PDF-b");
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Labels.lwdoc")});
    EXPECT_EQ(document.filePath(), package);

    // Python's reader agrees that the record is an XML property list with our keys.
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        const auto result = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                            "print(d['Show Layout Elements'], d['Bundle Version'])"),
             QDir(package).filePath(QStringLiteral("doc.thread"))});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out.trimmed(), "NO 500");
    }

    CCDocument reread;
    ASSERT_TRUE(reread.readFromPath(package, &error)) << error.toStdString();
    EXPECT_FALSE(reread.isShowLayoutElements());
    EXPECT_EQ(reread.filePath(), package);

    // Saving what was read gives the same record.
    const QString again = path(QStringLiteral("Again.lwdoc"));
    ASSERT_TRUE(reread.writeToPath(again, CCDocument::SaveOperation::SaveAs, &error)) << error.toStdString();
    EXPECT_EQ(readAllDocumentPackage(QDir(again).filePath(QStringLiteral("doc.thread"))),
              readAllDocumentPackage(QDir(package).filePath(QStringLiteral("doc.thread"))));
}

TEST_F(DocumentPackage, AFailedWriteLeavesTheOldPackageWhole)
{
    PictureDocument document;
    const QString package = path(QStringLiteral("Labels.lwdoc"));
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    const QByteArray oldRecord = readAllDocumentPackage(QDir(package).filePath(QStringLiteral("doc.thread")));

    document.setShowLayoutElements(false);
    CCDocument::setWriteFilterForTesting(
        [](const QString &name) { return name != QStringLiteral("b.pdf"); });
    QString error;
    EXPECT_FALSE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("b.pdf"))) << error.toStdString();

    EXPECT_EQ(readAllDocumentPackage(QDir(package).filePath(QStringLiteral("doc.thread"))), oldRecord);
    EXPECT_EQ(readAllDocumentPackage(QDir(package).filePath(QStringLiteral("b.pdf"))), "%PDF-b");
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("Labels.lwdoc")});
}

TEST_F(DocumentPackage, ReplacesAFlatFileAndReadsFlatFiles)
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
    EXPECT_TRUE(QFileInfo(flat).isDir());
    EXPECT_TRUE(QFileInfo(QDir(flat).filePath(QStringLiteral("doc.thread"))).isFile());
}

TEST_F(DocumentPackage, RefusesRecordsThatDoNotParseAndKeepsTheContents)
{
    PropertyList otherProgram = PropertyList::dictionary();
    otherProgram.insert(QStringLiteral("CFBundleName"), PropertyList::string(QStringLiteral("Other")));
    otherProgram.insert(QStringLiteral("Objects"), PropertyList::array());
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason = "";
    } cases[] = {
        {"garbage", QByteArrayLiteral("not a property list")},
        {"truncated", QByteArrayLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>")},
        {"not a dictionary", PropertyList::array().toXml()},
        {"another program's property list", otherProgram.toXml(), "not a Labelwright document"},
        {"empty dictionary", PropertyList::dictionary().toXml(), "not a Labelwright document"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CCDocument document;
        document.setShowLayoutElements(false);
        CFTCoreDoc *before = document.ftDocument();
        const QString flat = path(QStringLiteral("Bad.lwdoc"));
        writeAll(flat, c.bytes);
        QString error;
        EXPECT_FALSE(document.readFromPath(flat, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(document.ftDocument(), before);
        EXPECT_FALSE(document.isShowLayoutElements());
        EXPECT_TRUE(document.filePath().isEmpty());
    }
    CCDocument document;
    EXPECT_FALSE(document.readFromPath(path(QStringLiteral("Missing.lwdoc"))));
}

// The record of a package is read only when it is a regular file inside it: a named pipe would
// block the program, a link would read a record from elsewhere. A link to a record inside the
// package still reads.
TEST_F(DocumentPackage, ReadsTheRecordOnlyFromARegularFileInsideThePackage)
{
    CCDocument source;
    source.setShowLayoutElements(false);
    const QString elsewhere = path(QStringLiteral("elsewhere.thread"));
    writeAll(elsewhere, source.dataOfDocument());

    enum Kind { Pipe, LinkOut, LinkInside };
    const struct {
        const char *name;
        Kind kind;
        bool reads;
    } cases[] = {
        {"named pipe", Pipe, false},
        {"link out", LinkOut, false},
        {"link inside", LinkInside, true},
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
        EXPECT_EQ(document.readFromPath(package, &error), c.reads) << error.toStdString();
        if (c.reads) {
            EXPECT_FALSE(document.isShowLayoutElements());
            continue;
        }
        EXPECT_TRUE(error.contains(QStringLiteral("doc.thread"))) << error.toStdString();
        EXPECT_TRUE(document.isShowLayoutElements()) << "nothing was read";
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
