// QR Code barcode: libqrencode's grid drawn through the production paint routine and read back
// with zbarimg; sizes, caching, the two mode hints with their text encodings, and validation
// that accepts only what libqrencode really encodes at level M.

#include "BarcodeTestSupport.h"
#include "Barcode_QRCode.h"
#include "TestSupport.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

using lw::Barcode_QRCode;
using lw::TextEncoding;

namespace {

constexpr double kPixelsPerModuleQRCode = 4.0;

#define REQUIRE_ZBAR()                                                                             \
    if (!lwtest::hasProgram(QStringLiteral("zbarimg"))) {                                          \
        GTEST_SKIP() << "zbarimg not installed";                                                   \
    }

// A barcode of one barcode type's mode holding `text` in that type's encoding.
QByteArray setText(Barcode_QRCode &barcode, const QString &text)
{
    bool ok = false;
    const QByteArray data = TextEncoding::encode(text, barcode.dataTextEncoding(), &ok);
    EXPECT_TRUE(ok);
    barcode.setDataValue(data);
    barcode.setNeedsUpdate(true);
    return data;
}

std::optional<QByteArray> readBack(const Barcode_QRCode &barcode)
{
    return lwtest::zbarDecode(lwtest::renderBarcode(barcode, kPixelsPerModuleQRCode));
}

} // namespace

TEST(QRCodeBarcode, DefaultSymbolAndGeometry)
{
    REQUIRE_ZBAR();
    Barcode_QRCode barcode(nullptr);
    EXPECT_EQ(barcode.dataValue(), "QR Code");
    EXPECT_EQ(barcode.mode(), Barcode_QRCode::kModeKanji);
    EXPECT_EQ(barcode.dataTextEncoding(), TextEncoding::ShiftJIS);
    EXPECT_EQ(barcode.columns(), 21u); // version 1
    EXPECT_EQ(barcode.rows(), 21u);
    EXPECT_EQ(barcode.grid().size(), 21 * 21);
    EXPECT_DOUBLE_EQ(barcode.imageWidth(), 2.16 * 21);
    EXPECT_DOUBLE_EQ(barcode.GetSizeY(), 2.16 * 21);
    EXPECT_FALSE(barcode.haveHumanReadableText());
    EXPECT_FALSE(barcode.canChangeHaveBearerBar());
    EXPECT_FALSE(barcode.gridBottomRowFirst());
    // The finder pattern sits in the top-left corner of the grid's first rows.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(barcode.grid()[i], 1) << i;
        EXPECT_EQ(barcode.grid()[i * 21], 1) << i;
    }
    EXPECT_EQ(readBack(barcode), "QR Code");

    barcode.setImageWidth(42.0);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 2.0);
    EXPECT_EQ(readBack(barcode), "QR Code");
}

TEST(QRCodeBarcode, BothModeHintsRoundTripTheirEncodings)
{
    REQUIRE_ZBAR();
    struct Case {
        int mode;
        QString text;
    };
    const Case cases[] = {
        {Barcode_QRCode::kModeKanji, QStringLiteral("漢字テスト")},
        {Barcode_QRCode::kModeKanji, QStringLiteral("ラベル 123 ABC")},
        {Barcode_QRCode::kModeEightBit, QStringLiteral("Grüße aus Zürich – ☃")},
        {Barcode_QRCode::kModeEightBit, QStringLiteral("https://example.org/a?b=c&d=e")},
        {Barcode_QRCode::kModeEightBit, QStringLiteral("MiXeD cAsE")}, // case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Barcode_QRCode barcode(nullptr);
        barcode.setMode(c.mode);
        EXPECT_EQ(barcode.dataTextEncoding(), c.mode == Barcode_QRCode::kModeKanji
                                                  ? TextEncoding::ShiftJIS
                                                  : TextEncoding::UTF8);
        const QByteArray data = setText(barcode, c.text);
        EXPECT_EQ(barcode.dataValue(), data);
        EXPECT_EQ(readBack(barcode), c.text.toUtf8());
    }
}

TEST(QRCodeBarcode, GridIsCachedUntilDataOrModeChange)
{
    Barcode_QRCode barcode(nullptr);
    const QByteArray before = barcode.grid();
    barcode.setModuleWidth(3.0);
    barcode.setNeedsUpdate(true);
    EXPECT_DOUBLE_EQ(barcode.imageWidth(), 63.0);
    EXPECT_EQ(barcode.grid().constData(), before.constData()); // the same buffer: not rebuilt

    barcode.setDataValue("QR Codes");
    barcode.setNeedsUpdate(true);
    barcode.update();
    EXPECT_NE(barcode.grid(), before);

    const QByteArray kanjiGrid = barcode.grid();
    barcode.setMode(Barcode_QRCode::kModeEightBit);
    barcode.setNeedsUpdate(true);
    barcode.update();
    EXPECT_EQ(barcode.mode(), Barcode_QRCode::kModeEightBit);
    barcode.setMode(1); // not a hint the barcode types use
    EXPECT_EQ(barcode.mode(), Barcode_QRCode::kModeEightBit);

    // Empty data is valid but not drawn: the grid is left alone.
    barcode.setDataValue(QByteArray());
    EXPECT_TRUE(barcode.dataValue().isEmpty());
    EXPECT_FALSE(barcode.dataIsReadyForDisplay(barcode.dataValue()));
}

TEST(QRCodeBarcode, ValidationAcceptsOnlyWhatLevelMHolds)
{
    struct Case {
        int mode;
        QByteArray text;
        bool valid;
    };
    const QByteArray digits2953 = QByteArray(2953, '7');
    const Case cases[] = {
        {Barcode_QRCode::kModeEightBit, QByteArray(), true},
        {Barcode_QRCode::kModeEightBit, digits2953, true},        // numeric segments
        {Barcode_QRCode::kModeEightBit, digits2953 + '7', false}, // the byte limit
        {Barcode_QRCode::kModeKanji, QByteArray(1817, '7'), true},
        {Barcode_QRCode::kModeKanji, QByteArray(1818, '7'), false},
        {Barcode_QRCode::kModeEightBit, QByteArray(2331, 'a'), true},  // version 40-M bytes
        {Barcode_QRCode::kModeEightBit, QByteArray(2332, 'a'), false}, // below 2954, above M
        {Barcode_QRCode::kModeEightBit, QByteArray("A\0B", 3), false}, // would be cut at NUL
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.text.size()));
        Barcode_QRCode barcode(nullptr);
        barcode.setMode(c.mode);
        EXPECT_EQ(barcode.validStringForData(c.text), c.valid);
        EXPECT_EQ(barcode.validStringForData(c.text), c.valid); // the kept answer
        if (c.text.size() == 2331) {
            barcode.setDataValue(c.text);
            barcode.setNeedsUpdate(true);
            EXPECT_EQ(barcode.imageWidth(), 2.16 * 177); // version 40
        }
        barcode.setDataValue(c.text);
        barcode.setNeedsUpdate(true);
        if (c.valid && !c.text.isEmpty()) {
            EXPECT_GT(barcode.imageWidth(), 0.0);
            EXPECT_EQ(barcode.grid().size(), qsizetype(barcode.columns()) * barcode.rows());
        } else if (!c.valid) {
            EXPECT_EQ(barcode.dataValue(), "QR Code");
        }
    }
}

TEST(QRCodeBarcode, LargeSymbolDecodes)
{
    REQUIRE_ZBAR();
    Barcode_QRCode barcode(nullptr);
    barcode.setMode(Barcode_QRCode::kModeEightBit);
    QByteArray text;
    for (int i = 0; text.size() < 1200; ++i) {
        text += "label " + QByteArray::number(i) + "; ";
    }
    barcode.setDataValue(text);
    barcode.setNeedsUpdate(true);
    barcode.update();
    EXPECT_EQ(barcode.dataValue(), text);
    EXPECT_GT(barcode.columns(), 100u);
    EXPECT_EQ(readBack(barcode), text);
}
