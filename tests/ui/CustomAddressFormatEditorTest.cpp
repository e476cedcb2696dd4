// The custom address-format editor in a document window: opened from the Format menu, a new
// format filled from the default template, fields dragged with the mouse from the palette onto
// the grid, within it and into the trash, saved compacted under its name, listed in the
// Address Template menu and put on a selected address block, whose fields then sit in the
// format's rows; Cancel after Add, Remove, Clear with undo, and a damaged stored format.

#include "AComponent.h"
#include "CommandsTestSupport.h"
#include "MenuMnemonics.h"

#include "AddressFormatCommands.h"
#include "CACustAddrFormatEditorController.h"
#include "CATextCellMatrix.h"
#include "CATrashImageView.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CanvasContextMenu.h"
#include "ToolCommands.h"
#include "TextCategory.h"
#include "UserDefaults.h"

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

using Cell = CustomFormatGrid::Cell;

class CustomAddressFormatEditorTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        // The fixture installs the vocabulary the shared controller is made with; the
        // program's wrappers carry the template menu's changes.
        AComponent::install();
        CommandsFixture::SetUp();
        UserDefaults::shared().remove(CAddressFormatController::customFormatsKey());
        CAddressFormatController::sharedAddressFormatController().reloadCustomFormats();
    }
    void TearDown() override
    {
        CommandsFixture::TearDown();
        UserDefaults::shared().remove(CAddressFormatController::customFormatsKey());
        CAddressFormatController::sharedAddressFormatController().reloadCustomFormats();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    CACustAddrFormatEditorController *openEditor()
    {
        choose(QStringLiteral("customAddressFormatEditor:"));
        auto *editor = window->commandSet<AddressFormatCommands>()->editor();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        }
        return editor;
    }
    static QPushButton *button(QWidget *editor, const QString &text)
    {
        for (auto *b : editor->findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    static void click(QWidget *editor, const QString &text)
    {
        if (QPushButton *b = button(editor, text))
            QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    // Presses on `from` at `start`, moves in steps over `to` and lets go at `end`, as a hand does.
    static void drag(QWidget *from, QPoint start, QWidget *to, QPoint end)
    {
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        const QPoint a = from->mapToGlobal(start);
        const QPoint b = to->mapToGlobal(end);
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = a + (b - a) * step / 4;
            QTest::mouseMove(to, to->mapFromGlobal(p));
        }
        QTest::mouseRelease(to, Qt::LeftButton, {}, end);
        settle();
    }
    // The palette row of a field, scrolled into view.
    static QPoint paletteField(CACustAddrFormatEditorController *editor, textCategory category)
    {
        const int row = int(CATextCellMatrix::paletteCategories().indexOf(category));
        EXPECT_GE(row, 0);
        const QRect r = editor->paletteMatrix()->cellRect({row, 0});
        editor->paletteScrollArea()->ensureVisible(r.center().x(), r.center().y(), 0, 20);
        settle();
        return r.center();
    }
    static void dragFromPalette(CACustAddrFormatEditorController *editor, textCategory category,
                                Cell target)
    {
        CATextCellMatrix *grid = editor->gridMatrix();
        drag(editor->paletteMatrix(), paletteField(editor, category), grid,
             grid->cellRect(target).center());
    }
    static void dragWithinGrid(CACustAddrFormatEditorController *editor, Cell from, Cell to)
    {
        CATextCellMatrix *grid = editor->gridMatrix();
        drag(grid, grid->cellRect(from).center(), grid, grid->cellRect(to).center());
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
};

TEST_F(CustomAddressFormatEditorTest, FieldsDraggedOntoTheGridAreSavedAndLaidOutOnABlock)
{
    CFTAAddressPanel *b = block();
    selectOnly({b});
    CACustAddrFormatEditorController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->face(), CACustAddrFormatEditorController::ListFace);
    EXPECT_EQ(editor->size(), QSize(440, 300));
    EXPECT_FALSE(button(editor, QStringLiteral("Edit…"))->isEnabled());

    // Add: a new untitled format filled from the default template.
    click(editor, QStringLiteral("Add…"));
    ASSERT_EQ(editor->face(), CACustAddrFormatEditorController::DesignFace);
    // As wide as before, and as much again as the palette's labels widen it.
    EXPECT_EQ(editor->size(), QSize(599 + editor->paletteMatrix()->cellWidth() -
                                        CATextCellMatrix::kCellWidth,
                                    433));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Untitled"));
    EXPECT_FALSE(editor->grid().isEmpty());

    // Clear can be undone until the next drop.
    const CustomFormatGrid defaultGrid = editor->grid();
    click(editor, QStringLiteral("Clear"));
    EXPECT_TRUE(editor->grid().isEmpty());
    QTest::keyClick(editor->gridMatrix(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->grid() == defaultGrid);
    QTest::keyClick(editor->gridMatrix(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor->grid().isEmpty());
    QTest::keyClick(editor->gridMatrix(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->grid() == defaultGrid);
    click(editor, QStringLiteral("Clear"));
    ASSERT_TRUE(editor->grid().isEmpty());

    dragFromPalette(editor, textCategoryCity, {0, 2});
    EXPECT_FALSE(editor->gridUndoManager().canUndo()); // the drop dropped the Clear step
    dragFromPalette(editor, textCategoryZIP, {0, 5});
    dragFromPalette(editor, textCategoryStreet, {3, 1});
    dragFromPalette(editor, textCategoryCompany, {6, 0});
    const CustomFormatGrid &grid = editor->grid();
    EXPECT_EQ(grid.category({0, 2}), textCategoryCity);
    EXPECT_EQ(grid.category({0, 5}), textCategoryZIP);
    EXPECT_EQ(grid.category({3, 1}), textCategoryStreet);

    // Within the grid: a swap, and back again; the company into the trash.
    dragWithinGrid(editor, {0, 2}, {0, 5});
    EXPECT_EQ(grid.category({0, 2}), textCategoryZIP);
    EXPECT_EQ(grid.category({0, 5}), textCategoryCity);
    dragWithinGrid(editor, {0, 2}, {0, 5});
    CATrashImageView *trash = editor->trashView();
    drag(editor->gridMatrix(), editor->gridMatrix()->cellRect({6, 0}).center(), trash,
         trash->rect().center());
    EXPECT_FALSE(grid.find(textCategoryCompany).has_value());
    EXPECT_FALSE(trash->isDragOver());
    // A palette field dropped on the trash changes nothing.
    const CustomFormatGrid kept = grid;
    drag(editor->paletteMatrix(), paletteField(editor, textCategoryCompany), trash,
         trash->rect().center());
    EXPECT_TRUE(grid == kept);

    // What the user sees: tokens in the three cells, the empty cells white.
    const QImage seen = editor->gridMatrix()->grab().toImage();
    const auto filled = [&](Cell c) {
        const QRect r = editor->gridMatrix()->cellRect(c);
        return seen.pixelColor(r.left() + 4, r.center().y()) != QColor(Qt::white);
    };
    EXPECT_TRUE(filled({0, 2}));
    EXPECT_TRUE(filled({0, 5}));
    EXPECT_TRUE(filled({3, 1}));
    EXPECT_FALSE(filled({6, 0}));
    EXPECT_FALSE(filled({1, 1}));
    const QString keep = qEnvironmentVariable("LW_KEEP_GRABS");
    if (!keep.isEmpty())
        editor->grab().save(keep + QStringLiteral("/custom-format-editor.png"));

    // Saved under its name, compacted.
    editor->nameField()->setText(QStringLiteral("Home Format"));
    click(editor, QStringLiteral("OK"));
    EXPECT_EQ(editor->face(), CACustAddrFormatEditorController::ListFace);
    const PropertyList stored =
        UserDefaults::shared().array(CAddressFormatController::customFormatsKey());
    ASSERT_EQ(stored.size(), 1);
    const PropertyList d = stored.at(0);
    EXPECT_EQ(d.value(QStringLiteral("FormatName")).toString(), QStringLiteral("Home Format"));
    const auto at = [&](const char *key) {
        const PropertyList p = d.value(QString::fromLatin1(key));
        return std::pair(int(p.value(QStringLiteral("Row")).toInteger()),
                         int(p.value(QStringLiteral("Column")).toInteger()));
    };
    EXPECT_EQ(at("City"), std::pair(0, 0));
    EXPECT_EQ(at("ZIP"), std::pair(0, 1));
    EXPECT_EQ(at("Street"), std::pair(1, 0));
    ASSERT_EQ(editor->formatsTable()->count(), 1);
    EXPECT_EQ(editor->formatsTable()->item(0)->text(), QStringLiteral("Home Format"));

    // The Address Template menu lists it, with its index and name.
    QMenu *templates = window->mainMenu()->submenu(Strings::vm(QStringLiteral("Address Template")));
    ASSERT_NE(templates, nullptr);
    emit templates->aboutToShow();
    QAction *custom = nullptr;
    for (QAction *a : templates->actions()) {
        if (withoutMnemonic(a->text()) == QStringLiteral("Home Format"))
            custom = a;
    }
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(actionRepresentedObject(custom).toMap().value(QStringLiteral("index")).toInt(), 0);
    EXPECT_TRUE(window->router()->validate(custom));

    // So does the canvas's context menu for the selected block.
    QMenu *context = window->commandSet<ToolCommands>()->contextMenu()->menuFor(false);
    ASSERT_NE(context, nullptr);
    QMenu *contextTemplates = nullptr;
    for (QAction *a : context->actions()) {
        if (a->menu() && a->text() == Strings::vm(QStringLiteral("Address Template")))
            contextTemplates = a->menu();
    }
    ASSERT_NE(contextTemplates, nullptr);
    emit contextTemplates->aboutToShow();
    QStringList titles;
    for (QAction *a : contextTemplates->actions())
        titles << a->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Home Format"))) << titles.join('|').toStdString();
    // Both menus list the predefined templates too, and the context menu's countries.
    QStringList mainTitles;
    for (QAction *a : templates->actions())
        mainTitles << withoutMnemonic(a->text());
    EXPECT_GT(titles.size(), 4) << titles.join('|').toStdString();
    EXPECT_EQ(titles, mainTitles);
    QMenu *contextCountries = nullptr;
    for (QAction *a : context->actions()) {
        if (a->menu() && a->text() == Strings::vm(QStringLiteral("Country")))
            contextCountries = a->menu();
    }
    ASSERT_NE(contextCountries, nullptr);
    emit contextCountries->aboutToShow();
    EXPECT_GT(contextCountries->actions().size(), 20) << "the countries are listed";

    // Apply puts it on the selected block as one undo step.
    editor->selectRow(0);
    click(editor, QStringLiteral("Apply"));
    EXPECT_FALSE(editor->isVisible());
    ASSERT_NE(b->getFormat(), nullptr);
    EXPECT_EQ(b->getFormat()->name()->getData(), QStringLiteral("Home Format"));
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_TEMPLATE")));
    for (const auto &[category, text] :
         {std::pair(textCategoryCity, "Springfield"), std::pair(textCategoryZIP, "62701"),
          std::pair(textCategoryStreet, "1 Main Street")})
        b->SetString2(true, category, addressTypeWork, CDDString(QString::fromUtf8(text)),
                      textCategoryNone, false);
    b->updateFormat();
    CFTText *city = b->getAddressComponentWithTextCategory(textCategoryCity);
    CFTText *zip = b->getAddressComponentWithTextCategory(textCategoryZIP);
    CFTText *street = b->getAddressComponentWithTextCategory(textCategoryStreet);
    ASSERT_TRUE(city && zip && street);
    EXPECT_DOUBLE_EQ(city->GetOriginY(), zip->GetOriginY());
    EXPECT_LT(city->GetOriginX(), zip->GetOriginX());
    EXPECT_GT(street->GetOriginY(), city->GetOriginY());

    undoStep();
    EXPECT_EQ(b->getFormat()->name()->getData(), QStringLiteral("name_company"));

    // Applied again, the custom format leaves the built-in templates in the menu, and one of
    // them, chosen there, puts the block back on a built-in template.
    custom->trigger();
    EXPECT_EQ(b->getFormat()->name()->getData(), QStringLiteral("Home Format"));
    emit templates->aboutToShow();
    QList<QAction *> builtIns;
    for (QAction *a : templates->actions()) {
        if (a->isCheckable())
            builtIns << a;
    }
    ASSERT_GE(builtIns.size(), 14) << "the built-in templates";
    EXPECT_TRUE(std::any_of(templates->actions().cbegin(), templates->actions().cend(),
                            [](QAction *a) { return withoutMnemonic(a->text()) == QStringLiteral("Home Format"); }));
    QAction *nameCompany = nullptr;
    for (QAction *a : builtIns) {
        if (actionRepresentedObject(a).toString() == QStringLiteral("name_company"))
            nameCompany = a;
    }
    ASSERT_NE(nameCompany, nullptr);
    ASSERT_TRUE(window->router()->validate(nameCompany));
    nameCompany->trigger();
    EXPECT_EQ(b->getFormat()->name()->getData(), QStringLiteral("name_company"));
}

TEST_F(CustomAddressFormatEditorTest, CancelAfterAddRemoveAndADamagedFormat)
{
    CACustAddrFormatEditorController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    click(editor, QStringLiteral("Add…"));
    click(editor, QStringLiteral("OK"));
    click(editor, QStringLiteral("Add…"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Untitled1"));
    // Cancel (here Escape) takes the new format back out; the last row is selected.
    QTest::keyClick(editor->gridMatrix(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->face(), CACustAddrFormatEditorController::ListFace);
    EXPECT_EQ(editor->formatsTable()->count(), 1);
    EXPECT_EQ(editor->selectedRow(), 0);
    EXPECT_EQ(UserDefaults::shared().array(CAddressFormatController::customFormatsKey()).size(),
              1);

    // A stored format damaged by hand: what can be read is shown, the rest is named.
    PropertyList damaged = PropertyList::dictionary();
    damaged.insert(QStringLiteral("FormatName"), PropertyList::string(QStringLiteral("Bad")));
    PropertyList cityPlace = PropertyList::dictionary();
    cityPlace.insert(QStringLiteral("Row"), PropertyList::integer(0));
    cityPlace.insert(QStringLiteral("Column"), PropertyList::integer(0));
    damaged.insert(QStringLiteral("City"), cityPlace);
    damaged.insert(QStringLiteral("ZIP"), PropertyList::string(QStringLiteral("junk")));
    PropertyList list =
        UserDefaults::shared().array(CAddressFormatController::customFormatsKey());
    list.append(damaged);
    list.append(PropertyList::integer(7)); // not a description at all
    UserDefaults::shared().setObject(CAddressFormatController::customFormatsKey(), list);
    editor->showSheet();
    settle();
    ASSERT_EQ(editor->formatsTable()->count(), 3);
    editor->selectRow(1);
    click(editor, QStringLiteral("Edit…"));
    ASSERT_EQ(editor->face(), CACustAddrFormatEditorController::DesignFace);
    EXPECT_EQ(editor->grid().category({0, 0}), textCategoryCity);
    EXPECT_TRUE(editor->errorText().contains(QStringLiteral("damaged")));
    EXPECT_TRUE(editor->errorText().contains(QStringLiteral("ZIP")));
    click(editor, QStringLiteral("Cancel"));
    editor->selectRow(2);
    click(editor, QStringLiteral("Edit…"));
    EXPECT_TRUE(editor->grid().isEmpty());
    EXPECT_TRUE(editor->errorText().contains(QStringLiteral("not a format description")));
    click(editor, QStringLiteral("Cancel"));
    EXPECT_TRUE(editor->errorText().isEmpty());
    // Applying a damaged entry to a block does nothing rather than fail.
    CFTAAddressPanel *b = block();
    selectOnly({b});
    CAddressFormatController::sharedAddressFormatController().reloadCustomFormats();
    EXPECT_FALSE(window->commandSet<AddressFormatCommands>()->applyCustomFormat(2, {}));
    EXPECT_FALSE(window->commandSet<AddressFormatCommands>()->applyCustomFormat(9, {}));

    // Remove of the last row selects the new last row; of the only row, nothing.
    editor->selectRow(2);
    click(editor, QStringLiteral("Remove"));
    EXPECT_EQ(editor->selectedRow(), 1);
    click(editor, QStringLiteral("Remove"));
    click(editor, QStringLiteral("Remove"));
    EXPECT_EQ(editor->formatsTable()->count(), 0);
    EXPECT_EQ(editor->selectedRow(), -1);
    EXPECT_FALSE(button(editor, QStringLiteral("Remove"))->isEnabled());
    EXPECT_FALSE(button(editor, QStringLiteral("Edit…"))->isEnabled());
    click(editor, QStringLiteral("Close"));
    EXPECT_FALSE(editor->isVisible());
}

} // namespace

// The palette's labels all show at their one size: the cells are as wide as the longest
// needs, so "ZIP/Postal Code" and "Middle Name" are not shrunk to fit (their ink is as wide as
// the text at the labels' 10 pixels), and the grid lies right of the palette, in the window.
TEST_F(CustomAddressFormatEditorTest, PaletteLabelsKeepTheirSize)
{
    CACustAddrFormatEditorController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    click(editor, QStringLiteral("Add…"));
    ASSERT_EQ(editor->face(), CACustAddrFormatEditorController::DesignFace);
    CATextCellMatrix *palette = editor->paletteMatrix();
    QImage shot(palette->size(), QImage::Format_RGB32);
    palette->render(&shot);
    QFont font = palette->font();
    font.setPixelSize(10);
    const QFontMetrics full(font);
    const QList<textCategory> categories = CATextCellMatrix::paletteCategories();
    for (int row = 0; row < categories.size(); ++row) {
        const QString label = palette->labelFor(categories[row]);
        if (label.isEmpty()) {
            continue;
        }
        const QRect cell = palette->cellRect({row, 0});
        int left = -1, right = -1;
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
                if (qGray(shot.pixel(x, y)) < 110) {
                    left = left < 0 ? x : left;
                    right = x;
                    break;
                }
            }
        }
        EXPECT_GE(right - left + 1, 0.85 * full.horizontalAdvance(label))
            << label.toStdString() << " is drawn smaller than its size";
    }
    const QRect grid(editor->gridMatrix()->mapTo(editor, QPoint(0, 0)),
                     editor->gridMatrix()->size());
    EXPECT_GE(grid.left(), palette->mapTo(editor, QPoint(palette->width(), 0)).x());
    EXPECT_TRUE(editor->rect().contains(grid));
}

// Every field of the palette shows its whole label ("State/Province", "ZIP/Postal Code"): no
// ink runs into the cell's last columns, where a cut label would end, also at 200 %.
TEST_F(CustomAddressFormatEditorTest, PaletteLabelsAreWhole)
{
    CACustAddrFormatEditorController *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    CATextCellMatrix *palette = editor->paletteMatrix();
    const QList<textCategory> categories = CATextCellMatrix::paletteCategories();
    for (const qreal scale : {1.0, 2.0}) {
        QImage shot(palette->size() * scale, QImage::Format_RGB32);
        shot.setDevicePixelRatio(scale);
        palette->render(&shot);
        for (int row = 0; row < categories.size(); ++row) {
            const QRect cell = palette->cellRect({row, 0});
            // The label's box ends 5 points before the cell's edge; look at its last 2 points.
            const int right = int((cell.right() - 5) * scale);
            int ink = 0;
            for (int x = right - int(2 * scale); x <= right; ++x) {
                for (int y = int((cell.top() + 3) * scale); y < int((cell.bottom() - 3) * scale);
                     ++y) {
                    ink += qGray(shot.pixel(x, y)) < 100;
                }
            }
            EXPECT_EQ(ink, 0) << palette->labelFor(categories[row]).toStdString() << " at "
                              << scale;
        }
    }
}
