// Spell checking a chain of linked frames with the system's en_US dictionary: each frame checks
// only its own part of the shared text; a frame without a misspelled word there tells the
// window to go on, a frame with one starts editing with that word selected.
#include "CCFieldEditor.h"
#include "CCLayoutManager.h"
#include "CCTextExtContainer.h"
#include "CFTTextExt.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "SpellChecker.h"

#include "ComponentTestSupport.h"

#include <QFont>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using lw::AttributedString;
using lw::CFTTextExt;
using RangeLinkedFramesSpelling = AttributedString::Range;

namespace {

struct FakeEditorLinkedFramesSpelling : lw::TextView {
    RangeLinkedFramesSpelling selection;
    RangeLinkedFramesSpelling selectedRange() const override { return selection; }
    void setSelectedRange(RangeLinkedFramesSpelling range) override { selection = range; }
    void setNeedsDisplay() override {}
};

const QString kCorrect = QStringLiteral("the quick brown fox jumps over the lazy dog ");

class LinkedFramesSpelling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedHook = lw::CCFieldEditor::hooks().misspelling;
        if (!checker.hasDictionary()) {
            GTEST_SKIP() << "no en_US hunspell dictionary";
        }
        lw::CCFieldEditor::hooks().misspelling = [this](const QString &text, qsizetype from) {
            return checker.firstMisspelledWord(text, from);
        };
        CFTTextExt::setEditorProvider([this](CFTTextExt *frame) {
            auto &editor = editors[frame];
            editor = std::make_unique<FakeEditorLinkedFramesSpelling>();
            return editor.get();
        });
        wrapper.windowController = &windowController;
        lw::NotificationQueue::shared().flush();
        token = lw::NotificationCenter::shared().addObserver(
            lw::kFTNextStepForCheckSpelling, nullptr, [this](const lw::Notification &n) {
                EXPECT_EQ(n.sender, &windowController);
                goOn.push_back(lw::checkedComponentOfNotification(n));
            });
        f2->linkTo(f1.get(), true);
    }
    void TearDown() override
    {
        lw::NotificationCenter::shared().removeObserver(token);
        CFTTextExt::setEditorProvider({});
        lw::CCFieldEditor::hooks().misspelling = savedHook;
    }

    // The chain's text: correct words filling the first frame, then the second one's.
    void setText(const QString &text)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12.0);
        f1->SetAttributedString(AttributedString(text, {{lw::TextAttribute::Font, font}}));
    }
    RangeLinkedFramesSpelling partOf(const CFTTextExt &frame)
    {
        return frame.layoutManager()->characterRangeForTextContainer(
            frame.textBlock().textContainer());
    }

    lw::SpellChecker checker{QStringLiteral("en_US")};
    decltype(lw::CCFieldEditor::Hooks::misspelling) savedHook;
    std::map<CFTTextExt *, std::unique_ptr<FakeEditorLinkedFramesSpelling>> editors;
    lwtest::RecordingWrapper wrapper;
    lwtest::ScopedWrapper scopedWrapper{wrapper};
    int windowController = 0;
    lw::NotificationCenter::Token token = 0;
    std::vector<const lw::CFTComponent *> goOn;
    std::unique_ptr<CFTTextExt> f1 = std::make_unique<CFTTextExt>(0, 0, 100, 50);
    std::unique_ptr<CFTTextExt> f2 = std::make_unique<CFTTextExt>(0, 100, 300, 300);
};

TEST_F(LinkedFramesSpelling, EachFrameChecksOnlyItsOwnPart)
{
    struct Case {
        const char *what;
        int wordInFrame; // 1, 2, or 0 for the hidden overflow
    };
    const Case cases[] = {{"second frame", 2}, {"first frame", 1}, {"hidden overflow", 0}};
    const QString wrong = QStringLiteral("qwxzzt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        if (c.wordInFrame == 1) {
            text = wrong + QLatin1Char(' ');
        }
        text += kCorrect.repeated(6);
        if (c.wordInFrame == 2) {
            text += wrong + QLatin1Char(' ');
        }
        text += kCorrect.repeated(c.wordInFrame == 0 ? 60 : 2);
        if (c.wordInFrame == 0) {
            text += wrong;
        }
        setText(text);
        const RangeLinkedFramesSpelling word{text.indexOf(wrong), wrong.size()};
        const RangeLinkedFramesSpelling part1 = partOf(*f1);
        const RangeLinkedFramesSpelling part2 = partOf(*f2);
        ASSERT_EQ(part2.location, part1.end());
        ASSERT_EQ(word.location < part1.end(), c.wordInFrame == 1) << "the text is laid out as meant";
        ASSERT_EQ(word.location >= part2.end(), c.wordInFrame == 0);

        CFTTextExt *frames[] = {f1.get(), f2.get()};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i + 1);
            CFTTextExt *frame = frames[i];
            goOn.clear();
            frame->spellCheckingForNextSubComponent();
            lw::NotificationQueue::shared().flush();
            if (c.wordInFrame == i + 1) {
                EXPECT_TRUE(goOn.empty());
                ASSERT_TRUE(frame->isEditing());
                EXPECT_EQ(editors.at(frame)->selection, word);
                frame->endEditText();
            } else {
                EXPECT_FALSE(frame->isEditing());
                EXPECT_EQ(goOn, std::vector<const lw::CFTComponent *>{frame});
            }
        }
    }
}

TEST_F(LinkedFramesSpelling, WithoutASpellCheckerTheWindowGoesOn)
{
    setText(QStringLiteral("qwxzzt"));
    lw::CCFieldEditor::hooks().misspelling = nullptr;
    f1->spellCheckingForNextSubComponent();
    lw::NotificationQueue::shared().flush();
    EXPECT_FALSE(f1->isEditing());
    EXPECT_EQ(goOn, std::vector<const lw::CFTComponent *>{f1.get()});
}

} // namespace
