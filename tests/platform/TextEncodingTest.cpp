#include "TextEncoding.h"

#include "TestSupport.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

using lw::TextEncoding;

namespace {

QByteArray allBytes(int from = 0)
{
    QByteArray bytes;
    for (int b = from; b < 256; ++b) {
        bytes.append(char(b));
    }
    return bytes;
}

std::string hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

} // namespace

// --- Mac OS Roman ------------------------------------------------------------------------------

TEST(TextEncodingTest, MacRomanNotableBytesBothWays)
{
    struct Case {
        uchar byte;
        char16_t unicode;
        const char *note;
    };
    // The bytes where Apple's table differs from older or foreign tables, plus the edges.
    const Case cases[] = {
        {0x00, 0x0000, "NUL"},
        {0x41, 0x0041, "A"},
        {0x7F, 0x007F, "DEL"},
        {0x80, 0x00C4, "first high byte"},
        {0xA5, 0x2022, "bullet"},
        {0xBD, 0x03A9, "OMEGA, not OHM SIGN"},
        {0xC6, 0x2206, "INCREMENT, not GREEK CAPITAL DELTA"},
        {0xCA, 0x00A0, "no-break space"},
        {0xD7, 0x25CA, "lozenge"},
        {0xDB, 0x20AC, "euro, not the currency sign of old tables"},
        {0xDE, 0xFB01, "fi ligature"},
        {0xF0, 0xF8FF, "Apple logo in the private-use area"},
        {0xF5, 0x0131, "dotless i"},
        {0xFF, 0x02C7, "caron"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note);
        bool ok = false;
        const QString text = TextEncoding::decode(QByteArray(1, char(c.byte)), 30, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), c.unicode);
        EXPECT_EQ(TextEncoding::macRomanToUnicode(c.byte), c.unicode);
        ok = false;
        EXPECT_EQ(TextEncoding::encode(QString(QChar(c.unicode)), TextEncoding::MacOSRoman, &ok),
                  QByteArray(1, char(c.byte)));
        EXPECT_TRUE(ok);
    }
}

TEST(TextEncodingTest, MacRomanAll256BytesRoundTripThroughDistinctCharacters)
{
    const QByteArray bytes = allBytes();
    bool ok = false;
    const QString text = TextEncoding::decode(bytes, TextEncoding::MacOSRoman, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(text.size(), 256);
    QSet<char16_t> seen;
    for (QChar c : text) {
        EXPECT_FALSE(seen.contains(c.unicode())) << "U+" << std::hex << int(c.unicode());
        seen.insert(c.unicode());
    }
    ok = false;
    EXPECT_EQ(TextEncoding::encode(text, TextEncoding::MacOSRoman, &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST(TextEncodingTest, MacRomanMatchesPythonsTable)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    const lwtest::ProcessResult r =
        lwtest::run(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read()"
                                    ".decode('mac_roman').encode('utf-16-be'))")},
                    allBytes());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(TextEncoding::decode(allBytes(), TextEncoding::MacOSRoman),
              TextEncoding::decode(r.out, TextEncoding::UTF16BigEndian));
}

TEST(TextEncodingTest, MacRomanDiffersFromGlibcOnlyWhereExpected)
{
    if (!lwtest::hasProgram(QStringLiteral("iconv"))) {
        GTEST_SKIP() << "iconv not installed";
    }
    // glibc's MACINTOSH keeps the pre-8.5 Greek delta and a private-use Apple logo; older
    // glibc versions also had the currency sign at 0xDB and the ohm sign at 0xBD.
    const QSet<int> expectedDifferences = {0xBD, 0xC6, 0xDB, 0xF0};
    const QByteArray high = allBytes(0x80);
    const lwtest::ProcessResult r = lwtest::run(QStringLiteral("iconv"),
                                                {QStringLiteral("-f"), QStringLiteral("MACINTOSH"),
                                                 QStringLiteral("-t"), QStringLiteral("UTF-16BE")},
                                                high);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString glibc = TextEncoding::decode(r.out, TextEncoding::UTF16BigEndian);
    const QString ours = TextEncoding::decode(high, TextEncoding::MacOSRoman);
    ASSERT_EQ(glibc.size(), 128);
    int differences = 0;
    for (int i = 0; i < 128; ++i) {
        if (glibc[i] != ours[i]) {
            ++differences;
            EXPECT_TRUE(expectedDifferences.contains(0x80 + i))
                << "byte 0x" << std::hex << 0x80 + i << ": glibc U+" << int(glibc[i].unicode())
                << ", ours U+" << int(ours[i].unicode());
        }
    }
    EXPECT_LE(differences, expectedDifferences.size());
}

TEST(TextEncodingTest, MacRomanUnmappableAndComposedCharacters)
{
    struct Case {
        QString text;
        QByteArray bytes;
        bool ok;
    };
    const Case cases[] = {
        {QStringLiteral("a\u20ACb"), QByteArray::fromHex("61db62"), true},
        {QStringLiteral("e\u0301"), QByteArray("\x8E"), true},  // decomposed é
        {QStringLiteral("\u2126"), QByteArray("\xBD"), true},   // OHM SIGN composes to omega
        {QStringLiteral("\u0394"), QByteArray("?"), false},     // Greek delta is not INCREMENT
        {QStringLiteral("x\u2603y"), QByteArray("x?y"), false}, // snowman
        {QStringLiteral("\U0001F600"), QByteArray("?"), false}, // one "?" per code point
        {QStringLiteral("\u65E5\u672C"), QByteArray("??"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        bool ok = !c.ok;
        EXPECT_EQ(hex(TextEncoding::encode(c.text, TextEncoding::MacOSRoman, &ok)), hex(c.bytes));
        EXPECT_EQ(ok, c.ok);
    }
}

// --- ICU encodings -----------------------------------------------------------------------------

namespace {

struct IcuCase {
    quint32 encoding;
    QString text;
    QByteArray bytes;
    const char *iconvName; // outside judge for the bytes, or nullptr
};

QList<IcuCase> icuCases()
{
    return {
        {TextEncoding::ASCII, QStringLiteral("abc ~"), QByteArray("abc ~"), "ASCII"},
        {TextEncoding::UTF8, QStringLiteral("Gr\u00FC\u00DFe \u65E5"),
         QByteArray::fromHex("4772c3bcc39f6520e697a5"), "UTF-8"},
        {TextEncoding::ISOLatin1, QStringLiteral("Caf\u00E9"), QByteArray("Caf\xE9"), "ISO-8859-1"},
        {TextEncoding::WindowsCP1252, QStringLiteral("\u20AC5"), QByteArray::fromHex("8035"),
         "CP1252"},
        {TextEncoding::ShiftJIS, QStringLiteral("\u65E5\u672C"), QByteArray("\x93\xFA\x96\x7B"),
         "CP932"},
        {TextEncoding::JapaneseEUC, QStringLiteral("\u65E5\u672C"), QByteArray("\xC6\xFC\xCB\xDC"),
         "EUC-JP"},
        {TextEncoding::ISO2022JP, QStringLiteral("\u65E5\u672C"), QByteArray("\x1B$BF|K\\\x1B(B"),
         "ISO-2022-JP"},
        {TextEncoding::Unicode, QStringLiteral("A\u00E9"),
         QByteArray("\xFF\xFE"
                    "A\0\xE9\0",
                    6),
         "UTF-16"},
        {TextEncoding::UTF16BigEndian, QStringLiteral("A\u00E9"), QByteArray("\0A\0\xE9", 4),
         "UTF-16BE"},
        {TextEncoding::UTF16LittleEndian, QStringLiteral("A\u00E9"), QByteArray("A\0\xE9\0", 4),
         "UTF-16LE"},
        {TextEncoding::UTF32, QStringLiteral("A"),
         QByteArray("\xFF\xFE\0\0"
                    "A\0\0\0",
                    8),
         "UTF-32"},
        {TextEncoding::UTF32BigEndian, QStringLiteral("\U0001F600"), QByteArray("\0\x01\xF6\0", 4),
         "UTF-32BE"},
        {TextEncoding::UTF32LittleEndian, QStringLiteral("A"), QByteArray("A\0\0\0", 4),
         "UTF-32LE"},
        {TextEncoding::ISOLatin2, QStringLiteral("\u0141"), QByteArray("\xA3"), "ISO-8859-2"},
        {TextEncoding::ISOLatin3, QStringLiteral("\u011C"), QByteArray("\xD8"), "ISO-8859-3"},
        {TextEncoding::ISOLatin9, QStringLiteral("\u20AC"), QByteArray("\xA4"), "ISO-8859-15"},
        {TextEncoding::WindowsCP1250, QStringLiteral("\u0141"), QByteArray("\xA3"), "CP1250"},
        {TextEncoding::WindowsCP1251, QStringLiteral("\u0416\u0436"), QByteArray("\xC6\xE6"),
         "CP1251"},
        {TextEncoding::WindowsCP1253, QStringLiteral("\u03A9"), QByteArray("\xD9"), "CP1253"},
        {TextEncoding::WindowsCP1254, QStringLiteral("\u015F"), QByteArray("\xFE"), "CP1254"},
        {TextEncoding::KOI8R, QStringLiteral("\u0416"), QByteArray("\xF6"), "KOI8-R"},
        {TextEncoding::MacCyrillic, QStringLiteral("\u0416"), QByteArray("\x86"), "MAC-CYRILLIC"},
        // The Mac CJK encodings add single bytes that their Windows bases lack.
        {TextEncoding::MacJapanese, QStringLiteral("\u65E5\u672C\u00A9\u2122\u00A0"),
         QByteArray("\x93\xFA\x96\x7B\xFD\xFE\xA0"), nullptr},
        {TextEncoding::MacChineseTrad, QStringLiteral("\u4E2D\u6587\u2122\u00A9"),
         QByteArray("\xA4\xA4\xA4\xE5\xFE\xFD"), nullptr},
    };
}

} // namespace

TEST(TextEncodingTest, IcuEncodingsBothWays)
{
    for (const IcuCase &c : icuCases()) {
        SCOPED_TRACE(TextEncoding::name(c.encoding).toStdString());
        ASSERT_TRUE(TextEncoding::isSupported(c.encoding));
        bool ok = false;
        EXPECT_EQ(hex(TextEncoding::encode(c.text, c.encoding, &ok)), hex(c.bytes));
        EXPECT_TRUE(ok);
        ok = false;
        EXPECT_EQ(TextEncoding::decode(c.bytes, c.encoding, &ok), c.text);
        EXPECT_TRUE(ok);
    }
}

TEST(TextEncodingTest, IcuTableAgreesWithIconv)
{
    if (!lwtest::hasProgram(QStringLiteral("iconv"))) {
        GTEST_SKIP() << "iconv not installed";
    }
    for (const IcuCase &c : icuCases()) {
        if (!c.iconvName) {
            continue;
        }
        SCOPED_TRACE(c.iconvName);
        const lwtest::ProcessResult r =
            lwtest::run(QStringLiteral("iconv"),
                        {QStringLiteral("-f"), QString::fromLatin1(c.iconvName),
                         QStringLiteral("-t"), QStringLiteral("UTF-8")},
                        c.bytes);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(r.out), c.text);
    }
}

TEST(TextEncodingTest, ByteOrderMarks)
{
    struct Case {
        QByteArray data;
        quint32 encoding;
        int length;
    };
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBFx"), TextEncoding::UTF8, 3},
        {QByteArray("\xFE\xFF\0x", 4), TextEncoding::UTF16BigEndian, 2},
        {QByteArray("\xFF\xFEx\0", 4), TextEncoding::UTF16LittleEndian, 2},
        {QByteArray("\0\0\xFE\xFF", 4), TextEncoding::UTF32BigEndian, 4},
        {QByteArray("\xFF\xFE\0\0", 4), TextEncoding::UTF32LittleEndian, 4},
        {QByteArray("\xEF\xBB"), 0, 0},
        {QByteArray(), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hex(c.data));
        int length = -1;
        EXPECT_EQ(TextEncoding::encodingFromByteOrderMark(c.data, &length), c.encoding);
        EXPECT_EQ(length, c.length);
    }

    // The marked encodings drop their marks; UTF-16 without one is big-endian.
    EXPECT_EQ(TextEncoding::decode(QByteArray("\xEF\xBB\xBFok"), TextEncoding::UTF8),
              QStringLiteral("ok"));
    EXPECT_EQ(TextEncoding::decode(QByteArray("\xFE\xFF\0o\0k", 6), TextEncoding::Unicode),
              QStringLiteral("ok"));
    EXPECT_EQ(TextEncoding::decode(QByteArray("\xFF\xFEo\0k\0", 6), TextEncoding::Unicode),
              QStringLiteral("ok"));
    EXPECT_EQ(TextEncoding::decode(QByteArray("\0o\0k", 4), TextEncoding::Unicode),
              QStringLiteral("ok"));
}

TEST(TextEncodingTest, EveryEncodingRoundTripsAsciiText)
{
    const QString text = QStringLiteral("Labelwright 1.0, \"labels\" & envelopes");
    ASSERT_FALSE(TextEncoding::supportedEncodings().isEmpty());
    for (quint32 encoding : TextEncoding::supportedEncodings()) {
        SCOPED_TRACE(TextEncoding::name(encoding).toStdString());
        EXPECT_FALSE(TextEncoding::name(encoding).isEmpty());
        bool ok = false;
        const QByteArray bytes = TextEncoding::encode(text, encoding, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(TextEncoding::decode(bytes, encoding, &ok), text);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(TextEncoding::encode(QString(), encoding, &ok).isEmpty());
        EXPECT_TRUE(ok);
    }
}

TEST(TextEncodingTest, MalformedAndUnmappableInputReportsFailure)
{
    struct Case {
        quint32 encoding;
        QByteArray bytes;
    };
    const Case malformed[] = {
        {TextEncoding::ShiftJIS, QByteArray("\x93")},       // lead byte at the end
        {TextEncoding::ShiftJIS, QByteArray("ab\xFF\xFF")}, // bytes that never occur
        {TextEncoding::MacJapanese, QByteArray("\x93")},
        {TextEncoding::UTF8, QByteArray("\xC3\x28")},
        {TextEncoding::UTF8, QByteArray("\xED\xA0\x80")},         // encoded surrogate
        {TextEncoding::UTF16LittleEndian, QByteArray("A\0B", 3)}, // odd length
        {TextEncoding::ASCII, QByteArray("caf\xE9")},
        {TextEncoding::JapaneseEUC, QByteArray("\xC6")},
    };
    for (const Case &c : malformed) {
        SCOPED_TRACE(TextEncoding::name(c.encoding).toStdString() + " " + hex(c.bytes));
        bool ok = true;
        const QString text = TextEncoding::decode(c.bytes, c.encoding, &ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(text.isEmpty()); // substitutes stand for the bad bytes
    }

    for (quint32 encoding : {quint32(TextEncoding::ISOLatin1), quint32(TextEncoding::ASCII),
                             quint32(TextEncoding::WindowsCP1252), quint32(TextEncoding::KOI8R)}) {
        SCOPED_TRACE(TextEncoding::name(encoding).toStdString());
        bool ok = true;
        EXPECT_FALSE(TextEncoding::encode(QStringLiteral("x\u65E5"), encoding, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    TextEncoding::encode(QString(QChar(0xD800)), TextEncoding::UTF8, &ok); // lone surrogate
    EXPECT_FALSE(ok);
}

TEST(TextEncodingTest, RandomBytesNeverCrashAnyConverter)
{
    QRandomGenerator random(20240611);
    for (quint32 encoding : TextEncoding::supportedEncodings()) {
        for (int round = 0; round < 20; ++round) {
            QByteArray bytes(int(random.bounded(1, 300)), Qt::Uninitialized);
            for (char &b : bytes) {
                b = char(random.bounded(256));
            }
            bool ok = false;
            const QString text = TextEncoding::decode(bytes, encoding, &ok);
            TextEncoding::encode(text, encoding, &ok);
        }
    }
    SUCCEED();
}

TEST(TextEncodingTest, UnsupportedNumbers)
{
    for (quint32 encoding : {0u, 2u, 6u, 7u, 999u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(encoding);
        EXPECT_FALSE(TextEncoding::isSupported(encoding));
        EXPECT_TRUE(TextEncoding::name(encoding).isEmpty());
        bool ok = true;
        EXPECT_TRUE(TextEncoding::decode(QByteArray("abc"), encoding, &ok).isEmpty());
        EXPECT_FALSE(ok);
        ok = true;
        EXPECT_TRUE(TextEncoding::encode(QStringLiteral("abc"), encoding, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

TEST(TextEncodingTest, CoreFoundationNumbersOfTheImportMenus)
{
    struct Case {
        quint32 cf;
        quint32 expected;
    };
    const Case cases[] = {
        {TextEncoding::CFUnicode, TextEncoding::Unicode},
        {TextEncoding::CFUTF8, TextEncoding::UTF8},
        {TextEncoding::CFMacRoman, TextEncoding::MacOSRoman},
        {TextEncoding::CFWindowsLatin1, TextEncoding::WindowsCP1252},
        {TextEncoding::CFISOLatin1, TextEncoding::ISOLatin1},
        {TextEncoding::CFISOLatin3, 0x80000203},
        {TextEncoding::CFISOLatin9, 0x8000020F},
        {TextEncoding::CFMacJapanese, 0x80000001},
        {TextEncoding::CFDOSJapanese, TextEncoding::ShiftJIS},
        {TextEncoding::CFMacChineseTrad, 0x80000002},
        {TextEncoding::CFMacCyrillic, 0x80000007},
        {TextEncoding::CFWindowsCyrillic, TextEncoding::WindowsCP1251},
        {TextEncoding::CFWindowsLatin2, TextEncoding::WindowsCP1250},
        {TextEncoding::CFKOI8R, 0x80000A02},
        {0x10000100, TextEncoding::UTF16BigEndian},
        {0x0c000100, TextEncoding::UTF32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cf);
        EXPECT_EQ(TextEncoding::fromCFStringEncoding(c.cf), c.expected);
        EXPECT_TRUE(TextEncoding::isSupported(c.expected));
    }
}
