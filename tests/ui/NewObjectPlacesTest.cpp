// New objects of the Insert menu made where they can be used: a circular text with a box that
// holds its sample text on a circle, new objects in front of what is there and not exactly over
// another new one, and texts that take the keys typed right after they are made. Driven through
// the menu's items, the keyboard and the mouse; judged on the canvas's pixels and the lists.
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTBarCode.h"
#include "CFTCircleText.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "CommandsTestSupport.h"
#include "MenuMnemonics.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace lw;
using namespace commandstest;

namespace {

class NewObjectPlacesTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Texts and text boxes edit in the window's editors, as the application sets them up.
        CDDText::sharedEditor()->setView(window->fieldEditorWidget());
        CCTextView::shared()->setView(window->textViewWidget());
        CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * {
            CCTextView *view = CCTextView::shared();
            return view->view() ? view : nullptr;
        });
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits("lw::CCDCircleTextEditor")) {
                w->close();
            }
        }
        CFTTextExt::setEditorProvider({});
        CDDText::sharedEditor()->setView(nullptr);
        CommandsFixture::TearDown();
    }

    // An item of the Insert menu by its title, or of its Barcode submenu.
    QAction *insertItem(const QString &title, const QString &submenu = QString()) const
    {
        for (QAction *top : window->window()->menuBar()->actions()) {
            if (!top->menu() ||
                withoutMnemonic(top->text()) != Strings::cc(QStringLiteral("Insert"))) {
                continue;
            }
            for (QAction *a : top->menu()->actions()) {
                if (submenu.isEmpty() && withoutMnemonic(a->text()) == title) {
                    return a;
                }
                if (!submenu.isEmpty() && a->menu() && withoutMnemonic(a->text()) == submenu) {
                    for (QAction *b : a->menu()->actions()) {
                        if (withoutMnemonic(b->text()) == title) {
                            return b;
                        }
                    }
                }
            }
        }
        return nullptr;
    }
    // Chooses an item as the menu would: validated, then triggered; the event's step ends.
    CFTComponent *insert(const QString &title, const QString &submenu = QString())
    {
        QAction *item = insertItem(title, submenu);
        EXPECT_NE(item, nullptr) << title.toStdString();
        if (!item) {
            return nullptr;
        }
        const std::size_t before = list().size();
        EXPECT_TRUE(window->router()->validate(item));
        item->trigger();
        QApplication::processEvents();
        endStep();
        EXPECT_EQ(list().size(), before + 1);
        return list().size() > before
                   ? view()->selection().empty() ? nullptr : view()->selection().back()
                   : nullptr;
    }
    QImage canvasImage()
    {
        window->docView()->repaint();
        return window->docView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPoint pixelOf(const QPointF &page)
    {
        const QImage probe = window->docView()->grab().toImage();
        return (window->docView()->widgetPointForPagePoint(page) * probe.devicePixelRatio())
            .toPoint();
    }
    // The canvas pixels inside a page rectangle that are dark in `after` but light in `before`.
    int newlyDark(const QImage &before, const QImage &after, const QRectF &page)
    {
        const QRect r(pixelOf(page.topLeft()), pixelOf(page.bottomRight()));
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (qGray(after.pixel(x, y)) < 110 && qGray(before.pixel(x, y)) > 160) {
                    ++count;
                }
            }
        }
        return count;
    }
    // Keys go to the window's text editor when it shows (it takes the focus while a text is
    // edited), else to the canvas.
    QWidget *keyTarget() const
    {
        QWidget *target = window->docView();
        for (QWidget *editor : {static_cast<QWidget *>(window->fieldEditorWidget()),
                                static_cast<QWidget *>(window->textViewWidget())}) {
            if (editor && editor->isVisible()) {
                target = editor;
            }
        }
        return target;
    }
    void type(const QString &text)
    {
        QTest::keyClicks(keyTarget(), text);
        QApplication::processEvents();
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(keyTarget(), key);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(NewObjectPlacesTest, ANewCircularTextHoldsItsSampleTextOnACircleInsideItsBox)
{
    auto *circle =
        dynamic_cast<CFTCircleText *>(insert(Strings::cc(QStringLiteral("Circular Text"))));
    ASSERT_NE(circle, nullptr);
    const QRectF box(circle->GetOriginX(), circle->GetOriginY(), circle->GetSizeX(),
                     circle->GetSizeY());
    // A square box, large enough that its eight handles stand apart.
    EXPECT_DOUBLE_EQ(box.width(), box.height());
    EXPECT_GT(box.width(), 40.0);
    canvasImage();
    const std::vector<FTAGlyphLocation> &glyphs = circle->glyphLocations();
    ASSERT_EQ(glyphs.size(), std::size_t(circle->GetTextData().size()));
    // Every letter stands inside the box, and the letters go round less than once: the ends of
    // the text do not overprint each other.
    const QPointF centre = box.center();
    double swept = 0.0;
    double previous = std::atan2(glyphs.front().y - centre.y(), glyphs.front().x - centre.x());
    for (const FTAGlyphLocation &glyph : glyphs) {
        EXPECT_TRUE(box.contains(QPointF(glyph.x, glyph.y))) << glyph.x << "," << glyph.y;
        const double a = std::atan2(glyph.y - centre.y(), glyph.x - centre.x());
        double step = a - previous;
        while (step > std::numbers::pi) {
            step -= 2.0 * std::numbers::pi;
        }
        while (step < -std::numbers::pi) {
            step += 2.0 * std::numbers::pi;
        }
        swept += std::abs(step);
        previous = a;
    }
    EXPECT_LT(swept, 2.0 * std::numbers::pi * 0.9);
    EXPECT_GT(swept, std::numbers::pi / 2.0);
}

TEST_F(NewObjectPlacesTest, ATextBoxInsertedOverAQRCodeShowsWhatIsTypedOverIt)
{
    CFTComponent *qr = insert(QStringLiteral("QR Code"), Strings::cc(QStringLiteral("Barcode")));
    ASSERT_NE(qr, nullptr);
    const QRectF code(qr->GetOriginX(), qr->GetOriginY(), qr->GetSizeX(), qr->GetSizeY());
    objects()->deselectAll();
    const QImage before = canvasImage();
    CFTComponent *frame = insert(Strings::cc(QStringLiteral("Text Box")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(list().back(), frame) << "the new frame is in front";
    // Words that run on over the code in the frame's lines.
    type(QStringLiteral("Visible words over the code"));
    const QImage typed = canvasImage();
    const QRectF frameRect(frame->GetOriginX(), frame->GetOriginY(), frame->GetSizeX(),
                           frame->GetSizeY());
    EXPECT_GT(newlyDark(before, typed, frameRect.intersected(code)), 30)
        << "the typed text is drawn over the code";
}

TEST_F(NewObjectPlacesTest, ASecondNewObjectDoesNotLandExactlyOnTheFirst)
{
    const auto cc = [](const char *key) { return Strings::cc(QString::fromLatin1(key)); };
    const auto vm = [](const char *key) { return Strings::vm(QString::fromLatin1(key)); };
    const struct {
        QString title;
        QString submenu;
    } kinds[] = {{cc("Text Box"), {}},
                 {cc("Circular Text"), {}},
                 {QStringLiteral("QR Code"), cc("Barcode")},
                 {cc("Counter"), {}},
                 {vm("Text"), {}},
                 {vm("First Name"), vm("Personal Data Field")},
                 {QStringLiteral("Rectangle"), cc("Smart Shape")}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.title.toStdString());
        CFTComponent *first = insert(kind.title, kind.submenu);
        ASSERT_NE(first, nullptr);
        first->endEditText();
        // A shape chosen with a shape selected reshapes it: a click on empty paper first.
        QTest::mouseClick(window->docView(), Qt::LeftButton, {}, pixelOf(QPointF(3.0, 3.0)));
        QApplication::processEvents();
        CFTComponent *second = insert(kind.title, kind.submenu);
        ASSERT_NE(second, nullptr);
        second->endEditText();
        EXPECT_NE(QPointF(first->GetOriginX(), first->GetOriginY()),
                  QPointF(second->GetOriginX(), second->GetOriginY()));
        EXPECT_EQ(list().back(), second);
    }
}

TEST_F(NewObjectPlacesTest, EscapeEndsTheEditingOfANewTextAndLeavesItSelected)
{
    const struct {
        const char *title;
        const char *typed;
    } kinds[] = {{"Text Box", "Visible"}, {"Vertical Text Box", "Tall"}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.title);
        CFTComponent *made = insert(Strings::cc(QString::fromLatin1(kind.title)));
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->isEditing());
        type(QString::fromLatin1(kind.typed));
        press(Qt::Key_Escape);
        EXPECT_FALSE(made->isEditing());
        EXPECT_EQ(view()->selection(), List{made});
        EXPECT_EQ(made->GetTextData(), QString::fromLatin1(kind.typed));
        // The keys now reach the canvas: an arrow moves the selected object, not a caret.
        const double x = made->GetOriginX();
        QTest::keyClick(window->docView(), Qt::Key_Right);
        EXPECT_GT(made->GetOriginX(), x);
    }
}

TEST_F(NewObjectPlacesTest, InsertTextTakesTheKeysTypedRightAfterIt)
{
    CFTComponent *text = insert(Strings::vm(QStringLiteral("Text")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isEditing());
    type(QStringLiteral("Typed at once"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(text->isEditing());
    EXPECT_EQ(view()->selection(), List{text});
    EXPECT_EQ(text->GetTextData(), QStringLiteral("Typed at once"));
}
