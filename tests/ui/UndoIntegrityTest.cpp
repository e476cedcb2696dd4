// Undo as a user leans on it: each example document opened in a window of the program, seeded
// runs of 150 edits through the window's mouse, keys and menu items, then every step undone;
// the document's record must be the one it was opened with. Among the edits: text styles on a
// multiple selection (each undone at once), typing at two places of a text (one Ctrl+Z takes
// back only the second), a frame linked from another's out port undone and redone (it comes
// back linked), and a Save As while an address block is selected (the saved record is the one
// of the document at rest). A click into an address block without typing leaves no step and,
// once something else is chosen, the block as it was.

#include "AComponent.h"
#include "ActionRouter.h"
#include "ApplicationDelegate.h"
#include "ApplicationServices.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CADocumentController.h"
#include "CAMainWindowController.h"
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "CFTAAddressPanel.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTGroup.h"
#include "CFTTextExt.h"
#include "DocumentFiles.h"
#include "MouseGestures.h"
#include "TestSupport.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "ObjectCommands.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>

using namespace lw;

namespace {

// Save As answers a path in the test's folder; nothing else is asked.
class SaveAsPrompts : public DocumentPrompts
{
public:
    QString path;
    QStringList errors;
    SaveChangesAnswer askSaveChanges(QWidget *, const QString &) override
    {
        return SaveChangesAnswer::DontSave;
    }
    QString askSavePath(QWidget *, const QString &, const QString &) override { return path; }
    void showError(QWidget *, const QString &message, const QString &) override
    {
        errors << message;
    }
    bool askOverwriteChangedFile(QWidget *, const QString &) override { return true; }
    bool askOpenAutosaved() override { return false; }
    void showNotice(QWidget *, const QString &, const QString &) override {}
};

struct IntegrityCase {
    const char *example;
    unsigned seed;
    int edits;
};

void PrintTo(const IntegrityCase &c, std::ostream *os)
{
    *os << c.example << " seed " << c.seed;
}

std::string caseName(const testing::TestParamInfo<IntegrityCase> &info)
{
    std::string name;
    for (const char *c = info.param.example; *c && *c != '.'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

std::string seededCaseName(const testing::TestParamInfo<IntegrityCase> &info)
{
    return caseName(info) + "_seed" + std::to_string(info.param.seed);
}

class UndoIntegrityTest : public ::testing::TestWithParam<IntegrityCase>
{
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ApplicationServices::install();
        CComponent::installAsWrapperProvider();
        AComponent::install();
        DocumentPrompts::setShared(&prompts);
        CCMainWindowController::resetUntitledNumbering();
        delegate = std::make_unique<ApplicationDelegate>(controller);
    }
    void TearDown() override
    {
        window = nullptr;
        document = nullptr;
        delegate.reset();
        controller.removeAllDocuments();
        DocumentPrompts::setShared(nullptr);
    }

    void open(const QString &name)
    {
        const QString copy = QDir(dir.path()).filePath(name);
        ASSERT_TRUE(QFile::copy(
            QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../examples")).absoluteFilePath(name), copy));
        window = delegate->openDocument(copy);
        ASSERT_NE(window, nullptr);
        document = window->document();
        ASSERT_NE(document, nullptr);
        document->undoManager().removeAllActions();
        window->window()->resize(900, 600);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    }

    UndoManager &undo() const { return document->undoManager(); }
    CFTCoreView *view() const { return window->ftView(); }
    CADocView *canvas() const { return window->docView(); }

    std::vector<CFTComponent *> objectsHere() const
    {
        const ObjectPlace place = window->commandSet<ObjectCommands>()->currentPlace();
        return document->ftDocument()->GetComponents(place.side, place.background, place.master);
    }
    // The end of one user event: the event loop runs, the step of that pass closes.
    void pass()
    {
        QCoreApplication::processEvents();
        undo().closeOpenGroups();
    }
    // Ends the pass as the event loop would: an editor left open is closed, the step ends.
    void settle()
    {
        for (CFTComponent *object : objectsHere()) {
            if (object->isEditing()) {
                object->endEditText();
            }
        }
        undo().closeOpenGroups();
    }
    void chooseMenu(const QString &selector, int tag = -1)
    {
        if (QAction *action = window->mainMenu()->action(selector, tag)) {
            if (window->router()->validate(action)) {
                action->trigger();
            }
        }
    }
    void chooseBound(const QString &title)
    {
        for (QAction *action : window->window()->menuBar()->findChildren<QAction *>()) {
            if (QString(action->text()).remove(QLatin1Char('&')) == title) {
                if (action->isEnabled()) {
                    action->trigger();
                }
                return;
            }
        }
    }
    QPoint pixelOf(const QPointF &page) const
    {
        return canvas()->widgetPointForPagePoint(page).toPoint();
    }
    QPoint pointOf(CFTComponent *object) const
    {
        return pixelOf(object->GetNSBoundRect().center());
    }
    // A point of the label that no object covers (with room for a new frame), if any.
    std::optional<QPointF> blankPoint() const
    {
        const CFTCoreDoc *doc = document->ftDocument();
        const std::vector<CFTComponent *> objects = objectsHere();
        for (double y = 8; y + 40 < doc->GetLabelSizeY(); y += 8) {
            for (double x = 8; x + 60 < doc->GetLabelSizeX(); x += 8) {
                const QRectF room(x - 4, y - 4, 64, 44);
                if (std::none_of(objects.begin(), objects.end(), [&](CFTComponent *o) {
                        return o->GetNSBoundRect().adjusted(-2, -2, 2, 2).intersects(room);
                    })) {
                    return QPointF(x, y);
                }
            }
        }
        return std::nullopt;
    }
    // The editor the keys of the text being edited go to, and what it edits.
    CCFieldEditorWidget *editorWidget() const
    {
        return CCTextView::shared()->textContainer() ? window->textViewWidget()
                                                     : window->fieldEditorWidget();
    }
    QString editedText() const
    {
        const CCFieldEditor *editor = CCTextView::activeEditor();
        const TextStorage *storage = editor ? editor->textStorage() : nullptr;
        return storage ? storage->string() : QString();
    }

    // A text style from the Format menu on what is selected.
    void applyStyle(const QString &style)
    {
        if (style == QLatin1String("Bold")) {
            chooseMenu(QStringLiteral("addFontTrait:"), 2);
        } else if (style == QLatin1String("Rise")) {
            chooseMenu(QStringLiteral("raiseBaseline:"));
        } else if (style == QLatin1String("Lower")) {
            chooseMenu(QStringLiteral("lowerBaseline:"));
        } else if (style == QLatin1String("Loosen")) {
            chooseMenu(QStringLiteral("loosenKerning:"));
        } else {
            chooseBound(style);
        }
    }

    // Typing, a move of the caret (an arrow or a click into the text), more typing: each typing
    // is its own step, so one Undo takes back only the second and Redo gives it back.
    void typeAtTwoPlaces(CFTComponent *object, std::mt19937 &random)
    {
        lwtest::doubleClick(canvas(), Qt::LeftButton, {}, pointOf(object));
        pass();
        if (!object->isEditing() && !CCTextView::activeEditor()) {
            return;
        }
        CCFieldEditorWidget *widget = editorWidget();
        if (!widget || !widget->isVisible()) {
            return;
        }
        const QString opened = editedText();
        QTest::keyClicks(widget, QStringLiteral("Mo"));
        pass();
        const QString first = editedText();
        if (first == opened) {
            return; // a text that takes no typing (a barcode's)
        }
        if (random() % 2) {
            QTest::keyClick(widget, Qt::Key_Home);
        } else {
            QTest::keyClick(widget, Qt::Key_Left);
            pass();
            QTest::keyClick(widget, Qt::Key_Left);
        }
        pass();
        QTest::keyClicks(widget, QStringLiteral("Ra"));
        pass();
        const QString second = editedText();
        chooseMenu(QStringLiteral("undo:"));
        pass();
        EXPECT_EQ(editedText().toStdString(), first.toStdString())
            << "one Undo takes back only the typing after the caret moved";
        chooseMenu(QStringLiteral("undo:"));
        pass();
        EXPECT_EQ(editedText().toStdString(), opened.toStdString())
            << "a second Undo takes back the first typing";
        chooseMenu(QStringLiteral("redo:"));
        pass();
        chooseMenu(QStringLiteral("redo:"));
        pass();
        EXPECT_EQ(editedText().toStdString(), second.toStdString()) << "Redo gives both back";
    }

    // Insert > Text Box, typing past its end, its out port, a click on free paper: the second
    // frame of the chain. Undo takes it away, Redo gives it back linked, showing the rest.
    void linkFrames()
    {
        const std::optional<QPointF> at = blankPoint();
        if (!at) {
            return;
        }
        chooseMenu(QStringLiteral("insertTextExtBox:"));
        pass();
        auto *first = dynamic_cast<CFTTextExt *>(view()->selection().empty()
                                                     ? nullptr
                                                     : view()->selection().front());
        if (!first || !first->isEditing()) {
            return;
        }
        QTest::keyClicks(editorWidget(), QStringLiteral("Winter hills roll under snow and the old "
                                                        "road winds past farms toward the town."));
        pass();
        settle();
        view()->selectOnly(first);
        canvas()->grab();
        const QRectF bounds = first->GetNSBoundRect();
        QTest::mouseClick(canvas(), Qt::LeftButton, {},
                          pixelOf({bounds.right(), bounds.top() + bounds.height() * 5 / 6}));
        pass();
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, pixelOf(*at));
        pass();
        const std::vector<CFTComponent *> objects = objectsHere();
        auto *second = dynamic_cast<CFTTextExt *>(objects.back());
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(first->textExtCount(), 2) << "the click after the out port links a frame";
        settle();
        chooseMenu(QStringLiteral("undo:"));
        pass();
        EXPECT_EQ(first->textExtCount(), 1);
        EXPECT_EQ(objectsHere().size(), objects.size() - 1);
        chooseMenu(QStringLiteral("redo:"));
        pass();
        EXPECT_EQ(objectsHere().size(), objects.size());
        EXPECT_EQ(first->textExtCount(), 2) << "Redo gives the frame back linked";
        EXPECT_EQ(first->nextTextExt(), second);
    }

    // A click on an address block (it shows its empty lines for typing) and Save As: the file
    // holds the record of the document at rest, not the block's editing height.
    void saveWithBlockSelected(CFTAAddressPanel *block)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, pointOf(block));
        pass();
        canvas()->grab();
        prompts.path = QDir(dir.path()).filePath(QStringLiteral("saved-%1.lwdoc").arg(++saves));
        chooseMenu(QStringLiteral("saveDocumentAs:"));
        pass();
        ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u' ').toStdString();
        const QByteArray saved = lwtest::documentRecord(prompts.path);
        ASSERT_FALSE(saved.isEmpty());
        view()->deselectAll();
        canvas()->selectionChanged();
        canvas()->grab();
        settle();
        EXPECT_TRUE(saved == document->dataOfDocument())
            << "the saved record is the one of the document with nothing selected";
    }

    // The objects with the members of groups counted instead of the groups.
    static std::size_t leafCount(const std::vector<CFTComponent *> &objects)
    {
        std::size_t count = 0;
        for (CFTComponent *object : objects) {
            const auto *group = dynamic_cast<const CFTGroup *>(object);
            count += group ? leafCount(group->getComponents()) : 1;
        }
        return count;
    }

    // One edit picked by the generator; returns a short name for the trace.
    std::string edit(std::mt19937 &random)
    {
        const std::vector<CFTComponent *> objects = objectsHere();
        auto pick = [&]() -> CFTComponent * {
            if (objects.empty()) {
                return nullptr;
            }
            return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
        };
        const int kind = std::uniform_int_distribution<int>(0, 20)(random);
        switch (kind) {
        case 0:
        case 1:
            if (CFTComponent *object = pick()) {
                QTest::mouseClick(canvas(), Qt::LeftButton,
                                  kind == 1 ? Qt::ShiftModifier : Qt::NoModifier, pointOf(object));
            }
            return "click";
        case 2:
        case 3:
            if (CFTComponent *object = pick()) {
                const QPoint start = pointOf(object);
                const QPoint offset(std::uniform_int_distribution<int>(-40, 40)(random),
                                    std::uniform_int_distribution<int>(-40, 40)(random));
                QTest::mouseMove(canvas(), start);
                QTest::mousePress(canvas(), Qt::LeftButton, {}, start);
                for (int step = 1; step <= 4; ++step) {
                    QTest::mouseMove(canvas(), start + offset * step / 4);
                }
                QTest::mouseRelease(canvas(), Qt::LeftButton, {}, start + offset);
            }
            return "drag";
        case 4: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            QTest::keyClick(canvas(), keys[std::uniform_int_distribution<int>(0, 3)(random)],
                            (random() % 2) ? Qt::ShiftModifier : Qt::NoModifier);
            return "nudge";
        }
        case 5:
            chooseMenu(QStringLiteral("selectAll:"));
            return "select all";
        case 6:
            // Doubling without end would make the run slow, not more searching.
            if (objects.size() < 40) {
                chooseMenu(QStringLiteral("duplicate:"));
            }
            return "duplicate";
        case 7:
            if (view()->selection().size() < objects.size()) {
                chooseMenu(QStringLiteral("delete:"));
            }
            return "delete";
        case 8:
            chooseMenu(QStringLiteral("selectedOrderFront:"));
            return "to front";
        case 9:
            chooseMenu(QStringLiteral("selectedOrderBack:"));
            return "to back";
        case 10:
            chooseMenu((random() % 2) ? QStringLiteral("selectedStepFront:")
                                      : QStringLiteral("selectedStepBack:"));
            return "step";
        case 11:
            chooseBound(QStringLiteral("Group"));
            return "group";
        case 12:
            chooseBound(QStringLiteral("Ungroup"));
            return "ungroup";
        case 13: {
            static const char *titles[] = {"Left Edges", "Top Edges", "Right Edges",
                                           "Bottom Edges"};
            chooseBound(QString::fromLatin1(titles[random() % 4]));
            return "align";
        }
        case 14:
            chooseBound(QStringLiteral("Center Horizontally"));
            return "centre";
        case 15:
            chooseMenu(QStringLiteral("combineToAddressPanel:"));
            return "combine";
        case 16:
            chooseMenu(QStringLiteral("splitToAddressFields:"));
            return "split";
        case 17:
            // Some objects stay, so that the run goes on with something to edit.
            if (view()->selection().size() < objects.size()) {
                chooseMenu(QStringLiteral("sendToOtherLayer:"));
            }
            return "other layer";
        case 18: {
            // A text style (Bold, Rise, Lower, Loosen or Bigger) on a multiple selection, then
            // Ctrl+Z: the document as before the style. Taken back at once, so that styles
            // piling up (ever bigger letters) do not make the rest of the run slow. The
            // selection is everything (Ctrl+A) while the groups hold a few dozen objects, else
            // a click and shift-clicks on a few: every object styled announces the selection
            // again, which takes as long as there are objects.
            static const char *styles[] = {"Bold", "Rise", "Lower", "Loosen", "Bigger"};
            const char *style = styles[random() % 5];
            if (leafCount(objects) <= 40) {
                chooseMenu(QStringLiteral("selectAll:"));
            } else {
                for (int i = 0; i < 3; ++i) {
                    QTest::mouseClick(canvas(), Qt::LeftButton,
                                      i ? Qt::ShiftModifier : Qt::NoModifier, pointOf(pick()));
                }
            }
            pass();
            canvas()->grab();
            settle();
            const QByteArray before = document->dataOfDocument();
            const int steps = undo().undoCount();
            applyStyle(QString::fromLatin1(style));
            pass();
            canvas()->grab();
            // A style that nothing selected takes leaves no step: Undo would take back the
            // edit before it.
            if (undo().undoCount() > steps) {
                chooseMenu(QStringLiteral("undo:"));
                pass();
            }
            canvas()->grab();
            EXPECT_TRUE(document->dataOfDocument() == before)
                << style << " on everything selected, then Undo, gives back the document";
            return std::string(style) + " on many, undone";
        }
        case 19:
            if (CFTComponent *object = pick()) {
                typeAtTwoPlaces(object, random);
            }
            return "type at two places";
        case 20:
            // A few chains are enough; more would only fill the label.
            if (objects.size() < 30) {
                linkFrames();
            }
            return "linked frame";
        default:
            for (CFTComponent *object : objects) {
                if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
                    saveWithBlockSelected(block);
                    break;
                }
            }
            return "save as with a block selected";
        }
    }

    QTemporaryDir dir;
    SaveAsPrompts prompts;
    int saves = 0;
    CADocumentController controller;
    std::unique_ptr<ApplicationDelegate> delegate;
    CAMainWindowController *window = nullptr;
    CADocument *document = nullptr;
};

TEST_P(UndoIntegrityTest, EveryEditUndoneGivesBackTheDocumentAsOpened)
{
    const IntegrityCase &c = GetParam();
    SCOPED_TRACE(std::string(c.example) + " seed " + std::to_string(c.seed));
    open(QString::fromLatin1(c.example));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    const QByteArray before = document->dataOfDocument();
    std::mt19937 random(c.seed);
    std::vector<std::string> done;
    int steps = 0;
    for (int i = 0; i < c.edits; ++i) {
        SCOPED_TRACE("edit " + std::to_string(i) + " after " +
                     (done.empty() ? std::string("none") : done.back()));
        // Few objects left: all of them doubled, so that the run has something to edit.
        if (objectsHere().size() < 3 && i % 2 == 0) {
            chooseMenu(QStringLiteral("selectAll:"));
            chooseMenu(QStringLiteral("duplicate:"));
            done.push_back("duplicate all");
        } else {
            done.push_back(edit(random));
        }
        settle();
        steps = undo().undoCount();
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(steps, c.edits / 10);
    const auto styled = std::count_if(done.begin(), done.end(), [](const std::string &name) {
        return name.find(" on many, undone") != std::string::npos;
    });
    EXPECT_GT(styled, 2) << "text styles on a multiple selection were among the edits";
    while (undo().canUndo()) {
        undo().undo();
    }
    // Nothing selected and drawn, as the document was opened.
    view()->deselectAll();
    canvas()->grab();
    EXPECT_TRUE(document->dataOfDocument() == before);
}

// Two runs of 150 edits per document rather than one of 300, so that each case stays short
// under the sanitizers.
INSTANTIATE_TEST_SUITE_P(ExampleDocuments, UndoIntegrityTest,
                         testing::Values(IntegrityCase{"envelope-10.lwdoc", 1, 150},
                                         IntegrityCase{"envelope-10.lwdoc", 11, 150},
                                         IntegrityCase{"address-labels-5163.lwdoc", 2, 150},
                                         IntegrityCase{"address-labels-5163.lwdoc", 12, 150},
                                         IntegrityCase{"postcard.lwdoc", 3, 150},
                                         IntegrityCase{"postcard.lwdoc", 13, 150},
                                         IntegrityCase{"barcode-sheet.lwdoc", 4, 150},
                                         IntegrityCase{"barcode-sheet.lwdoc", 14, 150}),
                         seededCaseName);

class UndoIntegrityClickTest : public UndoIntegrityTest
{
};

TEST_F(UndoIntegrityClickTest, AClickIntoAnAddressBlockWithoutTypingChangesNothing)
{
    // The click puts the block in edit mode, which shows its empty lines for typing into
    // while it stays selected; once something else is chosen it is as it was opened.
    open(QStringLiteral("envelope-10.lwdoc"));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    const QByteArray before = document->dataOfDocument();
    int blocks = 0;
    for (CFTComponent *object : objectsHere()) {
        auto *block = dynamic_cast<CFTAAddressPanel *>(object);
        if (!block) {
            continue;
        }
        ++blocks;
        SCOPED_TRACE(blocks);
        const QRectF opened = block->GetNSBoundRect();
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, pointOf(block));
        QTest::mouseClick(canvas(), Qt::LeftButton, {},
                          canvas()->widgetPointForPagePoint(opened.topLeft() + QPointF(10, 6))
                              .toPoint());
        canvas()->grab();
        EXPECT_TRUE(block->isEditing());
        EXPECT_GE(block->GetNSBoundRect().height(), opened.height());
        settle();
        EXPECT_EQ(undo().undoCount(), 0) << undo().undoActionName().toStdString();
        // A click on the bare page below the blocks.
        QTest::mouseClick(canvas(), Qt::LeftButton, {},
                          canvas()->widgetPointForPagePoint({opened.left() + 4, 290}).toPoint());
        canvas()->grab();
        EXPECT_TRUE(view()->selection().empty());
        EXPECT_FALSE(block->isEditMode());
        EXPECT_EQ(block->GetNSBoundRect(), opened);
        EXPECT_TRUE(document->dataOfDocument() == before);
    }
    EXPECT_EQ(blocks, 2);
}

class TextStylesOnEverything : public UndoIntegrityTest
{
};

// Ctrl+A and a text style, then Ctrl+Z: the document as opened, address blocks included (each
// field keeps its own style, the postal barcode its label).
TEST_P(TextStylesOnEverything, OneUndoGivesBackTheDocumentAsOpened)
{
    open(QString::fromLatin1(GetParam().example));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    const QByteArray before = document->dataOfDocument();
    for (const char *name : {"Bold", "Rise", "Lower", "Loosen", "Bigger"}) {
        SCOPED_TRACE(name);
        chooseMenu(QStringLiteral("selectAll:"));
        pass();
        applyStyle(QString::fromLatin1(name));
        pass();
        canvas()->grab();
        EXPECT_EQ(undo().undoCount(), 1) << "the style is one step";
        chooseMenu(QStringLiteral("undo:"));
        pass();
        view()->deselectAll();
        canvas()->grab();
        const QByteArray undone = document->dataOfDocument();
        EXPECT_TRUE(undone == before) << "one Undo gives back the document as opened";
        undo().removeAllActions();
    }
}

INSTANTIATE_TEST_SUITE_P(AddressDocuments, TextStylesOnEverything,
                         testing::Values(IntegrityCase{"envelope-10.lwdoc", 0, 0},
                                         IntegrityCase{"address-labels-5163.lwdoc", 0, 0}),
                         caseName);

TEST_F(UndoIntegrityClickTest, ASizeChosenWhileTypingIsAStepOfItsOwn)
{
    // Typing into a field, then a bigger size from the Format menu for the typed letters:
    // one Undo takes back the size only, the next the typing.
    open(QStringLiteral("envelope-10.lwdoc"));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    CFTAAddressPanel *block = nullptr;
    for (CFTComponent *object : objectsHere()) {
        block = block ? block : dynamic_cast<CFTAAddressPanel *>(object);
    }
    ASSERT_NE(block, nullptr);
    lwtest::doubleClick(canvas(), Qt::LeftButton, {}, pointOf(block));
    pass();
    CCFieldEditorWidget *widget = editorWidget();
    ASSERT_TRUE(widget && widget->isVisible());
    const QString opened = editedText();
    QTest::keyClicks(widget, QStringLiteral("Mo"));
    pass();
    const QString typed = editedText();
    ASSERT_NE(typed, opened);
    // The typed letters selected (Shift+Left twice), then Format > Font > Bigger.
    QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
    pass();
    const AttributedString before = CCTextView::activeEditor()->textStorage()->attributedString();
    chooseBound(QStringLiteral("Bigger"));
    pass();
    ASSERT_NE(CCTextView::activeEditor()->textStorage()->attributedString(), before)
        << "Bigger changed the selected letters";
    chooseMenu(QStringLiteral("undo:"));
    pass();
    EXPECT_EQ(editedText().toStdString(), typed.toStdString()) << "the typing stays";
    EXPECT_EQ(CCTextView::activeEditor()->textStorage()->attributedString(), before)
        << "the size is taken back";
    chooseMenu(QStringLiteral("undo:"));
    pass();
    EXPECT_EQ(editedText().toStdString(), opened.toStdString()) << "then the typing";
}

TEST_F(UndoIntegrityClickTest, SaveAsRightAfterAClickOnABlockWritesTheBlockAtRest)
{
    // One click on a block shows its empty lines for typing into; Save As at once must not
    // write the block at the height it has for that.
    open(QStringLiteral("envelope-10.lwdoc"));
    ASSERT_FALSE(HasFatalFailure());
    canvas()->grab();
    settle();
    int blocks = 0;
    for (CFTComponent *object : objectsHere()) {
        if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
            ++blocks;
            SCOPED_TRACE(blocks);
            const QRectF atRest = block->GetNSBoundRect();
            saveWithBlockSelected(block);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(block->GetNSBoundRect(), atRest);
        }
    }
    EXPECT_EQ(blocks, 2);
}

} // namespace
