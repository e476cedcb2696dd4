// Every value of a table of awkward vCard files, read both through the file import and the
// codec, compared with a stored listing (tests/data/contacts/vcard_reading.txt). The listing
// pins what the readers make of these files so that changes to their inner workings cannot
// silently change a person. LW_REGENERATE_GOLDEN=1 writes the listing instead.
#include "CADataSourceContainer.h"
#include "TestSupport.h"
#include "VCardCodec.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>

namespace {

using namespace lw;

// One entry of the table. The name goes into the headings of the listing, so renaming an input
// changes the listing too.
struct Input {
    const char *name;
    QByteArray data;
};

// Converts by hand, low byte first, so the input does not depend on the program's own encoder. The
// letter U+00DC becomes the bytes DC 00. The loop goes over UTF-16 units, so a character beyond
// U+FFFF comes out as its two surrogates. Without mark, nothing at the start tells the reader the
// encoding.
QByteArray utf16le(const QByteArray &utf8, bool mark)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// The order of the inputs is the order of the listing. An input added in the middle moves the
// lines after it, and the listing then has to be written anew.
QList<Input> inputs()
{
    // Old-style parameters without "type=", a different charset from line to line, and
    // quoted-printable text. An "=" at the end of a line joins the next one, so FN reads "Jörg
    // Müller"; the NOTE ends with such a join onto an empty line. The street's literal is split
    // after \xDF because a hex escape takes in every hex digit that follows, and the "e" is one.
    const QByteArray v21 =
        "BEGIN:VCARD\r\n"
        "VERSION:2.1\r\n"
        "N;CHARSET=ISO-8859-1:M\xFCller;J\xF6rg;;Dr.;\r\n"
        "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:J=C3=B6rg M=C3=BC=\r\n"
        "ller\r\n"
        "TEL;WORK;FAX:+49 30 1234\r\n"
        "TEL;PREF;CELL:+49 170 5555\r\n"
        "TEL;HOME;FAX:+49 30 9999\r\n"
        "NOTE;QUOTED-PRINTABLE:Path C:\\temp\\x=0D=0Anext line=3D=\r\n"
        "ok =\r\n"
        "\r\n"
        "ADR;WORK;CHARSET=WINDOWS-1252:;;Stra\xDF" "e 1;Berlin;;10115;Germany\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=PNG:iVBORw0KGgo=\r\n"
        "EMAIL;INTERNET;PREF:jm@example.org\r\n"
        "X-CUSTOM;ENCODING=QUOTED-PRINTABLE:a=3Db\r\n"
        "END:VCARD\r\n";
    // Folded lines, grouped properties and escaped characters. A fold drops one blank or tab, so
    // of the two blanks before "folded" one stays as the space between the words. The itemN prefix
    // ties a label or country code to the property with the same prefix; item4 and item5 have no
    // such property. The birthday "--1210" has no year.
    const QByteArray v30 =
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:Lovelace;Ada;King;Countess;\r\n"
        "FN:Ada Lovelace\r\n"
        "ORG:Analytical\\, Ltd.;Engines;;Notes\r\n"
        "TITLE:Mathematician\r\n"
        "NOTE:Line one\\nline two\\, with comma\\; and semicolon and a very long\r\n"
        "  folded continuation\r\n"
        "\tand a tab-folded one\r\n"
        "item1.EMAIL;type=INTERNET;type=pref:ada@example.org\r\n"
        "item1.X-ABLabel:_$!<Other>!$_\r\n"
        "item2.EMAIL;type=INTERNET:ada@work.example\r\n"
        "item2.X-ABLabel:lab\r\n"
        "item3.ADR;type=HOME;type=pref:;Flat 2;12 St James's Sq;London;;SW1Y 4JH;UK\r\n"
        "item3.X-ABADR:gb\r\n"
        "item4.X-ABLabel:orphan label\r\n"
        "item5.X-ABADR:fr\r\n"
        "TEL;type=IPHONE;type=CELL:07700 900123\r\n"
        "TEL;type=MAIN:020 7946 0000\r\n"
        "TEL;type=PAGER:020 7946 0001\r\n"
        "TEL:tel:+44 20 7946 0002\r\n"
        "URL:https://example.org/ada\r\n"
        "URL;type=WORK:https://work.example\r\n"
        "BDAY:--1210\r\n"
        "X-ABDATE;type=pref:1835-07-08\r\n"
        "ANNIVERSARY:18350708\r\n"
        "X-ABRELATEDNAMES;type=mother:Anne Isabella\r\n"
        "X-ABRELATEDNAMES;type=FRIEND:Charles\r\n"
        "X-AIM;type=HOME:ada_aim\r\n"
        "IMPP;X-SERVICE-TYPE=Jabber;type=WORK:xmpp:ada@jabber.example\r\n"
        "IMPP:ymsgr:ada_y\r\n"
        "IMPP:sip:ada@sip.example\r\n"
        "X-ABShowAs:COMPANY\r\n"
        "CATEGORIES:Friends,Work\\,Family,Friends, ,Mathematicians\r\n"
        "X-LABELWRIGHT-CUSTOM3:third\r\n"
        "X-LABELWRIGHT-CUSTOM0:not a custom field\r\n"
        "X-PHONETIC-FIRST-NAME:Ay-da\r\n"
        "NICKNAME:Enchantress\r\n"
        "REV:20240102T030405Z\r\n"
        "X-FOO;PARAM=\"a;b:c\":value:with:colons\r\n"
        "PHOTO;VALUE=uri:https://example.org/ada.jpg\r\n"
        "X-ABUID:ABC-123:ABPerson\r\n"
        "UID:ignored-uid\r\n"
        "END:VCARD\r\n";
    // Four cards with bare LF line ends and no N line in any of them, so a name has to be found
    // from FN alone. They are a person with KIND, a company, a group and a card with nothing but
    // FN.
    const QByteArray v40 =
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Grace Brewster Murray Hopper\n"
        "KIND:individual\n"
        "RELATED;VALUE=text;TYPE=spouse:Vincent\n"
        "RELATED:urn:uuid:0000\n"
        "EMAIL;PREF=1:grace@example.org\n"
        "PHOTO:data:image/png;base64,iVBORw0KGgo=\n"
        "REV:2024-01-02T03:04:05\n"
        "UID:urn:uuid:1111-2222\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Acme Corporation\n"
        "ORG:Acme Corporation\n"
        "KIND:org\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "KIND:group\n"
        "FN:Team\n"
        "MEMBER:urn:uuid:1111-2222\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Plato\n"
        "END:VCARD\n";
    // Broken in several ways at once: text before and between cards, bare CR line ends, a first
    // card that never ends before the next begins, a card holding only a PRODID, bytes that are
    // not valid in their declared charset, an unknown charset, two N lines in one card, and a last
    // card without an end marker.
    const QByteArray messy =
        "Some export header\r\n"
        "BEGIN:VCARD\r"
        "VERSION:3.0\r"
        "n:turing;alan;mathison;;obe\r"
        "fn:Alan Turing\r"
        "email;type=home:alan@example.org\r"
        "garbage line without colon\r"
        ";no name:value\r"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:Caf\xE9;Ren\xE9;;;\r\n"
        "NOTE:undeclared \x93quotes\x94 and \xE2\x82\xAC euro mix\r\n"
        "END:VCARD\r\n"
        "between cards\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "PRODID:-//only a product//\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N;CHARSET=UTF-8:Bad\xFFUtf8;Name;;;\r\n"
        "N:Second;Name;;;\r\n"
        "ORG;CHARSET=SHIFT_JIS:\x93\xFA\x96{;\r\n"
        "NOTE;CHARSET=MACINTOSH:Mac \x8A\x9A \xDB\r\n"
        "TITLE;CHARSET=no-such-charset:Chef\r\n"
        "NOTE:see also BEGIN:VCARD in a note\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:\xC3\x98rsted;Zo\xC3\xAB;;;\r\n"
        "X-EMPTY:\r\n"
        "\r\n"
        "   \r\n"
        "ADR;TYPE=work:;;;;;;\r\n"
        "EMAIL:\r\n"
        "BDAY:not a date\r\n"
        "REV:2024-13-45\r\n";
    // Only the markers change; property names stay in upper case, so a difference from the "3.0"
    // listing would come from the markers alone. replace() works in place, hence the copy that
    // keeps v30 as it is.
    const QByteArray lower = QByteArray(v30).replace("BEGIN:VCARD", "begin:vcard")
                                 .replace("END:VCARD", "end:vcard");
    // Lower, upper and lower again, so that a reader which settles on the case of the first marker
    // would lose the middle card.
    const QByteArray mixedMarkers =
        "begin:vcard\r\nversion:3.0\r\nn:Lower;First;;;\r\nend:vcard\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Upper;Second;;;\r\nEND:VCARD\r\n"
        "begin:vcard\r\nversion:3.0\r\nn:Lower;Third;;;\r\nend:vcard\r\n";
    // The one non-ASCII letter is the U+00DC of the last name. Its literal is split because the
    // "b" that follows would be read as another digit of the hex escape.
    const QByteArray plain = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xC3\x9C" "ber;Eva;;;\r\n"
                             "ADR;type=HOME:;;1 Road;Town;ST;12345;USA\r\nEND:VCARD\r\n";
    // Structured values: parts padded, empty, escaped, and more of them than the value needs.
    const QByteArray structured =
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N: Doe ;Jane; ;Ms.;Jr.;extra\r\n"
        "ORG:  Widgets Inc ; ;Sales;; Export \r\n"
        "ADR;type=WORK:PO Box 7; Suite 3 ; 1 High St ;Town;;;Nowhere;beyond\r\n"
        "ADR;type=HOME:;;1\\; Main;City\\,Ville;;;\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "ORG:Solo\r\n"
        "ADR:;;;;;;\r\n"
        "ADR:; Floor 2 ;;;;;\r\n"
        "END:VCARD\r\n";
    // Each entry is read twice by the test, through the import and through the codec. The marked
    // UTF-16 input holds five cards, one from plain and four from v40, and the UTF-8 one holds
    // plain twice behind a single mark.
    return {
        {"2.1", v21},
        {"3.0", v30},
        {"4.0", v40},
        {"messy", messy},
        {"lower-case markers", lower},
        {"mixed markers", mixedMarkers},
        {"UTF-8 mark", "\xEF\xBB\xBF" + plain + plain},
        {"UTF-16 with mark", utf16le(plain + v40, true)},
        {"UTF-16 without mark", utf16le(plain, false)},
        {"no card", "N:Lovelace;Ada;;;\r\n"},
        {"structured values", structured},
    };
}

QString quoted(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Turns a property's value into text and calls itself for the values inside maps and multi-values.
// The type shows in the form: strings are quoted, dates and times have a prefix, maps stand in
// braces. A value that changes its type therefore changes the listing even if its text stays the
// same.
QString listed(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return quoted(v.toString());
    case QMetaType::QDate:
        return QStringLiteral("date ") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return QStringLiteral("time ") + v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        QStringList parts;
        // QVariantMap iterates in the order of its keys, so the parts of an address are listed the
        // same way on every run.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            parts.append(it.key() + QLatin1Char('=') + listed(it.value()));
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // MultiValue is not one of Qt's built-in types and has no constant id for a case label, so it
    // is tested for after the switch.
    default:
        break;
    }
    // The exact type is asked for as well, so that a value which could merely be converted to a
    // MultiValue is not listed as one.
    if (v.canConvert<MultiValue>() && v.metaType() == QMetaType::fromType<MultiValue>()) {
        const MultiValue m = v.value<MultiValue>();
        // The primary index is listed because a change of the preferred entry would not show in
        // the labels and values.
        QString out = QStringLiteral("multi primary=%1").arg(m.primaryIndex());
        for (int i = 0; i < m.count(); ++i) {
            out += QStringLiteral("\n    ") + quoted(m.labelAtIndex(i)) + QStringLiteral(": ") +
                   listed(m.valueAtIndex(i));
        }
        return out;
    }
    // The remaining types are listed with their type name in front of their text.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// Lists everything the test pins about the persons: id, properties with values, picture,
// categories and the extra vCard lines. The count comes first, so a lost or added card already
// shows in the first line after the heading.
QString listed(const QList<Person> &persons)
{
    // Fresh ids are random; only their form is pinned.
    static const QRegularExpression fresh(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}:ABPerson$"));
    QString out = QStringLiteral("persons: %1\n").arg(persons.size());
    for (const Person &p : persons) {
        const QString id = p.uniqueId();
        // An id of the random form is listed as <fresh>, since it differs on every run. An id in
        // another form, such as "ABC-123:ABPerson", does not match the anchored pattern and is
        // listed as it stands.
        out += QStringLiteral("- id ") +
               (fresh.match(id).hasMatch() ? QStringLiteral("<fresh>") : quoted(id)) + u'\n';
        for (const QString &property : p.propertiesWithValues()) {
            out += QStringLiteral("  ") + property + QStringLiteral(": ") +
                   listed(p.valueForProperty(property)) + u'\n';
        }
        const QByteArray image = p.imageData();
        if (!image.isEmpty()) {
            // Size and hash stand in for the picture's bytes: the listing stays short, yet a
            // change to a single byte shows.
            out += QStringLiteral("  image %1 bytes %2\n")
                       .arg(image.size())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex()));
        }
        for (const QString &c : p.categories()) {
            out += QStringLiteral("  category ") + quoted(c) + u'\n';
        }
        for (const QString &line : p.vCardExtras()) {
            out += QStringLiteral("  extra ") + quoted(line) + u'\n';
        }
    }
    return out;
}

// Builds the whole listing in memory first, then either stores it or compares it with the stored
// one.
TEST(VCardReadingTable, EveryValueAsListed)
{
    QString actual;
    for (const Input &input : inputs()) {
        // The import and codec results of one input stand next to each other, under headings such
        // as "== 2.1 (import)" and "== 2.1 (codec)".
        actual += QStringLiteral("== %1 (import)\n").arg(QLatin1String(input.name));
        actual += listed(CADataSourceContainer::personFromVCFData(input.data));
        actual += QStringLiteral("== %1 (codec)\n").arg(QLatin1String(input.name));
        actual += listed(VCardCodec::read(input.data));
    }
    const QString path = lwtest::dataPath(QStringLiteral("contacts/vcard_reading.txt"));
    const char *regenerate = std::getenv("LW_REGENERATE_GOLDEN");
    // Only the exact value "1" writes the file. The test then returns without comparing anything,
    // so it passes whatever the readers gave; the change to the listing has to be judged from the
    // file itself.
    if (regenerate && std::strcmp(regenerate, "1") == 0) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    // The listing is pure ASCII and ends in a line feed, so splitting either text gives an empty
    // last entry.
    const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList got = actual.split(u'\n');
    // Line by line, so that a difference points at its card.
    for (qsizetype i = 0; i < qMax(expected.size(), got.size()); ++i) {
        ASSERT_EQ(got.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
    }
}

} // namespace
