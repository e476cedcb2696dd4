// The tolerant property-list reader: what it keeps, what it drops and the messages it logs.

#include "SafePropertyList.h"

#include "../layouts/WarningCatcher.h"
#include "ClipArtTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using lw::PropertyList;

namespace {

// The body goes in unchecked, so a test can pass elements that are out of place.
QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

// dict has no value when the file was refused; warnings holds the messages logged during that one
// read.
struct ReadResult {
    std::optional<PropertyList> dict;
    QStringList warnings;
};

// Reads through a real file, since the reader takes a path. The catcher starts after the file is
// written, so it sees the reading alone. The file is gone on return, and the result has to stand
// without it.
ReadResult readText(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.plist"));
    EXPECT_TRUE(lwtest::writeFile(path, text));
    lwtest::WarningCatcher catcher;
    ReadResult result{lw::safeplist::initSafeWithContentsOfFile(path), {}};
    result.warnings = catcher.warnings();
    return result;
}

} // namespace

TEST(SafePropertyList, RefusesFilesWithoutExactlyOneTopDictionary)
{
    struct Case {
        const char *name;
        QByteArray text;
        QString warning; // whole message, or a prefix ending in "*"
    };
    // A dictionary counts only directly under a plist root, so the one inside "list" gives a count
    // of 0. The 300 nested arrays go past the limit of 256 levels although the text is well
    // formed.
    const Case cases[] = {
        {"two dicts", plist("<dict/><dict/>"), "two"},
        {"no dict", plist("<array/>"), "none"},
        {"other root", "<?xml version=\"1.0\"?><list><dict/></list>", "none"},
        {"not xml", "<plist><dict><key>a</key>", "parse"},
        {"too deep",
         plist("<dict><key>a</key>" + QByteArray("<array>").repeated(300) +
               QByteArray("</array>").repeated(300) + "</dict>"),
         "deep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readText(c.text);
        EXPECT_FALSE(r.dict.has_value());
        ASSERT_EQ(r.warnings.size(), 1) << r.warnings.join(u'|').toStdString();
        // The tag in warning picks the check: "two" and "none" share one message and differ in the
        // count, 2 or 0, "deep" looks for the nesting limit, and "parse" for a parser message that
        // gives a line.
        if (c.warning == u"two" || c.warning == u"none") {
            const int count = c.warning == u"two" ? 2 : 0;
            EXPECT_TRUE(
                r.warnings.first().startsWith(QStringLiteral("Malformed plist at  file:///")));
            EXPECT_TRUE(r.warnings.first().endsWith(
                QStringLiteral(". It has %1 top level dictionaries.").arg(count)))
                << r.warnings.first().toStdString();
        } else if (c.warning == u"deep") {
            EXPECT_TRUE(
                r.warnings.first().endsWith(QStringLiteral("nested deeper than 256 levels")));
        } else {
            EXPECT_TRUE(r.warnings.first().contains(QStringLiteral("line"))); // the parser's error
        }
    }
    EXPECT_FALSE(lw::safeplist::initSafeWithContentsOfFile(QString()).has_value());
}

// One dictionary mixes readable and unreadable pairs. Children are taken two at a time, so the
// string in a key's place is dropped together with the "lost" after it, and reading is back in
// step at key b.
TEST(SafePropertyList, DropsOnlyWhatItCannotRead)
{
    const ReadResult r = readText(plist(
        "<dict>"
        "<key>a</key><string>one</string>"
        "<string>not a key</string><string>lost</string>"
        "<key>b</key><integer>12abc</integer>"
        "<key>c</key><integer></integer>"
        "<key>d</key><uid>3</uid>"
        "<key>e</key><date>2010-06-01T10:00:00Z</date>"
        "<key>f</key><date>2010-06-01 10:00:00 +0200</date>"
        "<key>g</key><array><string>x</string><uid>1</uid><dict><key>k</key><true/></dict></array>"
        "<key>h</key><data>AAEC</data>"
        "<key>i</key><real> 2.5e1xyz</real>"
        "<key>j</key><integer>99999999999</integer>"
        "<key>a</key><string>later</string>"
        "<key>unpaired</key>"
        "</dict>"));
    ASSERT_TRUE(r.dict.has_value());
    const PropertyList &d = *r.dict;
    // Only three drops are logged. The last key, which has no value after it, goes without a
    // message.
    EXPECT_EQ(r.warnings,
              QStringList({QStringLiteral("Dictionary key is not found: string"),
                           QStringLiteral("Could not read value of type uid for key d"),
                           QStringLiteral("Could not read value of type date for key e")}));
    EXPECT_EQ(d.keys(), QStringList({"a", "b", "c", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(d.value("a").toString(),
              QStringLiteral("later")); // a repeated key keeps the later value
    // Digits are read up to the first other character, so "12abc" gives 12, and an empty integer
    // gives 0.
    EXPECT_EQ(d.value("b").toInteger(), 12);
    EXPECT_EQ(d.value("c").toInteger(), 0);
    // 10:00 at +0200 is 8:00 UTC. The form with "T" and "Z" under key e is not accepted and costs
    // that key its entry.
    EXPECT_EQ(d.value("f").toDate(), QDateTime(QDate(2010, 6, 1), QTime(8, 0), Qt::UTC));
    const PropertyList g = d.value("g");
    ASSERT_EQ(g.size(), 2); // the uid element is left out of the array silently
    EXPECT_EQ(g.at(0).toString(), QStringLiteral("x"));
    EXPECT_TRUE(g.at(1).value("k").toBool());
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // literal at once.
    EXPECT_EQ(d.value("h").toData(), QByteArray("\x00\x01\x02", 3));
    // The leading blank and trailing letters are ignored, and 2.5e1 is 25.
    EXPECT_DOUBLE_EQ(d.value("i").toReal(), 25.0);
    // 99999999999 is beyond the 32-bit range and stops at its upper end, 2^31 - 1, where a plain
    // cut to 32 bits would give an unrelated number.
    EXPECT_EQ(d.value("j").toInteger(), 2147483647); // 32-bit values, clamped
}

// Five children make two pairs, x with 1 and y with 2. The fifth has no partner and is dropped
// without a warning, and the pairs already read stay.
TEST(SafePropertyList, KeepsPairsBeforeAnUnpairedLastChild)
{
    const ReadResult r = readText(plist("<dict><key>x</key><string>1</string><key>y</key>"
                                        "<string>2</string><string>3</string></dict>"));
    ASSERT_TRUE(r.dict.has_value());
    EXPECT_EQ(r.dict->keys(), QStringList({"x", "y"}));
    EXPECT_TRUE(r.warnings.isEmpty());
}
