// The example documents and contact files of the source tree (written by tools/make_examples):
// each document reads back as the application's core document with the objects, layout and
// type it was made with, a re-save writes the same "doc.thread", and the contact files hold the
// same ten United States addresses.
#include "AddressBlockHooks.h"
#include "AddressClasses.h"
#include "Barcode.h"
#include "BarcodeClasses.h"
#include "CAEnvironment.h"
#include "CCDocument.h"
#include "DocumentFiles.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTBarCode.h"
#include "CFTCounterField.h"
#include "CFTPicture.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "VCardCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <vector>

using namespace lw;

namespace {

QString examplesPath(const QString &name)
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../examples")).absoluteFilePath(name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads packages into the application's core document, as the application does.
class ExampleDocument : public CCDocument
{
public:
    CFTADocument *core() const { return dynamic_cast<CFTADocument *>(ftDocument()); }

protected:
    std::unique_ptr<CFTCoreDoc> makeCoreDocument() const override
    {
        return std::make_unique<CFTADocument>();
    }
};

struct Expected {
    const char *name;
    documentType type;
    const char *layoutID;
    double width;
    double height;
    int columns;
    int rows;
    std::vector<int> frontClasses;
    std::vector<int> backClasses;
    const char *recipient = ""; // last names of the stored persons; empty for none
    const char *sender = "";
};

const Expected kExamples[] = {
    {"address-labels-5163",
     documentTypeLabel,
     "5163",
     288,
     144,
     2,
     5,
     {kClassIDAddressPanel},
     {},
     "Carter"},
    {"envelope-10",
     documentTypeEnvelope,
     "#10 (Commercial) (4-1/8*9-1/2in)",
     684,
     297,
     0,
     0,
     {kClassIDAddressPanel, kClassIDAddressPanel},
     {},
     "Carter",
     "Morgan"},
    {"postcard",
     documentTypePostcard,
     "US Standard Postcard (6*4in)",
     432,
     288,
     0,
     0,
     {kClassIDPicture},
     {kClassIDAddressText, kClassIDCounterField, kClassIDAddressPanel},
     "Carter"},
    {"barcode-sheet",
     documentTypeLabel,
     "5126",
     612,
     396,
     1,
     2,
     std::vector<int>(11, kClassIDBarCode),
     {}},
};

void PrintTo(const Expected &expected, std::ostream *out)
{
    *out << expected.name;
}

std::vector<int> classesOf(const CFTCoreDoc::ComponentList &objects)
{
    std::vector<int> classes;
    for (const CFTComponent *object : objects) {
        classes.push_back(object->getClassID());
    }
    return classes;
}

template <typename T> std::vector<T *> objectsOf(const CFTCoreDoc &core, int page)
{
    std::vector<T *> found;
    for (CFTComponent *object : core.GetComponents(page, false, false)) {
        if (auto *typed = dynamic_cast<T *>(object)) {
            found.push_back(typed);
        }
    }
    return found;
}

CFTABarcode *postalBarcodeOf(CFTAAddressPanel *block)
{
    return dynamic_cast<CFTABarcode *>(
        block->getAddressComponentWithTextCategory(textCategoryBarcode));
}

// A picture read from a package is copied into the run's temporary folder under its package
// name, and renamed there when an earlier document of the run left a file of that name; a
// fresh folder stands for a fresh session, whose re-save keeps every name.
class FreshPictureFolder
{
public:
    FreshPictureFolder() : m_saved(CDDPicture::environment())
    {
        CDDPictureEnvironment environment = m_saved;
        environment.tempPath = [path = m_dir.path()] { return path; };
        CDDPicture::setEnvironment(environment);
    }
    ~FreshPictureFolder() { CDDPicture::setEnvironment(m_saved); }

private:
    QTemporaryDir m_dir;
    CDDPictureEnvironment m_saved;
};

class ExampleDocumentsTest : public ::testing::TestWithParam<Expected>
{
protected:
    static void SetUpTestSuite()
    {
        registerBarcodeClasses();
        registerAddressClasses();
        // The fields' labels the application gives them, which the examples were written with.
        AddressBlockHooks::setLabelProvider([](textCategory category) {
            return CAEnvironment::sharedEnvironment().getLabelFromTextCategory(category);
        });
    }
    static void TearDownTestSuite() { AddressBlockHooks::setLabelProvider({}); }

    void SetUp() override
    {
        m_path = examplesPath(QString::fromUtf8(GetParam().name) + QStringLiteral(".lwdoc"));
        QString error;
        ASSERT_TRUE(m_document.readFromPath(m_path, &error)) << error.toStdString();
        ASSERT_NE(m_document.core(), nullptr);
    }

    FreshPictureFolder m_pictures;
    QString m_path;
    ExampleDocument m_document;
};

} // namespace

TEST_P(ExampleDocumentsTest, ReadsBackWithItsLayoutAndObjects)
{
    const Expected &expected = GetParam();
    const CFTADocument &core = *m_document.core();
    EXPECT_EQ(core.getDocumentType(), expected.type);
    EXPECT_EQ(core.GetID().getData(), QString::fromUtf8(expected.layoutID));
    EXPECT_DOUBLE_EQ(core.GetLabelSizeX(), expected.width);
    EXPECT_DOUBLE_EQ(core.GetLabelSizeY(), expected.height);
    EXPECT_EQ(core.mColumns, expected.columns);
    EXPECT_EQ(core.mRows, expected.rows);
    EXPECT_TRUE(core.mPredefinedLayout);
    ASSERT_EQ(core.getSidesCount(false), 2u);
    EXPECT_EQ(classesOf(core.GetComponents(0, false, false)), expected.frontClasses);
    EXPECT_EQ(classesOf(core.GetComponents(1, false, false)), expected.backClasses);
}

TEST_P(ExampleDocumentsTest, ResavingWritesTheSameRecordAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.lwdoc"));
    QString error;
    ASSERT_TRUE(m_document.writeToPath(copy, CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
    const QMap<QString, QByteArray> files = lwtest::documentFiles(m_path);
    const QMap<QString, QByteArray> copied = lwtest::documentFiles(copy);
    EXPECT_EQ(copied.keys(), files.keys());
    ASSERT_TRUE(files.contains(CCDocument::kRecordFileName));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key() != CCDocument::kRecordFileName) {
            EXPECT_EQ(copied.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // The record is the same but for the persons, which the application's document stores on
    // top of the core document read here.
    std::optional<PropertyList> original =
        PropertyList::fromXml(files.value(CCDocument::kRecordFileName));
    const QByteArray resaved = copied.value(CCDocument::kRecordFileName);
    ASSERT_TRUE(original);
    original->remove(QStringLiteral("Person To"));
    original->remove(QStringLiteral("Person From"));
    EXPECT_EQ(original->toXml(), resaved);
}

// Opening an example shows an address: each document stores its recipient (the envelope also
// its sender) as a vCard.
TEST_P(ExampleDocumentsTest, StoresItsPersons)
{
    const Expected &expected = GetParam();
    const std::optional<PropertyList> record =
        PropertyList::fromXml(lwtest::documentRecord(m_path));
    ASSERT_TRUE(record);
    const auto lastName = [&record](const char *key) {
        const std::optional<Person> person = VCardCodec::readOne(
            record->value(QString::fromLatin1(key)).value(QStringLiteral("personData")).toData());
        return person ? person->stringValue(kABLastNameProperty) : QString();
    };
    EXPECT_EQ(lastName("Person To"), QString::fromLatin1(expected.recipient));
    EXPECT_EQ(lastName("Person From"), QString::fromLatin1(expected.sender));
}

namespace {

class ExampleDocumentsContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerBarcodeClasses();
        registerAddressClasses();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDocumentsTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Expected> &info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// The address blocks take their Intelligent Mail barcode from the merged ZIP; the envelope also
// shows the FIM mark, which needs that barcode.
TEST_F(ExampleDocumentsContentTest, AddressBlocksCarryIntelligentMailBarcodes)
{
    for (const char *name : {"address-labels-5163", "envelope-10"}) {
        SCOPED_TRACE(name);
        ExampleDocument document;
        ASSERT_TRUE(document.readFromPath(examplesPath(QString::fromUtf8(name) + ".lwdoc")));
        const std::vector<CFTAAddressPanel *> blocks =
            objectsOf<CFTAAddressPanel>(*document.core(), 0);
        int recipients = 0;
        for (CFTAAddressPanel *block : blocks) {
            CFTABarcode *barcode = postalBarcodeOf(block);
            if (!block->GetToFrom()) {
                EXPECT_EQ(barcode, nullptr);
                continue;
            }
            ++recipients;
            ASSERT_NE(barcode, nullptr);
            // The panel's "Show postal barcode" says what is drawn.
            EXPECT_FALSE(block->isBarcodeHidden());
            EXPECT_TRUE(barcode->isUSAOneCodeBarcodeType());
            EXPECT_EQ(barcode->getBarcodeType(), BarcodeTypeUSA);
            EXPECT_EQ(barcode->zipText().getData(), QStringLiteral("62704-1832"));
            barcode->CacheCodeBars();
            EXPECT_EQ(barcode->codeBarCount(), 65);
        }
        EXPECT_EQ(recipients, 1);
        EXPECT_TRUE(hasOneCodeBarcode(document.core()->GetComponents(0, false, false)));
    }
    ExampleDocument envelope;
    ASSERT_TRUE(envelope.readFromPath(examplesPath(QStringLiteral("envelope-10.lwdoc"))));
    EXPECT_EQ(objectsOf<CFTAAddressPanel>(*envelope.core(), 0).size(), 2u);
    EXPECT_TRUE(envelope.core()->mFIMBarcodeVisible);
    EXPECT_TRUE(envelope.core()->isFIMBarcodeAllow());
}

TEST_F(ExampleDocumentsContentTest, PostcardHasItsPictureAndACounter)
{
    ExampleDocument document;
    ASSERT_TRUE(document.readFromPath(examplesPath(QStringLiteral("postcard.lwdoc"))));
    const std::vector<CFTPicture *> pictures = objectsOf<CFTPicture>(*document.core(), 0);
    ASSERT_EQ(pictures.size(), 1u);
    const CDDPictureImagePtr image = pictures.front()->pictureImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().size(), QSize(120, 80));
    // The picture is a file of the package, not inline data.
    EXPECT_EQ(QStringList(lwtest::documentFiles(examplesPath(QStringLiteral("postcard.lwdoc"))).keys())
                  .filter(QStringLiteral(".tif"))
                  .size(),
              1);

    const std::vector<CFTCounterField *> counters = objectsOf<CFTCounterField>(*document.core(), 1);
    ASSERT_EQ(counters.size(), 1u);
    counters.front()->SetValue(3);
    EXPECT_EQ(counters.front()->GetTextData(), QStringLiteral("0003"));
}

TEST_F(ExampleDocumentsContentTest, BarcodeSheetHoldsEveryOfferedTypeAndOneCounter)
{
    ExampleDocument document;
    ASSERT_TRUE(document.readFromPath(examplesPath(QStringLiteral("barcode-sheet.lwdoc"))));
    std::set<barcodeTypes> types;
    std::vector<CFTBarCode *> counting;
    for (CFTBarCode *object : objectsOf<CFTBarCode>(*document.core(), 0)) {
        types.insert(object->typeOfBarcode());
        const Barcode *barcode = object->barcode();
        if (barcode->inputType() == Barcode::InputCounter) {
            counting.push_back(object);
        } else {
            EXPECT_FALSE(barcode->encodedData().isEmpty()) << object->typeOfBarcode();
        }
    }
    std::set<barcodeTypes> offered;
    for (barcodeTypes type = CFTBarCode::kFirstType; type <= CFTBarCode::kQRCodeKanji; ++type) {
        offered.insert(type);
    }
    EXPECT_EQ(types, offered);
    ASSERT_EQ(counting.size(), 1u);
    counting.front()->SetValue(2);
    EXPECT_EQ(counting.front()->barcode()->data(), QByteArray("100002"));
}

TEST_F(ExampleDocumentsContentTest, ContactFilesHoldTheSameTenAddresses)
{
    const QList<Person> persons =
        VCardCodec::read(readAll(examplesPath(QStringLiteral("contacts.vcf"))));
    ASSERT_EQ(persons.size(), 10);
    const QList<QByteArray> lines =
        readAll(examplesPath(QStringLiteral("contacts.csv"))).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), QByteArray("First Name,Last Name,Company,Street,City,State,ZIP"));
    for (int i = 0; i < persons.size(); ++i) {
        const Person &person = persons.at(i);
        const QStringList fields = QString::fromUtf8(lines.at(i + 1)).split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 7) << i;
        const std::pair<textCategory, int> columns[] = {
            {textCategoryFirstName, 0}, {textCategoryLastName, 1}, {textCategoryCompany, 2},
            {textCategoryStreet, 3},    {textCategoryCity, 4},     {textCategoryState, 5},
            {textCategoryZIP, 6},
        };
        for (const auto &[category, column] : columns) {
            EXPECT_EQ(stringForPersonCategory(&person, addressTypeWork, category, true),
                      fields.at(column))
                << i << " column " << column;
        }
        EXPECT_FALSE(fields.at(6).isEmpty());
    }
}
