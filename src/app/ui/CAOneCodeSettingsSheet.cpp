/*
 * Edits four digit-only codes in a dialog and lets it close as accepted through the OK button only
 * after the controller has checked them. The caller fills the fields with setFields() before
 * showing the sheet and reads fields() back after acceptance; nothing is stored here. ok() stands
 * between the button and accept(), and may turn a refused entry into a rejection.
 */
#include "CAOneCodeSettingsSheet.h"

#include "ModalPresenter.h"
#include "Strings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

// OK is wired to ok() instead of accept(), so the check can't be skipped, while Cancel rejects at
// once without checking.
CAOneCodeSettingsSheet::CAOneCodeSettingsSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OneCodeSettingsSheet"));
    setWindowTitle(Strings::vm(QStringLiteral("Intelligent Mail Barcode")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const auto add = [&](const char *title, int length) {
        QLineEdit *field = addField(Strings::vm(QString::fromLatin1(title)), length);
        form->addRow(Strings::vm(QString::fromLatin1(title)) + QLatin1Char(':'), field);
        return field;
    };
    using C = CAPreferencesController;
    m_barcode = add("Barcode ID", C::kBarcodeIdentifierLength);
    m_serviceType = add("Service Type", C::kServiceTypeLength);
    m_mailer = add("Mailer ID", C::kMailerIdentifierLength);
    m_serial = add("Current Serial No.", C::kSerialNumberLength);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(Strings::cc(QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(Strings::cc(QStringLiteral("Cancel")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAOneCodeSettingsSheet::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// textEdited fires for the user's edits but not for setText(), so writing the digits back doesn't
// call the lambda again, and values from setFields() don't pass through this filter.
QLineEdit *CAOneCodeSettingsSheet::addField(const QString &title, int length)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(title);
    field->setMaxLength(length);
    // Every change keeps the digits only; pasted text is cut to the field's length.
    connect(field, &QLineEdit::textEdited, field, [field, length](const QString &text) {
        const QString digits = CAPreferencesController::numericOnly(text, length);
        if (digits != text) {
            field->setText(digits);
        }
    });
    return field;
}

void CAOneCodeSettingsSheet::setFields(const CAPreferencesController::OneCodeFields &fields)
{
    m_barcode->setText(fields.barcodeIdentifier);
    m_serviceType->setText(fields.serviceTypeIdentifier);
    m_mailer->setText(fields.mailerIdentifier);
    m_serial->setText(fields.serialNumber);
}

CAPreferencesController::OneCodeFields CAOneCodeSettingsSheet::fields() const
{
    // The braces fill the struct by position, so this order has to follow its member order.
    return {m_barcode->text(), m_serviceType->text(), m_mailer->text(), m_serial->text()};
}

// A result of 0 means that nothing was refused; another value picks the alert's text.
void CAOneCodeSettingsSheet::ok()
{
    const int invalid = CAPreferencesController::verifyOneCodeSettings(fields());
    if (invalid == 0) {
        accept();
        return;
    }
    AlertRequest request;
    request.style = AlertRequest::Style::Critical;
    request.message = CAPreferencesController::oneCodeAlertTitle();
    request.informativeText = CAPreferencesController::oneCodeAlertMessage(invalid);
    request.buttons = {Strings::vm(QStringLiteral("Try Again")) + QChar(0x2026),
                       Strings::vm(QStringLiteral("Use Previous"))};
    // Buttons count from 0, so 1 is "Use Previous", which rejects the sheet. With 0 the callback
    // does nothing, and the sheet stays open with the typed text.
    request.cancelButton = 1;
    ModalPresenter::current().presentAlert(this, request, [this](const AlertAnswer &answer) {
        if (answer.button == 1) {
            reject();
        }
    });
}

} // namespace lw
