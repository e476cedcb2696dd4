// The application document on disk: its persons and print-list name in the record, a package
// with a picture that re-saves byte for byte, an unknown layout that joins the custom layouts
// only on save, record data of objects, the preview cache, and Intelligent Mail serial
// numbers and print presets.
#include "AddressClasses.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDPictureImage.h"
#include "CFTAAddressPanel.h"
#include "CFTBoxField.h"
#include "CFTPicture.h"
#include "PersonFieldAccess.h"
#include "DocumentFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lw;

namespace {

// The application's merge-field keys; a controller made earlier in the run may lack them.
CAddressFormatController::Vocabulary vocabularyDocumentStoredKeys()
{
    return {&CAEnvironment::getTextCategoryFromKey, [](textCategory category) {
                return CAEnvironment::sharedEnvironment().getLabelFromTextCategory(category);
            }};
}

Person person(const QString &first, const QString &city)
{
    Person p;
    setStringForPersonCategory(&p, first, addressTypeWork, textCategoryFirstName);
    setStringForPersonCategory(&p, city, addressTypeWork, textCategoryCity);
    return p;
}

QString firstName(const Person *p)
{
    return p ? p->stringValue(kABFirstNameProperty) : QStringLiteral("<none>");
}

// A file that cannot be opened reads as empty. In the before-and-after comparisons a settings file
// that does not exist yet therefore counts as empty, and one created in between shows up once it
// has content.
QByteArray readAllDocumentStoredKeys(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a saved document by name.
QMap<QString, QByteArray> packageFiles(const QString &path)
{
    return lwtest::documentFiles(path);
}

// Gives each test its own temporary directory, removed with the fixture, so file names may repeat
// between tests. It also installs services that turn a person into stored data and back, which the
// document needs to keep persons in its record.
class CADocumentStoredKeysTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerAddressClasses();
        CAddressFormatController::setSharedVocabulary(vocabularyDocumentStoredKeys());
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CADocument::PersonServices services;
        // Wraps the person's vCard in a dictionary under "personData"; fromStoredData below reads
        // the same key. The two have to stay in step, and the Python check further down looks for
        // that key as well.
        services.toStoredData = [](const Person &p) {
            PropertyList stored = PropertyList::dictionary();
            stored.insert(QStringLiteral("personData"),
                          PropertyList::data(p.vCardRepresentation()));
            return stored;
        };
        services.fromStoredData = [](const PropertyList &stored) {
            return Person::fromVCardRepresentation(
                stored.value(QStringLiteral("personData")).toData());
        };
        CADocument::setPersonServices(services);
    }
    // The services are set by a static call and would stay in force for tests that run after this
    // suite, so they are emptied again.
    void TearDown() override { CADocument::setPersonServices({}); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CADocumentStoredKeysTest, PackageWithPictureAndPersonsRoundTrips)
{
    CADocument document(documentTypeLabel);
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    auto *picture = new CFTPicture();
    picture->setPictureImage(CDDPictureImage::fromImage(image));
    picture->SetNSBoundRect(QRectF(10, 10, 60, 40));
    document.ftDocument()->AddObject(picture, 0, false, false);
    // The two roles get different names and cities, so persons swapped on writing or reading would
    // be noticed.
    document.setCurrentPerson(person(QStringLiteral("Ada"), QStringLiteral("London")), true, false,
                              false);
    document.setCurrentPerson(person(QStringLiteral("Sam"), QStringLiteral("Leeds")), false, false,
                              false);
    document.setPrintListName(QStringLiteral("Christmas"));

    const QString first = path(QStringLiteral("Round.lwdoc"));
    QString error;
    ASSERT_TRUE(document.writeToPath(first, CCDocument::SaveOperation::Save, &error))
        << error.toStdString();
    const QMap<QString, QByteArray> written = packageFiles(first);
    ASSERT_GE(written.size(), 2); // the record and the picture
    ASSERT_TRUE(written.contains(QStringLiteral("doc.thread")));

    // An outside reader sees our keys.
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        // Python's own zip and plist readers look at the file, because a key misspelt alike in our
        // writer and reader would still survive a round trip. The step is skipped where python3 is
        // not found.
        const lwtest::ProcessResult result = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import plistlib,sys,zipfile; "
                            "d=plistlib.loads(zipfile.ZipFile(sys.argv[1]).read('doc.thread'));"
                            "print(d['Person List Name'], 'personData' in d['Person To'],"
                            " 'personData' in d['Person From'])"),
             first});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_EQ(result.out.trimmed(), QByteArray("Christmas True True"));
    }

    CADocument reread(documentTypeLabel);
    ASSERT_TRUE(reread.readFromPath(first, &error)) << error.toStdString();
    EXPECT_EQ(firstName(reread.currentPerson(true)), QStringLiteral("Ada"));
    EXPECT_EQ(firstName(reread.currentPerson(false)), QStringLiteral("Sam"));
    EXPECT_EQ(reread.getPrintListName(), QStringLiteral("Christmas"));
    // Reading sets persons, layout and objects, yet it must leave no undo step; otherwise the user
    // could undo the opening of the document.
    EXPECT_FALSE(reread.undoManager().canUndo());

    const QString second = path(QStringLiteral("Again.lwdoc"));
    ASSERT_TRUE(reread.writeToPath(second, CCDocument::SaveOperation::SaveAs, &error))
        << error.toStdString();
    // Compares file names as well as contents, so neither may depend on the target path or on the
    // moment of saving. The picture has to come back out byte for byte too.
    EXPECT_EQ(packageFiles(second), written);
}

TEST_F(CADocumentStoredKeysTest, OlderVCardKeyWinsAndMissingPersonsAreRebuilt)
{
    CADocument document(documentTypeLabel);
    const std::unique_ptr<CAddressFormat> format =
        CAddressFormatController(vocabularyDocumentStoredKeys())
            .formatWithTemplate(QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
    ASSERT_NE(format, nullptr);
    auto *block = new CFTAAddressPanel(false, format.get(), nullptr);
    document.ftDocument()->AddObject(block, 0, false, false);
    // The city is put straight into the sender block and no person is set. The block's text is
    // thus the one source from which a sender can be rebuilt later.
    block->SetString2(false, textCategoryCity, addressTypeWork, CDDString(QStringLiteral("Bath")),
                      textCategoryNone, false);
    ASSERT_EQ(block->getAddressComponentWithTextCategory(textCategoryCity)->GetTextData(),
              QStringLiteral("Bath"));
    // A null list asks for the record of the whole document; the test of record data for objects
    // passes a list instead and gets just those components.
    QByteArray data = document.documentDataForComponents(nullptr);
    std::optional<PropertyList> root = PropertyList::fromXml(data);
    ASSERT_TRUE(root && root->isDictionary());
    EXPECT_FALSE(root->contains(CADocument::kPersonToKey));
    // Both recipient keys go into one record with different first names, "Stored" here and "Card"
    // under the older key. The name read back tells which one won, and it has to be "Card".
    root->insert(CADocument::kPersonToKey, CADocument::personServices().toStoredData(person(
                                               QStringLiteral("Stored"), QStringLiteral("York"))));
    root->insert(CADocument::kABPersonToKey,
                 PropertyList::data(
                     person(QStringLiteral("Card"), QStringLiteral("York")).vCardRepresentation()));

    CADocument reread(documentTypeLabel);
    QString error;
    ASSERT_TRUE(reread.readFromData(root->toXml(), &error)) << error.toStdString();
    EXPECT_EQ(firstName(reread.currentPerson(true)), QStringLiteral("Card"));
    // No sender in the record: rebuilt from the sender block's texts.
    ASSERT_NE(reread.currentPerson(false), nullptr);
    EXPECT_EQ(stringForPersonCategory(reread.currentPerson(false), addressTypeWork,
                                      textCategoryCity, true),
              QStringLiteral("Bath"));
    EXPECT_TRUE(reread.getPrintListName().isEmpty());

    // A record that does not parse is refused and changes nothing.
    EXPECT_FALSE(reread.readFromData(QByteArray("<plist><dict><key>x"), &error));
    // The document already holds a recipient when the cut-off record arrives, so a reader that
    // cleared its state before parsing would be caught here.
    EXPECT_EQ(firstName(reread.currentPerson(true)), QStringLiteral("Card"));
}

TEST_F(CADocumentStoredKeysTest, UnknownLayoutJoinsCustomLayoutsOnlyWhenSaved)
{
    const QString identifier = QStringLiteral("Mystery Label 7");
    CADocument document(documentTypeLabel);
    // Starts as a copy of the default layout, so the dimensions are plausible, and then gets an
    // identifier no custom layout has. The width of 123 marks it, so that a fallback to the
    // default would be noticed.
    CATemplateFormat mystery(*CAEnvironment::defaultLayout(documentTypeLabel));
    mystery.setID(identifier);
    mystery.setPredef(false);
    mystery.setWidth(123.0f);
    document.setLayout(&mystery);
    const QString original = path(QStringLiteral("Mystery.lwdoc"));
    ASSERT_TRUE(document.writeToPath(original, CCDocument::SaveOperation::Save));
    // Saving a document that was given its layout through setLayout() registers nothing; the
    // layout has to be found unknown on reading first. The steps below depend on it still being
    // missing here.
    ASSERT_EQ(CATemplateFormat::findCustomLayout(documentTypeLabel, identifier), nullptr);
    const QByteArray customBefore = readAllDocumentStoredKeys(CATemplateFormat::customLayoutsFile());

    CADocument opened(documentTypeLabel);
    ASSERT_TRUE(opened.readFromPath(original));
    ASSERT_NE(opened.unknownLayout(), nullptr);
    EXPECT_EQ(opened.unknownLayout()->ID(), identifier);
    EXPECT_FLOAT_EQ(opened.unknownLayout()->getWidth(), 123.0f);
    // The layout is not just remembered but in use. 123 is exact in a float, so a plain comparison
    // is enough.
    EXPECT_EQ(opened.appDocument()->GetLabelSizeX(), 123.0);
    // Opening changed none of the user's settings.
    EXPECT_EQ(CATemplateFormat::findCustomLayout(documentTypeLabel, identifier), nullptr);
    EXPECT_EQ(readAllDocumentStoredKeys(CATemplateFormat::customLayoutsFile()), customBefore);
    EXPECT_FALSE(opened.undoManager().canUndo());

    // An autosave is not the user's save; a save is.
    ASSERT_TRUE(opened.writeToPath(original, CCDocument::SaveOperation::Autosave));
    EXPECT_EQ(CATemplateFormat::findCustomLayout(documentTypeLabel, identifier), nullptr);
    // The order matters: after this save the layout is known, and an autosave check placed later
    // would pass without proving anything. Once the layout has joined the custom ones,
    // unknownLayout() is cleared.
    ASSERT_TRUE(opened.writeToPath(original, CCDocument::SaveOperation::Save));
    EXPECT_NE(CATemplateFormat::findCustomLayout(documentTypeLabel, identifier), nullptr);
    EXPECT_EQ(opened.unknownLayout(), nullptr);

    // A document that left its unknown layout does not add it on save.
    CADocument other(documentTypeLabel);
    // Needs a fresh identifier, since "Mystery Label 7" is among the custom layouts by now and
    // would no longer be unknown on opening.
    mystery.setID(QStringLiteral("Mystery Label 8"));
    other.setLayout(&mystery);
    const QString otherPath = path(QStringLiteral("Other.lwdoc"));
    ASSERT_TRUE(other.writeToPath(otherPath, CCDocument::SaveOperation::Save));
    CADocument changed(documentTypeLabel);
    ASSERT_TRUE(changed.readFromPath(otherPath));
    ASSERT_NE(changed.unknownLayout(), nullptr);
    // Choosing another layout drops the one waiting to be added, so the save below has nothing to
    // register.
    changed.setLayout(CAEnvironment::defaultLayout(documentTypeLabel).get());
    ASSERT_TRUE(changed.writeToPath(otherPath, CCDocument::SaveOperation::Save));
    EXPECT_EQ(
        CATemplateFormat::findCustomLayout(documentTypeLabel, QStringLiteral("Mystery Label 8")),
        nullptr);

    // Known now: opening again waits for nothing.
    CADocument again(documentTypeLabel);
    ASSERT_TRUE(again.readFromPath(original));
    EXPECT_EQ(again.unknownLayout(), nullptr);
}

TEST_F(CADocumentStoredKeysTest, RecordDataOfObjects)
{
    CADocument document(documentTypeLabel);
    auto *box = new CFTBoxField(5, 5, 20, 10, nullptr);
    document.ftDocument()->AddObject(box, 0, false, false);
    // The list limits the record to the given objects, here the box, so "Components" has one
    // entry. No person was set, so the person key is absent.
    const CFTComponent::ComponentList objects{box};
    const std::optional<PropertyList> root =
        PropertyList::fromXml(document.documentDataForComponents(&objects));
    ASSERT_TRUE(root && root->isDictionary());
    EXPECT_EQ(root->value(QStringLiteral("Components")).size(), 1);
    EXPECT_FALSE(root->contains(CADocument::kPersonToKey));
}

TEST_F(CADocumentStoredKeysTest, PreviewsAreCachedByFullPathAndRenderedWhenStale)
{
    CADocument document(documentTypeLabel);
    document.ftDocument()->AddObject(new CFTBoxField(5, 5, 40, 20, nullptr), 0, false, false);
    QDir().mkpath(path(QStringLiteral("a")));
    QDir().mkpath(path(QStringLiteral("b")));
    const QString docA = path(QStringLiteral("a/Same.lwdoc"));
    const QString docB = path(QStringLiteral("b/Same.lwdoc"));
    ASSERT_TRUE(document.writeToPath(docA, CCDocument::SaveOperation::SaveTo));
    // The second document is not written at this point: the name of the cache file follows from
    // the path and the side. Two documents called Same.lwdoc in different folders must not share a
    // preview.
    EXPECT_NE(CADocument::previewCacheFile(docA, 0), CADocument::previewCacheFile(docB, 0));

    QList<QImage> previews = CADocument::documentPreviews(docA);
    ASSERT_EQ(previews.size(), 1); // the back is empty
    // Checks the longer side, so the result holds for upright and wide labels alike; 209 is the
    // size of a real rendering.
    EXPECT_EQ(std::max(previews[0].width(), previews[0].height()), 209);
    const QString cacheFile = CADocument::previewCacheFile(docA, 0);
    ASSERT_TRUE(QFileInfo::exists(cacheFile));
    EXPECT_FALSE(QFileInfo::exists(CADocument::previewCacheFile(docA, 1)));
    // Relies on XDG_CACHE_HOME being set for the run; the previews have to land below that
    // directory.
    EXPECT_TRUE(QFileInfo(cacheFile).absolutePath().startsWith(
        QDir(QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"))).absolutePath()));
    EXPECT_TRUE(QImage(cacheFile).size() == previews[0].size());

    // Fresh: served from the file as it is.
    QImage marker(10, 10, QImage::Format_ARGB32);
    // A red image of 10 by 10 takes the place of the real preview. Its size cannot be mistaken for
    // a rendering with a longer side of 209, so it shows whether the cached file was served.
    marker.fill(Qt::red);
    ASSERT_TRUE(marker.save(cacheFile, "PNG"));
    previews = CADocument::documentPreviews(docA);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].size(), QSize(10, 10));

    // The document is newer: rendered again.
    {
        QFile aged(cacheFile);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        // Dates the cache file one hour back, which makes it older than the document saved a
        // moment ago without any waiting. Qt needs the file open to set its time, and the
        // enclosing block closes it before the previews are asked for.
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    previews = CADocument::documentPreviews(docA);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(std::max(previews[0].width(), previews[0].height()), 209);

    // An empty document has one blank front; an empty front with a filled back only the back.
    CADocument empty(documentTypeLabel);
    const QString emptyPath = path(QStringLiteral("Empty.lwdoc"));
    ASSERT_TRUE(empty.writeToPath(emptyPath, CCDocument::SaveOperation::SaveTo));
    EXPECT_EQ(CADocument::documentPreviews(emptyPath).size(), 1);
    // The same document now has a box on page 1, the back, and nothing on the front. There is one
    // preview in both cases, so the cache files have to tell which side was rendered.
    empty.ftDocument()->AddObject(new CFTBoxField(5, 5, 40, 20, nullptr), 1, false, false);
    const QString backPath = path(QStringLiteral("Back.lwdoc"));
    ASSERT_TRUE(empty.writeToPath(backPath, CCDocument::SaveOperation::SaveTo));
    EXPECT_EQ(CADocument::documentPreviews(backPath).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(CADocument::previewCacheFile(backPath, 0)));
    EXPECT_TRUE(QFileInfo::exists(CADocument::previewCacheFile(backPath, 1)));

    // A damaged record still answers a blank front.
    const QString broken = path(QStringLiteral("Broken.lwdoc"));
    // Builds the document by hand as a directory with a doc.thread of plain text. The record is
    // closed before the call below, since QFile may still hold the bytes in its buffer until then.
    QDir().mkpath(broken);
    QFile record(QDir(broken).filePath(QStringLiteral("doc.thread")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("not a record");
    record.close();
    EXPECT_EQ(CADocument::documentPreviews(broken).size(), 1);
}

TEST_F(CADocumentStoredKeysTest, IntelligentMailSerialsCountPiecesOfPageZero)
{
    CADocument document(documentTypeLabel);
    auto *barcode = new CFTABarcode(100, 30);
    document.ftDocument()->AddObject(barcode, 0, false, false);
    EXPECT_FALSE(document.isHaveOneCodeBarcode());
    // A barcode that is not of the Intelligent Mail type has no serial number, so counting a piece
    // leaves the offset at 0.
    document.incrementOneCodeBarcodeSerialNumber();
    EXPECT_EQ(document.getOneCodeBarcodeSerialNumberOffset(), 0);

    barcode->setUSAOneCodeBarcodeType(true);
    ASSERT_TRUE(document.isHaveOneCodeBarcode());
    document.resetOneCodeBarcodeSerialNumber();
    // Each call stands for one piece. After ten of them the document's offset and the barcode's
    // own tracking must both read 10, and the reset has to bring both back to 0.
    for (int piece = 0; piece < 10; ++piece) {
        document.incrementOneCodeBarcodeSerialNumber();
    }
    EXPECT_EQ(document.getOneCodeBarcodeSerialNumberOffset(), 10);
    EXPECT_EQ(barcode->tracking().serialOffset(), 10);
    document.resetOneCodeBarcodeSerialNumber();
    EXPECT_EQ(document.getOneCodeBarcodeSerialNumberOffset(), 0);
    EXPECT_EQ(barcode->tracking().serialOffset(), 0);

    // Only page 0 counts.
    CADocument back(documentTypeLabel);
    auto *later = new CFTABarcode(100, 30);
    later->setUSAOneCodeBarcodeType(true);
    back.ftDocument()->AddObject(later, 1, false, false);
    // The type was set before the barcode was added, so its place on page 1 is the sole reason it
    // does not count.
    EXPECT_FALSE(back.isHaveOneCodeBarcode());
    back.incrementOneCodeBarcodeSerialNumber();
    EXPECT_EQ(later->tracking().serialOffset(), 0);
}

TEST_F(CADocumentStoredKeysTest, PrintPresetCopiesInOurOwnStore)
{
    EXPECT_TRUE(CADocument::currentPresetName().isEmpty());
    EXPECT_EQ(CADocument::copiesCountForPreset(QStringLiteral("Labels x3")), 0);
    // A preset needs a name: storing copies under an empty one is refused. An unknown preset, as
    // above, answers 0 copies rather than an error.
    EXPECT_FALSE(CADocument::setCopiesCount(2, QString()));
    ASSERT_TRUE(CADocument::setCopiesCount(3, QStringLiteral("Labels x3")));
    // A second preset goes into the same file, and the 3 copies of the first must survive that
    // write.
    ASSERT_TRUE(CADocument::setCopiesCount(5, QStringLiteral("Other")));
    EXPECT_EQ(CADocument::copiesCountForPreset(QStringLiteral("Labels x3")), 3);
    EXPECT_EQ(CADocument::copiesCountForPreset(QStringLiteral("Other")), 5);
    const QByteArray before = readAllDocumentStoredKeys(CADocument::printPresetsFile());
    // No preset is current, so restoring succeeds without anything to put back and must leave the
    // file as it is, byte for byte.
    ASSERT_TRUE(CADocument::restorePreset());
    EXPECT_EQ(readAllDocumentStoredKeys(CADocument::printPresetsFile()), before);
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        // Reads the count through the nested keys with a foreign plist reader, which our own
        // getter would not reveal if writer and reader shared a mistake. On failure Python's error
        // text is shown with the comparison.
        const lwtest::ProcessResult result = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb'));"
                            "print(d['Labels x3']['com.apple.print.preset.settings']"
                            "['com.apple.print.PrintSettings.PMCopies'])"),
             CADocument::printPresetsFile()});
        EXPECT_EQ(result.out.trimmed(), QByteArray("3")) << result.err.constData();
    }
}
