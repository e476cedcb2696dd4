// The per-record address filters look at the side being rendered and register their changes
// for undo.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CALabelPrintingView.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "TextCategory.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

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
