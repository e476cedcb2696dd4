// Linked text frames stored in the older form: one record whose "Blocks" list describes the
// frame and the frames linked after it. Reading builds the chain, the document owns every
// frame, writing it again gives the current form; damaged lists fail or are read as far as they
// are sound.
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CDDArchive.h"
#include "CFTCoreDoc.h"
#include "CFTTextExt.h"
#include "ComponentTestSupport.h"
#include "FTComponentFactory.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <QFont>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lw::AttributedString;
using lw::CDDArchive;
using lw::CDDColor;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTCoreDoc;
using lw::CFTTextExt;
using lw::PropertyList;
using RangeLinkedFramesOlderRecords = AttributedString::Range;

namespace {

// The same call supplies the text for the record and the text expected after reading. The default
// length has to be enough for all three frames of kThreeBlocks to show some of it.
AttributedString longText(int words = 120)
{
    return lwtest::numberedWords(words);
}

struct Block {
    lw::FTRect bounds;
    bool filled;
    QColor background;
    int alignment;
    double inset;
};

// Bounds, colour, alignment and inset differ from block to block, so a frame that took its
// neighbour's values would be noticed. The second block is not filled but still has a colour,
// which must survive.
const std::vector<Block> kThreeBlocks = {
    {lw::FTMakeRect(10, 20, 120, 60), true, QColor(Qt::yellow), 1, 2.0},
    {lw::FTMakeRect(200, 20, 100, 50), false, QColor(Qt::cyan), 2, 0.0},
    {lw::FTMakeRect(10, 300, 150, 40), true, QColor(Qt::red), 0, 6.0},
};

// A frame record of the older form, written field by field.
PropertyList olderRecord(const std::vector<Block> &blocks)
{
    const CDDArchive root(true, lw::kPackageTypeInline, CDDString());
    const CDDArchive frame(&root, nullptr);
    // The record needs its class ID, because the reader has nothing else to tell it which object
    // to make.
    frame.SetClassID(lw::kClassIDTextExt);
    // The text, format, delimiter and tab setting are written once for the whole chain, while the
    // blocks below hold what differs between frames. After reading, each frame must still report
    // the shared settings.
    frame.SetData(lw::key_TextStorage2, longText());
    frame.SetData(lw::key_FormatString, CDDString(QStringLiteral("%F %L")));
    frame.SetData(lw::key_DelimiterString, CDDString(QStringLiteral(";")));
    frame.SetData(lw::key_NeedAutoadjustTabtops, true);
    // Between this call and EndArrayData, the records set under the "Blocks" key are collected as
    // entries of one list. The order of the loop becomes the order of the chain.
    frame.BeginArrayData();
    for (const Block &b : blocks) {
        const CDDArchive record(&frame, nullptr);
        record.SetRectData(lw::key_Bounds, b.bounds);
        record.SetData(lw::key_FillBackground, b.filled);
        record.SetData(lw::key_BackgroundColor, CDDColor(b.background));
        record.SetData(lw::key_HorizontalAlignment, b.alignment);
        record.SetData(lw::key_InsetOffset, b.inset);
        frame.SetData(lw::key_Blocks, record);
    }
    frame.EndArrayData(lw::key_Blocks);
    return frame.dictionary();
}

// Reads one object record the way the document reads its lists.
CFTComponent *readRecord(const PropertyList &record, std::vector<CFTComponent *> *list)
{
    const CDDArchive root(false, lw::kPackageTypeInline, CDDString());
    const CDDArchive reader(&root, nullptr);
    // The record is attached directly, without a detour through XML, so a test can hand over a
    // dictionary it has damaged on purpose.
    reader.Attach(record);
    return CFTComponent::SerializeFromArchive(reader, list, nullptr);
}

// A document of the older form whose front side holds the records.
void readDocument(CFTCoreDoc &doc, const QList<PropertyList> &objects)
{
    PropertyList side = PropertyList::dictionary();
    side.insert(QStringLiteral("Page Orientation"), PropertyList::string(QStringLiteral("0")));
    side.insert(QStringLiteral("Horizontal"), PropertyList::string(QStringLiteral("YES")));
    side.insert(QStringLiteral("Components"), PropertyList::array(objects));
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("Front Side"), side);
    root.insert(QStringLiteral("Bundle Version"), PropertyList::string(QStringLiteral("200")));
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    reader.Attach(root);
    // An ASSERT leaves only the function it stands in, and that function must return void. The
    // test that called it carries on, which is one reason for checking the number of frames
    // afterwards.
    ASSERT_EQ(doc.Serialize(reader), 1);
}

std::vector<CFTTextExt *> framesOf(const CFTCoreDoc &doc)
{
    std::vector<CFTTextExt *> frames;
    for (CFTComponent *object : doc.GetComponents(0, false, false)) {
        // An object of another class is kept as a null pointer and not left out. The size then
        // counts everything on the page, and a wrong class shows up as a null entry.
        frames.push_back(dynamic_cast<CFTTextExt *>(object));
    }
    return frames;
}

// The characters each frame of the chain shows, in chain order.
std::vector<RangeLinkedFramesOlderRecords> splitLinkedFramesOlderRecords(const CFTTextExt &anyFrame)
{
    std::vector<RangeLinkedFramesOlderRecords> out;
    for (int i = 0; i < anyFrame.textExtCount(); ++i) {
        const CFTTextExt *frame = anyFrame.textExtAtIndex(i);
        // The frames share one layout manager, so the frame's own container is what picks out its
        // part of the text.
        out.push_back(frame->layoutManager()->characterRangeForTextContainer(
            frame->textBlock().textContainer()));
    }
    return out;
}

TEST(LinkedFramesOlderRecords, EveryBlockBecomesAFrameOfOneChain)
{
    CFTCoreDoc doc;
    readDocument(doc, {olderRecord(kThreeBlocks)});
    const std::vector<CFTTextExt *> frames = framesOf(doc);
    // This has to stop the test, because the code below uses the frames by fixed index.
    ASSERT_EQ(frames.size(), 3u);

    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const CFTTextExt *frame = frames[i];
        ASSERT_TRUE(frame);
        const Block &b = kThreeBlocks[i];
        EXPECT_EQ(frame->textExtIndex(), int(i)) << "the list keeps the chain's order";
        // The managers are compared as pointers: frames with equal but separate layouts would not
        // be a chain.
        EXPECT_EQ(frame->layoutManager(), frames[0]->layoutManager());
        EXPECT_EQ(frame->GetOriginX(), b.bounds.origin.x);
        EXPECT_EQ(frame->GetOriginY(), b.bounds.origin.y);
        EXPECT_EQ(frame->GetSizeX(), b.bounds.size.width);
        EXPECT_EQ(frame->GetSizeY(), b.bounds.size.height);
        EXPECT_EQ(frame->IsFilled(), b.filled);
        EXPECT_EQ(frame->GetFillColor()->getData(), b.background);
        EXPECT_EQ(frame->GetInsetOffset(), b.inset);
        EXPECT_EQ(frame->GetFormatString().getData(), QStringLiteral("%F %L"));
        EXPECT_EQ(frame->GetDelimiterString().getData(), QStringLiteral(";"));
        EXPECT_TRUE(frame->needsAutoadjustTabStops());
    }

    const std::vector<RangeLinkedFramesOlderRecords> parts = splitLinkedFramesOlderRecords(*frames[0]);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].location, 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GT(parts[i].length, 0) << i;
        if (i > 0) {
            // Each part starts where the one before ends, and the first starts at 0, so no
            // character between the frames is lost or shown twice.
            EXPECT_EQ(parts[i].location, parts[i - 1].end()) << i;
        }
    }
    // Asked through the last frame, the storage still gives the whole text and not just that
    // frame's share, because the chain has a single text.
    EXPECT_EQ(frames[2]->textStorage()->string(), longText().text());
}

TEST(LinkedFramesOlderRecords, WrittenAgainTheChainReadsBackTheSame)
{
    CFTCoreDoc doc;
    readDocument(doc, {olderRecord(kThreeBlocks)});
    // The list of frames is a temporary, but the frames belong to the document, so the reference
    // stays good for the call.
    const std::vector<RangeLinkedFramesOlderRecords> before = splitLinkedFramesOlderRecords(*framesOf(doc).front());

    const CDDArchive writer(true, lw::kPackageTypeInline, CDDString());
    ASSERT_EQ(doc.Serialize(writer), 1);
    const QByteArray xml = writer.toXml();
    EXPECT_FALSE(xml.contains("<key>Blocks</key>")) << "frames are written in the current form";

    CFTCoreDoc copy;
    const CDDArchive reader(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(reader.fromXml(xml));
    ASSERT_EQ(copy.Serialize(reader), 1);
    const std::vector<CFTTextExt *> frames = framesOf(copy);
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_TRUE(frames[0]);
    // The ranges depend on the text, the frame sizes and the insets together, so comparing them
    // covers the layout of the chain as well as its contents.
    EXPECT_EQ(splitLinkedFramesOlderRecords(*frames[0]), before);
    EXPECT_EQ(frames[2]->GetOriginY(), kThreeBlocks[2].bounds.origin.y);
}

TEST(LinkedFramesOlderRecords, BrokenBlockListsFailOrAreReadAsFarAsTheyAreSound)
{
    // The sound entry is cut out of a properly written record, so in the cases below the damage
    // lies only in what surrounds it.
    const PropertyList good = olderRecord({kThreeBlocks[0]}).value(QStringLiteral("Blocks")).at(0);
    struct Case {
        const char *what;
        std::optional<PropertyList> blocks; // none: no "Blocks" key
        int frames;                        // 0: the reading fails
    };
    // Damaged entries are skipped as long as a sound one remains: text, record, list, record gives
    // 2 frames. With no sound entry left there is no frame to return, and the reading fails as a
    // whole.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, 0},
        {"a text", PropertyList::string(QStringLiteral("x")), 0},
        {"a record instead of a list", good, 0},
        {"an empty list", PropertyList::array({}), 0},
        {"only damaged entries", PropertyList::array({PropertyList::string(QStringLiteral("1"))}),
         0},
        {"damaged entries among records",
         PropertyList::array({PropertyList::string(QStringLiteral("1")), good,
                              PropertyList::array({}), good}),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a complete record and changes only its "Blocks" key, so the result
        // cannot come from anything else.
        PropertyList record = olderRecord(kThreeBlocks);
        record.remove(QStringLiteral("Blocks"));
        if (c.blocks) {
            record.insert(QStringLiteral("Blocks"), *c.blocks);
        }
        std::vector<CFTComponent *> list;
        CFTComponent *read = readRecord(record, &list);
        EXPECT_EQ(read != nullptr, c.frames > 0);
        // After a failed reading the list must be empty, since a pointer left in it would lead to
        // an object that no longer exists. The check stops the test before the list is used.
        ASSERT_EQ(int(list.size()), c.frames) << "nothing dangles in the list";
        if (read) {
            EXPECT_EQ(list.front(), read);
            EXPECT_EQ(static_cast<CFTTextExt *>(read)->textExtCount(), c.frames);
        }
        // There is no document to own the frames here, so the test deletes them. The object
        // returned is also the first in the list and must not be deleted a second time.
        for (CFTComponent *object : list) {
            delete object;
        }
    }
}

TEST(LinkedFramesOlderRecords, WithoutAListOfReadObjectsOnlyTheFrameItselfIsRead)
{
    // Nobody would own the further frames.
    std::unique_ptr<CFTComponent> read(readRecord(olderRecord(kThreeBlocks), nullptr));
    auto *frame = dynamic_cast<CFTTextExt *>(read.get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->textExtCount(), 1);
    // The frame kept is the one of the first block, and it holds the whole text even though the
    // other blocks were not read.
    EXPECT_EQ(frame->GetSizeX(), kThreeBlocks[0].bounds.size.width);
    EXPECT_EQ(frame->textStorage()->string(), longText().text());
}

TEST(LinkedFramesOlderRecords, ThousandsOfBlocksMakeOneLongChainAndUndoStaysQuiet)
{
    lw::UndoManager undo;
    // The provider is shared by all text frames and holds a reference to the local undo manager,
    // so it is taken out again at the end, before that manager goes away.
    CFTTextExt::setUndoManagerProvider([&undo](const CFTTextExt *) { return &undo; });
    // With 3000 equal blocks, the last frame must have index 2999 and follow the one at 2998. A
    // chain this long would also expose linking that calls itself once for each frame.
    const std::vector<Block> blocks(3000, kThreeBlocks[1]);
    {
        // The inner block destroys the document and its frames while the undo manager and its
        // provider still exist.
        CFTCoreDoc doc;
        readDocument(doc, {olderRecord(blocks)});
        const std::vector<CFTTextExt *> frames = framesOf(doc);
        ASSERT_EQ(frames.size(), blocks.size());
        EXPECT_EQ(frames.back()->textExtIndex(), int(blocks.size()) - 1);
        EXPECT_EQ(frames.back()->prevTextExt(), frames[blocks.size() - 2]);
        // Linking frames during reading must not become something the user can undo. If
        // registration is switched off for that time, it has to be on again afterwards.
        EXPECT_TRUE(undo.isUndoRegistrationEnabled());
        EXPECT_FALSE(undo.canUndo());
    }
    CFTTextExt::setUndoManagerProvider({});
}

} // namespace
