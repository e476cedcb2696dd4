#pragma once
// CAOneCodeSettingsSheet: the sheet of the preferences window that edits the Intelligent Mail
// settings: four fields that keep only digits cut to their lengths. OK checks the values
// (CAPreferencesController) and, when some are refused, asks through the modal presenter
// whether to try again or use the previous values; the sheet is accepted only with values
// that can be stored.

#include "CAPreferencesController.h"

#include <QDialog>

class QLineEdit;

namespace lw {

class CAOneCodeSettingsSheet : public QDialog
{
    Q_OBJECT
public:
    explicit CAOneCodeSettingsSheet(QWidget *parent = nullptr);

    void setFields(const CAPreferencesController::OneCodeFields &fields);
    CAPreferencesController::OneCodeFields fields() const;

    QLineEdit *barcodeIdentifierField() const { return m_barcode; }
    QLineEdit *serviceTypeField() const { return m_serviceType; }
    QLineEdit *mailerIdentifierField() const { return m_mailer; }
    QLineEdit *serialNumberField() const { return m_serial; }

    // The OK button: accepts valid values, else shows the alert ("Try Again…" stays,
    // "Use Previous" rejects).
    void ok();

private:
    QLineEdit *addField(const QString &title, int length);

    QLineEdit *m_barcode = nullptr;
    QLineEdit *m_serviceType = nullptr;
    QLineEdit *m_mailer = nullptr;
    QLineEdit *m_serial = nullptr;
};

} // namespace lw
