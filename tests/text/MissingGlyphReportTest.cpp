// Characters no installed font has: judged through Qt's font fallback over the installed
// fonts, collected per report, each text once, inner reports handing on to the outer one.
#include "CCLayoutManager.h"
#include "MissingGlyphReport.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

using lw::MissingGlyphReport;

namespace {

// Judges text against the fonts installed on the machine running the tests, so the results depend
// on that machine. The Yi string stands for undrawable text in all three tests. The first asks
// isShown about single characters, the second passes whole strings to noteDrawnText under nested
// reports, and the third reaches the same record by painting through a layout manager. A report
// gathers only while it is open, so it must exist before the text is noted or painted.
const QString kYi = QStringLiteral("\uA000\uA001");

TEST(MissingGlyphReport, InstalledFontsCoverTheScriptsOfAddresses)
{
    struct Case {
        const char *script;
        QString text;
        bool shown;
    };
    const Case cases[] = {
        {"Latin with accents", QStringLiteral("Ærøskøbing Œuvre ß"), true},
        {"Japanese kana and kanji", QStringLiteral("とうきょう東京"), true},
        {"Chinese", QStringLiteral("北京市朝阳区"), true},
        {"Korean", QStringLiteral("서울특별시"), true},
        {"Arabic", QStringLiteral("القاهرة"), true},
        {"Hebrew", QStringLiteral("ירושלים"), true},
        {"Thai", QStringLiteral("กรุงเทพมหานคร"), true},
        {"Greek", QStringLiteral("Αθήνα"), true},
        {"Cyrillic", QStringLiteral("Москва"), true},
        {"tab, line breaks, soft hyphen, no-break space",
         QStringLiteral("\t\n\u2028\u00AD\u00A0"), true},
        {"Yi (no font on the machine)", kYi, false},
        {"private use", QStringLiteral("\uE000"), false},
    };
    for (const Case &c : cases) {
        // UCS-4 gives whole code points, so a character outside the 16-bit range would be judged
        // once, not as two surrogate halves.
        const QList<uint> characters = c.text.toUcs4();
        bool all = true;
        for (uint ch : characters) {
            // One missing character makes the whole row false, and the remaining ones are then not
            // asked about.
            all = all && MissingGlyphReport::isShown(char32_t(ch));
        }
        EXPECT_EQ(all, c.shown) << c.script;
        // Judged once, the same answer again.
        EXPECT_EQ(MissingGlyphReport::isShown(char32_t(characters.front())),
                  MissingGlyphReport::isShown(char32_t(characters.front())));
    }
}

TEST(MissingGlyphReport, CollectsEachTextOnceAndHandsOnToTheEnclosingReport)
{
    // Without an open report nothing is kept anywhere.
    MissingGlyphReport::noteDrawnText(kYi);
    {
        MissingGlyphReport outer;
        EXPECT_TRUE(outer.texts().isEmpty());
        {
            MissingGlyphReport inner;
            MissingGlyphReport::noteDrawnText(QStringLiteral("Street ") + kYi);
            MissingGlyphReport::noteDrawnText(QStringLiteral("Street ") + kYi);
            MissingGlyphReport::noteDrawnText(QStringLiteral("Москва 北京"));
            // Three notes leave one entry: the repeat is dropped, and the Cyrillic and Chinese
            // text has nothing missing.
            EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("Street ") + kYi});
            EXPECT_FALSE(inner.publish()) << "the outer report tells";
        }
        MissingGlyphReport::noteDrawnText(kYi);
        // The inner report's text comes first, then the one noted after it closed. Whole strings
        // are compared, so the bare Yi text counts as new although the first entry contains it.
        EXPECT_EQ(outer.texts(), (QStringList{QStringLiteral("Street ") + kYi, kYi}));
        EXPECT_TRUE(outer.message().contains(QStringLiteral("\"Street ") + kYi + QLatin1Char('"')));
        // A long text is named by its beginning.
        MissingGlyphReport::noteDrawnText(QString(200, QLatin1Char('x')) + kYi);
        EXPECT_LT(outer.message().size(), 300);
    }
    MissingGlyphReport empty;
    EXPECT_TRUE(empty.message().isEmpty());
    // No report encloses this one, so false here means there was nothing to tell.
    EXPECT_FALSE(empty.publish());
}

TEST(MissingGlyphReport, DrawingThroughTheLayoutManagerNotesTheText)
{
    const QString text = QStringLiteral("Ulica ") + kYi;
    lw::TextStorage storage(lw::AttributedString(text, lwtest::fontAttributes()));
    auto container = std::make_shared<lw::TextContainer>(QSizeF(300.0, 100.0));
    lw::CCLayoutManager manager;
    manager.addTextContainer(container);
    manager.setTextStorage(&storage);
    QImage image(300, 100, QImage::Format_ARGB32);
    // Opened after layout is set up, so the entry below has to come from the drawing call.
    MissingGlyphReport report;
    {
        QPainter painter(&image);
        manager.drawGlyphsForGlyphRange({0, text.size()}, QPointF(), &painter);
    }
    // The whole string is kept, its Latin part included, not just the missing characters.
    EXPECT_EQ(report.texts(), QStringList{text});
}

} // namespace
