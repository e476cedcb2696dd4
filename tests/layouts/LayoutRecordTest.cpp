// Layout records: defaults, forwarding to the first label, copies, size text, size group,
// label-roll test and the label outline.
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;

std::shared_ptr<CATemplateFormat> layoutWithLabel(float width, float height)
{
    auto layout = std::make_shared<CATemplateFormat>();
    auto label = std::make_unique<CALabelFormat>();
    label->setWidth(width);
    label->setHeight(height);
    layout->addLabel(std::move(label));
    return layout;
}

TEST(LayoutRecord, NewRecordsHaveTheDocumentedDefaults)
{
    const CALabelFormat label;
    EXPECT_TRUE(label.isHorizontal());
    EXPECT_FALSE(label.isEllipse());
    EXPECT_FALSE(label.hasWindow());
    EXPECT_TRUE(label.description().isNull());
    // The default window: 110 by 40 mm, 30 mm up, 100 mm in, 3 mm radius.
    EXPECT_FLOAT_EQ(label.getWinWidth(), 311.81103515625f);
    EXPECT_FLOAT_EQ(label.getWinHeight(), 113.38582611083984f);
    EXPECT_FLOAT_EQ(label.getWinBottomOffset(), 85.03936767578125f);
    EXPECT_FLOAT_EQ(label.getWinLeftOffset(), 283.4645690917969f);
    EXPECT_FLOAT_EQ(label.getWinCornerRadius(), 8.503936767578125f);
    EXPECT_TRUE(label.getFoldLines().empty());

    const CATemplateFormat layout;
    EXPECT_EQ(layout.ID(), QString(""));
    EXPECT_FALSE(layout.ID().isNull());
    EXPECT_EQ(layout.labelCount(), 0);
    ASSERT_NE(layout.modelsArray(), nullptr);
    EXPECT_TRUE(layout.modelsArray()->isEmpty());
    EXPECT_FALSE(layout.isPredef());
}

TEST(LayoutRecord, WithoutLabelTheForwardersAnswerNothing)
{
    CATemplateFormat layout;
    layout.setWidth(100.0f);
    layout.setFoldLines({{1, 2, 3, 4}});
    EXPECT_EQ(layout.getWidth(), 0.0f);
    EXPECT_FALSE(layout.isHorizontal());
    EXPECT_TRUE(layout.BackgroundFile().isNull());
    EXPECT_TRUE(layout.getFoldLines().empty());
    EXPECT_EQ(layout.sizeString(), QStringLiteral("0.0x0.0 mm"));
    layout.setUnits(1);
    EXPECT_EQ(layout.sizeString(), QStringLiteral("0.000x0.000 in"));

    lwtest::WarningCatcher catcher;
    EXPECT_EQ(layout.labelAtIndex(0), nullptr);
    EXPECT_EQ(layout.labelAtIndex(-1), nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Invalid label index =0"),
                                               QStringLiteral("Invalid label index =-1")}));
}

TEST(LayoutRecord, SizeTextFollowsTheUnit)
{
    auto layout = layoutWithLabel(72.0f, 36.0f);
    EXPECT_EQ(layout->sizeString(), QStringLiteral("25.4x12.7 mm"));
    layout->setUnits(1);
    EXPECT_EQ(layout->sizeString(), QStringLiteral("1.000x0.500 in"));
}

TEST(LayoutRecord, SizeGroupIsComputedOnceAndCanBeReplaced)
{
    auto layout = layoutWithLabel(189.0f, 72.0f); // 66.675 by 25.4 mm
    EXPECT_EQ(layout->sizeGroup(), QStringLiteral("Mailing2"));
    layout->setWidth(432.0f);
    layout->setHeight(288.0f);
    EXPECT_EQ(layout->sizeGroup(), QStringLiteral("Mailing2")); // kept after a size change
    layout->setSizeGroup(QStringLiteral("Shipping9"));
    EXPECT_EQ(layout->sizeGroup(), QStringLiteral("Shipping9"));

    auto tall = layoutWithLabel(72.0f, 189.0f); // the longer side goes first either way
    EXPECT_EQ(tall->sizeGroup(), QStringLiteral("Mailing2"));
}

TEST(LayoutRecord, OnlyLabelLayoutsOnTheRollPaperAreRolls)
{
    auto layout = layoutWithLabel(100.0f, 50.0f);
    layout->setPageSize(QStringLiteral("Label Roll"));
    EXPECT_TRUE(layout->isLabelRoll());
    layout->setDocumentType(documentTypeEnvelope);
    EXPECT_FALSE(layout->isLabelRoll());
    layout->setDocumentType(documentTypeLabel);
    layout->setPageSize(QStringLiteral("Letter"));
    EXPECT_FALSE(layout->isLabelRoll());
}

TEST(LayoutRecord, CopiesAreIndependent)
{
    auto source = layoutWithLabel(189.0f, 72.0f);
    source->setID(QStringLiteral("5160"));
    source->setContinuous(2);
    source->setPredef(true);
    source->addModel(QStringLiteral("5260"));
    source->setFoldLines({{10, 0, 10, 72}});
    source->addLabel(std::make_unique<CALabelFormat>());

    const std::shared_ptr<CATemplateFormat> copy = source->copy();
    EXPECT_EQ(copy->ID(), QStringLiteral("5160"));
    EXPECT_EQ(copy->continuous(), 2);
    EXPECT_TRUE(copy->isPredef());
    EXPECT_EQ(copy->labelCount(), 2);
    EXPECT_EQ(*copy->modelsArray(), QStringList{QStringLiteral("5260")});

    copy->setWidth(200.0f);
    copy->calculateNewFoldLinesHeigth(10.0f);
    copy->modelsArray()->append(QStringLiteral("8160"));
    EXPECT_EQ(source->getWidth(), 189.0f);
    EXPECT_EQ(source->getFoldLines(), (FoldLineList{{10, 0, 10, 72}}));
    EXPECT_EQ(copy->getFoldLines(), (FoldLineList{{10, 0, 10, 82}}));
    EXPECT_EQ(source->modelsArray()->size(), 1);

    source->removeModelsArray();
    EXPECT_EQ(source->modelsArray(), nullptr);
    EXPECT_TRUE(source->copy()->modelsArray()->isEmpty());
}

TEST(LayoutRecord, FoldLinesFollowTheFirstLabelsType)
{
    auto layout = layoutWithLabel(288.0f, 100.0f);
    layout->setFoldLines({{100, 0, 100, 288}});
    layout->setDocumentType(7); // a case insert cannot be turned
    layout->rotateFoldLines();
    EXPECT_TRUE(layout->getFoldLines().empty());

    layout->setDocumentType(documentTypeLabel);
    layout->setFoldLines({{100, 0, 100, 288}});
    layout->rotateFoldLines();
    EXPECT_EQ(layout->getFoldLines(), (FoldLineList{{0, 100, 288, 100}}));
    layout->setFoldLines({});
    EXPECT_TRUE(layout->getFoldLines().empty());
}

} // namespace
