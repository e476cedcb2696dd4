/*
 * Asks for search words in a dialog and passes confirmed ones to the web image search. The command
 * set accepts one action and one key, and both routes meet in performAction. That method fetches
 * the window's panel, presents it as a sheet and leaves the rest to a callback that receives the
 * dialog's result. The panel is kept between runs, so the words typed last are still in its field.
 */
#include "CCSearchInternetPanelController.h"

#include "CCEnvironment.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "LabelBuilder.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "WebSearchAlert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

namespace {

const QString kSetSearchInternet = QStringLiteral("setSearchInternet:");
const QString kSearchInternet = QStringLiteral("searchInternet");

} // namespace

CCSearchInternetPanelController::CCSearchInternetPanelController(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("searchInternetPanel"));
    _searchFieldLabel = lableFor(Strings::cc(QStringLiteral("Enter keywords for the Internet search")),
                                 colonLabel, this);
    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("searchField"));
    _searchField->setMinimumWidth(280);
    _buttonCancel = new QPushButton(Strings::cc(QStringLiteral("Cancel")), this);
    _buttonOK = new QPushButton(Strings::cc(QStringLiteral("OK")), this);
    // As the default button it is also pressed by Return in the text field, so typing and Return
    // confirm the sheet.
    _buttonOK->setDefault(true);
    connect(_buttonCancel, &QPushButton::clicked, this, &CCSearchInternetPanelController::cancel);
    connect(_buttonOK, &QPushButton::clicked, this, &CCSearchInternetPanelController::search);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_buttonCancel);
    buttons->addWidget(_buttonOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_searchFieldLabel);
    layout->addWidget(_searchField);
    layout->addLayout(buttons);
}

QString CCSearchInternetPanelController::searchString() const
{
    return _searchField->text();
}

bool SearchInternetCommands::respondsToAction(const QString &selector) const
{
    return selector == kSetSearchInternet;
}

bool SearchInternetCommands::validateAction(const QString &, QAction *)
{
    return true;
}

bool SearchInternetCommands::respondsToKey(const QString &key) const
{
    return key == kSearchInternet;
}

// The key has no readable state, so an invalid variant is returned.
QVariant SearchInternetCommands::value(const QString &) const
{
    return {};
}

// Setting the key works as a trigger: the value passed in is ignored, and false tells the caller
// that the key is not handled here.
bool SearchInternetCommands::setValue(const QString &key, const QVariant &)
{
    if (key != kSearchInternet) {
        return false;
    }
    performAction(kSetSearchInternet, nullptr);
    return true;
}

// The panel is a child of the window and is deleted with it. The guarded pointer then turns null,
// so the next call makes a new panel instead of using a dangling one.
CCSearchInternetPanelController &SearchInternetCommands::searchInternetPanel()
{
    if (!m_panel) {
        m_panel = new CCSearchInternetPanelController(window().window());
    }
    return *m_panel;
}

void SearchInternetCommands::performAction(const QString &, QAction *)
{
    CCSearchInternetPanelController &panel = searchInternetPanel();
    // Guarded pointers, because the callback may run after the panel or the window has been
    // destroyed; with the panel gone there are no words to read and nothing is searched.
    QPointer<CCSearchInternetPanelController> shown = &panel;
    QPointer<QWidget> documentWindow = window().window();
    ModalPresenter::current().presentSheet(&panel, [shown, documentWindow](int result) {
        // Only a positive result confirms: search ends the dialog with 1, cancel with 0.
        if (result > 0 && shown) {
            startWebImageSearch(documentWindow, shown->searchString());
        }
    });
}

} // namespace lw
