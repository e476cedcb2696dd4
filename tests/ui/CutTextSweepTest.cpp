// Every window and sheet the menus open, as the user opens them: no label, check box, radio
// button or push button is narrower or lower than its text needs. The same cases run at 200 %
// (LW_TEST_SCALE_FACTOR=2, see CMakeLists.txt).
#include "CACatalogContactsController.h"
#include "CAPreferencesController.h"
#include "CAPreferencesWindow.h"
#include "CFTText.h"
#include "CommandsTestSupport.h"
#include "InspectorController.h"
#include "UserDefaults.h"
#include "ModalPresenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include <set>

using namespace lw;

namespace {

// Keeps the sheets it is given and answers alerts at once.
struct SheetKeeperCutText : ModalPresenter {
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

// A section title's rule ("Shadow ────") runs to the edge on purpose and may be cut; its words
// may not.
QString withoutRule(const QString &text)
{
    QString words = text;
    while (!words.isEmpty() && (words.endsWith(QChar(0x2500)) || words.endsWith(QLatin1Char(' ')))) {
        words.chop(1);
    }
    return words.isEmpty() ? text : words;
}

// Text widgets of `root` (shown ones) whose room is smaller than their text needs.
QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    const auto check = [&](QWidget *w, const QString &text, QSize needed) {
        if (!w->isVisibleTo(root) || text.trimmed().isEmpty() || w->width() <= 0) {
            return;
        }
        if (w->width() + 1 < needed.width() || w->height() + 1 < needed.height()) {
            cut << QStringLiteral("%1 \"%2\": %3x%4 of %5x%6")
                       .arg(QString::fromLatin1(w->metaObject()->className()), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(needed.width())
                       .arg(needed.height());
        }
    };
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText) {
            continue; // wrapped text takes the room its layout gives it
        }
        QSize needed = label->minimumSizeHint();
        const QString words = withoutRule(label->text());
        if (words != label->text()) {
            needed.setWidth(needed.width() - label->fontMetrics().horizontalAdvance(label->text()) +
                            label->fontMetrics().horizontalAdvance(words));
        }
        check(label, words, needed);
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button) &&
            !qobject_cast<QPushButton *>(button)) {
            continue;
        }
        if (qobject_cast<QPushButton *>(button)) {
            // The style's minimum width is no need of the text: the text and its margins are.
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            const QSize needed(button->fontMetrics().horizontalAdvance(text) + 8,
                               button->fontMetrics().height());
            check(button, button->text(), needed);
        } else {
            QSize needed = button->sizeHint();
            const QString words = withoutRule(button->text());
            if (words != button->text()) {
                needed.setWidth(needed.width() -
                                button->fontMetrics().horizontalAdvance(button->text()) +
                                button->fontMetrics().horizontalAdvance(words));
            }
            check(button, words, needed);
        }
    }
    // Tabs elide a title that does not fit; a field cuts its placeholder.
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(root)) {
            continue;
        }
        for (int i = 0; i < bar->count(); ++i) {
            QString text = bar->tabText(i);
            text.remove(QLatin1Char('&'));
            QStyleOptionTab option;
            option.initFrom(bar);
            option.text = text;
            const int needed = bar->fontMetrics().horizontalAdvance(text) +
                               bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
            if (bar->tabRect(i).width() + 1 < needed) {
                cut << QStringLiteral("tab \"%1\": %2 of %3")
                           .arg(text)
                           .arg(bar->tabRect(i).width())
                           .arg(needed);
            }
        }
    }
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        const QString text = field->placeholderText();
        if (!field->isVisibleTo(root) || text.isEmpty() || !field->text().isEmpty()) {
            continue;
        }
        QStyleOptionFrame option;
        option.initFrom(field);
        const QRect inside =
            field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        const QMargins margins = field->textMargins();
        // The text's own margin of two pixels each side, as the line edit draws it.
        const int room = inside.width() - margins.left() - margins.right() - 4;
        const int needed = field->fontMetrics().horizontalAdvance(text);
        if (room + 1 < needed) {
            cut << QStringLiteral("placeholder \"%1\": %2 of %3").arg(text).arg(room).arg(needed);
        }
    }
    return cut;
}

class CutTextSweep : public commandstest::CommandsFixture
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
    // Every tab of the window's tab views in turn, checked.
    void checkWindow(QWidget *w, const QString &name, QStringList &found)
    {
        w->show();
        QApplication::processEvents();
        QList<QTabWidget *> tabs = w->findChildren<QTabWidget *>();
        for (const QString &c : cutTexts(w)) {
            found << name + QStringLiteral(": ") + c;
        }
        for (QTabWidget *tab : tabs) {
            for (int i = 0; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString &c : cutTexts(tab->currentWidget())) {
                    found << name + QStringLiteral(" / ") + tab->tabText(i) + QStringLiteral(": ") + c;
                }
            }
        }
    }
    SheetKeeperCutText presenter;
};

// The check itself: a label squeezed below its text is found, a section rule is not.
TEST(CutTextCheck, FindsASqueezedLabelAndLetsARuleRun)
{
    QWidget window;
    auto *cut = new QLabel(QStringLiteral("State/Province"), &window);
    cut->setGeometry(0, 0, 40, 20);
    auto *rule = new QLabel(QStringLiteral("Size ") + QString(40, QChar(0x2500)), &window);
    rule->setGeometry(0, 30, 120, 20);
    window.show();
    const QStringList found = cutTexts(&window);
    ASSERT_EQ(found.size(), 1) << found.join("\n").toStdString();
    EXPECT_TRUE(found.first().contains(QStringLiteral("State/Province")));
}

TEST_F(CutTextSweep, NoWindowOrSheetOfTheMenusCutsItsText)
{
    box(20, 20, 80, 40);
    QStringList found;
    checkWindow(window->window(), QStringLiteral("document window"), found);
    std::set<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            before.insert(w);
        }
    }
    QStringList opened;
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
            opened << text;
            checkWindow(w, text, found);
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
    EXPECT_GE(opened.size(), 5) << opened.join(", ").toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

// The properties panel's six sheets for a box, a text and both, and each pane of the
// preferences, chosen from their toolbars as the user does.
TEST_F(CutTextSweep, NoSheetOfThePanelOrPaneOfThePreferencesCutsItsText)
{
    CFTFilledBasicShape *shape = box(20, 20, 80, 40);
    auto *text = new CFTText(20, 120, 100, 30, &doc()->mDefComponentText, false);
    text->SetString(lw::CDDString(QStringLiteral("Label")));
    doc()->AddObject(text, 0, false, false);
    InspectorController panel;
    panel.window();
    panel.setMainWindowController(window.get(), &undo());
    QStringList found;
    const struct {
        const char *what;
        commandstest::List objects;
    } selections[] = {{"box", {shape}}, {"text", {text}}, {"both", {shape, text}}};
    for (const auto &selection : selections) {
        selectOnly(selection.objects);
        window->selectionChanged();
        for (const char *sheet : {"geometry", "graphic", "text", "image", "align", "document"}) {
            panel.changeSheet(QString::fromLatin1(sheet));
            QApplication::processEvents();
            checkWindow(panel.window(),
                        QStringLiteral("panel %1, %2").arg(QString::fromLatin1(sheet),
                                                           QString::fromLatin1(selection.what)),
                        found);
        }
    }
    panel.window()->hide();

    CAPreferencesController controller;
    CAPreferencesWindow preferences(controller);
    preferences.show();
    for (QAction *pane : preferences.toolBar()->actions()) {
        pane->trigger();
        QApplication::processEvents();
        checkWindow(&preferences, QStringLiteral("preferences ") + pane->text(), found);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

} // namespace
