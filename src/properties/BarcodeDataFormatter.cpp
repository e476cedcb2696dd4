#include "BarcodeDataFormatter.h"

#include "Barcode.h"
#include "CComponent.h"
#include "CFTBarCode.h"
#include "IArrayController.h"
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
        if (!converted || !barcode->barcode()->validStringForData(bytes)) {
            if (errorDescription) {
                *errorDescription = QString(QLatin1String(""));
            }
            return false;
        }
    }
    return true;
}

} // namespace lw
