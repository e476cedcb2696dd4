#include "OneCodeTracking.h"

#include <climits>

namespace lw {

namespace {

// printf's "%0<width>i".
QString zeroPadded(std::int64_t value, int width)
{
    QString digits = QString::number(value < 0 ? -value : value);
    const int padding = width - int(digits.size()) - (value < 0 ? 1 : 0);
    if (padding > 0) {
        digits.prepend(QString(padding, u'0'));
    }
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

int countDigits(const QString &text)
{
    int count = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            ++count;
        }
    }
    return count;
}

std::int64_t wrapped(std::int64_t value, std::int64_t modulus)
{
    const std::int64_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

constexpr std::int64_t kSixDigits = 1000000;
constexpr std::int64_t kNineDigits = 1000000000;

} // namespace

std::int64_t OneCodeTracking::integerValue(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::int64_t(INT_MAX) + 1) {
            value = std::int64_t(INT_MAX) + 1;
        }
    }
    if (negative) {
        return -value;
    }
    return value > INT_MAX ? INT_MAX : value;
}

void OneCodeTracking::update(const OneCodeSettings &settings)
{
    const bool same = m_built && settings.barcodeIdentifier == m_builtFrom.barcodeIdentifier &&
                      settings.serviceTypeIdentifier == m_builtFrom.serviceTypeIdentifier &&
                      settings.mailerIdentifier == m_builtFrom.mailerIdentifier &&
                      settings.serialNumber == m_builtFrom.serialNumber;
    if (!same) {
        m_barcodeIdentifier = zeroPadded(settings.barcodeIdentifier, 2);
        m_serviceTypeIdentifier = zeroPadded(settings.serviceTypeIdentifier, 3);
        const int mailerWidth = settings.mailerIdentifier.size() <= 6 ? 6 : 9;
        m_mailerIdentifier = zeroPadded(integerValue(settings.mailerIdentifier), mailerWidth);
        m_builtSerialStart = int(integerValue(settings.serialNumber));
        m_builtFrom = settings;
        m_built = true;
    }
    m_serialStart = m_builtSerialStart;
    updateSerialNumber();
}

void OneCodeTracking::updateSerialNumber()
{
    const bool shortMailer = m_mailerIdentifier.size() == 6;
    const std::int64_t modulus = shortMailer ? kNineDigits : kSixDigits;
    const std::int64_t value = wrapped(std::int64_t(m_serialStart) + m_serialOffset, modulus);
    const int width = shortMailer ? 9 : 6;
    // Every merged field of a label asks again for the same serial.
    if (value == m_serialBuiltValue && width == m_serialBuiltWidth) {
        return;
    }
    m_serialNumber = zeroPadded(value, width);
    m_serialBuiltValue = value;
    m_serialBuiltWidth = width;
}

bool OneCodeTracking::check(const QString &zipText) const
{
    if (m_barcodeIdentifier.size() != 2 || m_serviceTypeIdentifier.size() != 3) {
        return false;
    }
    if (!allDigits(m_barcodeIdentifier) || !allDigits(m_serviceTypeIdentifier) ||
        !allDigits(m_mailerIdentifier) || !allDigits(m_serialNumber)) {
        return false;
    }
    if (m_barcodeIdentifier[1] > u'4') {
        return false;
    }
    const bool lengthsMatch = (m_mailerIdentifier.size() == 6 && m_serialNumber.size() == 9) ||
                              (m_mailerIdentifier.size() == 9 && m_serialNumber.size() == 6);
    if (!lengthsMatch) {
        return false;
    }
    const int routing = countDigits(zipText);
    return routing == 0 || routing == 5 || routing == 9 || routing == 11;
}

std::string OneCodeTracking::encoderInput(const QString &zipText) const
{
    // Made for every label: fields of ASCII digits (as they are built) are appended without
    // joined copies; other text takes the UTF-8 conversion.
    const QString *const fields[] = {&m_barcodeIdentifier, &m_serviceTypeIdentifier,
                                     &m_mailerIdentifier, &m_serialNumber};
    std::string input;
    bool ascii = true;
    for (const QString *field : fields) {
        for (QChar c : *field) {
            ascii = ascii && c.unicode() < 0x80;
        }
    }
    if (ascii) {
        input.reserve(std::size_t(m_barcodeIdentifier.size() + m_serviceTypeIdentifier.size() +
                                  m_mailerIdentifier.size() + m_serialNumber.size() +
                                  zipText.size()));
        for (const QString *field : fields) {
            for (QChar c : *field) {
                input.push_back(char(c.unicode()));
            }
        }
    } else {
        input = (m_barcodeIdentifier + m_serviceTypeIdentifier + m_mailerIdentifier +
                 m_serialNumber)
                    .toStdString();
    }
    for (QChar c : zipText) {
        if (c >= u'0' && c <= u'9') {
            input.push_back(char(c.unicode()));
        }
    }
    return input;
}

void OneCodeTracking::reset()
{
    m_serialOffset = 0;
    updateSerialNumber();
}

void OneCodeTracking::advance(int n)
{
    m_serialOffset += n;
    updateSerialNumber();
}

QString OneCodeTracking::nextStoredSerialNumber(const OneCodeSettings &settings, int advances)
{
    const bool shortMailer = settings.mailerIdentifier.size() < 7;
    const std::int64_t modulus = shortMailer ? kNineDigits : kSixDigits;
    const std::int64_t next = wrapped(integerValue(settings.serialNumber) + advances, modulus);
    return zeroPadded(next, shortMailer ? 9 : 6);
}

} // namespace lw
