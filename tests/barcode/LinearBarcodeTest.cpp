// The linear symbologies against their standards: codeword lists of known examples of
// each symbology, and every symbol drawn and read back by zbarimg.
#include "BarcodeTestSupport.h"

#include "BarcodeText.h"
#include "Barcode_Code128.h"
#include "Barcode_Code39.h"
#include "Barcode_Code39_Ext.h"
#include "Barcode_EAN13.h"
#include "Barcode_EAN8.h"
#include "Barcode_ISBN13.h"
#include "Barcode_UPCA.h"
#include "Barcode_UPCE.h"
#include "Barcode_i2of5.h"
#include "TestSupport.h"
#include "TextEncoding.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace lw;

namespace {

QByteArray macRoman(const QString &text)
{
    return TextEncoding::encode(text, TextEncoding::MacOSRoman);
}

std::vector<int> values(const QByteArray &bytes)
{
    std::vector<int> out;
    for (char c : bytes) {
        out.push_back(uchar(c));
    }
    return out;
}

using Factory = std::function<std::unique_ptr<Barcode>()>;

template <class T> Factory make()
{
    return [] { return std::make_unique<T>(nullptr); };
}

bool anyDark(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

// --- Code 128 codewords ---------------------------------------------------------------------

struct Code128Case {
    QString display;
    std::vector<int> values;
};

void PrintTo(const Code128Case &c, std::ostream *os)
{
    *os << '"' << c.display.toStdString() << '"';
}

class Code128Values : public ::testing::TestWithParam<Code128Case>
{
};

TEST_P(Code128Values, ChoosesCodeSetsAndCheckSymbol)
{
    const Code128Case &c = GetParam();
    Barcode_Code128 code(nullptr);
    const QList<QString> items = Barcode_Code128::getUTF8Data(macRoman(c.display));
    EXPECT_EQ(values(code.convertUTF8ToCode128(items)), c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Code128Values,
    ::testing::Values(
        Code128Case{QStringLiteral("AB1234"), {104, 33, 34, 99, 12, 34, 102, 106, 107}},
        Code128Case{QStringLiteral("12345"), {105, 12, 34, 100, 21, 54, 106, 107}},
        Code128Case{QStringLiteral("123"), {104, 17, 18, 19, 8, 106, 107}},
        Code128Case{QStringLiteral("1234"), {105, 12, 34, 82, 106, 107}},
        // "å" stands for SOH, only in set A.
        Code128Case{QStringLiteral("A\u00E5b"), {104, 33, 101, 65, 100, 66, 28, 106, 107}},
        Code128Case{QString(), {}}));

TEST(Code128, SymbolWidthFollowsTheModuleCount)
{
    Barcode_Code128 code(nullptr);
    code.setDataValue("1234");
    EXPECT_EQ(code.encodedData().size(), 57);
    EXPECT_DOUBLE_EQ(code.qtyModuleWidthForImageWidth(), 77.0);
    EXPECT_DOUBLE_EQ(code.imageWidth(), 77 * 0.7200000000000001);
}

TEST(Code128, ConstrainedHeightIsFifteenPercentOfTheLengthAtLeastAQuarterInch)
{
    Barcode_Code128 code(nullptr);
    code.setDataValue("1234"); // 57 modules without quiet zones
    code.setModuleWidth(100.0 / 57);
    EXPECT_DOUBLE_EQ(code.minImageHeight(), 18.000000000000004);
    code.setModuleWidth(200.0 / 57);
    EXPECT_NEAR(code.minImageHeight(), 30.0, 1e-9);
    code.setImageHeight(5.0);
    code.setConstrainStandard(true);
    EXPECT_NEAR(code.imageHeight(), 30.0, 1e-9);
}

TEST(Code128, TextSizeFollowsTheModuleWidth)
{
    Barcode_Code128 code(nullptr);
    const double size = code.font().pointSizeF();
    code.setModuleWidth(2 * code.moduleWidth());
    EXPECT_DOUBLE_EQ(code.font().pointSizeF(), 2 * size);
}

TEST(Code128, FunctionCharactersAreHeldInCodeFormAndShownAsTyped)
{
    const QByteArray typed = macRoman(QStringLiteral("\u00A1") + QStringLiteral("01"));
    Barcode_Code128 fixed(nullptr);
    fixed.setDataValue(typed);
    EXPECT_EQ(fixed.Barcode::dataValue(), QByteArray("\xFF"
                                                     "01"));
    EXPECT_EQ(fixed.dataValue(), typed);
    const QByteArray expected =
        Barcode_Code128::valueEncoding(104) + Barcode_Code128::valueEncoding(102) +
        Barcode_Code128::valueEncoding(16) + Barcode_Code128::valueEncoding(17);
    EXPECT_TRUE(fixed.encodedData().startsWith(expected));

    // The same text from a data list (display form) gives the same symbol.
    Barcode_Code128 listed(nullptr);
    listed.setInputType(Barcode::InputFile);
    listed.setDataArray({QStringLiteral("\u00A101")});
    EXPECT_EQ(listed.encodedData(), fixed.encodedData());
}

TEST(Code128, DataListControlSubstitutesEncodeLikeTypedOnes)
{
    // "˚" stands for VT; its Mac OS Roman byte 0xFB is also the code byte of FNC4.
    const QString text = QStringLiteral("A\u02DAB");
    Barcode_Code128 fixed(nullptr);
    fixed.setDataValue(macRoman(text));
    Barcode_Code128 listed(nullptr);
    listed.setInputType(Barcode::InputFile);
    listed.setDataArray({text});
    ASSERT_EQ(listed.dataArray().size(), 1);
    EXPECT_EQ(listed.encodedData(), fixed.encodedData());
}

TEST(Code128, RefusesCharactersOutsideSetsAAndB)
{
    Barcode_Code128 code(nullptr);
    for (const QByteArray &bad : {macRoman(QStringLiteral("caf\u00E9")), QByteArray("A\x01")}) {
        EXPECT_FALSE(code.validStringForData(bad));
        code.setDataValue(bad);
        EXPECT_EQ(code.dataValue(), QByteArray("Code 128"));
    }
    EXPECT_TRUE(code.validStringForData(QByteArray()));
    EXPECT_FALSE(code.dataIsReadyForDisplay(QByteArray()));
}

TEST(Code128, HumanReadableTextShowsControlCharactersAsSpaces)
{
    Barcode_Code128 code(nullptr);
    code.setDataValue(macRoman(QStringLiteral("A\u2206B\u00A1")));
    EXPECT_EQ(code.visualDataLabel(), QByteArray("A B "));
}

TEST(Code128, DecodesItsOwnValues)
{
    Barcode_Code128 code(nullptr);
    const QByteArray values =
        code.convertUTF8ToCode128(Barcode_Code128::getUTF8Data(QByteArray("AB1234")));
    EXPECT_EQ(code.codeASCIIToUTF8(values), QByteArray("AB1234"));
}

// --- Code 39 and Interleaved 2 of 5 -----------------------------------------------------------

TEST(Code39, CheckCharacterIsTheSumModulo43)
{
    Barcode_Code39 code(nullptr);
    code.setHaveChecksum(true);
    EXPECT_EQ(code.dataValue(), QByteArray("Code39"));
    EXPECT_EQ(values(code.encodedData()), (std::vector<int>{12, 24, 13, 14, 3, 9, 32}));
}

TEST(Code39, CharacterSets)
{
    Barcode_Code39 plain(nullptr);
    Barcode_Code39_Ext extended(nullptr);
    struct Case {
        QByteArray text;
        bool plainValid;
        bool extendedValid;
    };
    for (const Case &c :
         {Case{"CODE-39 $/+%.", true, true}, Case{"lower", true, true}, Case{"*", false, true},
          Case{"#", false, true}, Case{"\x8E", false, false}, Case{"", true, true}}) {
        EXPECT_EQ(plain.validStringForData(c.text), c.plainValid) << c.text.toStdString();
        EXPECT_EQ(extended.validStringForData(c.text), c.extendedValid) << c.text.toStdString();
    }
    EXPECT_EQ(values(extended.ascii2code("#")), values(plain.ascii2code("/C")));
    EXPECT_EQ(values(extended.ascii2code("a")), (std::vector<int>{41, 10}));
}

TEST(Code39, ExtendedWidthCountsShiftPairs)
{
    Barcode_Code39_Ext code(nullptr);
    EXPECT_EQ(code.dataValue(), QByteArray("Code39 Extended"));
    EXPECT_EQ(code.encodedData().size(), 25);
    EXPECT_DOUBLE_EQ(code.qtyModuleWidthForImageWidth(), 12.6 * 27 + 26 + 20);
    EXPECT_EQ(code.code2ascii({}), QByteArray("Code39 Extended"));
}

TEST(Code39, MinimumHeightAndTextSize)
{
    Barcode_Code39 code(nullptr);
    code.setDataValue("A");
    EXPECT_DOUBLE_EQ(code.minImageHeight(), 18.0);
    const double size = code.font().pointSizeF();
    code.setModuleWidth(code.moduleWidth() / 2);
    EXPECT_DOUBLE_EQ(code.font().pointSizeF(), size / 2);
}

TEST(I2of5, WidthsPaddingAndCheckDigit)
{
    Barcode_i2of5 code(nullptr);
    EXPECT_DOUBLE_EQ(code.qtyModuleWidthForImageWidth(), 102.2);
    EXPECT_EQ(code.paddedValues().size(), 10);
    code.setHaveBearerBar(true);
    EXPECT_DOUBLE_EQ(code.qtyModuleWidthForImageWidth(), 108.2);
    code.setHaveBearerBar(false);
    code.setHaveChecksum(true);
    EXPECT_EQ(values(code.paddedValues()), std::vector<int>(10, 1));

    code.setDataValue("1234567");
    EXPECT_EQ(values(code.paddedValues()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_FALSE(code.validStringForData("12a4"));
    EXPECT_TRUE(code.validStringForData(""));
    EXPECT_FALSE(code.dataIsReadyForDisplay(""));
}

TEST(I2of5, BearerFrameNeedsRoomAboveThreeModules)
{
    Barcode_i2of5 code(nullptr);
    code.setHaveHumanReadableText(false);
    code.setHaveBearerBar(true);
    code.setImageHeight(3 * code.moduleWidth());
    const QImage low = lwtest::renderBarcode(code);
    EXPECT_FALSE(anyDark(low, low.rect()));

    code.setImageHeight(20 * code.moduleWidth());
    const QImage tall = lwtest::renderBarcode(code);
    // At 4 px per module: a frame 12 px thick round the 13-module quiet zones, then the bars.
    const int middle = 40 + 40;
    EXPECT_TRUE(anyDark(tall, QRect(40, middle, 12, 1)));
    EXPECT_FALSE(anyDark(tall, QRect(40 + 12, middle, 40, 1)));
    EXPECT_TRUE(anyDark(tall, QRect(40 + 52, middle, 4, 1)));
    EXPECT_TRUE(anyDark(tall, QRect(40 + 52, 40, 4, 12)));      // top frame above the first bar
    EXPECT_FALSE(anyDark(tall, QRect(40 + 56, 40 + 12, 4, 4))); // first space inside the frame
}

// --- EAN / UPC ----------------------------------------------------------------------------------

struct CheckCase {
    Factory factory;
    QByteArray data;
    int check;
};

TEST(EanFamily, CheckDigits)
{
    const std::vector<CheckCase> cases = {
        {make<Barcode_EAN13>(), "400638133393", 1},
        {make<Barcode_EAN8>(), "9638507", 4},
        {make<Barcode_UPCA>(), "03600029145", 2},
        {make<Barcode_EAN13>(), "111111111111", 6},
    };
    for (const CheckCase &c : cases) {
        auto code = c.factory();
        code->setDataValue(c.data);
        const QByteArray encoded = code->encodedData();
        ASSERT_EQ(encoded.size(), c.data.size() + 1);
        EXPECT_EQ(int(encoded.back()), c.check) << c.data.toStdString();
    }
}

TEST(EanFamily, LengthRules)
{
    struct Case {
        Factory factory;
        QByteArray text;
        bool valid;
        bool ready;
    };
    const std::vector<Case> cases = {
        {make<Barcode_EAN13>(), "12345678901", true, false},
        {make<Barcode_EAN13>(), "123456789012", true, true},
        {make<Barcode_EAN13>(), "1234567890123", false, false},
        {make<Barcode_EAN13>(), "12345a", false, true},
        {make<Barcode_EAN13>(), "", true, false},
        {make<Barcode_EAN8>(), "1234567", true, true},
        {make<Barcode_EAN8>(), "12345678", false, false},
        {make<Barcode_UPCA>(), "12345678901", true, true},
        {make<Barcode_UPCE>(), "123456", true, true},
        {make<Barcode_UPCE>(), "1234567", false, false},
    };
    for (const Case &c : cases) {
        auto code = c.factory();
        EXPECT_EQ(code->validStringForData(c.text), c.valid) << c.text.toStdString();
        if (c.valid) {
            EXPECT_EQ(code->dataIsReadyForDisplay(c.text), c.ready) << c.text.toStdString();
        }
    }
}

TEST(EanFamily, UpcEExpansion)
{
    struct Case {
        QByteArray digits;
        std::vector<int> upca;
    };
    for (const Case &c : {Case{"123456", {0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 6}},
                          Case{"123453", {0, 1, 2, 3, 0, 0, 0, 0, 0, 4, 5}},
                          Case{"123454", {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 5}},
                          Case{"123451", {0, 1, 2, 1, 0, 0, 0, 0, 3, 4, 5}}}) {
        Barcode_UPCE code(nullptr);
        EXPECT_EQ(values(Barcode_UPCE::expandToUPCA(code.ascii2code(c.digits))), c.upca);
    }
    Barcode_UPCE code(nullptr);
    const QByteArray digits = code.ascii2code("123456");
    const int check = code.checksum(Barcode_UPCE::expandToUPCA(digits));
    EXPECT_EQ(check, 5);
    // Parity "BAABBA" for check digit 5.
    QByteArray expected("LHL");
    const char parity[] = "BAABBA";
    for (int i = 0; i < 6; ++i) {
        expected += Barcode_EAN::digitPattern(digits.at(i), parity[i]);
    }
    expected += "HLHLHL";
    EXPECT_EQ(Barcode_UPCE::moduleString(digits, check), expected);
}

TEST(EanFamily, FontChangesScaleTheModuleWidth)
{
    Barcode_EAN13 code(nullptr);
    const double module = code.moduleWidth();
    const QString family = code.font().family();
    QFont bigger(QStringLiteral("DejaVu Serif"));
    bigger.setPointSizeF(code.font().pointSizeF() * 1.5);
    code.setFont(bigger);
    EXPECT_NEAR(code.moduleWidth(), module * 1.5, 1e-9);
    EXPECT_EQ(code.font().family(), family);
    // Six digits span 41 modules at every size.
    EXPECT_NEAR(BarcodeText::width(code.font(), QStringLiteral("000000")), 41 * code.moduleWidth(),
                1e-6);
}

TEST(EanFamily, BandBelowTheBars)
{
    Barcode_EAN8 code(nullptr);
    code.setHaveHumanReadableText(false);
    EXPECT_DOUBLE_EQ(code.GetSizeY(), code.imageHeight() + 5 * code.moduleWidth());
    code.SetSize(code.GetSizeX(), 100.0);
    EXPECT_DOUBLE_EQ(code.imageHeight(), 100.0 - 5 * code.moduleWidth());

    Barcode_ISBN13 isbn(nullptr);
    EXPECT_NEAR(isbn.GetSizeY() - isbn.imageHeight(), 2 * BarcodeText::lineHeight(isbn.font()),
                1e-9);
}

TEST(EanFamily, IsbnBarsStartBelowTheHeaderLine)
{
    Barcode_ISBN13 isbn(nullptr);
    const int guardX = 40 + 11 * 4; // first guard bar, 4 px per module
    const QImage withText = lwtest::renderBarcode(isbn);
    EXPECT_FALSE(anyDark(withText, QRect(guardX, 40, 4, 2)));
    isbn.setHaveHumanReadableText(false);
    const QImage plain = lwtest::renderBarcode(isbn);
    EXPECT_TRUE(anyDark(plain, QRect(guardX, 40, 4, 2)));
}

// --- outside judge: zbarimg ---------------------------------------------------------------------

struct DecodeCase {
    const char *name;
    Factory factory;
    QByteArray data;
    QStringList zbarArgs;
    QByteArray expected;
    std::function<void(Barcode &)> setup = {};
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZbarRoundTrip : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ZbarRoundTrip, DecodesToTheData)
{
    if (!lwtest::hasProgram(QStringLiteral("zbarimg"))) {
        GTEST_SKIP() << "zbarimg not installed";
    }
    const DecodeCase &c = GetParam();
    auto code = c.factory();
    if (c.setup) {
        c.setup(*code);
    }
    code->setDataValue(c.data);
    ASSERT_EQ(code->dataValue(), c.data);
    ASSERT_TRUE(code->dataIsReadyForDisplay(code->data()));
    const auto decoded = lwtest::zbarDecode(lwtest::renderBarcode(*code), c.zbarArgs);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, c.expected);
}

const QStringList kI25{QStringLiteral("-Si25.enable"), QStringLiteral("-Si25.min-length=4")};

INSTANTIATE_TEST_SUITE_P(
    Symbologies, ZbarRoundTrip,
    ::testing::Values(
        DecodeCase{"Code128Mixed", make<Barcode_Code128>(), "AB1234", {}, "AB1234"},
        DecodeCase{"Code128Default", make<Barcode_Code128>(), "Code 128", {}, "Code 128"},
        DecodeCase{"Code128Digits", make<Barcode_Code128>(), "12345678901", {}, "12345678901"},
        DecodeCase{"Code128LineFeed",
                   make<Barcode_Code128>(),
                   "A\xC6"
                   "B",
                   {},
                   "A\nB"},
        DecodeCase{
            "Code128Punctuation", make<Barcode_Code128>(), "x=[1]; y~{2}", {}, "x=[1]; y~{2}"},
        DecodeCase{"Code39", make<Barcode_Code39>(), "CODE-39", {}, "CODE-39"},
        DecodeCase{"Code39Lower", make<Barcode_Code39>(), "Code39", {}, "CODE39"},
        DecodeCase{"Code39Check",
                   make<Barcode_Code39>(),
                   "Code39",
                   {},
                   "CODE39W",
                   [](Barcode &b) { b.setHaveChecksum(true); }},
        // zbarimg reports Full ASCII symbols as their plain Code 39 shift pairs.
        DecodeCase{"Code39Extended",
                   make<Barcode_Code39_Ext>(),
                   "Code39 Extended",
                   {},
                   "C+O+D+E39 E+X+T+E+N+D+E+D"},
        DecodeCase{"Code39ExtendedSymbols", make<Barcode_Code39_Ext>(), "a#b", {}, "+A/C+B"},
        DecodeCase{"I2of5Padded", make<Barcode_i2of5>(), "111111111", kI25, "0111111111"},
        DecodeCase{"I2of5Check", make<Barcode_i2of5>(), "1234567", kI25, "12345670",
                   [](Barcode &b) { b.setHaveChecksum(true); }},
        DecodeCase{"I2of5Bearer", make<Barcode_i2of5>(), "123456", kI25, "123456",
                   [](Barcode &b) { b.setHaveBearerBar(true); }},
        DecodeCase{"EAN13", make<Barcode_EAN13>(), "400638133393", {}, "4006381333931"},
        DecodeCase{"EAN8", make<Barcode_EAN8>(), "9638507", {}, "96385074"},
        DecodeCase{"UPCA",
                   make<Barcode_UPCA>(),
                   "03600029145",
                   {QStringLiteral("-Supca.enable")},
                   "036000291452"},
        DecodeCase{
            "UPCE", make<Barcode_UPCE>(), "123456", {QStringLiteral("-Supce.enable")}, "01234565"},
        DecodeCase{"ISBN13",
                   make<Barcode_ISBN13>(),
                   "978111111111",
                   {QStringLiteral("-Sisbn13.enable")},
                   "9781111111113"},
        DecodeCase{"EAN13NoText",
                   make<Barcode_EAN13>(),
                   "590123412345",
                   {},
                   "5901234123457",
                   [](Barcode &b) { b.setHaveHumanReadableText(false); }}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

} // namespace
