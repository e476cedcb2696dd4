// The application document: construction, label rolls, the roll-mode notices, its own keys in
// the document record (window, roll mode, ellipse, print rotation under the layout record that
// matches the predefined-layout flag), and the size exchange of older label-printer documents.
#include "../model/CoreDocTestSupport.h"
#include "AddressClasses.h"
#include "CAddressFormat.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAddressText.h"
#include "CFTBoxField.h"
#include "FTKeyValueObserver.h"
#include "FTModelHooks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTADocument;
using lw::PropertyList;
using lwtest::RecordingObserver;

namespace {

// Documents are written to a property list and read into fresh ones, often with the list edited in
// between to act as an older version or to hold extreme values. The remaining tests work on live
// documents: the notices sent on a change, who owns an object after removal, and the place of the
// FIM mark, measured from painted pixels. The observer hook is global, so the test that sets it
// also clears it.
PropertyList writeRecord(CFTADocument &doc)
{
    // True makes the archive a writer. Dettach comes last, since it hands over what Serialize has
    // filled in.
    const CDDArchive writer(true, lw::kPackageTypeInline, CDDString());
    EXPECT_EQ(doc.Serialize(writer), 1);
    return writer.Dettach();
}

void readRecord(CFTADocument &doc, const PropertyList &record)
{
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    // The record has to be attached before Serialize, which reads from it.
    reader.Attach(record);
    EXPECT_EQ(doc.Serialize(reader), 1);
}

} // namespace

TEST(ApplicationDocumentTest, NewDocumentsAndLabelRolls)
{
    CFTADocument envelope(1, CDDString(QStringLiteral("x")), CDDString());
    EXPECT_EQ(envelope.getDocumentType(), 1);
    EXPECT_EQ(envelope.getSidesCount(false), 2u);
    // 3 mm in points: 3 / 25.4 * 72 = 8.503937.
    EXPECT_NEAR(envelope.mWindowCornerRadius, 8.503937, 1e-6);
    EXPECT_EQ(envelope.mAddressSourceTo, 1);
    EXPECT_EQ(envelope.mAddressSourceFrom, 1);

    // The page name alone does not make a roll: the same name counts on a default document but not
    // on an envelope.
    envelope.mPageSizeName = CDDString(QStringLiteral("Label Roll"));
    EXPECT_FALSE(envelope.isLabelRoll());
    CFTADocument label;
    label.mPageSizeName = CDDString(QStringLiteral("Label Roll"));
    EXPECT_TRUE(label.isLabelRoll());

    // No postal barcode and the flag off: no FIM mark.
    EXPECT_FALSE(label.isFIMBarcodeAllow());
    // With no mark allowed, drawing the background has to get by without a drawer.
    label.DrawBackground(nullptr);
}

TEST(ApplicationDocumentTest, RollModeAndTurnChangesAreAnnounced)
{
    RecordingObserver observer;
    // Set before the document is constructed, so the log also catches the notice of its type,
    // which is cleared below.
    lw::FTModelHooks::setMainWindowDocument(&observer);
    CFTADocument doc;
    observer.log.clear(); // the new document's type
    // Setting the value the document already has sends nothing.
    doc.SetContinuous(0);
    EXPECT_TRUE(observer.log.isEmpty());
    doc.SetContinuous(2);
    EXPECT_EQ(doc.GetContinuous(), 2);
    const QStringList expected = {QStringLiteral("will documentContinuous"),
                                  QStringLiteral("did documentContinuous")};
    EXPECT_EQ(observer.log, expected);

    observer.log.clear();
    doc.SetDocumentRotateOn90RelativeLabel(true, 0); // a new page is turned already
    EXPECT_TRUE(observer.log.isEmpty());
    doc.SetDocumentRotateOn90RelativeLabel(false, 0);
    EXPECT_FALSE(doc.IsDocumnetRotatedOn90RelativeLabel(0, false));
    // A turn is announced under the same key as a change of roll mode.
    EXPECT_EQ(observer.log, expected);
    // The observer lives on this test's stack, and the hook would otherwise keep pointing at it in
    // later tests.
    lw::FTModelHooks::setMainWindowDocument(nullptr);
}

TEST(ApplicationDocumentTest, CustomLayoutKeepsTheApplicationValues)
{
    // The flag decides which of two layout records holds the values, and the reader has to find
    // them in either.
    for (const bool predefined : {true, false}) {
        SCOPED_TRACE(predefined);
        CFTADocument doc(1, CDDString(), CDDString());
        doc.mPredefinedLayout = predefined;
        // The values from here on differ from those of a new document, so a key lost on the way
        // shows up in the copy.
        doc.SetContinuous(1);
        doc.mHasWindow = true;
        doc.mWindowWidth = 200;
        doc.mWindowHeight = 70;
        doc.mWindowBottomOffset = 40;
        doc.mWindowLeftOffset = 50;
        doc.mEllipse = true;
        doc.mPrintRotation = 90;
        doc.mFIMBarcodeVisible = true;
        const PropertyList record = writeRecord(doc);
        EXPECT_EQ(record.contains(QStringLiteral("Custom Layout")), !predefined);

        CFTADocument copy;
        readRecord(copy, record);
        EXPECT_EQ(copy.mPredefinedLayout, predefined);
        EXPECT_EQ(copy.getDocumentType(), 1);
        EXPECT_EQ(copy.GetContinuous(), 1);
        EXPECT_TRUE(copy.mHasWindow);
        EXPECT_EQ(copy.mWindowWidth, 200);
        EXPECT_EQ(copy.mWindowHeight, 70);
        EXPECT_EQ(copy.mWindowBottomOffset, 40);
        EXPECT_EQ(copy.mWindowLeftOffset, 50);
        EXPECT_TRUE(copy.mEllipse);
        EXPECT_EQ(copy.mPrintRotation, 90);
        EXPECT_TRUE(copy.mFIMBarcodeVisible);
    }
}

TEST(ApplicationDocumentTest, WindowKeysOnlyForEnvelopesAndOnlyWhenSet)
{
    CFTADocument envelope(1, CDDString(), CDDString());
    envelope.mPredefinedLayout = true;
    // An envelope without a window still records that it has none, but leaves out the measures and
    // the rotation that were not set.
    const PropertyList layout = writeRecord(envelope).value(QStringLiteral("Predefined Layout"));
    EXPECT_TRUE(layout.contains(QStringLiteral("Has window")));
    for (const char *key : {"Window Width", "Window Height", "Window Bottom Offset",
                            "Window Left Offset", "Print Rotation"}) {
        EXPECT_FALSE(layout.contains(QString::fromLatin1(key))) << key;
    }

    CFTADocument label;
    label.mPredefinedLayout = true;
    // Window values on a label are not written, even when they are set.
    label.mHasWindow = true;
    label.mWindowWidth = 10;
    const PropertyList record = writeRecord(label);
    EXPECT_FALSE(
        record.value(QStringLiteral("Predefined Layout")).contains(QStringLiteral("Has window")));
    CFTADocument copy;
    // Starts out true, so the test shows that reading a record without the key resets the flag
    // instead of leaving it.
    copy.mHasWindow = true;
    readRecord(copy, record);
    EXPECT_FALSE(copy.mHasWindow);
    EXPECT_EQ(copy.mWindowWidth, 0);
}

TEST(ApplicationDocumentTest, LayoutTypeAndLabelPrinterSizes)
{
    // A "Type" replaces the category unless it is empty.
    for (const QString &type : {QString(), QStringLiteral("Shipping")}) {
        CFTADocument doc;
        doc.mPredefinedLayout = true;
        doc.mCategory = CDDString(QStringLiteral("Address"));
        PropertyList record = writeRecord(doc);
        PropertyList layout = record.value(QStringLiteral("Predefined Layout"));
        layout.insert(QStringLiteral("Type"), PropertyList::string(type));
        // The layout was edited as a separate value and has to be put back to take effect in the
        // record.
        record.insert(QStringLiteral("Predefined Layout"), layout);
        CFTADocument copy;
        readRecord(copy, record);
        // With an empty "Type" the category written with the document, "Address", stays.
        EXPECT_EQ(copy.mCategory.getData(), type.isEmpty() ? QStringLiteral("Address") : type);
    }

    // Label printers' documents up to version 433 stored page and label sizes swapped.
    struct Case {
        int version;
        double labelX, labelY, pageW, pageH;
    };
    // Both cases write a label of 100 by 50 on a page of 144 by 72. Marked as version 400 the two
    // come back exchanged, with the label 144 by 72; marked as 434 they come back as written.
    for (const Case &c : {Case{400, 144, 72, 100, 50}, Case{434, 100, 50, 144, 72}}) {
        SCOPED_TRACE(c.version);
        CFTADocument doc;
        // The exchange is for label printers, so the document needs such a manufacturer.
        doc.mManufacturer = CDDString(QStringLiteral("Brother"));
        doc.mPageWidth = 144;
        doc.mPageHeight = 72;
        doc.SetLabelSizeX(100);
        doc.SetLabelSizeY(50);
        doc.mColumns = 0;
        doc.mRows = 0;
        PropertyList record = writeRecord(doc);
        // Replaces the version just written, so the current writer can stand in for an old one.
        record.insert(QStringLiteral("Bundle Version"),
                      PropertyList::string(QString::number(c.version)));
        CFTADocument copy;
        readRecord(copy, record);
        EXPECT_EQ(copy.GetLabelSizeX(), c.labelX);
        EXPECT_EQ(copy.GetLabelSizeY(), c.labelY);
        EXPECT_EQ(copy.mPageWidth, c.pageW);
        EXPECT_EQ(copy.mPageHeight, c.pageH);
    }
}

TEST(ApplicationDocumentTest, OutsidePaperLengthsAreClampedWhereTheyAreRead)
{
    // A document is outside input: a page of 1e200 points is a page as long as a roll can be,
    // not a number no integer holds when the printer sizes its paper.
    struct Case {
        const char *key;
        double stored;
        double expected;
    };
    // The limit works in both directions and keeps the sign: -1e200 becomes -100000. An ordinary
    // 612 passes unchanged.
    const Case cases[] = {
        {"Page Width", 1e200, 100000.0},
        {"Page Height", -1e200, -100000.0},
        {"LeftMargin", 1e300, 100000.0},
        {"Page Width", 612.0, 612.0},
        {"DYMO Paper width", 1e200, 100000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        CFTADocument doc;
        doc.mPredefinedLayout = true;
        PropertyList record = writeRecord(doc);
        PropertyList layout = record.value(QStringLiteral("Predefined Layout"));
        ASSERT_TRUE(layout.isDictionary());
        const QString key = QString::fromLatin1(c.key);
        if (key.startsWith(QStringLiteral("DYMO"))) {
            layout.remove(QStringLiteral("Page Width")); // the label printer's size is asked for
        }
        // 17 significant digits bring a double back exactly. The huge values are written with an
        // exponent, which the reader has to understand.
        layout.insert(key, PropertyList::string(QString::number(c.stored, 'g', 17)));
        record.insert(QStringLiteral("Predefined Layout"), layout);
        CFTADocument copy;
        readRecord(copy, record);
        // The label printer's width also ends up in the page width, so it shares the last branch.
        const double read = key == QStringLiteral("Page Height")   ? copy.mPageHeight
                            : key == QStringLiteral("LeftMargin")  ? copy.mLeftMargin
                                                                   : copy.mPageWidth;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(ApplicationDocumentTest, EreaseObjectHandsTheObjectToTheCaller)
{
    CFTADocument doc;
    auto *box = new lw::CFTBoxField(0, 0, 10, 10, nullptr);
    doc.AddObject(box, 1, true, false);
    // The last argument has to match the one the object was added with; otherwise nothing is found
    // and the box stays in the document.
    EXPECT_FALSE(doc.EreaseObject(box, 1, false));
    // Asserted because the delete below is only right once the document has let go of the box.
    ASSERT_TRUE(doc.EreaseObject(box, 1, true));
    EXPECT_TRUE(doc.GetComponents(1, true, false).empty());
    // An object also queued for release would be deleted a second time.
    EXPECT_FALSE(doc.isAutoreleased(box));
    delete box;
}

namespace {

// An address block holding a postal barcode of the given kind, the block's member.
lw::CFTAAddressPanel *blockWithPostalBarcode(int barcodeType)
{
    std::unique_ptr<lw::CAddressFormat> format(
        lw::CAddressFormat::createRoot(105, CDDString(QStringLiteral("Test"))));
    format->addSubFormat(lw::CFTABarcode::kTextCategory, CDDString(QStringLiteral("Barcode")), 0,
                         0);
    // Returned as a raw pointer, which the callers pass straight on to AddObject.
    auto *panel = new lw::CFTAAddressPanel();
    panel->setFormat(format.get(), 1);
    // The cast gives null for any other class. The block then comes back without its barcode kind
    // set, and the test fails on its assertion, not on a null pointer.
    auto *barcode = dynamic_cast<lw::CFTABarcode *>(
        panel->createObjectFromType(lw::CFTABarcode::kTextCategory, true));
    if (barcode) {
        barcode->setBarcodeType(barcodeType);
    }
    return panel;
}

// The leftmost column with a dark pixel, -1 for none.
int leftmostInk(const QImage &image)
{
    // Columns form the outer loop, so the first dark pixel found is in the leftmost column.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                return x;
            }
        }
    }
    return -1;
}

// Paints just the background for a given page width and returns the column where the mark begins.
// The image is 500 wide, enough for the widest page used, 400.
int fimMarkColumn(CFTADocument &doc, double pageWidth)
{
    doc.setDocumentSizeX(pageWidth, 0, false);
    QImage image(500, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    lw::CDDDrawer drawer(&painter, false);
    doc.DrawBackground(&drawer);
    // Painting has to be finished before the image is read.
    painter.end();
    return leftmostInk(image);
}

} // namespace

TEST(ApplicationDocumentTest, FIMMarkNeedsTheFlagAndAUnitedStatesBarcodeOnAPage)
{
    CFTADocument doc;
    doc.AddObject(blockWithPostalBarcode(1), 0, false, false);
    // The barcode is there but the flag is still off; the mark needs both.
    EXPECT_FALSE(doc.isFIMBarcodeAllow());
    doc.mFIMBarcodeVisible = true;
    ASSERT_TRUE(doc.isFIMBarcodeAllow());

    // Placed 184.5 points left of the page's right edge, never left of 0.
    const int narrow = fimMarkColumn(doc, 180);
    const int wide = fimMarkColumn(doc, 400);
    // -1 would mean that no mark was painted, which the upper limit below would let through.
    ASSERT_GE(narrow, 0);
    EXPECT_LE(narrow, 3);
    // On the narrow page 180 - 184.5 is below 0, so the mark starts at 0; on the wide one it
    // starts at 215.5. Taking the difference cancels any gap between that start and the first dark
    // column, and 1.5 allows for pixel rounding.
    EXPECT_NEAR(wide - narrow, 400 - 184.5, 1.5);

    // Only on a master page, or of another country's kind: no mark.
    CFTADocument master;
    master.mFIMBarcodeVisible = true;
    // The returned index is used with the master flag of AddObject, so the barcode is on no
    // ordinary page.
    const int index = master.addMasterPageAt(-1);
    master.AddObject(blockWithPostalBarcode(1), index, false, true);
    EXPECT_FALSE(master.isFIMBarcodeAllow());
    CFTADocument other;
    other.mFIMBarcodeVisible = true;
    // The flag is set and the barcode is on a page, so only its kind can rule the mark out.
    other.AddObject(blockWithPostalBarcode(2), 1, true, false);
    EXPECT_FALSE(other.isFIMBarcodeAllow());
}

TEST(ApplicationDocumentTest, VeryOldDocumentsApplyTheirAddressSources)
{
    // Reading creates the objects anew from the record, so their classes are registered first.
    lw::registerAddressClasses();
    CFTADocument doc;
    doc.AddObject(new lw::CFTAddressText(true, 128, 1, &doc.mDefComponentText), 0, false, false);
    doc.AddObject(new lw::CFTAddressText(false, 128, 1, &doc.mDefComponentText), 0, false, false);
    // The sources differ from each other and from the objects' own type 1, so a mix-up or a
    // skipped step would show.
    doc.mAddressSourceTo = 3;
    doc.mAddressSourceFrom = 2;
    PropertyList record = writeRecord(doc);

    struct Case {
        int version;
        int to, from;
    };
    // A version 72 record brings its sources back and passes them on to the objects, 3 to the
    // first and 2 to the second. From a version 73 record the sources are not taken, and the copy
    // keeps the 1 of a new document.
    for (const Case &c : {Case{72, 3, 2}, Case{73, 1, 1}}) {
        SCOPED_TRACE(c.version);
        record.insert(QStringLiteral("Bundle Version"),
                      PropertyList::string(QString::number(c.version)));
        CFTADocument copy;
        readRecord(copy, record);
        EXPECT_EQ(copy.mAddressSourceTo, c.to);
        EXPECT_EQ(copy.mAddressSourceFrom, c.from);
        const auto &objects = copy.GetComponents(0, false, false);
        // Stops the test before the two objects are reached by index.
        ASSERT_EQ(objects.size(), 2u);
        if (c.version == 72) {
            EXPECT_EQ(objects[0]->GetAddressType(), 3);
            EXPECT_EQ(objects[1]->GetAddressType(), 2);
        }
    }
}
