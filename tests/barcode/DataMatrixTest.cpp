// Data Matrix: the ECC 200 encoder (codewords, every encodation, every size, refusals) and the
// Data Matrix barcode. Outside judges: dmtxread decodes what we draw and lists the codewords it
// reads; dmtxwrite (an independent encoder) gives the codewords of ASCII symbols.

#include "BarcodeTestSupport.h"
#include "Barcode_DataMatrix.h"
#include "IEC16022_ECC200.h"
#include "TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using lw::Barcode_DataMatrix;
using lw::IEC16022_ECC200;

namespace {

constexpr int kPixelsPerModule = 4;
constexpr int kQuietModules = 2;

bool haveDmtx()
{
    return lwtest::hasProgram(QStringLiteral("dmtxread")) &&
           lwtest::hasProgram(QStringLiteral("dmtxwrite"));
}

#define REQUIRE_DMTX()                                                                             \
    if (!haveDmtx()) {                                                                             \
        GTEST_SKIP() << "dmtxread/dmtxwrite not installed";                                        \
    }

// An encoder grid (row 0 the bottom row) as an image with a white quiet zone.
QImage renderGrid(const QByteArray &grid, int W, int H)
{
    const int px = kPixelsPerModule;
    const int margin = kQuietModules * px;
    QImage image(W * px + 2 * margin, H * px + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (grid[(H - 1 - y) * W + x]) {
                painter.fillRect(margin + x * px, margin + y * px, px, px, Qt::black);
            }
        }
    }
    return image;
}

// dmtxread on one image: the message, or with `codewords` the codeword list it reads.
std::optional<QByteArray> dmtxread(const QImage &image, bool codewords = false)
{
    const QString path = lwtest::savePng(image, QStringLiteral("datamatrix.png"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QStringList args{QStringLiteral("-N1"), QStringLiteral("-m"), QStringLiteral("30000")};
    if (codewords) {
        args << QStringLiteral("-c");
    }
    args << path;
    const lwtest::ProcessResult r = lwtest::run(QStringLiteral("dmtxread"), args);
    if (r.exitCode != 0 || r.out.isEmpty()) {
        return std::nullopt;
    }
    if (!codewords) {
        return r.out;
    }
    // Lines "d:069", "p:147", "e:120": data, pad and error-correction codewords.
    QByteArray list;
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.size() > 2 && line[1] == ':') {
            list.append(char(line.mid(2).toInt()));
        }
    }
    return list;
}

// The codewords dmtxwrite makes for an ASCII symbol of the given size.
QByteArray dmtxwriteCodewords(const QByteArray &data, int size)
{
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("dmtxwrite"),
                    {QStringLiteral("-c"), QStringLiteral("-e"), QStringLiteral("a"),
                     QStringLiteral("-s"), QStringLiteral("%1x%1").arg(size)},
                    data);
    QByteArray list;
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.size() > 2 && line[1] == ':') {
            list.append(char(line.mid(2).toInt()));
        }
    }
    return list;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values) {
        result.append(char(v));
    }
    return result;
}

struct Encoded {
    QByteArray grid;
    int W = 0;
    int H = 0;
    int used = 0;
    int capacity = 0;
    int correction = 0;
    QByteArray encoding;
    QByteArray codewords;
    QString error;
};

// Encodes with the given encodation letter for every byte ('\0': the optimiser) and size.
Encoded encode(const QByteArray &data, char letter = 'A', int size = 0)
{
    Encoded e;
    e.W = e.H = size;
    if (letter) {
        e.encoding = QByteArray(data.size(), letter);
    }
    e.grid = IEC16022_ECC200::iec16022ecc200(&e.W, &e.H, &e.encoding, data, &e.used, &e.capacity,
                                             &e.correction, &e.error, &e.codewords);
    return e;
}

QByteArray digits(int count)
{
    QByteArray d;
    for (int i = 0; i < count; ++i) {
        d.append(char('0' + (i * 7 + 3) % 10));
    }
    return d;
}

} // namespace

// --- encoder: codewords ----------------------------------------------------------------------

TEST(DataMatrixEncoder, AsciiCodewordsMatchTheKnownLists)
{
    REQUIRE_DMTX();
    struct Case {
        QByteArray data;
        int size;
        int used;
        QByteArray dataCodewords; // data and pads
    };
    const Case cases[] = {
        {"DataMatrix", 16, 10, bytes({69, 98, 117, 98, 78, 98, 117, 115, 106, 121, 129, 147})},
        {"12", 10, 1, bytes({142, 129, 70})},
        {"12345678", 12, 4, bytes({142, 164, 186, 208, 129})},
        {"123456", 10, 3, bytes({142, 164, 186})},
        {"\xC4x", 10, 3, bytes({235, 0xC4 - 127, 'x' + 1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const Encoded e = encode(c.data);
        ASSERT_FALSE(e.grid.isEmpty()) << e.error.toStdString();
        EXPECT_EQ(e.W, c.size);
        EXPECT_EQ(e.H, c.size);
        EXPECT_EQ(e.used, c.used);
        EXPECT_EQ(e.codewords.left(c.dataCodewords.size()), c.dataCodewords);
        // The whole list, error correction included, as an independent encoder makes it and as
        // the reader finds it in our symbol.
        EXPECT_EQ(e.codewords, dmtxwriteCodewords(c.data, c.size));
        const QImage image = renderGrid(e.grid, e.W, e.H);
        EXPECT_EQ(dmtxread(image, true), e.codewords);
        EXPECT_EQ(dmtxread(image), c.data);
    }
    // The standard's own example: "123456" in 10 × 10.
    EXPECT_EQ(encode("123456").codewords, bytes({142, 164, 186, 114, 25, 5, 88, 102}));
}

TEST(DataMatrixEncoder, EverySymbolSizeIsChosenFilledAndDecodes)
{
    REQUIRE_DMTX();
    // {size, data codewords, error-correction codewords in all}
    const int sizes[][3] = {
        {10, 3, 5},      {12, 5, 7},       {14, 8, 10},      {16, 12, 12},     {18, 18, 14},
        {20, 22, 18},    {22, 30, 20},     {24, 36, 24},     {26, 44, 28},     {32, 62, 36},
        {36, 86, 42},    {40, 114, 48},    {44, 144, 56},    {48, 174, 68},    {52, 204, 84},
        {64, 280, 112},  {72, 368, 144},   {80, 456, 192},   {88, 576, 224},   {96, 696, 272},
        {104, 816, 336}, {120, 1050, 408}, {132, 1304, 496}, {144, 1558, 620},
    };
    for (const auto &s : sizes) {
        SCOPED_TRACE(s[0]);
        // Digit pairs fill the symbol exactly.
        const QByteArray data = digits(2 * s[1]);
        const Encoded e = encode(data);
        ASSERT_FALSE(e.grid.isEmpty()) << e.error.toStdString();
        EXPECT_EQ(e.W, s[0]);
        EXPECT_EQ(e.capacity, s[1]);
        EXPECT_EQ(e.used, s[1]);
        EXPECT_EQ(e.correction, s[2]);
        EXPECT_EQ(e.grid.size(), s[0] * s[0]);
        EXPECT_EQ(e.codewords, dmtxwriteCodewords(data, s[0]));
        EXPECT_EQ(dmtxread(renderGrid(e.grid, e.W, e.H)), data);
        // One more codeword needs the next size.
        if (s[0] != 144) {
            EXPECT_GT(encode(data + "7").W, s[0]);
        }
    }
}

TEST(DataMatrixEncoder, FinderAndClockPatterns)
{
    const Encoded e = encode(digits(2 * 62)); // 32 × 32: four 16 × 16 regions
    ASSERT_EQ(e.W, 32);
    const auto at = [&](int x, int y) { return int(e.grid[y * 32 + x]); }; // y = 0 at the bottom
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(at(i, 0), 1) << i; // solid bottom bar
        EXPECT_EQ(at(0, i), 1) << i; // solid left bar
        const int even = i % 2 == 0 ? 1 : 0;
        EXPECT_EQ(at(i, 31), even) << i; // top clock track
        EXPECT_EQ(at(31, i), even) << i; // right clock track
        EXPECT_EQ(at(i, 16), 1) << i;    // inner regions repeat the pattern
        EXPECT_EQ(at(i, 15), even) << i;
    }
}

// --- encoder: encodations --------------------------------------------------------------------

TEST(DataMatrixEncoder, EveryEncodationDecodesAtEveryLength)
{
    REQUIRE_DMTX();
    struct Case {
        char letter;
        int latch; // first codeword
        QByteArray text;
    };
    const Case cases[] = {
        {'C', 230, QByteArray("ABC 123 XYZ a!\x01~\xC1\xE9 END 789")},
        {'T', 239, QByteArray("hello world 42, Text! \xE4 ABC {}")},
        {'X', 238, QByteArray("ABC*123>XYZ\r789 QRS 0")},
        {'E', 240, QByteArray("EDIFACT 1234 ABC=?[]^ :-)")},
        {'B', 231, QByteArray("\0\x01\xFF\x80 binary \xE9\xC4\x7F", 15)},
    };
    for (const Case &c : cases) {
        // Every prefix: the ends of the data meet the ends of the symbols in every way.
        for (qsizetype n = 1; n <= c.text.size(); ++n) {
            const QByteArray data = c.text.left(n);
            SCOPED_TRACE(std::string(1, c.letter) + " " + data.toHex().toStdString());
            const Encoded e = encode(data, c.letter);
            ASSERT_FALSE(e.grid.isEmpty()) << e.error.toStdString();
            EXPECT_EQ(e.encoding, QByteArray(n, c.letter));
            if (n >= 4) {
                EXPECT_EQ(quint8(e.codewords[0]), c.latch);
            }
            EXPECT_EQ(dmtxread(renderGrid(e.grid, e.W, e.H)), data);
        }
    }
}

TEST(DataMatrixEncoder, OptimiserDecodesAndNeverLosesToAscii)
{
    REQUIRE_DMTX();
    const QByteArray pools[] = {
        "0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
        "abcdefghijklmnopqrstuvwxyz 0123456789",
        "ABC*>\r0123456789 ",
        "!\"#$%&'()*+,-./:;<=>?@[\\]^ ABC",
        QByteArray("\x80\x9F\xC4\xE9\xFF\x01\x1F", 7),
    };
    QRandomGenerator random(20240611);
    for (int round = 0; round < 40; ++round) {
        QByteArray data;
        const int segments = 1 + int(random.bounded(4));
        for (int s = 0; s < segments; ++s) {
            const QByteArray &pool = pools[random.bounded(int(std::size(pools)))];
            const int length = 1 + int(random.bounded(18));
            for (int i = 0; i < length; ++i) {
                data.append(pool[random.bounded(int(pool.size()))]);
            }
        }
        SCOPED_TRACE(data.toHex().toStdString());
        const Encoded automatic = encode(data, '\0');
        ASSERT_FALSE(automatic.grid.isEmpty()) << automatic.error.toStdString();
        EXPECT_EQ(automatic.encoding.size(), data.size());
        const Encoded ascii = encode(data, 'A');
        EXPECT_LE(automatic.used, ascii.used);
        EXPECT_LE(automatic.W, ascii.W);
        int estimate = 0;
        IEC16022_ECC200::encmake(data, &estimate, false);
        EXPECT_LE(automatic.used, estimate);
        EXPECT_EQ(dmtxread(renderGrid(automatic.grid, automatic.W, automatic.H)), data);
    }
    // Long runs go to the encodation that packs them best.
    int used = 0;
    // Two letters in ASCII, then eight C40 triplets that end the symbol without an unlatch.
    EXPECT_EQ(IEC16022_ECC200::encmake("ABCDEFGHIJKLMNOPQRSTUVWXYZ", &used, false),
              "AA" + QByteArray(24, 'C'));
    EXPECT_EQ(used, 19);
    EXPECT_EQ(IEC16022_ECC200::encmake(QByteArray(20, '\xE9'), &used, false), QByteArray(20, 'B'));
    EXPECT_EQ(used, 22);
    EXPECT_EQ(IEC16022_ECC200::encmake(QByteArray(), &used, false), QByteArray());
    EXPECT_FALSE(IEC16022_ECC200::encmake(QByteArray(3117, 'A'), &used, false));
}

TEST(DataMatrixEncoder, ExplicitSizes)
{
    REQUIRE_DMTX();
    for (int size : {18, 24, 52, 64}) {
        SCOPED_TRACE(size);
        const Encoded e = encode("Data Matrix 2024", '\0', size);
        ASSERT_FALSE(e.grid.isEmpty()) << e.error.toStdString();
        EXPECT_EQ(e.W, size);
        EXPECT_EQ(dmtxread(renderGrid(e.grid, e.W, e.H)), "Data Matrix 2024");
    }
}

// --- encoder: refusals -----------------------------------------------------------------------

TEST(DataMatrixEncoder, RefusesWhatDoesNotFitOrCannotBeEncoded)
{
    struct Case {
        QByteArray data;
        QByteArray encoding; // empty: the optimiser
        int size;
        QString error;
    };
    const Case cases[] = {
        {digits(3117), QByteArray(3117, 'A'), 0,
         QStringLiteral("Cannot find suitable size, barcode too long")},
        {QByteArray(1559, 'a'), QByteArray(1559, 'A'), 0,
         QStringLiteral("Cannot find suitable size, barcode too long")},
        {QByteArray(1600, '\xE9'),
         {},
         0,
         QStringLiteral("Cannot find suitable size, barcode too long")},
        {QByteArray(1558, '\xC4'), QByteArray(1558, 'A'), 0,
         QStringLiteral("Cannot find suitable size, barcode too long")},
        {"ABC", {}, 8, QStringLiteral("Invalid size 8x8")},
        {"ABCDEFGHIJK", {}, 10, QStringLiteral("Cannot make barcode fit 10x10")},
        {"ABCDEFGHIJK", QByteArray(11, 'A'), 10, QStringLiteral("Barcode too long for 10x10")},
        {"abc", "XXX", 0, QStringLiteral("Cannot encode char 0x61 in X12")},
        {"abc", "EEE", 0, QStringLiteral("Cannot encode char 0x61 in EDIFACT")},
        {"abc", "AQA", 0, QStringLiteral("Unknown encoding Q")},
        {"abc", "AA", 0, QStringLiteral("Encoding string too short")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        int W = c.size;
        int H = c.size;
        QByteArray encoding = c.encoding;
        int used = -7;
        QString error;
        const QByteArray grid = IEC16022_ECC200::iec16022ecc200(&W, &H, &encoding, c.data, &used,
                                                                nullptr, nullptr, &error);
        EXPECT_TRUE(grid.isEmpty());
        EXPECT_EQ(error, c.error);
        // Outputs stay as they were.
        EXPECT_EQ(W, c.size);
        EXPECT_EQ(encoding, c.encoding);
        EXPECT_EQ(used, -7);
    }
    // The largest symbol still holds 1558 codewords.
    EXPECT_EQ(encode(digits(3116)).W, 144);
    EXPECT_EQ(encode(QByteArray(1558, 'a')).W, 144);
    // Not square.
    int W = 8;
    int H = 18;
    QString error;
    EXPECT_TRUE(
        IEC16022_ECC200::iec16022ecc200(&W, &H, nullptr, "AB", nullptr, nullptr, nullptr, &error)
            .isEmpty());
    EXPECT_EQ(error, QStringLiteral("Invalid size 8x18"));
}

TEST(DataMatrixEncoder, CheckParameters)
{
    struct Case {
        QString size;
        QString ecc;
        QString format;
        bool ok;
        int W, H, level;
        QString error;
    };
    const Case cases[] = {
        {{}, {}, QStringLiteral("Text"), true, 0, 0, 200, {}},
        {QStringLiteral("16x16"), {}, QStringLiteral("Text"), true, 16, 16, 200, {}},
        {QStringLiteral("12x26"), {}, QStringLiteral("Text"), true, 26, 12, 200, {}},
        {QStringLiteral("16"), {}, QStringLiteral("Text"), true, 0, 0, 200, {}},
        {QStringLiteral("16x16"), QStringLiteral("140"), QStringLiteral("Text"), false, 16, 16, 140,
         QStringLiteral("ECC140 invalid for 16x16")},
        {QStringLiteral("7x7"),
         {},
         QStringLiteral("Text"),
         false,
         7,
         7,
         0,
         QStringLiteral("Invalid size 7x7")},
        {QStringLiteral("15x17"),
         {},
         QStringLiteral("Text"),
         false,
         15,
         17,
         0,
         QStringLiteral("Invalid size 15x17")},
        {QStringLiteral("11x11"), QStringLiteral("140"), QStringLiteral("Text"), false, 11, 11, 140,
         QStringLiteral("ECC140 invalid for 11x11")},
        {QStringLiteral("15x15"),
         {},
         QStringLiteral("Text"),
         false,
         15,
         15,
         100,
         QStringLiteral("Not done odd sizes yet, sorry")},
        {{},
         QStringLiteral("050"),
         QStringLiteral("Text"),
         false,
         0,
         0,
         50,
         QStringLiteral("Not done odd sizes yet, sorry")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.size + QLatin1Char('/') + c.ecc).toStdString());
        int W = 0;
        int H = 0;
        int level = 0;
        QByteArray encoding;
        QString error;
        EXPECT_EQ(IEC16022_ECC200::checkParameters(W, H, "DATA", level, encoding, c.size, c.ecc,
                                                   c.format, &error),
                  c.ok);
        EXPECT_EQ(W, c.W);
        EXPECT_EQ(H, c.H);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(encoding.isEmpty());
    }
    int W = 0;
    int H = 0;
    int level = 0;
    QByteArray encoding;
    EXPECT_FALSE(IEC16022_ECC200::checkParameters(W, H, QByteArray(), level, encoding, {}, {},
                                                  QStringLiteral("Text")));
}

TEST(DataMatrixEncoder, StampsAre32x32WithTheirOwnEncodation)
{
    REQUIRE_DMTX();
    const QByteArray data = "JGB 012100123412345678AB19XY1A 0";
    int W = 0;
    int H = 0;
    int level = 0;
    QByteArray encoding;
    ASSERT_TRUE(IEC16022_ECC200::checkParameters(W, H, data, level, encoding, {}, {},
                                                 QStringLiteral("stamp")));
    EXPECT_EQ(W, 32);
    EXPECT_EQ(H, 32);
    EXPECT_EQ(encoding.size(), data.size());
    EXPECT_TRUE(encoding.startsWith("CCC"));
    const QByteArray grid =
        IEC16022_ECC200::iec16022ecc200(&W, &H, &encoding, data, nullptr, nullptr, nullptr);
    ASSERT_FALSE(grid.isEmpty());
    EXPECT_EQ(dmtxread(renderGrid(grid, W, H)), data);

    W = H = 0;
    encoding.clear();
    QString error;
    EXPECT_FALSE(IEC16022_ECC200::checkParameters(W, H, "lower case", level, encoding, {}, {},
                                                  QStringLiteral("Stamp"), &error));
    EXPECT_EQ(error, QStringLiteral("Has invalid characters for a stamp"));
}

// --- the barcode -----------------------------------------------------------------------------

TEST(DataMatrixBarcode, DefaultSymbolAndGeometry)
{
    REQUIRE_DMTX();
    Barcode_DataMatrix barcode(nullptr);
    EXPECT_EQ(barcode.dataValue(), "DataMatrix");
    EXPECT_EQ(barcode.mode(), 0);
    EXPECT_EQ(barcode.columns(), 16u);
    EXPECT_EQ(barcode.rows(), 16u);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 2.16);
    EXPECT_DOUBLE_EQ(barcode.imageWidth(), 34.56);
    EXPECT_DOUBLE_EQ(barcode.GetSizeX(), 34.56);
    EXPECT_DOUBLE_EQ(barcode.GetSizeY(), 34.56);
    EXPECT_DOUBLE_EQ(barcode.minImageWidth(), 5.76);
    EXPECT_DOUBLE_EQ(barcode.minImageHeight(), 5.76);
    EXPECT_FALSE(barcode.haveHumanReadableText());
    EXPECT_FALSE(barcode.canChangeHaveHumanReadableText());
    EXPECT_FALSE(barcode.canChangeConstrainStandard());
    EXPECT_FALSE(barcode.canChangeHaveChecksum());
    EXPECT_FALSE(barcode.constrainStandard());
    EXPECT_EQ(barcode.qtyModuleWidthForLeftQuietZone(), 0.0);

    barcode.SetSize(32.0, 50.0);
    EXPECT_DOUBLE_EQ(barcode.moduleWidth(), 2.0);
    EXPECT_DOUBLE_EQ(barcode.GetSizeY(), 32.0);

    const QImage image = lwtest::renderBarcode(barcode, kPixelsPerModule);
    EXPECT_EQ(dmtxread(image), "DataMatrix");
    // The drawn grid is the encoder's, bottom row last.
    EXPECT_EQ(dmtxread(image, true), encode("DataMatrix").codewords);
}

TEST(DataMatrixBarcode, GridIsCachedUntilDataOrModeChange)
{
    Barcode_DataMatrix barcode(nullptr);
    const QByteArray before = barcode.grid();
    barcode.setModuleWidth(3.0);
    barcode.setNeedsUpdate(true);
    EXPECT_DOUBLE_EQ(barcode.imageWidth(), 48.0);
    EXPECT_EQ(barcode.grid().constData(), before.constData()); // the same buffer: not rebuilt

    barcode.setDataValue("DataMatrix!!!");
    barcode.setNeedsUpdate(true);
    barcode.update();
    EXPECT_EQ(barcode.columns(), 18u); // 13 codewords: 18 × 18
    EXPECT_EQ(barcode.grid(), encode("DataMatrix!!!").grid);

    barcode.setMode(Barcode_DataMatrix::kAutomaticMode);
    barcode.setNeedsUpdate(true);
    barcode.update();
    EXPECT_EQ(barcode.grid(), encode("DataMatrix!!!", '\0').grid);
    barcode.setMode(9); // not a mode
    EXPECT_EQ(barcode.mode(), Barcode_DataMatrix::kAutomaticMode);
}

TEST(DataMatrixBarcode, ValidationAcceptsOnlyWhatDraws)
{
    struct Case {
        QByteArray text;
        int mode;
        bool valid;
    };
    const Case cases[] = {
        {QByteArray(), 0, true},
        {QByteArray(1558, 'a'), 0, true},  // weight 3116
        {QByteArray(1559, 'a'), 0, false}, // weight 3118
        {digits(3116), 0, true},
        {digits(3117), 0, false},
        {QByteArray(1558, '\xC4'), 0, false}, // light enough, but two codewords each
        {QByteArray(779, '\xC4'), 0, true},
        {QByteArray(1000, 'A'), 1, true}, // C40 packs what ASCII could not
        {"lower", 3, false},              // X12 has no small letters
        {QByteArray(1500, 'A'), Barcode_DataMatrix::kAutomaticMode, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(8).toHex().toStdString() + " " + std::to_string(c.text.size()));
        Barcode_DataMatrix barcode(nullptr);
        barcode.setMode(c.mode);
        EXPECT_EQ(barcode.validStringForData(c.text), c.valid);
        barcode.setDataValue(c.text);
        barcode.setNeedsUpdate(true);
        if (c.valid && !c.text.isEmpty()) {
            EXPECT_EQ(barcode.dataValue(), c.text);
            EXPECT_GT(barcode.imageWidth(), 0.0); // runs the update that builds the grid
            EXPECT_FALSE(barcode.grid().isEmpty());
        } else if (!c.valid) {
            EXPECT_EQ(barcode.dataValue(), "DataMatrix"); // refused: the old value stays
        }
    }
    Barcode_DataMatrix barcode(nullptr);
    EXPECT_FALSE(barcode.dataIsReadyForDisplay(QByteArray()));
}

TEST(DataMatrixBarcode, ModesAndCounterLabelsDraw)
{
    REQUIRE_DMTX();
    for (int mode = 0; mode <= Barcode_DataMatrix::kAutomaticMode; ++mode) {
        SCOPED_TRACE(mode);
        Barcode_DataMatrix barcode(nullptr);
        barcode.setMode(mode);
        barcode.setDataValue("ABC 2024 XYZ");
        barcode.setNeedsUpdate(true);
        EXPECT_EQ(dmtxread(lwtest::renderBarcode(barcode, kPixelsPerModule)), "ABC 2024 XYZ");
    }
    // A counter, label by label as printing runs it.
    Barcode_DataMatrix barcode(nullptr);
    barcode.setInputType(lw::Barcode::InputCounter);
    barcode.setStartNumber(5);
    barcode.setIncrement(10);
    barcode.setZerosDigits(4);
    for (int label = 0; label < 3; ++label) {
        barcode.setLabelIndex(label);
        barcode.setNeedsUpdate(true);
        EXPECT_EQ(dmtxread(lwtest::renderBarcode(barcode, kPixelsPerModule)),
                  QByteArray::number(5 + 10 * label).rightJustified(4, '0'));
    }
}
