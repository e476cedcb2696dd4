// Editor and chooser rules without widgets: automatic placement of a label grid, the corner
// radius limit, names of new custom layouts and the size line under the chooser's preview.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "LayoutEditorRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace lw;

// A layout of one label record: paper, unit (0 mm, 1 in), label size and grid in points.
std::shared_ptr<CATemplateFormat> makeLayout(const QString &paper, int unit, float width,
                                             float height, int columns, int rows,
                                             documentType type = documentTypeLabel)
{
    auto layout = std::make_shared<CATemplateFormat>();
    layout->addLabel(std::make_unique<CALabelFormat>());
    layout->setDocumentType(type);
    layout->setPageSize(paper);
    layout->setUnits(unit);
    layout->setWidth(width);
    layout->setHeight(height);
    layout->setColumns(columns);
    layout->setRows(rows);
    layout->setTopMargin(9);
    layout->setLeftMargin(9);
    layout->setHSpace(7);
    layout->setVSpace(7);
    return layout;
}

class LayoutEditorRules : public testing::Test
{
protected:
    void SetUp() override { CAPageSizeFormats::forgetLoadedList(); }
};

TEST_F(LayoutEditorRules, UnitFactorsConvertFieldValuesToPointsAndBack)
{
    EXPECT_FLOAT_EQ(editorPointsPerUnit(0), 2.8346457f);
    EXPECT_FLOAT_EQ(editorPointsPerUnit(1), 72.0f);
    EXPECT_FLOAT_EQ(editorUnitsPerPoint(0), 0.35277778f);
    EXPECT_FLOAT_EQ(editorUnitsPerPoint(1), 0.013888889f);
    EXPECT_NEAR(2.625f * editorPointsPerUnit(1) * editorUnitsPerPoint(1), 2.625f, 1e-6);
}

// The grid against its paper: margins (9 pt), labels and gaps (7 pt) across and down.
TEST_F(LayoutEditorRules, GridFitAddsMarginsLabelsAndGapsAgainstThePaper)
{
    const float mm = 72.0f / 25.4f;
    const struct {
        const char *what;
        const char *paper;
        float width, height;
        int columns, rows;
        bool fits;
    } cases[] = {
        {"3 x 62 mm across A5 (148 mm)", "A5", 62 * mm, 20 * mm, 3, 2, false},
        {"2 x 62 mm across A5", "A5", 62 * mm, 20 * mm, 2, 2, true},
        {"10 rows of 20 mm down A5 (210 mm)", "A5", 62 * mm, 20 * mm, 2, 10, false},
        {"exactly the paper's width", "A5", (148 * mm - 9 - 7) / 2, 20 * mm, 2, 2, true},
        {"no grid: the paper is the piece", "A5", 400 * mm, 400 * mm, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = makeLayout(QString::fromLatin1(c.paper), 0, c.width, c.height, c.columns,
                                 c.rows);
        const GridFit fit = gridFit(*layout);
        EXPECT_EQ(fit.fits, c.fits) << fit.neededWidth << " x " << fit.neededHeight << " on "
                                    << fit.paper.width() << " x " << fit.paper.height();
        EXPECT_NEAR(fit.paper.width(), 148 * mm, 0.5);
    }
}

TEST_F(LayoutEditorRules, AddressLabelsOnLetterFillThreeColumnsOfElevenRows)
{
    for (const QString &paper : {QStringLiteral("Letter"), QStringLiteral("Other")}) {
        SCOPED_TRACE(paper.toStdString());
        auto layout = makeLayout(paper, 1, 2.625f * 72, 1.0f * 72, 2, 2);
        layout->setPageWidth(612);
        layout->setPageHeight(792);
        ASSERT_TRUE(applyAutoPlacement(*layout));
        EXPECT_EQ(layout->getColumns(), 3);
        EXPECT_EQ(layout->getRows(), 11);
        EXPECT_FLOAT_EQ(layout->getTopMargin(), 0.0f);
        EXPECT_FLOAT_EQ(layout->getLeftMargin() * editorUnitsPerPoint(1), 0.3125f);
        EXPECT_FLOAT_EQ(layout->getHSpace(), 0.0f);
        EXPECT_FLOAT_EQ(layout->getVSpace(), 0.0f);
    }
}

TEST_F(LayoutEditorRules, PlacementCountsWholeLabelsAndCentresTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *what;
        float paperW, paperH, labelW, labelH;
        int columns, rows;
        float top, left;
    };
    const Case cases[] = {
        {"A4, 70 x 37 mm", 595.2756f, 841.8898f, 198.4252f, 104.8819f, 3, 8, 1.4173f, 0.0f},
        {"label larger than the paper", 612, 792, 700, 800, 1, 1, 0, 0},
        {"zero size gives one of each", 612, 792, 0, 0, 1, 1, 396, 306},
        {"negative size gives one of each", 612, 792, -10, -10, 1, 1, 401, 311},
        {"not a number gives one of each", 612, 792, nan, nan, 1, 1, 0, 0},
        {"exact fit", 600, 800, 200, 100, 3, 8, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AutoPlacement p = autoPlacement(c.paperW, c.paperH, c.labelW, c.labelH);
        EXPECT_EQ(p.columns, c.columns);
        EXPECT_EQ(p.rows, c.rows);
        EXPECT_NEAR(p.topMargin, c.top, 1e-3);
        EXPECT_NEAR(p.leftMargin, c.left, 1e-3);
        EXPECT_EQ(p.horizontalSpace, 0.0f);
        EXPECT_EQ(p.verticalSpace, 0.0f);
    }
    // A tiny label must not overflow the counts.
    const AutoPlacement tiny = autoPlacement(1e30f, 1e30f, 1e-30f, 1e-30f);
    EXPECT_GT(tiny.columns, 0);
    EXPECT_GT(tiny.rows, 0);
}

TEST_F(LayoutEditorRules, PlacementLeavesTheGridCountsThatAreZero)
{
    auto card = makeLayout(QStringLiteral("Letter"), 1, 189, 72, 0, 0);
    EXPECT_FALSE(applyAutoPlacement(*card));
    EXPECT_EQ(card->getColumns(), 0);
    EXPECT_EQ(card->getRows(), 0);
    EXPECT_FLOAT_EQ(card->getLeftMargin(), 9.0f);
    EXPECT_FLOAT_EQ(card->getHSpace(), 7.0f);

    auto column = makeLayout(QStringLiteral("Letter"), 1, 189, 72, 0, 4);
    EXPECT_TRUE(applyAutoPlacement(*column));
    EXPECT_EQ(column->getColumns(), 0);
    EXPECT_EQ(column->getRows(), 11);
}

TEST_F(LayoutEditorRules, CornerRadiusLimitIsHalfTheSmallerSide)
{
    EXPECT_FLOAT_EQ(cornerRadiusLimit(20, 30), 10.0f);
    EXPECT_FLOAT_EQ(cornerRadiusLimit(30, 20), 10.0f);
    EXPECT_FLOAT_EQ(cornerRadiusLimit(0, 30), 0.0f);
}

TEST_F(LayoutEditorRules, ANewLabelSizeLimitsTheCornerRadiusAndMovesTheFoldLines)
{
    const float mm = editorPointsPerUnit(0);
    auto layout = makeLayout(QStringLiteral("A4"), 0, 30 * mm, 30 * mm, 2, 2);
    layout->setCornerRadius(12 * mm);
    layout->setFoldLines({{0, 40, 30 * mm, 40}, {50, 0, 50, 30 * mm}});
    applyLabelWidth(*layout, 20 * mm);
    EXPECT_NEAR(layout->getCornerRadius() * editorUnitsPerPoint(0), 10.0f, 1e-4);
    applyLabelWidth(*layout, 30 * mm);
    EXPECT_NEAR(layout->getCornerRadius() * editorUnitsPerPoint(0), 10.0f, 1e-4);

    const float delta = 10 * mm;
    applyLabelWidth(*layout, 30 * mm + delta);
    const FoldLineList lines = layout->getFoldLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].x1, 0, 1e-3);
    EXPECT_NEAR(lines[0].x2, 30 * mm + delta, 1e-3);
    EXPECT_NEAR(lines[1].x1, 50 + delta / 2, 1e-3);
    EXPECT_NEAR(lines[1].x2, 50 + delta / 2, 1e-3);

    applyLabelHeight(*layout, 8 * mm);
    EXPECT_NEAR(layout->getCornerRadius() * editorUnitsPerPoint(0), 4.0f, 1e-4);
    EXPECT_NEAR(layout->getFoldLines()[1].y2, 8 * mm, 1e-3);
}

TEST_F(LayoutEditorRules, ChoosingOtherStartsFromTheFormerPaper)
{
    auto layout = makeLayout(QStringLiteral("Letter"), 1, 189, 72, 3, 10);
    applyPaperChoice(*layout, QStringLiteral("Other"));
    EXPECT_EQ(layout->PageSize(), QStringLiteral("Other"));
    EXPECT_FLOAT_EQ(layout->PageWidth(), 612.0f);
    EXPECT_FLOAT_EQ(layout->PageHeight(), 792.0f);

    layout->setPageWidth(500);
    applyPaperChoice(*layout, QStringLiteral("Other"));
    EXPECT_FLOAT_EQ(layout->PageWidth(), 500.0f);

    applyPaperChoice(*layout, QStringLiteral("A4"));
    EXPECT_EQ(layout->PageSize(), QStringLiteral("A4"));
    EXPECT_FLOAT_EQ(layout->PageWidth(), 0.0f);
    EXPECT_FLOAT_EQ(layout->PageHeight(), 0.0f);
}

TEST_F(LayoutEditorRules, NewNamesAreUniqueAmongTheCustomLayouts)
{
    struct Case {
        const char *name;
        QStringList taken;
        const char *expected;
    };
    const Case cases[] = {
        {"Label 9", {}, "Label 9"},
        {"Label 9", {"Label 9"}, "Label 10"},
        {"Label 10", {"Label 9", "Label 10"}, "Label 11"},
        {"Label 9", {"Label 9", "Label 10", "Label 11"}, "Label 12"},
        {"Sheet 12 Copy", {}, "Sheet 12 Copy"},
        {"Sheet 12 Copy", {"Sheet 12 Copy"}, "Sheet 12 Copy 1"},
        {"Sheet 12 Copy", {"Sheet 12 Copy", "Sheet 12 Copy 1"}, "Sheet 12 Copy 2"},
        {"Sheet 12", {"Sheet 12"}, "Sheet 13"},
        {"Label 0", {"Label 0"}, "Label 0 1"},
        {"Label -2", {"Label -2"}, "Label -1"},
        {"Label 12abc", {"Label 12abc"}, "Label 13"},
        {"label 9", {"Label 9"}, "label 9"},
        {"Label", {"Label"}, "Label 1"},
        {"", {""}, " 1"},
        {"Label 99999999999999999999", {"Label 99999999999999999999"},
         "Label 99999999999999999999 1"},
        {"Label 9223372036854775807", {"Label 9223372036854775807"},
         "Label 9223372036854775807 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayoutList custom;
        for (const QString &id : c.taken) {
            auto layout = std::make_shared<CATemplateFormat>();
            layout->setID(id);
            custom.append(layout);
        }
        custom.append(nullptr);
        EXPECT_EQ(generateName(QString::fromUtf8(c.name), custom), QString::fromUtf8(c.expected));
    }
}

TEST_F(LayoutEditorRules, SizeLineNamesThePaperOrGivesItsSizeInTheLayoutsUnit)
{
    auto otherLetter = makeLayout(QStringLiteral("Other"), 1, 189, 72, 3, 10);
    otherLetter->setPageWidth(612);
    otherLetter->setPageHeight(792);
    auto otherA4 = makeLayout(QStringLiteral("Other"), 0, 100, 100, 2, 2);
    otherA4->setPageWidth(595.2756f);
    otherA4->setPageHeight(841.8898f);
    auto letter = makeLayout(QStringLiteral("Letter"), 1, 189, 72, 3, 10);
    auto envelope = makeLayout(QStringLiteral("Envelope #10"), 1, 684, 288, 0, 0,
                               documentTypeEnvelope);
    auto roll = makeLayout(QStringLiteral("Label Roll"), 0, 255.1181f, 102.0472f, 0, 0);
    auto card = makeLayout(QStringLiteral("4x6 in"), 1, 432, 288, 0, 0, documentTypePostcard);
    auto cardSheet = makeLayout(QStringLiteral("Letter"), 1, 288, 216, 2, 3,
                                documentTypePostcard);

    struct Case {
        const char *what;
        const CATemplateFormat *layout;
        int docType;
        const char *expected;
    };
    const Case cases[] = {
        {"letter as other", otherLetter.get(), 0, "Page Size: 8.50*11.00 in"},
        {"A4 as other", otherA4.get(), 0, "Page Size: 210.00*297.00 mm"},
        {"named paper", letter.get(), 0, "Page Size: Letter"},
        {"envelope", envelope.get(), 1, "Envelope Size: 9.50*4.00 in"},
        {"roll in the label chooser", roll.get(), 0, "Label Roll: 90.00*36.00 mm"},
        {"roll in the envelope chooser", roll.get(), 1, "Label Roll: 90.00*36.00 mm"},
        {"postcard", card.get(), 45, "Card Size: 6.00*4.00 in"},
        {"sheet of postcards", cardSheet.get(), 45, "Page Size: Letter"},
        {"no layout", nullptr, 0, ""},
        {"other chooser", letter.get(), 7, "Not Selected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layoutSizeLine(c.layout, c.docType), QString::fromUtf8(c.expected));
    }
}

} // namespace
