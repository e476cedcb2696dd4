// What the window's saving rests on: unsaved changes counted from the undo steps, the check
// that the file changed on disk since it was read or written here, failed saves that keep
// the old package, and the recovery copies of untitled documents.
#include "AutosaveStore.h"
#include "CADocument.h"
#include "UndoManager.h"

#include "DocumentFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace lw;

namespace {

QByteArray readAllDocumentSaving(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A flip that registers its own inverse, as every editing command does.
void flip(CCDocument &document)
{
    document.setShowLayoutElements(!document.isShowLayoutElements());
    document.undoManager().registerUndo(&document, [&document] { flip(document); });
}

// One undoable edit as a finished step of the document's undo manager.
void edit(CCDocument &document)
{
    UndoManager &undo = document.undoManager();
    undo.beginUndoGrouping();
    flip(document);
    undo.endUndoGrouping();
    undo.closeOpenGroups();
}

class DocumentSaving : public testing::Test
{
protected:
    void TearDown() override { CCDocument::setWriteFilterForTesting({}); }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DocumentSaving, ChangesFollowTheUndoSteps)
{
    CADocument document(documentTypeEnvelope);
    document.undoManager().closeOpenGroups();
    document.updateChangeCountCleared();
    struct Step {
        const char *what;
        std::function<void()> run;
        bool edited;
    };
    UndoManager &undo = document.undoManager();
    const Step steps[] = {
        {"edit", [&] { edit(document); }, true},
        {"undo", [&] { undo.undo(); }, false},
        {"redo", [&] { undo.redo(); }, true},
        {"an empty step", [&] {
             undo.beginUndoGrouping();
             undo.endUndoGrouping();
         }, true},
        {"save", [&] {
             ASSERT_TRUE(document.writeToPath(path(QStringLiteral("a.lwdoc")),
                                              CCDocument::SaveOperation::Save));
         }, false},
        {"undo after save", [&] { undo.undo(); }, true},
        {"redo back to the saved state", [&] { undo.redo(); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(document.isDocumentEdited(), step.edited);
    }
}

TEST_F(DocumentSaving, TheFileChangedOnDiskIsNoticedUntilWrittenAgain)
{
    CADocument document(documentTypeEnvelope);
    EXPECT_FALSE(document.isFileChangedOnDisk()); // untitled
    const QString package = path(QStringLiteral("Card.lwdoc"));
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    EXPECT_FALSE(document.isFileChangedOnDisk());

    CADocument reader(documentTypeEnvelope, CADocument::ForReading{});
    ASSERT_TRUE(reader.readFromPath(package));
    EXPECT_FALSE(reader.isFileChangedOnDisk());

    // Someone else saves the same document: its record is newer and longer.
    QByteArray bytes = lwtest::documentRecord(package);
    bytes.replace("</dict>\n</plist>", "<key>Else</key><true/></dict>\n</plist>");
    ASSERT_TRUE(lwtest::replaceDocumentRecord(package, bytes));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                         QFileDevice::FileModificationTime);
    }
    EXPECT_TRUE(reader.isFileChangedOnDisk());
    EXPECT_TRUE(document.isFileChangedOnDisk());

    // An autosave in place takes the file as its own again.
    ASSERT_TRUE(reader.writeToPath(package, CCDocument::SaveOperation::Autosave));
    EXPECT_FALSE(reader.isFileChangedOnDisk());

    // A removed file counts as changed.
    QFile::remove(package);
    EXPECT_TRUE(reader.isFileChangedOnDisk());
}

TEST_F(DocumentSaving, AFailedSaveIntoAReadOnlyFolderKeepsTheOldDocument)
{
    CADocument document(documentTypeEnvelope);
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString package = QDir(folder).filePath(QStringLiteral("Card.lwdoc"));
    ASSERT_TRUE(document.writeToPath(package, CCDocument::SaveOperation::Save));
    const QByteArray before = readAllDocumentSaving(package);
    edit(document);

    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The superuser writes into read-only folders: then the write itself is made to fail.
    const bool folderRefuses = ::access(folder.toLocal8Bit().constData(), W_OK) != 0;
    if (!folderRefuses) {
        CCDocument::setWriteFilterForTesting([](const QString &) { return false; });
    }
    QString error;
    EXPECT_FALSE(document.writeToPath(package, CCDocument::SaveOperation::Save, &error));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAllDocumentSaving(package), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Card.lwdoc")});
    // Nothing was saved: the changes are still there to save elsewhere.
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(document.filePath(), package);
}

TEST_F(DocumentSaving, RecoveryCopiesKeepTheDocumentUntitledAndLiveInTheirFolder)
{
    for (const QString &left : AutosaveStore::pendingCopies()) {
        AutosaveStore::discard(left);
    }
    CADocument document(documentTypePostcard);
    edit(document);
    const QString copy = AutosaveStore::newCopyPath();
    EXPECT_TRUE(copy.startsWith(AutosaveStore::folder() + QLatin1Char('/')));
    QString error;
    ASSERT_TRUE(AutosaveStore::writeCopy(document, copy, &error)) << error.toStdString();
    EXPECT_TRUE(document.filePath().isEmpty());
    EXPECT_TRUE(document.isDocumentEdited());
    // A second autosave replaces the copy rather than adding one.
    ASSERT_TRUE(AutosaveStore::writeCopy(document, copy, &error)) << error.toStdString();
    EXPECT_EQ(AutosaveStore::pendingCopies(), QStringList{copy});

    CADocument recovered(documentTypeLabel, CADocument::ForReading{});
    ASSERT_TRUE(recovered.readFromPath(copy, &error)) << error.toStdString();
    EXPECT_EQ(recovered.documentType(), std::optional<int>(documentTypePostcard));

    // Only copies inside the folder are ever removed.
    const QString outside = path(QStringLiteral("Mine.lwdoc"));
    ASSERT_TRUE(document.writeToPath(outside, CCDocument::SaveOperation::SaveTo));
    AutosaveStore::discard(outside);
    EXPECT_TRUE(QFileInfo::exists(outside));
    AutosaveStore::discard(copy);
    EXPECT_TRUE(AutosaveStore::pendingCopies().isEmpty());
}
