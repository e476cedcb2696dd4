// The window's address commands: new blocks and fields, combine and split with undo and redo,
// and the country and template menus reformatting blocks.

#include "AComponent.h"
#include "AddressCombineRows.h"
#include "AddressCommands.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CAEnvironment.h"
#include "CFTAAddressPanel.h"
#include "CFTAddressText.h"
#include "CFTABarcode.h"
#include "CFTText.h"
#include "CATemplateFormat.h"
#include "MultiValue.h"
#include "NewBlockSize.h"
#include "Person.h"
#include "SizeGroups.h"
#include "CommandsTestSupport.h"

#include <QMenu>
#include <QStyle>

#include <cmath>

namespace {

using namespace lw;
using commandstest::List;

class AddressCommandsTest : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        AComponent::install(); // the wrappers of the running program
        CommandsFixture::SetUp();
    }
    AddressCommands *commands() const { return window->commandSet<AddressCommands>(); }

    CFTComponent *field(int category, double x, double y)
    {
        CFTComponent *f = commands()->insertAddressField(category);
        EXPECT_NE(f, nullptr);
        f->SetOrigin(x, y);
        endStep();
        return f;
    }
    // The page's objects as document data, laid out as a drawing would leave them.
    QByteArray pageData()
    {
        List objects = list();
        document->documentDataForComponents(&objects);
        return document->documentDataForComponents(&objects);
    }
    // The categories of the format's leaves, row by row.
    static std::vector<std::vector<int>> rowsOf(const CFTAAddressPanel &block)
    {
        std::vector<std::vector<int>> rows;
        if (!block.getFormat()) {
            return rows;
        }
        std::unique_ptr<CAddressFormat> format(block.getFormat()->clone());
        if (!format->initEnumeration()) {
            return rows;
        }
        do {
            std::vector<int> cats;
            while (CAddressFormat *leaf = format->nextObjectInRow()) {
                cats.push_back(leaf->getTextCategory());
            }
            rows.push_back(cats);
        } while (format->nextRow());
        return rows;
    }
    QAction *countryItem(const QString &code) const
    {
        for (QAction *a : window->mainMenu()->actions(QStringLiteral("changeCountryWithMenu:"))) {
            if (actionRepresentedObject(a).toString() == code) {
                return a;
            }
        }
        return nullptr;
    }
    static QString countryPartOf(const CFTAAddressPanel &block)
    {
        const CAddressFormat *part =
            block.getFormat() ? block.getFormat()->getFormatWithKey(textCategoryAddress) : nullptr;
        return part && part->name() ? part->name()->getData() : QString();
    }
};

TEST(AddressCombineRows, FieldsGoIntoRowsByOverlapAndLeftToRight)
{
    const struct {
        const char *name;
        std::vector<QRectF> frames;
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {"two side by side, one below",
         {{80, 10, 50, 14}, {10, 40, 50, 14}, {10, 11, 50, 14}},
         {{2, 0}, {1}}},
        {"a tall field joins both bands",
         {{10, 0, 20, 10}, {40, 5, 20, 30}, {70, 30, 20, 10}},
         {{0, 1, 2}}},
        {"fraction of a point does not make an overlap",
         {{10, 0.2, 20, 10.5}, {10, 10.9, 20, 10}},
         {{0}, {1}}},
        {"a field of no height joins the first row",
         {{10, 0, 20, 10}, {50, 100, 20, 0}, {10, 50, 20, 10}},
         {{0, 1}, {2}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(addressCombineRows(c.frames), c.rows) << c.name;
    }
}

TEST_F(AddressCommandsTest, CombineAndSplitAreSingleStepsThatUndoExactly)
{
    CFTComponent *first = field(17, 10.0, 10.0);
    CFTComponent *last = field(18, 80.0, 10.0);
    CFTComponent *city = field(13, 10.0, 40.0);
    const QByteArray original = pageData();
    selectOnly({first, last, city});
    ASSERT_TRUE(enabled(QStringLiteral("combineToAddressPanel:")));
    ASSERT_FALSE(enabled(QStringLiteral("splitToAddressFields:")));

    choose(QStringLiteral("combineToAddressPanel:"));
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("Combine Address Panel")));
    ASSERT_EQ(list().size(), 1u);
    auto *block = dynamic_cast<CFTAAddressPanel *>(list().front());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetToFrom());
    EXPECT_EQ(rowsOf(*block), (std::vector<std::vector<int>>{{17, 18}, {13}}));
    EXPECT_EQ(view()->selection(), List{block});

    undoStep();
    EXPECT_EQ(list(), (List{first, last, city}));
    EXPECT_EQ(pageData(), original);
    redoStep();
    EXPECT_EQ(list(), List{block});
    EXPECT_EQ(block->getAddressComponentWithTextCategory(18), last);

    choose(QStringLiteral("splitToAddressFields:"));
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("Split Address Panel")));
    const List split = list();
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(view()->selection().size(), 3u);
    undoStep();
    EXPECT_EQ(list(), List{block});
    EXPECT_EQ(rowsOf(*block), (std::vector<std::vector<int>>{{17, 18}, {13}}));
    undoStep();
    EXPECT_EQ(list(), (List{first, last, city}));
    EXPECT_EQ(pageData(), original);
}

TEST_F(AddressCommandsTest, UndoingCombineOrSplitPutsEveryObjectBackInItsStackingPlace)
{
    // Fields under a box: undoing their combine puts them back under it, not in front.
    CFTComponent *first = field(17, 10.0, 10.0);
    CFTComponent *last = field(18, 80.0, 10.0);
    CFTComponent *cover = box(0, 0, 200, 100);
    const QByteArray original = pageData();
    selectOnly({first, last});
    choose(QStringLiteral("combineToAddressPanel:"));
    ASSERT_EQ(list().size(), 2u);
    auto *block = dynamic_cast<CFTAAddressPanel *>(list().back());
    ASSERT_NE(block, nullptr);
    undoStep();
    EXPECT_EQ(list(), (List{first, last, cover}));
    EXPECT_EQ(pageData(), original);

    // A block sent behind the box: undoing its split puts it back behind the box.
    redoStep();
    ASSERT_EQ(list(), (List{cover, block}));
    selectOnly({block});
    choose(QStringLiteral("selectedOrderBack:"));
    endStep();
    ASSERT_EQ(list(), (List{block, cover}));
    choose(QStringLiteral("splitToAddressFields:"));
    ASSERT_EQ(list().size(), 3u);
    undoStep();
    EXPECT_EQ(list(), (List{block, cover}));
    undoStep();
    undoStep();
    EXPECT_EQ(list(), (List{first, last, cover}));
    EXPECT_EQ(pageData(), original);
}

TEST_F(AddressCommandsTest, CombineKeepsTheMajorityRoleAndNeedsTwoFields)
{
    auto *a = dynamic_cast<CFTAddressText *>(field(17, 10.0, 10.0));
    auto *b = dynamic_cast<CFTAddressText *>(field(18, 80.0, 10.0));
    auto *sender = dynamic_cast<CFTAddressText *>(field(13, 10.0, 40.0));
    ASSERT_TRUE(a && b && sender);
    sender->SetToFrom(false);
    selectOnly({a});
    EXPECT_FALSE(enabled(QStringLiteral("combineToAddressPanel:")));
    selectOnly({a, b, sender});
    choose(QStringLiteral("combineToAddressPanel:"));
    const List after = list();
    ASSERT_EQ(after.size(), 2u); // the sender field stays on its own
    EXPECT_EQ(after.front(), sender);
    auto *block = dynamic_cast<CFTAAddressPanel *>(after.back());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetToFrom());
    EXPECT_EQ(rowsOf(*block), (std::vector<std::vector<int>>{{17, 18}}));
}

TEST_F(AddressCommandsTest, NewBlocksStepAsideAndOnlyRecipientsGetABarcode)
{
    choose(QStringLiteral("addressTo:"));
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CREATE_OBJECT")));
    choose(QStringLiteral("addressTo:"));
    endStep();
    choose(QStringLiteral("addressFrom:"));
    const List blocks = list();
    ASSERT_EQ(blocks.size(), 3u);
    auto *one = dynamic_cast<CFTAAddressPanel *>(blocks[0]);
    auto *two = dynamic_cast<CFTAAddressPanel *>(blocks[1]);
    auto *from = dynamic_cast<CFTAAddressPanel *>(blocks[2]);
    ASSERT_TRUE(one && two && from);
    EXPECT_DOUBLE_EQ(two->GetOriginX(), one->GetOriginX() + 10.0);
    EXPECT_DOUBLE_EQ(two->GetOriginY(), one->GetOriginY() + 10.0);
    EXPECT_EQ(one->getBarcodeLocation(), 1);
    EXPECT_FALSE(one->isBarcodeHidden());
    EXPECT_EQ(from->getBarcodeLocation(), -1);
    EXPECT_FALSE(from->GetToFrom());
    undoStep();
    EXPECT_EQ(list().size(), 2u);
    undoStep();
    undoStep();
    EXPECT_TRUE(list().empty());
}

// New blocks go where addresses belong and stay on the label: on a small label (Avery 5160,
// 2-5/8 by 1 in) the block keeps its top lines inside; on an envelope the sender takes the
// corner and the recipient the reading area, apart from each other.
TEST_F(AddressCommandsTest, NewBlocksGoWhereTheLayoutsAddressAreasAre)
{
    const auto inside = [](const CFTComponent *b, double w, double h) {
        return b->GetOriginX() >= 0.0 && b->GetOriginY() >= 0.0 &&
               b->GetOriginX() + b->GetSizeX() <= w && b->GetOriginY() < h;
    };
    const auto rect = [](const CFTComponent *b) {
        return QRectF(b->GetOriginX(), b->GetOriginY(), b->GetSizeX(), b->GetSizeY());
    };
    doc()->SetLabelSizeX(189.0);
    doc()->SetLabelSizeY(72.0);
    window->docView()->update();
    choose(QStringLiteral("addressTo:"));
    endStep();
    ASSERT_EQ(list().size(), 1u);
    const CFTComponent *small = list().front();
    EXPECT_TRUE(inside(small, 189.0, 72.0)) << small->GetOriginX() << "," << small->GetOriginY()
                                             << " " << small->GetSizeX() << "x" << small->GetSizeY();
    EXPECT_LT(small->GetOriginY(), 72.0 * 0.2) << "the name line stays on the label";
    undoStep();
    ASSERT_TRUE(list().empty());

    doc()->SetLabelSizeX(684.0);
    doc()->SetLabelSizeY(297.0);
    document->setDocumentType(documentTypeEnvelope);
    choose(QStringLiteral("addressFrom:"));
    endStep();
    choose(QStringLiteral("addressTo:"));
    endStep();
    ASSERT_EQ(list().size(), 2u);
    const CFTComponent *from = list().at(0);
    const CFTComponent *to = list().at(1);
    ASSERT_FALSE(from->GetToFrom());
    EXPECT_TRUE(inside(from, 684.0, 297.0));
    EXPECT_TRUE(inside(to, 684.0, 297.0));
    EXPECT_FALSE(rect(from).intersects(rect(to))) << "sender and recipient apart";
    EXPECT_LT(rect(from).center().x(), 684.0 / 3);
    EXPECT_LT(rect(from).center().y(), 297.0 / 2);
    EXPECT_GT(rect(to).left(), 684.0 / 3);
    EXPECT_GT(rect(to).top(), 297.0 / 3);
}

// Format > Country lists some two hundred countries: one column that scrolls and fits a
// 1280 by 800 screen, so that the United Kingdom and the United States can be reached.
TEST_F(AddressCommandsTest, TheCountryMenuScrollsInsteadOfRunningOffTheScreen)
{
    QMenu *countries = window->mainMenu()->submenu(Strings::vm(QStringLiteral("Country")));
    ASSERT_NE(countries, nullptr);
    ASSERT_GT(countries->actions().size(), 150);
    EXPECT_TRUE(countries->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, countries));
    QAction *first = countries->actions().first();
    QAction *last = countries->actions().last();
    countries->ensurePolished();
    countries->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    // One column: the first and the last item stand at the same place across.
    EXPECT_EQ(countries->actionGeometry(first).x(), countries->actionGeometry(last).x());
    EXPECT_LE(countries->width(), 640) << "no columns beside each other";
    EXPECT_LE(countries->height(), 800);
    EXPECT_NE(countryItem(QStringLiteral("us")), nullptr);
    EXPECT_NE(countryItem(QStringLiteral("uk")), nullptr);
    countries->hide();
}

TEST_F(AddressCommandsTest, CountryMenuReformatsTheSelectedBlockAsOneStep)
{
    choose(QStringLiteral("addressTo:"));
    endStep();
    auto *block = dynamic_cast<CFTAAddressPanel *>(list().front());
    ASSERT_NE(block, nullptr);
    const QString before = countryPartOf(*block);
    const QString other = before == QStringLiteral("de") ? QStringLiteral("fr")
                                                         : QStringLiteral("de");
    QAction *item = countryItem(other);
    ASSERT_NE(item, nullptr);
    const int locationBefore = block->getBarcodeLocation();
    EXPECT_TRUE(window->router()->validate(item));
    EXPECT_FALSE(item->isChecked());

    window->router()->perform(item);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_COUNTRY")));
    EXPECT_EQ(countryPartOf(*block), other);
    EXPECT_EQ(block->countryCode().getData(), other);
    block->updateFormat();
    EXPECT_EQ(block->getBarcodeLocation(), 1); // the barcode stays
    EXPECT_TRUE(window->router()->validate(item));
    EXPECT_TRUE(item->isChecked());

    undoStep();
    EXPECT_EQ(countryPartOf(*block), before);
    EXPECT_NE(block->countryCode().getData(), other);
    block->updateFormat(); // laid out as the next drawing would
    EXPECT_EQ(block->getBarcodeLocation(), locationBefore);
    redoStep();
    EXPECT_EQ(countryPartOf(*block), other);

    // With nothing selected the items are off.
    view()->deselectAll();
    EXPECT_FALSE(window->router()->validate(item));
}

TEST_F(AddressCommandsTest, TemplateMenuMarksTheBlocksTemplateAndChangesIt)
{
    choose(QStringLiteral("addressTo:"));
    endStep();
    auto *block = dynamic_cast<CFTAAddressPanel *>(list().front());
    ASSERT_NE(block, nullptr);
    const QList<QAction *> items =
        window->mainMenu()->actions(QStringLiteral("changeTemplateWithMenu:"));
    ASSERT_GE(items.size(), 2);
    QAction *current = nullptr;
    QAction *other = nullptr;
    for (QAction *a : items) {
        window->router()->validate(a);
        const QString id = actionRepresentedObject(a).toString();
        if (id == CAEnvironment::defaultTemplate()) {
            current = a;
        } else if (!id.isEmpty() && !other) {
            other = a;
        }
    }
    ASSERT_TRUE(current && other);
    EXPECT_TRUE(current->isChecked());
    EXPECT_FALSE(other->isChecked());
    window->router()->perform(other);
    EXPECT_EQ(stepName(), Strings::vm(QStringLiteral("CHANGE_TEMPLATE")));
    EXPECT_EQ(block->getFormat()->name()->getData(), actionRepresentedObject(other).toString());
    EXPECT_EQ(block->getBarcodeLocation(), 1); // the barcode stays where it was
    undoStep();
    EXPECT_EQ(block->getFormat()->name()->getData(), CAEnvironment::defaultTemplate());
}

TEST_F(AddressCommandsTest, PointerOverEveryMemberOfAnEmptyRecipientShowsTheTextCursor)
{
    // An empty recipient block shows all its members (more than the eight a handle kind used
    // to have room for); the pointer over any of them gets the text cursor.
    choose(QStringLiteral("addressTo:"));
    endStep();
    auto *block = dynamic_cast<CFTAAddressPanel *>(list().front());
    ASSERT_NE(block, nullptr);
    selectOnly({block});
    CADocView *canvas = window->docView();
    canvas->grab(); // laid out as drawn
    const QList<SRect> members = block->getCursorRectsByType(6, 0.0, 0);
    ASSERT_EQ(members.size(), block->memberCount());
    ASSERT_GT(members.size(), 8);
    const SRect &last = members.back();
    const QPointF lastCentre(last.x + last.width / 2.0, last.y + last.height / 2.0);
    for (int i = 0; i + 1 < members.size(); ++i) {
        const SRect &m = members[i];
        ASSERT_FALSE(QRectF(m.x, m.y, m.width, m.height).contains(lastCentre)) << i;
    }
    for (int i = 0; i < members.size(); ++i) {
        const SRect &m = members[i];
        const QPointF w =
            canvas->widgetPointForPagePoint({m.x + m.width / 2.0, m.y + m.height / 2.0});
        QTest::mouseMove(canvas, QPoint(int(std::floor(w.x())), int(std::floor(w.y()))));
        EXPECT_EQ(canvas->currentCursorType(), 6) << "member " << i;
        QTest::mouseMove(canvas, QPoint(2, 2)); // away, off the block
        EXPECT_EQ(canvas->currentCursorType(), 7);
    }
}

TEST_F(AddressCommandsTest, DraggingAFieldAndUndoingLeavesTheDocumentAsItWas)
{
    // Dragging a text's handle switches its "Dont AutoResize" on and undo puts that back with
    // the geometry; a press on the handle that never leaves its point changes neither.
    auto *street = dynamic_cast<CFTText *>(field(textCategoryStreet, 40, 40));
    ASSERT_NE(street, nullptr);
    ASSERT_FALSE(street->keepsWidth());
    undo().removeAllActions();
    const QByteArray before = pageData();
    CADocView *canvas = window->docView();
    canvas->grab();
    const QRectF bounds = street->GetNSBoundRect();
    // On the right edge: the handle that widens the field.
    const QPoint start =
        canvas->widgetPointForPagePoint({bounds.right() - 0.5, bounds.center().y()}).toPoint();
    for (const QPoint offset : {QPoint(0, 0), QPoint(30, 0)}) {
        SCOPED_TRACE(offset.x());
        selectOnly({street});
        QTest::mouseMove(canvas, start);
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 5; ++step) {
            QTest::mouseMove(canvas, start + offset * step / 5);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + offset);
        if (street->isEditing()) {
            street->endEditText();
        }
        endStep();
        if (!offset.isNull()) {
            ASSERT_TRUE(undo().canUndo());
            EXPECT_GT(street->GetSizeX(), bounds.width());
            EXPECT_TRUE(street->keepsWidth());
        } else {
            // A press and release in place is no edit: no step, the flag as it was.
            EXPECT_FALSE(undo().canUndo()) << undo().undoActionName().toStdString();
            EXPECT_FALSE(street->keepsWidth());
        }
        // Every step undone, the field is as it was, its flag included.
        while (undo().canUndo()) {
            undo().undo();
        }
        EXPECT_FALSE(street->keepsWidth());
        EXPECT_EQ(pageData(), before);
    }
}

} // namespace

// A new recipient block fits the label it is placed on, on every address-size layout of the
// database (the size groups Mailing1 to Mailing10): every line it shows, and the lines and
// postal bars of an address merged into it, with a company and a country, stay on the label;
// the bars wherever the label is as wide as they are. Labels narrower than 1.3 in cannot hold
// the city line's placeholders even in the smallest type: there the block takes that type.
TEST_F(AddressCommandsTest, NewRecipientBlocksFitEveryAddressSizeLayout)
{
    Person person;
    person.setValue(QStringLiteral("Jane"), kABFirstNameProperty);
    person.setValue(QStringLiteral("Doe"), kABLastNameProperty);
    person.setValue(QStringLiteral("Acme Inc"), kABOrganizationProperty);
    MultiValue addresses;
    addresses.addValue(QVariantMap{{kABAddressStreetKey, QStringLiteral("12 Oak St")},
                                   {kABAddressCityKey, QStringLiteral("Springfield")},
                                   {kABAddressStateKey, QStringLiteral("IL")},
                                   {kABAddressZIPKey, QStringLiteral("62704-1234")},
                                   {kABAddressCountryKey, QStringLiteral("USA")}},
                       kABAddressWorkLabel);
    person.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    const LayoutList *layouts = CATemplateFormat::predefLayouts(documentTypeLabel);
    ASSERT_NE(layouts, nullptr);
    int tried = 0;
    int withBars = 0;
    for (const std::shared_ptr<CATemplateFormat> &layout : *layouts) {
        const int group = getSizeGroupType(layout->getWidth(), layout->getHeight(),
                                           documentTypeLabel);
        if (group < 11 || group > 20 || layout->isEllipse() || layout->continuous()) {
            continue;
        }
        const QString name = layout->Manufacturer() + QLatin1Char(' ') + layout->ID();
        SCOPED_TRACE(name.toStdString());
        document->setLayout(layout.get());
        document->setCurrentPerson(std::nullopt, true, true, true);
        window->docView()->update();
        const double width = view()->getDocumentSizeX();
        const double height = view()->getDocumentSizeY();
        const QRectF label(0.0, 0.0, width, height);
        const auto onLabel = [&label](const QRectF &r) {
            return label.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r);
        };
        const auto text = [](const QRectF &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        choose(QStringLiteral("addressTo:"));
        endStep();
        ASSERT_EQ(list().size(), 1u);
        auto *block = dynamic_cast<CFTAAddressPanel *>(list().front());
        ASSERT_NE(block, nullptr);
        block->updateFormat();
        ++tried;
        if (width < 94.0) {
            bool mixed = false;
            EXPECT_LE(block->GetFont(&mixed)->pointSizeF(), NewBlockSize::kSmallestSize + 0.5);
            EXPECT_GE(block->GetOriginX(), 0.0);
            EXPECT_GE(block->GetOriginY(), 0.0);
            undoStep();
            continue;
        }
        // The empty block, as the window shows it: every line's placeholder.
        for (int i = 0; i < block->memberCount(); ++i) {
            const CFTText *member = block->memberAt(i);
            const QRectF r(member->GetOriginX(), member->GetOriginY(), member->GetSizeX(),
                           member->GetSizeY());
            EXPECT_TRUE(onLabel(r)) << "placeholder " << i << " at " << text(r) << " on "
                                    << width << "x" << height;
        }
        // Merged: the lines and the bars.
        document->setCurrentPerson(person, true, true, true);
        block->updateFormat();
        auto *postal = dynamic_cast<CFTABarcode *>(
            block->getAddressComponentWithTextCategory(textCategoryBarcode));
        ASSERT_NE(postal, nullptr);
        for (int i = 0; i < block->memberCount(); ++i) {
            const CFTText *member = block->memberAt(i);
            if (member == postal || member->GetTextData().isEmpty()) {
                continue;
            }
            const QRectF r(member->GetOriginX(), member->GetOriginY(), member->GetSizeX(),
                           member->GetSizeY());
            EXPECT_TRUE(onLabel(r)) << member->GetTextData().toStdString() << " at " << text(r)
                                    << " on " << width << "x" << height;
        }
        const std::optional<QRectF> bars = postal->printedBarsRect();
        ASSERT_TRUE(bars.has_value());
        EXPECT_LE(bars->bottom(), height + 0.01) << text(*bars);
        if (bars->width() + 10.0 <= width) {
            ++withBars;
            EXPECT_TRUE(onLabel(*bars)) << text(*bars) << " on " << width << "x" << height;
        }
        undoStep();
        ASSERT_TRUE(list().empty());
    }
    EXPECT_GT(tried, 100) << "address-size layouts";
    EXPECT_GT(withBars, 50) << "of them as wide as the bars";
}
