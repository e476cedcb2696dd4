/*
 * Checks barcode text while it is typed and words the refusal. Both the check and the message walk
 * the selection's wrappers, reach each design object through ftComponent(), and skip what is no
 * barcode or holds no symbology object. The check asks one barcode after another and stops at the
 * first refusal. The message is worked out afresh from the selection as it is now and remembers
 * nothing of the check.
 */
#include "BarcodeDataFormatter.h"

#include "Barcode.h"
#include "Barcode_EAN.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "IArrayController.h"
#include "Strings.h"
#include "TextEncoding.h"

namespace lw {

BarcodeDataFormatter::BarcodeDataFormatter(IArrayController *selection) : m_selection(selection) {}

QString BarcodeDataFormatter::stringForObjectValue(const QVariant &value) const
{
    return value.toString();
}

bool BarcodeDataFormatter::getObjectValue(QVariant *value, const QString &string,
                                          QString *) const
{
    if (value) {
        *value = string;
    }
    return true;
}

bool BarcodeDataFormatter::isPartialStringValid(const QString &partial,
                                                QString *errorDescription) const
{
    // The QPointer turns null when the controller is destroyed, so this covers both a formatter
    // without a selection and one that outlived it.
    if (!m_selection) {
        return true;
    }
    for (CComponent *wrapper : m_selection->selectedObjects()) {
        const auto *barcode = dynamic_cast<const CFTBarCode *>(wrapper->ftComponent());
        if (!barcode || !barcode->barcode()) {
            continue;
        }
        quint32 encoding = TextEncoding::MacOSRoman;
        try {
            encoding = CFTBarCode::dataTextEncoding(barcode->typeOfBarcode());
        } catch (const CFTBarCode::NotAllowedTypeOfBarcodeException &) {
            // A barcode of no known type takes its text as Mac OS Roman.
        }
        bool converted = false;
        const QByteArray bytes = TextEncoding::encode(partial, encoding, &converted);
        // Text with no form in the encoding is refused before the symbology sees any bytes,
        // because || stops at the failed conversion.
        if (!converted || !barcode->barcode()->validStringForData(bytes)) {
            if (errorDescription) {
                *errorDescription = QString(QLatin1String(""));
            }
            return false;
        }
    }
    return true;
}

QString BarcodeDataFormatter::refusalMessage() const
{
    if (!m_selection) {
        return {};
    }
    for (CComponent *wrapper : m_selection->selectedObjects()) {
        const auto *object = dynamic_cast<const CFTBarCode *>(wrapper->ftComponent());
        if (!object || !object->barcode()) {
            continue;
        }
        // Stays -1 when typeOfBarcode() throws; the switch below then falls to its general
        // sentence.
        int type = -1;
        try {
            type = object->typeOfBarcode();
        } catch (const CFTBarCode::NotAllowedTypeOfBarcodeException &) {
        }
        QString name;
        for (const QVariant &entry : CComponent::barcodeTypes()) {
            const QVariantMap m = entry.toMap();
            if (m.value(QStringLiteral("id")).toInt() == type) {
                name = m.value(QStringLiteral("lname")).toString();
            }
        }
        if (name.isEmpty()) {
            name = Strings::cc(QStringLiteral("This barcode"));
        }
        // Comes before the switch because the digit count is read from the symbology object, so
        // one branch serves whatever derives from Barcode_EAN.
        if (const auto *ean = dynamic_cast<const Barcode_EAN *>(object->barcode())) {
            return Strings::cc(QStringLiteral("%1 takes digits only, %2 of them."))
                .arg(name)
                .arg(ean->getZerosDigits()); // the data digits, check digit aside
        }
        switch (type) {
        case CFTBarCode::kInterleaved2of5:
            return Strings::cc(QStringLiteral("%1 takes digits only.")).arg(name);
        case CFTBarCode::kCode39:
            // arg() replaces only a percent sign followed by a place number, so the closing "%."
            // reaches the user unchanged.
            return Strings::cc(QStringLiteral(
                                   "%1 takes capital letters, digits, spaces and - . $ / + %."))
                .arg(name);
        default:
            return Strings::cc(QStringLiteral("%1 cannot encode that text.")).arg(name);
        }
    }
    return {};
}

} // namespace lw
