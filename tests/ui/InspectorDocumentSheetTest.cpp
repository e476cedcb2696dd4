// The Document sheet on a real document window, and the address-block group of the Text sheet:
// the block's field menu, its postal barcode shown, moved and detached, the groups each sheet
// shows, and the field kinds of texts.
#include "CommandsTestSupport.h"

#include "AComponent.h"
#include "CADocView.h"
#include "CAEnvironment.h"
#include "CAOneCodeSettingsSheet.h"
#include "ModalPresenter.h"
#include "MainMenu.h"
#include "ActionRouter.h"
#include "PostalBarcodeData.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "CFTABarcode.h"
#include "CFTAddressText.h"
#include "Barcode.h"
#include "CFTBarCode.h"
#include "CFTCounterField.h"
#include "CFTPhotosTitleField.h"
#include "CFTiPhotoTitleField.h"
#include "IArrayController.h"
#include "InspectorController.h"
#include "PanelArrangement.h"
#include "NotificationCenter.h"
#include "PanelControls.h"
#include "PersonFieldAccess.h"
#include "TextCategory.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

// Puts an inspector panel on top of the document window that CommandsFixture sets up. A test adds
// objects to the document, selects them through selectOnly(), and then compares the model, the
// AComponent wrapper and the panel's outlets. Edits go through the panel or the wrapper, so that
// the undo stack records them and undoStep() and redoStep() can walk over them.
class InspectorDocumentSheetTest : public CommandsFixture
{
protected:
    // AComponent::install() comes before the base SetUp, so that the component maker is in place
    // before the window and its document exist. The panel comes last because it is connected to
    // the window and undo stack that the base has just made.
    void SetUp() override
    {
        AComponent::install();
        CommandsFixture::SetUp();
        panel = std::make_unique<InspectorController>();
        panel->window();
        panel->setMainWindowController(window.get(), &undo());
        // The address-block group is on the Text sheet.
        panel->changeSheet(QStringLiteral("text"));
        settle();
    }
    // Takes things down in the reverse order: the panel goes first, as it was given the base
    // fixture's window and undo stack, and the component maker is cleared last, so that a later
    // test outside this fixture doesn't inherit it.
    void TearDown() override
    {
        panel.reset();
        CommandsFixture::TearDown();
        CComponent::setComponentMaker({});
    }
    // Runs the pending events three times over, since handling one event can queue another, such
    // as a deferred refresh of the panel. It doesn't sleep, so a timer that still has time to run
    // is not waited for.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // A reference into the panel, valid until TearDown() resets it.
    const InspectorController::Outlets &o() { return panel->outlets(); }
    // Hides the base fixture's method of the same name. After the base has changed the selection,
    // the document view is told of it and the events are run, so that the panel's controls show
    // the new selection when this returns. A test that selects through objects() directly skips
    // this and can't count on the panel.
    void selectOnly(const commandstest::List &objects)
    {
        CommandsFixture::selectOnly(objects);
        window->docView()->selectionChanged();
        settle();
    }
    // A recipient block of the "name_company" template, without a postal barcode.
    CFTAAddressPanel *block(double x = 20, double y = 20)
    {
        // The format belongs to this local pointer and is gone when block() returns, so tests that
        // need it later ask the block through getFormat().
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
        // A missing template fails the test here with a clear message.
        EXPECT_NE(format, nullptr);
        // The first argument makes it a recipient's block, which is what GetToFrom() reports; a
        // sender's block has no barcode values. The new object is handed to the document below and
        // no test deletes it.
        auto *b = new CFTAAddressPanel(true, format.get(), nullptr);
        b->SetOrigin(x, y);
        doc()->AddObject(b, 0, false, false);
        return b;
    }
    // Gives the wrapper through which keys such as "visibleBarcode" are read and set. The cast
    // depends on the maker installed in SetUp(). The document is set here, before a test calls
    // setValue(), because such a change has to end up as a step of that document.
    AComponent *wrap(CFTComponent *object)
    {
        auto *w = qobject_cast<AComponent *>(CComponent::componentWithFTComponent(object));
        w->setDocument(document.get());
        return w;
    }
    // The wrappers of the selected objects as the window's controller holds them, which is the
    // input addressFieldMenu() works on.
    QList<CComponent *> selection()
    {
        return window->selectedComponentsController()->selection()->objects();
    }
    // The menu as it opens.
    QAction *menuItem(const QString &title)
    {
        // The menu isn't popped up in a test, so the signal that brings its items up to date is
        // sent by hand. Titles are compared by their ending, which allows for something in front
        // of the field's name. The first match wins, and null means no such item. Callers ask
        // again after a change instead of keeping the action.
        emit o().addressOnOffFields->menu()->aboutToShow();
        for (QAction *a : o().addressOnOffFields->menu()->actions()) {
            if (a->text().endsWith(title)) {
                return a;
            }
        }
        return nullptr;
    }
    // Looks through the document's own object list. A barcode that sits inside an address block is
    // a member of the block and not in that list, so it is not counted; the detaching test relies
    // on this.
    std::vector<CFTABarcode *> freeBarcodes()
    {
        std::vector<CFTABarcode *> found;
        for (CFTComponent *c : list()) {
            if (auto *b = dynamic_cast<CFTABarcode *>(c)) {
                found.push_back(b);
            }
        }
        return found;
    }

    std::unique_ptr<InspectorController> panel;
};

// Gives the state of the category's menu item: 1 for on, 0 for off, -1 for mixed or fixed. -99
// lies outside these and means that the menu has no item for the category.
int stateOf(const QList<AddressFieldItem> &items, int category)
{
    for (const AddressFieldItem &item : items) {
        if (item.category == category) {
            return item.state;
        }
    }
    return -99;
}

} // namespace

// The first half checks the states that addressFieldMenu() computes from the blocks' modes; the
// second drives the same field through the panel's menu and checks the undo steps.
TEST_F(InspectorDocumentSheetTest, FieldMenuStatesAndOneStepToggles)
{
    CFTAAddressPanel *a = block();
    CFTAAddressPanel *b = block(20, 120);
    // A block's mode is 2 for on, 0 for off and 1 for a line that is always there. Equal modes
    // give a plain state, so 2 and 2 give 1. Modes 2 and 0 give -1, and so does a single block
    // with mode 1, since neither on nor off describes it.
    struct Case {
        const char *name;
        int modeA; // the company's mode in the first block
        int modeB; // in the second; -1: the second block is not selected
        int state;
    } cases[] = {
        {"on", 2, -1, 1},       {"off", 0, -1, 0},     {"always", 1, -1, -1},
        {"both on", 2, 2, 1},   {"both off", 0, 0, 0}, {"mixed", 2, 0, -1},
    };
    for (const Case &c : cases) {
        a->setMode(textCategoryCompany, c.modeA);
        // With -1 the second block keeps the mode of the case before. That has no effect on the
        // result, because the block is left out of the selection below.
        if (c.modeB >= 0) {
            b->setMode(textCategoryCompany, c.modeB);
        }
        a->setMode(textCategoryFirstName, 2);
        a->setMode(textCategoryLastName, 2);
        b->setMode(textCategoryFirstName, 2);
        selectOnly(c.modeB >= 0 ? commandstest::List{a, b} : commandstest::List{a});
        const QList<AddressFieldItem> items = addressFieldMenu(selection());
        EXPECT_EQ(stateOf(items, textCategoryCompany), c.state) << c.name;
        EXPECT_EQ(stateOf(items, textCategoryFirstName), 1) << c.name;
        EXPECT_EQ(stateOf(items, textCategoryLastName), 1) << c.name;
        EXPECT_EQ(stateOf(items, textCategoryBarcode), -99) << "the postal barcode is no item";
        // First met, first listed: the name row comes before the company.
        ASSERT_GE(items.size(), 3);
        EXPECT_EQ(items[0].category, textCategoryFirstName);
        EXPECT_EQ(items[1].category, textCategoryLastName);
    }

    // The panel's menu: choosing the mixed company turns it on in both blocks, one step.
    a->setMode(textCategoryCompany, 2);
    // The modes are set on the blocks directly, which prepares the mixed state without going
    // through the menu.
    b->setMode(textCategoryCompany, 0);
    selectOnly({a, b});
    EXPECT_TRUE(o().addressPanelView->isVisible());
    EXPECT_TRUE(o().addressOnOffFields->isEnabled());
    // The title is taken from the block's own format, so the test doesn't depend on how the field
    // is worded.
    QAction *company = menuItem(a->getFormat()->labelForKey(textCategoryCompany)->getData());
    ASSERT_NE(company, nullptr);
    // Counted after the preparation, so the difference below is what the one menu choice adds,
    // although it concerns two blocks.
    const int steps = undo().undoCount();
    company->trigger();
    // Closes the step, so that the next choice becomes a step of its own. The two undos further
    // down need them apart.
    endStep();
    EXPECT_EQ(a->getMode(textCategoryCompany), 2);
    EXPECT_EQ(b->getMode(textCategoryCompany), 2);
    EXPECT_EQ(undo().undoCount(), steps + 1);
    // Now on in both: choosing it turns the company line off.
    company = menuItem(a->getFormat()->labelForKey(textCategoryCompany)->getData());
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(company->isChecked());
    company->trigger();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_FIELD_MODE")));
    EXPECT_EQ(a->getMode(textCategoryCompany), 0);
    EXPECT_EQ(b->getMode(textCategoryCompany), 0);
    // The first undo takes back the switching off and gives 2 in both blocks. The second takes
    // back the switching on: the first block stays at 2 and the second returns to 0, so each block
    // gets its own earlier mode back and not a shared one.
    undoStep();
    EXPECT_EQ(a->getMode(textCategoryCompany), 2);
    undoStep();
    EXPECT_EQ(a->getMode(textCategoryCompany), 2);
    EXPECT_EQ(b->getMode(textCategoryCompany), 0);

    // Nothing selected: the group stays with the text group, its menu off.
    selectOnly({});
    EXPECT_TRUE(o().addressPanelView->isVisible());
    EXPECT_FALSE(o().addressOnOffFields->isEnabled());
}

// Format > Country > Germany, a country without a postal barcode: "Show postal barcode" goes
// off and the location pop-up with it, as nothing is drawn; back to the United States they
// come back with the barcode.
TEST_F(InspectorDocumentSheetTest, TheBarcodeSwitchesFollowTheCountrysBarcode)
{
    CFTAAddressPanel *b = block();
    selectOnly({b});
    // The click lands 8 points from the left edge, on the box itself. The middle of the widget
    // could miss, since a check box can be wider than its box and label and doesn't react to
    // clicks beyond them.
    QTest::mouseClick(o().addressShowBarcode, Qt::LeftButton, {},
                      QPoint(8, o().addressShowBarcode->height() / 2));
    settle();
    ASSERT_TRUE(o().addressShowBarcode->isChecked());
    ASSERT_TRUE(o().addressBarcodeLocation->isEnabled());
    // Finds the country's menu action by the code it carries rather than by its title. Null means
    // the menu has no such country.
    const auto country = [this](const QString &code) -> QAction * {
        for (QAction *a : window->mainMenu()->actions(QStringLiteral("changeCountryWithMenu:"))) {
            if (actionRepresentedObject(a).toString() == code) {
                return a;
            }
        }
        return nullptr;
    };
    // The order matters: "de" takes the barcode away from a block that shows it, and "us" then
    // starts from that state and has to bring it back.
    const struct {
        const char *code;
        bool drawn;
    } cases[] = {{"de", false}, {"us", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        QAction *item = country(QString::fromLatin1(c.code));
        ASSERT_NE(item, nullptr);
        // Triggering an action from code bypasses the check made when a menu opens, so the router
        // is asked first whether the item applies to the selection.
        ASSERT_TRUE(window->router()->validate(item));
        item->trigger();
        settle();
        b->updateFormat(); // laid out as the next drawing does
        settle();
        // Two cases count as not drawn: the block has no barcode member at all, where the cast
        // gives null, or it has one of type BarcodeTypeNone.
        const auto *member =
            dynamic_cast<const CFTABarcode *>(b->GetObjectForTextCategory(textCategoryBarcode));
        const bool drawn = member && member->getBarcodeType() != BarcodeTypeNone;
        // Stops here if the block itself is not as expected, because the panel checks that follow
        // would then say nothing about the panel.
        ASSERT_EQ(drawn, c.drawn) << "the country's barcode";
        EXPECT_EQ(o().addressShowBarcode->isChecked(), c.drawn);
        EXPECT_EQ(o().addressBarcodeLocation->isEnabled(), c.drawn);
    }
}

// Walks one block through show, move and hide, each of them a separate undo step, and compares the
// wrapper's values with the block's own state on the way.
TEST_F(InspectorDocumentSheetTest, PostalBarcodeShownMovedAndHiddenEachOneStep)
{
    CFTAAddressPanel *b = block();
    AComponent *w = wrap(b);
    selectOnly({b});
    // A valid false means the barcode can be shown but is hidden. An invalid value, as in the next
    // two checks, means the question doesn't apply at the moment. Code that reads these values has
    // to keep the two apart.
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(false));
    EXPECT_FALSE(w->locationBarcode().isValid()) << "no location while hidden";
    EXPECT_FALSE(w->deattacheBarcode().isValid());

    // The check box shows the barcode, below the address.
    QTest::mouseClick(o().addressShowBarcode, Qt::LeftButton, {},
                      QPoint(8, o().addressShowBarcode->height() / 2));
    settle();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("SHOW_BARCODE")));
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(true));
    // Locations match the rows of the pop-up: 0 is above the address, 1 below it. A newly shown
    // barcode starts at 1.
    EXPECT_EQ(w->locationBarcode(), QVariant(1));
    ASSERT_NE(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
    EXPECT_TRUE(o().addressShowBarcode->isChecked());
    // A label sheet keeps its barcode in the block.
    EXPECT_FALSE(w->deattacheBarcode().isValid());
    EXPECT_FALSE(o().addressDeattacheBarcode->isEnabled());

    // Above the address.
    o().addressBarcodeLocation->setCurrentIndex(0);
    // Changing the index from code doesn't send activated(), which Qt keeps for a choice made by
    // the user, so the signal is sent by hand. Without it the block would not be told.
    emit o().addressBarcodeLocation->activated(0);
    settle();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("SET_BARCODE_LOCATION")));
    EXPECT_EQ(b->getBarcodeLocation(), 0);

    // Switched off again, then back step by step.
    QTest::mouseClick(o().addressShowBarcode, Qt::LeftButton, {},
                      QPoint(8, o().addressShowBarcode->height() / 2));
    settle();
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(false));
    EXPECT_TRUE(b->isBarcodeHidden());
    // The undo steps are taken back in turn: hiding, then the move from 1 to 0, then the showing.
    // After the first undo the location must be 0 again, so hiding must not lose where the barcode
    // was.
    undoStep();
    settle();
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(true));
    EXPECT_EQ(b->getBarcodeLocation(), 0);
    undoStep();
    EXPECT_EQ(b->getBarcodeLocation(), 1);
    undoStep();
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(false));
    redoStep();
    EXPECT_EQ(w->isVisibleBarcode(), QVariant(true));

    // A sender's block has no barcode keys at all.
    b->SetToFrom(false);
    EXPECT_FALSE(w->isVisibleBarcode().isValid());
    EXPECT_FALSE(w->isUsaOneCodeBarcodeType().isValid());
}

// Detaching turns the block's barcode into an object of the document in its own right. The test
// follows it through position, moving, undo and redo.
TEST_F(InspectorDocumentSheetTest, DetachedIntelligentMailBarcodeIsAFreeObject)
{
    // The document type decides whether detaching is offered: on a label sheet the value is
    // invalid and the button is off. It is set before the block is added.
    doc()->setDocumentType(documentTypeEnvelope);
    CFTAAddressPanel *b = block(40, 40);
    AComponent *w = wrap(b);
    selectOnly({b});
    w->setValue(QStringLiteral("visibleBarcode"), true);
    w->setValue(QStringLiteral("usaOneCodeBarcodeType"), true);
    endStep();
    // The values were changed through the wrapper and not by the panel, so the block is selected
    // again to bring the button up to date before it is checked.
    selectOnly({b});
    EXPECT_EQ(w->deattacheBarcode(), QVariant(true));
    EXPECT_TRUE(o().addressDeattacheBarcode->isEnabled());
    ASSERT_TRUE(freeBarcodes().empty());
    auto *envelope = dynamic_cast<CFTADocument *>(doc());
    ASSERT_NE(envelope, nullptr);
    // Set on the document itself and before the steps are counted, so it doesn't disturb the count
    // below.
    envelope->mFIMBarcodeVisible = true;
    EXPECT_TRUE(envelope->isFIMBarcodeAllow());

    const int steps = undo().undoCount();
    QTest::mouseClick(o().addressDeattacheBarcode, Qt::LeftButton);
    settle();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("SET_BARCODE_LOCATION")));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    // The block gives up its member and reports its barcode as hidden, the same as after an
    // ordinary hide. What tells the two apart is the new object in the document's list.
    EXPECT_EQ(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
    EXPECT_TRUE(b->isBarcodeHidden());
    const std::vector<CFTABarcode *> free = freeBarcodes();
    ASSERT_EQ(free.size(), 1u);
    CFTABarcode *code = free.front();
    EXPECT_TRUE(code->isUSAOneCodeBarcodeType());
    // 2 stands for the detached place, next to 0 and 1 for the places inside the block.
    EXPECT_EQ(code->GetLocation(), 2);
    // The FIM mark belongs to the envelope, not to where its barcode sits.
    EXPECT_TRUE(envelope->isFIMBarcodeAllow());
    // Its centre: 171 points from the right edge, 22.5 from the bottom edge.
    const double width = doc()->getDocumentSizeX(0, false);
    const double height = doc()->getDocumentSizeY(0, false);
    // The centre is compared, not the origin, because it doesn't depend on the size of the
    // barcode. On a page 684 wide it would lie at 684 - 171 = 513.
    EXPECT_NEAR(code->GetOriginX() + code->GetSizeX() / 2, width - 171.0, 0.01);
    EXPECT_NEAR(code->GetOriginY() + code->GetSizeY() / 2, height - 22.5, 0.01);

    // The free barcode moves as any object does.
    const double x = code->GetOriginX();
    // Selected through objects(), without the panel, as the move needs nothing from it.
    objects()->selectOnly(code);
    objects()->moveSelectedBy(10, -5);
    // Ends the move as a step of its own, so that the next undo takes back the move alone and the
    // one after it reaches the detaching.
    endStep();
    EXPECT_NEAR(code->GetOriginX(), x + 10, 0.01);
    undoStep();

    // One undo brings the barcode back into the block.
    undoStep();
    EXPECT_TRUE(freeBarcodes().empty());
    EXPECT_NE(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
    EXPECT_FALSE(b->isBarcodeHidden());
    // The list is read again after the redo; the pointer from the first detaching is not used
    // here.
    redoStep();
    EXPECT_EQ(freeBarcodes().size(), 1u);
    EXPECT_EQ(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
}

// The page turned from the Orientation pop-up: Width and Height show the turned page at once.
TEST_F(InspectorDocumentSheetTest, SizeFollowsTheOrientation)
{
    panel->changeSheet(QStringLiteral("document"));
    settle();
    QComboBox *orientation = o().docOrientation;
    // Both orientations must be there, as the loop switches between rows 0 and 1.
    ASSERT_GE(orientation->count(), 2);
    // Two rounds turn the page and turn it back, the second starting from the swapped fields.
    for (int round = 0; round < 2; ++round) {
        const QString width = o().docWidth.field->text();
        const QString height = o().docHeight.field->text();
        // On a square page the two texts would be equal and a missing swap would go unnoticed.
        ASSERT_NE(width, height);
        const int other = orientation->currentIndex() == 0 ? 1 : 0;
        orientation->setCurrentIndex(other);
        emit orientation->activated(other);
        settle();
        EXPECT_EQ(o().docWidth.field->text(), height) << round;
        EXPECT_EQ(o().docHeight.field->text(), width) << round;
        endStep();
    }
}

// Checks the sum behind the detached position without a document. The origin is the page size less
// 171 and 22.5, less half the barcode's size.
TEST_F(InspectorDocumentSheetTest, DetachedOriginArithmetic)
{
    // With no size the origin is the centre: 684 - 171 = 513 and 297 - 22.5 = 274.5. A barcode of
    // 200 by 20 moves it by 100 and 10, to 413 and 264.5. On the 100 by 50 page x is 100 - 171 - 5
    // = -76, so the result is not clamped to the page.
    const struct {
        double pw, ph, w, h, x, y;
    } cases[] = {
        {684, 297, 0, 0, 513, 274.5},
        {684, 297, 200, 20, 413, 264.5},
        {100, 50, 10, 10, 100 - 171 - 5, 50 - 22.5 - 5}, // a small page puts it off the left
    };
    for (const auto &c : cases) {
        const QPointF p = AComponent::detachedBarcodeOrigin(c.pw, c.ph, c.w, c.h);
        EXPECT_DOUBLE_EQ(p.x(), c.x);
        EXPECT_DOUBLE_EQ(p.y(), c.y);
    }
}

// panelGroups() works out the groups from the sheet, the fill and the selected wrappers alone, so
// this test needs no panel controls and can cover combinations by table.
TEST_F(InspectorDocumentSheetTest, GroupsOfEachSheet)
{
    auto *counter = new CFTCounterField(nullptr);
    auto *city = new CFTAddressText(true, textCategoryCity, addressTypeWork, nullptr);
    auto *plain = new CFTAddressText(true, textCategoryPlainText, addressTypeWork, nullptr);
    auto *photos = new CFTPhotosTitleField(nullptr);
    auto *iphoto = new CFTiPhotoTitleField(nullptr);
    auto *code = new CFTBarCode(barcodeTypes(0), 10, 10);
    // The input type picks the group between the barcode's head and tail, here the one for a file.
    code->getBarcode()->setInputType(Barcode::InputFile);
    CFTAAddressPanel *b = block();
    // The casts give the list one element type; without them the compiler can't deduce it from
    // pointers to different classes.
    for (CFTComponent *c : {static_cast<CFTComponent *>(counter), static_cast<CFTComponent *>(city),
                            static_cast<CFTComponent *>(plain), static_cast<CFTComponent *>(photos),
                            static_cast<CFTComponent *>(iphoto), static_cast<CFTComponent *>(code)}) {
        doc()->AddObject(c, 0, false, false);
    }
    // Keeps the order of the objects, which matters below: with several text fields the last one
    // decides the group.
    const auto w = [this](std::initializer_list<CFTComponent *> objects) {
        QList<CComponent *> l;
        for (CFTComponent *c : objects) {
            l << wrap(c);
        }
        return l;
    };
    const QString text = QStringLiteral("text");
    // The fill is left invalid where the sheet doesn't use it. Counter then plain text gives the
    // text group, while the reverse order gives the counter group. A mixed fill falls back to the
    // groups of a colour fill. An unknown fill such as 7 gives an empty list, without even the
    // line and shadow groups.
    const struct {
        const char *name;
        QString sheet;
        QVariant fill;
        QList<CComponent *> selected;
        QStringList groups;
    } cases[] = {
        {"document", QStringLiteral("document"), {}, {}, {"documentView"}},
        {"barcode from a file", text, {}, w({code}),
         {"barcodeHeadView", "barcodeFileView", "barcodeTailView", "textView"}},
        {"address block", text, {}, w({b}), {"addressPanelView", "textView"}},
        {"contact field last", text, {}, w({counter, city}),
         {"textFieldsHeaderView", "textFieldsAddressView", "textView"}},
        {"plain text last", text, {}, w({counter, plain}),
         {"textFieldsHeaderView", "textFieldsTextView", "textView"}},
        {"counter last", text, {}, w({plain, counter}),
         {"textFieldsHeaderView", "textFieldsCounterView", "textView"}},
        {"iPhoto titles", text, {}, w({iphoto}),
         {"textFieldsHeaderView", "textFieldsFromFileView", "textView"}},
        // The Photos title field has its group as the other title fields do.
        {"Photos titles", text, {}, w({photos}),
         {"textFieldsHeaderView", "textFieldsFromFileView", "textView"}},
        {"nothing", text, {}, {}, {"addressPanelView", "textView"}},
        {"colour fill", QStringLiteral("graphic"), 0, {},
         {"fillHeaderView", "fillColorView", "lineView", "shadowView"}},
        {"mixed fill", QStringLiteral("graphic"), QVariant::fromValue(KeyValueMarker::MultipleValues),
         {}, {"fillHeaderView", "fillColorView", "lineView", "shadowView"}},
        {"radial fill", QStringLiteral("graphic"), 3, {},
         {"fillHeaderView", "fillGradHeadView", "fillGradRadialView", "fillGradTailView",
          "lineView", "shadowView"}},
        {"unknown fill", QStringLiteral("graphic"), 7, {}, {}},
        {"unknown sheet", QStringLiteral("nonsense"), {}, {}, {}},
    };
    // The lists are compared with their order, so a group in the wrong place fails as well as a
    // missing one.
    for (const auto &c : cases) {
        EXPECT_EQ(panelGroups(c.sheet, c.fill, c.selected), c.groups) << c.name;
    }
}

// Checks the type number each kind of text reports, then changes a field's kind through the same
// key.
TEST_F(InspectorDocumentSheetTest, FieldKindsOfTexts)
{
    auto *city = new CFTAddressText(true, textCategoryCity, addressTypeWork, nullptr);
    auto *counter = new CFTCounterField(nullptr);
    auto *plain = new CFTAddressText(true, textCategoryPlainText, addressTypeWork, nullptr);
    CFTComponent *shape = box(0, 0, 10, 10);
    for (CFTComponent *c : {static_cast<CFTComponent *>(city), static_cast<CFTComponent *>(counter),
                            static_cast<CFTComponent *>(plain)}) {
        doc()->AddObject(c, 0, false, false);
    }
    // A contact field has type 135 and also names its category. A counter (25) and plain text
    // (128) have a type but no category, and a shape, being no text, has neither.
    const struct {
        CFTComponent *object;
        QVariant type, field;
    } cases[] = {
        {city, 135, textCategoryCity},
        {counter, 25, {}},
        {plain, 128, {}},
        {shape, {}, {}},
    };
    for (const auto &c : cases) {
        AComponent *w = wrap(c.object);
        EXPECT_EQ(w->textFieldType(), c.type);
        EXPECT_EQ(w->textFieldAddressFieldType(), c.field);
    }

    // "Personal Data" for a field that shows a contact field changes nothing; "Counter" turns
    // it into a counter in one step, which undo takes back.
    AComponent *w = wrap(city);
    const int steps = undo().undoCount();
    w->setValue(QStringLiteral("textFieldType"), 135);
    EXPECT_EQ(undo().undoCount(), steps);
    w->setValue(QStringLiteral("textFieldType"), 25);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_CATEGORY")));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    // The wrapper was made for the city field. After the change it refers to the object that took
    // the field's place, so it can be used further without wrapping again.
    EXPECT_NE(w->isCounter(), nullptr) << "the wrapper stands for the new counter";
    undoStep();
    // The search is by pointer: undo must put back the very same city object, not an equal new
    // one. The object therefore has to stay alive while the counter replaces it.
    const auto objects = list();
    EXPECT_NE(std::find(objects.begin(), objects.end(), city), objects.end());
}

// Saves two pictures of the panel beside the test program for looking at, and checks the controls
// and the preview's pixels on the way.
TEST_F(InspectorDocumentSheetTest, SheetAsSeen)
{
    doc()->setDocumentType(documentTypeEnvelope);
    CFTAAddressPanel *b = block(40, 40);
    wrap(b)->setValue(QStringLiteral("visibleBarcode"), true);
    endStep();
    selectOnly({b});
    ASSERT_EQ(panel->selectedSheet(), QStringLiteral("text"));
    EXPECT_TRUE(o().addressPanelView->isVisible());
    EXPECT_EQ(o().addressBarcodeLocation->currentIndex(), 1);
    EXPECT_EQ(o().addressUSABarcodeType->currentIndex(), 0);
    EXPECT_EQ(o().addressRefersTo->currentIndex(), 1) << "a recipient block";
    // At least 280 wide, or wider if the contents need it: a minimum of 250 gives 280, one of 310
    // gives 310.
    panel->window()->resize(std::max(280, panel->window()->minimumSizeHint().width()),
                            panel->window()->height());
    settle();
    panel->window()->grab().toImage().save(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/inspector-address-group.png"));
    panel->changeSheet(QStringLiteral("document"));
    settle();
    EXPECT_TRUE(o().documentView->isVisible());
    EXPECT_FALSE(o().addressPanelView->isVisible()) << "not on the Document sheet";
    EXPECT_FALSE(o().docPreview->pixmap().isNull());

    const QImage shot = panel->window()->grab().toImage();
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/inspector-document-sheet.png");
    shot.save(out);
    // The preview draws the page: some white and some label colour inside it.
    const QRect r(o().docPreview->mapTo(panel->window(), QPoint(0, 0)), o().docPreview->size());
    // The picture is of the whole window, so the preview's rectangle is first mapped to window
    // coordinates and the pixels are counted inside it.
    int white = 0;
    int label = 0;
    for (int y = r.top(); y < r.bottom(); ++y) {
        for (int x = r.left(); x < r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            white += c == QColor(Qt::white);
            // A pixel counts as label colour when its blue exceeds its red by more than 15. Grey
            // has equal parts and doesn't count, and neither does white, so no pixel adds to both
            // counts.
            label += c.blue() > c.red() + 15;
        }
    }
    EXPECT_GT(white + label, 100);

    // Only the side a roll runs along can be typed.
    const struct {
        // 0 is no roll, so neither side can be typed; with 1 the width can be typed, with 2 the
        // height.
        int continuous;
        bool width, height;
    } rolls[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto &r : rolls) {
        // This goes straight to the document and the panel isn't told, so it is asked for a
        // refresh, and settle() lets the refresh happen before the fields are read.
        document->appDocument()->SetContinuous(r.continuous);
        panel->setNeedsRefresh();
        settle();
        EXPECT_EQ(o().docWidth.field->isEnabled(), r.width) << r.continuous;
        EXPECT_EQ(o().docWidth.stepper->isEnabled(), r.width) << r.continuous;
        EXPECT_EQ(o().docHeight.field->isEnabled(), r.height) << r.continuous;
    }
}

// Covers two changes that refill a block from a contact: which of the contact's addresses is
// preferred, and whether the block stands for the recipient or the sender.
TEST_F(InspectorDocumentSheetTest, PreferredAddressAndRoleRefillTheBlock)
{
    Person person;
    // Both addresses have the same first name but different cities, so the city shown tells which
    // address was used.
    for (const auto &[kind, city] : {std::pair{addressTypeWork, QStringLiteral("Springfield")},
                                     std::pair{addressTypeHome, QStringLiteral("Shelbyville")}}) {
        ASSERT_TRUE(setStringForPersonCategory(&person, city, kind, textCategoryCity));
        ASSERT_TRUE(setStringForPersonCategory(&person, QStringLiteral("Ada"), kind,
                                               textCategoryFirstName));
    }
    document->setCurrentPerson(person, true, true, true);
    CFTAAddressPanel *b = block();
    // The block was added after the person was set, so its texts are filled in explicitly here.
    document->updateObjectsText({b}, document->currentPerson(true), true);
    // Looks the field up anew on each call, since a refill may change the block's members. A block
    // without a city line gives an empty string.
    const auto city = [b] {
        const CFTText *field = b->getAddressComponentWithTextCategory(textCategoryCity);
        return field ? field->GetTextData() : QString();
    };
    AComponent *w = wrap(b);
    selectOnly({b});
    ASSERT_EQ(w->preferredAddress(), QVariant(int(addressTypeWork)));
    EXPECT_EQ(city(), QStringLiteral("Springfield"));

    // "Home" from the panel's pop-up.
    const int home = o().addressPreferred->findData(int(addressTypeHome));
    // The row was found by the address type it carries, not by its title; -1 would mean the pop-up
    // doesn't offer it.
    ASSERT_GE(home, 0);
    o().addressPreferred->setCurrentIndex(home);
    emit o().addressPreferred->activated(home);
    settle();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_PREFERRED")));
    EXPECT_EQ(city(), QStringLiteral("Shelbyville"));
    // One undo has to restore both the preference and the texts that were filled in because of it.
    undoStep();
    EXPECT_EQ(w->preferredAddress(), QVariant(int(addressTypeWork)));
    EXPECT_EQ(city(), QStringLiteral("Springfield"));

    // The role: the sender has no contact here, so the block keeps its texts; the notices
    // come in order and one undo brings the recipient back.
    QStringList notices;
    NotificationCenter &center = NotificationCenter::shared();
    // The observers note the names in the order in which the notices arrive. They write to a local
    // list by reference, so they must not outlive this test.
    const auto t1 = center.addObserver(QStringLiteral("Change Address Selection Notification"),
                                       nullptr, [&](const Notification &) {
                                           notices << QStringLiteral("address");
                                       });
    const auto t2 = center.addObserver(QStringLiteral("Change Selection Notification"), nullptr,
                                       [&](const Notification &) {
                                           notices << QStringLiteral("selection");
                                       });
    w->setValue(QStringLiteral("addressRefersTo"), false);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_PREFERRED")));
    EXPECT_FALSE(b->GetToFrom());
    // The length is checked before the first two notices are compared. More may follow, and their
    // number is left open.
    ASSERT_GE(notices.size(), 2);
    EXPECT_EQ(notices.mid(0, 2), (QStringList{"address", "selection"}));
    undoStep();
    EXPECT_TRUE(b->GetToFrom());
    // The centre is shared and outlives the test, so the observers are removed before the list
    // they write to is gone.
    center.removeObserver(t1);
    center.removeObserver(t2);
}

namespace {

// Takes the place of the program's presenter while a test runs. It records what would have been
// shown, so that a test can check the request and give the answer itself without a modal window.
class AlertsOnly : public ModalPresenter
{
public:
    // The request is noted in both modes. With realAlerts the callback moves on to the program's
    // own presenter and the user's key or click answers it; otherwise it is kept in dones until
    // the test calls it. It is handed on once, hence the early return.
    void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        if (realAlerts) {
            ModalPresenter::windows().presentAlert(window, request, std::move(done));
            return;
        }
        dones << std::move(done);
    }
    // The dialog is noted but not shown, and its callback is not called, so a test sees that a
    // sheet was asked for without having to close one.
    void presentSheet(QDialog *dialog, SheetDone) override { sheets << dialog; }
    bool realAlerts = false; // alerts shown as the program shows them
    // Alerts and callbacks share an index as long as realAlerts is off. With it on, dones stays
    // empty.
    QList<AlertRequest> alerts;
    QList<AlertDone> dones;
    QList<QDialog *> sheets;
};

// The set-up question as the program shows it: Escape and its close button take "Ignore" (no
// settings sheet), Return takes "Open Preferences…".
TEST_F(InspectorDocumentSheetTest, IntelligentMailSetUpAlertKeys)
{
    AlertsOnly presenter;
    presenter.realAlerts = true;
    // The presenter is a local object installed for the whole program, so it is taken out again at
    // the end of the test.
    ModalPresenter::setCurrent(&presenter);
    // The identifier is a setting outside the document. It is kept here and put back at the end,
    // so that other tests find it unchanged.
    const QString kept = CAEnvironment::oneCodeMailerIdentifier();
    CAEnvironment::setOneCodeMailerIdentifier(QStringLiteral("000000000"));
    const struct {
        const char *what;
        int key; // 0: the window's close button
        bool opensSettings;
    } cases[] = {{"Escape", Qt::Key_Escape, false}, {"close button", 0, false},
                 {"Return", Qt::Key_Return, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count below belongs to this case alone.
        presenter.sheets.clear();
        // Each case starts with a new block whose barcode is still hidden, so the click below
        // switches it on. The earlier blocks stay in the document but are no longer selected.
        CFTAAddressPanel *b = block();
        wrap(b);
        selectOnly({b});
        QTest::mouseClick(o().addressShowBarcode, Qt::LeftButton, {},
                          QPoint(8, o().addressShowBarcode->height() / 2));
        settle();
        QComboBox *type = o().addressUSABarcodeType;
        const int intelligent = type->findText(QStringLiteral("Intelligent Mail"));
        ASSERT_GE(intelligent, 0);
        type->setCurrentIndex(intelligent);
        emit type->activated(intelligent);
        settle();
        // Becomes null by itself if the box is deleted when it closes, which keeps the check after
        // the key press valid.
        QPointer<QMessageBox> box;
        // A box from an earlier case may still be a child of the window after it was closed, so
        // the visible one is looked for.
        for (QMessageBox *shown : window->window()->findChildren<QMessageBox *>()) {
            if (shown->isVisible()) {
                box = shown;
            }
        }
        ASSERT_NE(box, nullptr);
        // Waits until the box is really on the screen before a key is sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        if (c.key) {
            QTest::keyClick(box, Qt::Key(c.key));
        } else {
            box->close();
        }
        settle();
        // Closed means either deleted or merely hidden; which of the two happens is left open.
        EXPECT_TRUE(!box || !box->isVisible());
        EXPECT_EQ(presenter.sheets.size(), c.opensSettings ? 1 : 0);
        // The sheets are reached through a const view, so that the loop doesn't make Qt copy the
        // list.
        for (QDialog *sheet : std::as_const(presenter.sheets)) {
            sheet->hide();
        }
    }
    CAEnvironment::setOneCodeMailerIdentifier(kept);
    ModalPresenter::setCurrent(nullptr);
}

// Switching a block's US barcode to Intelligent Mail without a Mailer ID asks for the set-up;
// "Open Preferences…" opens the Intelligent Mail settings. With a Mailer ID nothing is asked.
TEST_F(InspectorDocumentSheetTest, IntelligentMailWithoutAMailerIdAsksForTheSetUp)
{
    // realAlerts stays off here, so no box appears and the test answers through the recorded
    // callback.
    AlertsOnly presenter;
    ModalPresenter::setCurrent(&presenter);
    const QString kept = CAEnvironment::oneCodeMailerIdentifier();
    // Covers both outcomes in one test; the presenter's lists are emptied at the start of each
    // round.
    for (const QString &mailer : {QStringLiteral("000000000"), QStringLiteral("123456")}) {
        SCOPED_TRACE(mailer.toStdString());
        CAEnvironment::setOneCodeMailerIdentifier(mailer);
        presenter.alerts.clear();
        presenter.dones.clear();
        presenter.sheets.clear();
        CFTAAddressPanel *b = block();
        wrap(b);
        selectOnly({b});
        QTest::mouseClick(o().addressShowBarcode, Qt::LeftButton, {},
                          QPoint(8, o().addressShowBarcode->height() / 2));
        settle();
        QComboBox *type = o().addressUSABarcodeType;
        const int intelligent = type->findText(QStringLiteral("Intelligent Mail"));
        ASSERT_GE(intelligent, 0);
        type->setCurrentIndex(intelligent);
        emit type->activated(intelligent);
        settle();
        // "123456" reads as a number other than zero, so this round ends once it is clear that no
        // alert was asked for.
        if (mailer.toLongLong() != 0) {
            EXPECT_TRUE(presenter.alerts.isEmpty());
            continue;
        }
        // Stops the test if there isn't exactly one alert, as the lines below take the first entry
        // of the lists.
        ASSERT_EQ(presenter.alerts.size(), 1);
        EXPECT_EQ(presenter.alerts.first().message,
                  QStringLiteral("Initial setup is required before using Intelligent Mail barcode."));
        ASSERT_EQ(presenter.alerts.first().buttons.size(), 2);
        AlertAnswer open;
        // Buttons are numbered in the order of the request, so 0 is the first one, the one that
        // opens the settings.
        open.button = 0;
        // Calling the kept callback is what pressing the button would do. The sheet is expected as
        // soon as it returns, without running events in between.
        presenter.dones.first()(open);
        ASSERT_EQ(presenter.sheets.size(), 1);
        EXPECT_NE(qobject_cast<CAOneCodeSettingsSheet *>(presenter.sheets.first()), nullptr);
    }
    CAEnvironment::setOneCodeMailerIdentifier(kept);
    ModalPresenter::setCurrent(nullptr);
}

} // namespace
