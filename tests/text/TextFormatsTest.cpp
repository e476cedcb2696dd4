// TextFormats: the character format made from a run's attributes follows every attribute, also
// when the same attributes come again and again (the fields of consecutive labels).
#include "TextFormats.h"
#include "TextTestSupport.h"

#include <QColor>

#include <gtest/gtest.h>

using lw::AttributedString;
namespace Attr = lw::TextAttribute;
namespace TextFormats = lw::TextFormats;

TEST(TextFormatsTest, CharacterFormatsFollowEveryChangeOfTheAttributes)
{
    const AttributedString::Attributes plain = lwtest::fontAttributes(lwtest::dejaVu(12.0));
    const auto with = [&plain](const QString &name, const QVariant &value) {
        AttributedString::Attributes attributes = plain;
        attributes.insert(name, value);
        return attributes;
    };
    struct Step {
        const char *what;
        AttributedString::Attributes attributes;
        double pointSize;
        QColor foreground;
        double letterSpacing;
        bool underline;
    };
    const QList<Step> steps = {
        {"plain", plain, 12.0, Qt::black, 0.0, false},
        {"plain again", plain, 12.0, Qt::black, 0.0, false},
        {"red", with(Attr::ForegroundColor, QColor(Qt::red)), 12.0, Qt::red, 0.0, false},
        {"plain after red", plain, 12.0, Qt::black, 0.0, false},
        {"kern", with(Attr::Kern, 3.0), 12.0, Qt::black, 3.0, false},
        {"underline", with(Attr::Underline, 1), 12.0, Qt::black, 0.0, true},
        {"larger", lwtest::fontAttributes(lwtest::dejaVu(20.0)), 20.0, Qt::black, 0.0, false},
        {"plain at last", plain, 12.0, Qt::black, 0.0, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QTextCharFormat format = TextFormats::charFormat(step.attributes);
        EXPECT_EQ(format.font().pointSizeF(),
                  TextFormats::scaledFont(lwtest::dejaVu(step.pointSize)).pointSizeF());
        EXPECT_EQ(format.foreground().color(), step.foreground);
        EXPECT_EQ(format.fontLetterSpacing(), step.letterSpacing);
        EXPECT_EQ(format.fontUnderline(), step.underline);
    }
}

TEST(TextFormatsTest, TextOptionsFollowEveryChangeOfTheParagraphStyle)
{
    lw::ParagraphStyle style;
    style.alignment = lw::ParagraphStyle::Right;
    const QTextOption right = lw::TextFormats::textOption(style);
    EXPECT_EQ(right.alignment(), Qt::AlignRight | Qt::AlignAbsolute);

    style.alignment = lw::ParagraphStyle::Center;
    EXPECT_EQ(lw::TextFormats::textOption(style).alignment(), Qt::AlignHCenter);

    style.lineBreakMode = lw::ParagraphStyle::CharWrapping;
    EXPECT_EQ(lw::TextFormats::textOption(style).wrapMode(), QTextOption::WrapAnywhere);

    style.tabStops = {{72.0, lw::ParagraphStyle::TabStop::DecimalTab, {}}};
    QList<QTextOption::Tab> tabs = lw::TextFormats::textOption(style).tabs();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs.first().position, 72.0);
    EXPECT_EQ(tabs.first().type, QTextOption::DelimiterTab);

    style.tabStops.first().location = 90.0;
    tabs = lw::TextFormats::textOption(style).tabs();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs.first().position, 90.0);

    style.defaultTabInterval = 40.0;
    EXPECT_EQ(lw::TextFormats::textOption(style).tabStopDistance(), 40.0);

    lw::ParagraphStyle first;
    first.alignment = lw::ParagraphStyle::Right;
    const QTextOption again = lw::TextFormats::textOption(first);
    EXPECT_EQ(again.alignment(), right.alignment());
    EXPECT_EQ(again.wrapMode(), right.wrapMode());
    EXPECT_EQ(again.tabs(), right.tabs());
    EXPECT_EQ(again.tabStopDistance(), right.tabStopDistance());
}
