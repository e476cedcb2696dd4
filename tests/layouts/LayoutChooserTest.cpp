// The layout chooser without widgets: pop-up filters and search over the shipped products,
// names of new and duplicated custom layouts, the selection rules of the three lists, what OK
// gives the document and how it reorders the recent list, and the stored pop-up choices.
#include "LayoutChooser.h"
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "NotificationCenter.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

using namespace lw;
using Tab = LayoutChooser::Tab;

std::shared_ptr<CATemplateFormat> makeLayoutLayoutChooser(const QString &id, bool predefined,
                                             const QString &manufacturer = QStringLiteral("Me"))
{
    auto layout = std::make_shared<CATemplateFormat>();
    layout->addLabel(std::make_unique<CALabelFormat>());
    layout->setID(id);
    layout->setManufacturer(manufacturer);
    layout->setCategory(QStringLiteral("Rectangular labels"));
    layout->setPageSize(QStringLiteral("A4"));
    layout->setUnits(0);
    layout->setWidth(170.08f);
    layout->setHeight(85.04f);
    layout->setColumns(3);
    layout->setRows(7);
    layout->setPredef(predefined);
    return layout;
}

QStringList ids(const LayoutList &list)
{
    QStringList result;
    for (const auto &layout : list) {
        result.append(layout->ID());
    }
    return result;
}

class LayoutChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CATemplateFormat::forgetLoadedStores();
        CAPageSizeFormats::forgetLoadedList();
        QFile::remove(CATemplateFormat::customLayoutsFile());
        UserDefaults &defaults = UserDefaults::shared();
        for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
            defaults.remove(CATemplateFormat::recentPrefKey(type));
        }
        for (const QString &key :
             {LayoutChooser::kLabelManufacturerKey, LayoutChooser::kLabelPaperSizeKey,
              LayoutChooser::kEnvelopeTypeKey, LayoutChooser::kPostcardManufacturerKey}) {
            defaults.remove(key);
        }
    }

    // Every predefined layout of the type that the predicate accepts, in store order.
    static QStringList expectedIds(documentType type,
                                   const std::function<bool(const CATemplateFormat &)> &accept)
    {
        QStringList result;
        for (const auto &layout : *CATemplateFormat::predefLayouts(type)) {
            if (layout->isPredef() && accept(*layout)) {
                result.append(layout->ID());
            }
        }
        return result;
    }

    LayoutChooser chooser;
};

TEST_F(LayoutChooserTest, PopUpFiltersListExactlyTheProductsThatPassThem)
{
    const QString all = Strings::vm(QStringLiteral("All"));
    struct Case {
        const char *name;
        documentType type;
        QString manufacturer, paper, category;
        std::function<bool(const CATemplateFormat &)> accept;
    };
    const std::vector<Case> cases = {
        {"everything", documentTypeLabel, all, all, {}, [](auto &) { return true; }},
        {"one maker",
         documentTypeLabel,
         QStringLiteral("Avery"),
         all,
         {},
         [](auto &l) { return l.Manufacturer() == QLatin1String("Avery"); }},
        {"one paper",
         documentTypeLabel,
         all,
         QStringLiteral("A4"),
         {},
         [](auto &l) { return l.PageSize() == QLatin1String("A4"); }},
        {"maker and paper",
         documentTypeLabel,
         QStringLiteral("Avery"),
         QStringLiteral("A4"),
         {},
         [](auto &l) {
             return l.Manufacturer() == QLatin1String("Avery") &&
                    l.PageSize() == QLatin1String("A4");
         }},
        {"standard papers",
         documentTypeLabel,
         QStringLiteral("Standard Papers"),
         all,
         {},
         [](auto &l) { return l.Manufacturer() == QLatin1String("Standard Papers"); }},
        {"envelope kind",
         documentTypeEnvelope,
         {},
         {},
         QStringLiteral("ISO"),
         [](auto &l) { return l.Category() == QLatin1String("ISO"); }},
        {"postcard maker",
         documentTypePostcard,
         QStringLiteral("Avery"),
         {},
         {},
         [](auto &l) { return l.Manufacturer() == QLatin1String("Avery"); }},
        // An envelope chooser has no maker pop-up: a maker filter passes everything.
        {"missing pop-up",
         documentTypeEnvelope,
         QStringLiteral("Nobody"),
         {},
         {},
         [](auto &) { return true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chooser.setDocumentType(c.type));
        chooser.setManufacturerFilter(c.manufacturer);
        chooser.setPaperSizeFilter(c.paper);
        chooser.setTypeFilter(c.category);
        const QStringList expected = expectedIds(c.type, c.accept);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(ids(chooser.layouts(Tab::PredefinedTab)), expected);
    }
}

TEST_F(LayoutChooserTest, PopUpTitlesListMakersPapersAndKinds)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    const QStringList makers = chooser.manufacturerTitles();
    ASSERT_GE(makers.size(), 3);
    EXPECT_EQ(makers[0], QStringLiteral("All"));
    EXPECT_EQ(makers[1], QStringLiteral("Standard Papers"));
    EXPECT_EQ(makers.count(QStringLiteral("Avery")), 1);
    const QStringList papers = chooser.paperSizeTitles();
    EXPECT_EQ(papers.first(), QStringLiteral("All"));
    EXPECT_EQ(papers.last(), QStringLiteral("Other"));
    EXPECT_TRUE(papers.contains(QStringLiteral("A4")));
    EXPECT_TRUE(chooser.typeTitles().isEmpty());

    ASSERT_TRUE(chooser.setDocumentType(documentTypeEnvelope));
    EXPECT_TRUE(chooser.manufacturerTitles().isEmpty());
    EXPECT_TRUE(chooser.typeTitles().contains(QStringLiteral("Commercial")));
    EXPECT_FALSE(chooser.setDocumentType(7));
    EXPECT_TRUE(chooser.layouts(Tab::PredefinedTab).isEmpty());
}

TEST_F(LayoutChooserTest, SearchFindsProductsByNumberWordsAndModels)
{
    // A product whose number has a leading zero, first in the store, with a model name.
    LayoutList &store = *CATemplateFormat::predefLayouts(documentTypeLabel);
    auto zero = makeLayoutLayoutChooser(QStringLiteral("05160"), true, QStringLiteral("Zeta"));
    zero->addModel(QStringLiteral("Shipping 8160/Q77Z"));
    store.prepend(zero);
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    const int everything = int(chooser.layouts(Tab::PredefinedTab).size());

    struct Case {
        const char *text;
        const char *selected; // the first identifier beginning with the text; "" none
        int listedAtMost;     // -1: everything
    };
    const Case cases[] = {
        {"5160", "05160", -1}, // the leading zero is skipped
        {"05", "05160", -1},   // a text with a zero compares from the first character
        {"zeta", "", -1},      // the maker matches, no identifier begins with it
        {"q77z", "", -1},      // a model name matches
        {"no-such-product", "", 0}, {"", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        chooser.selectRow(Tab::PredefinedTab, -1);
        const bool found = chooser.search(QString::fromUtf8(c.text));
        EXPECT_EQ(found, *c.selected != 0);
        if (*c.selected) {
            ASSERT_NE(chooser.selectedLayout(Tab::PredefinedTab), nullptr);
            EXPECT_EQ(chooser.selectedLayout(Tab::PredefinedTab)->ID(),
                      QString::fromUtf8(c.selected));
        }
        const LayoutList &listed = chooser.layouts(Tab::PredefinedTab);
        if (c.listedAtMost == 0) {
            EXPECT_TRUE(listed.isEmpty());
            EXPECT_EQ(chooser.selectedRow(Tab::PredefinedTab), -1);
            EXPECT_FALSE(chooser.canCreateCustom());
        } else if (*c.text == 0) {
            EXPECT_EQ(listed.size(), everything);
        } else {
            EXPECT_TRUE(listed.contains(zero));
            EXPECT_LT(listed.size(), everything);
        }
    }

    // Two words that both match a product list it once; two blanks add no empty match.
    chooser.setFilter(QStringLiteral("zeta  q77z"));
    EXPECT_EQ(ids(chooser.layouts(Tab::PredefinedTab)).count(QStringLiteral("05160")), 1);
    chooser.setFilter(QStringLiteral("no-such  thing"));
    EXPECT_TRUE(chooser.layouts(Tab::PredefinedTab).isEmpty());
    EXPECT_EQ(chooser.modelsText(), QString());
    chooser.setFilter(QString());
    chooser.selectRow(Tab::PredefinedTab, 0);
    EXPECT_EQ(chooser.modelsText(), QStringLiteral("Shipping 8160, Q77Z\n"));
}

TEST_F(LayoutChooserTest, FilteringKeepsTheSelectionWhileListedElseTakesTheFirstRow)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    chooser.setManufacturerFilter(QStringLiteral("Avery"));
    chooser.selectRow(Tab::PredefinedTab, 3);
    const auto selected = chooser.selectedLayout(Tab::PredefinedTab);
    ASSERT_NE(selected, nullptr);
    chooser.setPaperSizeFilter(selected->PageSize());
    EXPECT_EQ(chooser.selectedLayout(Tab::PredefinedTab), selected);
    chooser.setManufacturerFilter(QStringLiteral("Standard Papers"));
    chooser.setPaperSizeFilter(QStringLiteral("All"));
    EXPECT_EQ(chooser.selectedRow(Tab::PredefinedTab), 0);
}

TEST_F(LayoutChooserTest, NewAndDuplicatedCustomLayoutsGetUniqueNames)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    const auto sheet = makeLayoutLayoutChooser(QStringLiteral("Sheet 12"), true);
    sheet->setDescription(QStringLiteral("twelve"));
    for (const char *expected : {"Sheet 12 Copy", "Sheet 12 Copy 1", "Sheet 12 Copy 2"}) {
        const auto made = chooser.newCustomLayout(*sheet);
        EXPECT_EQ(made->ID(), QString::fromUtf8(expected));
        EXPECT_TRUE(made->Description().isEmpty());
        EXPECT_FALSE(made->isPredef());
        const auto stored = chooser.addLayout(*made, true);
        EXPECT_EQ(chooser.selectedLayout(Tab::CustomTab), stored);
    }
    EXPECT_EQ(sheet->Description(), QStringLiteral("twelve")); // the start stays as it was

    chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("Label 9"), false), true);
    ASSERT_TRUE(chooser.duplicateSelectedCustom());
    ASSERT_TRUE(chooser.duplicateSelectedCustom());
    EXPECT_EQ(ids(chooser.layouts(Tab::CustomTab)),
              QStringList({"Sheet 12 Copy", "Sheet 12 Copy 1", "Sheet 12 Copy 2", "Label 9",
                           "Label 10", "Label 11"}));
    EXPECT_EQ(chooser.selectedLayout(Tab::CustomTab)->ID(), QStringLiteral("Label 11"));

    // A duplicate goes right after its original.
    chooser.selectRow(Tab::CustomTab, 0);
    ASSERT_TRUE(chooser.duplicateSelectedCustom());
    EXPECT_EQ(chooser.layouts(Tab::CustomTab)[1]->ID(), QStringLiteral("Sheet 12 Copy 3"));
}

TEST_F(LayoutChooserTest, DeletingSelectsTheSameRowOrTheLastAndLeavesNothingWhenEmpty)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    for (const char *id : {"a", "b", "c"}) {
        chooser.addLayout(*makeLayoutLayoutChooser(QString::fromUtf8(id), false), true);
    }
    chooser.selectRow(Tab::CustomTab, 1);
    chooser.setCurrentTab(Tab::CustomTab);
    ASSERT_NE(chooser.takeChosenLayout(std::nullopt), nullptr); // "b" is recent now
    ASSERT_TRUE(chooser.deleteSelectedCustom());
    EXPECT_EQ(ids(chooser.layouts(Tab::CustomTab)), QStringList({"a", "c"}));
    EXPECT_TRUE(chooser.layouts(Tab::RecentTab).isEmpty());
    EXPECT_EQ(chooser.selectedLayout(Tab::CustomTab)->ID(), QStringLiteral("c"));
    ASSERT_TRUE(chooser.deleteSelectedCustom());
    EXPECT_EQ(chooser.selectedLayout(Tab::CustomTab)->ID(), QStringLiteral("a"));
    ASSERT_TRUE(chooser.deleteSelectedCustom());
    EXPECT_TRUE(chooser.layouts(Tab::CustomTab).isEmpty());
    EXPECT_EQ(chooser.selectedRow(Tab::CustomTab), -1);
    EXPECT_FALSE(chooser.canEditCustom());
    EXPECT_FALSE(chooser.deleteSelectedCustom());
    EXPECT_FALSE(chooser.duplicateSelectedCustom());
}

TEST_F(LayoutChooserTest, ReplacingWithoutACustomSelectionKeepsTheEditAndTheOthers)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("first"), false), true);
    chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("second"), false), true);
    chooser.selectRow(Tab::CustomTab, 0);
    chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("first edited"), false), false);
    EXPECT_EQ(ids(chooser.layouts(Tab::CustomTab)), QStringList({"first edited", "second"}));
    chooser.selectRow(Tab::CustomTab, -1);
    chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("third"), false), false);
    EXPECT_EQ(ids(chooser.layouts(Tab::CustomTab)),
              QStringList({"first edited", "second", "third"}));
}

TEST_F(LayoutChooserTest, ChoosingMovesTheLayoutToTheFrontOfTheRecentList)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeEnvelope));
    int posted = 0;
    const auto token = NotificationCenter::shared().addObserver(
        LayoutChooser::kUpdateNextButtonNotification, nullptr, [&](auto &) { ++posted; });

    // A predefined envelope with a window, chosen with the window switch on and off.
    int windowRow = -1;
    const LayoutList &listed = chooser.layouts(Tab::PredefinedTab);
    for (int row = 0; row < listed.size() && windowRow < 0; ++row) {
        windowRow = listed[row]->hasWindow() ? row : -1;
    }
    if (windowRow < 0) {
        listed[0]->setHasWindow(true);
        windowRow = 0;
    }
    const auto product = listed[windowRow];
    chooser.selectRow(Tab::PredefinedTab, windowRow);
    EXPECT_GT(posted, 0);
    EXPECT_TRUE(chooser.canUseWindow());
    chooser.setUseWindow(true);
    auto chosen = chooser.takeChosenLayout(true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(chosen, product); // a copy
    EXPECT_TRUE(chosen->hasWindow());
    chooser.setUseWindow(false);
    EXPECT_FALSE(chooser.takeChosenLayout(false)->hasWindow());

    chooser.selectRow(Tab::PredefinedTab, windowRow == 0 ? 1 : 0);
    const auto other = chooser.selectedLayout(Tab::PredefinedTab);
    chooser.takeChosenLayout(std::nullopt);
    EXPECT_EQ(chooser.layouts(Tab::RecentTab), LayoutList({other, product}));
    EXPECT_EQ(chooser.selectedRow(Tab::RecentTab), 0);

    // From the recent list: a copy without the window.
    chooser.setCurrentTab(Tab::RecentTab);
    chooser.selectRow(Tab::RecentTab, 1);
    EXPECT_EQ(chooser.selectedLayout(Tab::PredefinedTab), product);
    chosen = chooser.takeChosenLayout(true);
    EXPECT_FALSE(chosen->hasWindow());
    EXPECT_EQ(chooser.layouts(Tab::RecentTab).first(), product);

    // A custom layout is given itself; without a selection nothing is chosen.
    const auto custom = chooser.addLayout(*makeLayoutLayoutChooser(QStringLiteral("mine"), false), true);
    EXPECT_EQ(chooser.selectedRow(Tab::PredefinedTab), -1);
    chooser.setCurrentTab(Tab::CustomTab);
    EXPECT_EQ(chooser.takeChosenLayout(true), custom);
    EXPECT_EQ(chooser.selectedLayout(Tab::RecentTab), custom);
    chooser.selectRow(Tab::CustomTab, -1);
    EXPECT_EQ(chooser.takeChosenLayout(true), nullptr);
    NotificationCenter::shared().removeObserver(token);

    // The recent list reaches the defaults; clearing it empties this type's list only.
    ASSERT_TRUE(chooser.saveLayouts());
    CATemplateFormat::forgetLoadedStores();
    ASSERT_NE(CATemplateFormat::recentLayouts(documentTypeEnvelope), nullptr);
    EXPECT_EQ(CATemplateFormat::recentLayouts(documentTypeEnvelope)->size(), 3);
    LayoutChooser labels;
    labels.setDocumentType(documentTypeLabel);
    labels.selectRow(Tab::PredefinedTab, 0);
    labels.takeChosenLayout(std::nullopt);
    chooser.setDocumentType(documentTypeEnvelope);
    ASSERT_TRUE(chooser.clearRecents());
    EXPECT_TRUE(CATemplateFormat::recentLayouts(documentTypeEnvelope)->isEmpty());
    EXPECT_EQ(CATemplateFormat::recentLayouts(documentTypeLabel)->size(), 1);
}

TEST_F(LayoutChooserTest, ADocumentsLayoutIsSelectedWhereItIsStored)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    const auto product = chooser.layouts(Tab::PredefinedTab)[5];
    chooser.selectDocumentLayout(*product->copy(), true);
    EXPECT_EQ(chooser.selectedLayout(Tab::PredefinedTab), product);
    EXPECT_EQ(chooser.currentTab(), Tab::PredefinedTab);
    EXPECT_TRUE(chooser.canCreateCustom());

    // A layout found nowhere joins the custom list and shows on the Custom tab.
    const auto unknown = makeLayoutLayoutChooser(QStringLiteral("From a file"), false);
    chooser.selectDocumentLayout(*unknown, false);
    ASSERT_EQ(chooser.layouts(Tab::CustomTab).size(), 1);
    EXPECT_EQ(chooser.currentTab(), Tab::CustomTab);
    EXPECT_EQ(chooser.selectedLayout(Tab::CustomTab)->ID(), QStringLiteral("From a file"));
    EXPECT_EQ(chooser.selectedRow(Tab::PredefinedTab), -1);
    EXPECT_FALSE(chooser.canCreateCustom());
    // Found again the next time, not added twice.
    chooser.selectDocumentLayout(*unknown, false);
    EXPECT_EQ(chooser.layouts(Tab::CustomTab).size(), 1);
}

TEST_F(LayoutChooserTest, PopUpChoicesAreStoredPerDocumentType)
{
    ASSERT_TRUE(chooser.setDocumentType(documentTypeLabel));
    chooser.setManufacturerFilter(QStringLiteral("Avery"));
    chooser.setPaperSizeFilter(QStringLiteral("A4"));
    chooser.setPopups();
    EXPECT_EQ(UserDefaults::shared().string(LayoutChooser::kLabelManufacturerKey),
              QStringLiteral("Avery"));

    LayoutChooser again;
    again.setDocumentType(documentTypeLabel);
    again.selectPopups();
    EXPECT_EQ(again.manufacturerFilter(), QStringLiteral("Avery"));
    EXPECT_EQ(again.paperSizeFilter(), QStringLiteral("A4"));
    EXPECT_EQ(again.layouts(Tab::PredefinedTab).size(), chooser.layouts(Tab::PredefinedTab).size());

    // A stored title the pop-up no longer offers falls back to "All".
    UserDefaults::shared().setString(LayoutChooser::kLabelManufacturerKey, QStringLiteral("Gone"));
    again.selectPopups();
    EXPECT_TRUE(again.manufacturerFilter().isEmpty());
    // The postcard chooser keeps its own choice.
    LayoutChooser cards;
    cards.setDocumentType(documentTypePostcard);
    cards.selectPopups();
    EXPECT_TRUE(cards.manufacturerFilter().isEmpty());
}

} // namespace
