// The whole application document through its record: two pages, a master page, guidelines and
// one object of every design-object class the reading factory knows; written, read and written
// again it gives the same bytes, and Python's plistlib reads the "doc.thread" it makes.
#include "AddressClasses.h"
#include "BarcodeClasses.h"
#include "CDDArchive.h"
#include "CDDPictureImage.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAddressText.h"
#include "CFTBarCode.h"
#include "CFTBoxField.h"
#include "CFTCircleText.h"
#include "CFTFilledBasicShape.h"
#include "CFTGroup.h"
#include "CFTLayoutGuideline.h"
#include "CFTPicture.h"
#include "FTComponentFactory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTADocument;
using lw::CFTComponent;

namespace {

// How a meaningful object of a class is made; a registered class without a row is made by its
// factory maker, so every class the factory reads takes part.
using Maker = std::function<CFTComponent *(CFTComponent *style)>;

// Writes a filled document to XML, reads it into a second one and compares what comes back. This
// table builds objects with real content for some classes; fill() goes through the classes
// registered with the factory, uses a row where there is one and the factory's own maker
// otherwise. write() and read() run the same Serialize() in opposite directions, chosen by the
// archive's first argument. Registration has to precede fill(), which the suite's setup ensures.
// The last test hands the same output to Python's plistlib as an independent reader.
std::map<int, Maker> objectMakers()
{
    return {
        {lw::kClassIDBoxField,
         [](CFTComponent *) { return new lw::CFTBoxField(10, 10, 60, 30, nullptr); }},
        {lw::kClassIDFilledBasicShape,
         [](CFTComponent *) { return new lw::CFTFilledBasicShape(80, 10, 40, 40, nullptr); }},
        {lw::kClassIDAddressText,
         [](CFTComponent *style) {
             auto *text = new lw::CFTAddressText(style);
             text->SetOrigin(10, 60);
             text->SetString(CDDString(QStringLiteral("Ada Lovelace")));
             return text;
         }},
        {lw::kClassIDCircleText,
         [](CFTComponent *style) {
             auto *circle = new lw::CFTCircleText(130, 10, 80, 80, style);
             circle->SetString(CDDString(QStringLiteral("around")));
             return circle;
         }},
        {lw::kClassIDPicture,
         [](CFTComponent *) {
             QImage image(4, 3, QImage::Format_ARGB32);
             // A new QImage has uninitialised pixels; filling it gives the picture defined
             // content.
             image.fill(Qt::red);
             auto *picture = new lw::CFTPicture();
             picture->setPictureImage(lw::CDDPictureImage::fromImage(image));
             picture->SetNSBoundRect(QRectF(10, 100, 40, 30));
             return picture;
         }},
        {lw::kClassIDGroup,
         [](CFTComponent *) {
             auto *group = new lw::CFTGroup({new lw::CFTBoxField(60, 100, 20, 20, nullptr),
                                             new lw::CFTBoxField(90, 110, 20, 20, nullptr)});
             // An angle other than zero makes the group's rotation part of the round trip.
             group->SetAngle(0.25);
             return group;
         }},
        {lw::kClassIDPostalBarcode,
         [](CFTComponent *style) {
             auto *barcode = new lw::CFTABarcode(style);
             barcode->setBarcodeType(barcode->getBarcodeType());
             barcode->SetOrigin(160, 120);
             return barcode;
         }},
        {lw::kClassIDBarCode,
         [](CFTComponent *) {
             auto *barcode = new lw::CFTBarCode(lw::CFTBarCode::kCode39, 120, 100);
             barcode->SetString(CDDString(QStringLiteral("LW42")));
             return barcode;
         }},
    };
}

class DocumentArchiveRoundTripTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the suite's first test. Without it, fill() could not count on the
        // address and barcode classes being among the registered IDs.
        lw::registerAddressClasses();
        lw::registerBarcodeClasses();
    }

    // Every class the factory reads, one object each, on page 0; their class IDs in order.
    static std::vector<int> fill(CFTADocument &doc)
    {
        const std::map<int, Maker> makers = objectMakers();
        std::vector<int> ids;
        for (const int id : lw::FTComponentFactory::registeredClassIDs()) {
            const auto row = makers.find(id);
            // New objects take the document's default text style, as the editor's do.
            CFTComponent *style = &doc.mDefComponentText;
            // A row takes precedence over the factory maker; both receive the same style.
            CFTComponent *object =
                row != makers.end() ? row->second(style) : lw::FTComponentFactory::make(id, style);
            if (!object) {
                // A fatal assertion cannot be used in a function that returns a value, so the
                // failure is recorded and the class skipped.
                ADD_FAILURE() << "no object for class " << id;
                continue;
            }
            if (row == makers.end()) {
                // Objects from the factory get a position that depends on their class: ID 25, for
                // example, lands at x = 45.
                object->SetOrigin(20.0 + id, 20.0);
            }
            // Noted in the order of adding; the list read back is compared with this one, order
            // included.
            ids.push_back(object->getClassID());
            doc.AddObject(object, 0, false, false);
        }
        // Added with a different third argument and left out of ids, so it must not turn up among
        // the ordinary components of page 0.
        doc.AddObject(new lw::CFTBoxField(0, 0, 5, 5, nullptr), 0, true, false);

        // The index returned here addresses the master page in the calls below, so the page has to
        // be added before them.
        const int master = doc.addMasterPageAt(-1);
        // Four different margins, so that mixing up sides while reading changes the second output.
        // Margins and fold lines have no check of their own; the byte comparison covers them.
        doc.getPage(master, true)->setMargins({10, 11, 12, 13});
        doc.AddObject(new lw::CFTBoxField(1, 1, 8, 8, nullptr), master, false, true);
        doc.AddLayoutGuideline(new lw::CFTLayoutGuideline(lw::guidelineVertical, 30), master, true);
        doc.setMasterPageForPage(1, master);
        doc.AddLayoutGuideline(new lw::CFTLayoutGuideline(lw::guidelineHorizontal, 72), 0, false);
        // No ordinary page was added: a new document already has page 1.
        doc.getPage(1, false)->setComment(CDDString(QStringLiteral("back side")));
        doc.mFoldLines = {{126, 0, 126, 144}};
        return ids;
    }

    static QByteArray write(CFTADocument &doc)
    {
        const CDDArchive writer(true, lw::kPackageTypeInline, CDDString());
        EXPECT_EQ(doc.Serialize(writer), 1);
        return writer.toXml();
    }

    static void read(CFTADocument &doc, const QByteArray &xml)
    {
        const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
        // The XML has to be loaded before Serialize() can read from the archive. A failure here
        // leaves this helper but not the calling test.
        ASSERT_TRUE(reader.fromXml(xml));
        EXPECT_EQ(doc.Serialize(reader), 1);
    }
};

} // namespace

TEST_F(DocumentArchiveRoundTripTest, EveryClassReadsBackAndWritesTheSameBytes)
{
    CFTADocument original;
    const std::vector<int> ids = fill(original);
    const QByteArray first = write(original);

    CFTADocument copy;
    read(copy, first);
    const QByteArray second = write(copy);
    // Equal bytes show that reading keeps what was written, but not that everything was written: a
    // value missing from both outputs would pass. The checks below look at the copy itself for
    // that reason.
    EXPECT_EQ(second, first);

    std::vector<int> readIds;
    for (const CFTComponent *object : copy.GetComponents(0, false, false)) {
        readIds.push_back(object->getClassID());
    }
    EXPECT_EQ(readIds, ids);
    // The classes named in the task all take part.
    const std::set<int> present(ids.begin(), ids.end());
    for (const int id : {1, 4, 6, 9, 19, 25}) {
        EXPECT_TRUE(present.count(id)) << id;
    }
    EXPECT_EQ(copy.getSidesCount(false), 2u);
    // Page 1 must still point to its master page, the first one, with index 0.
    EXPECT_EQ(copy.getMasterPageIndexForPage(1), 0);
    EXPECT_EQ(copy.GetComponents(0, false, true).size(), 1u);
    EXPECT_EQ(copy.GetLayoutGuidelines(0, true).size(), 1u);
    EXPECT_EQ(copy.GetLayoutGuidelines(0, false).size(), 1u);
    EXPECT_EQ(copy.getPage(1, false)->getComment().getData(), QStringLiteral("back side"));
}

TEST_F(DocumentArchiveRoundTripTest, PlistlibReadsDocThread)
{
    // The test needs an external interpreter, so it is skipped rather than failed where there is
    // none.
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 missing";
    }
    CFTADocument doc;
    const std::vector<int> ids = fill(doc);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("doc.thread"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(write(doc));
    // Closing flushes the buffered data, so the other process finds the complete file.
    file.close();

    const lwtest::ProcessResult result = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import plistlib,sys\n"
                        "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                        "print(d['Bundle Version'], len(d['Document Contents']),"
                        " len(d['Document Master Pages']))\n"
                        "for c in d['Document Contents'][0]['Components']: print(c['Class ID'])\n"),
         path});
    // Fatal, with the script's error output as the message, since the output is of no use after a
    // failed run.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The script's first line: bundle version 500, two pages, one master page. One class name for
    // each component of page 0 follows, in the order of ids.
    QStringList expected = {QStringLiteral("500 2 1")};
    for (const int id : ids) {
        expected << CDDArchive::className(id);
    }
    // Trimming removes the final line break, which would otherwise give an extra empty entry after
    // the split.
    EXPECT_EQ(QString::fromUtf8(result.out).trimmed().split(QLatin1Char('\n')), expected);
}
