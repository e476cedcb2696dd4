// The barcode design object: its type table, type changes, the archive record (round trips and
// damaged records), drawing through the drawing context (decoded by zbarimg / dmtxread), the
// on-screen placeholder, the per-label value cycle and its editing geometry.
#include "BarcodeClasses.h"
#include "BarcodeSymbolCases.h"
#include "BarcodeTestSupport.h"
#include "Barcode_Code128.h"
#include "Barcode_Code39.h"
#include "Barcode_Code39_Ext.h"
#include "Barcode_DataMatrix.h"
#include "Barcode_EAN13.h"
#include "Barcode_EAN8.h"
#include "Barcode_ISBN13.h"
#include "Barcode_QRCode.h"
#include "Barcode_UPCA.h"
#include "Barcode_UPCE.h"
#include "Barcode_i2of5.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"
#include "CFTBarCode.h"
#include "FTComponentFactory.h"
#include "FTComponentWrapper.h"
#include "FTHelpers.h"
#include "FTModelHooks.h"
#include "TestSupport.h"
#include "TextEncoding.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

using namespace lw;

namespace {

// Swallows the warnings that damaged records are meant to produce.
class QuietLog
{
public:
    // qInstallMessageHandler replaces the handler for the whole process and returns the one it
    // displaced. Until the destructor runs, Qt messages from any thread are dropped, not only
    // those from the object under test.
    QuietLog()
        : m_previous(
              qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}))
    {
    }
    // Puts back the handler found at construction. Nested instances therefore have to end in
    // reverse order, which scoping them as locals gives; otherwise an outer handler would be
    // replaced by an inner one.
    ~QuietLog() { qInstallMessageHandler(m_previous); }
    // A copy would hold the same previous handler and reinstall it when it ended, possibly while
    // the original should still be silencing messages.
    QuietLog(const QuietLog &) = delete;
    QuietLog &operator=(const QuietLog &) = delete;

private:
    QtMessageHandler m_previous;
};

// Logs each change notice as one string, such as "will sizeY" and then "did sizeY", in order of
// arrival. A test can compare the whole list and so check which keys were announced, how often,
// and that "will" came before "did".
class RecordingWrapper : public FTComponentWrapper
{
public:
    void willChangeValueForKey(const QString &key) override
    {
        log << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const QString &key) override { log << QStringLiteral("did ") + key; }
    const void *documentWindowController() const override { return nullptr; }
    QStringList log;
};

// Encodes text the way the given barcode type stores it, so the result can be passed to
// setDataValue or compared with dataValue. The same text gives different bytes for different
// types. Text the encoding can't express fails the calling test, but the function still returns
// what encode produced.
QByteArray bytesFor(barcodeTypes type, const QString &text)
{
    bool ok = false;
    const QByteArray bytes = TextEncoding::encode(text, CFTBarCode::dataTextEncoding(type), &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return bytes;
}

// Serializes into an archive opened for writing (first argument true) and returns the XML text.
// Two records can then be compared byte for byte, which also covers fields that a test doesn't
// read back one at a time.
QByteArray writeRecord(CFTBarCode &object)
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    EXPECT_TRUE(object.Serialize(archive, nullptr));
    return archive.toXml();
}

// Gives the record as a property list instead of XML, so that a test can remove or replace single
// keys before reading it back. The result of Serialize is not checked here, unlike in writeRecord;
// callers judge the record itself.
PropertyList recordOf(CFTBarCode &object)
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    object.Serialize(archive, nullptr);
    return archive.Dettach();
}

// The object the reading factory makes of a record, or null.
std::unique_ptr<CFTBarCode> readRecord(const PropertyList &record)
{
    // The first argument, false, opens the archive for reading; Attach then supplies the record
    // that SerializeFromArchive takes its values from, so it has to come first.
    CDDArchive archive(false, kPackageTypeInline, CDDString());
    archive.Attach(record);
    std::unique_ptr<CFTComponent> object(
        CFTComponent::SerializeFromArchive(archive, nullptr, nullptr));
    // The factory returns the base class, so the cast decides the outcome. If the object is
    // missing or of another class, barcode is null, and whatever was made is deleted by the first
    // unique_ptr at the end of the function.
    auto *barcode = dynamic_cast<CFTBarCode *>(object.get());
    if (barcode) {
        // Ownership is given up here only after the cast has succeeded. Without the release, both
        // unique_ptrs would own the same object and it would be deleted twice.
        object.release();
    }
    return std::unique_ptr<CFTBarCode>(barcode);
}

// Parses the XML in one archive and hands its dictionary to the overload above, which attaches it
// to a second one. A parse failure marks the test as failed but doesn't stop the read.
std::unique_ptr<CFTBarCode> readRecord(const QByteArray &xml)
{
    CDDArchive archive(false, kPackageTypeInline, CDDString());
    EXPECT_TRUE(archive.fromXml(xml));
    return readRecord(archive.dictionary());
}

// The object drawn through the drawing context into an image of its turned frame, at
// `pixelsPerPoint`, with a white margin all round.
QImage renderObject(CFTBarCode &object, double pixelsPerPoint, bool forOutput, int margin = 40)
{
    // GetDrawRect fills in the bounds of the frame after turning, which can reach beyond the
    // object's own origin and size. The image is sized from them: a turned frame of 100 by 50
    // points at 2 pixels per point with a margin of 40 gives 280 by 180 pixels.
    double left = 0, top = 0, right = 0, bottom = 0;
    object.GetDrawRect(&left, &top, &right, &bottom, false, false);
    const int width = int(std::ceil((right - left) * pixelsPerPoint)) + 2 * margin;
    const int height = int(std::ceil((bottom - top) * pixelsPerPoint)) + 2 * margin;
    // An empty frame with no margin would give a size of zero and so a null image, which a
    // QPainter can't paint on. One pixel is the least that works.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // QPainter applies the transformation set last to a point first. A point is moved by (-left,
    // -top), then scaled, then shifted by the margin, so the margin stays in pixels whatever the
    // scale. In another order the margin would be scaled or the frame would miss the image.
    painter.translate(margin, margin);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    painter.translate(-left, -top);
    // Whether this is screen or output drawing is told twice, here as !forOutput and again in the
    // call to Draw. Both come from the same parameter so that they can't disagree.
    CDDDrawer drawer(&painter, !forOutput);
    // Has to match the painter's scale above, since the drawer is told the scale separately.
    drawer.mdScale = pixelsPerPoint;
    object.Draw(&drawer, false, false, forOutput);
    // Ends painting before the image leaves the function, so that the caller gets an image no
    // painter is still attached to.
    painter.end();
    return image;
}

// Four pixels per module, whatever the symbology's module width.
QImage renderForDecoding(CFTBarCode &object)
{
    // The scale is pixels per point, so dividing by the module width makes each module four pixels
    // wide. For a module of 0.72 points the scale is about 5.56, and for one of 2.16 points about
    // 1.85.
    return renderObject(object, 4.0 / object.barcode()->moduleWidth(), true);
}

struct PixelCount {
    int dark = 0;
    int red = 0;
};

// Sorts pixels by fixed limits. Pure red counts as red and black as dark, while white, light greys
// and half-blended edge pixels such as (120, 0, 0) count as neither. The two counts are therefore
// lower bounds for what was drawn and needn't add up to the image's area.
PixelCount countPixels(const QImage &image)
{
    PixelCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 100 && c.blue() < 100) {
                ++count.red;
            } else if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
                ++count.dark;
            }
        }
    }
    return count;
}

using lwtest::kSymbols;
using lwtest::SymbolCase;


// Data Matrix symbols go to dmtxread and the others to zbarimg, with the arguments the case
// supplies for its symbology.
std::optional<QByteArray> decode(const SymbolCase &c, const QImage &image)
{
    return c.dataMatrix ? lwtest::dmtxDecode(image) : lwtest::zbarDecode(image, c.zbarArgs);
}

// Both programs are required together. With only one of them installed, the decoding tests skip
// altogether instead of covering half of the symbologies.
bool haveDecoders()
{
    return lwtest::hasProgram(QStringLiteral("zbarimg")) &&
           lwtest::hasProgram(QStringLiteral("dmtxread"));
}

// Builds an object of the case's type holding the case's text, placed away from the page origin. A
// barcode can refuse a value and keep its old one, so the value is read back here; otherwise a
// refusal would only show up later as a wrong decoding.
std::unique_ptr<CFTBarCode> objectFor(const SymbolCase &c)
{
    auto object = std::make_unique<CFTBarCode>(c.type, 30.0, 20.0);
    const QByteArray bytes = bytesFor(c.type, c.text);
    object->getBarcode()->setDataValue(bytes);
    EXPECT_EQ(object->barcode()->dataValue(), bytes) << c.name;
    return object;
}

// Registers the barcode classes before each test, because readRecord relies on the component
// factory to make the object.
class BarcodeObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { registerBarcodeClasses(); }
};

// The parameterized counterpart of the fixture above: each TEST_P on it runs once for every entry
// of kSymbols. It repeats the registration because it doesn't derive from the other fixture.
class SymbolTest : public ::testing::TestWithParam<SymbolCase>
{
protected:
    void SetUp() override { registerBarcodeClasses(); }
};

} // namespace

// --- type table ------------------------------------------------------------------------------

TEST_F(BarcodeObjectTest, EachTypeMakesItsSymbologyWithItsDefaults)
{
    struct Row {
        barcodeTypes type;
        // A type_info can't be copied, so the row holds a reference. The objects that typeid
        // refers to live until the program ends, so the reference stays valid.
        const std::type_info &kind;
        int mode; // -1: not a matrix symbol
        double moduleWidth;
        QByteArray text;
        bool humanReadable;
        quint32 encoding;
    };
    const quint32 roman = TextEncoding::MacOSRoman;
    const Row rows[] = {
        {0, typeid(Barcode_Code128), -1, 0.72, "Code 128", true, roman},
        {1, typeid(Barcode_Code39), -1, 0.72, "Code39", true, roman},
        {2, typeid(Barcode_Code39_Ext), -1, 0.72, "Code39 Extended", true, roman},
        {3, typeid(Barcode_i2of5), -1, 0.72, "111111111", true, roman},
        {4, typeid(Barcode_EAN13), -1, 0.936, "111111111111", true, roman},
        {5, typeid(Barcode_EAN8), -1, 0.936, "1111111", true, roman},
        {6, typeid(Barcode_UPCA), -1, 0.936, "11111111111", true, roman},
        {7, typeid(Barcode_UPCE), -1, 0.936, "111111", true, roman},
        {8, typeid(Barcode_ISBN13), -1, 0.936, "978111111111", true, roman},
        {9, typeid(Barcode_DataMatrix), 0, 2.16, "DataMatrix", false, roman},
        {10, typeid(Barcode_QRCode), Barcode_QRCode::kModeKanji, 2.16, "QR Code", false,
         TextEncoding::ShiftJIS},
        {11, typeid(Barcode_QRCode), Barcode_QRCode::kModeEightBit, 2.16, "QR Code", false,
         TextEncoding::UTF8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        CFTBarCode object(row.type, 12.0, 34.0);
        const Barcode *b = object.barcode();
        ASSERT_NE(b, nullptr);
        // Applied to a dereferenced polymorphic pointer, typeid names the object's actual class
        // and matches that class exactly. A dynamic_cast would also accept a class derived from
        // the expected one.
        EXPECT_TRUE(typeid(*b) == row.kind);
        EXPECT_EQ(object.typeOfBarcode(), row.type);
        // Types 10 and 11 share the class Barcode_QRCode, so the mode is what tells them apart.
        // Rows with -1 have to be skipped because a dynamic_cast to a reference throws
        // std::bad_cast when the object is of another kind.
        if (row.mode >= 0) {
            EXPECT_EQ(dynamic_cast<const Barcode_Matrix &>(*b).mode(), row.mode);
        }
        EXPECT_NEAR(b->moduleWidth(), row.moduleWidth, 1e-12);
        EXPECT_EQ(b->dataValue(), row.text);
        EXPECT_EQ(b->haveHumanReadableText(), row.humanReadable);
        EXPECT_EQ(CFTBarCode::dataTextEncoding(row.type), row.encoding);
        EXPECT_FALSE(b->constrainStandard());
        EXPECT_GE(b->imageHeight(), b->minImageHeight()); // starts at its standard height

        // The object's frame is the barcode's; the rest is the component's.
        EXPECT_EQ(object.GetSizeX(), b->GetSizeX());
        EXPECT_EQ(object.GetSizeY(), b->GetSizeY());
        EXPECT_GT(object.GetSizeX(), 0.0);
        EXPECT_GT(object.GetSizeY(), 0.0);
        // The origin is what was passed to the constructor, while the size came from the barcode;
        // together they show that the constructor doesn't shift the object when it takes on the
        // barcode's size.
        EXPECT_EQ(object.GetOriginX(), 12.0);
        EXPECT_EQ(object.GetOriginY(), 34.0);
        EXPECT_EQ(int(object.GetAlignment()), 64);
        EXPECT_EQ(object.getClassID(), 26);
        EXPECT_EQ(object.GetMenuAllowMask(), 256);
        EXPECT_FALSE(object.haveIterator());
        EXPECT_TRUE(object.canRotate() && object.canFlipX() && object.canFlipY());
        EXPECT_TRUE(object.canChangeTextStyle() && object.canAlignVertically());
    }
}

// The table runs from 0 to 11, so -1 and 12 are the nearest values outside it, and 1000 and
// INT_MIN lie far away. The constructor, setTypeOfBarcode and changeTypeOfBarcodeKeepingSettings
// each have to throw before anything is replaced.
TEST_F(BarcodeObjectTest, TypesOutsideTheTableAreRefusedWithoutLosingTheBarcode)
{
    for (barcodeTypes bad : {-1, 12, 1000, INT_MIN}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CFTBarCode(bad, 0, 0), CFTBarCode::NotAllowedTypeOfBarcodeException);

        CFTBarCode object(CFTBarCode::kEAN8, 0, 0);
        const Barcode *before = object.barcode();
        EXPECT_THROW(object.setTypeOfBarcode(bad), CFTBarCode::NotAllowedTypeOfBarcodeException);
        EXPECT_THROW(object.changeTypeOfBarcodeKeepingSettings(bad),
                     CFTBarCode::NotAllowedTypeOfBarcodeException);
        // Compares addresses, not contents: after two refused changes the object still holds the
        // very same barcode, so pointers taken earlier remain good.
        EXPECT_EQ(object.barcode(), before);
        EXPECT_EQ(object.typeOfBarcode(), CFTBarCode::kEAN8);
    }

    // A Data Matrix in another encodation matches no type.
    CFTBarCode object(CFTBarCode::kDataMatrix, 0, 0);
    // The type is worked out from the barcode's present state and not from a remembered number.
    // Changing the mode alone, without telling the object, is therefore enough to make
    // typeOfBarcode throw.
    dynamic_cast<Barcode_DataMatrix *>(object.getBarcode())
        ->setMode(Barcode_DataMatrix::kAutomaticMode);
    EXPECT_THROW(object.typeOfBarcode(), CFTBarCode::NotAllowedTypeOfBarcodeException);
    // Writing such an object still works; it only leaves the type out.
    QuietLog quiet;
    // typeOfBarcode throws for this object, yet Serialize has to complete without letting the
    // exception out. The record then lacks the type key, and a reader falls back to the type the
    // factory makes.
    const PropertyList record = recordOf(object);
    EXPECT_FALSE(record.contains(QString::fromLatin1(key_BarcodeType)));
}

// --- type changes ----------------------------------------------------------------------------

TEST_F(BarcodeObjectTest, TypeChangeKeepsTheUsersSettingsAndResetsTheRest)
{
    CFTBarCode object(CFTBarCode::kCode39, 100.0, 80.0);
    object.setFlipY(true);
    object.SetAlignment(textAlignment(64));
    Barcode *b = object.getBarcode();
    // The width is set to 1.25 times the nominal one. A type change carries over this ratio and
    // not the absolute width, since symbologies differ in nominal width: 1.25 means 0.9 points at
    // a nominal 0.72, but 1.17 at 0.936.
    b->setModuleWidth(0.72 * 1.25);
    b->setConstrainStandard(true);
    b->setInputType(Barcode::InputCounter);
    b->setDataValue("AB-12");
    // "AB" is valid for Code 39 but not for Interleaved 2 of 5, which encodes digits only. It sits
    // between two valid entries so that the check further down shows that one bad entry is dropped
    // without losing those around it.
    b->setDataArray({QStringLiteral("1234"), QStringLiteral("AB"), QStringLiteral("5678")});
    b->setHaveChecksum(true);
    b->setHaveHumanReadableText(false);
    b->setStartNumber(7);
    b->setIncrement(3);
    b->setZerosDigits(4);
    QFont big = b->font();
    big.setPointSizeF(17.0);
    b->setFont(big);
    // Each of the five options differs from what is expected for a reset one, so the checks can
    // tell them apart: the file and column survive the type change, while delimiter, encoding and
    // the first-row setting go back to their defaults.
    b->setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/data/list.csv"), QStringLiteral(";"), 2u, TextEncoding::MacOSRoman, true));
    // Confirms that Code 39 took all three entries. Only then does a shorter list after the type
    // change say something about the change itself.
    ASSERT_EQ(b->dataArray().size(), 3);

    object.changeTypeOfBarcodeKeepingSettings(CFTBarCode::kInterleaved2of5);
    // A newly built barcode of the target symbology supplies the expected defaults, so the checks
    // keep up if those defaults are altered.
    const Barcode_i2of5 fresh(nullptr);
    const Barcode *now = object.barcode();
    EXPECT_EQ(object.typeOfBarcode(), CFTBarCode::kInterleaved2of5);
    // Kept.
    EXPECT_TRUE(now->constrainStandard());
    EXPECT_NEAR(now->moduleWidth() / now->moduleWidthNominal(), 1.25, 1e-12);
    EXPECT_EQ(now->inputType(), Barcode::InputCounter);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its comma and pass EXPECT_EQ too many arguments.
    EXPECT_EQ(now->dataArray(), (QList<QByteArray>{"1234", "5678"})); // only what validates
    EXPECT_TRUE(now->haveChecksum());
    EXPECT_FALSE(now->haveHumanReadableText());
    EXPECT_EQ(now->getStartNumber(), 7);
    EXPECT_EQ(now->getIncrement(), 3);
    EXPECT_EQ(now->ftOpenFileDataOptions()->file(), QStringLiteral("/data/list.csv"));
    EXPECT_EQ(now->ftOpenFileDataOptions()->column(), 2u);
    // The new symbology's defaults.
    EXPECT_EQ(now->dataValue(), fresh.dataValue()); // "AB-12" is no Interleaved 2 of 5 data
    EXPECT_EQ(now->getZerosDigits(), 1u);
    EXPECT_FALSE(now->haveBearerBar());
    EXPECT_TRUE(now->ftOpenFileDataOptions()->delimiter().isEmpty());
    EXPECT_EQ(now->ftOpenFileDataOptions()->encoding(), quint32(TextEncoding::UTF8));
    EXPECT_FALSE(now->ftOpenFileDataOptions()->skipFirstRow());
    EXPECT_EQ(now->font().family(), fresh.font().family());
    EXPECT_NE(now->font().pointSizeF(), 17.0);
    // The object keeps its place and orientation.
    EXPECT_EQ(object.GetOriginX(), 100.0);
    EXPECT_EQ(object.GetOriginY(), 80.0);
    EXPECT_TRUE(object.IsFlipY());
    EXPECT_EQ(int(object.GetAlignment()), 64);

    // Bearer bars and the bar height are the new type's too.
    Barcode *i25 = object.getBarcode();
    // The barcode is fetched again because b belongs to the Code 39 barcode that the type change
    // replaced. The standard constraint was carried over as true, so it is switched off before the
    // height is set.
    i25->setConstrainStandard(false);
    i25->setHaveBearerBar(true);
    i25->setImageHeight(123.0);
    object.changeTypeOfBarcodeKeepingSettings(CFTBarCode::kCode39);
    const Barcode_Code39 freshCode39(nullptr);
    EXPECT_FALSE(object.barcode()->haveBearerBar());
    EXPECT_EQ(object.barcode()->imageHeight(), freshCode39.imageHeight());
    // Going back to the earlier type doesn't bring back its earlier bearer bars. Nothing of the
    // dropped settings is remembered between changes.
    object.changeTypeOfBarcodeKeepingSettings(CFTBarCode::kInterleaved2of5);
    EXPECT_FALSE(object.barcode()->haveBearerBar());
}

// The stored value is bytes in the old type's encoding, so a type change has to decode it to text
// and encode it again. Copying the bytes would be wrong: the five characters of the first case
// take 10 bytes in Shift JIS and 15 in UTF-8. A value that the new encoding or symbology can't
// take is dropped for the new type's default.
TEST_F(BarcodeObjectTest, TypeChangeCarriesTheValueAcrossTextEncodings)
{
    struct Case {
        barcodeTypes from;
        barcodeTypes to;
        QString text;
        std::optional<QString> kept; // nullopt: the new type's default stays
    };
    const Case cases[] = {
        {CFTBarCode::kQRCodeKanji, CFTBarCode::kQRCodeEightBit, QStringLiteral("漢字テスト"),
         QStringLiteral("漢字テスト")},
        {CFTBarCode::kQRCodeEightBit, CFTBarCode::kQRCodeKanji, QStringLiteral("ラベル 123"),
         QStringLiteral("ラベル 123")},
        // No Shift JIS for the snowman: refused.
        {CFTBarCode::kQRCodeEightBit, CFTBarCode::kQRCodeKanji, QStringLiteral("Snow ☃"),
         std::nullopt},
        {CFTBarCode::kQRCodeEightBit, CFTBarCode::kCode128, QStringLiteral("ABC 123"),
         QStringLiteral("ABC 123")},
        {CFTBarCode::kCode128, CFTBarCode::kDataMatrix, QStringLiteral("x=[1]"),
         QStringLiteral("x=[1]")},
        // Letters are no EAN data: refused.
        {CFTBarCode::kCode128, CFTBarCode::kEAN13, QStringLiteral("Hello"), std::nullopt},
        {CFTBarCode::kCode128, CFTBarCode::kEAN13, QStringLiteral("590123412345"),
         QStringLiteral("590123412345")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CFTBarCode object(c.from, 0, 0);
        object.getBarcode()->setDataValue(bytesFor(c.from, c.text));
        // Stops the test if the starting type refused the value, since the change would then carry
        // over a default and prove nothing.
        ASSERT_EQ(object.barcode()->dataValue(), bytesFor(c.from, c.text));
        object.changeTypeOfBarcodeKeepingSettings(c.to);
        EXPECT_EQ(object.typeOfBarcode(), c.to);
        if (c.kept) {
            EXPECT_EQ(object.barcode()->dataValue(), bytesFor(c.to, *c.kept));
        } else {
            // The expected default comes from a new object of the target type. For "Hello" turned
            // into EAN-13 that is "111111111111".
            EXPECT_EQ(object.barcode()->dataValue(), CFTBarCode(c.to, 0, 0).barcode()->dataValue());
        }
    }
}

// Sets the type the object already has. The call still builds a new barcode with default value and
// input type, so it is no shortcut for an unchanged type, while origin, angle and alignment belong
// to the component and stay.
TEST_F(BarcodeObjectTest, SetTypeOfBarcodeStartsFromTheSymbologysDefaults)
{
    CFTBarCode object(CFTBarCode::kCode128, 5, 6);
    object.getBarcode()->setDataValue("Something else");
    object.getBarcode()->setInputType(Barcode::InputCounter);
    object.SetAngle(0.5);
    object.SetAlignment(textAlignment(0x22));
    object.setTypeOfBarcode(CFTBarCode::kCode128);
    EXPECT_EQ(object.barcode()->dataValue(), "Code 128");
    EXPECT_EQ(object.barcode()->inputType(), Barcode::InputValue);
    EXPECT_EQ(object.GetOriginX(), 5.0);
    EXPECT_EQ(object.GetOriginY(), 6.0);
    EXPECT_EQ(object.GetAngle(), 0.5);
    EXPECT_EQ(int(object.GetAlignment()), 0x22);
}

// --- archive ---------------------------------------------------------------------------------

TEST_P(SymbolTest, RecordRoundTripsToTheSameBytes)
{
    const SymbolCase &c = GetParam();
    // 26 is the class ID that CFTBarCode reports. If the factory didn't know it, the reads below
    // could make no barcode object, so the test stops here with a clearer message.
    ASSERT_TRUE(FTComponentFactory::isRegistered(26));

    // A new object of the type, and one with a value, a frame and a counter of its own.
    auto plain = std::make_unique<CFTBarCode>(c.type, 0, 0);
    auto edited = objectFor(c);
    edited->SetAngle(-0.75);
    edited->setFlipX(true);
    edited->SetAlignment(textAlignment(0x21));
    Barcode *b = edited->getBarcode();
    b->setInputType(Barcode::InputCounter);
    b->setStartNumber(-40);
    // The negative start and an increment too large for 32 bits would not survive a reader that
    // used a narrower or unsigned number.
    b->setIncrement(1000000000000LL);
    b->setZerosDigits(6);
    b->setDataArray({QStringLiteral("1234"), QStringLiteral("5678")});

    // Runs the untouched object and the edited one through the same steps: write, read, compare
    // fields, write again. The untouched one covers a record made of defaults.
    for (CFTBarCode *object : {plain.get(), edited.get()}) {
        const QByteArray first = writeRecord(*object);
        auto read = readRecord(first);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->typeOfBarcode(), c.type);
        EXPECT_EQ(read->barcode()->dataValue(), object->barcode()->dataValue());
        EXPECT_EQ(read->barcode()->dataArray(), object->barcode()->dataArray());
        EXPECT_EQ(read->barcode()->inputType(), object->barcode()->inputType());
        EXPECT_EQ(int(read->GetAlignment()), int(object->GetAlignment()));
        EXPECT_TRUE(anglesEqual(read->GetAngle(), object->GetAngle()));
        EXPECT_EQ(read->IsFlipX(), object->IsFlipX());
        // Sizes are compared with a tolerance because the record holds numbers as text, which can
        // round them. The rounding must not build up, though: the second record has to equal the
        // first exactly.
        EXPECT_NEAR(read->GetSizeX(), object->GetSizeX(), 0.01);
        EXPECT_NEAR(read->GetSizeY(), object->GetSizeY(), 0.01);
        // Also covers the fields without a check of their own, such as start number, increment and
        // digits: one lost or altered in reading would make the second record differ. Comparing as
        // std::string makes a failure print readable text.
        EXPECT_EQ(writeRecord(*read).toStdString(), first.toStdString());
    }
}

// The alignment is set to 2 and the type to EAN-13, neither of which the reader starts with.
// Getting 64 and Code 39 back therefore shows that an absent key leaves the constructor's choice
// alone, while keys still present, such as the one giving the origin, are applied.
TEST_F(BarcodeObjectTest, RecordsWithMissingKeysKeepTheConstructorsChoices)
{
    CFTBarCode object(CFTBarCode::kEAN13, 3, 4);
    object.SetAlignment(textAlignment(2));
    PropertyList record = recordOf(object);
    record.remove(QString::fromLatin1(key_BarcodeType));
    record.remove(QString::fromLatin1(key_HorizontalAlignment));
    auto read = readRecord(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->typeOfBarcode(), CFTBarCode::kCode39); // what the factory makes
    EXPECT_EQ(int(read->GetAlignment()), 64);
    EXPECT_EQ(read->GetOriginX(), 3.0);
}

TEST_F(BarcodeObjectTest, DamagedRecordsReadWithoutCrashing)
{
    // One damaged entry in an otherwise good record. The record is made from an object of `type`,
    // then `value` is stored under `key`, so that each case tests a single fault. An unusable type
    // ends as Code 39, the one the factory starts with; the other faults leave the type as it was.
    struct Damage {
        const char *name;
        barcodeTypes type;
        const char *key;
        PropertyList value;
        barcodeTypes readType; // the type the object ends with
        bool counter = false;  // read with the counter on, so the labels run through it
    };
    const auto text = [](const char *s) { return PropertyList::string(QString::fromUtf8(s)); };
    const Damage cases[] = {
        {"type too large", 0, key_BarcodeType, text("99"), CFTBarCode::kCode39},
        {"type negative", 4, key_BarcodeType, text("-1"), CFTBarCode::kCode39},
        {"type not a number", 4, key_BarcodeType, text("QR"), CFTBarCode::kCode39},
        {"type not a string", 4, key_BarcodeType, PropertyList::dictionary(), CFTBarCode::kCode39},
        {"module width NaN", 0, key_BarcodeModuleWidth, text("nan"), 0},
        {"module width negative", 1, key_BarcodeModuleWidth, text("-3.000"), 1},
        {"module width infinite", 4, key_BarcodeModuleWidth, text("inf"), 4},
        {"module width enormous", 3, key_BarcodeModuleWidth, text("1e300"), 3},
        {"module width zero", 10, key_BarcodeModuleWidth, text("0.000"), 10},
        {"bar height NaN", 0, key_BarcodeHeight, text("nan"), 0},
        {"bar height negative", 5, key_BarcodeHeight, text("-50.000"), 5},
        {"input type unknown", 0, key_BarcodeInputType, text("7"), 0},
        {"value not encodable", 0, key_BarcodeDataValue, text("\xC3\xA9\xC3\xA9"), 0},
        {"value too long for QR", 11, key_BarcodeDataValue,
         PropertyList::string(QString(5000, QLatin1Char('x'))), 11},
        {"value too long for Data Matrix", 9, key_BarcodeDataValue,
         PropertyList::string(QString(4000, QLatin1Char('x'))), 9},
        {"EAN value with letters", 4, key_BarcodeDataValue, text("12345abc1234"), 4},
        {"data list not an array", 0, key_BarcodeDataArray, text("oops"), 0},
        {"digits enormous", 0, key_DigitsCount, text("4000000000"), 0, true},
        {"counter start at the top", 0, key_StartNumber, text("9223372036854775807"), 0, true},
        {"alignment garbage", 0, key_HorizontalAlignment, text("1234567"), 0},
        {"bounds garbage", 0, key_Bounds, text("{{nan, 1}, {-5, inf}}"), 0},
        {"font garbage", 0, key_BarcodeFont, PropertyList::data(QByteArray("not a font")), 0},
    };
    // Lasts to the end of the test, so it covers the reading as well as the drawing and rewriting
    // in the loop.
    QuietLog quiet;
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        CFTBarCode original(c.type, 10, 10);
        PropertyList record = recordOf(original);
        record.insert(QString::fromLatin1(c.key), c.value);
        if (c.counter) {
            // Input type "2" turns the counter on. It is written after the damaged value so that
            // the digit count and start number cases really use their value when a label is drawn.
            record.insert(QString::fromLatin1(key_BarcodeInputType), text("2"));
        }
        auto read = readRecord(record);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->typeOfBarcode(), c.readType);
        // A comparison with NaN is false, so the lower limit alone would already reject it, but
        // infinity would pass; isfinite excludes both.
        EXPECT_TRUE(std::isfinite(read->GetSizeX()) && read->GetSizeX() >= 0.0);
        EXPECT_TRUE(std::isfinite(read->GetSizeY()) && read->GetSizeY() >= 0.0);
        // A finite size isn't enough: a module width of 1e300 must be brought down as well.
        // renderObject converts the frame's size to int and allocates an image from it, and
        // converting a double that is out of range for int is undefined.
        EXPECT_LT(read->GetSizeX(), 1e5);
        EXPECT_LT(read->GetSizeY(), 1e5);
        EXPECT_TRUE(std::isfinite(read->GetOriginX()) && std::isfinite(read->GetOriginY()));
        // Draws once as for the screen and once as for output, since the two take different paths
        // when a value can't be drawn. The images aren't looked at; drawing has to finish without
        // a crash.
        renderObject(*read, 1.0, false);
        renderObject(*read, 1.0, true);
        read->Reset();
        // Label 3 lies two steps past the start. With the start at 9223372036854775807 the counter
        // would leave the 64-bit range, so this reaches the overflow handling that label 1
        // doesn't.
        read->SetValue(3);
        renderObject(*read, 1.0, true);
        read->Reset();
        // Whatever was read can also be written again, so an object made from a damaged record can
        // still be saved.
        EXPECT_FALSE(writeRecord(*read).isEmpty());
    }
}

// --- drawing ---------------------------------------------------------------------------------

TEST_P(SymbolTest, DrawsADecodableSymbolThroughTheDrawer)
{
    if (!haveDecoders()) {
        GTEST_SKIP() << "zbarimg or dmtxread not installed";
    }
    const SymbolCase &c = GetParam();
    auto object = objectFor(c);
    EXPECT_EQ(decode(c, renderForDecoding(*object)), c.decoded);

    // Turned half around (both flips) the symbol still reads, and it covers the same frame.
    object->setFlipX(true);
    object->setFlipY(true);
    // Mirroring in both directions equals a half turn, which keeps the symbol's handedness. A
    // single flip would give a true mirror image, which not every symbology can be read from.
    EXPECT_EQ(decode(c, renderForDecoding(*object)), c.decoded);
}

// Creates one run of each SymbolTest test per entry of kSymbols. The last argument names the runs
// after the case, so the names have to be unique and made of letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Types, SymbolTest, ::testing::ValuesIn(kSymbols),
                         [](const ::testing::TestParamInfo<SymbolCase> &info) {
                             return std::string(info.param.name);
                         });

// Checks each pose in up to three ways: by decoding where the decoders can manage it, by mapping
// dark pixels back into the unturned frame, and, for unturned poses, by comparing with a mirrored
// plain drawing. The frame check works for every pose.
TEST_F(BarcodeObjectTest, TurnsAndMirrorsInsideItsFrame)
{
    if (!haveDecoders()) {
        GTEST_SKIP() << "zbarimg or dmtxread not installed";
    }
    struct Pose {
        double angle;
        bool flipX;
        bool flipY;
    };
    const Pose poses[] = {
        {0.0, true, false},       {0.0, false, true},  {kFTPi / 2, false, false},
        {kFTPi / 2, true, false}, {0.6, false, false}, {0.6, true, false},
        {-2.0, false, true},
    };
    // The two cases are picked by their position, so reordering kSymbols changes what this test
    // covers.
    for (const SymbolCase &c : {kSymbols[0], kSymbols[10]}) {
        for (const Pose &pose : poses) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(pose.angle) +
                         (pose.flipX ? " flipX" : "") + (pose.flipY ? " flipY" : ""));
            auto object = objectFor(c);
            object->SetAngle(pose.angle);
            object->setFlipX(pose.flipX);
            object->setFlipY(pose.flipY);
            // zbarimg scans rows and columns only, and a QR symbol mirrored once reads as no
            // symbol: only the frame is checked for those poses.
            const bool mirrored = pose.flipX != pose.flipY;
            const double quarterTurns = pose.angle / (kFTPi / 2);
            // The exact comparison is sound because the poses use the same expression, kFTPi / 2,
            // which divides to exactly 1. An angle of 0.6 gives about 0.38 and -2.0 about -1.27,
            // so those poses aren't decoded.
            const bool upright = quarterTurns == std::round(quarterTurns);
            if (upright && !(mirrored && c.type == CFTBarCode::kQRCodeKanji)) {
                EXPECT_EQ(decode(c, renderForDecoding(*object)), c.decoded);
            }

            // Every dark pixel lies inside the turned frame.
            const double s = 2.0;
            const int margin = 10;
            const QImage image = renderObject(*object, s, true, margin);
            double left = 0, top = 0, right = 0, bottom = 0;
            object->GetDrawRect(&left, &top, &right, &bottom, false, false);
            // The object turns about the centre of its unturned frame, so this is the point to
            // turn the pixels back around.
            const double cx = object->GetOriginX() + object->GetSizeX() / 2;
            const double cy = object->GetOriginY() + object->GetSizeY() / 2;
            int outside = 0;
            int dark = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Skips light pixels, including the paler part of the smoothed edges, so faint
                    // blending outside the frame isn't counted as drawing.
                    if (qGray(image.pixel(x, y)) > 100) {
                        continue;
                    }
                    ++dark;
                    // Reverses the mapping in renderObject for the pixel's centre: take off the
                    // margin, divide by the scale, add the frame's corner. With margin 10 and
                    // scale 2, pixel 10 lies at left + 0.25 points.
                    double px = (x + 0.5 - margin) / s + left;
                    double py = (y + 0.5 - margin) / s + top;
                    // Turning the pixel back by the negative angle lets the check below compare
                    // with the upright frame's four sides instead of with slanted edges.
                    rotatePoint(&px, &py, -object->GetAngle(), cx, cy);
                    const double slack = 1.0; // a pixel of antialiasing
                    if (px < object->GetOriginX() - slack ||
                        px > object->GetOriginX() + object->GetSizeX() + slack ||
                        py < object->GetOriginY() - slack ||
                        py > object->GetOriginY() + object->GetSizeY() + slack) {
                        ++outside;
                    }
                }
            }
            // Guards the check that follows: a blank image would have no pixels outside the frame
            // either.
            EXPECT_GT(dark, 100);
            EXPECT_EQ(outside, 0);

            // Unturned, a flip is the plain drawing mirrored within the frame.
            if (pose.angle == 0.0) {
                // Has to be drawn before the flips are cleared below, because the expected image
                // is made from the same object without them.
                const QImage flipped = renderObject(*object, s, true, margin);
                object->setFlipX(false);
                object->setFlipY(false);
                // Mirroring the whole image stands in for mirroring the frame, because the margin
                // is equal on all sides. The match isn't exact, as the size is rounded up: 50.3
                // points at scale 2 make 100.6 pixels in an area of 101, which puts the two
                // centres 0.2 pixels apart.
                const QImage expected =
                    renderObject(*object, s, true, margin).mirrored(pose.flipX, pose.flipY);
                ASSERT_EQ(flipped.size(), expected.size());
                // Frames a fraction of a pixel wide put the mirror line between pixels: a pixel
                // matches when one of its neighbours in the expected image does.
                const auto matches = [&](int x, int y) {
                    const int gray = qGray(flipped.pixel(x, y));
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            // Clamping keeps the neighbours of border pixels inside the image;
                            // reading outside it would be invalid.
                            const int ex = std::clamp(x + dx, 0, expected.width() - 1);
                            const int ey = std::clamp(y + dy, 0, expected.height() - 1);
                            // Grey values may differ by up to 64 of 255, which allows for smoothed
                            // edges that fall differently in the two drawings while black against
                            // white still counts as a difference.
                            if (std::abs(gray - qGray(expected.pixel(ex, ey))) <= 64) {
                                return true;
                            }
                        }
                    }
                    return false;
                };
                int differing = 0;
                for (int y = 0; y < flipped.height(); ++y) {
                    for (int x = 0; x < flipped.width(); ++x) {
                        differing += !matches(x, y);
                    }
                }
                // Allows fewer than one pixel in 200 to differ, rounded down: an image of 300 by
                // 100 pixels has to stay under 150.
                EXPECT_LT(differing, flipped.width() * flipped.height() / 200);
            }
        }
    }
}

// Each case reaches an undrawable state by its own route: an empty value, a file input with no
// entries, or a counter beyond its range. On screen the user gets a red cross in place of the
// symbol; output has to stay blank so that the cross is never printed.
TEST_F(BarcodeObjectTest, UndrawableValuesShowARedCrossOnScreenOnly)
{
    struct Case {
        const char *name;
        barcodeTypes type;
        std::function<void(Barcode &)> setup;
    };
    const Case cases[] = {
        {"empty Code 128", CFTBarCode::kCode128, [](Barcode &b) { b.setDataValue(""); }},
        {"empty data list", CFTBarCode::kEAN13,
         [](Barcode &b) { b.setInputType(Barcode::InputFile); }},
        {"counter past 64 bits", CFTBarCode::kCode39,
         [](Barcode &b) {
             b.setInputType(Barcode::InputCounter);
             // Starts at the largest 64-bit number, so the second label, index 1, has no value
             // that fits.
             b.setStartNumber(LLONG_MAX);
             b.setLabelIndex(1);
         }},
        {"empty QR Code", CFTBarCode::kQRCodeEightBit, [](Barcode &b) { b.setDataValue(""); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CFTBarCode object(c.type, 10, 10);
        c.setup(*object.getBarcode());
        const PixelCount screen = countPixels(renderObject(object, 3.0, false));
        EXPECT_GT(screen.red, 100);
        // No dark pixels means that neither bars nor readable text are drawn along with the cross.
        EXPECT_EQ(screen.dark, 0);
        // Both diagonals: the frame's centre is crossed.
        const QImage image = renderObject(object, 3.0, false, 0);
        // With a margin of 0 the image covers just the frame, so the image's middle is where the
        // diagonals meet.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_GT(centre.red(), 160);
        EXPECT_LT(centre.green(), 100);
        const PixelCount output = countPixels(renderObject(object, 3.0, true));
        EXPECT_EQ(output.red + output.dark, 0);
    }

    // A drawable value shows no cross.
    CFTBarCode good(CFTBarCode::kCode128, 10, 10);
    // The counterpart to the cases above: without it, an object that put a cross over every
    // barcode would pass.
    const PixelCount shown = countPixels(renderObject(good, 3.0, false));
    EXPECT_EQ(shown.red, 0);
    EXPECT_GT(shown.dark, 100);
}

// --- per-label values ------------------------------------------------------------------------

TEST_F(BarcodeObjectTest, PerLabelCycleShowsEachLabelsValue)
{
    // The counter shows start + (label - 1) * increment, padded with zeros to the digit count.
    // Here label 3 gives 5 + 2 * 10 = 25, shown as "0025".
    CFTBarCode counter(CFTBarCode::kCode128, 0, 0);
    Barcode *b = counter.getBarcode();
    b->setInputType(Barcode::InputCounter);
    b->setStartNumber(5);
    b->setIncrement(10);
    b->setZerosDigits(4);
    EXPECT_TRUE(counter.haveIterator());
    struct Label {
        int number;
        QByteArray text;
    };
    // The labels come out of order, so each value has to follow from the number and not from the
    // label before. Numbers below 1 count as label 1. INT_MAX gives 5 + 2147483646 * 10 =
    // 21474836465, which needs 64-bit arithmetic and shows that the four digits are a minimum
    // width and don't cut longer numbers.
    for (const Label &l :
         {Label{3, "0025"}, Label{1, "0005"}, Label{0, "0005"}, Label{INT_MIN, "0005"},
          Label{2, "0015"}, Label{INT_MAX, "21474836465"}}) {
        SCOPED_TRACE(l.number);
        counter.Reset();
        counter.Clear();
        counter.SetValue(l.number);
        // SetValue also ends the cleared state that Clear began, so the order matters: a Clear
        // after it would leave the label blank.
        EXPECT_FALSE(counter.isCleared());
        EXPECT_EQ(counter.barcode()->data(), l.text);
    }

    CFTBarCode list(CFTBarCode::kCode39, 0, 0);
    list.getBarcode()->setInputType(Barcode::InputFile);
    list.getBarcode()->setDataArray(
        {QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE")});
    // The list starts again after its last entry: label 4 takes index 3, which wraps to 0 and
    // gives "ONE".
    const QByteArray expected[] = {"ONE", "TWO", "THREE", "ONE", "TWO"};
    for (int n = 1; n <= 5; ++n) {
        list.SetValue(n);
        EXPECT_EQ(list.barcode()->data(), expected[n - 1]) << n;
    }
    list.Reset();
    EXPECT_EQ(list.barcode()->data(), "ONE");

    // A cleared object draws nothing, on screen either, until the next value.
    list.Clear();
    EXPECT_TRUE(list.isCleared());
    // Drawn as for the screen, since that is where a placeholder could appear; clearing is a state
    // of its own and suppresses the symbol even though the value is valid.
    EXPECT_EQ(countPixels(renderObject(list, 2.0, false)).dark, 0);
    list.SetValue(2);
    EXPECT_GT(countPixels(renderObject(list, 2.0, false)).dark, 100);
    list.Clear();
    list.Reset();
    // Reset ends the cleared state as SetValue does, so an object is visible again once a job is
    // over.
    EXPECT_GT(countPixels(renderObject(list, 2.0, false)).dark, 100);

    // The fixed value has no iterator.
    EXPECT_FALSE(CFTBarCode(CFTBarCode::kCode128, 0, 0).haveIterator());
}

TEST_F(BarcodeObjectTest, BarHeightIsRestoredAfterAPrintJob)
{
    // A constrained Code 39 grows its bars with the length of each label's value.
    CFTBarCode object(CFTBarCode::kCode39, 40, 50);
    // Anchors the bottom right corner, so the frame has to move as the bars grow and shrink, not
    // only change its height.
    object.SetAlignment(textAlignment(0x22)); // right, bottom
    Barcode *b = object.getBarcode();
    b->setInputType(Barcode::InputFile);
    b->setDataArray({QStringLiteral("A"), QString(30, QLatin1Char('W')), QStringLiteral("B")});
    b->setConstrainStandard(true);
    b->setImageHeight(30.0);
    const double designed = object.barcode()->imageHeight();
    // The constraint is already on and the first entry is short, so this shows that 30 is a height
    // the constraint leaves alone. The later growth is then due to the long value.
    ASSERT_EQ(designed, 30.0);

    // The document's cycle for each label; the long value comes between two short ones and
    // last.
    struct Label {
        int number;
        bool raised;
    };
    // Label 3 follows the long value, so it shows that a raised height isn't passed on to the next
    // label. Ending on label 2 leaves the height raised for the checks after the loop.
    for (const Label label : {Label{1, false}, Label{2, true}, Label{3, false}, Label{2, true}}) {
        SCOPED_TRACE(label.number);
        object.Reset();
        object.Clear();
        object.SetValue(label.number);
        renderObject(object, 1.0, true);
        // The comparison is made first and its result matched with the expected flag, so short
        // labels must not exceed the designed height and the long one must.
        EXPECT_EQ(object.barcode()->imageHeight() > designed, label.raised);
        object.Clear();
    }
    // Clear empties the display but leaves the height raised; Reset is the call that restores it.
    // A job that ended without Reset would leave the design with taller bars.
    EXPECT_GT(object.barcode()->imageHeight(), designed);
    object.Reset();
    EXPECT_EQ(object.barcode()->imageHeight(), designed);
    EXPECT_EQ(object.barcode()->data(), "A");
    EXPECT_FALSE(object.isCleared());
}

// --- editing ---------------------------------------------------------------------------------

TEST_F(BarcodeObjectTest, SizeComesFromTheBarcode)
{
    CFTBarCode object(CFTBarCode::kCode128, 100, 100);
    // A negative width means a drag past the opposite side: the object becomes 50 wide, is flipped
    // horizontally, and its origin moves from 100 to 50 so that it covers the area to the left.
    object.SetSize(-50, 30);
    EXPECT_TRUE(object.IsFlipX());
    EXPECT_FALSE(object.IsFlipY());
    EXPECT_EQ(object.GetOriginX(), 50.0);
    EXPECT_EQ(object.GetOriginY(), 100.0);
    EXPECT_TRUE(doublesEqual(object.GetSizeX(), 50.0));
    EXPECT_TRUE(doublesEqual(object.GetSizeY(), 30.0));

    // Asking leaves the size as it was.
    const double w = object.GetSizeX();
    const double h = object.GetSizeY();
    EXPECT_TRUE(object.canHaveSize(200, 60));
    EXPECT_FALSE(object.canHaveSize(-200, 60));
    EXPECT_TRUE(doublesEqual(object.GetSizeX(), w));
    EXPECT_TRUE(doublesEqual(object.GetSizeY(), h));
    // The question about a width of -200 must not act on its sign: the flip is still the one left
    // by SetSize.
    EXPECT_TRUE(object.IsFlipX());
    object.getBarcode()->setConstrainStandard(true);
    // With the standard constraint on, the barcode's minimum size becomes binding. Half the
    // minimum width is refused, while twice that width with 100 points more height is accepted.
    EXPECT_FALSE(object.canHaveSize(object.GetMinSizeX() / 2, object.GetSizeY()));
    EXPECT_TRUE(object.canHaveSize(object.GetMinSizeX() * 2, object.GetSizeY() + 100));
    EXPECT_EQ(object.GetMinSizeX(), object.barcode()->minImageWidth());
    EXPECT_EQ(object.GetMinSizeY(), object.barcode()->minImageHeight());

    // A change made through getBarcode keeps the alignment's corner in place.
    CFTBarCode anchored(CFTBarCode::kCode128, 100, 100);
    anchored.SetAlignment(textAlignment(0x22));
    // The right and bottom edges are noted before the changes because 0x22 anchors that corner.
    // The origin can't serve as the reference, as it is expected to move.
    const double right = anchored.GetOriginX() + anchored.GetSizeX();
    const double bottom = anchored.GetOriginY() + anchored.GetSizeY();
    anchored.getBarcode()->setDataValue("A much longer value than before");
    anchored.getBarcode()->setImageHeight(90.0);
    EXPECT_TRUE(doublesEqual(anchored.GetOriginX() + anchored.GetSizeX(), right));
    EXPECT_TRUE(doublesEqual(anchored.GetOriginY() + anchored.GetSizeY(), bottom));
    // The longer value widens the symbol, and with the right edge held the growth goes to the
    // left. This also proves that the width did change, without which the corner checks would mean
    // little.
    EXPECT_LT(anchored.GetOriginX(), 100.0);
}

TEST_F(BarcodeObjectTest, FontAndChangeNoticesReachTheWrapper)
{
    RecordingWrapper wrapper;
    // The provider keeps a reference to the local wrapper, so it has to be removed again before
    // the test returns; otherwise later components would be given a dangling pointer.
    FTModelHooks::setComponentWrapperProvider(
        [&wrapper](const CFTComponent *) { return &wrapper; });
    CFTBarCode object(CFTBarCode::kCode128, 0, 0);
    // Drops notices from construction, so that the comparison below sees those of the height
    // change alone. The width stays the same, so no sizeX pair is expected.
    wrapper.log.clear();
    object.getBarcode()->setImageHeight(77.0);
    EXPECT_EQ(wrapper.log,
              (QStringList{QStringLiteral("will sizeY"), QStringLiteral("did sizeY")}));

    wrapper.log.clear();
    object.SetFontSize(20.0);
    EXPECT_EQ(object.GetFont(nullptr)->pointSizeF(), 20.0);
    // Looks for the one notice and not for an exact list, since a new font can change the size and
    // bring other notices with it.
    EXPECT_TRUE(wrapper.log.contains(QStringLiteral("did textFont")));
    object.ChangeFontSize(2.0);
    EXPECT_EQ(object.GetFont(nullptr)->pointSizeF(), 22.0);
    // A negative size and NaN are both ignored: the font keeps the 22 points reached by 20 + 2.
    object.SetFontSize(-3.0);
    object.SetFontSize(std::nan(""));
    EXPECT_EQ(object.GetFont(nullptr)->pointSizeF(), 22.0);
    QFont other = *object.GetFont(nullptr);
    other.setPointSizeF(11.0);
    object.SetFont(other);
    EXPECT_EQ(object.GetFont(nullptr)->pointSizeF(), 11.0);
    // Takes the provider away while the wrapper is still alive.
    FTModelHooks::setComponentWrapperProvider({});
}

TEST_F(BarcodeObjectTest, PickingAndHandlesFollowTheTurn)
{
    CFTBarCode object(CFTBarCode::kCode128, 100, 100);
    const double w = object.GetSizeX();
    const double h = object.GetSizeY();
    // Makes sure that the points tried below really tell the two frames apart. For a nearly square
    // frame, a point inside one would be inside the other as well.
    ASSERT_GT(w, h + 20); // wide: turning it upright moves points out of the unturned frame
    const double cx = 100 + w / 2;
    const double cy = 100 + h / 2;
    // After a quarter turn the frame is h wide and w tall around the same centre.
    object.SetAngle(kFTPi / 2);

    bool selected = false;
    actionType action = 0;
    // On the turned frame's axis, above the unturned frame: inside.
    EXPECT_EQ(object.PickMe(cx, cy - w / 2 + 2, selected, 4.5, action, 0), &object);
    EXPECT_EQ(action, 6);
    // Inside the unturned frame but outside the turned one: a miss.
    action = 0;
    // The point is 2 points inside the left edge of the unturned frame. Picking has to turn it
    // back before comparing, or it would count as a hit.
    EXPECT_EQ(object.PickMe(cx - w / 2 + 2, cy, selected, 4.5, action, 0), nullptr);
    // Just outside an edge: only a selected object answers, with the outline action.
    double ex = cx + h / 2 + 1;
    // The point is 1 point beyond the turned frame's right edge, which lies h / 2 from the centre,
    // and so within the tolerance of 4.5.
    double ey = cy;
    EXPECT_EQ(object.PickMe(ex, ey, selected, 4.5, action, 0), nullptr);
    selected = true;
    EXPECT_EQ(object.PickMe(ex, ey, selected, 4.5, action, 0), &object);
    EXPECT_EQ(action, 3);

    // The top-left handle sits where the turn takes the top-left corner.
    double hx = 100;
    double hy = 100;
    rotatePoint(&hx, &hy, kFTPi / 2, cx, cy);
    // 5 is the number of the top-left handle and 0 means that no handle was hit, so the unturned
    // corner on the next line must no longer answer.
    EXPECT_EQ(object.PickMyDot(hx, hy, 4.5), 5);
    EXPECT_EQ(object.PickMyDot(100, 100, 4.5), 0);
}

TEST_F(BarcodeObjectTest, CornerDragsKeepProportionsAndTheOppositeCorner)
{
    CFTBarCode object(CFTBarCode::kCode128, 100, 100);
    object.StartOperation(3, nullptr, 0, 15);
    // The size at the start of the operation sets the proportions that the expected vectors below
    // are worked out from.
    const double w0 = object.GetSizeX();
    const double h0 = object.GetSizeY();
    ASSERT_GT(w0, h0);
    struct Case {
        int handle;
        int modifiers;
        double dx, dy;
        double wantDx, wantDy;
    };
    // For a corner handle the horizontal movement decides and the vertical one is replaced by dx *
    // h0 / w0. With a size of 80 by 40, a dx of 20 gives 10. Handles 15 and 5 lie on one diagonal
    // and keep the sign; 13 and 7 lie on the other and reverse it. The 99 in the second case shows
    // that the incoming dy is ignored.
    const Case cases[] = {
        {15, 0, 20, 0, 20, h0 * 20 / w0},
        {5, 0, -20, 99, -20, -h0 * 20 / w0},
        {13, 0, 20, 0, 20, -h0 * 20 / w0},
        {7, 0, 20, 0, 20, -h0 * 20 / w0},
        {15, 0x20000, 20, 7, 20, 7}, // Shift: free
        {14, 0, 20, 7, 20, 7},       // a side handle: free
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        double dx = c.dx;
        double dy = c.dy;
        object.ModifyVectorForConstrain(c.handle, &dx, &dy, c.modifiers);
        EXPECT_NEAR(dx, c.wantDx, 1e-9);
        EXPECT_NEAR(dy, c.wantDy, 1e-9);
    }
    // Null pointers have to be tolerated; there is no result to check, only that the call returns.
    object.ModifyVectorForConstrain(15, nullptr, nullptr, 0);

    // Turned: the constraint holds in the object's own frame.
    const double angle = 0.4;
    object.SetAngle(angle);
    double dx = 20;
    double dy = 0;
    // Turns a purely horizontal drag in the object's frame into page coordinates, which is what
    // the method takes. After the call it is turned back, so the result can be compared as in the
    // unturned cases.
    rotatePoint(&dx, &dy, angle, 0, 0);
    object.ModifyVectorForConstrain(15, &dx, &dy, 0);
    rotatePoint(&dx, &dy, -angle, 0, 0);
    EXPECT_NEAR(dx, 20, 1e-9);
    EXPECT_NEAR(dy, h0 * 20 / w0, 1e-9);

    // Dragging the bottom-right handle of the turned object leaves the top-left corner where
    // it was on the page.
    const auto topLeft = [&object] {
        // The origin belongs to the unturned frame. Turning it about the frame's centre gives the
        // place where the corner appears on the page.
        double x = object.GetOriginX();
        double y = object.GetOriginY();
        rotatePoint(&x, &y, object.GetAngle(), x + object.GetSizeX() / 2,
                    y + object.GetSizeY() / 2);
        return std::pair(x, y);
    };
    const auto before = topLeft();
    int handle = 15;
    double mx = 30;
    double my = 12;
    // The drag is 30 by 12 in the object's own frame, turned into page coordinates. MoveDot has to
    // undo the turn for the size to grow by exactly those amounts.
    rotatePoint(&mx, &my, angle, 0, 0);
    object.MoveDot(handle, mx, my, nullptr);
    EXPECT_TRUE(doublesEqual(object.GetSizeX(), w0 + 30));
    EXPECT_TRUE(doublesEqual(object.GetSizeY(), h0 + 12));
    // Growing the frame moves its centre, and with it the point the object turns about. Keeping
    // the origin would let the visible corner drift, so the origin has to be corrected during the
    // drag for this position to hold.
    const auto after = topLeft();
    EXPECT_NEAR(after.first, before.first, 1e-9);
    EXPECT_NEAR(after.second, before.second, 1e-9);
}
