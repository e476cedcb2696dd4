#pragma once
// Text encodings named by the platform's string-encoding numbers: the numbers that documents
// store for data files and that the text-import menus offer (4 is UTF-8, 30 Mac OS Roman, …).
// Mac OS Roman uses Apple's published table (0xC6 is U+2206, 0xDB the euro sign, 0xF0 the Apple
// logo U+F8FF); the other encodings go through ICU converters. Stateless and safe to call from
// any thread; every call opens its own converter.
//
// Conversions never fail hard: a byte sequence that is not valid in the encoding decodes to
// U+FFFD (or the converter's substitute) and a character the encoding lacks encodes to its
// substitute byte ("?" for Mac OS Roman). Either case sets *ok to false, so callers that need
// the platform's "no lossy conversion" answer check ok and drop the result.

#include <QByteArray>
#include <QList>
#include <QString>

namespace lw {

class TextEncoding
{
public:
    TextEncoding() = delete;

    // The platform's string-encoding numbers. Encodings that the platform names only by a Core
    // Foundation number carry that number with the high bit set (fromCFStringEncoding).
    enum : quint32 {
        ASCII = 1,
        NEXTSTEP = 2, // not supported
        JapaneseEUC = 3,
        UTF8 = 4,
        ISOLatin1 = 5,
        ShiftJIS = 8, // code page 932 (the platform's "DOS Japanese")
        ISOLatin2 = 9,
        Unicode = 10, // UTF-16 with a byte-order mark
        WindowsCP1251 = 11,
        WindowsCP1252 = 12,
        WindowsCP1253 = 13,
        WindowsCP1254 = 14,
        WindowsCP1250 = 15,
        ISO2022JP = 21,
        MacOSRoman = 30,
        UTF16BigEndian = 0x90000100,
        UTF16LittleEndian = 0x94000100,
        UTF32 = 0x8c000100, // with a byte-order mark
        UTF32BigEndian = 0x98000100,
        UTF32LittleEndian = 0x9c000100,
        MacJapanese = 0x80000001,
        MacChineseTrad = 0x80000002,
        MacCyrillic = 0x80000007,
        ISOLatin3 = 0x80000203,
        ISOLatin9 = 0x8000020F,
        KOI8R = 0x80000A02,
    };

    // Core Foundation encoding numbers that some encoding menus are written in.
    enum CFEncoding : quint32 {
        CFMacRoman = 0,
        CFMacJapanese = 1,
        CFMacChineseTrad = 2,
        CFMacCyrillic = 7,
        CFUnicode = 0x0100,
        CFISOLatin1 = 0x0201,
        CFISOLatin2 = 0x0202,
        CFISOLatin3 = 0x0203,
        CFISOLatin9 = 0x020F,
        CFDOSJapanese = 0x0420,
        CFWindowsLatin1 = 0x0500,
        CFWindowsLatin2 = 0x0501,
        CFWindowsCyrillic = 0x0502,
        CFWindowsGreek = 0x0503,
        CFWindowsLatin5 = 0x0504,
        CFASCII = 0x0600,
        CFISO2022JP = 0x0820,
        CFEUCJP = 0x0920,
        CFKOI8R = 0x0A02,
        CFNextStepLatin = 0x0B01,
        CFUTF8 = 0x08000100,
    };

    // The string-encoding number of a Core Foundation encoding: its own constant where the
    // platform has one (CFWindowsLatin1 → 12), else the number with the high bit set.
    static quint32 fromCFStringEncoding(quint32 cfEncoding);

    static bool isSupported(quint32 encoding);
    // Every supported encoding number, in ascending order.
    static QList<quint32> supportedEncodings();
    // English display name, e.g. "Western (Mac OS Roman)"; empty for an unknown number.
    static QString name(quint32 encoding);

    // Bytes → text. A byte-order mark at the start is honoured and dropped for UTF-8, Unicode
    // and UTF32 (Unicode and UTF32 without one read big-endian). An unsupported encoding gives
    // an empty string and ok = false.
    static QString decode(const QByteArray &data, quint32 encoding, bool *ok = nullptr);
    // Text → bytes. Unicode and UTF32 are written little-endian after a byte-order mark; UTF-8
    // gets none; an empty text gives empty bytes. An unsupported encoding gives empty bytes and
    // ok = false.
    static QByteArray encode(const QString &text, quint32 encoding, bool *ok = nullptr);

    // The encoding announced by a byte-order mark at the start of `data` (UTF8,
    // UTF16BigEndian, UTF16LittleEndian, UTF32BigEndian or UTF32LittleEndian), 0 when there is
    // none; *bomLength receives the mark's length in bytes (0 without one).
    static quint32 encodingFromByteOrderMark(const QByteArray &data, int *bomLength = nullptr);

    // The Unicode character of a Mac OS Roman byte (Apple's table; bytes below 0x80 are ASCII).
    static char16_t macRomanToUnicode(uchar byte);
};

} // namespace lw
