#pragma once
// OneCodeSettings: the Intelligent Mail settings the environment keeps as user defaults
// ("CVOneCodeBarcodeIdentifier", "CVOneCodeServiceTypeIdentifier", "CVOneCodeMailerIdentifier",
// "CVOneCodeSerialNumber", "CVOneCodeRememberLastSerialNumber"), as one plain value. The
// environment fills it; the postal barcode reads it afresh whenever it rebuilds its tracking
// fields. The initial values are the settings' defaults.

#include <QString>

namespace lw {

struct OneCodeSettings {
    int barcodeIdentifier = 0;
    int serviceTypeIdentifier = 702;
    QString mailerIdentifier = QStringLiteral("000000000");
    QString serialNumber = QStringLiteral("000000");
    bool rememberLastSerialNumber = true;
};

} // namespace lw
