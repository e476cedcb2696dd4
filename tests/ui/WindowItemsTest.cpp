// The document window's own items: the View menu's FIM and postal-guideline toggles on each
// document type, the toolbar's "Address Panel" and "Data Field" items, and the refresh of the
// address objects, and the notice of the main window's change.
#include "ActionRouter.h"
#include "ApplicationServices.h"
#include "CADocument.h"
#include "CAMainWindowController.h"
#include "CDDString.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "CFTAView.h"
#include "CFTCoreDoc.h"
#include "CommandsTestSupport.h"
#include "DocumentWindow.h"
#include "FTDocumentTypes.h"
#include "MainMenu.h"
#include "MainToolbar.h"
#include "NotificationCenter.h"
#include "Strings.h"
#include "TextCategory.h"
#include "ToolCommands.h"
#include "ToolbarItems.h"
#include "UndoManager.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

// The View menu's two toggles on each document type: enabled, title before and after
// choosing, the flag flipped, and no undo step.
TEST(WindowTogglesTest, FimAndGuidelineTogglesByDocumentType)
{
    struct Case {
        documentType type;
        const char *selector;
        bool enabled;
        const char *titleBefore;
        const char *titleAfter;
    };
    const QList<Case> cases = {
        {documentTypeLabel, "showFIMBarcode:", false, nullptr, nullptr},
        {documentTypeEnvelope, "showFIMBarcode:", true, "Show FIM-A", "Hide FIM-A"},
        {documentTypePostcard, "showFIMBarcode:", true, "Show FIM-A", "Hide FIM-A"},
        {documentTypeLabel, "showGuidelineAreas:", true, "Show Postal Guidelines",
         "Hide Postal Guidelines"},
        {documentTypeEnvelope, "showGuidelineAreas:", true, "Show Postal Guidelines",
         "Hide Postal Guidelines"},
    };
    ApplicationServices::install();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " type " + std::to_string(c.type));
        CADocument document(c.type);
        CAMainWindowController window(&document);
        window.showWindow();
        const QString selector = QString::fromLatin1(c.selector);
        QAction *item = window.mainMenu()->action(selector);
        ASSERT_NE(item, nullptr);
        const auto flag = [&] {
            return selector == QLatin1String("showFIMBarcode:")
                       ? document.appDocument()->mFIMBarcodeVisible
                       : dynamic_cast<CFTAView *>(window.ftView())->isShowGuidelineAreas();
        };
        document.undoManager().removeAllActions();
        ASSERT_EQ(window.router()->validate(item), c.enabled);
        if (!c.enabled) {
            continue;
        }
        EXPECT_EQ(item->text(), Strings::cc(QString::fromLatin1(c.titleBefore)));
        EXPECT_FALSE(flag());
        item->trigger();
        EXPECT_TRUE(flag());
        window.router()->validate(item);
        EXPECT_EQ(item->text(), Strings::cc(QString::fromLatin1(c.titleAfter)));
        item->trigger();
        EXPECT_FALSE(flag());
        document.undoManager().closeOpenGroups();
        EXPECT_FALSE(document.undoManager().canUndo());
    }
}

} // namespace

namespace {

class WindowToolbarItemsTest : public CommandsFixture
{
};

// "Data Field" offers the Insert menu's contact fields, then File Data and Counter, and inserts
// through the same items; "Address Panel" routes "addressTo:".
TEST_F(WindowToolbarItemsTest, DataFieldAndAddressPanelItems)
{
    MainToolbar *toolbar = window->commandSet<ToolCommands>()->toolbar();
    QAction *panel = toolbar->item(ToolbarItems::kAddressPanel);
    QAction *field = toolbar->item(ToolbarItems::kAddressField);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(panel->text(), Strings::vm(QStringLiteral("Address Panel")));
    EXPECT_EQ(field->text(), Strings::vm(QStringLiteral("Data Field")));
    ASSERT_NE(field->menu(), nullptr);

    QStringList titles;
    for (QAction *item : field->menu()->actions()) {
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    const QStringList expected = {"Prefix",      "First Name", "Last Name",      "Suffix",
                                  "Middle Name", "Nickname",   "Maiden Name",    "-",
                                  "Job Title",   "Company",    "Department",     "-",
                                  "Street",      "City",       "State/Province", "ZIP/Postal Code",
                                  "Country",     "-",          "Contacts",       "Related Names",
                                  "Messaging",   "Other",      "Custom",         "-",
                                  "File Data",   "Counter"};
    EXPECT_EQ(titles, expected);

    // The shared items insert as the menu's do.
    emit field->menu()->aboutToShow();
    QAction *counter = field->menu()->actions().last();
    EXPECT_TRUE(counter->isEnabled());
    const std::size_t before = list().size();
    counter->trigger();
    EXPECT_EQ(list().size(), before + 1);
}

} // namespace

namespace {

// A preference change makes the application refresh every window: each address block shows
// its person's values again, even where its own text went stale; nothing becomes an undo step.
TEST(WindowUpdateComponentsTest, RefillsEveryAddressBlockFromTheCurrentPersons)
{
    ApplicationServices::install();
    CADocument document(documentType(0), CADocument::ForReading{});
    const QString example = QDir(QStringLiteral(LW_TEST_DATA_DIR "/../.."))
                                .absoluteFilePath("examples/envelope-10.lwdoc");
    QString error;
    ASSERT_TRUE(document.readFromPath(example, &error)) << error.toStdString();
    ASSERT_NE(document.currentPerson(true), nullptr);
    CAMainWindowController window(&document);
    document.undoManager().removeAllActions();

    QList<CFTAAddressPanel *> blocks;
    QStringList cities;
    for (CFTComponent *object : document.ftDocument()->GetComponents(0, false, false)) {
        if (auto *block = dynamic_cast<CFTAAddressPanel *>(object)) {
            CFTText *city = block->getAddressComponentWithTextCategory(textCategoryCity);
            ASSERT_NE(city, nullptr);
            blocks << block;
            cities << city->GetTextData();
            city->SetString(CDDString(QStringLiteral("Stale")));
        }
    }
    ASSERT_EQ(blocks.size(), 2);
    window.updateComponents();
    for (int i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->getAddressComponentWithTextCategory(textCategoryCity)->GetTextData(),
                  cities[i]);
        EXPECT_NE(cities[i], QStringLiteral("Stale"));
    }
    document.undoManager().closeOpenGroups();
    EXPECT_FALSE(document.undoManager().canUndo());
}

} // namespace

namespace {

class WindowMainChangeTest : public CommandsFixture
{
};

// Becoming the main window announces its canvas as the selection's source, unless a sheet of
// the window is up; resigning announces no source.
TEST_F(WindowMainChangeTest, MainWindowChangesAnnounceTheSelectionSource)
{
    QList<const void *> senders;
    const NotificationCenter::Token token = NotificationCenter::shared().addObserver(
        QStringLiteral("Change Selection Notification"), nullptr,
        [&senders](const Notification &n) { senders << n.sender; });
    emit window->window()->activeChanged(true);
    emit window->window()->activeChanged(false);
    QDialog sheet(window->window());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    emit window->window()->activeChanged(true);
    sheet.hide();
    NotificationCenter::shared().removeObserver(token);
    const QList<const void *> expected = {window->docView(), nullptr};
    EXPECT_EQ(senders, expected);
}

} // namespace
