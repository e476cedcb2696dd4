// Inserting and deleting objects as undo steps that keep the z order, delete: over the
// selection, the new objects of the Insert menu centred in the visible canvas, and the basic
// shapes, checked on the lists, the undo steps and the canvas's pixels.
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CDDText.h"
#include "CFTBarCode.h"
#include "CFTCircleText.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "CommandsTestSupport.h"
#include "FTHelpers.h"
#include "FTModelHelpers.h"
#include "MenuMnemonics.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

#include <string_view>

using namespace lw;
using namespace commandstest;

namespace {

// Drives insert, delete, replace and move commands through the window from CommandsFixture, then
// judges them by the object list, whose order is the z order with the front object last, by the
// selection, and by the name and count of undo steps. The class itself adds only a way to read a
// canvas colour, for the test that checks what is really painted.
class ObjectCommandsTest : public CommandsFixture
{
protected:
    // The colour the canvas shows at a page point.
    QColor pixelAt(const QPointF &pagePoint)
    {
        // The canvas paints at once instead of waiting for the event loop, so a command run just
        // before is already in the pixels.
        window->docView()->repaint();
        const QImage image = window->docView()->grab().toImage();
        const QPointF widget = window->docView()->widgetPointForPagePoint(pagePoint);
        // The grabbed image is in device pixels while the page maps to widget coordinates. At a
        // ratio of 2 the widget point (70, 45) is read at image pixel (140, 90).
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor((widget * ratio).toPoint());
    }
};

// Leaves some room around pure red for colour conversion. White paper fails although its red is
// 255, because green and blue must also be low.
bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

} // namespace

// Runs once each for the back, middle and front object, since putting an object back at the end of
// the list would pass only for the last one.
TEST_F(ObjectCommandsTest, DeletingAndUndoingPutsTheObjectBackAtItsZPlaceUnselected)
{
    for (int deleted = 0; deleted < 3; ++deleted) {
        SCOPED_TRACE(deleted);
        for (CFTComponent *object : list()) {
            doc()->DeleteObject(object, 0, false, false);
        }
        // Steps of the previous round go away, so the undo calls below cannot reach back into it.
        undo().removeAllActions();
        const List before{box(0, 0, 10, 10), box(20, 0, 10, 10), box(40, 0, 10, 10)};
        CFTComponent *victim = before[std::size_t(deleted)];
        objects()->selectOnly(victim);
        ASSERT_TRUE(objects()->deleteObject(victim));
        EXPECT_EQ(list().size(), 2u);
        EXPECT_FALSE(objects()->isSelected(victim));
        EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Delete")));
        undoStep();
        EXPECT_EQ(list(), before);
        // Undo restores the object and its place but not its selection, although it was selected
        // when it was deleted.
        EXPECT_FALSE(objects()->isSelected(victim));
        redoStep();
        EXPECT_EQ(list().size(), 2u);
        // The second undo shows that redo leaves a step behind that can be taken back again.
        undoStep();
        EXPECT_EQ(list(), before);
    }
    // An object that is not there is no step.
    auto *stray = new CFTFilledBasicShape(0, 0, 5, 5, nullptr);
    // The stray was never in the list, so the refused delete must return false and record nothing.
    // The test still owns the object and frees it itself.
    undo().removeAllActions();
    EXPECT_FALSE(objects()->deleteObject(stray));
    EXPECT_EQ(undo().undoCount(), 0);
    delete stray;
}

TEST_F(ObjectCommandsTest, DeleteMenuRemovesTheSelectionAsOneStepAndNothingWithoutOne)
{
    const List before{box(0, 0, 10, 10), box(20, 0, 10, 10), box(40, 0, 10, 10)};
    view()->deselectAll();
    EXPECT_FALSE(enabled(QStringLiteral("delete:")));
    // Called directly, past the menu's disabled state, so the command itself has to cope with an
    // empty selection and record no step.
    objects()->deleteSelection();
    EXPECT_EQ(undo().undoCount(), 0);

    // Selected front object first and with a gap between the two, so the undo below must restore
    // the z order from the list and not from the order of selection.
    selectOnly({before[2], before[0]});
    ASSERT_TRUE(enabled(QStringLiteral("delete:")));
    choose(QStringLiteral("delete:"));
    EXPECT_EQ(list(), List{before[1]});
    EXPECT_TRUE(view()->selection().empty());
    // Two objects went, but the count rises only from 0 to 1, so a single undo brings both back.
    EXPECT_EQ(undo().undoCount(), 1);
    undoStep();
    EXPECT_EQ(list(), before);
}

TEST_F(ObjectCommandsTest, EnclosingCommandsKeepTheirOwnStepName)
{
    CFTComponent *object = box(0, 0, 10, 10);
    // A name set before the delete stands for an enclosing command. The delete must keep it
    // instead of writing its own "Delete" over it.
    undo().setActionName(QStringLiteral("Cut"));
    objects()->deleteObject(object);
    EXPECT_EQ(stepName(), QStringLiteral("Cut"));
}

TEST_F(ObjectCommandsTest, InsertingGoesBehindTheGivenObjectOrToTheFrontAndSelectsOnlyIt)
{
    CFTComponent *a = box(0, 0, 10, 10);
    CFTComponent *b = box(20, 0, 10, 10);
    objects()->selectOnly(a);
    // With no further arguments the object goes to the front and becomes the only selected one,
    // which takes the selection away from a.
    auto *front = new CFTFilledBasicShape(0, 0, 5, 5, &doc()->mDefComponentBox);
    ASSERT_TRUE(objects()->insertObject(front));
    EXPECT_EQ(list(), (List{a, b, front}));
    EXPECT_EQ(view()->selection(), List{front});
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Create")));

    // Here the second argument turns selecting off and the third names the object to go behind, so
    // the new one takes b's index and pushes b and front one place up.
    auto *behind = new CFTFilledBasicShape(0, 0, 5, 5, &doc()->mDefComponentBox);
    ASSERT_TRUE(objects()->insertObject(behind, false, b));
    EXPECT_EQ(list(), (List{a, behind, b, front}));
    EXPECT_FALSE(objects()->isSelected(behind));
    // Each insertion is a step of its own, so two undos are needed to get back to a and b.
    undoStep();
    undoStep();
    EXPECT_EQ(list(), (List{a, b}));

    // A place that does not exist leaves the object with the caller.
    auto *lost = new CFTFilledBasicShape(0, 0, 5, 5, nullptr);
    undo().removeAllActions();
    // Only a and b are in the list, so place 7 is refused with false and no step. Ownership passes
    // only on success, which is why the test deletes the object afterwards.
    EXPECT_FALSE(objects()->insertObject(lost, ObjectPlace{7, false, false}, true, nullptr));
    EXPECT_EQ(undo().undoCount(), 0);
    delete lost;
}

TEST_F(ObjectCommandsTest, NewObjectsAppearInTheMiddleOfTheVisibleCanvas)
{
    // Text boxes edit in the window's editor, as the application sets it up.
    CDDText::sharedEditor()->setView(window->fieldEditorWidget());
    CFTTextExt::setEditorProvider(
        [](CFTTextExt *) -> TextView * { return CDDText::sharedEditor(); });
    // The provider and the shared editor outlive this test. A destructor resets them even when a
    // failed ASSERT leaves the function early, so later tests do not meet an editor tied to this
    // window's widget.
    struct Reset {
        ~Reset()
        {
            CFTTextExt::setEditorProvider({});
            CDDText::sharedEditor()->setView(nullptr);
        }
    } reset;
    // Measured before anything is inserted, and the same centre is expected for each kind in the
    // table.
    const QRectF visible = objects()->visiblePageRect();
    ASSERT_FALSE(visible.isEmpty());
    const QPointF centre = centerRect(visible);
    // The last column tells whether the object is already being edited when the call returns; of
    // these calls only the two text boxes start that way.
    const struct {
        const char *name;
        std::function<CFTComponent *()> make;
        bool editing;
    } cases[] = {
        {"text", [&] { return objects()->insertTextField(); }, false},
        {"data field", [&] { return objects()->insertDataField(); }, false},
        {"counter", [&] { return objects()->insertCounter(); }, false},
        {"text box", [&] { return objects()->insertTextExtBox(false); }, true},
        {"vertical text box", [&] { return objects()->insertTextExtBox(true); }, true},
        {"barcode", [&] { return objects()->insertBarcode(CFTBarCode::kCode128); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CFTComponent *made = c.make();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isEditing(), c.editing);
        // Editing ends only after its state was checked, and before the list, selection and step
        // name are read.
        made->endEditText();
        EXPECT_EQ(list().back(), made);
        EXPECT_EQ(view()->selection(), List{made});
        // The centre is the origin plus half the size. The vertical text box of 100 by 50
        // therefore has its origin 50 left of and 25 above the centre of the visible canvas.
        EXPECT_NEAR(made->GetOriginX() + made->GetSizeX() / 2.0, centre.x(), 0.01);
        EXPECT_NEAR(made->GetOriginY() + made->GetSizeY() / 2.0, centre.y(), 0.01);
        EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Create")));
        // Compared as a string_view because == on two char pointers would compare addresses and
        // not the letters.
        if (std::string_view(c.name) == "vertical text box") {
            auto *vertical = dynamic_cast<CFTTextExt *>(made);
            ASSERT_NE(vertical, nullptr);
            EXPECT_TRUE(vertical->IsVerticalForms());
            EXPECT_DOUBLE_EQ(vertical->GetSizeX(), 100.0);
            EXPECT_DOUBLE_EQ(vertical->GetSizeY(), 50.0);
        }
        // Each kind on an empty side: a second one of the same size would step aside.
        undoStep();
    }
}

// The type travels as the action's represented object, first on the real menu item and then on an
// action built by hand, so the same command serves each barcode type.
TEST_F(ObjectCommandsTest, InsertBarcodeTakesTheTypeFromTheItemAndRefusesOthers)
{
    // Insert > Barcode > Code 128, as the user chooses it.
    QAction *code128 = boundItem(Strings::cc(QStringLiteral("Code 128")));
    ASSERT_NE(code128, nullptr);
    // Validated before it is triggered, as the menu does when it opens.
    ASSERT_TRUE(window->router()->validate(code128));
    code128->trigger();
    ASSERT_EQ(list().size(), 1u);
    auto *first = dynamic_cast<CFTBarCode *>(list().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->typeOfBarcode(), CFTBarCode::kCode128);
    // Adding or removing a barcode type changes this count, so it has to be updated together with
    // the list.
    EXPECT_EQ(ObjectCommands::barcodeTypes().size(), 11);
    // The list is emptied again so that the next insertion is its only object.
    undoStep();
    ASSERT_TRUE(list().empty());

    QAction action;
    setActionSelector(&action, QStringLiteral("insertBarcode:"));
    setActionRepresentedObject(&action, int(CFTBarCode::kEAN13));
    objects()->performAction(QStringLiteral("insertBarcode:"), &action);
    ASSERT_EQ(list().size(), 1u);
    auto *barcode = dynamic_cast<CFTBarCode *>(list().front());
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->typeOfBarcode(), CFTBarCode::kEAN13);

    // Cleared so that a count of 0 below can only mean that the refused call recorded nothing.
    undo().removeAllActions();
    // No barcode type has the value 99. The command must ignore it, leaving the EAN-13 object as
    // the only one in the list.
    setActionRepresentedObject(&action, 99);
    objects()->performAction(QStringLiteral("insertBarcode:"), &action);
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(undo().undoCount(), 0);
}

// The same command has two outcomes: a selected shape changes its type in place, and without a
// selected shape a new one is inserted. The step names "Replace" and "Insert" tell them apart.
TEST_F(ObjectCommandsTest, ShapeNamesReplaceSelectedShapesOrInsertANewOne)
{
    CFTComponent *shape = box(10, 10, 40, 40);
    const compType before = shape->getType();
    objects()->selectOnly(shape);
    // The title says "Oval" while the represented map says "Circle". The resulting type shows that
    // the map's shapeName decides and not the visible title.
    QAction item(QStringLiteral("Oval"));
    setActionRepresentedObject(
        &item, QVariantMap{{QStringLiteral("shapeName"), QStringLiteral("Circle")}});
    objects()->performAction(QStringLiteral("replaceBasicShapeWithMenu:"), &item);
    const compType circle = compType(componentTypeByFileName(QStringLiteral("Circle")));
    EXPECT_EQ(shape->getType(), circle);
    // Still one object, and the same pointer now reports the new type: the shape was changed and
    // not swapped for another.
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Replace")));
    undoStep();
    EXPECT_EQ(shape->getType(), before);

    // Only a text selected: a new shape centred on the side.
    auto *text = new CFTText(5.0, 5.0, &doc()->mDefComponentText, false);
    ASSERT_TRUE(objects()->insertObject(text));
    // Closes the text's own step, so the shape that follows gets a separate one with its own name.
    endStep();
    objects()->replaceBasicShapeWithName(QStringLiteral("Circle"));
    // The first shape, the text and the new shape make three. The text was left alone although it
    // was selected.
    ASSERT_EQ(list().size(), 3u);
    CFTComponent *made = list().back();
    EXPECT_EQ(made->getType(), circle);
    const QSizeF size = objects()->prepareShapeSize(circle);
    EXPECT_NEAR(made->GetSizeX(), size.width(), 1e-6);
    // The origin follows from the size, so only the middle is fixed: a width of 40 would put the
    // left edge at 130.
    EXPECT_NEAR(made->GetOriginX() + made->GetSizeX() / 2.0, 150.0, 1e-6);
    EXPECT_NEAR(made->GetOriginY() + made->GetSizeY() / 2.0, 100.0, 1e-6);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Insert")));

    undo().removeAllActions();
    // An empty name matches no shape, so nothing changes and no step is recorded.
    objects()->replaceBasicShapeWithName(QString());
    EXPECT_EQ(undo().undoCount(), 0);
}

TEST_F(ObjectCommandsTest, TheCanvasShowsDeletionAndItsUndo)
{
    auto *shape = new CFTFilledBasicShape(100, 60, 80, 60, &doc()->mDefComponentBox);
    // A plain red fill gives the pixel test a colour that the empty paper does not have.
    shape->SetFilled(true);
    shape->SetFillingType(fillTypeColor);
    const CDDColor fill(1.0f, 0.0f, 0.0f, 1.0f);
    shape->SetFillColor(&fill);
    ASSERT_TRUE(objects()->insertObject(shape, false, nullptr));
    // Without this the insertion and the deletion could share one step, and the undo below would
    // take the shape away as well.
    endStep();
    // The middle of the shape, which spans 100 to 180 across and 60 to 120 down, well away from
    // its edges.
    const QPointF inside(140, 90);
    EXPECT_TRUE(isRed(pixelAt(inside))) << pixelAt(inside).name().toStdString();
    objects()->selectOnly(shape);
    choose(QStringLiteral("delete:"));
    EXPECT_FALSE(isRed(pixelAt(inside)));
    choose(QStringLiteral("undo:"));
    EXPECT_TRUE(isRed(pixelAt(inside)));
}

TEST_F(ObjectCommandsTest, MovingTheSelectionIsAStepNamedMove)
{
    CFTComponent *a = box(10, 10, 20, 20);
    CFTComponent *b = box(50, 10, 20, 20);
    CFTComponent *still = box(90, 10, 20, 20);
    selectOnly({a, b});
    // One positive and one negative offset, with a fraction: a goes from (10, 10) to (15.5, 7).
    // The unselected third box must stay where it is.
    objects()->moveSelectedBy(5.5, -3.0);
    EXPECT_EQ(QPointF(a->GetOriginX(), a->GetOriginY()), QPointF(15.5, 7.0));
    EXPECT_EQ(QPointF(b->GetOriginX(), b->GetOriginY()), QPointF(55.5, 7.0));
    EXPECT_DOUBLE_EQ(still->GetOriginX(), 90.0);
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Move")));
    // A single undo returns both boxes, so the whole move is one step.
    undoStep();
    EXPECT_EQ(QPointF(a->GetOriginX(), a->GetOriginY()), QPointF(10.0, 10.0));
    EXPECT_EQ(QPointF(b->GetOriginX(), b->GetOriginY()), QPointF(50.0, 10.0));
}

TEST_F(ObjectCommandsTest, TheInsertMenuMakesEveryKindOfTextObject)
{
    QMenu *insert = nullptr;
    for (QAction *top : window->window()->menuBar()->actions()) {
        // Menu texts can carry a mnemonic mark and are translated, so the mark is stripped and the
        // title is looked up through the same strings.
        if (top->menu() && withoutMnemonic(top->text()) == Strings::cc(QStringLiteral("Insert"))) {
            insert = top->menu();
        }
    }
    ASSERT_NE(insert, nullptr);
    // Looks only at the menu's direct items, not into submenus, and returns null when no title
    // matches.
    const auto itemTitled = [&](const QString &title) -> QAction * {
        for (QAction *a : insert->actions()) {
            if (withoutMnemonic(a->text()) == title) {
                return a;
            }
        }
        return nullptr;
    };
    struct Row {
        const char *title;
        int classID;
        bool vertical;
    };
    const Row rows[] = {
        {"Text Box", kClassIDTextExt, false},
        {"Vertical Text Box", kClassIDTextExt, true},
        {"Circular Text", kClassIDCircleText, false},
        {"Counter", kClassIDCounterField, false},
        {"File Data", kClassIDFileField, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        QAction *item = itemTitled(Strings::cc(QString::fromLatin1(row.title)));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(window->router()->validate(item));
        // Nothing is undone between rows, so objects pile up and the count is compared with the
        // one just before the item was triggered.
        const std::size_t before = list().size();
        item->trigger();
        endStep();
        ASSERT_EQ(list().size(), before + 1);
        CFTComponent *made = list().back();
        EXPECT_EQ(made->getClassID(), row.classID);
        EXPECT_EQ(view()->selection(), List{made});
        // The vertical column is checked only for text boxes; for the other kinds its value is not
        // read. Editing ends here so that the next row does not start inside an open text.
        if (auto *frame = dynamic_cast<CFTTextExt *>(made)) {
            EXPECT_EQ(frame->IsVerticalForms(), row.vertical);
            frame->endEditText();
        }
        // Choosing a circular text opens a top-level sheet of its own. It is found by class name
        // among the visible windows and closed, so it is not still open for the rows that follow.
        if (row.classID == kClassIDCircleText) {
            QWidget *sheet = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits("lw::CCDCircleTextEditor")) {
                    sheet = w;
                }
            }
            ASSERT_NE(sheet, nullptr) << "the circular text's own sheet opens for its text";
            sheet->close();
        }
        EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Create")));
    }
}

// Goes through the real sheet, first typing and then clicking the size button, to show that the
// new size reaches the stored attributed text and not just the font the object reports.
TEST_F(ObjectCommandsTest, ACircularTextTypedAndEnlargedInItsSheetKeepsTheSizeInItsText)
{
    QAction *item = nullptr;
    for (QAction *top : window->window()->menuBar()->actions()) {
        if (top->menu() && withoutMnemonic(top->text()) == Strings::cc(QStringLiteral("Insert"))) {
            for (QAction *a : top->menu()->actions()) {
                if (withoutMnemonic(a->text()) == Strings::cc(QStringLiteral("Circular Text"))) {
                    item = a;
                }
            }
        }
    }
    ASSERT_NE(item, nullptr);
    const std::size_t before = list().size();
    ASSERT_TRUE(window->router()->validate(item));
    item->trigger();
    endStep();
    ASSERT_EQ(list().size(), before + 1);
    auto *made = dynamic_cast<CFTCircleText *>(list().back());
    ASSERT_NE(made, nullptr);
    QWidget *sheet = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("lw::CCDCircleTextEditor")) {
            sheet = w;
        }
    }
    ASSERT_NE(sheet, nullptr);
    auto *field = sheet->findChild<QPlainTextEdit *>();
    ASSERT_NE(field, nullptr);
    // Selecting all first makes the typed word replace the sample text instead of being added to
    // it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("AROUND"));
    endStep();
    bool mixed = false;
    // Kept as a number before the clicks, because the font is asked for again afterwards and
    // compared with this value.
    const double size = made->GetFont(&mixed)->pointSizeF();
    QToolButton *larger = nullptr;
    for (QToolButton *b : sheet->findChildren<QToolButton *>()) {
        if (b->text() == QLatin1String("A+")) {
            larger = b;
        }
    }
    ASSERT_NE(larger, nullptr);
    // Each click adds one point, so a text of 12 points ends at 14.
    QTest::mouseClick(larger, Qt::LeftButton);
    QTest::mouseClick(larger, Qt::LeftButton);
    endStep();
    EXPECT_DOUBLE_EQ(made->GetFont(&mixed)->pointSizeF(), size + 2.0);
    // What is saved: every run of the text in the larger size.
    const AttributedString text = made->GetAttributedString().value_or(AttributedString());
    EXPECT_EQ(text.text(), QStringLiteral("AROUND"));
    // Walks the text run by run: attribute() reports the range over which the font stays the same,
    // and the next lookup starts at its end. One font over "AROUND" gives a single run from 0 to
    // 6, while letters left at the old size would form another run and fail.
    for (qsizetype at = 0; at < text.length();) {
        AttributedString::Range run;
        const QVariant font = text.attribute(TextAttribute::Font, at, &run);
        ASSERT_TRUE(font.canConvert<QFont>()) << "a run without a font at " << at;
        EXPECT_DOUBLE_EQ(font.value<QFont>().pointSizeF(), size + 2.0) << "at " << at;
        at = run.end();
    }
    // The sheet is a top-level window, so it is closed here and not left open for the next test.
    sheet->close();
}
