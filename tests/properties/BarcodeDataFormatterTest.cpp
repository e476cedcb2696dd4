// The barcode data field's formatter: text as its own value, typed text checked against the
// encoding and symbology of every selected barcode.
#include "BarcodeDataFormatter.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "CFTBoxField.h"
#include "IArrayController.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

// Checks the formatter behind the barcode data field. Plain conversion is tried first with nothing
// selected: text comes back unchanged in both directions. Then each case puts components into the
// shared selection and asks whether a text is valid for them; one selected barcode that cannot
// hold it is enough to refuse it.
TEST(BarcodeDataFormatterTest, TypedTextIsCheckedAgainstTheSelectedBarcodes)
{
    auto code128 = std::make_unique<CFTBarCode>(CFTBarCode::kCode128, 0, 0);
    auto qr8 = std::make_unique<CFTBarCode>(CFTBarCode::kQRCodeEightBit, 0, 0);
    auto box = std::make_unique<CFTBoxField>(0, 0, 10, 10, nullptr);
    IArrayController selection;
    // Keeps a pointer to the selection, so later changes to the selection reach it without a new
    // formatter.
    BarcodeDataFormatter formatter(&selection);

    QVariant value;
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("A1")));
    EXPECT_EQ(value.toString(), QStringLiteral("A1"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("A1")), QStringLiteral("A1"));

    const QString outsideMacRoman = QString::fromUtf8("\xE4\xB8\xAD"); // a CJK character
    const struct {
        QList<CFTComponent *> selected;
        QString text;
        bool valid;
    } cases[] = {
        {{code128.get()}, QStringLiteral("ABC 123"), true},
        {{code128.get()}, outsideMacRoman, false},
        {{qr8.get()}, outsideMacRoman, true},
        {{qr8.get(), code128.get()}, outsideMacRoman, false},
        {{box.get()}, outsideMacRoman, true}, // no barcode: nothing to check
        {{}, outsideMacRoman, true},
    };
    for (const auto &c : cases) {
        // The cases hold plain pointers to components owned by the unique_ptrs above, which must
        // live until the loop ends.
        QList<CComponent *> wrappers;
        for (CFTComponent *o : c.selected) {
            wrappers.append(CComponent::componentWithFTComponent(o));
        }
        selection.setSelectedObjects(wrappers);
        // Starts with text so that the check below proves the formatter emptied it on refusal.
        QString error = QStringLiteral("unset");
        EXPECT_EQ(formatter.isPartialStringValid(c.text, &error), c.valid)
            << c.text.toStdString() << " on " << c.selected.size();
        if (!c.valid) {
            EXPECT_TRUE(error.isEmpty());
        }
    }
}
