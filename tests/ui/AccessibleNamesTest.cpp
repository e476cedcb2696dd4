// What a screen reader is told: every control of every window the menus open, of the
// properties panel's sheets and of the document window takes a name through Qt's
// accessibility interfaces (the ones the AT-SPI bridge reads). The sweep prints, per window,
// how many controls it found and how many of them have no name, so that it can be re-run to
// count them: `test_ui --gtest_filter=AccessibleNames*` (with LW_LIST_ACCESSIBLE_NAMES=1 it lists
// the named controls too).
#include "AccessibleNaming.h"
#include "CCModeControl.h"
#include "CACatalogContactsController.h"
#include "CFTText.h"
#include "CommandsTestSupport.h"
#include "InspectorController.h"
#include "ModalPresenter.h"

#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <iostream>
#include <set>

using namespace lw;

namespace {

struct SheetKeeperAccessible : ModalPresenter {
    void presentAlert(QWidget *, const AlertRequest &, AlertDone done) override
    {
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        dones << std::move(done);
    }
    QList<QDialog *> sheets;
    QList<SheetDone> dones;
};

// The roles of controls a user acts on or reads a value from.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Dial:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// A name a listener can use: words, not only symbols, and no gap where an "&" was lost.
bool isUsableName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QStringLiteral("  "))) {
        return false;
    }
    return std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

struct Count {
    int controls = 0;
    QStringList unnamed;
};

// A widget of our own that draws itself and offers nothing to the accessibility tree: a
// control the listener cannot reach.
bool isOpaqueCustomControl(QAccessibleInterface *iface)
{
    auto *widget = qobject_cast<QWidget *>(iface->object());
    if (!widget || iface->childCount() > 0 || !widget->isVisible()) {
        return false;
    }
    const QAccessible::Role role = iface->role();
    if (role != QAccessible::Client && role != QAccessible::Pane &&
        role != QAccessible::NoRole) {
        return false;
    }
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    return className.startsWith(QStringLiteral("lw::")) &&
           (widget->focusPolicy() != Qt::NoFocus || widget->testAttribute(Qt::WA_Hover) ||
            widget->hasMouseTracking());
}

void walk(QAccessibleInterface *iface, const QString &path, Count &count, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40 || iface->state().invisible) {
        return;
    }
    const QAccessible::Role role = iface->role();
    const QString name = iface->text(QAccessible::Name);
    const QObject *object = iface->object();
    const QString described =
        QStringLiteral("%1 %2 %3 \"%4\"")
            .arg(path, QString::fromLatin1(object ? object->metaObject()->className() : "item"),
                 object ? object->objectName() : QString(), name);
    if (isControlRole(role) || isOpaqueCustomControl(iface)) {
        ++count.controls;
        bool usable = isUsableName(name);
        // A pop-up named by the value it shows has no name of its own.
        if (usable && role == QAccessible::ComboBox) {
            if (QAccessibleValueInterface *value = iface->valueInterface()) {
                usable = name != value->currentValue().toString();
            }
            if (QAccessibleTextInterface *text = iface->textInterface()) {
                usable = usable && name != text->text(0, text->characterCount());
            }
        }
        if (usable && role == QAccessible::ComboBox && iface->object()) {
            if (auto *widget = qobject_cast<QWidget *>(iface->object())) {
                usable = name != widget->property("currentText").toString();
            }
        }
        if (!usable) {
            count.unnamed << QStringLiteral("%1 (role %2)").arg(described).arg(int(role));
        } else if (qEnvironmentVariableIsSet("LW_LIST_ACCESSIBLE_NAMES")) {
            std::cout << "  named: " << described.toStdString() << "\n";
        }
    }
    // Rows and cells of lists and tables are the list's content, not controls.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
        role == QAccessible::ComboBox) {
        return;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        walk(iface->child(i), path, count, depth + 1);
    }
}

Count countWindow(QWidget *window)
{
    Count count;
    walk(QAccessible::queryAccessibleInterface(window), QString(), count);
    return count;
}

class AccessibleNamesSweep : public commandstest::CommandsFixture
{
protected:
    void SetUp() override
    {
        // The document window's contacts pane, as the program installs it.
        installContactsPane();
        CommandsFixture::SetUp();
        ModalPresenter::setCurrent(&presenter);
    }
    void TearDown() override
    {
        ModalPresenter::setCurrent(nullptr);
        CommandsFixture::TearDown();
    }
    // Every tab of the window's tab views in turn.
    void checkWindow(QWidget *w, const QString &name)
    {
        w->show();
        QApplication::processEvents();
        Count total = countWindow(w);
        for (QTabWidget *tab : w->findChildren<QTabWidget *>()) {
            for (int i = 1; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QApplication::processEvents();
                const Count more = countWindow(w);
                total.controls = std::max(total.controls, more.controls);
                for (const QString &u : more.unnamed) {
                    if (!total.unnamed.contains(u)) {
                        total.unnamed << u;
                    }
                }
            }
        }
        std::cout << "accessible names: " << name.toStdString() << ": " << total.unnamed.size()
                  << " of " << total.controls << " controls without a name\n";
        for (const QString &u : std::as_const(total.unnamed)) {
            found << name + QStringLiteral(": ") + u;
        }
        windows << name;
    }
    SheetKeeperAccessible presenter;
    QStringList found;
    QStringList windows;
};

// The check itself: a nameless button and a pop-up named by its value are found, a named one
// and a symbol-only name are told apart.
TEST(AccessibleNamesCheck, FindsNamelessControls)
{
    QWidget window;
    auto *named = new QPushButton(QStringLiteral("OK"), &window);
    auto *symbol = new QPushButton(QStringLiteral("\u21ba"), &window);
    auto *blank = new QPushButton(&window);
    named->move(0, 0);
    symbol->move(0, 40);
    blank->move(0, 80);
    window.show();
    const Count count = countWindow(&window);
    EXPECT_EQ(count.controls, 3);
    EXPECT_EQ(count.unnamed.size(), 2) << count.unnamed.join("\n").toStdString();
}

TEST_F(AccessibleNamesSweep, EveryControlOfEveryWindowHasAName)
{
    box(20, 20, 80, 40);
    checkWindow(window->window(), QStringLiteral("document window"));
    std::set<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            before.insert(w);
        }
    }
    for (QAction *action : window->window()->menuBar()->findChildren<QAction *>()) {
        const QString text = action->text();
        if (!text.endsWith(QChar(0x2026)) || action->menu()) {
            continue; // only the items that open a window or a sheet
        }
        // File panels run by the desktop, and the items that open a web browser.
        static const QStringList skipped{
            "Open…", "Save As…", "Save as Template…", "From Text File…", "From vCard File…",
            "From File…", "Find in Google Maps…", "Google Maps…", "Glyphora…", "Fotarni…",
            "Send Feedback…", "Search Images on the Internet…", "Generate Random…"};
        if (skipped.contains(text)) {
            continue;
        }
        window->mainMenu()->validateAll();
        if (!action->isEnabled()) {
            continue;
        }
        presenter.sheets.clear();
        presenter.dones.clear();
        action->trigger();
        QApplication::processEvents();
        QList<QWidget *> shown;
        for (QDialog *sheet : std::as_const(presenter.sheets)) {
            shown << sheet;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu *>(w) &&
                !shown.contains(w)) {
                shown << w;
            }
        }
        for (QWidget *w : shown) {
            checkWindow(w, AccessibleNaming::readableText(text));
            if (auto *dialog = qobject_cast<QDialog *>(w)) {
                dialog->reject();
            } else {
                w->hide();
            }
        }
        for (int i = 0; i < presenter.dones.size(); ++i) {
            if (presenter.dones[i]) {
                presenter.dones[i](QDialog::Rejected);
            }
        }
        presenter.dones.clear();
        presenter.sheets.clear();
        QApplication::processEvents();
    }
    EXPECT_GE(windows.size(), 6) << windows.join(", ").toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " without a name:\n"
                                 << found.join("\n").toStdString();
}

// The toolbar's segmented controls are groups of named buttons; pressing "Text Tool" through
// its action, as a screen reader does, chooses the tool and shows it on.
TEST_F(AccessibleNamesSweep, TheToolbarsCellsAreButtonsAScreenReaderPresses)
{
    const struct {
        const char *control;
        QStringList cells;
    } controls[] = {
        {"toolModeControl", {"Selection Tool", "Text Tool", "Rectangle Tool", "Line Tool"}},
        {"mediaModeControl", {"Contacts", "Pictures", "Clipart"}},
        {"zoomModeControl", {"Zoom In", "Zoom Out"}},
    };
    for (const auto &c : controls) {
        auto *control = window->window()->findChild<CCModeControl *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->text(QAccessible::Name).isEmpty()) << c.control;
        ASSERT_EQ(group->childCount(), c.cells.size()) << c.control << ": one child per cell";
        QStringList names;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface *cell = group->child(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::PushButton);
            EXPECT_EQ(cell->parent(), group);
            EXPECT_EQ(group->indexOfChild(cell), i);
            names << cell->text(QAccessible::Name);
        }
        EXPECT_EQ(names, c.cells) << c.control;
    }
    auto *tools = window->window()->findChild<CCModeControl *>(QStringLiteral("toolModeControl"));
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(tools)->child(1);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->actionInterface(), nullptr);
    EXPECT_FALSE(text->state().checked);
    text->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(view()->tool(), 1);
    EXPECT_TRUE(text->state().checked);
    EXPECT_EQ(tools->selectedCell(), 1);
}

// The properties panel's six sheets for a box and a text, chosen as the user does; the panel
// itself is a window to the listener.
TEST_F(AccessibleNamesSweep, EveryControlOfThePanelHasAName)
{
    CFTFilledBasicShape *shape = box(20, 20, 80, 40);
    auto *text = new CFTText(20, 120, 100, 30, &doc()->mDefComponentText, false);
    text->SetString(lw::CDDString(QStringLiteral("Label")));
    doc()->AddObject(text, 0, false, false);
    InspectorController panel;
    panel.window();
    panel.setMainWindowController(window.get(), &undo());
    const struct {
        const char *what;
        commandstest::List objects;
    } selections[] = {{"box", {shape}}, {"text", {text}}};
    for (const auto &selection : selections) {
        selectOnly(selection.objects);
        window->selectionChanged();
        for (const char *sheet : {"geometry", "graphic", "text", "image", "align", "document"}) {
            panel.changeSheet(QString::fromLatin1(sheet));
            QApplication::processEvents();
            checkWindow(panel.window(), QStringLiteral("panel %1, %2")
                                            .arg(QString::fromLatin1(sheet),
                                                 QString::fromLatin1(selection.what)));
        }
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel.window());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    panel.window()->hide();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " without a name:\n"
                                 << found.join("\n").toStdString();
}

} // namespace
