/*
 * Turns alert and sheet requests into modal Qt dialogs and reports how they ended through
 * callbacks, so the caller goes on running while a dialog is up. Callers reach a presenter through
 * current(), which falls back to one Qt presenter built on first use; setCurrent() puts another in
 * its place. Suppressible alerts sit on top of this: they read a user default first and only then
 * go to whichever presenter is current.
 */
#include "ModalPresenter.h"

#include "CCHelpButton.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace lw {

namespace {

// Alerts as QMessageBox and sheets as QDialog::open(), both window-modal.
class QtModalPresenter : public ModalPresenter
{
public:
    void presentAlert(QWidget *window, const AlertRequest &request, AlertDone done) override
    {
        auto *box = new QMessageBox(window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        switch (request.style) {
        case AlertRequest::Style::Informational:
            box->setIcon(QMessageBox::Information);
            break;
        case AlertRequest::Style::Warning:
            box->setIcon(QMessageBox::Warning);
            break;
        case AlertRequest::Style::Critical:
            box->setIcon(QMessageBox::Critical);
            break;
        }
        box->setText(request.message);
        box->setInformativeText(request.informativeText);
        QStringList titles = request.buttons;
        if (titles.isEmpty()) {
            titles.append(Strings::cc(QStringLiteral("OK")));
        }
        QList<QPushButton *> buttons;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            buttons.append(box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole
                                                            : QMessageBox::RejectRole));
        }
        // An index outside the list, -1 included, falls back to the last button: with three
        // buttons, -1 and 3 both give 2. A lone button is therefore both the default and the
        // escape button.
        const qsizetype cancel = request.cancelButton >= 0 && request.cancelButton < buttons.size()
                                     ? request.cancelButton
                                     : buttons.size() - 1;
        box->setDefaultButton(buttons.first());
        box->setEscapeButton(buttons[cancel]);
        QCheckBox *check = nullptr;
        if (request.showsSuppression) {
            check = new QCheckBox(request.suppressionTitle.isEmpty()
                                      ? Strings::cc(QStringLiteral("Don't show again"))
                                      : request.suppressionTitle);
            box->setCheckBox(check);
        }
        if (!request.helpPage.isEmpty()) {
            // Beside the buttons, not among them: a message box closes on any of its buttons.
            if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
                auto *help = new CCHelpButton(request.helpPage, box);
                help->setObjectName(QStringLiteral("alertHelpButton"));
                // rowCount() is the first row past the existing ones, so the help button gets a
                // row of its own under the box's contents.
                grid->addWidget(help, grid->rowCount(), 0, Qt::AlignLeft | Qt::AlignBottom);
            }
        }
        QObject::connect(box, &QMessageBox::finished, box, [box, buttons, cancel, check, done] {
            AlertAnswer answer;
            const auto *clicked = box->clickedButton();
            // The answer is a position in the request's list, not Qt's result code. A clicked
            // button that is not in the list gives -1 and counts as the cancel button.
            const qsizetype index = buttons.indexOf(clicked);
            answer.button = index >= 0 ? int(index) : int(cancel);
            answer.suppressed = check && check->isChecked();
            if (done) {
                done(answer);
            }
        });
        box->open();
    }

    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        // connect() returns its handle only after the lambda has been built, so the lambda reaches
        // it through shared storage. Disconnecting at the first finish keeps a dialog that is
        // presented again from calling the earlier callback too.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            QObject::connect(dialog, &QDialog::finished, dialog, [connection, done](int result) {
                QObject::disconnect(*connection);
                if (done) {
                    done(result);
                }
            });
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->open();
    }
};

// Not owned: whoever installs a presenter keeps it alive until it is replaced or reset with null.
ModalPresenter *g_presenter = nullptr;

} // namespace

ModalPresenter &ModalPresenter::windows()
{
    static QtModalPresenter qtPresenter;
    return qtPresenter;
}

ModalPresenter &ModalPresenter::current()
{
    return g_presenter ? *g_presenter : windows();
}

void ModalPresenter::setCurrent(ModalPresenter *presenter)
{
    g_presenter = presenter;
}

void showSuppressibleAlert(QWidget *window, AlertRequest request, const QString &defaultsKey,
                           ModalPresenter::AlertDone done)
{
    // When the alert is switched off, `done` runs before this function returns, so a caller must
    // have its state ready before the call.
    if (!UserDefaults::shared().boolean(defaultsKey, true)) {
        if (done) {
            done(AlertAnswer{});
        }
        return;
    }
    request.showsSuppression = true;
    ModalPresenter::current().presentAlert(
        window, request, [defaultsKey, done](const AlertAnswer &answer) {
            if (answer.suppressed) {
                // Stored whichever button closed the alert, cancel included, and before `done`
                // runs, so a callback that asks again finds the alert already switched off.
                UserDefaults::shared().setBoolean(defaultsKey, false);
            }
            if (done) {
                done(answer);
            }
        });
}

} // namespace lw
