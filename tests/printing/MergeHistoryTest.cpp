// A person's merged label must not depend on which person was merged before it: the merge
// step sets every field and address format from the person alone.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CALabelPrintingView.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

const QVariantMap kUnitedStates{{lw::kABAddressStreetKey, QStringLiteral("100 Main Street")},
                                {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                                {lw::kABAddressStateKey, QStringLiteral("IL")},
                                {lw::kABAddressZIPKey, QStringLiteral("62701")},
                                {lw::kABAddressCountryKey, QStringLiteral("USA")}};

// Person 1's front, rendered as a bitmap after person 0's.
QImage secondLabel(const lw::Person &first, const lw::Person &second)
{
    const SheetGeometry g;
    auto document = makeDocument(g, false, false, false);
    addBlockAndOneCode(*document, new lw::CFTAAddressPanel());

    lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g),
                                 {first, second}, false, 0);
    view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
    view.updateDocumentMapForPrinting(); // renders person 0
    const auto *entry = view.getDocumentDictionary(1, 0);
    if (!entry || !entry->image(0)) {
        return {};
    }
    return entry->image(0)->bitmap();
}

TEST(MergeHistory, LabelIsTheSameWhateverPersonCameBefore)
{
    lw::registerAddressClasses();
    const QList<lw::Person> persons{
        personAt(QStringLiteral("Abroad"),
                 {{lw::kABAddressStreetKey, QStringLiteral("Hauptstrasse 5")},
                  {lw::kABAddressCityKey, QStringLiteral("Berlin")},
                  {lw::kABAddressZIPKey, QStringLiteral("10115")},
                  {lw::kABAddressCountryKey, QStringLiteral("Germany")}}),
        personAt(QStringLiteral("Nearby"), kUnitedStates),
        personNamed(QStringLiteral("NoAddress")),
    };
    // Person 1 after each person (itself included) must give the first image every time; a
    // person without an address must not keep the previous person's address.
    for (int second = 0; second < persons.size(); ++second) {
        const QImage reference = secondLabel(persons.at(second), persons.at(second));
        ASSERT_FALSE(reference.isNull());
        for (int first = 0; first < persons.size(); ++first) {
            SCOPED_TRACE(QStringLiteral("%1 after %2").arg(second).arg(first).toStdString());
            EXPECT_EQ(secondLabel(persons.at(first), persons.at(second)), reference);
        }
    }
    // The image does show the person: another one gives another label.
    EXPECT_NE(secondLabel(persons.at(1), persons.at(0)), secondLabel(persons.at(1), persons.at(1)));
}

} // namespace
