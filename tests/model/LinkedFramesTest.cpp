// Linked text frames: one text flowing through a chain of frames with the overflow mark at the
// end, deleting a frame with undo and redo, undoable text edits, the archive of a chain read in
// any order and of a copied part of a chain, the ports, and the factory.
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CDDArchive.h"
#include "CDDTextBlockStorage.h"
#include "CFTTextExt.h"
#include "ComponentTestSupport.h"
#include "FTComponentFactory.h"
#include "TextContainer.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <QFont>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using lw::AttributedString;
using lw::CDDArchive;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTTextExt;
using RangeLinkedFrames = AttributedString::Range;

namespace {

AttributedString longTextLinkedFrames(int words = 150)
{
    return lwtest::numberedWords(words);
}

RangeLinkedFrames partOf(const CFTTextExt &frame)
{
    return frame.layoutManager()->glyphRangeForTextContainer(frame.textBlock().textContainer());
}

// The characters each frame of the chain shows, in chain order.
std::vector<RangeLinkedFrames> split(const CFTTextExt &anyFrame)
{
    std::vector<RangeLinkedFrames> out;
    for (int i = 0; i < anyFrame.textExtCount(); ++i) {
        out.push_back(partOf(*anyFrame.textExtAtIndex(i)));
    }
    return out;
}

// Makes the undo manager the one of every frame while it lives.
struct ScopedUndo {
    lw::UndoManager undo;
    ScopedUndo()
    {
        undo.setGroupsByEvent(false);
        CFTTextExt::setUndoManagerProvider([this](const CFTTextExt *) { return &undo; });
    }
    ~ScopedUndo() { CFTTextExt::setUndoManagerProvider({}); }
    // Runs the edit as one undo step.
    template <class F> void step(F &&edit)
    {
        undo.beginUndoGrouping();
        edit();
        undo.endUndoGrouping();
    }
};

struct Chain {
    std::unique_ptr<CFTTextExt> f1 = std::make_unique<CFTTextExt>(10, 10, 100, 50);
    std::unique_ptr<CFTTextExt> f2 = std::make_unique<CFTTextExt>(150, 10, 100, 50);
    std::unique_ptr<CFTTextExt> f3 = std::make_unique<CFTTextExt>(10, 100, 100, 50);
    explicit Chain(const AttributedString &text = longTextLinkedFrames())
    {
        f2->linkTo(f1.get(), true);
        f3->linkTo(f2.get(), true);
        f1->SetAttributedString(text);
    }
    std::vector<CFTComponent *> all() const { return {f1.get(), f2.get(), f3.get()}; }
};

TEST(LinkedFrames, OneTextFlowsThroughTheChainAndOverflowsTheLast)
{
    Chain chain;
    EXPECT_EQ(chain.f1->textExtIndex(), 0);
    EXPECT_EQ(chain.f2->textExtIndex(), 1);
    EXPECT_EQ(chain.f3->textExtIndex(), 2);
    EXPECT_EQ(chain.f1->nextTextExt(), chain.f2.get());
    EXPECT_EQ(chain.f3->prevTextExt(), chain.f2.get());
    EXPECT_EQ(chain.f3->nextTextExt(), nullptr);
    EXPECT_TRUE(chain.f3->isTextEqual(chain.f1->textStorage()));

    const std::vector<RangeLinkedFrames> parts = split(*chain.f1);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].location, 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GT(parts[i].length, 0) << i;
        if (i > 0) {
            EXPECT_EQ(parts[i].location, parts[i - 1].end()) << i;
        }
    }
    EXPECT_LT(parts[2].end(), chain.f1->textStorage()->length());
    EXPECT_FALSE(chain.f1->layoutManager()->enoughContainers());

    // A short text fits; the frames after it stay empty.
    chain.f2->SetAttributedString(longTextLinkedFrames(3));
    EXPECT_EQ(partOf(*chain.f3).length, 0);
    EXPECT_TRUE(chain.f1->layoutManager()->enoughContainers());
}

TEST(LinkedFrames, DeletingTheMiddleFrameReflowsAndUndoPutsItBack)
{
    Chain chain;
    ScopedUndo scoped;
    const std::vector<RangeLinkedFrames> before = split(*chain.f1);

    scoped.step([&] { chain.f2->onDelete(); });
    EXPECT_EQ(chain.f2->textExtIndex(), -1);
    EXPECT_EQ(chain.f2->prevTextExt(), nullptr);
    EXPECT_EQ(chain.f1->textExtCount(), 2);
    EXPECT_EQ(chain.f3->textExtIndex(), 1);
    EXPECT_EQ(partOf(*chain.f3).location, before[0].end());

    scoped.undo.undo();
    EXPECT_EQ(chain.f2->textExtIndex(), 1);
    EXPECT_EQ(split(*chain.f1), before);

    scoped.undo.redo();
    EXPECT_EQ(chain.f1->textExtCount(), 2);
    scoped.undo.undo();
    EXPECT_EQ(split(*chain.f1), before);
}

TEST(LinkedFrames, LinkingIsUndoable)
{
    ScopedUndo scoped;
    CFTTextExt first(0, 0, 100, 50);
    CFTTextExt second(0, 100, 100, 50);
    scoped.step([&] { second.linkTo(&first, true); });
    EXPECT_EQ(second.textExtIndex(), 1);
    scoped.undo.undo();
    EXPECT_EQ(first.textExtCount(), 1);
    EXPECT_EQ(second.textExtIndex(), 0) << "back in a chain of its own";
    EXPECT_NE(second.textStorage(), first.textStorage());
    scoped.undo.redo();
    EXPECT_EQ(second.textExtIndex(), 1);
}

TEST(LinkedFrames, TextEditsUndoAndRedo)
{
    Chain chain(longTextLinkedFrames(4));
    ScopedUndo scoped;
    const AttributedString original = chain.f1->textStorage()->attributedString();

    scoped.step([&] { chain.f2->SetListType(1); });
    const AttributedString listed = chain.f1->textStorage()->attributedString();
    ASSERT_NE(listed, original);
    EXPECT_TRUE(listed.text().startsWith(QStringLiteral("\t1.\t")));

    scoped.undo.undo();
    EXPECT_EQ(chain.f1->textStorage()->attributedString(), original);
    scoped.undo.redo();
    EXPECT_EQ(chain.f1->textStorage()->attributedString(), listed);
    scoped.undo.undo();
    EXPECT_EQ(chain.f1->textStorage()->attributedString(), original);

    // An edit that changes nothing leaves no step.
    const int steps = scoped.undo.undoCount();
    scoped.step([&] { chain.f1->SetAttributedString(original); });
    EXPECT_EQ(scoped.undo.undoCount(), steps);
}

// Writes each frame into its own record, the way the document writes its objects.
std::vector<lw::PropertyList> writeLinkedFrames(const std::vector<CFTComponent *> &frames,
                                    std::vector<CFTComponent *> *written)
{
    const CDDArchive root(true, lw::kPackageTypeInline, CDDString());
    std::vector<lw::PropertyList> records;
    for (CFTComponent *frame : frames) {
        const CDDArchive record(&root, frame, written);
        records.push_back(record.dictionary());
    }
    return records;
}

std::vector<std::unique_ptr<CFTComponent>> read(const std::vector<lw::PropertyList> &records,
                                                const std::vector<int> &order)
{
    const CDDArchive root(false, lw::kPackageTypeInline, CDDString());
    std::vector<std::unique_ptr<CFTComponent>> out(records.size());
    for (const int i : order) {
        const CDDArchive record(&root, nullptr);
        record.Attach(records[i]);
        out[i].reset(CFTComponent::SerializeFromArchive(record, nullptr, nullptr));
    }
    return out;
}

TEST(LinkedFrames, ASavedFrameHyphenatesAlikeUnderEveryLocale)
{
    // Made by a German user: long German words in a narrow frame.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.0);
    QString words;
    for (int i = 0; i < 6; ++i) {
        words += QStringLiteral("Silbentrennungsregeln Donaudampfschifffahrt ");
    }
    CFTTextExt frame(10, 10, 90, 400);
    frame.SetAttributedString(AttributedString(words, {{lw::TextAttribute::Font, font}}));
    frame.SetHyphenation(true);
    std::vector<RangeLinkedFrames> made;
    for (const auto &f : frame.layoutManager()->lineFragments()) {
        made.push_back(f.glyphRange);
    }
    const std::vector<lw::PropertyList> records = writeLinkedFrames({&frame}, nullptr);

    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        const auto frames = read(records, {0});
        auto *copy = dynamic_cast<CFTTextExt *>(frames[0].get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->textStorage()->attribute(lw::TextAttribute::Language, 0).toString(),
                  QStringLiteral("de_DE"));
        std::vector<RangeLinkedFrames> lines;
        for (const auto &f : copy->layoutManager()->lineFragments()) {
            lines.push_back(f.glyphRange);
        }
        EXPECT_EQ(lines, made) << locale.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(LinkedFrames, ArchiveRebuildsTheChainWhateverTheOrderOfReading)
{
    Chain chain;
    chain.f1->layoutManager()->setHyphenationFactor(1.0f);
    const std::vector<RangeLinkedFrames> parts = split(*chain.f1);
    const std::vector<lw::PropertyList> records = writeLinkedFrames(chain.all(), nullptr);
    EXPECT_TRUE(records[0].contains(QStringLiteral("Text Storage 2")));
    EXPECT_FALSE(records[1].contains(QStringLiteral("Text Storage 2")));
    EXPECT_FALSE(records[2].contains(QStringLiteral("Text Storage 2")));

    for (const std::vector<int> &order : std::vector<std::vector<int>>{
             {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}}) {
        const auto frames = read(records, order);
        std::vector<CFTTextExt *> read;
        for (const auto &frame : frames) {
            read.push_back(dynamic_cast<CFTTextExt *>(frame.get()));
            ASSERT_TRUE(read.back());
        }
        EXPECT_EQ(read[0]->textExtIndex(), 0) << order[0];
        EXPECT_EQ(read[1]->textExtIndex(), 1) << order[0];
        EXPECT_EQ(read[2]->textExtIndex(), 2) << order[0];
        EXPECT_EQ(read[2]->textStorage()->attributedString(),
                  chain.f1->textStorage()->attributedString());
        EXPECT_EQ(split(*read[0]), parts);
        EXPECT_TRUE(read[1]->IsHyphenation());

        // Written again, the records are the same but for the frame identifiers.
        const std::vector<lw::PropertyList> again =
            writeLinkedFrames({read[0], read[1], read[2]}, nullptr);
        for (std::size_t i = 0; i < again.size(); ++i) {
            lw::PropertyList a = again[i];
            lw::PropertyList b = records[i];
            for (const QString &key : {QStringLiteral("Extended Text ID"),
                                       QStringLiteral("Next Extended Text ID"),
                                       QStringLiteral("Previous Extended Text ID")}) {
                EXPECT_EQ(a.contains(key), b.contains(key));
                a.remove(key);
                b.remove(key);
            }
            EXPECT_EQ(a, b) << i;
        }
    }
}

TEST(LinkedFrames, ACopiedPartOfAChainCarriesItsText)
{
    Chain chain;
    const qsizetype start = partOf(*chain.f2).location;
    ASSERT_GT(start, 0);
    std::vector<CFTComponent *> copied = {chain.f2.get(), chain.f3.get()};
    const std::vector<lw::PropertyList> records = writeLinkedFrames(copied, &copied);
    ASSERT_TRUE(records[0].contains(QStringLiteral("Text Storage 2")));

    for (const std::vector<int> &order : std::vector<std::vector<int>>{{0, 1}, {1, 0}}) {
        const auto frames = read(records, order);
        auto *second = dynamic_cast<CFTTextExt *>(frames[0].get());
        auto *third = dynamic_cast<CFTTextExt *>(frames[1].get());
        ASSERT_TRUE(second && third);
        EXPECT_EQ(second->textExtIndex(), 0);
        EXPECT_EQ(third->textExtIndex(), 1);
        const AttributedString &whole = chain.f1->textStorage()->attributedString();
        EXPECT_EQ(third->textStorage()->attributedString(),
                  whole.mid({start, whole.length() - start}));
    }
}

struct FakeEditor : lw::TextView {
    RangeLinkedFrames selection;
    RangeLinkedFrames selectedRange() const override { return selection; }
    void setSelectedRange(RangeLinkedFrames range) override { selection = range; }
    void setNeedsDisplay() override {}
};

TEST(LinkedFrames, EditingIsChainWideAndTurnedFramesAreEditedUnturned)
{
    Chain chain;
    chain.f2->SetAngle(0.5);
    std::vector<std::unique_ptr<FakeEditor>> editors;
    CFTTextExt::setEditorProvider([&editors](CFTTextExt *) {
        editors.push_back(std::make_unique<FakeEditor>());
        return editors.back().get();
    });
    chain.f1->layoutManager()->setLastSelectedRange({7, 2});

    chain.f3->startEditText(nullptr);
    EXPECT_TRUE(chain.f1->isEditing());
    EXPECT_TRUE(chain.f2->isEditing());
    EXPECT_TRUE(chain.f3->isEditing());
    EXPECT_EQ(chain.f2->GetAngle(), 0.0);
    EXPECT_EQ(editors.front()->selection, (RangeLinkedFrames{7, 2})) << "the last selection comes back";
    // While editing, the fill colour belongs to the text's selection.
    const lw::CDDColor red{QColor(Qt::red)};
    chain.f1->SetFillColor(&red);
    EXPECT_TRUE(chain.f1->GetFillColor()->isEmpty());

    editors.front()->selection = {3, 0};
    chain.f1->endEditText();
    EXPECT_FALSE(chain.f1->isEditing());
    EXPECT_FALSE(chain.f3->isEditing());
    EXPECT_DOUBLE_EQ(chain.f2->GetAngle(), 0.5);
    chain.f1->SetFillColor(&red);
    EXPECT_EQ(chain.f1->GetFillColor()->getData(), QColor(Qt::red));
    CFTTextExt::setEditorProvider({});
}

TEST(LinkedFrames, EditingFollowsTheOpenedFramesSideAndLayer)
{
    Chain chain;
    std::vector<std::unique_ptr<FakeEditor>> editors;
    CFTTextExt::setEditorProvider([&editors](CFTTextExt *) {
        editors.push_back(std::make_unique<FakeEditor>());
        return editors.back().get();
    });
    // f1 on the front, f2 and f3 on the back's background; the window is asked to go there.
    const auto placeOf = [&chain](const CFTTextExt *frame) -> std::optional<CFTTextExt::Placement> {
        if (frame == chain.f1.get()) {
            return CFTTextExt::Placement{0, false, false};
        }
        return CFTTextExt::Placement{1, true, false};
    };
    std::vector<std::pair<const CFTTextExt *, CFTTextExt::Placement>> shown;
    CFTTextExt::setPlacementHooks(placeOf, [&shown](CFTTextExt *frame,
                                                    const CFTTextExt::Placement &at) {
        shown.emplace_back(frame, at);
    });

    chain.f3->startEditText(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().first, chain.f3.get());
    EXPECT_EQ(shown.front().second, (CFTTextExt::Placement{1, true, false}));
    EXPECT_FALSE(chain.f1->isEditing()) << "a frame on another side stays as it is";
    EXPECT_TRUE(chain.f2->isEditing());
    EXPECT_TRUE(chain.f3->isEditing());
    chain.f3->endEditText();

    // A frame the document does not know of edits its whole chain, as before.
    CFTTextExt::setPlacementHooks([](const CFTTextExt *) { return std::nullopt; }, {});
    chain.f2->startEditText(nullptr);
    EXPECT_TRUE(chain.f1->isEditing());
    chain.f2->endEditText();
    CFTTextExt::setPlacementHooks({}, {});
    CFTTextExt::setEditorProvider({});
}

TEST(LinkedFrames, PortsOfHorizontalFramesOnly)
{
    CFTTextExt frame(0, 0, 120, 60);
    EXPECT_EQ(frame.PickMyDot(0.5, 10.0, 4.0), CFTTextExt::kInPort);
    EXPECT_EQ(frame.PickMyDot(119.0, 50.5, 4.0), CFTTextExt::kOutPort);
    frame.SetVerticalForms(true);
    EXPECT_NE(frame.PickMyDot(0.5, 10.0, 4.0), CFTTextExt::kInPort);
    EXPECT_NE(frame.PickMyDot(119.0, 50.5, 4.0), CFTTextExt::kOutPort);

    // A turned frame: the ports turn with it.
    CFTTextExt turned(0, 0, 120, 60);
    turned.SetAngle(M_PI);
    EXPECT_EQ(turned.PickMyDot(120.0, 50.0, 4.0), CFTTextExt::kInPort);
}

TEST(LinkedFrames, TheFactoryMakesFramesOfClass15)
{
    std::unique_ptr<CFTComponent> made(lw::FTComponentFactory::make(lw::kClassIDTextExt, nullptr));
    ASSERT_TRUE(dynamic_cast<CFTTextExt *>(made.get()));
    EXPECT_EQ(made->GetSizeX(), 240.0);
    EXPECT_EQ(made->GetSizeY(), 180.0);
    EXPECT_EQ(made->getType(), 40);
    EXPECT_EQ(made->GetMenuAllowMask(), 8);
}

} // namespace
