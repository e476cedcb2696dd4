// The Text sheet's merge-field and address-block groups on a real document window: a text made
// a counter and its numbers typed (each one undo step, 64-bit starts kept), the groups shown
// for each selection, the contact-field pop-up, the titles of a photo-title field, and the
// capitalisation of an address block.
#include "CommandsTestSupport.h"

#include "AComponent.h"
#include "ActionTarget.h"
#include "Barcode.h"
#include "CADocView.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTAddressText.h"
#include "CFTBarCode.h"
#include "CFTCircleText.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTPhotosTitleField.h"
#include "CFTTextExt.h"
#include "InspectorController.h"
#include "PanelControls.h"
#include "Strings.h"
#include "TextCategory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <functional>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

class InspectorFieldGroupsTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        AComponent::install();
        CommandsFixture::SetUp();
        panel = std::make_unique<InspectorController>();
        panel->window();
        panel->setMainWindowController(window.get(), &undo());
        panel->changeSheet(QStringLiteral("text"));
        settle();
    }
    void TearDown() override
    {
        panel.reset();
        CommandsFixture::TearDown();
        CComponent::setComponentMaker({});
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    void selectOnly(const commandstest::List &objects)
    {
        CommandsFixture::selectOnly(objects);
        window->docView()->selectionChanged();
        settle();
    }
    // A text as the text tool makes it.
    CFTAddressText *plainText(double y = 20)
    {
        auto *t = new CFTAddressText(120, 30, textCategoryStreet, &doc()->mDefComponentText);
        t->SetTextCategory(textCategoryPlainText);
        t->SetOrigin(20, y);
        doc()->AddObject(t, 0, false, false);
        return t;
    }
    CFTAAddressPanel *block()
    {
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
        EXPECT_NE(format, nullptr);
        auto *b = new CFTAAddressPanel(true, format.get(), nullptr);
        b->SetOrigin(20, 60);
        doc()->AddObject(b, 0, false, false);
        return b;
    }
    AComponent *wrap(CFTComponent *object)
    {
        auto *w = qobject_cast<AComponent *>(CComponent::componentWithFTComponent(object));
        w->setDocument(document.get());
        return w;
    }
    // Types into a field as a user does: select all, type, Return.
    void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        endStep();
    }
    void choose(QComboBox *combo, const QVariant &id)
    {
        const int index = combo->findData(id);
        ASSERT_GE(index, 0) << id.toString().toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        settle();
        endStep();
    }
    // The names of the shown groups, top to bottom.
    QStringList shownGroups()
    {
        const InspectorController::Outlets &all = panel->outlets();
        const InspectorController::TextOutlets &t = all.text;
        const std::pair<QWidget *, const char *> groups[] = {
            {all.addressPanelView, "addressPanelView"},
            {t.fieldsHeaderView, "textFieldsHeaderView"},
            {t.fieldsTextView, "textFieldsTextView"},
            {t.fieldsAddressView, "textFieldsAddressView"},
            {t.fieldsCounterView, "textFieldsCounterView"},
            {t.fieldsFromFileView, "textFieldsFromFileView"},
            {t.barcodeHeadView, "barcodeHeadView"},
            {t.barcodeValueView, "barcodeValueView"},
            {t.barcodeFileView, "barcodeFileView"},
            {t.barcodeCounterView, "barcodeCounterView"},
            {t.barcodeTailView, "barcodeTailView"},
            {t.formatView, "textView"},
        };
        QList<std::pair<int, QString>> shown;
        for (const auto &[view, name] : groups) {
            if (view->isVisible()) {
                shown.append({view->mapTo(panel->window(), QPoint(0, 0)).y(), QString::fromLatin1(name)});
            }
        }
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList names;
        for (const auto &s : shown) {
            names << s.second;
        }
        return names;
    }
    const InspectorController::TextOutlets &o() { return panel->outlets().text; }

    std::unique_ptr<InspectorController> panel;
};

} // namespace

TEST_F(InspectorFieldGroupsTest, TextMadeACounterAndItsNumbersTypedEachOneStep)
{
    CFTAddressText *text = plainText();
    selectOnly({text});
    EXPECT_EQ(shownGroups(), (QStringList{"textFieldsHeaderView", "textFieldsTextView", "textView"}));
    EXPECT_EQ(o().fieldType->currentData(), QVariant(textCategoryPlainText));

    // "Counter" in the field-kind pop-up: the text becomes a counter, and the counter group shows.
    choose(o().fieldType, textCategoryCounter);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_CATEGORY")));
    // The document holds a counter in the text's place.
    CFTCounterField *counter = nullptr;
    for (CFTComponent *c : list()) {
        counter = counter ? counter : dynamic_cast<CFTCounterField *>(c);
    }
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(shownGroups(),
              (QStringList{"textFieldsHeaderView", "textFieldsCounterView", "textView"}));

    const int before = undo().undoCount();
    type(o().fieldCounterStart.field, QStringLiteral("1001"));
    type(o().fieldCounterIncrement.field, QStringLiteral("5"));
    type(o().fieldCounterDigits.field, QStringLiteral("4"));
    EXPECT_EQ(undo().undoCount(), before + 3) << "one step each";
    EXPECT_EQ(stepName(), Strings::cc(QStringLiteral("Set Lable")));
    EXPECT_EQ(counter->counterStart(), 1001);
    EXPECT_EQ(counter->counterIncrement(), 5);
    EXPECT_EQ(counter->counterQtyDigits(), 4);

    // Undo takes them back one by one, and the fields follow.
    const struct {
        qint64 start, increment;
        int digits;
    } undone[] = {{1001, 5, 1}, {1001, 1, 1}, {1, 1, 1}};
    for (const auto &u : undone) {
        undoStep();
        panel->setNeedsRefresh();
        settle();
        EXPECT_EQ(counter->counterStart(), u.start);
        EXPECT_EQ(counter->counterIncrement(), u.increment);
        EXPECT_EQ(counter->counterQtyDigits(), u.digits);
        EXPECT_EQ(o().fieldCounterStart.field->text(), QString::number(u.start));
        EXPECT_EQ(o().fieldCounterDigits.field->text(), QString::number(u.digits));
    }
    // And the stepper is one step too.
    o().fieldCounterIncrement.stepper->stepUp();
    settle();
    EXPECT_EQ(counter->counterIncrement(), 2);
    undoStep();

    // Undoing the kind brings the text back, still selected, with its groups.
    undoStep();
    settle();
    const auto objects = list();
    EXPECT_NE(std::find(objects.begin(), objects.end(), text), objects.end());
    EXPECT_EQ(std::find(objects.begin(), objects.end(), counter), objects.end());
    EXPECT_EQ(shownGroups(), (QStringList{"textFieldsHeaderView", "textFieldsTextView", "textView"}));
    redoStep();
    settle();
    EXPECT_EQ(shownGroups(),
              (QStringList{"textFieldsHeaderView", "textFieldsCounterView", "textView"}));
}

TEST_F(InspectorFieldGroupsTest, CounterNumbersKeepTheirRangeAndLimits)
{
    auto *counter = new CFTCounterField(&doc()->mDefComponentText);
    doc()->AddObject(counter, 0, false, false);
    selectOnly({counter});
    const QString big = QString::number(5'000'000'000LL); // above 2^32
    const struct {
        const char *name;
        int which; // 0 start, 1 increment, 2 digits
        QString typed;
        qint64 kept;
        QString shown;
    } cases[] = {
        {"start above 2^32", 0, big, 5'000'000'000LL, big},
        {"negative start", 0, QStringLiteral("-12"), -12, QStringLiteral("-12")},
        {"negative increment", 1, QStringLiteral("-3"), -3, QStringLiteral("-3")},
        {"digits", 2, QStringLiteral("6"), 6, QStringLiteral("6")},
        {"digits below 1 become 1", 2, QStringLiteral("0"), 1, QStringLiteral("1")},
        {"digits", 2, QStringLiteral("6"), 6, QStringLiteral("6")},
        {"negative digits become 1", 2, QStringLiteral("-4"), 1, QStringLiteral("1")},
        {"not a number refused", 0, QStringLiteral("abc"), -12, QStringLiteral("-12")},
    };
    for (const auto &c : cases) {
        const InspectorController::Group &g = c.which == 0   ? o().fieldCounterStart
                                              : c.which == 1 ? o().fieldCounterIncrement
                                                             : o().fieldCounterDigits;
        type(g.field, c.typed);
        panel->setNeedsRefresh();
        settle();
        const qint64 value = c.which == 0   ? counter->counterStart()
                             : c.which == 1 ? counter->counterIncrement()
                                            : counter->counterQtyDigits();
        EXPECT_EQ(value, c.kept) << c.name;
        EXPECT_EQ(g.field->text(), c.shown) << c.name;
        EXPECT_EQ(panel->outlets().refusalView->isVisible(), QString(c.name).contains("refused"))
            << c.name;
    }
    // The big start survives a new selection round too.
    selectOnly({});
    selectOnly({counter});
    EXPECT_EQ(counter->counterStart(), -12);
}

TEST_F(InspectorFieldGroupsTest, GroupsShownForEachSelection)
{
    CFTAddressText *plain = plainText();
    auto *city = new CFTAddressText(true, textCategoryCity, addressTypeWork, nullptr);
    auto *counter = new CFTCounterField(nullptr);
    auto *file = new CFTFileField(nullptr);
    auto *photos = new CFTPhotosTitleField(nullptr);
    auto *code = new CFTBarCode(CFTBarCode::kCode39, 10, 10);
    CFTComponent *shape = box(150, 20, 40, 30);
    auto *circle = new CFTCircleText(200, 20, 60, 60, nullptr);
    auto *frame = new CFTTextExt(20, 120, 100, 50);
    for (CFTComponent *c : {static_cast<CFTComponent *>(city), static_cast<CFTComponent *>(counter),
                            static_cast<CFTComponent *>(file), static_cast<CFTComponent *>(photos),
                            static_cast<CFTComponent *>(code), static_cast<CFTComponent *>(circle),
                            static_cast<CFTComponent *>(frame)}) {
        doc()->AddObject(c, 0, false, false);
    }
    CFTAAddressPanel *b = block();
    const QStringList text{"textView"};
    const struct {
        const char *name;
        commandstest::List selection;
        QStringList groups;
        bool titles; // the titles list instead of the data-file controls
    } cases[] = {
        {"plain text", {plain}, QStringList{"textFieldsHeaderView", "textFieldsTextView"} + text},
        {"contact field", {city}, QStringList{"textFieldsHeaderView", "textFieldsAddressView"} + text},
        {"counter", {counter}, QStringList{"textFieldsHeaderView", "textFieldsCounterView"} + text},
        {"data file", {file}, QStringList{"textFieldsHeaderView", "textFieldsFromFileView"} + text},
        {"Photos titles", {photos},
         QStringList{"textFieldsHeaderView", "textFieldsFromFileView"} + text, true},
        {"counter then contact field", {counter, city},
         QStringList{"textFieldsHeaderView", "textFieldsAddressView"} + text},
        {"address block", {b}, QStringList{"addressPanelView"} + text},
        {"barcode", {code},
         QStringList{"barcodeHeadView", "barcodeValueView", "barcodeTailView"} + text},
        {"block then counter", {b, counter},
         QStringList{"textFieldsHeaderView", "textFieldsCounterView"} + text},
        // The address-block group only for address blocks (and with nothing selected).
        {"a shape", {shape}, text},
        {"circular text", {circle}, text},
        {"text box", {frame}, text},
        {"text box then block", {frame, b}, QStringList{"addressPanelView"} + text},
        {"nothing", {}, QStringList{"addressPanelView"} + text},
    };
    const QPoint corner = panel->window()->pos();
    for (const auto &c : cases) {
        selectOnly(c.selection);
        EXPECT_EQ(shownGroups(), c.groups) << c.name;
        // The window fits the groups, nothing squeezed (or as tall as the screen, the sheet
        // scrolling), its top-left corner in place.
        EXPECT_TRUE(panel->window()->height() >= panel->window()->sizeHint().height() ||
                    panel->window()->frameGeometry().height() >=
                        panel->window()->screen()->availableGeometry().height())
            << c.name;
        EXPECT_EQ(panel->window()->pos(), corner) << c.name;
        if (c.groups.contains(QStringLiteral("textFieldsFromFileView"))) {
            EXPECT_EQ(o().titlesBox->isVisible(), c.titles) << c.name;
            EXPECT_EQ(o().fileFieldBox->isVisible(), !c.titles) << c.name;
        }
    }
    // With nothing selected the block's field menu is off.
    EXPECT_FALSE(panel->outlets().addressOnOffFields->isEnabled());
    EXPECT_FALSE(panel->outlets().addressDeattacheBarcode->isEnabled());
}

TEST_F(InspectorFieldGroupsTest, ContactFieldPopUpAndPhotoTitles)
{
    // The gaps of the contact-field list are separators, and the pop-up shows the field.
    int gaps = 0;
    for (const QVariant &entry : AComponent::textFieldAddressFieldTypes()) {
        gaps += !entry.isValid() || entry.isNull();
    }
    EXPECT_EQ(gaps, 7);
    int separators = 0;
    for (int i = 0; i < o().fieldAddressType->count(); ++i) {
        separators += o().fieldAddressType->itemData(i, Qt::AccessibleDescriptionRole) ==
                      QLatin1String("separator");
    }
    EXPECT_EQ(separators, gaps);
    auto *city = new CFTAddressText(true, textCategoryCity, addressTypeWork, nullptr);
    doc()->AddObject(city, 0, false, false);
    selectOnly({city});
    EXPECT_EQ(o().fieldAddressType->currentData(), QVariant(textCategoryCity));
    EXPECT_EQ(o().fieldRefersTo->currentData(), QVariant(true));
    // Choosing another contact field changes the text's category in one step.
    choose(o().fieldAddressType, textCategoryCompany);
    EXPECT_EQ(city->GetTextCategory(), textCategoryCompany);
    undoStep();
    EXPECT_EQ(city->GetTextCategory(), textCategoryCity);

    // A photo-title field lists its titles, and a new list shows at once.
    auto *photos = new CFTPhotosTitleField(nullptr);
    doc()->AddObject(photos, 0, false, false);
    selectOnly({photos});
    EXPECT_EQ(o().titles->count(), 0);
    wrap(photos)->setValue(QStringLiteral("photosTitleDataArray"),
                           QStringList{"Beach", "Harbour", "Lighthouse"});
    settle();
    ASSERT_EQ(o().titles->count(), 3);
    EXPECT_EQ(o().titles->item(1)->text(), QStringLiteral("Harbour"));
    // No picture library on this system answers the import command.
    EXPECT_FALSE(o().titlesChoose->isEnabled());
}

// A text made a photo-title field of each library through the field-kind pop-up: the field
// takes the text's place with the titles group, the pop-up names its kind, undo brings the
// text back.
TEST_F(InspectorFieldGroupsTest, TextMadeAPhotoTitleFieldOfEachLibrary)
{
    const struct {
        int category;
        const char *title;
        std::function<bool(const CComponent *)> is;
    } kinds[] = {{textCategoryPhotosTitle, "Photos Title",
                  [](const CComponent *w) { return w->isPhotosTitle() != nullptr; }},
                 {textCategoryIPhotoTitle, "iPhoto Title",
                  [](const CComponent *w) { return w->isiPhotoTitle() != nullptr; }},
                 {textCategoryApertureTitle, "Aperture Title",
                  [](const CComponent *w) { return w->isApertureTitle() != nullptr; }}};
    CFTAddressText *text = plainText();
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.title);
        selectOnly({text});
        const int index = o().fieldType->findData(kind.category);
        ASSERT_GE(index, 0) << "the pop-up offers the kind";
        EXPECT_EQ(o().fieldType->itemText(index), Strings::cc(QString::fromLatin1(kind.title)));
        choose(o().fieldType, kind.category);
        EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_CATEGORY")));
        CFTComponent *field = nullptr;
        for (CFTComponent *c : list()) {
            field = c != text && c->GetTextCategory() == kind.category ? c : field;
        }
        ASSERT_NE(field, nullptr) << "a field of the kind stands in the text's place";
        EXPECT_TRUE(kind.is(wrap(field)));
        EXPECT_EQ(shownGroups(), (QStringList{"textFieldsHeaderView", "textFieldsFromFileView",
                                              "textView"}));
        EXPECT_TRUE(o().titlesBox->isVisible());
        EXPECT_EQ(o().fieldType->currentData(), QVariant(kind.category));
        undoStep();
        settle();
        const auto objects = list();
        EXPECT_NE(std::find(objects.begin(), objects.end(), text), objects.end());
        EXPECT_EQ(std::find(objects.begin(), objects.end(), field), objects.end());
    }
}

TEST_F(InspectorFieldGroupsTest, AddressBlockCapitalisationIsOneStepPerBlock)
{
    CFTAAddressPanel *b = block();
    AComponent *w = wrap(b);
    std::vector<CFTText *> members;
    b->initEnumerator();
    while (CFTText *m = b->getNextAddressComponent()) {
        members.push_back(m);
    }
    ASSERT_GE(members.size(), 3u);
    // One field capitalised differently before: undo must give it back as it was.
    members[1]->setTextCapitalization(4);
    selectOnly({b});
    EXPECT_EQ(shownGroups(), (QStringList{"addressPanelView", "textView"}));
    EXPECT_TRUE(o().uppercase->isEnabled());
    const int steps = undo().undoCount();
    o().uppercase->click();
    settle();
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_CAPITALIZATION")));
    EXPECT_EQ(undo().undoCount(), steps + 1);
    for (CFTText *m : members) {
        EXPECT_EQ(m->textCapitalization(), 1);
    }
    EXPECT_EQ(w->textUppercase(), QVariant(1));
    EXPECT_TRUE(o().uppercase->isChecked());
    // Undo and redo, several rounds: the fields go back and forth together.
    for (int round = 0; round < 4; ++round) {
        undoStep();
        EXPECT_EQ(members[0]->textCapitalization(), 0) << round;
        EXPECT_EQ(members[1]->textCapitalization(), 4) << round;
        EXPECT_EQ(undo().undoCount(), steps) << round;
        redoStep();
        EXPECT_EQ(members[0]->textCapitalization(), 1) << round;
        EXPECT_EQ(members[1]->textCapitalization(), 1) << round;
        EXPECT_EQ(undo().undoCount(), steps + 1) << round;
    }
}

// "Show postal barcode" and the drawing agree: a new block made with its barcode shows the
// switch on; unticking takes the barcode away, ticking brings it back.
TEST_F(InspectorFieldGroupsTest, ShowPostalBarcodeSaysWhatIsDrawn)
{
    const std::unique_ptr<CAddressFormat> format =
        CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            QStringLiteral("name_company"), QStringLiteral("us"), true, 1);
    ASSERT_NE(format, nullptr);
    auto *b = new CFTAAddressPanel(true, format.get(), nullptr);
    b->SetOrigin(20, 60);
    doc()->AddObject(b, 0, false, false);
    ASSERT_NE(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
    selectOnly({b});
    QCheckBox *show = panel->outlets().addressShowBarcode;
    EXPECT_TRUE(show->isChecked());
    for (const bool on : {false, true}) {
        show->click();
        settle();
        endStep();
        settle();
        EXPECT_EQ(show->isChecked(), on);
        EXPECT_EQ(b->GetObjectForTextCategory(textCategoryBarcode) != nullptr, on);
    }
}

// A command of any menu that changes the selected block is followed by the panel: after
// Format > Country > Germany the block has no US barcode and the panel no longer offers one
// nor its detaching.
TEST_F(InspectorFieldGroupsTest, PanelFollowsTheBlockAfterAMenuCommand)
{
    doc()->setDocumentType(documentTypeEnvelope);
    window->router()->perform(item(QStringLiteral("addressTo:")));
    endStep();
    settle();
    auto *b = dynamic_cast<CFTAAddressPanel *>(list().front());
    ASSERT_NE(b, nullptr);
    selectOnly({b});
    const InspectorController::Outlets &all = panel->outlets();
    const auto country = [&](const char *code) {
        QAction *chosen = nullptr;
        for (QAction *a : window->mainMenu()->actions(QStringLiteral("changeCountryWithMenu:"))) {
            if (actionRepresentedObject(a).toString() == QLatin1String(code)) {
                chosen = a;
            }
        }
        ASSERT_NE(chosen, nullptr) << code;
        window->router()->validate(chosen);
        chosen->trigger();
        settle();
        endStep();
        window->window()->grab(); // drawn as the user sees it
        settle();
    };
    country("us");
    if (!all.addressShowBarcode->isChecked()) {
        all.addressShowBarcode->click(); // a US block offers its barcode
        settle();
        endStep();
        settle();
    }
    ASSERT_NE(b->GetObjectForTextCategory(textCategoryBarcode), nullptr);
    EXPECT_TRUE(all.addressUSABarcodeType->isEnabled());
    EXPECT_TRUE(all.addressDeattacheBarcode->isEnabled());

    country("de");
    EXPECT_FALSE(all.addressUSABarcodeType->isEnabled());
    EXPECT_FALSE(all.addressDeattacheBarcode->isEnabled());
    // Detach, had it been left on, would have put a US barcode on the German address.
    all.addressDeattacheBarcode->click();
    settle();
    EXPECT_EQ(list().size(), 1u);

    // Undo from the Edit menu brings the barcode and the panel's offer back.
    CommandsFixture::choose(QStringLiteral("undo:"));
    settle();
    window->window()->grab();
    settle();
    EXPECT_TRUE(all.addressUSABarcodeType->isEnabled());
    EXPECT_TRUE(all.addressDeattacheBarcode->isEnabled());
}

TEST_F(InspectorFieldGroupsTest, SheetAsSeen)
{
    auto *counter = new CFTCounterField(&doc()->mDefComponentText);
    doc()->AddObject(counter, 0, false, false);
    selectOnly({counter});
    type(o().fieldCounterStart.field, QStringLiteral("1001"));
    panel->window()->resize(std::max(300, panel->window()->minimumSizeHint().width()),
                            panel->window()->height());
    settle();
    const QImage shot = panel->window()->grab().toImage();
    shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/inspector-field-groups.png"));
    // The counter group sits above the text format, its start field reads the typed number.
    EXPECT_LT(o().fieldsCounterView->mapTo(panel->window(), QPoint(0, 0)).y(),
              o().formatView->mapTo(panel->window(), QPoint(0, 0)).y());
    EXPECT_EQ(o().fieldCounterStart.field->text(), QStringLiteral("1001"));
    // The field's box is drawn: the line edit's area is not all window background.
    const QRect r(o().fieldCounterStart.field->mapTo(panel->window(), QPoint(0, 0)),
                  o().fieldCounterStart.field->size());
    const QColor background = shot.pixelColor(2, shot.height() - 3);
    int differing = 0;
    for (int y = r.top(); y < r.bottom(); ++y) {
        for (int x = r.left(); x < r.right(); ++x) {
            differing += shot.pixelColor(x, y) != background;
        }
    }
    EXPECT_GT(differing, 50);
}
