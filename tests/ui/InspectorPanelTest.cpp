// The properties panel's window: its sheets, the state it keeps in the settings, its menu items
// and its limits.
#include "InspectorController.h"
#include "PanelControls.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Drives an InspectorController without any document window and checks it through its own calls,
// its Qt widgets and the stored settings. The three keys below are the state that controllers and
// tests share: a test that needs stored values writes them before it builds a controller, and the
// fixture removes them before each test. The sheet is checked from two sides, as the identifier
// the controller reports and as the page found in the widget tree. Expected titles go through
// Strings::cc, as the panel's own text may be translated.
const QString kSheetKey = QStringLiteral("FTPropertiesSelectedSheet");
const QString kVisibleKey = QStringLiteral("FTPropertiesWindowVisible");
const QString kFrameKey = QStringLiteral("NSWindow Frame Properties");

// Clears the settings before a test and not after it, so a test may leave its last values behind,
// and the next one still starts with no stored sheet, visibility or frame.
class InspectorPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &key : {kSheetKey, kVisibleKey, kFrameKey}) {
            UserDefaults::shared().remove(key);
        }
    }
};

// Finds the page really on show instead of trusting selectedSheet(): it takes the current page of
// the window's stacked widget and returns its object name, which the tests expect to equal the
// sheet identifier. The result is an empty string when there is no stack or no current page.
QString shownSheet(InspectorController &panel)
{
    auto *stack = panel.window()->findChild<QStackedWidget *>();
    QWidget *page = stack ? stack->currentWidget() : nullptr;
    if (auto *scrolled = qobject_cast<QScrollArea *>(page)) {
        page = scrolled->widget(); // a sheet taller than the screen scrolls
    }
    return page ? page->objectName() : QString();
}

} // namespace

TEST_F(InspectorPanelTest, SheetList)
{
    const QList<InspectorController::Sheet> &sheets = InspectorController::sheets();
    // Stops here on a wrong size, because the loop below indexes six entries.
    ASSERT_EQ(sheets.size(), 6);
    const char *ids[] = {"document", "geometry", "graphic", "image", "text", "align"};
    const char *names[] = {"Document", "Geometry", "Fill & Shadow", "Image", "Text", "Alignment"};
    for (int i = 0; i < 6; ++i) {
        // Tags count from 1 while the list counts from 0: "text" at index 4 has tag 5, the number
        // changeSheetByTag takes.
        EXPECT_EQ(sheets[i].tag, i + 1);
        EXPECT_EQ(sheets[i].identifier, QLatin1String(ids[i]));
        EXPECT_EQ(sheets[i].displayName, QLatin1String(names[i]));
    }
    EXPECT_EQ(sheets[1].imagesName, QStringLiteral("inspector_transform"));
}

TEST_F(InspectorPanelTest, StoredStateIsCheckedAndRestored)
{
    // Missing or wrong values are written once the class is first used.
    UserDefaults::shared().setString(kSheetKey, QStringLiteral("nonsense"));
    UserDefaults::shared().setString(kVisibleKey, QStringLiteral("maybe"));
    InspectorController::initialize();
    EXPECT_EQ(UserDefaults::shared().string(kSheetKey), QStringLiteral("document"));
    // The type is checked apart from the value: the string "maybe" must have been replaced by a
    // real Boolean, not merely read as one.
    EXPECT_EQ(UserDefaults::shared().object(kVisibleKey).type(), PropertyList::Type::Boolean);
    EXPECT_TRUE(UserDefaults::shared().boolean(kVisibleKey));

    struct Case {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("image"), QStringLiteral("image")},
        {QStringLiteral("align"), QStringLiteral("align")},
        {QStringLiteral("document"), QStringLiteral("document")},
        {QStringLiteral("text"), QStringLiteral("text")},
    };
    for (const Case &c : cases) {
        // The key has to be written before the controller is built, as each round tests what a new
        // controller picks up.
        UserDefaults::shared().setString(kSheetKey, c.stored);
        InspectorController panel;
        EXPECT_EQ(panel.selectedSheet(), c.shown) << c.stored.toStdString();
        EXPECT_EQ(shownSheet(panel), c.shown);
        EXPECT_EQ(panel.window()->windowTitle(),
                  Strings::cc(c.shown == QLatin1String("image") ? QStringLiteral("Image")
                              : c.shown == QLatin1String("align") ? QStringLiteral("Alignment")
                              : c.shown == QLatin1String("document") ? QStringLiteral("Document")
                              : c.shown == QLatin1String("text")  ? QStringLiteral("Text")
                                                                  : QStringLiteral("Geometry")));
    }

    // Visible state and sheet are stored at quit and applied at the next start.
    {
        // The inner scope destroys this controller before the next one is built, so the sheet can
        // reach the second only through the settings.
        InspectorController panel;
        panel.changeSheet(QStringLiteral("graphic"));
        ASSERT_TRUE(panel.isVisible());
        panel.saveDefaults();
    }
    EXPECT_EQ(UserDefaults::shared().string(kSheetKey), QStringLiteral("graphic"));
    EXPECT_TRUE(UserDefaults::shared().boolean(kVisibleKey));
    EXPECT_FALSE(UserDefaults::shared().string(kFrameKey).isEmpty());
    // Changed after the save, so the second controller finds "graphic" together with a hidden
    // state: the sheet must be restored even though the panel stays closed.
    UserDefaults::shared().setBoolean(kVisibleKey, false);
    InspectorController panel;
    panel.applyDefaults();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.selectedSheet(), QStringLiteral("graphic"));
}

TEST_F(InspectorPanelTest, SheetsMenuAndVisibility)
{
    InspectorController panel;
    const QList<QAction *> items = panel.sheetMenuActions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
    // The menu shows the sheet's name as it is, its "&" no mnemonic.
    EXPECT_EQ(items[2]->iconText(), Strings::cc(QStringLiteral("Fill & Shadow")));
    for (QAction *item : items) {
        EXPECT_FALSE(item->isChecked()) << "no check mark while the panel is hidden";
        EXPECT_FALSE(item->isCheckable()) << "no empty check box either";
        // The Window menu's submenu shows the keys that work (Qt hides them in pop-ups it
        // takes for context menus).
        EXPECT_TRUE(item->isShortcutVisibleInContextMenu());
    }

    int visibleNotices = 0;
    QObject::connect(&panel, &KeyValue::valueChanged, [&](const QString &key) {
        visibleNotices += key == QLatin1String("visible");
    });
    items[2]->trigger();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.value(QStringLiteral("visible")).toBool());
    // One trigger both shows the panel and switches its sheet, yet "visible" is announced once;
    // notices for other keys are not counted.
    EXPECT_EQ(visibleNotices, 1);
    EXPECT_EQ(shownSheet(panel), QStringLiteral("graphic"));
    EXPECT_EQ(panel.window()->windowTitle(), Strings::cc(QStringLiteral("Fill & Shadow")));
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->isChecked(), i == 2) << i;
        EXPECT_EQ(items[i]->isCheckable(), i == 2) << i;
    }

    panel.changeSheetByTag(5);
    EXPECT_EQ(shownSheet(panel), QStringLiteral("text"));
    EXPECT_EQ(panel.window()->windowTitle(), Strings::cc(QStringLiteral("Text")));
    // An unknown tag only shows the panel.
    panel.changeSheetByTag(9);
    // Tags run from 1 to 6, so 9 matches none and the sheet chosen by tag 5 stays.
    EXPECT_EQ(panel.selectedSheet(), QStringLiteral("text"));

    // The close button hides the panel (the menu item follows).
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so the checks below need no event loop.
    QCoreApplication::sendEvent(panel.window(), &close);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.value(QStringLiteral("visible")).toBool());
    for (QAction *item : items) {
        EXPECT_FALSE(item->isChecked());
    }
    panel.setValue(QStringLiteral("visible"), true);
    EXPECT_TRUE(panel.isVisible());
    panel.toggleVisible();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(InspectorPanelTest, WindowLimits)
{
    // A stored frame far too small, or off the screen, still gives a usable window on screen.
    UserDefaults::shared().setString(kFrameKey, QStringLiteral("5000 -900 20 30 0 0 1024 746 "));
    InspectorController panel;
    QWidget *window = panel.window();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), window->minimumHeight());
    // Checks the minimum itself; the stored width of 20 must therefore grow to at least 200, which
    // the comparison with minimumWidth() alone would not prove.
    EXPECT_GE(window->minimumWidth(), 200);
    const QRect screen = window->screen()->availableGeometry();
    // Only the top-left corner has to be on the screen, so a window larger than a small test
    // screen still passes.
    EXPECT_TRUE(screen.contains(window->geometry().topLeft())) << "kept on the screen";

    // Angle steppers wrap over a whole turn; size steppers stop at zero.
    const InspectorController::Outlets &o = panel.outlets();
    EXPECT_TRUE(o.angle.stepper->valueWraps());
    EXPECT_EQ(o.angle.stepper->maximum(), 360.0);
    EXPECT_FALSE(o.width.stepper->valueWraps());
    EXPECT_EQ(o.width.stepper->minimum(), 0.0);
    EXPECT_EQ(o.x.stepper->increment(), 5.0);
    EXPECT_EQ(o.lineThickness.slider->maximum(), 5) << "six tick marks, nothing between";
    EXPECT_EQ(o.shadowDistance.slider->maximumValue(), 99.9);
    EXPECT_EQ(o.alignButtons.size(), 12);
}
