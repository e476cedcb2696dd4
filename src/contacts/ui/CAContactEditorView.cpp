/*
 * Builds the contact editor's form and the dialog that shows it as a sheet. What the user types or
 * picks goes to the controller, and the controller's form callback runs refresh(), which writes
 * its values, pop-up choices and tab back into the widgets. m_refreshing marks that write-back, so
 * that signals it sets off are not taken for user input. The dialog keeps one Done callback per
 * opening; finish() takes it out, closes the sheet and hands over the edited person, or nothing on
 * Cancel.
 */
#include "CAContactEditorView.h"

#include "ModalPresenter.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace lw {

namespace {

using Field = CAContactEditorController::Field;
using Popup = CAContactEditorController::Popup;

QString captionContactEditorView(const char *key)
{
    return Strings::vm(QString::fromLatin1(key)) + QLatin1Char(':');
}

// The one grey level, 0 to 1, is used for red, green and blue alike. Auto-fill has to be on,
// because a plain child widget otherwise lets its parent's ground show through.
void setGround(QWidget *widget, double white, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor::fromRgbF(float(white), float(white), float(white)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// The edits and pop-ups must exist before the layout part, which looks them up by field. The form
// callback is set last for the same reason: refresh() goes through the whole set of widgets.
CAContactEditorView::CAContactEditorView(QWidget *parent) : QWidget(parent)
{
    setGround(this, 0.97, QPalette::Window);
    for (const auto &info : CAContactEditorController::fields()) {
        auto *edit = new QLineEdit(this);
        const QString title = CAContactEditorController::title(info.field);
        edit->setPlaceholderText(title);
        edit->setToolTip(title);
        edit->setFrame(false);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setObjectName(QString::fromLatin1(info.title));
        setGround(edit, info.perAddressType ? 0.94 : 0.97, QPalette::Base);
        const Field field = info.field;
        // textEdited comes from typing but not from setText(), so refresh() causes no echo here.
        // The value reaches the controller at each change; saving into the working copy waits for
        // the end of editing.
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { m_controller.setValue(field, text); });
        connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] {
            // During refresh() the widgets are being filled from the controller, so an editing end
            // arriving then must not write their text back.
            if (m_refreshing) {
                return;
            }
            // Text set by program sends no textEdited, so the field's text is handed over once
            // more before it is saved.
            m_controller.setValue(field, edit->text());
            m_controller.synchronizeChanges();
        });
        m_fields[field] = edit;
    }
    for (const Popup popup : {Popup::Custom, Popup::Related, Popup::Im}) {
        auto *box = new QComboBox(this);
        box->addItems(CAContactEditorController::popupTitles(popup));
        // activated is sent for a user's choice and not for setCurrentIndex(), so this needs no
        // m_refreshing test. The tab bar's currentChanged below comes in both cases and does need
        // it.
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, popup](int index) { m_controller.selectPopupItem(popup, index); });
        m_popups[int(popup)] = box;
    }
    m_tabs = new QTabBar(this);
    for (const QString &title : CAContactEditorController::tabTitles()) {
        m_tabs->addTab(title);
    }
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing) {
            m_controller.selectTab(index);
        }
    });

    auto *layout = new QVBoxLayout(this);
    // Line edits share the spare width of a row equally; other widgets get stretch 0 and keep
    // their own width.
    const auto row = [&](std::initializer_list<QWidget *> widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : widgets) {
            line->addWidget(w, qobject_cast<QLineEdit *>(w) ? 1 : 0);
        }
        layout->addLayout(line);
    };
    const auto label = [&](const char *key) {
        auto *l = new QLabel(captionContactEditorView(key), this);
        l->setMinimumWidth(80);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    row({m_fields[Field::Prefix], m_fields[Field::FirstName], m_fields[Field::MiddleName],
         m_fields[Field::LastName], m_fields[Field::Suffix]});
    row({m_fields[Field::Title], m_fields[Field::Company], m_fields[Field::Dept]});
    layout->addWidget(m_tabs);
    auto *typed = new QWidget(this);
    setGround(typed, 0.94, QPalette::Window);
    auto *grid = new QGridLayout(typed);
    grid->addWidget(label("address"), 0, 0);
    grid->addWidget(m_fields[Field::Street], 0, 1, 1, 3);
    grid->addWidget(m_fields[Field::City], 1, 1);
    grid->addWidget(m_fields[Field::State], 1, 2);
    grid->addWidget(m_fields[Field::Zip], 1, 3);
    grid->addWidget(m_fields[Field::Country], 2, 1, 1, 3);
    grid->addWidget(label("email"), 3, 0);
    grid->addWidget(m_fields[Field::Email], 3, 1, 1, 3);
    grid->addWidget(label("phone"), 4, 0);
    grid->addWidget(m_fields[Field::Phone], 4, 1, 1, 3);
    grid->addWidget(label("fax"), 5, 0);
    grid->addWidget(m_fields[Field::Fax], 5, 1, 1, 3);
    grid->addWidget(label("pager"), 6, 0);
    grid->addWidget(m_fields[Field::Pager], 6, 1, 1, 3);
    grid->addWidget(m_popups[int(Popup::Im)], 7, 0);
    grid->addWidget(m_fields[Field::Im], 7, 1, 1, 3);
    layout->addWidget(typed);
    auto *common = new QGridLayout;
    const struct {
        const char *key;
        Field field;
    } rows[] = {{"mobile", Field::Mobile},
                {"homepage", Field::Url},
                {"anniversary", Field::Anniversary},
                {"nickname", Field::Nickname},
                {"maiden", Field::MaidenName}};
    // r runs on after the loop: the five entries take rows 0 to 4, the related name row 5 and the
    // custom field row 6. It goes up with the second widget of a row, so both land on the same
    // one.
    int r = 0;
    for (const auto &entry : rows) {
        common->addWidget(label(entry.key), r, 0);
        common->addWidget(m_fields[entry.field], r++, 1);
    }
    common->addWidget(m_popups[int(Popup::Related)], r, 0);
    common->addWidget(m_fields[Field::Related], r++, 1);
    common->addWidget(m_popups[int(Popup::Custom)], r, 0);
    common->addWidget(m_fields[Field::Custom], r++, 1);
    layout->addLayout(common);
    layout->addStretch(1);

    m_controller.setFormCallback([this] { refresh(); });
    refresh();
}

// Puts the controller's state into the widgets and never the reverse. The flag spans the whole
// run, since setting the tab can emit currentChanged, which would otherwise call selectTab() from
// within the refresh.
void CAContactEditorView::refresh()
{
    m_refreshing = true;
    for (const auto &info : CAContactEditorController::fields()) {
        m_fields[info.field]->setText(m_controller.value(info.field));
    }
    for (const Popup popup : {Popup::Custom, Popup::Related, Popup::Im}) {
        m_popups[int(popup)]->setCurrentIndex(m_controller.popupIndex(popup));
    }
    m_tabs->setCurrentIndex(m_controller.selectedTab());
    m_refreshing = false;
}

CAContactEditorDialog::CAContactEditorDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Strings::vm(QStringLiteral("Edit Contact")));
    auto *scroll = new QScrollArea(this);
    m_view = new CAContactEditorView;
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);
    m_cancel = new QPushButton(Strings::vm(QStringLiteral("Cancel")), this);
    m_ok = new QPushButton(Strings::vm(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    WindowFrame::resizeWithinScreen(*this, QSize(520, 560));
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
}

// The callback and the person are in place before the sheet is presented, because the sheet's end
// relies on both.
void CAContactEditorDialog::openForPerson(const Person &person, QWidget *window, Done done)
{
    m_done = std::move(done);
    m_view->controller().setPersonOnItsAddressTab(person);
    if (window && parentWidget() != window) {
        // setParent() with a parent alone would drop the window flags and embed the dialog in the
        // window as a child widget.
        setParent(window, windowFlags() | Qt::Dialog);
    }
    ModalPresenter::current().presentSheet(this, [this](int result) {
        // m_done is still set if the sheet ended without one of the two buttons. After a button
        // finish() has emptied it, and the caller is not told twice.
        if (m_done) {
            finish(result == QDialog::Accepted);
        }
    });
}

void CAContactEditorDialog::finish(bool confirmed)
{
    // Emptied before the dialog closes, so that the presenter's callback finds nothing left to do.
    // A moved-from std::function has no defined content, hence the explicit reset.
    Done done = std::move(m_done);
    m_done = {};
    std::optional<Person> person;
    if (confirmed) {
        // The field being typed into ends its editing first, as leaving it would.
        if (auto *edit = qobject_cast<QLineEdit *>(focusWidget())) {
            // The view's handler for this signal stores the text and synchronizes the controller,
            // so the last field's text is in the person read next.
            emit edit->editingFinished();
        }
        person = m_view->controller().editedPerson();
    }
    if (isVisible()) {
        QDialog::done(confirmed ? QDialog::Accepted : QDialog::Rejected);
    }
    // Called last, with the sheet closed and m_done empty, so the callback may open the dialog
    // again.
    if (done) {
        done(person);
    }
}

} // namespace lw
