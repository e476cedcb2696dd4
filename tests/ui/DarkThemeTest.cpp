// A document window under a dark Fusion palette, as a dark desktop theme gives it: the toolbar's
// icons, the tool cells, the contacts list and the page strip are drawn for that palette
// (light ink on dark ground), not in the fixed colours of a light window.
#include "CommandsTestSupport.h"

#include "CACatalogContactsController.h"
#include "CACatalogContactsView.h"
#include "CCDocPagesPreviewCatalog.h"
#include "CCModeControl.h"
#include "CCatalogTabView.h"
#include "InspectorController.h"
#include "MainToolbar.h"

#include <QAbstractButton>
#include <QListView>
#include <QStyleFactory>
#include <QToolBar>

#include <algorithm>
#include <vector>

using namespace lw;

namespace {

QPalette darkFusionPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

// Pixels of the image that stand out from its top-left corner by more than 90 in one of their
// channels: light ink, and coloured ink (the Colors item's hues are all about as light as the
// dark ground, but plainly seen on it).
int standingOut(const QImage &image)
{
    const QColor ground = image.pixelColor(1, 1);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                               std::abs(c.blue() - ground.blue())}) > 90;
        }
    }
    return count;
}

class DarkThemeTest : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        saved = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkFusionPalette());
        installContactsPane();
        CommandsFixture::SetUp();
    }
    void TearDown() override
    {
        CommandsFixture::TearDown();
        CCatalogTabView::registerPaneFactory(QStringLiteral("contacts"), {});
        QApplication::setPalette(saved);
    }
    QPalette saved;
};

} // namespace

TEST_F(DarkThemeTest, ToolbarIconsAndToolCellsShowOnTheDarkToolbar)
{
    auto *toolbar = window->window()->findChild<MainToolbar *>();
    ASSERT_NE(toolbar, nullptr);
    int icons = 0;
    for (QAction *a : toolbar->actions()) {
        QWidget *button = toolbar->widgetForAction(a);
        if (a->icon().isNull() || !button) {
            continue;
        }
        ++icons;
        EXPECT_GT(standingOut(button->grab().toImage()), 8) << a->objectName().toStdString();
    }
    EXPECT_GE(icons, 7);
    for (CCModeControl *control :
         {toolbar->toolModeControl(), toolbar->mediaModeControl(), toolbar->zoomModeControl()}) {
        const QImage image = control->grab().toImage();
        // The cells are dark (most pixels) and their glyphs light.
        std::vector<int> lightness;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                lightness.push_back(image.pixelColor(x, y).lightness());
            }
        }
        std::sort(lightness.begin(), lightness.end());
        EXPECT_LT(lightness[lightness.size() / 2], 110) << control->objectName().toStdString();
        EXPECT_GT(std::count_if(lightness.begin(), lightness.end(), [](int l) { return l > 170; }),
                  30)
            << control->objectName().toStdString();
    }
}

TEST_F(DarkThemeTest, TheContactsListAndThePageStripHaveADarkGround)
{
    CCatalogTabView *catalog = window->catalogTabView();
    ASSERT_NE(catalog, nullptr);
    catalog->selectTabViewWithIdentifier(QStringLiteral("contacts"));
    auto *contacts = catalog->findChild<CACatalogContactsView *>();
    ASSERT_NE(contacts, nullptr);
    auto *list = contacts->findChild<QListView *>(QStringLiteral("contactsTable"));
    ASSERT_NE(list, nullptr);
    const QImage rows = list->grab().toImage();
    EXPECT_LT(rows.pixelColor(rows.width() / 2, rows.height() - 4).lightness(), 110);

    auto *strip = window->window()->findChild<CCDocPagesPreviewCatalog *>();
    ASSERT_NE(strip, nullptr);
    strip->resize(120, 300);
    const QImage pages = strip->viewport()->grab().toImage();
    EXPECT_LT(pages.pixelColor(pages.width() / 2, pages.height() - 4).lightness(), 110);
    // The page numbers are light on it.
    EXPECT_GT(standingOut(pages), 10);
}

// The properties panel made under a light theme, then the desktop turns dark while it runs:
// the sheet buttons ("T" of the Text sheet among them) and the panel's icon buttons show light
// ink on the dark panel.
TEST_F(DarkThemeTest, ThePanelsIconsFollowTheThemeToDark)
{
    QApplication::setPalette(saved);
    InspectorController panel;
    panel.setMainWindowController(window.get(), &undo());
    panel.changeSheet(QStringLiteral("geometry"));
    QApplication::processEvents();
    QApplication::setPalette(darkFusionPalette());
    QApplication::processEvents();
    QStringList faint;
    int checked = 0;
    for (const char *sheet : {"geometry", "graphic", "text", "image", "align", "document"}) {
        panel.changeSheet(QString::fromLatin1(sheet));
        QApplication::processEvents();
        for (QAbstractButton *button : panel.window()->findChildren<QAbstractButton *>()) {
            if (button->icon().isNull() || !button->isVisible()) {
                continue;
            }
            ++checked;
            // The icon as drawn, on the button's own dark ground.
            const QImage image = button->grab().toImage();
            if (standingOut(image) <= 8) {
                faint << QStringLiteral("%1 %2").arg(QString::fromLatin1(sheet),
                                                     button->toolTip().isEmpty()
                                                         ? button->text()
                                                         : button->toolTip());
            }
        }
    }
    EXPECT_GE(checked, 12);
    EXPECT_TRUE(faint.isEmpty()) << faint.join("\n").toStdString();
    panel.window()->hide();
}
