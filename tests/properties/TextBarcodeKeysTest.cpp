// The text and barcode keys of the object wrappers through the selected-objects controller: the
// barcode kind list both ways, refused barcode values that leave no step, symbology changes with
// undo, the alignment bits, wrapping and capitalisation steps.
#include "AttributedString.h"
#include "Barcode.h"
#include "CADocument.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "CFTCoreDoc.h"
#include "CFTDefComponentText.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "FTGeometry.h"
#include "IArrayController.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

using namespace lw;

namespace {

class TextBarcodeKeysTest : public testing::Test
{
protected:
    CADocument document{documentTypeLabel};
    IArrayController controller;

    UndoManager &undo() { return document.undoManager(); }

    template <typename T> T *add(T *object)
    {
        document.ftDocument()->AddObject(object, 0, false, false);
        CComponent *wrapper = CComponent::componentWithFTComponent(object);
        wrapper->setDocument(&document);
        controller.setSelectedObjects({wrapper});
        controller.setSuperComps({wrapper});
        return object;
    }
    CFTBarCode *barcode(int type, const QByteArray &value = {})
    {
        auto *b = add(new CFTBarCode(type, 20, 30));
        if (!value.isEmpty()) {
            b->getBarcode()->setDataValue(value);
        }
        undo().removeAllActions();
        return b;
    }
    CFTText *text()
    {
        auto *t =
            add(new CFTText(10, 10, 120, 40, &document.ftDocument()->mDefComponentText, false));
        undo().removeAllActions();
        return t;
    }
    QVariant read(const QString &key)
    {
        return controller.summaryForKey(key).toMap().value(QStringLiteral("value"));
    }
    void write(const QString &key, const QVariant &value)
    {
        controller.setValueForSelection(key, value);
        undo().closeOpenGroups();
    }
};

} // namespace

TEST_F(TextBarcodeKeysTest, BarcodeKindsMapToMenuEntriesAndBack)
{
    const struct {
        int type;
        const char *title;
    } table[] = {{0, "Code 128"},
                 {1, "Code 39"},
                 {2, "Code 39 Extended"},
                 {3, "Interleaved 2 of 5"},
                 {8, "ISBN 13"},
                 {4, "EAN 13"},
                 {5, "EAN 8"},
                 {6, "UPC-A"},
                 {7, "UPC-E"},
                 {9, "Data Matrix ASCII"},
                 {10, "QR Code"}};
    const QVariantList entries = CComponent::barcodeTypes();
    ASSERT_EQ(entries.size(), int(std::size(table)));
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries[i].toMap();
        EXPECT_EQ(entry.value(QStringLiteral("id")).toInt(), table[i].type) << table[i].title;
        EXPECT_EQ(entry.value(QStringLiteral("lname")).toString(), QLatin1String(table[i].title));
        // Type code to entry: a barcode of that kind answers the entry's id.
        CFTBarCode *own = barcode(table[i].type);
        EXPECT_EQ(read(QStringLiteral("barcodeType")).toInt(), table[i].type);
        // Entry to type code: choosing the entry on a Code 128 makes that kind.
        CFTBarCode *code128 = barcode(CFTBarCode::kCode128);
        write(QStringLiteral("barcodeType"), entry.value(QStringLiteral("id")));
        EXPECT_EQ(code128->typeOfBarcode(), table[i].type) << table[i].title;
        EXPECT_EQ(undo().undoCount(), table[i].type == 0 ? 0 : 1);
        document.ftDocument()->DeleteObject(own, 0, false, false);
        document.ftDocument()->DeleteObject(code128, 0, false, false);
    }
    // QR Code with the 8-bit hint has no entry.
    barcode(CFTBarCode::kQRCodeEightBit);
    EXPECT_EQ(read(QStringLiteral("barcodeType")).toInt(), 11);
    for (const QVariant &entry : entries) {
        EXPECT_NE(entry.toMap().value(QStringLiteral("id")).toInt(), 11);
    }
}

TEST_F(TextBarcodeKeysTest, RefusedBarcodeValuesLeaveNoStep)
{
    const struct {
        int type;
        QString typed;
    } refused[] = {
        {CFTBarCode::kEAN13, QStringLiteral("ABC")},
        {CFTBarCode::kEAN13, QStringLiteral("12345678901234")}, // too long
        {CFTBarCode::kCode128, QString::fromUtf8("\u6F22")},    // not Mac OS Roman
        {CFTBarCode::kInterleaved2of5, QStringLiteral("12A")},
    };
    for (const auto &c : refused) {
        CFTBarCode *b = barcode(c.type);
        const QByteArray before = b->barcode()->dataValue();
        const QString dataBefore = read(QStringLiteral("barcodeData")).toString();
        write(QStringLiteral("barcodeData"), c.typed);
        // The wrapper refuses it on its own too.
        CComponent::componentWithFTComponent(b)->setValue(QStringLiteral("barcodeData"), c.typed);
        undo().closeOpenGroups();
        EXPECT_EQ(undo().undoCount(), 0) << c.typed.toStdString();
        EXPECT_EQ(b->barcode()->dataValue(), before);
        EXPECT_EQ(read(QStringLiteral("barcodeData")).toString(), dataBefore);
        document.ftDocument()->DeleteObject(b, 0, false, false);
    }

    // An accepted value is one named step; undo gives the old value back.
    CFTBarCode *b = barcode(CFTBarCode::kEAN13);
    const QString old = read(QStringLiteral("barcodeData")).toString();
    write(QStringLiteral("barcodeData"), QStringLiteral("590123412345"));
    EXPECT_EQ(b->barcode()->dataValue(), QByteArray("590123412345"));
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Barcode Value"));
    undo().undo();
    EXPECT_EQ(read(QStringLiteral("barcodeData")).toString(), old);
}

TEST_F(TextBarcodeKeysTest, SymbologyChangeAndUndo)
{
    CFTBarCode *b = barcode(CFTBarCode::kCode128, "ABC");
    const FTRect frame = FTMakeRect(b->GetOriginX(), b->GetOriginY(), b->GetSizeX(), b->GetSizeY());
    write(QStringLiteral("barcodeType"), CFTBarCode::kQRCodeKanji);
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kQRCodeKanji);
    EXPECT_EQ(read(QStringLiteral("barcodeData")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Barcode Type"));
    undo().undo();
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kCode128);
    EXPECT_EQ(read(QStringLiteral("barcodeData")).toString(), QStringLiteral("ABC"));
    EXPECT_NEAR(b->GetSizeX(), frame.size.width, 1e-6);
    EXPECT_NEAR(b->GetSizeY(), frame.size.height, 1e-6);
    EXPECT_NEAR(b->GetOriginX(), frame.origin.x, 1e-6);
    undo().redo();
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kQRCodeKanji);

    // EAN 13 refuses "ABC"; undo still brings it back with the Code 128.
    undo().undo();
    write(QStringLiteral("barcodeType"), CFTBarCode::kEAN13);
    EXPECT_NE(read(QStringLiteral("barcodeData")).toString(), QStringLiteral("ABC"));
    undo().undo();
    EXPECT_EQ(b->typeOfBarcode(), CFTBarCode::kCode128);
    EXPECT_EQ(read(QStringLiteral("barcodeData")).toString(), QStringLiteral("ABC"));

    // Settings that travel to the new kind; the bearer bar and the digits do not.
    Barcode *code = b->getBarcode();
    code->setInputType(Barcode::InputCounter);
    code->setStartNumber(5000000000LL);
    code->setIncrement(-3);
    write(QStringLiteral("barcodeType"), CFTBarCode::kCode39);
    EXPECT_EQ(read(QStringLiteral("barcodeInputType")).toInt(), int(Barcode::InputCounter));
    EXPECT_EQ(read(QStringLiteral("barcodeCounterStart")).toLongLong(), 5000000000LL);
    EXPECT_EQ(read(QStringLiteral("barcodeCounterIncrement")).toLongLong(), -3);
}

TEST_F(TextBarcodeKeysTest, BarcodeOptionsAndScaleAreSingleSteps)
{
    CFTBarCode *b = barcode(CFTBarCode::kCode128, "ABC");
    const double nominal = b->barcode()->moduleWidthNominal();
    write(QStringLiteral("barcodeScale"), 2.0);
    write(QStringLiteral("barcodeScale"), 2.0);
    EXPECT_EQ(undo().undoCount(), 1) << "the same scale twice is one step";
    EXPECT_NEAR(b->barcode()->moduleWidth(), 2.0 * nominal, 1e-9);
    write(QStringLiteral("barcodeHaveHumanReadableText"),
          !read(QStringLiteral("barcodeHaveHumanReadableText")).toBool());
    EXPECT_EQ(undo().undoCount(), 2);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Toggle Human-Readable Text"));
    // Fewer than one digit is refused.
    const uint digits = read(QStringLiteral("barcodeCounterQtyDigits")).toUInt();
    write(QStringLiteral("barcodeCounterQtyDigits"), -4);
    EXPECT_EQ(read(QStringLiteral("barcodeCounterQtyDigits")).toUInt(), digits);
    EXPECT_EQ(undo().undoCount(), 2);
    undo().undo();
    undo().undo();
    EXPECT_NEAR(b->barcode()->moduleWidth() / nominal, 1.0, 1e-9);
}

TEST_F(TextBarcodeKeysTest, AlignmentBits)
{
    CFTText *t = text();
    const struct {
        int stored;
        const char *key;
        int value;
        int expected;
    } cases[] = {
        {0x12, "textAlignment", 1, 0x11},
        {0x12, "vAlignment", 2, 0x22},
    };
    for (const auto &c : cases) {
        t->SetAlignment(lw::textAlignment(c.stored));
        if (c.stored == 0x12) {
            EXPECT_EQ(read(QStringLiteral("textAlignment")).toInt(), 2);
            EXPECT_EQ(read(QStringLiteral("vAlignment")).toInt(), 1);
        }
        write(QLatin1String(c.key), c.value);
        EXPECT_EQ(int(t->GetAlignment()), c.expected) << c.key;
        undo().undo();
        EXPECT_EQ(int(t->GetAlignment()), c.stored) << c.key;
    }
    // Non-barcodes answer no barcode keys.
    EXPECT_FALSE(
        CComponent::componentWithFTComponent(t)->value(QStringLiteral("barcodeData")).isValid());
}

TEST_F(TextBarcodeKeysTest, WrapAndCapitalisationSteps)
{
    CFTText *t = text();
    t->SetWrapType(wrapTextNone);
    EXPECT_FALSE(read(QStringLiteral("textHasWrap")).toBool());
    EXPECT_FALSE(read(QStringLiteral("textWrapType")).isValid()) << "nothing while off";
    write(QStringLiteral("textHasWrap"), true);
    EXPECT_EQ(t->GetWrapType(), wrapTextInward);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Toggle Wrapping"));
    undo().undo();
    EXPECT_EQ(t->GetWrapType(), wrapTextNone);

    ASSERT_TRUE(t->canSetTextCapitalization());
    write(QStringLiteral("textUppercase"), 1);
    EXPECT_EQ(t->textCapitalization(), 1);
    EXPECT_EQ(read(QStringLiteral("textUppercase")).toInt(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Capitalization"));
    undo().undo();
    EXPECT_EQ(t->textCapitalization(), 0);
    EXPECT_EQ(undo().redoActionName(), QStringLiteral("Change Capitalization"));
    undo().redo();
    EXPECT_EQ(t->textCapitalization(), 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change Capitalization"));
    // Lowercase off returns to unchanged text, whatever the mode was.
    CComponent::componentWithFTComponent(t)->setValue(QStringLiteral("textLowercase"), 0);
    undo().closeOpenGroups();
    EXPECT_EQ(t->textCapitalization(), 0);
}

TEST_F(TextBarcodeKeysTest, LinkedTextInsertAndDeleteUndo)
{
    auto *frame = add(new CFTTextExt(10, 10, 200, 100));
    frame->SetAttributedString(AttributedString(QStringLiteral("Hello world")));
    undo().removeAllActions();
    CComponent *wrapper = CComponent::componentWithFTComponent(frame);

    // Five characters in at 3, undo takes exactly them out again.
    wrapper->insertAttributedString(AttributedString(QStringLiteral("ABCDE")), 3);
    undo().closeOpenGroups();
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("HelABCDElo world"));
    undo().undo();
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("Hello world"));
    undo().redo();
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("HelABCDElo world"));

    // A deletion comes back with its attributes; a range past the end is clamped.
    frame->textStorage()->addAttribute({0, 3}, TextAttribute::Kern, 2.0);
    wrapper->deleteCharactersInRange(0, 3);
    undo().closeOpenGroups();
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("ABCDElo world"));
    undo().undo();
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("HelABCDElo world"));
    EXPECT_EQ(frame->textStorage()->attribute(TextAttribute::Kern, 1).toDouble(), 2.0);
    wrapper->deleteCharactersInRange(10, 100);
    EXPECT_EQ(frame->textStorage()->string(), QStringLiteral("HelABCDElo"));

    // Other objects are left alone.
    CFTText *t = text();
    CComponent::componentWithFTComponent(t)->deleteCharactersInRange(0, 2);
    undo().closeOpenGroups();
    EXPECT_EQ(undo().undoCount(), 0);
}

TEST_F(TextBarcodeKeysTest, FontSizeAndKerningSteps)
{
    CFTText *t = text();
    CFTDefComponentText &defaults = document.ftDocument()->mDefComponentText;
    CComponent *wrapper = CComponent::componentWithFTComponent(t);
    const double size = t->GetFont(nullptr)->pointSizeF();
    const double defaultSize = defaults.GetFont(nullptr)->pointSizeF();

    // The object by 2.5 points, the default text by whole points; undo the same way back.
    wrapper->changeFontSize(2.5);
    undo().closeOpenGroups();
    EXPECT_NEAR(t->GetFont(nullptr)->pointSizeF(), size + 2.5, 1e-6);
    EXPECT_NEAR(defaults.GetFont(nullptr)->pointSizeF(), defaultSize + 2.0, 1e-6);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Font"));
    undo().undo();
    EXPECT_NEAR(t->GetFont(nullptr)->pointSizeF(), size, 1e-6);
    EXPECT_NEAR(defaults.GetFont(nullptr)->pointSizeF(), defaultSize, 1e-6);

    // Typed sizes: zero and negative ones are refused, a size is one step.
    for (double refused : {0.0, -3.0}) {
        write(QStringLiteral("textFontSize"), refused);
    }
    EXPECT_EQ(undo().undoCount(), 0);
    write(QStringLiteral("textFontSize"), 20.0);
    EXPECT_NEAR(read(QStringLiteral("textFontSize")).toDouble(), 20.0, 1e-6);
    EXPECT_EQ(undo().undoCount(), 1);

    // Two tightenings are two steps; undo of the second loosens once.
    t->SetAttributedString(AttributedString(QStringLiteral("Kerned")));
    const float kern = t->GetSpacingCharacter();
    write(QStringLiteral("textTightenKerning"), true);
    const float once = t->GetSpacingCharacter();
    write(QStringLiteral("textTightenKerning"), true);
    EXPECT_LT(t->GetSpacingCharacter(), once);
    EXPECT_LT(once, kern);
    EXPECT_EQ(undo().undoCount(), 3);
    undo().undo();
    EXPECT_FLOAT_EQ(t->GetSpacingCharacter(), once);
}

TEST_F(TextBarcodeKeysTest, HyphenationStep)
{
    // Hyphenation on, then undone: off again, with the text as it was.
    auto *t = add(new CFTTextExt(10, 10, 200, 100));
    t->SetAttributedString(AttributedString(QStringLiteral("Hyphenation")));
    undo().removeAllActions();
    const QString before = t->GetAttributedString()->text();
    ASSERT_FALSE(read(QStringLiteral("textHyphenation")).toBool());
    write(QStringLiteral("textHyphenation"), true);
    EXPECT_TRUE(t->IsHyphenation());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Hyphenation"));
    undo().undo();
    EXPECT_FALSE(t->IsHyphenation());
    EXPECT_EQ(t->GetAttributedString()->text(), before);
    undo().redo();
    EXPECT_TRUE(t->IsHyphenation());
}
