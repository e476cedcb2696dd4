// Hyphenation: the break points of the system's English dictionary, the layout breaking a long
// word at one of them with a visible hyphen once the factor reaches 0.05, languages without
// a dictionary laying out unhyphenated, and the text's own language (not the machine's locale)
// choosing the dictionary.
#include "CCLayoutManager.h"
#include "TextContainer.h"
#include "TextHyphenator.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using lw::CCLayoutManager;
using lw::TextHyphenator;

namespace {

const QString kWord = QStringLiteral("internationalization");

lw::AttributedString::Attributes withLanguage(const QVariant &language)
{
    lw::AttributedString::Attributes attributes = lwtest::fontAttributes(lwtest::dejaVu(12.0));
    if (language.isValid()) {
        attributes.insert(lw::TextAttribute::Language, language);
    }
    return attributes;
}

// The default locale for the scope; the test main's en_US comes back after.
struct LocaleScope {
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

struct Column {
    explicit Column(const QString &text, double width, float factor,
                    const QVariant &language = QVariant())
        : storage(lw::AttributedString(text, withLanguage(language))),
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

TEST(Hyphenation, TheTextsLanguageChoosesTheDictionaryOnEveryMachine)
{
    const auto german = TextHyphenator::forLanguage(QStringLiteral("de_DE"));
    ASSERT_TRUE(german) << "hyph_de_DE.dic missing (hyphen-de)";
    const auto english = TextHyphenator::forLanguage(QStringLiteral("en_US"));
    ASSERT_TRUE(english);

    const QString word = QStringLiteral("Silbentrennungsregeln");
    const QString text = QStringLiteral("Die ") + word + QStringLiteral(" gelten");
    const double width =
        lwtest::width72(QStringLiteral("Die Silbentrennungs-"), lwtest::dejaVu(12.0)) + 1.0;

    struct Case {
        const char *what;
        QVariant language;
        const TextHyphenator *dictionary;
    };
    const Case cases[] = {
        {"German text", QStringLiteral("de_DE"), german.get()},
        {"German text, tag with a dash", QStringLiteral("de-DE"), german.get()},
        {"German text, language alone", QStringLiteral("de"), german.get()},
        {"English text", QStringLiteral("en_US"), english.get()},
        {"text without a language", QVariant(), english.get()},
        {"unusable language value", QStringLiteral("../../etc/x"), english.get()},
    };
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::French, QLocale::France)};
    QStringList germanLines;
    QStringList plainLines;
    for (const Case &c : cases) {
        const QList<qsizetype> points = c.dictionary->hyphenationPoints(word);
        ASSERT_FALSE(points.isEmpty()) << c.what;
        QStringList first;
        for (const QLocale &locale : locales) {
            const LocaleScope scope(locale);
            Column column(text, width, 1.0f, c.language);
            const QStringList lines = column.lines();
            ASSERT_GE(lines.size(), 2) << c.what;
            if (first.isEmpty()) {
                first = lines;
            }
            EXPECT_EQ(lines, first) << c.what << " under " << locale.name().toStdString();
        }
        // The first line ends inside the word, at a break point of the text's dictionary.
        ASSERT_TRUE(first[0].startsWith(QStringLiteral("Die "))) << c.what;
        const qsizetype at = first[0].size() - 4;
        EXPECT_TRUE(at > 0 && at < word.size() && points.contains(at))
            << c.what << ": " << first[0].toStdString();
        if (c.dictionary == german.get() && germanLines.isEmpty()) {
            germanLines = first;
        }
        if (!c.language.isValid()) {
            plainLines = first;
        }
    }
    // The two dictionaries break this word differently, so the cases above tell them apart.
    EXPECT_NE(germanLines, plainLines);
}

TEST(Hyphenation, EachWordTakesItsOwnLanguage)
{
    ASSERT_TRUE(TextHyphenator::forLanguage(QStringLiteral("de_DE")));
    const QFont font = lwtest::dejaVu(12.0);
    const QString german = QStringLiteral("Silbentrennungsregeln");
    const QString other = QStringLiteral("internationalization");
    // Wide enough for the second word alone, too narrow for the first.
    const double width = lwtest::width72(other + QLatin1Char(' '), font) + 2.0;
    ASSERT_GT(lwtest::width72(german, font), width);

    // The German word breaks by its dictionary; the word in a language without one does not,
    // although the layout manager's own language (English) could break it.
    lw::AttributedString text(german + QLatin1Char(' '), withLanguage(QStringLiteral("de_DE")));
    text.append(QStringLiteral("Die ") + other, withLanguage(QStringLiteral("xx_XX")));
    Column column(QString(), width, 1.0f);
    column.manager.setHyphenationLanguage(QStringLiteral("en_US"));
    column.storage.setAttributedString(text);
    const QStringList lines = column.lines();
    ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(german.startsWith(lines[0]) && lines[0].size() < german.size())
        << lines[0].toStdString();
    EXPECT_EQ(lines.last(), other);
}
