// make_templates: writes the shipped template designs of the new-document assistant, with the
// catalogue that sorts them into categories, using the program's own document code.
// Usage: make_templates [--previews DIR] RESOURCES_DIR
// Writes RESOURCES_DIR/templates/<name>.vmtp (document packages), RESOURCES_DIR/Templates.txt
// (one line a template: its name, ";", its category IDs separated by ",") and
// RESOURCES_DIR/TemplateCategories.xml (the categories in display order, as a property list).
// Like make_examples, two runs write the same bytes.

#include "Barcode.h"
#include "CADocument.h"
#include "CDDColor.h"
#include "CFTBarCode.h"
#include "CFTBoxField.h"
#include "DocumentMakers.h"
#include "PropertyList.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace lw;
using namespace makers;

namespace {

// The sender the return-address designs show until the assistant puts in the user's own.
constexpr Contact kDesignSender = {"Alex", "Rivers",      "",   "27 Willow Lane",
                                   "Ashford", "CT", "06278"};

// One row of the category tree. `id` is what the designs refer to, and `parent` repeats the `id`
// of another row.
struct Category {
    const char *id;
    const char *name;
    // Must be an empty string rather than null, since categoriesXml() reads its first character.
    const char *parent; // empty for a top-level category
};

// Display order. "Labels" collects the templates of its four sub-categories.
constexpr Category kCategories[] = {
    {"Labels", "Labels", ""},
    {"Labels_Return_Address", "Return Address Labels", "Labels"},
    {"Labels_Shipping", "Shipping Labels", "Labels"},
    {"Labels_Name_Badges", "Name Badges", "Labels"},
    {"Labels_CD", "CD and DVD Labels", "Labels"},
    {"Envelopes", "Envelopes", ""},
    {"Postcards", "Postcards", ""},
};

// Turns 0 to 255 channels into the 0 to 1 range with full opacity, for example 128 into about
// 0.502. Values outside the range aren't clamped.
CDDColor rgb(int r, int g, int b)
{
    return CDDColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

// A shape of `type` (CFTBoxField's shape types), filled and/or outlined.
CFTBoxField *shape(CADocument &document, compType type, const QRectF &rect,
                   const std::optional<CDDColor> &fill, const std::optional<CDDColor> &stroke,
                   double lineWidth = 1.0, int page = 0)
{
    CFTCoreDoc *core = document.ftDocument();
    auto *object = new CFTBoxField(rect.x(), rect.y(), rect.width(), rect.height(),
                                   &core->mDefComponentBox);
    object->setType(type);
    // An empty optional switches the fill off and leaves the fill colour untouched. The stroke
    // below works the same way, so `lineWidth` has no effect without a stroke colour.
    object->SetFilled(fill.has_value());
    if (fill) {
        object->SetFillColor(&*fill);
    }
    object->SetStroked(stroke.has_value());
    if (stroke) {
        object->SetStrokeColor(&*stroke);
        object->SetLineWidth(lineWidth);
    }
    // The object joins the document only after its type, colours and line width are set. Pages
    // count from 0, so the default is the front.
    core->AddObject(object, page, false, false);
    return object;
}

CFTAddressText *text(CADocument &document, const QString &string, double x, double y,
                     double size, bool bold = false, const std::optional<CDDColor> &colour = {},
                     int page = 0)
{
    // freeText() creates the object for the given page; the rest of this function only styles it.
    CFTAddressText *object = freeText(document, string, x, y, page);
    QFont font(kFontFamily);
    font.setPointSizeF(size);
    font.setBold(bold);
    object->SetFont(font);
    // Without a colour the text keeps the one it was created with.
    if (colour) {
        object->SetTextColor(&*colour);
    }
    return object;
}

CFTBarCode *barcode(CADocument &document, barcodeTypes type, const QByteArray &value, double x,
                    double y, int page = 0)
{
    auto *object = new CFTBarCode(type, x, y);
    object->getBarcode()->setDataValue(value);
    // Reads the value back to learn whether the barcode type accepted it. A mismatch is reported
    // here, before the object is added, so that a design doesn't ship with a barcode that differs
    // from its source.
    if (object->getBarcode()->dataValue() != value) {
        fail(QStringLiteral("barcode type %1 refused \"%2\"")
                 .arg(type)
                 .arg(QString::fromLatin1(value)));
    }
    document.ftDocument()->AddObject(object, page, false, false);
    return object;
}

CFTAAddressPanel *sender(CADocument &document, const QString &format, double x, double y,
                         double size, int page = 0)
{
    // The first `false` selects the sender. The designs call addressBlock() directly with `true`
    // for the recipient. This places the block only; the person shown in it is set by
    // withSender().
    CFTAAddressPanel *block = addressBlock(document, false, format, false, x, y, page);
    QFont font(kFontFamily);
    font.setPointSizeF(size);
    block->SetFont(font);
    return block;
}

// Sets the person for the sender's side, chosen by the first `false` as in sender(). A design that
// places a sender block has to call this as well.
void withSender(CADocument &document)
{
    document.setCurrentPerson(personOf(kDesignSender), false, true, true);
}

void withRecipient(CADocument &document)
{
    // The first `true` selects the recipient's side. The contact is the second entry of the shared
    // list, so reordering that list changes the designs that show a recipient.
    document.setCurrentPerson(personOf(kContacts[1]), true, true, true);
}

// The palette shared by the designs. The shapes and texts receive pointers to copies held in their
// optional parameters, not to these constants.
const CDDColor kNavy = rgb(31, 58, 105);
const CDDColor kTeal = rgb(0, 128, 128);
const CDDColor kCoral = rgb(232, 98, 75);
const CDDColor kSand = rgb(244, 232, 206);
const CDDColor kGrey = rgb(120, 120, 120);
const CDDColor kWhite = rgb(255, 255, 255);

// ---- Return-address labels

// Avery 5160 (2-5/8 × 1 in): the sender with a thin rule on the left.
std::unique_ptr<CADocument> classicReturnAddress()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5160"), 8);
    // Positions are in points, 72 to the inch, measured from the top left of one label. The label
    // is 72 high, so a rule from 10 to 62 leaves 10 at each end.
    shape(*d, CFTBoxField::kTypeVerticalLine, QRectF(10, 10, 0, 52), {}, kNavy, 1.5);
    sender(*d, QStringLiteral("name_company"), 18, 12, 8);
    withSender(*d);
    return d;
}

// Avery 5167 (1-3/4 × 1/2 in): the sender alone, small.
std::unique_ptr<CADocument> smallReturnAddress()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5167"), 6);
    sender(*d, QStringLiteral("name"), 6, 4, 6);
    withSender(*d);
    return d;
}

// Avery 5160 with a coloured band and a star at the left.
std::unique_ptr<CADocument> bandedReturnAddress()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5160"), 8);
    // The band covers the full 72 points of height. The star's box is centred in it: 8 + 20 / 2 =
    // 18 is half of 36, and 26 + 20 / 2 = 36 is half of 72.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 0, 36, 72), kTeal, {});
    shape(*d, 30, QRectF(8, 26, 20, 20), kWhite, {});
    sender(*d, QStringLiteral("name"), 44, 14, 8);
    withSender(*d);
    return d;
}

// Avery 5195 round labels (3-5/16 in): a ring and the sender in the middle.
std::unique_ptr<CADocument> roundReturnAddress()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5195"), 11);
    // The label measures 3-5/16 * 72 = 238.5 points, so 12 + 214.5 leaves the same 12 on the far
    // side.
    shape(*d, 17, QRectF(12, 12, 214.5, 214.5), {}, kCoral, 3);
    sender(*d, QStringLiteral("name"), 50, 90, 11);
    withSender(*d);
    return d;
}

// ---- Shipping labels

// Avery 5163 (4 × 2 in): from and to, with a rule between.
std::unique_ptr<CADocument> priorityShippingLabel()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5163"), 8);
    text(*d, QStringLiteral("FROM"), 12, 8, 7, true, kGrey);
    sender(*d, QStringLiteral("name"), 12, 20, 7);
    // The label is 288 by 144 points. The rule runs from 12 to 276, with equal margins, and splits
    // the sender above from the recipient below.
    shape(*d, CFTBoxField::kTypeHorizontalLine, QRectF(12, 66, 264, 0), {}, kNavy, 1);
    text(*d, QStringLiteral("SHIP TO"), 12, 74, 7, true, kNavy);
    // Starts at the same height as the "SHIP TO" caption but 48 points further right, so the two
    // sit side by side.
    addressBlock(*d, true, QStringLiteral("name"), false, 60, 74, 0);
    withSender(*d);
    withRecipient(*d);
    return d;
}

// Avery 5164 (4 × 3-1/3 in): the recipient and a Code 128 tracking number.
std::unique_ptr<CADocument> trackedShippingLabel()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5164"), 10);
    // 288 points is the full label width. The white caption needs this dark band behind it to be
    // readable.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 0, 288, 28), kNavy, {});
    text(*d, QStringLiteral("PARCEL"), 12, 6, 12, true, kWhite);
    addressBlock(*d, true, QStringLiteral("name_company"), false, 18, 44, 0);
    // barcode() checks this value while the template is built, so a replacement has to suit Code
    // 128.
    barcode(*d, CFTBarCode::kCode128, "TRK0001234567", 18, 150);
    withRecipient(*d);
    return d;
}

// Avery 5168 (3-1/2 × 5 in): sender, recipient and a QR code.
std::unique_ptr<CADocument> parcelLabel()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5168"), 9);
    sender(*d, QStringLiteral("name"), 14, 14, 8);
    // The frame leaves 10 points on either side of the 252-point label. It ends at y = 230, which
    // keeps it clear of the QR code at 250, and the recipient block starts inside it.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(10, 100, 232, 130), {}, kGrey, 1);
    addressBlock(*d, true, QStringLiteral("name_company"), false, 20, 112, 0);
    barcode(*d, CFTBarCode::kQRCodeEightBit, "https://example.org/track", 20, 250);
    withSender(*d);
    withRecipient(*d);
    return d;
}

// ---- Name badges (Avery 5395, 3-3/8 × 2-1/3 in)

std::unique_ptr<CADocument> helloBadge()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5395"), 12);
    // The badge is 243 by 168 points, so the band spans its full width and holds both white lines
    // of text.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 0, 243, 50), kCoral, {});
    text(*d, QStringLiteral("HELLO"), 84, 6, 18, true, kWhite);
    text(*d, QStringLiteral("my name is"), 92, 30, 9, false, kWhite);
    text(*d, QStringLiteral("Your Name"), 60, 86, 20, true);
    return d;
}

std::unique_ptr<CADocument> conferenceBadge()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5395"), 12);
    // Sits flush with the bottom edge, since 136 + 32 = 168.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 136, 243, 32), kTeal, {});
    text(*d, QStringLiteral("Your Name"), 14, 20, 18, true, kNavy);
    text(*d, QStringLiteral("Company or Title"), 14, 52, 10, false, kGrey);
    barcode(*d, CFTBarCode::kQRCodeEightBit, "BADGE-0001", 170, 20);
    text(*d, QStringLiteral("ANNUAL MEETING"), 14, 143, 10, true, kWhite);
    return d;
}

// ---- CD and DVD labels (Avery 5824, 4-5/8 in discs)

std::unique_ptr<CADocument> discLabel()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5824"), 14);
    // The disc is 333 points across, so 6 + 321 leaves 6 on each side. The smaller shape below
    // uses 120 + 93 + 120 = 333 and is therefore concentric with it.
    shape(*d, 17, QRectF(6, 6, 321, 321), kSand, kNavy, 2);
    shape(*d, 17, QRectF(120, 120, 93, 93), kWhite, kNavy, 1);
    text(*d, QStringLiteral("My Music"), 110, 60, 20, true, kNavy);
    text(*d, QStringLiteral("Summer Mix"), 124, 240, 12, false, kNavy);
    return d;
}

std::unique_ptr<CADocument> archiveDiscLabel()
{
    auto d = newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5824"), 12);
    shape(*d, 17, QRectF(6, 6, 321, 321), {}, kTeal, 2);
    text(*d, QStringLiteral("BACKUP"), 124, 56, 16, true, kTeal);
    text(*d, QStringLiteral("Photos and Documents"), 100, 226, 10, false);
    // Code 39 covers capitals, digits and a few marks such as the hyphen, which this value keeps
    // to.
    barcode(*d, CFTBarCode::kCode39, "ARCH-01", 120, 250);
    return d;
}

// ---- Envelopes

std::unique_ptr<CADocument> businessEnvelope()
{
    auto d = newDocument(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                         QStringLiteral("#10 (Commercial) (4-1/8*9-1/2in)"), 10);
    // A filled rectangle 4 points wide serves as a thick rule. It ends at x = 22, leaving 6 points
    // before the sender block.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(18, 18, 4, 52), kNavy, {});
    sender(*d, QStringLiteral("name_company"), 28, 18, 9);
    addressBlock(*d, true, QStringLiteral("name_company"), true, 300, 140, 0);
    withSender(*d);
    withRecipient(*d);
    return d;
}

std::unique_ptr<CADocument> invitationEnvelope()
{
    auto d = newDocument(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                         QStringLiteral("A7 (5-1/4*7-1/4in)"), 12);
    sender(*d, QStringLiteral("name"), 18, 18, 8);
    shape(*d, 30, QRectF(240, 60, 24, 24), kCoral, {});
    addressBlock(*d, true, QStringLiteral("name"), false, 170, 200, 0);
    withSender(*d);
    withRecipient(*d);
    return d;
}

std::unique_ptr<CADocument> dlEnvelope()
{
    auto d = newDocument(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                         QStringLiteral("DL (110*220mm)"), 10);
    sender(*d, QStringLiteral("name"), 20, 20, 8);
    // Lies below the sender block and well above the recipient, which starts at y = 150.
    shape(*d, CFTBoxField::kTypeHorizontalLine, QRectF(20, 80, 160, 0), {}, kTeal, 1);
    addressBlock(*d, true, QStringLiteral("name"), false, 300, 150, 0);
    withSender(*d);
    withRecipient(*d);
    return d;
}

// ---- Postcards (6 × 4 in): a front design, on the back a message and the recipient

std::unique_ptr<CADocument> greetingPostcard()
{
    auto d = newDocument(documentTypePostcard, QStringLiteral("Standard Papers"),
                         QStringLiteral("US Standard Postcard (6*4in)"), 11);
    // The card is 6 by 4 inches, 432 by 288 points, so this covers the whole front.
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 0, 432, 288), kSand, {});
    shape(*d, 17, QRectF(300, 30, 90, 90), kCoral, {});
    shape(*d, 22, QRectF(40, 170, 352, 80), kTeal, {});
    text(*d, QStringLiteral("Greetings!"), 120, 190, 28, true, kWhite);
    // The empty braces keep the default text colour; they are needed only to reach the page
    // argument, where 1 is the back.
    text(*d, QStringLiteral("Write your message here."), 18, 18, 11, false, {}, 1);
    // Halves the back at x = 216, with the message on the left and the recipient from 230 on the
    // right. The last two arguments are the line width and the page.
    shape(*d, CFTBoxField::kTypeVerticalLine, QRectF(216, 18, 0, 252), {}, kGrey, 1, 1);
    addressBlock(*d, true, QStringLiteral("name"), false, 230, 150, 1);
    withRecipient(*d);
    return d;
}

std::unique_ptr<CADocument> movingPostcard()
{
    auto d = newDocument(documentTypePostcard, QStringLiteral("Standard Papers"),
                         QStringLiteral("US Standard Postcard (6*4in)"), 11);
    shape(*d, CFTBoxField::kTypeRectangle, QRectF(0, 0, 432, 288), kNavy, {});
    // Centred across the card, because 60 + 312 leaves 60 on the right.
    shape(*d, 25, QRectF(60, 150, 312, 60), kCoral, {});
    text(*d, QStringLiteral("We have moved!"), 70, 60, 26, true, kWhite);
    // The sender goes on the back with the recipient, so both blocks pass page 1.
    sender(*d, QStringLiteral("name"), 18, 18, 10, 1);
    addressBlock(*d, true, QStringLiteral("name"), false, 230, 150, 1);
    withSender(*d);
    withRecipient(*d);
    return d;
}

struct Design {
    // Serves as file name, catalogue entry and title passed to the writer. It must be unique and
    // free of ";", which ends the name in Templates.txt.
    const char *name;
    // Each ID has to match an `id` in kCategories exactly; nothing here checks that.
    const char *categories; // IDs separated by ","
    // A plain function pointer, so the table itself builds no documents. Each call hands a new
    // document to the caller.
    std::unique_ptr<CADocument> (*make)();
};

// Catalogue order; the assistant lists the templates of "All" in this order.
const Design kDesigns[] = {
    {"Classic Return Address", "Labels_Return_Address", &classicReturnAddress},
    {"Small Return Address", "Labels_Return_Address", &smallReturnAddress},
    {"Banded Return Address", "Labels_Return_Address", &bandedReturnAddress},
    {"Round Return Address", "Labels_Return_Address", &roundReturnAddress},
    {"Priority Shipping Label", "Labels_Shipping", &priorityShippingLabel},
    {"Tracked Shipping Label", "Labels_Shipping", &trackedShippingLabel},
    {"Parcel Label", "Labels_Shipping", &parcelLabel},
    {"Hello Badge", "Labels_Name_Badges", &helloBadge},
    {"Conference Badge", "Labels_Name_Badges", &conferenceBadge},
    {"Disc Label", "Labels_CD", &discLabel},
    {"Archive Disc Label", "Labels_CD", &archiveDiscLabel},
    {"Business Envelope", "Envelopes", &businessEnvelope},
    {"Invitation Envelope", "Envelopes", &invitationEnvelope},
    {"DL Envelope", "Envelopes", &dlEnvelope},
    {"Greeting Postcard", "Postcards", &greetingPostcard},
    {"Moving Announcement Postcard", "Postcards", &movingPostcard},
};

// Builds an array in the order of kCategories, so moving a row there changes the display order.
// The array sits under the single key "Categories" of the root dictionary.
QByteArray categoriesXml()
{
    PropertyList categories = PropertyList::array();
    for (const Category &category : kCategories) {
        PropertyList entry = PropertyList::dictionary();
        entry.insert(QStringLiteral("Category ID"), PropertyList::string(str(category.id)));
        entry.insert(QStringLiteral("Category Name"), PropertyList::string(str(category.name)));
        // A top-level category gets no parent key at all, rather than an empty one.
        if (*category.parent) {
            entry.insert(QStringLiteral("Category Parent ID"),
                         PropertyList::string(str(category.parent)));
        }
        categories.append(entry);
    }
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("Categories"), categories);
    return root.toXml();
}

QByteArray templatesText()
{
    QByteArray out;
    for (const Design &design : kDesigns) {
        // Gives lines such as "Disc Label;Labels_CD". The name is wrapped in a QByteArray first
        // because adding a char to a plain C string would move the pointer instead of joining
        // text.
        out += QByteArray(design.name) + ';' + design.categories + '\n';
    }
    return out;
}

// Reads the arguments, writes the templates one by one and finishes with the two catalogue files,
// which come from the same tables as the templates.
int run(int argc, char **argv)
{
    MakerRun maker(argc, argv, "make_templates");
    const std::optional<QDir> output =
        maker.output("make_templates [--previews DIR] RESOURCES_DIR");
    // Without a usable output folder nothing has been written yet, so the run ends with a failure
    // code.
    if (!output) {
        return EXIT_FAILURE;
    }
    const QDir templates(output->filePath(QStringLiteral("templates")));
    maker.prepare(templates);

    for (const Design &design : kDesigns) {
        // The document is a temporary that lives until write() returns, so only one design is held
        // here at a time.
        maker.write(*design.make(), templates, str(design.name) + QStringLiteral(".vmtp"),
                    str(design.name));
    }
    // If Templates.txt can't be written, the category file isn't attempted.
    if (!writeText(output->filePath(QStringLiteral("Templates.txt")), templatesText()) ||
        !writeText(output->filePath(QStringLiteral("TemplateCategories.xml")), categoriesXml())) {
        fail(QStringLiteral("cannot write the catalogue files"));
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    // Passes run() as a callback and returns the result of runMaker() as the exit code.
    return runMaker("make_templates", &run, argc, argv);
}
