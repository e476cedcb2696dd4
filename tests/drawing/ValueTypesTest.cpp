// Value types: colour equality (empty colours equal nothing), opacity and painter state; pen
// dash patterns checked on rendered lines; strings: sharing, comparison, the separator, letter
// and capitalisation helpers, country recognition and the localized defaults.
#include "CDDColor.h"
#include "CDDPen.h"
#include "CDDString.h"
#include "Strings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace lw;

namespace {

// Lengths of the dark and light runs along one pixel row, starting with a dark run.
std::vector<int> runLengths(const QImage &image, int row, int length)
{
    std::vector<int> runs;
    bool dark = true;
    int run = 0;
    for (int x = 0; x < length; ++x) {
        const bool pixelDark = qAlpha(image.pixel(x, row)) > 127;
        if (pixelDark == dark) {
            ++run;
        } else {
            runs.push_back(run);
            dark = pixelDark;
            run = 1;
        }
    }
    runs.push_back(run);
    return runs;
}

QImage strokedLine(const CDDPen &pen, int length)
{
    QImage image(length, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(pen.qpen(Qt::black));
    painter.drawLine(QPointF(0.0, 10.0), QPointF(length, 10.0));
    painter.end();
    return image;
}

} // namespace

// CDDColor ---------------------------------------------------------------------------------------

TEST(ColorTest, DefaultIsOpaqueWhiteAndNoneIsEmpty)
{
    const CDDColor white;
    EXPECT_FALSE(white.isEmpty());
    EXPECT_EQ(white.getData(), QColor(Qt::white));
    EXPECT_FLOAT_EQ(white.getOpacity(), 1.0f);

    CDDColor c(0.2f, 0.4f, 0.6f, 0.8f);
    c.setData(QColor());
    EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(c.getData().isValid());
    EXPECT_EQ(c.getOpacity(), 0.0f);
    c.setOpacity(0.5f);
    EXPECT_TRUE(c.isEmpty()) << "an empty colour stays empty";
    EXPECT_TRUE(CDDColor::none().isEmpty());
    EXPECT_TRUE(CDDColor(QColor()).isEmpty());
}

TEST(ColorTest, EqualityAndSameAs)
{
    const CDDColor red(1, 0, 0, 1);
    const CDDColor empty = CDDColor::none();
    struct Case {
        const char *what;
        CDDColor a;
        CDDColor b;
        bool equal;
        bool same;
    };
    const Case cases[] = {
        {"equal components", red, CDDColor(1, 0, 0, 1), true, true},
        {"from QColor", red, CDDColor(QColor(255, 0, 0)), true, true},
        {"other alpha", red, CDDColor(1, 0, 0, 0.5f), false, false},
        {"other green", red, CDDColor(1, 0.5f, 0, 1), false, false},
        {"other colour model", red, CDDColor(QColor::fromHsvF(0, 1, 1)), false, false},
        {"empty and colour", empty, red, false, false},
        {"colour and empty", red, empty, false, false},
        {"two empty colours", empty, CDDColor::none(), false, true},
        {"an empty colour and itself", empty, empty, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
        EXPECT_EQ(c.a.sameAs(c.b), c.same) << c.what;
        EXPECT_EQ(c.b.sameAs(c.a), c.same) << c.what;
    }
}

TEST(ColorTest, OpacityCopyAndRange)
{
    CDDColor c(0.25f, 0.5f, 0.75f, 1.0f);
    c.setOpacity(0.5f);
    EXPECT_NEAR(c.getOpacity(), 0.5, 1e-4);
    EXPECT_NEAR(c.getData().redF(), 0.25, 1e-4);
    EXPECT_NEAR(c.getData().blueF(), 0.75, 1e-4);

    CDDColor copy = c;
    copy.setRGBA(0, 0, 0, 1);
    EXPECT_NEAR(c.getData().redF(), 0.25, 1e-4) << "copies are independent";

    copy.copy(nullptr);
    EXPECT_EQ(copy, CDDColor(0, 0, 0, 1));
    copy.copy(&c);
    EXPECT_EQ(copy, c);

    // Out-of-range components (as a damaged file may hold) are taken to the nearest bound.
    const CDDColor clamped(2.0f, -1.0f, std::nanf(""), 0.5f);
    EXPECT_EQ(clamped, CDDColor(1, 0, 0, 0.5f));
    c.setOpacity(7.0f);
    EXPECT_FLOAT_EQ(c.getOpacity(), 1.0f);
}

TEST(ColorTest, SetMakesThePainterColour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);

    CDDColor::none().set(&painter);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black)) << "an empty colour changes nothing";
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);

    CDDColor(0, 0, 1, 1).set(&painter);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(painter.pen().widthF(), 3.0) << "the pen keeps its width";
    EXPECT_EQ(painter.pen().style(), Qt::DashLine);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);

    CDDColor(0, 0, 1, 1).set(nullptr); // nothing to do, no crash
}

// CDDPen -----------------------------------------------------------------------------------------

TEST(PenTest, DefaultsAndSolidStyles)
{
    const CDDPen pen;
    EXPECT_EQ(pen.width, 1.0);
    EXPECT_EQ(pen.style, 0);
    for (int style : {0, 24, 100, -1, INT_MIN}) {
        const CDDPen p(2.0, style);
        EXPECT_FALSE(p.isDashed()) << style;
        EXPECT_TRUE(p.dashPattern().isEmpty()) << style;
        QPen q(Qt::red);
        q.setStyle(Qt::DotLine);
        p.set(&q);
        EXPECT_EQ(q.style(), Qt::SolidLine) << style;
        EXPECT_EQ(q.widthF(), 2.0) << style;
        EXPECT_EQ(runLengths(strokedLine(p, 200), 10, 200), std::vector<int>{200}) << style;
    }
}

TEST(PenTest, DashPatternsInPoints)
{
    // Dash, gap, … as multiples of the width, styles 1 to 23.
    const std::vector<std::vector<int>> multiples = {
        {4, 2},
        {1, 4},
        {7, 3, 1, 3},
        {7, 3},
        {1, 2},
        {4, 6, 1, 3},
        {4, 6, 1, 3, 1, 3},
        {7, 3, 7, 3, 1, 3},
        {16, 3, 4, 3},
        {16, 3, 4, 3, 4, 3},
        {4, 2, 1, 2},
        {4, 2, 1, 2, 1, 2},
        {4, 2, 4, 2, 1, 2},
        {11, 2, 1, 2},
        {11, 2, 1, 2, 1, 2},
        {14, 6},
        {1, 8},
        {14, 6, 1, 6},
        {14, 6, 1, 6, 1, 6},
        {14, 6, 14, 6, 1, 6},
        {33, 6, 6, 6},
        {33, 6, 6, 6, 6, 6},
        {2, 1},
    };
    ASSERT_EQ(int(multiples.size()), CDDPen::lastDashStyle);
    for (double width : {1.0, 2.0, 0.3}) {
        for (int style = 1; style <= CDDPen::lastDashStyle; ++style) {
            const CDDPen pen(width, style);
            const QList<qreal> pattern = pen.dashPattern();
            const std::vector<int> &m = multiples[style - 1];
            ASSERT_EQ(pattern.size(), qsizetype(m.size())) << style;
            for (size_t i = 0; i < m.size(); ++i) {
                EXPECT_EQ(pattern[i], qreal(float(m[i] * width))) << style << " " << i;
            }
            // Qt measures dashes in pen widths.
            QPen q;
            pen.set(&q);
            EXPECT_EQ(q.style(), Qt::CustomDashLine);
            EXPECT_FLOAT_EQ(float(q.dashPattern().first()), float(m[0])) << style;
            EXPECT_EQ(q.dashOffset(), 0.0);
        }
    }
}

TEST(PenTest, RenderedDashesHaveTheirLength)
{
    // Width 2: every dash and gap is a whole number of pixels; flat caps keep them exact.
    for (int style = 1; style <= CDDPen::lastDashStyle; ++style) {
        const CDDPen pen(2.0, style);
        const QList<qreal> pattern = pen.dashPattern();
        const int length = 600;
        const std::vector<int> runs = runLengths(strokedLine(pen, length), 10, length);
        ASSERT_GT(runs.size(), pattern.size()) << style;
        // All but the last run (cut by the image edge) follow the pattern, repeated.
        for (size_t i = 0; i + 1 < runs.size(); ++i) {
            EXPECT_EQ(runs[i], int(pattern[qsizetype(i % pattern.size())])) << style << " " << i;
        }
    }
    // The documented case: style 23, width 2 gives dashes of 4 and gaps of 2.
    const std::vector<int> runs = runLengths(strokedLine(CDDPen(2.0, 23), 12), 10, 12);
    EXPECT_EQ(runs, (std::vector<int>{4, 2, 4, 2}));
}

TEST(PenTest, DegenerateWidths)
{
    for (double width : {0.0, -3.0, std::nan("")}) {
        const CDDPen pen(width, 5);
        EXPECT_TRUE(pen.dashPattern().isEmpty()) << width;
        QPen q;
        pen.set(&q);
        EXPECT_EQ(q.style(), Qt::SolidLine) << width;
        EXPECT_EQ(q.widthF(), 0.0) << width;
    }
    CDDPen().set(nullptr); // nothing to do, no crash
}

// CDDString --------------------------------------------------------------------------------------

TEST(StringTest, NeverNullAndShared)
{
    EXPECT_FALSE(CDDString().getData().isNull());
    EXPECT_TRUE(CDDString().isEmpty());
    EXPECT_FALSE(CDDString(QString()).getData().isNull());
    CDDString s(QStringLiteral("x"));
    s.setData(QString());
    EXPECT_FALSE(s.getData().isNull());
    EXPECT_TRUE(s.isEmpty());

    const CDDString a(QStringLiteral("Label"));
    CDDString b = a;
    EXPECT_EQ(a.getData().constData(), b.getData().constData()) << "copies share the text";
    b.appendString(CDDString(QStringLiteral(" 2"))).appendString(QStringLiteral("!"));
    EXPECT_EQ(b.getData(), QStringLiteral("Label 2!"));
    EXPECT_EQ(a.getData(), QStringLiteral("Label")) << "appending changes only the one value";

    EXPECT_EQ(CDDString(QStringLiteral("Zürich")).UTF8String(), QByteArray("Z\xc3\xbcrich"));
}

TEST(StringTest, Comparison)
{
    struct Case {
        QString a;
        QString b;
        bool equal;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), true},
        {QStringLiteral("abc"), QStringLiteral("ABC"), false},
        {QStringLiteral(""), QString(), true},
        {QStringLiteral("e\u0301"), QStringLiteral("\u00e9"), false}, // exact, not canonical
        {QStringLiteral("a "), QStringLiteral("a"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString(c.a) == CDDString(c.b), c.equal) << c.a.toStdString();
        EXPECT_EQ(CDDString(c.a) != CDDString(c.b), !c.equal) << c.a.toStdString();
        EXPECT_EQ(CDDString(c.a).isEqualToData(c.b), c.equal) << c.a.toStdString();
    }
}

TEST(StringTest, AppendingASeparator)
{
    const QString comma = QStringLiteral(",");
    struct Case {
        const char *what;
        QString sep;
        QString text;
        QString base;
        bool checkEnds;
        bool requireTextEnd;
        QString result;
    };
    const Case cases[] = {
        {"text without comma", comma, "John Smith", "John", true, true, "John"},
        {"text not asked", comma, "John Smith", "John", true, false, "John,"},
        {"base ends with it", comma, "Smith,", "John,", true, true, "John,"},
        {"base ends with it, text not asked", comma, "x", "John,", true, false, "John,"},
        {"text ends with it after blanks", comma, " Smith,\t ", "John", true, true, "John,"},
        {"no check", comma, "x", "John,", false, true, "John,,"},
        {"empty separator", "", "x", "John", true, true, "John"},
        {"comma inside only", comma, "a,b", "a,b", true, true, "a,b"},
        {"longer separator", ", ", "Smith, ", "John", true, false, "John, "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString::createStringByAppendingString(c.sep, c.text, c.base, c.checkEnds,
                                                           c.requireTextEnd)
                      .getData(),
                  c.result)
            << c.what;
    }
}

TEST(StringTest, RemovingASeparator)
{
    struct Case {
        QString sep;
        QString text;
        QString result;
    };
    const Case cases[] = {
        {",", "  word, ", "  word"},
        {",", "word", "word"},
        {",", "a,b,", "a,b"},
        {",", "a,b", "a,b"},
        {",", "", ""},
        {",", ",", ""},
        {"", "word ", "word "},          // an empty separator is never found
        {" - ", "a - b - ", "a - b - "}, // trailing blanks are not part of the text's end
        {" -", "a - b - \t", "a - b"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString::createStringByRemovingString(c.sep, c.text).getData(), c.result)
            << c.text.toStdString();
        EXPECT_EQ(CDDString::createStringByRemovingString(c.sep, CDDString(QStringLiteral("other")),
                                                          c.text, true, true)
                      .getData(),
                  c.result)
            << c.text.toStdString();
    }
}

TEST(StringTest, LettersForNumbers)
{
    struct Case {
        int n;
        bool upper;
        QString letters;
    };
    const Case cases[] = {
        {0, true, "A"},
        {25, true, "Z"},
        {26, true, "BA"},
        {27, true, "BB"},
        {51, true, "BZ"},
        {52, true, "CA"},
        {675, true, "ZZ"},
        {676, true, "BAA"},
        {0, false, "a"},
        {28, false, "bc"},
        {-1, true, ""},
        {INT_MIN, true, ""},
        {INT_MAX, true, "GYTISYX"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString::getAlphasFromInt(c.n, c.upper).getData(), c.letters) << c.n;
    }
    EXPECT_EQ(CDDString::getNameForMasterPage(0).getData(), QStringLiteral("Master A"));
    EXPECT_EQ(CDDString::getNameForMasterPage(26).getData(), QStringLiteral("Master BA"));
}

TEST(StringTest, CapitalizeAndUppercase)
{
    struct Case {
        QString in;
        bool upper;
        QString out;
    };
    const Case cases[] = {
        {"hELLO wORLD", true, "Hello world"},
        {"hELLO", false, "Hello"},
        {"x", true, "X"},
        {"X", false, "x"},
        {"", true, ""},
        {"élan", true, "Élan"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString::createStringWithCapitalize(c.in, c.upper).getData(), c.out)
            << c.in.toStdString();
    }
    EXPECT_EQ(CDDString::createStringWithUppercase(QStringLiteral("straße")).getData(),
              QStringLiteral("STRASSE"));
}

TEST(StringTest, CountryCodeFromText)
{
    struct Case {
        QString text;
        QString code;
    };
    const Case cases[] = {
        {"United States", "us"},  {"  united states \n", "us"}, // whole text, trimmed and
                                                                // lower-cased
        {"Munich Germany", "de"},                               // last word
        {"Germany Munich", "de"},                               // an earlier word
        {"LONDON UK", "uk"},      {"Toronto  Canada", "ca"},    // two blanks make an empty word in
                                                                // between
        {"Zürich Schweiz", "ch"}, {"Springfield", ""},          {"", ""},
        {"United", ""}, // a word of a longer name is no name
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDDString::getCountryCodeFromString(c.text).getData(), c.code)
            << c.text.toStdString();
    }
}

TEST(StringTest, LocalizedDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("strings/en")));
    QFile file(dir.filePath(QStringLiteral("strings/en/cc.strings")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"TextData\" = \"Your text\";\n\"Master\" = \"Vorlage\";\n");
    file.close();

    const bool wasSet = qEnvironmentVariableIsSet("LABELWRIGHT_RESOURCES");
    const QByteArray saved = qgetenv("LABELWRIGHT_RESOURCES");
    qputenv("LABELWRIGHT_RESOURCES", dir.path().toUtf8());
    Strings::reload();
    const QString text = CDDString::createDefTextLabel().getData();
    const QString master = CDDString::getNameForMasterPage(1).getData();
    if (wasSet) {
        qputenv("LABELWRIGHT_RESOURCES", saved);
    } else {
        qunsetenv("LABELWRIGHT_RESOURCES");
    }
    Strings::reload();

    EXPECT_EQ(text, QStringLiteral("Your text"));
    EXPECT_EQ(master, QStringLiteral("Vorlage B"));
    // The shipped table has the placeholder, so the key itself never shows.
    EXPECT_EQ(CDDString::createDefTextLabel().getData(), QStringLiteral("Text"));
}
