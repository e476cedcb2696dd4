#include "TextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace lw {

namespace {

// Apple's Mac OS Roman table for 0x80–0xFF (the euro at 0xDB and INCREMENT at 0xC6, as the
// platform has mapped them since Mac OS 8.5).
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    // 0x80
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, //
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, //
    // 0x90
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, //
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, //
    // 0xA0
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, //
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, //
    // 0xB0
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, //
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, //
    // 0xC0
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, //
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, //
    // 0xD0
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, //
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, //
    // 0xE0
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, //
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, //
    // 0xF0
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, //
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, //
};

const QHash<char16_t, uchar> &macRomanReverse()
{
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> t;
        for (int i = 0; i < 128; ++i) {
            t.insert(kMacRomanHigh[size_t(i)], uchar(0x80 + i));
        }
        return t;
    }();
    return table;
}

QString decodeMacRoman(const QByteArray &data)
{
    QString text(data.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < data.size(); ++i) {
        out[i] = TextEncoding::macRomanToUnicode(uchar(data[i]));
    }
    return text;
}

// One byte per code point; a code point outside the table becomes "?" and counts as a failure.
QByteArray encodeMacRomanOnce(const QString &text, bool *ok)
{
    const QHash<char16_t, uchar> &reverse = macRomanReverse();
    QByteArray bytes;
    bytes.reserve(text.size());
    bool allMapped = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        const auto it = reverse.constFind(c);
        if (it != reverse.constEnd()) {
            bytes.append(char(it.value()));
            continue;
        }
        allMapped = false;
        bytes.append('?');
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    *ok = allMapped;
    return bytes;
}

QByteArray encodeMacRoman(const QString &text, bool *ok)
{
    QByteArray bytes = encodeMacRomanOnce(text, ok);
    if (!*ok) {
        // Decomposed accents (file names, pasted text) map once composed.
        const QString composed = text.normalized(QString::NormalizationForm_C);
        if (composed != text) {
            bytes = encodeMacRomanOnce(composed, ok);
        }
    }
    return bytes;
}

// --- ICU ---------------------------------------------------------------------------------------

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Substitutes like ICU's own callback and notes that it had to.
void toUnicodeNoting(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits,
                     int32_t length, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR) {
        *static_cast<bool *>(const_cast<void *>(context)) = true;
    }
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
}

void fromUnicodeNoting(const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits,
                       int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                       UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR) {
        *static_cast<bool *>(const_cast<void *>(context)) = true;
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

ConverterPtr openConverter(const char *icuName)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(icuName, &status));
    if (U_FAILURE(status)) {
        qWarning("TextEncoding: ICU has no converter \"%s\": %s", icuName, u_errorName(status));
        return {};
    }
    return converter;
}

// ICU counts in int32_t: decoding may double the units, encoding take up to eight bytes a unit.
constexpr qsizetype kMaxIcuBytes = std::numeric_limits<int32_t>::max() / 4;
constexpr qsizetype kMaxIcuUnits = std::numeric_limits<int32_t>::max() / 16;

QString icuDecode(const char *icuName, const char *data, qsizetype size, bool *failed)
{
    if (size == 0) {
        return {};
    }
    if (size > kMaxIcuBytes) {
        *failed = true;
        return {};
    }
    ConverterPtr converter = openConverter(icuName);
    if (!converter) {
        *failed = true;
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), toUnicodeNoting, failed, nullptr, nullptr, &status);
    QString text(size * 2 + 16, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()),
                          int32_t(text.size()), data, int32_t(size), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(length);
            continue;
        }
        if (U_FAILURE(status)) {
            *failed = true;
            return {};
        }
        text.truncate(length);
        return text;
    }
    *failed = true;
    return {};
}

QByteArray icuEncode(const char *icuName, const QString &text, bool *failed)
{
    if (text.isEmpty()) {
        return {};
    }
    if (text.size() > kMaxIcuUnits) {
        *failed = true;
        return {};
    }
    ConverterPtr converter = openConverter(icuName);
    if (!converter) {
        *failed = true;
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(), fromUnicodeNoting, failed, nullptr, nullptr, &status);
    QByteArray bytes(
        UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get())) + 16,
        Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()),
                                               reinterpret_cast<const UChar *>(text.constData()),
                                               int32_t(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            bytes.resize(length);
            continue;
        }
        if (U_FAILURE(status)) {
            *failed = true;
            return {};
        }
        bytes.truncate(length);
        return bytes;
    }
    *failed = true;
    return {};
}

// --- Mac Japanese and Mac Traditional Chinese ----------------------------------------------------
// Shift JIS (code page 932) and Big5 (code page 950) plus the single bytes the Mac versions add:
// 0xA0 no-break space, 0xFD copyright, 0xFE trade mark, 0xFF ellipsis. ICU has neither Mac
// table, so these bytes are split off before the rest goes through ICU.

struct MacCjk {
    const char *icuName;
    bool (*isLeadByte)(uchar);
};

struct MacExtra {
    uchar byte;
    char16_t character;
};
constexpr std::array<MacExtra, 4> kMacCjkExtras = {
    {{0xA0, 0x00A0}, {0xFD, 0x00A9}, {0xFE, 0x2122}, {0xFF, 0x2026}}};

bool isShiftJisLead(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isMacBig5Lead(uchar b)
{
    return b >= 0x81 && b <= 0xFC && b != 0xA0;
}

const MacCjk kMacJapanese{"ibm-943_P15A-2003", isShiftJisLead};
const MacCjk kMacChineseTrad{"windows-950-2000", isMacBig5Lead};

QString decodeMacCjk(const MacCjk &cjk, const QByteArray &data, bool *failed)
{
    QString text;
    qsizetype runStart = 0;
    qsizetype i = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) {
            text += icuDecode(cjk.icuName, data.constData() + runStart, end - runStart, failed);
        }
    };
    while (i < data.size()) {
        const uchar b = uchar(data[i]);
        if (cjk.isLeadByte(b) && i + 1 < data.size()) {
            i += 2;
            continue;
        }
        const auto extra = std::find_if(kMacCjkExtras.begin(), kMacCjkExtras.end(),
                                        [b](const MacExtra &e) { return e.byte == b; });
        if (extra != kMacCjkExtras.end()) {
            flush(i);
            text += QChar(extra->character);
            runStart = i + 1;
        }
        ++i;
    }
    flush(data.size());
    return text;
}

QByteArray encodeMacCjk(const MacCjk &cjk, const QString &text, bool *failed)
{
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const auto extra = std::find_if(kMacCjkExtras.begin(), kMacCjkExtras.end(),
                                        [c](const MacExtra &e) { return e.character == c; });
        if (extra == kMacCjkExtras.end()) {
            continue;
        }
        // The double-byte form wins where the base table has one (the ellipsis in both).
        bool unmapped = false;
        const QByteArray own = icuEncode(cjk.icuName, QString(QChar(c)), &unmapped);
        bytes += icuEncode(cjk.icuName, text.mid(runStart, i - runStart), failed);
        if (unmapped) {
            bytes.append(char(extra->byte));
        } else {
            bytes += own;
        }
        runStart = i + 1;
    }
    bytes += icuEncode(cjk.icuName, text.mid(runStart), failed);
    return bytes;
}

// --- the encoding table ------------------------------------------------------------------------

enum class EncodingKind { MacRoman, Icu, MacJapanese, MacChineseTrad };

struct EncodingInfo {
    quint32 number;
    EncodingKind kind;
    const char *icuName;
    const char *name;
};

// Ascending by number (supportedEncodings() answers this order).
constexpr std::array<EncodingInfo, 25> kEncodings = {{
    {TextEncoding::ASCII, EncodingKind::Icu, "US-ASCII", "Western (ASCII)"},
    {TextEncoding::JapaneseEUC, EncodingKind::Icu, "EUC-JP", "Japanese (EUC)"},
    {TextEncoding::UTF8, EncodingKind::Icu, "UTF-8", "Unicode (UTF-8)"},
    {TextEncoding::ISOLatin1, EncodingKind::Icu, "ISO-8859-1", "Western (ISO Latin 1)"},
    {TextEncoding::ShiftJIS, EncodingKind::Icu, "ibm-943_P15A-2003", "Japanese (Windows, DOS)"},
    {TextEncoding::ISOLatin2, EncodingKind::Icu, "ISO-8859-2", "Central European (ISO Latin 2)"},
    {TextEncoding::Unicode, EncodingKind::Icu, "UTF-16", "Unicode (UTF-16)"},
    {TextEncoding::WindowsCP1251, EncodingKind::Icu, "windows-1251", "Cyrillic (Windows)"},
    {TextEncoding::WindowsCP1252, EncodingKind::Icu, "windows-1252", "Western (Windows Latin 1)"},
    {TextEncoding::WindowsCP1253, EncodingKind::Icu, "windows-1253", "Greek (Windows)"},
    {TextEncoding::WindowsCP1254, EncodingKind::Icu, "windows-1254", "Turkish (Windows Latin 5)"},
    {TextEncoding::WindowsCP1250, EncodingKind::Icu, "windows-1250", "Central European (Windows Latin 2)"},
    {TextEncoding::ISO2022JP, EncodingKind::Icu, "ISO-2022-JP", "Japanese (ISO 2022-JP)"},
    {TextEncoding::MacOSRoman, EncodingKind::MacRoman, nullptr, "Western (Mac OS Roman)"},
    {TextEncoding::MacJapanese, EncodingKind::MacJapanese, nullptr, "Japanese (Mac OS)"},
    {TextEncoding::MacChineseTrad, EncodingKind::MacChineseTrad, nullptr, "Traditional Chinese (Mac OS)"},
    {TextEncoding::MacCyrillic, EncodingKind::Icu, "x-mac-cyrillic", "Cyrillic (Mac OS)"},
    {TextEncoding::ISOLatin3, EncodingKind::Icu, "ISO-8859-3", "Western (ISO Latin 3)"},
    {TextEncoding::ISOLatin9, EncodingKind::Icu, "ISO-8859-15", "Western (ISO Latin 9)"},
    {TextEncoding::KOI8R, EncodingKind::Icu, "KOI8-R", "Cyrillic (KOI8-R)"},
    {TextEncoding::UTF32, EncodingKind::Icu, "UTF-32", "Unicode (UTF-32)"},
    {TextEncoding::UTF16BigEndian, EncodingKind::Icu, "UTF-16BE", "Unicode (UTF-16BE)"},
    {TextEncoding::UTF16LittleEndian, EncodingKind::Icu, "UTF-16LE", "Unicode (UTF-16LE)"},
    {TextEncoding::UTF32BigEndian, EncodingKind::Icu, "UTF-32BE", "Unicode (UTF-32BE)"},
    {TextEncoding::UTF32LittleEndian, EncodingKind::Icu, "UTF-32LE", "Unicode (UTF-32LE)"},
}};

const EncodingInfo *findEncoding(quint32 number)
{
    const auto it = std::find_if(kEncodings.begin(), kEncodings.end(),
                                 [number](const EncodingInfo &e) { return e.number == number; });
    return it == kEncodings.end() ? nullptr : &*it;
}

QByteArray withByteOrderMark(const char *bom, int bomLength, const char *icuName,
                             const QString &text, bool *failed)
{
    return QByteArray(bom, bomLength) + icuEncode(icuName, text, failed);
}

} // namespace

quint32 TextEncoding::fromCFStringEncoding(quint32 cfEncoding)
{
    struct Pair {
        quint32 cf;
        quint32 ns;
    };
    static constexpr std::array<Pair, 16> direct = {{
        {CFASCII, ASCII},
        {CFNextStepLatin, NEXTSTEP},
        {CFEUCJP, JapaneseEUC},
        {CFUTF8, UTF8},
        {CFISOLatin1, ISOLatin1},
        {CFDOSJapanese, ShiftJIS},
        {CFISOLatin2, ISOLatin2},
        {CFUnicode, Unicode},
        {CFWindowsCyrillic, WindowsCP1251},
        {CFWindowsLatin1, WindowsCP1252},
        {CFWindowsGreek, WindowsCP1253},
        {CFWindowsLatin5, WindowsCP1254},
        {CFWindowsLatin2, WindowsCP1250},
        {CFISO2022JP, ISO2022JP},
        {CFMacRoman, MacOSRoman},
        {0x0BFF, 7}, // non-lossy ASCII
    }};
    for (const Pair &p : direct) {
        if (p.cf == cfEncoding) {
            return p.ns;
        }
    }
    return cfEncoding | 0x80000000u;
}

bool TextEncoding::isSupported(quint32 encoding)
{
    return findEncoding(encoding) != nullptr;
}

QList<quint32> TextEncoding::supportedEncodings()
{
    QList<quint32> numbers;
    numbers.reserve(qsizetype(kEncodings.size()));
    for (const EncodingInfo &e : kEncodings) {
        numbers.append(e.number);
    }
    return numbers;
}

QString TextEncoding::name(quint32 encoding)
{
    const EncodingInfo *info = findEncoding(encoding);
    return info ? QString::fromLatin1(info->name) : QString();
}

char16_t TextEncoding::macRomanToUnicode(uchar byte)
{
    return byte < 0x80 ? char16_t(byte) : kMacRomanHigh[size_t(byte - 0x80)];
}

quint32 TextEncoding::encodingFromByteOrderMark(const QByteArray &data, int *bomLength)
{
    struct Mark {
        const char *bytes;
        int length;
        quint32 encoding;
    };
    // UTF-32LE's mark starts with UTF-16LE's, so the longer marks are tried first.
    static constexpr std::array<Mark, 5> marks = {{
        {"\x00\x00\xFE\xFF", 4, UTF32BigEndian},
        {"\xFF\xFE\x00\x00", 4, UTF32LittleEndian},
        {"\xEF\xBB\xBF", 3, UTF8},
        {"\xFE\xFF", 2, UTF16BigEndian},
        {"\xFF\xFE", 2, UTF16LittleEndian},
    }};
    for (const Mark &m : marks) {
        if (data.startsWith(QByteArrayView(m.bytes, m.length))) {
            if (bomLength) {
                *bomLength = m.length;
            }
            return m.encoding;
        }
    }
    if (bomLength) {
        *bomLength = 0;
    }
    return 0;
}

QString TextEncoding::decode(const QByteArray &data, quint32 encoding, bool *ok)
{
    const EncodingInfo *info = findEncoding(encoding);
    bool failed = info == nullptr;
    QString text;
    if (info) {
        switch (info->kind) {
        case EncodingKind::MacRoman:
            text = decodeMacRoman(data);
            break;
        case EncodingKind::MacJapanese:
            text = decodeMacCjk(kMacJapanese, data, &failed);
            break;
        case EncodingKind::MacChineseTrad:
            text = decodeMacCjk(kMacChineseTrad, data, &failed);
            break;
        case EncodingKind::Icu:
            text = icuDecode(info->icuName, data.constData(), data.size(), &failed);
            // ICU keeps a UTF-8 signature as U+FEFF; the UTF-16 and UTF-32 converters drop
            // their marks themselves.
            if (encoding == UTF8 && text.startsWith(QChar(0xFEFF))) {
                text.remove(0, 1);
            }
            break;
        }
    }
    if (ok) {
        *ok = !failed;
    }
    return text;
}

QByteArray TextEncoding::encode(const QString &text, quint32 encoding, bool *ok)
{
    const EncodingInfo *info = findEncoding(encoding);
    bool failed = info == nullptr;
    QByteArray bytes;
    if (info && !text.isEmpty()) {
        switch (info->kind) {
        case EncodingKind::MacRoman: {
            bool mapped = true;
            bytes = encodeMacRoman(text, &mapped);
            failed = !mapped;
            break;
        }
        case EncodingKind::MacJapanese:
            bytes = encodeMacCjk(kMacJapanese, text, &failed);
            break;
        case EncodingKind::MacChineseTrad:
            bytes = encodeMacCjk(kMacChineseTrad, text, &failed);
            break;
        case EncodingKind::Icu:
            if (encoding == Unicode) {
                bytes = withByteOrderMark("\xFF\xFE", 2, "UTF-16LE", text, &failed);
            } else if (encoding == UTF32) {
                bytes = withByteOrderMark("\xFF\xFE\x00\x00", 4, "UTF-32LE", text, &failed);
            } else {
                bytes = icuEncode(info->icuName, text, &failed);
            }
            break;
        }
    }
    if (ok) {
        *ok = !failed;
    }
    return bytes;
}

} // namespace lw
