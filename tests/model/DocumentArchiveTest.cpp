// The core document's record: a written document reads back with the same sides, objects,
// guidelines, layout description and fold lines and writes the same bytes again; records of
// older versions (front and back sides, the root's "Horizontal", "FoldLine", no layout
// description) read as those versions meant.
#include "CDDArchive.h"
#include "CFTBoxField.h"
#include "CFTCoreDoc.h"
#include "CFTGroup.h"
#include "CFTLayoutGuideline.h"

#include "TestSupport.h"

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTBoxField;
using lw::CFTComponent;
using lw::CFTCoreDoc;
using lw::PropertyList;

namespace {

PropertyList text(const QString &s)
{
    return PropertyList::string(s);
}

PropertyList yes(bool on = true)
{
    return PropertyList::string(on ? QStringLiteral("YES") : QStringLiteral("NO"));
}

PropertyList number(double v)
{
    return PropertyList::string(QString::number(v));
}

PropertyList boxRecord(double x)
{
    PropertyList r = PropertyList::dictionary();
    r.insert(QStringLiteral("Class ID"), text(QStringLiteral("Square Field")));
    r.insert(QStringLiteral("Bounds"), text(QStringLiteral("{{%1, 0}, {10, 10}}").arg(x)));
    return r;
}

PropertyList sideRecord(int orientation, bool horizontal, QList<PropertyList> objects = {})
{
    PropertyList r = PropertyList::dictionary();
    r.insert(QStringLiteral("Page Orientation"), number(orientation));
    r.insert(QStringLiteral("Horizontal"), yes(horizontal));
    r.insert(QStringLiteral("Components"), PropertyList::array(objects));
    return r;
}

void readInto(CFTCoreDoc &doc, PropertyList root, int version)
{
    root.insert(QStringLiteral("Bundle Version"), number(version));
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    reader.Attach(root);
    EXPECT_EQ(doc.Serialize(reader), 1);
}

QByteArray write(CFTCoreDoc &doc)
{
    const CDDArchive writer(true, lw::kPackageTypeInline, CDDString());
    EXPECT_EQ(doc.Serialize(writer), 1);
    return writer.toXml();
}

void readXml(CFTCoreDoc &doc, const QByteArray &xml)
{
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(reader.fromXml(xml));
    EXPECT_EQ(doc.Serialize(reader), 1);
}

// A document of two pages and one master page with objects, guidelines and a layout.
void fill(CFTCoreDoc &doc)
{
    doc.SetLabelSizeX(200);
    doc.SetLabelSizeY(100);
    doc.mManufacturer = CDDString(QStringLiteral("Maker"));
    doc.SetID(CDDString(QStringLiteral("M-1")));
    doc.mColumns = 3;
    doc.mRows = 7;
    doc.mTopMargin = 36;
    doc.mCornerRadius = 0;
    doc.mFoldLines = {{0, 50, 200, 50}};
    doc.addPage(2, 0, -1);
    const int master = doc.addMasterPageAt(-1);
    doc.getPage(master, true)->setMargins({1, 2, 3, 4});
    doc.setMasterPageForPage(1, master);
    doc.SetDocumentRotateOn90RelativeLabel(false, 1, false);
    doc.getPage(1, false)->setNote(CDDString(QStringLiteral("back")));
    doc.AddObject(new CFTBoxField(1, 2, 30, 40, nullptr), 0, false, false);
    doc.AddObject(new lw::CFTGroup({new CFTBoxField(50, 0, 10, 10, nullptr),
                                    new CFTBoxField(70, 5, 10, 10, nullptr)}),
                  0, false, false);
    doc.AddObject(new CFTBoxField(5, 5, 5, 5, nullptr), 0, true, false);
    doc.AddObject(new CFTBoxField(9, 9, 9, 9, nullptr), master, false, true);
    doc.AddLayoutGuideline(new lw::CFTLayoutGuideline(lw::guidelineVertical, 40), 0, false);
    doc.AddLayoutGuideline(new lw::CFTLayoutGuideline(lw::guidelineHorizontal, 12), master, true);
}

} // namespace

TEST(DocumentArchiveTest, WrittenDocumentReadsBackAndWritesTheSameBytes)
{
    CFTCoreDoc original;
    fill(original);
    const QByteArray first = write(original);

    CFTCoreDoc copy;
    readXml(copy, first);
    EXPECT_EQ(write(copy), first);

    ASSERT_EQ(copy.getSidesCount(false), 2u);
    ASSERT_EQ(copy.getSidesCount(true), 1u);
    EXPECT_EQ(copy.getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(copy.getMasterPageIndexForPage(1), 0);
    EXPECT_FALSE(copy.IsDocumnetRotatedOn90RelativeLabel(1, false));
    EXPECT_TRUE(copy.IsDocumnetRotatedOn90RelativeLabel(0, false));
    EXPECT_EQ(copy.getPage(1, false)->getNote().getData(), QStringLiteral("back"));
    EXPECT_EQ(copy.getPage(0, true)->getMargins(), (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(copy.getPage(0, false)->getMargins(), (std::array<double, 4>{25, 25, 15, 15}));

    const auto &front = copy.GetComponents(0, false, false);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0]->getClassID(), lw::kClassIDBoxField);
    EXPECT_EQ(front[1]->getClassID(), lw::kClassIDGroup);
    EXPECT_EQ(copy.GetComponents(0, true, false).size(), 1u);
    EXPECT_EQ(copy.GetComponents(0, false, true).size(), 1u);
    EXPECT_EQ(copy.GetLayoutGuidelines(0, false).size(), 1u);
    EXPECT_EQ(copy.GetLayoutGuidelines(0, true).size(), 1u);

    EXPECT_EQ(copy.GetLabelSizeX(), 200);
    EXPECT_EQ(copy.GetID().getData(), QStringLiteral("M-1"));
    EXPECT_EQ(copy.mColumns, 3);
    EXPECT_EQ(copy.mTopMargin, 36);
    EXPECT_EQ(copy.mFoldLines, original.mFoldLines);
    EXPECT_FALSE(first.contains("CornerRadius"));
}

TEST(DocumentArchiveTest, PredefinedLayoutFlagTravelsAsWritten)
{
    for (const bool predefined : {true, false}) {
        CFTCoreDoc doc;
        doc.mPredefinedLayout = predefined;
        CFTCoreDoc copy;
        copy.mPredefinedLayout = !predefined;
        readXml(copy, write(doc));
        EXPECT_EQ(copy.mPredefinedLayout, predefined);
    }
}

TEST(DocumentArchiveTest, PlistlibReadsTheWrittenRecord)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 missing";
    }
    CFTCoreDoc doc;
    fill(doc);
    const lwtest::ProcessResult result = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import plistlib,sys; d=plistlib.loads(sys.stdin.buffer.read()); "
                        "print(len(d['Document Contents']), len(d['Document Master Pages']), "
                        "d['Bundle Version'])")},
        write(doc));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QByteArray("2 1 500"));
}

TEST(DocumentArchiveTest, TurnOfThePagesByVersion)
{
    // Root "Horizontal" YES; page 0 stored unturned (orientation 1) with its own "Horizontal" NO.
    struct Case {
        int version;
        double labelX, labelY;
        bool turned;
    };
    const Case cases[] = {
        {373, 252, 144, false}, // the page's own flag
        {300, 252, 144, true},  // the root's flag as the turn
        {200, 252, 144, false}, // the root's flag as "horizontal": already so
        {200, 144, 252, true},  // ... not yet so: turned
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        PropertyList root = PropertyList::dictionary();
        root.insert(QStringLiteral("Card Width"), number(c.labelX));
        root.insert(QStringLiteral("Card Height"), number(c.labelY));
        root.insert(QStringLiteral("Horizontal"), yes());
        root.insert(QStringLiteral("Document Contents"),
                    PropertyList::array({sideRecord(1, false), sideRecord(1, false)}));
        CFTCoreDoc doc;
        readInto(doc, root, c.version);
        EXPECT_EQ(doc.IsDocumnetRotatedOn90RelativeLabel(0, false), c.turned);
        EXPECT_FALSE(doc.IsDocumnetRotatedOn90RelativeLabel(1, false));
    }
}

TEST(DocumentArchiveTest, OlderRecordsWithoutPageArray)
{
    struct Case {
        const char *what;
        bool front, back;
        unsigned pages;
        std::size_t frontObjects;
    };
    const Case cases[] = {
        {"front and back", true, true, 2, 1},
        {"back only: one blank page", false, true, 1, 0},
        {"neither: the first page is kept", false, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PropertyList root = PropertyList::dictionary();
        if (c.front) {
            root.insert(QStringLiteral("Front Side"), sideRecord(0, true, {boxRecord(3)}));
        }
        if (c.back) {
            root.insert(QStringLiteral("Back Side"), sideRecord(0, true, {boxRecord(4)}));
        }
        CFTCoreDoc doc;
        doc.AddObject(new CFTBoxField(0, 0, 1, 1, nullptr), 0, false, false);
        readInto(doc, root, 200);
        EXPECT_EQ(doc.getSidesCount(false), c.pages);
        EXPECT_EQ(doc.GetComponents(0, false, false).size(), c.frontObjects);
    }
}

TEST(DocumentArchiveTest, LayoutDescriptionOfOlderVersions)
{
    // No layout description at all.
    CFTCoreDoc old;
    readInto(old, PropertyList::dictionary(), 100);
    EXPECT_FALSE(old.mPredefinedLayout);
    EXPECT_TRUE(old.mAutoLayout);
    EXPECT_EQ(old.GetID().getData(), QStringLiteral("No Name"));
    EXPECT_EQ(old.mManufacturer.getData(), QStringLiteral("Custom Layout"));

    // "FoldLine" without fold lines: one across the middle, along the longer side's centre.
    struct Case {
        double x, y;
        CFTCoreDoc::_foldLine line;
    };
    for (const Case &c : {Case{252, 144, {126, 0, 126, 144}}, Case{100, 300, {0, 150, 100, 150}}}) {
        PropertyList layout = PropertyList::dictionary();
        layout.insert(QStringLiteral("FoldLine"), yes());
        PropertyList root = PropertyList::dictionary();
        root.insert(QStringLiteral("Card Width"), number(c.x));
        root.insert(QStringLiteral("Card Height"), number(c.y));
        root.insert(QStringLiteral("Predefined Layout"), layout);
        CFTCoreDoc doc;
        doc.mAutoLayout = true;
        readInto(doc, root, 300);
        ASSERT_EQ(doc.mFoldLines.size(), 1u);
        EXPECT_EQ(doc.mFoldLines[0], c.line);
        EXPECT_TRUE(doc.mPredefinedLayout);
        EXPECT_FALSE(doc.mAutoLayout);
    }
}

TEST(DocumentArchiveTest, MasterIndexOutOfRangeAndUnknownObjectsAreDropped)
{
    PropertyList page =
        sideRecord(0, true, {boxRecord(1), PropertyList::dictionary(), boxRecord(2)});
    page.insert(QStringLiteral("Index Master Page"), number(5));
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("Document Master Pages"),
                PropertyList::array({sideRecord(0, true), sideRecord(0, true)}));
    root.insert(QStringLiteral("Document Contents"), PropertyList::array({page}));
    const lwtest::LogCapture quiet;
    CFTCoreDoc doc;
    readInto(doc, root, 500);
    EXPECT_EQ(doc.getSidesCount(true), 2u);
    EXPECT_EQ(doc.getMasterPageIndexForPage(0), -1);
    EXPECT_EQ(doc.GetComponents(0, false, false).size(), 2u);
}

TEST(DocumentArchiveTest, HandMadeFixtureOfAnOlderVersion)
{
    QFile file(lwtest::dataPath(QStringLiteral("model/archive/front_back_v200.plist")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CFTCoreDoc doc;
    readXml(doc, file.readAll());
    EXPECT_EQ(doc.getSidesCount(false), 2u);
    EXPECT_EQ(doc.GetLabelSizeX(), 144);
    // Version 200: the root's "Horizontal" makes page 0 wider than high.
    EXPECT_TRUE(doc.IsHorizontal(0, false));
    ASSERT_EQ(doc.GetComponents(0, false, false).size(), 1u);
    EXPECT_EQ(doc.GetComponents(0, false, false)[0]->GetOriginX(), 12);
    EXPECT_EQ(doc.mFoldLines.size(), 1u);
    EXPECT_TRUE(doc.mAutoLayout);
    EXPECT_FALSE(doc.mPredefinedLayout);
}
