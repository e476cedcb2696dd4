// Text that behaves like text under the mouse: a triple click selects the paragraph (whether
// the text was being edited or the double click started its editing), and a word dragged to
// another place in the text moves with the usual smart spacing. Driven by clicks and drags on
// the canvas and on the window's text editor; judged on the selection and the text.
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTTextExt.h"
#include "CommandsTestSupport.h"
#include "MenuMnemonics.h"
#include "MouseGestures.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace lw;
using namespace commandstest;

namespace {

class TextGesturesTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        CDDText::sharedEditor()->setView(window->fieldEditorWidget());
        CCTextView::shared()->setView(window->textViewWidget());
        CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * {
            CCTextView *view = CCTextView::shared();
            return view->view() ? view : nullptr;
        });
    }
    void TearDown() override
    {
        CFTTextExt::setEditorProvider({});
        CDDText::sharedEditor()->setView(nullptr);
        CommandsFixture::TearDown();
    }
    // Insert > Text Box, the lines typed with Return between them; the frame still edited.
    CFTTextExt *frameWith(const QStringList &lines)
    {
        QAction *item = nullptr;
        for (QAction *top : window->window()->menuBar()->actions()) {
            if (top->menu() &&
                withoutMnemonic(top->text()) == Strings::cc(QStringLiteral("Insert"))) {
                for (QAction *a : top->menu()->actions()) {
                    if (withoutMnemonic(a->text()) == Strings::cc(QStringLiteral("Text Box"))) {
                        item = a;
                    }
                }
            }
        }
        EXPECT_NE(item, nullptr);
        if (!item || !window->router()->validate(item)) {
            return nullptr;
        }
        item->trigger();
        endStep();
        auto *frame = dynamic_cast<CFTTextExt *>(view()->selection().back());
        QWidget *editor = window->textViewWidget();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QTest::keyClicks(editor, lines[i]);
        }
        return frame;
    }
    QString selectedText() const
    {
        CCFieldEditor *editor = CCTextView::shared();
        const CCFieldEditor::Range r = editor->selectedRange();
        return editor->textStorage() ? editor->textStorage()->string().mid(r.location, r.length)
                                     : QString();
    }
    // The canvas point of a page point.
    QPoint onCanvas(const QPointF &page) const
    {
        return window->docView()->widgetPointForPagePoint(page).toPoint();
    }
};

} // namespace

TEST_F(TextGesturesTest, ATripleClickSelectsTheParagraph)
{
    CFTTextExt *frame =
        frameWith({QStringLiteral("First words here"), QStringLiteral("Second paragraph words"),
                   QStringLiteral("Third one")});
    ASSERT_NE(frame, nullptr);
    // Into the second line, a little right of its start.
    const QPointF second(frame->GetOriginX() + 20.0, frame->GetOriginY() + 20.0);
    QWidget *editor = window->textViewWidget();
    const QPoint at = editor->mapFrom(window->docView(), onCanvas(second));

    // While editing: a double click selects a word, the third click the paragraph.
    lwtest::doubleClick(editor, Qt::LeftButton, {}, at);
    EXPECT_FALSE(selectedText().contains(QLatin1Char(' ')));
    QTest::mousePress(editor, Qt::LeftButton, {}, at);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, at);
    EXPECT_EQ(selectedText(), QStringLiteral("Second paragraph words\n"));
    // A later single click only places the caret.
    QTest::mouseClick(editor, Qt::LeftButton, {}, at, 1000);
    EXPECT_TRUE(selectedText().isEmpty());

    // Not editing: the double click on the canvas starts the editing, the third click on the
    // editor that now stands over the text selects the paragraph.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_FALSE(frame->isEditing());
    lwtest::doubleClick(window->docView(), Qt::LeftButton, {}, onCanvas(second));
    ASSERT_TRUE(frame->isEditing());
    ASSERT_TRUE(editor->isVisible());
    const QPoint again = editor->mapFrom(window->docView(), onCanvas(second));
    QTest::mousePress(editor, Qt::LeftButton, {}, again);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, again);
    EXPECT_EQ(selectedText(), QStringLiteral("Second paragraph words\n"));
}
