#pragma once
// BarcodeDataFormatter: the formatter of the barcode data field. The value is the text itself;
// text being typed is checked against every selected barcode: it must convert to the type's
// data encoding (Shift JIS for QR Code with the Kanji hint, UTF-8 for QR Code with the 8-bit
// hint, Mac OS Roman for every other type) and be data the barcode's symbology accepts.
// Objects that are no barcodes are skipped. Main thread only.

#include <QPointer>
#include <QString>
#include <QVariant>

namespace lw {

class IArrayController;

class BarcodeDataFormatter
{
public:
    // `selection` gives the selected objects checked; none (or gone) checks nothing.
    explicit BarcodeDataFormatter(IArrayController *selection = nullptr);
    void setSelection(IArrayController *selection) { m_selection = selection; }

    QString stringForObjectValue(const QVariant &value) const;
    // Stores the text itself; always true.
    bool getObjectValue(QVariant *value, const QString &string,
                        QString *errorDescription = nullptr) const;
    // False, with an empty error description, when a selected barcode refuses the text.
    bool isPartialStringValid(const QString &partial, QString *errorDescription = nullptr) const;
    // What the first selected barcode takes, said when a keystroke was refused ("EAN 13 takes
    // digits only, 12 of them."); empty without a barcode.
    QString refusalMessage() const;

private:
    QPointer<IArrayController> m_selection;
};

} // namespace lw
