#pragma once
// OneCodeTracking: the tracking half of a postal barcode's Intelligent Mail data, as decimal
// strings: barcode identifier (2 digits), service type (3), mailer identifier (6 or 9) and the
// serial number (9 or 6: mailer identifier and serial number together have 15 digits), plus the
// first serial number of a print run and the pieces printed since the last reset. Owned by value
// by the postal barcode member; rebuilt from OneCodeSettings on every merge, reset and advance.
//
// Serial numbers wrap within their field: modulo 1,000,000 beside a 9-digit mailer identifier,
// modulo 1,000,000,000 beside a 6-digit one, so a long run never outgrows the field.

#include "OneCodeSettings.h"

#include <QString>

#include <cstdint>
#include <string>

namespace lw {

class OneCodeTracking
{
public:
    // Rebuilds the four fields and `serialStart` from the settings, then the serial number.
    void update(const OneCodeSettings &settings);
    // Rebuilds `serialNumber` from `serialStart` and `serialOffset`.
    void updateSerialNumber();
    // True when the fields and the routing digits of `zipText` can be encoded: identifiers of
    // 2 and 3 digits, the barcode identifier's second digit 0 to 4, a 6-digit mailer identifier
    // with a 9-digit serial or a 9-digit one with a 6-digit serial, and 0, 5, 9 or 11 ASCII
    // digits in the ZIP text.
    bool check(const QString &zipText) const;
    // The encoder's input: the four fields followed by the ASCII digits of `zipText`.
    std::string encoderInput(const QString &zipText) const;

    // Back to the first serial of the run.
    void reset();
    // `n` more pieces printed.
    void advance(int n);

    const QString &barcodeIdentifier() const { return m_barcodeIdentifier; }
    const QString &serviceTypeIdentifier() const { return m_serviceTypeIdentifier; }
    const QString &mailerIdentifier() const { return m_mailerIdentifier; }
    const QString &serialNumber() const { return m_serialNumber; }
    int serialStart() const { return m_serialStart; }
    void setSerialStart(int start) { m_serialStart = start; }
    int serialOffset() const { return m_serialOffset; }

    // The serial number the next print job starts from, stored back into the settings after a
    // job of `advances` pieces: 9 digits when the mailer identifier setting has fewer than 7
    // characters, else 6, wrapped within that width.
    static QString nextStoredSerialNumber(const OneCodeSettings &settings, int advances);

    // The integer value of a text as the settings store them: leading blanks, an optional
    // sign and the digits that follow; 0 when there are none; clamped to the int range.
    static std::int64_t integerValue(const QString &text);

private:
    QString m_barcodeIdentifier = QStringLiteral("00");
    QString m_serviceTypeIdentifier = QStringLiteral("000");
    QString m_mailerIdentifier = QStringLiteral("000000");
    QString m_serialNumber = QStringLiteral("000000000");
    int m_serialStart = 0;
    int m_serialOffset = 0;
    // What `m_serialNumber` was last made from (none yet: -1).
    std::int64_t m_serialBuiltValue = -1;
    int m_serialBuiltWidth = 0;
    // The settings the identifiers were last built from: every merge rebuilds with the same.
    bool m_built = false;
    OneCodeSettings m_builtFrom;
    int m_builtSerialStart = 0;
};

} // namespace lw
