// make_examples: writes the example documents and contact files of the source tree's examples
// folder with the program's own document code, so that they always read back in the current
// format. Usage: make_examples [--previews DIR] OUTPUT_DIR
//
// The output depends on nothing but the code, the resources and the DejaVu fonts: the program
// runs with a private HOME (no user settings are read or written), a fixed locale and fixed
// fonts, and writes the same bytes every time.

#include "AddressClasses.h"
#include "ApplicationServices.h"
#include "Barcode.h"
#include "BarcodeClasses.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAddressText.h"
#include "CFTBarCode.h"
#include "CFTCounterField.h"
#include "CFTPicture.h"
#include "DocumentMakers.h"
#include "PersonFieldAccess.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace lw;
using namespace makers;

namespace {

// Avery 5163: ten 4 × 2 in shipping labels on Letter, each an address block with its
// Intelligent Mail barcode (about 2.9 in wide, more than a 2-5/8 in address label holds),
// showing the first contact until a print run merges the others.
std::unique_ptr<CADocument> addressLabels()
{
    auto document =
        newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5163"), 10);
    addressBlock(*document, true, QStringLiteral("name_company"), true, 18, 18, 0);
    document->setCurrentPerson(personOf(kContacts[0]), true, true, true);
    return document;
}

// A #10 envelope (9-1/2 × 4-1/8 in) with the sender at the top left, the recipient with an
// Intelligent Mail barcode, and the FIM mark of business reply mail.
std::unique_ptr<CADocument> envelope()
{
    auto document = newDocument(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                                QStringLiteral("#10 (Commercial) (4-1/8*9-1/2in)"), 10);
    addressBlock(*document, false, QStringLiteral("name_company"), false, 18, 18, 0);
    addressBlock(*document, true, QStringLiteral("name_company"), true, 300, 140, 0);
    document->appDocument()->mFIMBarcodeVisible = true;
    document->setCurrentPerson(personOf(kSender), false, true, true);
    document->setCurrentPerson(personOf(kContacts[0]), true, true, true);
    return document;
}

// A small landscape computed pixel by pixel: sky, sun and two hills.
QImage landscape()
{
    constexpr int width = 120;
    constexpr int height = 80;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double farHill = 50 - 12 * std::sin(x / 19.0);
            const double nearHill = 62 - 8 * std::cos(x / 13.0 + 1.0);
            const bool sun = (x - 88) * (x - 88) + (y - 20) * (y - 20) <= 100;
            QRgb colour;
            if (y >= nearHill) {
                colour = qRgb(46, 125, 50);
            } else if (y >= farHill) {
                colour = qRgb(102, 187, 106);
            } else if (sun) {
                colour = qRgb(255, 202, 40);
            } else {
                colour = qRgb(100 + y, 160 + y, 235);
            }
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

// A 6 × 4 in postcard: the picture on the front; on the back a message, the card's number
// from a counter and the recipient.
std::unique_ptr<CADocument> postcard()
{
    auto document = newDocument(documentTypePostcard, QStringLiteral("Standard Papers"),
                                QStringLiteral("US Standard Postcard (6*4in)"), 11);
    CFTCoreDoc *core = document->ftDocument();
    auto *picture = new CFTPicture();
    picture->setPictureImage(CDDPictureImage::fromImage(landscape()));
    picture->SetNSBoundRect(QRectF(0, 0, core->GetLabelSizeX(), core->GetLabelSizeY()));
    core->AddObject(picture, 0, false, false);

    freeText(*document, QStringLiteral("Greetings from the hills!"), 18, 18, 1);
    auto *counter = new CFTCounterField(textStyle(*document));
    counter->setCounterStart(1);
    counter->setCounterIncrement(1);
    counter->setCounterQtyDigits(4);
    counter->SetOrigin(18, 250);
    core->AddObject(counter, 1, false, false);
    addressBlock(*document, true, QStringLiteral("name"), false, 230, 150, 1);
    document->setCurrentPerson(personOf(kContacts[0]), true, true, true);
    return document;
}

// Avery 5126: two 8-1/2 × 5-1/2 in labels, each holding one barcode of every type the
// program offers; the Code 128 one counts up from label to label.
std::unique_ptr<CADocument> barcodeSheet()
{
    auto document =
        newDocument(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5126"), 9);
    struct Sample {
        barcodeTypes type;
        QByteArray value;
    };
    const Sample samples[] = {
        {CFTBarCode::kCode128, {}},
        {CFTBarCode::kCode39, "LW-2026"},
        {CFTBarCode::kCode39Extended, "Labels"},
        {CFTBarCode::kInterleaved2of5, "12345678"},
        {CFTBarCode::kISBN13, "978030640615"},
        {CFTBarCode::kEAN13, "400638133393"},
        {CFTBarCode::kEAN8, "9638507"},
        {CFTBarCode::kUPCA, "03600029145"},
        {CFTBarCode::kUPCE, "123456"},
        {CFTBarCode::kDataMatrix, "Labelwright example"},
        {CFTBarCode::kQRCodeKanji, "https://example.org/labelwright"},
    };
    constexpr int columns = 4;
    constexpr double cellWidth = 150;
    constexpr double cellHeight = 125;
    CFTCoreDoc *core = document->ftDocument();
    int index = 0;
    for (const Sample &sample : samples) {
        const double x = 12 + (index % columns) * cellWidth;
        const double y = 12 + (index / columns) * cellHeight;
        auto *object = new CFTBarCode(sample.type, x, y);
        Barcode *barcode = object->getBarcode();
        if (sample.value.isEmpty()) {
            barcode->setInputType(Barcode::InputCounter);
            barcode->setStartNumber(100001);
            barcode->setIncrement(1);
        } else {
            barcode->setDataValue(sample.value);
            if (barcode->dataValue() != sample.value) {
                fail(QStringLiteral("barcode type %1 refused \"%2\"")
                         .arg(sample.type)
                         .arg(QString::fromLatin1(sample.value)));
            }
        }
        core->AddObject(object, 0, false, false);
        ++index;
    }
    return document;
}


// vCard 3.0, CRLF line ends, the address typed as the work address with its country code.
QByteArray contactsVCard()
{
    QByteArray out;
    const auto line = [&out](const QString &text) { out += text.toUtf8() + "\r\n"; };
    for (const Contact &c : kContacts) {
        line(QStringLiteral("BEGIN:VCARD"));
        line(QStringLiteral("VERSION:3.0"));
        line(QStringLiteral("N:%1;%2;;;").arg(str(c.last), str(c.first)));
        line(QStringLiteral("FN:%1 %2").arg(str(c.first), str(c.last)));
        if (*c.company) {
            line(QStringLiteral("ORG:%1;").arg(str(c.company)));
        }
        line(QStringLiteral("item1.ADR;type=WORK;type=pref:;;%1;%2;%3;%4;")
                 .arg(str(c.street), str(c.city), str(c.state), str(c.zip)));
        line(QStringLiteral("item1.X-ABADR:us"));
        line(QStringLiteral("END:VCARD"));
    }
    return out;
}

// Comma-separated with a header row the text import recognises; no field holds a comma.
QByteArray contactsCsv()
{
    QByteArray out = "First Name,Last Name,Company,Street,City,State,ZIP\n";
    for (const Contact &c : kContacts) {
        out += QStringList{str(c.first), str(c.last),  str(c.company), str(c.street),
                           str(c.city),  str(c.state), str(c.zip)}
                   .join(QLatin1Char(','))
                   .toUtf8() +
               "\n";
    }
    return out;
}

int run(int argc, char **argv)
{
    MakerRun maker(argc, argv, "make_examples");
    const std::optional<QDir> output = maker.output("make_examples [--previews DIR] OUTPUT_DIR");
    if (!output) {
        return EXIT_FAILURE;
    }
    maker.prepare(*output);

    const std::pair<const char *, std::unique_ptr<CADocument> (*)()> documents[] = {
        {"address-labels-5163", &addressLabels},
        {"envelope-10", &envelope},
        {"postcard", &postcard},
        {"barcode-sheet", &barcodeSheet},
    };
    for (const auto &[name, make] : documents) {
        maker.write(*make(), *output,
                    QStringLiteral("%1.%2").arg(str(name), CCDocument::kPackageExtension),
                    str(name));
    }
    if (!writeText(output->filePath(QStringLiteral("contacts.vcf")), contactsVCard()) ||
        !writeText(output->filePath(QStringLiteral("contacts.csv")), contactsCsv())) {
        fail(QStringLiteral("cannot write the contact files"));
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    return runMaker("make_examples", &run, argc, argv);
}
