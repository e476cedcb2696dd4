#pragma once
// ModalPresenter: the one place that shows alerts and window-modal sheets. Both are
// asynchronous (QDialog::open(), no nested event loop): the answer arrives through a callback
// once the user closes them. Tests install their own presenter with setCurrent() and answer
// the requests themselves, so no test ever waits in a modal loop.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace lw {

struct AlertRequest {
    enum class Style { Informational, Warning, Critical };

    Style style = Style::Warning;
    QString message;         // the bold first line
    QString informativeText; // the explanation below it
    QStringList buttons;     // first is the default; empty means one "OK"
    // The button that does nothing (Cancel, Don't…): Escape and the window's close button take
    // it. -1 means the last button.
    int cancelButton = -1;
    bool showsSuppression = false;
    QString suppressionTitle; // empty means "Don't show again"
    QString helpPage;         // a help page: a "?" button opens it and leaves the alert up
};

struct AlertAnswer {
    int button = 0;          // index into the request's buttons; Escape and the close button
                             // answer the request's cancelButton
    bool suppressed = false; // the "don't show again" box was ticked
};

class ModalPresenter
{
public:
    using AlertDone = std::function<void(const AlertAnswer &)>;
    using SheetDone = std::function<void(int result)>;

    virtual ~ModalPresenter() = default;

    // Shows the alert modal to `window` (application-modal without one).
    virtual void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) = 0;
    // Shows `dialog` modal to its parent window; `done` gets QDialog::result(). The dialog is
    // not deleted (its owner decides).
    virtual void presentSheet(QDialog *dialog, SheetDone done) = 0;

    // The presenter in use: the Qt one unless a test installed another (null restores it).
    static ModalPresenter &current();
    static void setCurrent(ModalPresenter *presenter);
    // The presenter that shows real windows, whichever is current.
    static ModalPresenter &windows();
};

// Shows `request` unless the user switched it off: the boolean user default `defaultsKey`
// ("NeedShow…", true when missing) says whether to show. When the alert ends with the box
// ticked, false is stored. A switched-off alert answers its default button (0) at once.
void showSuppressibleAlert(QWidget *window, AlertRequest request, const QString &defaultsKey,
                           ModalPresenter::AlertDone done);

} // namespace lw
