// Hyphenation: the break points of the system's English dictionary, the layout breaking a long
// word at one of them with a visible hyphen once the factor reaches 0.05, and languages without
// a dictionary laying out unhyphenated.
#include "CCLayoutManager.h"
#include "TextContainer.h"
#include "TextHyphenator.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using lw::CCLayoutManager;
using lw::TextHyphenator;

namespace {

const QString kWord = QStringLiteral("internationalization");

struct Column {
    explicit Column(const QString &text, double width, float factor)
        : storage(lw::AttributedString(text, lwtest::fontAttributes(lwtest::dejaVu(12.0)))),
          container(std::make_shared<lw::TextContainer>(QSizeF(width, 1000.0)))
    {
        container->setLineFragmentPadding(0.0);
        manager.addTextContainer(container);
        manager.setTextStorage(&storage);
        manager.setHyphenationFactor(factor);
    }
    QStringList lines()
    {
        QStringList out;
        for (const CCLayoutManager::LineFragment &f : manager.lineFragments()) {
            out << storage.string().mid(f.glyphRange.location, f.glyphRange.length);
        }
        return out;
    }
    lw::TextStorage storage;
    std::shared_ptr<lw::TextContainer> container;
    CCLayoutManager manager;
};

// The rightmost inked column of the first line, drawn through the layout manager.
int inkRightOfFirstLine(Column &column)
{
    QImage image(400, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const CCLayoutManager::LineFragment first = column.manager.lineFragments().front();
        column.manager.drawGlyphsForGlyphRange(first.glyphRange, QPointF(0, 0), &painter);
    }
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                right = std::max(right, x);
            }
        }
    }
    return right;
}

} // namespace

TEST(Hyphenation, EnglishDictionaryBreakPoints)
{
    const auto english = TextHyphenator::forLanguage(QStringLiteral("en_US"));
    ASSERT_TRUE(english) << "hyph_en_US.dic missing from " << TextHyphenator::dictionaryDirectory();
    EXPECT_EQ(TextHyphenator::forLanguage(QStringLiteral("en-US")), english); // loaded once

    const QList<qsizetype> points = english->hyphenationPoints(QStringLiteral("hyphenation"));
    EXPECT_TRUE(points.contains(2)) << "hy-phen…";
    EXPECT_TRUE(points.contains(6)) << "…phen-a…";
    for (qsizetype p : points) {
        EXPECT_GE(p, 2);
        EXPECT_LE(p, 11 - 3);
    }
    // Case does not matter, short words and non-words have none.
    EXPECT_EQ(english->hyphenationPoints(QStringLiteral("HYPHENATION")), points);
    EXPECT_TRUE(english->hyphenationPoints(QStringLiteral("the")).isEmpty());
    EXPECT_TRUE(english->hyphenationPoints(QStringLiteral("abc123def")).isEmpty());

    // Positions in a text are offsets of the text; soft hyphens go before them.
    const QString text = QStringLiteral("A hyphenation.");
    const QList<qsizetype> inText = english->breakPositions(text);
    ASSERT_FALSE(inText.isEmpty());
    EXPECT_EQ(inText.front(), 2 + points.front());
    const QString soft = TextHyphenator::withSoftHyphens(text, inText);
    EXPECT_EQ(soft.size(), text.size() + inText.size());
    EXPECT_EQ(QString(soft).remove(QChar(0x00AD)), text);
}

TEST(Hyphenation, LongWordBreaksWithAVisibleHyphen)
{
    const QFont font = lwtest::dejaVu(12.0);
    const QString text = QStringLiteral("The ") + kWord + QStringLiteral(" of it");
    const double width = lwtest::width72(QStringLiteral("The internation-"), font) + 1.0;

    Column on(text, width, 1.0f);
    const QStringList lines = on.lines();
    ASSERT_GE(lines.size(), 2);
    // The first line ends inside the word; the storage's characters are untouched.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("The inter"))) << lines[0];
    EXPECT_FALSE(lines[0].endsWith(QLatin1Char(' ')));
    EXPECT_EQ(lines.join(QString()), text);
    qsizetype next = 0;
    for (const CCLayoutManager::LineFragment &f : on.manager.lineFragments()) {
        EXPECT_EQ(f.glyphRange.location, next);
        next = f.glyphRange.end();
    }
    EXPECT_EQ(next, text.size());
    // A hyphen is drawn after the first line's letters.
    const double letters = lwtest::width72(lines[0], font);
    EXPECT_GT(inkRightOfFirstLine(on), letters + 1.0);
    EXPECT_LE(inkRightOfFirstLine(on), lwtest::width72(lines[0] + QLatin1Char('-'), font) + 1.0);
    // Glyph queries stay in storage positions across the break.
    const qsizetype secondStart = lines[0].size();
    EXPECT_EQ(on.manager.lineFragmentForGlyphAtIndex(secondStart)->glyphRange.location,
              secondStart);
    EXPECT_NEAR(on.manager.locationForGlyphAtIndex(secondStart).x(), 0.0, 0.1);

    // Below the threshold the word moves to the next line whole.
    Column off(text, width, 0.04f);
    EXPECT_EQ(off.lines().front(), QStringLiteral("The "));
    Column threshold(text, width, TextHyphenator::kMinimumFactor);
    EXPECT_EQ(threshold.lines().front(), lines[0]);
    EXPECT_FALSE(TextHyphenator::isHyphenationOn(0.04f));
    EXPECT_TRUE(TextHyphenator::isHyphenationOn(0.05f));

    // Turning it off again lays the text out anew.
    on.manager.setHyphenationFactor(0.0f);
    EXPECT_EQ(on.lines().front(), QStringLiteral("The "));
}

TEST(Hyphenation, MissingDictionaryMeansNoHyphenation)
{
    const QString text = QStringLiteral("The ") + kWord;
    const double width = lwtest::width72(QStringLiteral("The internation-"), lwtest::dejaVu()) + 1.0;

    Column unknown(text, width, 1.0f);
    unknown.manager.setHyphenationLanguage(QStringLiteral("xx_XX"));
    EXPECT_EQ(unknown.lines().front(), QStringLiteral("The "));
    EXPECT_FALSE(TextHyphenator::forLanguage(QStringLiteral("xx_XX")));
    // Names that are not plain language tags never reach the file system.
    EXPECT_FALSE(TextHyphenator::forLanguage(QStringLiteral("../hyphen/hyph_en_US")));
    EXPECT_FALSE(TextHyphenator::fromFile(QStringLiteral("/nonexistent/hyph_en_US.dic")));

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    TextHyphenator::setDictionaryDirectory(empty.path());
    EXPECT_FALSE(TextHyphenator::forLanguage(QStringLiteral("en_US")));
    Column none(text, width, 1.0f);
    none.manager.setHyphenationLanguage(QStringLiteral("en_US"));
    EXPECT_EQ(none.lines().front(), QStringLiteral("The "));
    TextHyphenator::setDictionaryDirectory(QString());
    EXPECT_TRUE(TextHyphenator::forLanguage(QStringLiteral("en_US")));
}
