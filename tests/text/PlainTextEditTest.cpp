// Plain characters written back into a styled text: what stays keeps its attributes, typed
// characters take their neighbours'.
#include "PlainTextEdit.h"

#include <gtest/gtest.h>

namespace {

using lw::AttributedString;

AttributedString styledPlainTextEdit()
{
    AttributedString text(QStringLiteral("Red"), {{QStringLiteral("colour"), QStringLiteral("red")}});
    text.append(QStringLiteral("Blue"), {{QStringLiteral("colour"), QStringLiteral("blue")}});
    return text;
}

QString colourAt(const AttributedString &text, qsizetype pos)
{
    return text.attribute(QStringLiteral("colour"), pos).toString();
}

TEST(PlainTextEditTest, KeptCharactersKeepTheirAttributes)
{
    const struct {
        const char *typed;
        const char *colours; // one letter per character: r red, b blue
    } cases[] = {
        {"RedBlue", "rrrbbbb"},   // unchanged
        {"RedxBlue", "rrrrbbbb"}, // typed after red takes red
        {"Blue", "bbbb"},         // start removed
        {"Red", "rrr"},           // end removed
        {"RexBlue", "rrrbbbb"},   // replaced inside red
        {"ReBlue", "rrbbbb"},     // one removed at the seam
        {"", ""},
        {"RedRedBlue", "rrrrrrbbbb"},
    };
    for (const auto &c : cases) {
        const AttributedString result = lw::withPlainText(styledPlainTextEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(result.text(), QString::fromLatin1(c.typed));
        QString colours;
        for (qsizetype i = 0; i < result.length(); ++i) {
            colours += colourAt(result, i).left(1);
        }
        EXPECT_EQ(colours, QString::fromLatin1(c.colours)) << c.typed;
    }
    const AttributedString unchanged = lw::withPlainText(styledPlainTextEdit(), QStringLiteral("RedBlue"));
    EXPECT_EQ(unchanged, styledPlainTextEdit());
}

} // namespace
