// The per-record address filters look at the side being rendered and register their changes
// for undo.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CALabelPrintingView.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "TextCategory.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace printingtest;
using lw::CAPrintingView;

namespace {

TEST(PrintFilters, CountryLineOfTheRenderedSide)
{
    lw::registerAddressClasses();
    const SheetGeometry g;
    auto document = makeDocument(g, false, false, false);
    // A recipient block on the back only; no persons: both countries are the default.
    auto *block = new lw::CFTAAddressPanel();
    document->appDocument()->AddObject(block, 1, false, false);
    lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g), {}, true, 0);
    const QVariantMap suppress{{CAPrintingView::kSuppressCountryField, true}};

    EXPECT_TRUE(view.processFilter(suppress, *document, true, 0).isEmpty());
    const QVariantMap back = view.processFilter(suppress, *document, false, 1);
    EXPECT_TRUE(back.value(CAPrintingView::kDidSuppressCountryField).toBool());
    EXPECT_EQ(block->getMode(lw::textCategoryCountry), 0);
    // Off, nothing happens at all.
    EXPECT_TRUE(view.processFilter({{CAPrintingView::kSuppressCountryField, false}}, *document,
                                   false, 1)
                    .isEmpty());
}

TEST(PrintFilters, CommaStepRunsOnceAndAsksForTheOriginal)
{
    lw::registerAddressClasses();
    const SheetGeometry g;
    auto document = makeDocument(g, false, false, false);
    document->appDocument()->AddObject(new lw::CFTAAddressPanel(), 0, false, false);
    lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g), {}, true, 0);

    // The key's presence switches the step on, whatever its value.
    const QVariantMap first =
        view.processFilter({{CAPrintingView::kCommaDelimited, false}}, *document, false, 0);
    EXPECT_TRUE(first.contains(CAPrintingView::kDidCommaDelimited));
    EXPECT_FALSE(first.contains(CAPrintingView::kRequestProcessOriginal));

    const QVariantMap again = view.processFilter(
        {{CAPrintingView::kCommaDelimited, true}, {CAPrintingView::kDidCommaDelimited, true}},
        *document, false, 0);
    EXPECT_EQ(again, (QVariantMap{{CAPrintingView::kRequestProcessOriginal, true}}));
}

} // namespace

// A fresh install keeps the separating commas, fits nothing and keeps the country line, as the
// preferences store them; a print run without a preferences window must not read "no commas".
TEST(PrintFilters, FreshInstallDefaults)
{
    lw::UserDefaults &defaults = lw::UserDefaults::shared();
    for (const char *key :
         {"FTCommaDelimitedAddress", "FTAddressAutoResize", "FTSuppressCountryField"}) {
        defaults.remove(QString::fromLatin1(key));
    }
    lw::CALabelPrintingView view({}, lw::CAPrintInfo(), makeLayout(SheetGeometry()), {}, true, 0);
    EXPECT_EQ(view.currentDocumentFilter(),
              (QVariantMap{{CAPrintingView::kSuppressCountryField, false},
                           {CAPrintingView::kCommaDelimited, true},
                           {CAPrintingView::kFitAddressPanel, false}}));
    EXPECT_TRUE(CAPrintingView::sharedDocumentFilter().value(CAPrintingView::kCommaDelimited).toBool());
    // Stored, as the preferences do where the keys are missing.
    EXPECT_TRUE(defaults.contains(QStringLiteral("FTCommaDelimitedAddress")));
    // A user's own choice stands.
    defaults.setBoolean(QStringLiteral("FTCommaDelimitedAddress"), false);
    lw::CALabelPrintingView hidden({}, lw::CAPrintInfo(), makeLayout(SheetGeometry()), {}, true, 0);
    EXPECT_FALSE(hidden.currentDocumentFilter().value(CAPrintingView::kCommaDelimited).toBool());
    defaults.remove(QStringLiteral("FTCommaDelimitedAddress"));
}

namespace {

// A recipient (or sender) block at the label's top left in the United States format.
lw::CFTAAddressPanel *fitBlockOn(lw::CADocument &document, bool recipient, double fontSize,
                                 const QString &street)
{
    const std::unique_ptr<lw::CAddressFormat> format =
        lw::CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            QStringLiteral("name"), QStringLiteral("us"), false, 1);
    auto *block = new lw::CFTAAddressPanel(recipient, format.get(),
                                           &document.appDocument()->mDefComponentText);
    block->SetOrigin(9.0, 4.0);
    document.appDocument()->AddObject(block, 0, false, false);
    block->SetFontSize(fontSize);
    const std::pair<lw::textCategory, QString> texts[] = {
        {lw::textCategoryFirstName, QStringLiteral("Ann")},
        {lw::textCategoryLastName, QStringLiteral("Usher")},
        {lw::textCategoryStreet, street},
        {lw::textCategoryCity, QStringLiteral("Chicago")},
        {lw::textCategoryState, QStringLiteral("IL")},
        {lw::textCategoryZIP, QStringLiteral("60601")},
    };
    for (const auto &[category, text] : texts) {
        block->SetString2(recipient, category, lw::addressTypeWork, lw::CDDString(text),
                          lw::textCategoryNone, false);
    }
    block->updateFormat();
    return block;
}

double fontSizeOf(const lw::CFTAAddressPanel &block)
{
    bool mixed = false;
    const std::optional<QFont> font = block.GetFont(&mixed);
    return font ? font->pointSizeF() : 0.0;
}

// Whether the laid-out block's right and bottom edges lie inside the label.
bool fitsLabel(lw::CFTAAddressPanel &block, const SheetGeometry &g)
{
    block.ExpandByText();
    block.updateFormat();
    const QList<float> x = block.getXSnapArrayFrom();
    const QList<float> y = block.getYSnapArrayFrom();
    return x.size() == 2 && y.size() == 2 && x[1] < g.width && y[1] < g.height;
}

} // namespace

// Fitting shrinks a recipient block that runs past its label to within 0.1 point of the
// largest size that fits, stops at 4 points, leaves what fits and the sender alone, and undoes.
TEST(PrintFilters, FittingShrinksTheRecipientBlockToTheLargestSizeThatFits)
{
    lw::registerAddressClasses();
    const SheetGeometry g;
    const QString longStreet = QStringLiteral("12345 Extraordinarily Long Boulevard Northwest");
    struct Case {
        const char *name;
        bool recipient;
        double size;
        QString street;
        double expected; // < 0: the largest size that fits, found below
    };
    const Case cases[] = {
        {"long", true, 12.0, longStreet, -1.0},
        {"fits already", true, 10.0, QStringLiteral("1 Elm St"), 10.0},
        {"sender", false, 12.0, longStreet, 12.0},
        {"smallest", true, 4.5, longStreet + longStreet + longStreet, 3.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = makeDocument(g, false, false, false);
        lw::CFTAAddressPanel *block = fitBlockOn(*document, c.recipient, c.size, c.street);
        lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g), {}, true,
                                     0);
        lw::UndoManager &undo = document->undoManager();
        undo.beginUndoGrouping();
        view.processFilter({{CAPrintingView::kFitAddressPanel, true}}, *document, false, 0);
        undo.endUndoGrouping();
        const double fitted = fontSizeOf(*block);
        if (c.expected >= 0.0) {
            EXPECT_NEAR(fitted, c.expected, 1e-6);
        } else {
            EXPECT_LT(fitted, c.size);
            EXPECT_TRUE(fitsLabel(*block, g));
            // A tenth of a point more does not fit.
            block->ChangeFontSize(0.1);
            EXPECT_FALSE(fitsLabel(*block, g)) << fitted;
            block->ChangeFontSize(-0.1);
        }
        if (fitted != c.size) {
            ASSERT_TRUE(undo.canUndo());
            undo.undo();
            EXPECT_NEAR(fontSizeOf(*block), c.size, 1e-6);
        }
    }
}

// A recipient block that reaches past an edge that shrinking does not move (above the top,
// left of the left edge) is moved inside, a margin from the edge, so its name line prints; one
// that only runs long to the right or bottom keeps its place and shrinks. Undo puts it back.
TEST(PrintFilters, FittingMovesABlockPastTheLabelsTopOrLeftInside)
{
    lw::registerAddressClasses();
    const SheetGeometry g;
    struct Case {
        const char *name;
        QPointF origin;
        QString street;
        bool moves;
        bool shrinks;
    };
    const QString longStreet = QStringLiteral("12345 Extraordinarily Long Boulevard Northwest");
    const Case cases[] = {
        {"above the top", QPointF(9.0, -20.0), QStringLiteral("1 Elm St"), true, false},
        {"left of the label", QPointF(-30.0, 4.0), QStringLiteral("1 Elm St"), true, false},
        {"above and too wide", QPointF(9.0, -20.0), longStreet, true, true},
        {"long to the right", QPointF(9.0, 4.0), longStreet, false, true},
        {"inside", QPointF(9.0, 4.0), QStringLiteral("1 Elm St"), false, false},
    };
    const double margin = g.height * 0.06;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = makeDocument(g, false, false, false);
        lw::CFTAAddressPanel *block = fitBlockOn(*document, true, 10.0, c.street);
        block->SetOrigin(c.origin.x(), c.origin.y());
        block->updateFormat();
        lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g), {}, true,
                                     0);
        lw::UndoManager &undo = document->undoManager();
        undo.beginUndoGrouping();
        view.processFilter({{CAPrintingView::kFitAddressPanel, true}}, *document, false, 0);
        undo.endUndoGrouping();
        block->ExpandByText();
        block->updateFormat();
        const QList<float> x = block->getXSnapArrayFrom();
        const QList<float> y = block->getYSnapArrayFrom();
        ASSERT_EQ(x.size(), 2);
        ASSERT_EQ(y.size(), 2);
        EXPECT_GE(x[0], 0.0f);
        EXPECT_GE(y[0], 0.0f);
        EXPECT_LT(x[1], g.width);
        EXPECT_LT(y[1], g.height);
        const bool moved = block->GetOriginX() != c.origin.x() ||
                           block->GetOriginY() != c.origin.y();
        EXPECT_EQ(moved, c.moves) << block->GetOriginX() << "," << block->GetOriginY();
        if (c.moves) {
            // To the margin on the axis it was past, not beyond.
            EXPECT_TRUE(std::abs(x[0] - margin) < 0.01 || std::abs(y[0] - margin) < 0.01)
                << x[0] << "," << y[0];
        }
        EXPECT_EQ(fontSizeOf(*block) < 10.0, c.shrinks) << fontSizeOf(*block);
        if (c.moves || c.shrinks) {
            ASSERT_TRUE(undo.canUndo());
            undo.undo();
            EXPECT_DOUBLE_EQ(block->GetOriginX(), c.origin.x());
            EXPECT_DOUBLE_EQ(block->GetOriginY(), c.origin.y());
            EXPECT_NEAR(fontSizeOf(*block), 10.0, 1e-6);
        }
    }
}
