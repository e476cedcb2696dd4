// Drag and drop in the rich text view of a linked frame: selected text dragged within the text
// moves (with Ctrl it is copied), a click in the selection only places the caret, text dragged
// to another window moved leaves the frame; dropped strings, RTF, vCards, file names and
// colours are taken at the drop point, anything else is refused. The drag itself is delivered
// by the test in place of the system's drag loop.
#include "CCTextView.h"
#include "CFTTextExt.h"
#include "MouseGestures.h"
#include "RtfCodec.h"
#include "TextStorage.h"
#include "UndoManager.h"
#include "VCardCodec.h"
#include "ui/CCFieldEditorWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using lw::CCFieldEditorWidget;
using lw::CCTextView;
using lw::CFTTextExt;

namespace {

QFont dejaVuDrop(double size, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// A window that takes any drop with the action it is offered.
class DropTarget : public QWidget
{
public:
    DropTarget() { setAcceptDrops(true); }
    QString received;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        received = event->mimeData()->text();
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
};

class TextDragAndDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CFTTextExt::setEditorProvider([](CFTTextExt *) { return CCTextView::shared(); });
        savedUndo = lw::CCFieldEditor::hooks().undoManager;
        lw::CCFieldEditor::hooks().undoManager = [this] { return &undo; };
        frame->SetAttributedString(lw::AttributedString(
            QStringLiteral("one two three"), {{lw::TextAttribute::Font, dejaVuDrop(14.0)}}));
        view.resize(600, 300);
        widget = std::make_unique<CCFieldEditorWidget>(&view, CCTextView::shared());
        widget->setDocumentTransform(QTransform());
        frame->startEditText(nullptr);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(widget->isVisible());
    }
    void TearDown() override
    {
        CCFieldEditorWidget::setDragRunner({});
        frame->endEditText();
        widget.reset();
        CFTTextExt::setEditorProvider({});
        lw::CCFieldEditor::hooks().undoManager = savedUndo;
    }

    CCTextView *editor() const { return CCTextView::shared(); }
    QString text() const { return editor()->textStorage()->string(); }
    QString selected() const
    {
        const auto r = editor()->selectedRange();
        return text().mid(r.location, r.length);
    }
    // The widget point on the character, `across` of the way over it.
    QPoint pointOn(qsizetype index, double across = 0.5) const
    {
        const QPointF a = editor()->caretRect(index).center();
        const QPointF b = editor()->caretRect(index + 1).center();
        return widget->widgetPoint(a + (b - a) * across).toPoint();
    }
    void mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, {});
        QApplication::sendEvent(widget.get(), &event);
    }
    // What the system's drag does: enter, move and drop on the target at a point.
    static Qt::DropAction deliver(QWidget *target, const QMimeData *data, QPoint at,
                                  Qt::KeyboardModifiers modifiers = {})
    {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              modifiers);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            return Qt::IgnoreAction;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        modifiers);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // Presses on the character and drags; the runner answers the drag.
    void dragFrom(qsizetype index)
    {
        const QPoint from = pointOn(index);
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 4, 2));
        mouse(QEvent::MouseButtonRelease, from + QPoint(QApplication::startDragDistance() + 4, 2));
    }

    lw::UndoManager undo;
    std::function<lw::UndoManager *()> savedUndo;
    QWidget view;
    std::unique_ptr<CCFieldEditorWidget> widget;
    std::unique_ptr<CFTTextExt> frame = std::make_unique<CFTTextExt>(10, 10, 300, 80);
};

} // namespace

TEST_F(TextDragAndDrop, SelectedTextMovesOrCopiesWithinTheText)
{
    lwtest::doubleClick(widget.get(), Qt::LeftButton, {}, pointOn(5));
    ASSERT_EQ(selected(), QStringLiteral("two"));

    // Dropped after "three": moved there with the usual smart spacing (the gap it leaves closes,
    // a space comes between it and "three"), and selected.
    QPoint target = pointOn(12, 0.9);
    int drags = 0;
    CCFieldEditorWidget::setDragRunner([&](QDrag &drag) {
        ++drags;
        EXPECT_EQ(drag.mimeData()->text(), QStringLiteral("two"));
        EXPECT_TRUE(drag.mimeData()->hasFormat(QStringLiteral("text/rtf")));
        return deliver(widget.get(), drag.mimeData(), target);
    });
    dragFrom(5);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(text(), QStringLiteral("one three two"));
    EXPECT_EQ(selected(), QStringLiteral("two"));

    // With Ctrl the text is copied to the start, a space after it.
    target = pointOn(0, 0.1);
    CCFieldEditorWidget::setDragRunner([&](QDrag &drag) {
        return deliver(widget.get(), drag.mimeData(), target, Qt::ControlModifier);
    });
    dragFrom(11);
    EXPECT_EQ(text(), QStringLiteral("two one three two"));
    EXPECT_EQ(selected(), QStringLiteral("two"));

    // Dropped on itself nothing moves; a click in the selection without a drag places the caret.
    target = pointOn(1);
    CCFieldEditorWidget::setDragRunner(
        [&](QDrag &drag) { return deliver(widget.get(), drag.mimeData(), target); });
    dragFrom(0);
    EXPECT_EQ(text(), QStringLiteral("two one three two"));
    lwtest::doubleClick(widget.get(), Qt::LeftButton, {}, pointOn(4));
    ASSERT_EQ(selected(), QStringLiteral("one"));
    mouse(QEvent::MouseButtonPress, pointOn(2, 0.9));
    mouse(QEvent::MouseButtonRelease, pointOn(2, 0.9));
    EXPECT_EQ(editor()->selectedRange().length, 0);
    EXPECT_EQ(editor()->selectedRange().location, 3);
}

TEST_F(TextDragAndDrop, TextMovedToAnotherWindowLeavesTheFrame)
{
    DropTarget other;
    other.resize(100, 100);
    lwtest::doubleClick(widget.get(), Qt::LeftButton, {}, pointOn(9));
    ASSERT_EQ(selected(), QStringLiteral("three"));
    CCFieldEditorWidget::setDragRunner(
        [&](QDrag &drag) { return deliver(&other, drag.mimeData(), {10, 10}); });
    dragFrom(9);
    EXPECT_EQ(other.received, QStringLiteral("three"));
    EXPECT_EQ(text(), QStringLiteral("one two "));
}

TEST_F(TextDragAndDrop, DropsFromElsewhereAreTakenAtTheDropPoint)
{
    const qsizetype beforeThree = 8;
    struct Case {
        const char *name;
        std::function<QMimeData *()> make;
        QString inserted; // empty: refused
    };
    lw::Person person;
    person.setValue(QStringLiteral("Ada"), lw::kABFirstNameProperty);
    person.setValue(QStringLiteral("Lovelace"), lw::kABLastNameProperty);
    const Case cases[] = {
        {"string", [] { auto *d = new QMimeData; d->setText(QStringLiteral("big ")); return d; },
         QStringLiteral("big ")},
        {"rtf",
         [] {
             auto *d = new QMimeData;
             d->setData(QStringLiteral("text/rtf"),
                        lw::RtfCodec::toRtf(lw::AttributedString(
                            QStringLiteral("bold "),
                            {{lw::TextAttribute::Font, dejaVuDrop(14.0, true)}})));
             return d;
         },
         QStringLiteral("bold ")},
        {"vcard",
         [person] {
             auto *d = new QMimeData;
             d->setData(QStringLiteral("text/vcard"), lw::VCardCodec::write(person));
             return d;
         },
         QStringLiteral("Ada Lovelace")},
        {"file", [] { auto *d = new QMimeData; d->setUrls({QUrl::fromLocalFile("/tmp/a b.txt")}); return d; },
         QStringLiteral("/tmp/a b.txt")},
        {"picture only",
         [] { auto *d = new QMimeData; d->setData(QStringLiteral("image/png"), "png"); return d; },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = text();
        std::unique_ptr<QMimeData> data(c.make());
        const Qt::DropAction action = deliver(widget.get(), data.get(), pointOn(beforeThree, 0.1));
        if (c.inserted.isEmpty()) {
            EXPECT_EQ(action, Qt::IgnoreAction);
            EXPECT_EQ(text(), before);
            continue;
        }
        EXPECT_EQ(action, Qt::CopyAction);
        EXPECT_EQ(text(), QString(before).insert(beforeThree, c.inserted));
        EXPECT_EQ(selected(), c.inserted);
        if (QString::fromLatin1(c.name) == QLatin1String("rtf")) {
            const QFont font = editor()->textStorage()
                                   ->attributesAt(beforeThree)
                                   .value(lw::TextAttribute::Font)
                                   .value<QFont>();
            EXPECT_TRUE(font.bold()) << "RTF keeps its look";
        }
    }

    // A colour colours the selection where it is dropped.
    lwtest::doubleClick(widget.get(), Qt::LeftButton, {}, pointOn(1));
    ASSERT_EQ(selected(), QStringLiteral("one"));
    QMimeData colour;
    colour.setColorData(QColor(Qt::red));
    EXPECT_EQ(deliver(widget.get(), &colour, pointOn(1)), Qt::CopyAction);
    EXPECT_EQ(editor()->textStorage()
                  ->attributesAt(1)
                  .value(lw::TextAttribute::ForegroundColor)
                  .value<QColor>(),
              QColor(Qt::red));
}
