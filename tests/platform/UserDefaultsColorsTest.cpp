// Colours and fonts stored in the user defaults.
#include "UserDefaults.h"
#include "UserDefaultsColors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

// Stores a translucent colour and a font through one UserDefaults, saves, and reads them back
// through a second one on the same file, so the values compared come from disk. Before that it
// checks that a missing key, or a string under a colour key, yields no value.
TEST(UserDefaultsColorsTest, ColoursAndFontsComeBackEqual)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Defaults.plist"));
    const QColor colour = QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.6f);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    {
        UserDefaults defaults(file);
        EXPECT_FALSE(colorForKey(defaults, QStringLiteral("never")).has_value());
        EXPECT_FALSE(fontForKey(defaults, QStringLiteral("never")).has_value());
        // The key exists here but holds text that is no colour, a different case from the absent
        // key above.
        defaults.setString(QStringLiteral("text"), QStringLiteral("not a colour"));
        EXPECT_FALSE(colorForKey(defaults, QStringLiteral("text")).has_value());
        setColorForKey(defaults, colour, QStringLiteral("CommentTextViewTypingAttributesColor"));
        setFontForKey(defaults, font, QStringLiteral("CommentTextViewTypingAttributesFont"));
        setColorForKey(defaults, QColor(), QStringLiteral("CommentTextViewTypingAttributesColor"));
        ASSERT_TRUE(defaults.save());
    }
    UserDefaults reread(file);
    const std::optional<QColor> back =
        colorForKey(reread, QStringLiteral("CommentTextViewTypingAttributesColor"));
    ASSERT_TRUE(back.has_value()) << "an invalid colour leaves the stored one";
    // QColor keeps 16-bit components, steps of about 0.000015, so 0.1 returns only approximately.
    EXPECT_NEAR(back->redF(), 0.1, 1e-4);
    EXPECT_NEAR(back->alphaF(), 0.6, 1e-4);
    const std::optional<QFont> fontBack =
        fontForKey(reread, QStringLiteral("CommentTextViewTypingAttributesFont"));
    ASSERT_TRUE(fontBack.has_value());
    EXPECT_EQ(fontBack->pointSizeF(), 13.0);
}
