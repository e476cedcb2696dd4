// Label texts and their styling on controls.
#include "LabelBuilder.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

const QChar kRule(0x2500);
const QChar kEllipsis(0x2026);

} // namespace

TEST(LabelBuilderTest, LabelTexts)
{
    struct Case {
        QString title;
        int kind;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("X"), colonLabel, QStringLiteral("X:")},
        {QStringLiteral("Width"), colonLabel, QStringLiteral("Width:")},
        {QStringLiteral("Browse"), ellipsisLabel, QStringLiteral("Browse") + kEllipsis},
        {QStringLiteral("Merged Image"), plainLabel, QStringLiteral("Merged Image")},
        {QStringLiteral("Merged Image"), 7, QStringLiteral("Merged Image")},
        {QStringLiteral("Merged Image"), -1, QStringLiteral("Merged Image")},
        {QString(), colonLabel, QStringLiteral(":")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lableFor(c.title, typeOfLabel(c.kind)), c.text) << c.kind;
    }

    // A section header: the title, a blank and a rule, 50 characters after the title.
    const QString section = lableFor(QStringLiteral("Fill"), sectionLabel);
    EXPECT_EQ(section.size(), 4 + 50);
    EXPECT_TRUE(section.startsWith(QStringLiteral("Fill ")));
    EXPECT_EQ(section.mid(5), QString(49, kRule));
}

TEST(LabelBuilderTest, CaptionsAreStyledByTheirForm)
{
    QWidget panel;
    QLabel *header = lableFor(QStringLiteral("Geometry"), sectionLabel, &panel);
    QLabel *field = lableFor(QStringLiteral("Width"), colonLabel, &panel);
    ASSERT_EQ(header->parent(), &panel);
    EXPECT_EQ(header->text(), lableFor(QStringLiteral("Geometry"), sectionLabel));
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored)
        << "the rule must clip instead of widening the panel";
    EXPECT_EQ(field->text(), QStringLiteral("Width:"));
    EXPECT_FALSE(field->font().bold());
    EXPECT_NE(field->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);

    // Titles are shown as typed, never as markup.
    QLabel *markup = lableFor(QStringLiteral("<b>Name</b>"), plainLabel, &panel);
    EXPECT_EQ(markup->textFormat(), Qt::PlainText);
}

TEST(LabelBuilderTest, SetLableOnControls)
{
    const QString section = lableFor(QStringLiteral("Shadow"), sectionLabel);

    // A wrapping label keeps wrapping even for a section header, and still turns bold.
    QLabel wrapping;
    wrapping.setWordWrap(true);
    const auto policy = wrapping.sizePolicy().horizontalPolicy();
    setLable(section, &wrapping);
    EXPECT_TRUE(wrapping.wordWrap());
    EXPECT_EQ(wrapping.sizePolicy().horizontalPolicy(), policy);
    EXPECT_TRUE(wrapping.font().bold());
    EXPECT_EQ(wrapping.text(), section);

    QPushButton button;
    setLable(lableFor(QStringLiteral("Edit"), ellipsisLabel), &button);
    EXPECT_EQ(button.text(), QStringLiteral("Edit") + kEllipsis);
    EXPECT_FALSE(button.font().bold());

    QGroupBox box;
    setLable(QStringLiteral("Layout"), &box);
    EXPECT_EQ(box.title(), QStringLiteral("Layout"));

    QAction action;
    setLable(QStringLiteral("Open"), &action);
    EXPECT_EQ(action.text(), QStringLiteral("Open"));

    // Objects without a text keep what they have; nothing and empty texts are harmless.
    QObject plain;
    plain.setObjectName(QStringLiteral("keep"));
    setLable(QStringLiteral("Title"), &plain);
    EXPECT_EQ(plain.objectName(), QStringLiteral("keep"));
    setLable(QStringLiteral("Title"), nullptr);
    QLabel empty;
    setLable(QString(), &empty);
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_FALSE(empty.font().bold());
}
