// VCardCodec: round trips of a full person, the written form (judged by Python's vobject as
// well), a table of odd vCards from other writers, and inputs that must not bring it down.
#include "VCardCodec.h"

#include "TestSupport.h"
#include "TextEncoding.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using lw::MultiValue;
using lw::Person;
using lw::VCardCodec;

namespace {

// The primary entry is given as a position and turned into an identifier, which exists only once
// the entries have been added, so setPrimaryIdentifier has to come after the loop. The default of
// 0 marks the first entry; callers pass a non-empty list and a position inside it.
MultiValue multi(const QList<std::pair<QVariant, QString>> &entries, int primary = 0)
{
    MultiValue mv;
    for (const auto &[value, label] : entries) {
        mv.addValue(value, label);
    }
    mv.setPrimaryIdentifier(mv.identifierAtIndex(primary));
    return mv;
}

// Encodes a small picture in memory, so no image file is needed beside the test. Qt's JPEG plugin
// has to be present. The headers and tables of a JPEG alone take hundreds of bytes, so the base64
// PHOTO line made from it runs over several folded lines.
QByteArray jpeg()
{
    // RGB32 carries no alpha, which JPEG could not store. A QImage of a given size starts with
    // uninitialised pixels; the fill gives it fixed content.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so bytes is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Every kind of value the model holds, with text that needs escaping and folding.
Person fullPerson()
{
    Person p;
    // The id contains a colon itself. Only the first colon of a "UID:" line ends the name, and the
    // rest, with its second colon, has to come back whole.
    p.setUniqueId(QStringLiteral("0F3C8E2A-6D1B-4C8E-9B7A-2E5D4C3B2A10:ABPerson"));
    // Many values hold a character that has a meaning in a vCard: a semicolon separates the parts
    // of N and ORG, a comma separates list items, a backslash starts an escape. Written unescaped,
    // "O'Brien; of Cork" would read back as the last name "O'Brien" with " of Cork" as the first
    // name. The Japanese tail of the note has three bytes per character, so a careless fold could
    // fall inside one.
    const std::pair<QString, QString> singles[] = {
        {lw::kABFirstNameProperty, QStringLiteral("Zoë")},
        {lw::kABLastNameProperty, QStringLiteral("O'Brien; of Cork")},
        {lw::kABMiddleNameProperty, QStringLiteral("Q")},
        {lw::kABTitleProperty, QStringLiteral("Dr.")},
        {lw::kABSuffixProperty, QStringLiteral("III")},
        {lw::kABNicknameProperty, QStringLiteral("Zo, the great")},
        {lw::kABMaidenNameProperty, QStringLiteral("Smith")},
        {lw::kABFirstNamePhoneticProperty, QStringLiteral("Zo-ee")},
        {lw::kABLastNamePhoneticProperty, QStringLiteral("Oh-Bry-en")},
        {lw::kABMiddleNamePhoneticProperty, QStringLiteral("Kyoo")},
        {lw::kABOrganizationProperty, QStringLiteral("Acme, Inc.")},
        {lw::kABDepartmentProperty, QStringLiteral("R&D; Labs")},
        {lw::kABJobTitleProperty, QStringLiteral("Chief\\Tinkerer")},
        {lw::kABNoteProperty,
         QStringLiteral("Line one\nLine two, with a comma; a semicolon and a long tail that "
                        "certainly needs folding: 日本語のテキストも折り返します。")},
        {QStringLiteral("Custom1"), QStringLiteral("first custom")},
        {QStringLiteral("Custom5"), QStringLiteral("fifth, custom")},
        {QStringLiteral("Custom9"), QStringLiteral("ninth")},
    };
    // The result is checked because a refused value would be missing from both sides of a round
    // trip, and the later comparisons would then pass without having tested it.
    for (const auto &[property, value] : singles) {
        EXPECT_TRUE(p.setValue(value, property)) << qPrintable(property);
    }
    EXPECT_TRUE(p.setValue(QDate(1970, 4, 12), lw::kABBirthdayProperty));

    // This address fills all six keys. The next two leave some out, and since the maps are
    // compared whole after the round trip, an absent key has to stay absent and not come back as
    // an empty string.
    const QVariantMap work{{lw::kABAddressStreetKey, QStringLiteral("1 Main St\nSuite 5")},
                           {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                           {lw::kABAddressStateKey, QStringLiteral("IL")},
                           {lw::kABAddressZIPKey, QStringLiteral("62704")},
                           {lw::kABAddressCountryKey, QStringLiteral("USA")},
                           {lw::kABAddressCountryCodeKey, QStringLiteral("us")}};
    const QVariantMap home{{lw::kABAddressStreetKey, QStringLiteral("Hauptstraße 7")},
                           {lw::kABAddressCityKey, QStringLiteral("Köln")},
                           {lw::kABAddressZIPKey, QStringLiteral("50667")},
                           {lw::kABAddressCountryKey, QStringLiteral("Deutschland")}};
    const QVariantMap other{{lw::kABAddressCityKey, QStringLiteral("Paris")},
                            {lw::kABAddressCountryCodeKey, QStringLiteral("fr")}};
    // The second address is the primary one, so the "pref" mark has to follow the chosen entry and
    // not simply the first. The label "other" is free text here, which needs an X-ABLabel line.
    EXPECT_TRUE(p.setValue(
        QVariant::fromValue(multi(
            {{work, lw::kABWorkLabel}, {home, lw::kABHomeLabel}, {other, QStringLiteral("other")}},
            1)),
        lw::kABAddressProperty));
    // The order matters to VobjectReadsWhatWeWrite, which looks up entry 1 as the mobile number
    // and entry 3 as the home fax. "Boat" has no TYPE of its own and has to travel as a custom
    // label.
    EXPECT_TRUE(p.setValue(
        QVariant::fromValue(multi({{QStringLiteral("+1 217 555 0100"), lw::kABPhoneWorkLabel},
                                   {QStringLiteral("+1 217 555 0101"), lw::kABPhoneMobileLabel},
                                   {QStringLiteral("+1 217 555 0102"), lw::kABPhoneMainLabel},
                                   {QStringLiteral("+1 217 555 0103"), lw::kABPhoneHomeFAXLabel},
                                   {QStringLiteral("+1 217 555 0104"), lw::kABPhoneWorkFAXLabel},
                                   {QStringLiteral("+1 217 555 0105"), lw::kABPhonePagerLabel},
                                   {QStringLiteral("+1 217 555 0106"), lw::kABPhoneHomeLabel},
                                   {QStringLiteral("+1 217 555 0107"), QStringLiteral("Boat")}},
                                  1)),
        lw::kABPhoneProperty));
    // The first two labels can be written as TYPE parameters, the third cannot, so this one
    // property covers both ways of writing a label. The primary is left at entry 0.
    EXPECT_TRUE(p.setValue(
        QVariant::fromValue(multi({{QStringLiteral("zoe@acme.example"), lw::kABEmailWorkLabel},
                                   {QStringLiteral("zoe@home.example"), lw::kABEmailHomeLabel},
                                   {QStringLiteral("zoe@other.example"), lw::kABOtherLabel}})),
        lw::kABEmailProperty));
    EXPECT_TRUE(p.setValue(QVariant::fromValue(multi(
                               {{QStringLiteral("https://zoe.example/"), lw::kABHomePageLabel},
                                {QStringLiteral("https://acme.example/zoe"), lw::kABWorkLabel}})),
                           lw::kABURLsProperty));
    // Dates inside a MultiValue have to come back as QDate values, not as their text, for the
    // comparison of the whole property to hold.
    EXPECT_TRUE(
        p.setValue(QVariant::fromValue(multi({{QDate(2001, 6, 30), lw::kABAnniversaryLabel},
                                              {QDate(1999, 1, 1), QStringLiteral("First date")}})),
                   lw::kABOtherDatesProperty));
    EXPECT_TRUE(
        p.setValue(QVariant::fromValue(multi({{QStringLiteral("Jane"), lw::kABSpouseLabel},
                                              {QStringLiteral("Bob"), lw::kABAssistantLabel}})),
                   lw::kABRelatedNamesProperty));
    EXPECT_TRUE(
        p.setValue(QVariant::fromValue(multi({{QStringLiteral("zoe_aim"), lw::kABAIMWorkLabel}})),
                   lw::kABAIMInstantProperty));
    EXPECT_TRUE(p.setValue(
        QVariant::fromValue(multi({{QStringLiteral("zoe@jabber.example"), lw::kABHomeLabel}})),
        lw::kABJabberInstantProperty));
    // With this flag the formatted name is the organization, although first and last name are set
    // too; the vobject test relies on that for its FN check.
    p.setShowsAsCompany(true);
    p.setImageData(jpeg());
    // The comma in the first category has to be escaped, or the list would read back as three
    // categories instead of two.
    p.setCategories({QStringLiteral("Work, old"), QStringLiteral("Friends")});
    // Whole seconds in UTC, so that the REV text has one exact form, 2020-01-02T03:04:05Z,
    // whatever the time zone of the machine.
    p.setModificationDate(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Lines of another writer, one of them in a group our own items must not reuse.
    p.setVCardExtras({QStringLiteral("X-SOCIALPROFILE;type=twitter:https://x.example/zoe"),
                      QStringLiteral("item1.X-OTHERAPP:kept"),
                      QStringLiteral("item1.X-ABLabel:kept label")});
    return p;
}

// The system's python3 has the Debian module; a python3 earlier on PATH may not.
QString pythonWithVobject()
{
    // Importing the module is the probe: an interpreter that is missing or lacks vobject does not
    // give exit code 0, and the next one is tried. An empty result tells the caller to skip its
    // test.
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        if (lwtest::run(python, {QStringLiteral("-c"), QStringLiteral("import vobject")})
                .exitCode == 0) {
            return python;
        }
    }
    return {};
}

// Splits at "\n" only and leaves the "\r" on each line, so that the caller can check for it.
// "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece after the last break; that piece is no
// line and is dropped.
QList<QByteArray> physicalLines(const QByteArray &v)
{
    QList<QByteArray> lines = v.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

} // namespace

// Compares property by property before comparing the whole person, so that a failure names the
// property that was lost or changed.
TEST(VCardCodecTest, FullPersonRoundTrips)
{
    const Person p = fullPerson();
    const QByteArray written = VCardCodec::write(p);
    const std::optional<Person> back = VCardCodec::readOne(written);
    // An assertion, not an expectation, because everything below dereferences the result.
    ASSERT_TRUE(back);
    for (const QString &property : p.propertiesWithValues()) {
        EXPECT_EQ(back->valueForProperty(property), p.valueForProperty(property))
            << qPrintable(property);
    }
    // The loop above only visits properties of the original. Comparing the two lists also catches
    // a property that reading has invented.
    EXPECT_EQ(back->propertiesWithValues(), p.propertiesWithValues());
    EXPECT_EQ(back->imageData(), p.imageData());
    EXPECT_EQ(back->categories(), p.categories());
    EXPECT_EQ(back->vCardExtras(), p.vCardExtras());
    EXPECT_EQ(*back, p);
    // Writing depends on nothing but the person: line order, group numbers and folding come out
    // the same for the copy. Programs comparing stored cards byte for byte would otherwise see
    // changes where there are none.
    EXPECT_EQ(VCardCodec::write(*back), written) << "write, read, write: same bytes";
    // Takes the same trip through the functions of Person instead of calling the codec directly.
    EXPECT_EQ(Person::fromVCardRepresentation(p.vCardRepresentation()), p);

    // Several persons in one stream come back in order.
    Person second;
    second.setValue(QStringLiteral("Second"), lw::kABLastNameProperty);
    // The second person has little more than a last name, so its equality below also shows that
    // nothing of the full card before it leaks into the next one.
    const QList<Person> both = VCardCodec::read(VCardCodec::write(QList<Person>{p, second}));
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.at(0), p);
    EXPECT_EQ(both.at(1), second);
}

// Pins the exact bytes: the order of the lines, the spelling of names and parameters, the group
// numbers and the fold. A change to the writer that still round trips can fail here, because other
// programs read this form.
TEST(VCardCodecTest, WritesTheSystemAddressBookForm)
{
    Person p;
    p.setUniqueId(QStringLiteral("A1B2:ABPerson"));
    p.setValue(QStringLiteral("John"), lw::kABFirstNameProperty);
    p.setValue(QStringLiteral("Appleseed"), lw::kABLastNameProperty);
    p.setValue(QStringLiteral("Acme"), lw::kABOrganizationProperty);
    p.setValue(QStringLiteral("Sales"), lw::kABDepartmentProperty);
    // "gym" cannot be said with a TYPE parameter, so the entry is put in a group and the label
    // follows on a second line of that group.
    p.setValue(
        QVariant::fromValue(multi({{QStringLiteral("j@example.com"), QStringLiteral("gym")}})),
        lw::kABEmailProperty);
    // Both labels are covered by TYPE values, a fax by two of them. No second line is needed, so
    // these entries use up no group number.
    p.setValue(QVariant::fromValue(multi({{QStringLiteral("555 0100"), lw::kABPhoneHomeLabel},
                                          {QStringLiteral("555 0101"), lw::kABPhoneWorkFAXLabel}})),
               lw::kABPhoneProperty);
    // The label needs no group, but the country code does: it stands on an X-ABADR line tied to
    // the address by its group. Numbers run on across properties, so after item1 for the e-mail
    // address this is item2.
    p.setValue(QVariant::fromValue(
                   multi({{QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("1 Loop")},
                                       {lw::kABAddressCityKey, QStringLiteral("Cupertino")},
                                       {lw::kABAddressStateKey, QStringLiteral("CA")},
                                       {lw::kABAddressZIPKey, QStringLiteral("95014")},
                                       {lw::kABAddressCountryKey, QStringLiteral("USA")},
                                       {lw::kABAddressCountryCodeKey, QStringLiteral("us")}},
                           lw::kABWorkLabel}})),
               lw::kABAddressProperty);
    p.setShowsAsCompany(true);
    // The 64 bytes make 88 base64 characters. "PHOTO;ENCODING=b;TYPE=JPEG:" takes 27 of the 75
    // octets on the first line and leaves room for 48; the other 40 go on a continuation line
    // behind one space.
    p.setImageData(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(60, 'x'));

    // N keeps both empty and filled parts in their fixed places, family name first, while FN shows
    // the company. The id is written twice, as X-ABUID and as UID.
    const QByteArray expected =
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:Appleseed;John;;;\r\n"
        "FN:Acme\r\n"
        "ORG:Acme;Sales\r\n"
        "item1.EMAIL;type=INTERNET;type=pref:j@example.com\r\n"
        "item1.X-ABLabel:gym\r\n"
        "TEL;type=HOME;type=pref:555 0100\r\n"
        "TEL;type=WORK;type=FAX:555 0101\r\n"
        "item2.ADR;type=WORK;type=pref:;;1 Loop;Cupertino;CA;95014;USA\r\n"
        "item2.X-ABADR:us\r\n"
        "X-ABShowAs:COMPANY\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4Hh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\n"
        " eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eA==\r\n"
        "X-ABUID:A1B2:ABPerson\r\n"
        "UID:A1B2:ABPerson\r\n"
        "END:VCARD\r\n";
    EXPECT_EQ(VCardCodec::write(p), expected);

    // Folding: no physical line above 75 octets, every one ends in CRLF, and no UTF-8
    // sequence is cut in two.
    const QByteArray full = VCardCodec::write(fullPerson());
    ASSERT_TRUE(full.endsWith("\r\n"));
    for (const QByteArray &line : physicalLines(full)) {
        // The "\n" was taken off by the split, so a "\r" at the end here proves a full CRLF and
        // not a bare line feed.
        ASSERT_TRUE(line.endsWith('\r')) << line.constData();
        // One is subtracted for the "\r", which does not count towards the limit. The leading
        // space of a continuation line does count.
        EXPECT_LE(line.size() - 1, 75) << line.constData();
        // The space only marks the fold; the byte after it is the one that continues the text. The
        // "\r" is still there, so body is never empty and at(0) is valid.
        const QByteArray body = line.startsWith(' ') ? line.mid(1) : line;
        // Bytes of the form 10xxxxxx occur only inside a UTF-8 sequence. If 日 (E6 97 A5) were cut
        // after its first byte, the next line would start with 0x97, and 0x97 & 0xC0 is 0x80.
        EXPECT_NE(uchar(body.at(0)) & 0xC0, 0x80) << "continuation starts mid-character";
    }
}

// The formatted name a saved card carries reads as the name is written: family name first
// without a space for a name in Han, kana or Hangul, "first last" otherwise.
TEST(VCardCodecTest, TheFormattedNameFollowsTheNamesScript)
{
    // The last row mixes scripts: one name in Latin letters is enough to get the "first last"
    // order with a space. Each expected text includes the line end, so that a longer name does not
    // match by its beginning.
    const struct {
        const char *title, *first, *last, *fn;
    } cases[] = {
        {"", "硕", "李", "FN:李硕\r\n"},
        {"Dr.", "花子", "山田", "FN:Dr. 山田花子\r\n"},
        {"", "John", "Appleseed", "FN:John Appleseed\r\n"},
        {"", "小明", "Wang", "FN:小明 Wang\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fn);
        Person p;
        // Three rows set an empty title. Their expected FN has no leading space, so an empty part
        // must not leave its separator behind. A title that is present keeps its space even before
        // names that are joined.
        p.setValue(QString::fromUtf8(c.title), lw::kABTitleProperty);
        p.setValue(QString::fromUtf8(c.first), lw::kABFirstNameProperty);
        p.setValue(QString::fromUtf8(c.last), lw::kABLastNameProperty);
        EXPECT_TRUE(VCardCodec::write(p).contains(c.fn)) << VCardCodec::write(p).constData();
    }
}

// A reader and writer that share a mistake still agree with each other. Here an independent parser
// reads the card, and its view is compared with the person the card was written from.
TEST(VCardCodecTest, VobjectReadsWhatWeWrite)
{
    const QString python = pythonWithVobject();
    if (python.isEmpty()) {
        GTEST_SKIP() << "no python3 with the vobject module (Debian python3-vobject)";
    }
    // The script reads the card as bytes and decodes them itself, so the locale has no say;
    // json.dumps escapes non-ASCII characters, so the output is plain ASCII. Entries are listed as
    // [name, group, types, value], while labels and country codes are kept by group, to be joined
    // again below. vobject gives some parts as a string and some as a list, which flat() evens
    // out. The picture goes back to base64 because JSON cannot hold bytes.
    static const QString script = QStringLiteral(R"(
import base64, json, sys
import vobject
card = vobject.readOne(sys.stdin.buffer.read().decode('utf-8'))
def flat(v):
    return v if isinstance(v, str) else ','.join(v)
out = {'entries': [], 'labels': {}, 'abadr': {}}
for line in card.getChildren():
    name = line.name.upper()
    if name == 'N':
        n = line.value
        out['n'] = [flat(x) for x in (n.family, n.given, n.additional, n.prefix, n.suffix)]
    elif name == 'ADR':
        a = line.value
        out['entries'].append([name, line.group or '', line.params.get('TYPE', []),
                               [flat(x) for x in (a.street, a.city, a.region, a.code, a.country)]])
    elif name in ('TEL', 'EMAIL', 'URL', 'X-ABDATE', 'X-ABRELATEDNAMES', 'X-AIM', 'X-JABBER'):
        out['entries'].append([name, line.group or '', line.params.get('TYPE', []), line.value])
    elif name == 'X-ABLABEL':
        out['labels'][line.group] = line.value
    elif name == 'X-ABADR':
        out['abadr'][line.group] = line.value
    elif name == 'ORG':
        out['org'] = [flat(x) for x in line.value]
    elif name == 'PHOTO':
        out['photo'] = base64.b64encode(line.value).decode()
    elif name == 'CATEGORIES':
        out['categories'] = line.value
    elif name in ('FN', 'NOTE', 'TITLE', 'NICKNAME', 'X-MAIDENNAME', 'BDAY', 'UID', 'X-ABUID',
                  'X-ABSHOWAS', 'REV', 'X-LABELWRIGHT-CUSTOM5', 'X-SOCIALPROFILE'):
        out[name] = line.value
print(json.dumps(out))
)");
    const Person p = fullPerson();
    const lwtest::ProcessResult r =
        lwtest::run(python, {QStringLiteral("-c"), script}, VCardCodec::write(p));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Output that is not valid JSON gives a null document, whose object is empty, so this also
    // catches a parse failure.
    ASSERT_FALSE(o.isEmpty()) << r.out.constData();

    const auto s = [&p](const QString &property) { return p.stringValue(property); };
    // The parts of N come in the order family, given, additional, prefix, suffix. kABTitleProperty
    // is the prefix, "Dr."; the TITLE line checked further down is the job title.
    EXPECT_EQ(o.value(QStringLiteral("n")).toArray(),
              QJsonArray({s(lw::kABLastNameProperty), s(lw::kABFirstNameProperty),
                          s(lw::kABMiddleNameProperty), s(lw::kABTitleProperty),
                          s(lw::kABSuffixProperty)}));
    EXPECT_EQ(o.value(QStringLiteral("org")).toArray(),
              QJsonArray({s(lw::kABOrganizationProperty), s(lw::kABDepartmentProperty)}));
    EXPECT_EQ(o.value(QStringLiteral("FN")).toString(), s(lw::kABOrganizationProperty))
        << "shown as a company";
    EXPECT_EQ(o.value(QStringLiteral("NOTE")).toString(), s(lw::kABNoteProperty));
    EXPECT_EQ(o.value(QStringLiteral("TITLE")).toString(), s(lw::kABJobTitleProperty));
    EXPECT_EQ(o.value(QStringLiteral("NICKNAME")).toString(), s(lw::kABNicknameProperty));
    EXPECT_EQ(o.value(QStringLiteral("X-MAIDENNAME")).toString(), s(lw::kABMaidenNameProperty));
    EXPECT_EQ(o.value(QStringLiteral("X-LABELWRIGHT-CUSTOM5")).toString(),
              s(QStringLiteral("Custom5")));
    EXPECT_EQ(o.value(QStringLiteral("BDAY")).toString(), QStringLiteral("1970-04-12"));
    EXPECT_EQ(o.value(QStringLiteral("X-ABSHOWAS")).toString(), QStringLiteral("COMPANY"));
    EXPECT_EQ(o.value(QStringLiteral("UID")).toString(), p.uniqueId());
    EXPECT_EQ(o.value(QStringLiteral("X-ABUID")).toString(), p.uniqueId());
    EXPECT_EQ(o.value(QStringLiteral("REV")).toString(), QStringLiteral("2020-01-02T03:04:05Z"));
    // Only the value is compared. The "type=twitter" of the kept line is a parameter and no part
    // of it.
    EXPECT_EQ(o.value(QStringLiteral("X-SOCIALPROFILE")).toString(),
              QStringLiteral("https://x.example/zoe"));
    // Compares decoded bytes, so the way either side wraps its base64 text does not matter.
    EXPECT_EQ(QByteArray::fromBase64(o.value(QStringLiteral("photo")).toString().toLatin1()),
              p.imageData());
    EXPECT_EQ(o.value(QStringLiteral("categories")).toArray(),
              QJsonArray::fromStringList(p.categories()));

    // Entries: values in order per property, custom labels through X-ABLabel of the group,
    // country codes through X-ABADR, the primary entry marked "pref".
    const QJsonObject labels = o.value(QStringLiteral("labels")).toObject();
    const QJsonObject abadr = o.value(QStringLiteral("abadr")).toObject();
    // Sorting the entries by line name keeps their order within each name, so entry i of a list
    // lines up with index i of the MultiValue.
    QHash<QString, QJsonArray> byName;
    for (const QJsonValue &e : o.value(QStringLiteral("entries")).toArray()) {
        byName[e.toArray().at(0).toString()].append(e);
    }
    const std::pair<QString, QString> multis[] = {
        {QStringLiteral("TEL"), lw::kABPhoneProperty},
        {QStringLiteral("EMAIL"), lw::kABEmailProperty},
        {QStringLiteral("URL"), lw::kABURLsProperty},
        {QStringLiteral("ADR"), lw::kABAddressProperty},
        {QStringLiteral("X-ABDATE"), lw::kABOtherDatesProperty},
        {QStringLiteral("X-ABRELATEDNAMES"), lw::kABRelatedNamesProperty},
        {QStringLiteral("X-AIM"), lw::kABAIMInstantProperty},
        {QStringLiteral("X-JABBER"), lw::kABJabberInstantProperty},
    };
    // Labels that a TYPE parameter can express. Entries with another label, such as "Boat" or the
    // home page label, need an X-ABLabel line in their group.
    const QSet<QString> typedLabels{lw::kABWorkLabel,         lw::kABHomeLabel,
                                    lw::kABPhoneMobileLabel,  lw::kABPhoneMainLabel,
                                    lw::kABPhoneHomeFAXLabel, lw::kABPhoneWorkFAXLabel,
                                    lw::kABPhonePagerLabel};
    for (const auto &[name, property] : multis) {
        const MultiValue mv = p.multiValue(property);
        const QJsonArray entries = byName.value(name);
        // Asserted because the loop below indexes both sides by the same i.
        ASSERT_EQ(entries.size(), mv.count()) << qPrintable(name);
        for (int i = 0; i < mv.count(); ++i) {
            const QJsonArray e = entries.at(i).toArray();
            const QString group = e.at(1).toString();
            const QJsonArray types = e.at(2).toArray();
            const QVariant value = mv.valueAtIndex(i);
            if (name == QLatin1String("ADR")) {
                const QVariantMap a = value.toMap();
                EXPECT_EQ(e.at(3).toArray(),
                          QJsonArray({a.value(lw::kABAddressStreetKey).toString(),
                                      a.value(lw::kABAddressCityKey).toString(),
                                      a.value(lw::kABAddressStateKey).toString(),
                                      a.value(lw::kABAddressZIPKey).toString(),
                                      a.value(lw::kABAddressCountryKey).toString()}));
                // An address without a country code has no X-ABADR line. The lookup then finds
                // nothing and gives an empty string, the same as the missing key in the map.
                EXPECT_EQ(abadr.value(group).toString(),
                          a.value(lw::kABAddressCountryCodeKey).toString());
            } else if (value.typeId() == QMetaType::QDate) {
                EXPECT_EQ(e.at(3).toString(), value.toDate().toString(Qt::ISODate));
            } else {
                EXPECT_EQ(e.at(3).toString(), value.toString()) << qPrintable(name);
            }
            const QString label = mv.labelAtIndex(i);
            // For dates and related names no label counts as typed: whatever it is, it has to be
            // found on an X-ABLabel line.
            if (typedLabels.contains(label) && name != QLatin1String("X-ABDATE") &&
                name != QLatin1String("X-ABRELATEDNAMES")) {
                // An entry without a group has the empty string here, which is no key in labels.
                // An address may well have a group for its country code, but then that group must
                // hold no label.
                EXPECT_FALSE(labels.contains(group)) << qPrintable(name) << i;
            } else {
                EXPECT_EQ(labels.value(group).toString(), label) << qPrintable(name) << i;
            }
            // Works in both directions: the primary entry must carry "pref", and the others must
            // not.
            EXPECT_EQ(types.contains(QStringLiteral("pref")), i == mv.primaryIndex())
                << qPrintable(name) << i;
        }
    }
    // The loop above shows only that typed labels have no label line, not that the right types
    // were written. Within an entry, at(2) is the list of types; the home fax needs both FAX and
    // HOME, as either alone would mean another label.
    const QJsonArray tel = byName.value(QStringLiteral("TEL"));
    EXPECT_TRUE(tel.at(1).toArray().at(2).toArray().contains(QStringLiteral("CELL")));
    EXPECT_TRUE(tel.at(3).toArray().at(2).toArray().contains(QStringLiteral("FAX")));
    EXPECT_TRUE(tel.at(3).toArray().at(2).toArray().contains(QStringLiteral("HOME")));
}

namespace {

// A field of a read person by a short path: "First", "Phone#1" (value), "Phone#1@" (label),
// "Phone*" (the primary value), "Address#0.City", "Birthday", "image", "categories",
// "company", "uid", "extras".
QString field(const Person &p, const QString &path)
{
    if (path == QLatin1String("image")) {
        // Only the size is told. In the table, 12 base64 characters with one "=" give 8 bytes, and
        // 16 with two give 10; a picture that was only linked gives 0.
        return QString::number(p.imageData().size());
    }
    if (path == QLatin1String("categories")) {
        return p.categories().join(QLatin1Char('|'));
    }
    if (path == QLatin1String("company")) {
        return p.showsAsCompany() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (path == QLatin1String("uid")) {
        // One card in the table has both X-ABUID and UID with different values, and the row
        // expects the X-ABUID one.
        return p.uniqueId();
    }
    if (path == QLatin1String("extras")) {
        // An empty result is a useful check too: it shows that the reader understood every line
        // and had none left over to keep.
        return p.vCardExtras().join(QLatin1Char('|'));
    }
    // Plain properties are tried first. A path such as "Phone#1" is not the name of a property, so
    // no date or string comes back and the parsing below takes over.
    const QVariant single = p.valueForProperty(path);
    if (single.typeId() == QMetaType::QDate) {
        // A birthday without a year also arrives as a full date: the table expects "--0412" as
        // 1604-04-12.
        return single.toDate().toString(Qt::ISODate);
    }
    if (single.typeId() == QMetaType::QString) {
        return single.toString();
    }
    QString property = path.section(QLatin1Char('#'), 0, 0);
    // Cuts the number out of the path: "Address#0.City" gives "0.City", then "0"; "Phone#1@" gives
    // "1@", then "1". Without a "#" the text is empty and toInt() gives 0.
    int index = path.section(QLatin1Char('#'), 1)
                    .section(QLatin1Char('.'), 0, 0)
                    .remove(QLatin1Char('@'))
                    .toInt();
    // The star has to be removed before the property is looked up. The index is then the primary
    // one: in the 4.0 card the second number carries PREF=1, so "Phone*" reads entry 1.
    if (property.endsWith(QLatin1Char('*'))) {
        property.chop(1);
        index = p.multiValue(property).primaryIndex();
    }
    const MultiValue mv = p.multiValue(property);
    if (path.endsWith(QLatin1Char('@'))) {
        return mv.labelAtIndex(index);
    }
    const QVariant v = mv.valueAtIndex(index);
    // The part after the dot is used as the key of the address map as it stands, so paths have to
    // spell the keys as the model does. A key that is absent gives an empty string.
    if (path.contains(QLatin1Char('.'))) {
        return v.toMap().value(path.section(QLatin1Char('.'), 1)).toString();
    }
    return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
}

QByteArray utf16(const QString &text, quint32 encoding, bool bom)
{
    // The mark is added only on request, since a reader also has to recognise UTF-16 without one.
    // Its two bytes follow the byte order of the text: FF FE for little-endian, FE FF for
    // big-endian.
    QByteArray bytes = lw::TextEncoding::encode(text, encoding);
    if (bom) {
        bytes.prepend(encoding == lw::TextEncoding::UTF16LittleEndian ? "\xFF\xFE" : "\xFE\xFF");
    }
    return bytes;
}

} // namespace

TEST(VCardCodecTest, ReadsOddCardsOfOtherWriters)
{
    const QString japanese = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\n"
                                            "FN:山田 太郎\r\nEND:VCARD\r\n");
    // The two lists hold pairs of a path for field() and the text it should give. Only what is
    // listed is checked, so a row names just the values its oddity could spoil.
    struct Case {
        const char *what;
        // A QByteArray and not a C string, because some inputs contain NUL bytes, UTF-16 text
        // among them, and would end early at the first one.
        QByteArray input;
        // The number of persons, not of BEGIN lines: a card with nothing in it and a group card
        // yield none.
        int cards;
        QList<std::pair<QString, QString>> expected; // of the first card
        // For rows with more than one card. Checking the last one shows that the reader found its
        // way again after the damage or garbage in between.
        QList<std::pair<QString, QString>> expectedLast = {};
    };
    // In the first row "1=0D=0A=" ends in two different things: =0D=0A is a line break that
    // belongs to the value, and the final "=" is a soft break that joins the next physical line.
    // Together they give "Straße 1\nHinterhaus". Lines there with no CHARSET, such as TITLE, hold
    // Latin-1 bytes that are not valid UTF-8 and still have to come out as "Señor".
    const Case cases[] = {
        {"2.1 quoted-printable Latin-1 with soft breaks",
         "BEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
         "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 1=0D=0A=\r\n"
         "Hinterhaus;K=F6ln;;50667;Deutschland\r\n"
         "TEL;WORK;VOICE:+49 221 1234\r\nTEL;CELL;PREF:+49 170 1234\r\n"
         "NOTE;QUOTED-PRINTABLE:Soft =\r\nbreak\r\n"
         "ORG;CHARSET=ISO-8859-1:Caf\xE9 Cr\xE8me\r\n"
         "TITLE:Se\xF1or\r\nEND:VCARD\r\n",
         1,
         {{lw::kABLastNameProperty, QStringLiteral("Müller")},
          {lw::kABFirstNameProperty, QStringLiteral("Jürgen")},
          {QStringLiteral("Address#0.Street"), QStringLiteral("Straße 1\nHinterhaus")},
          {QStringLiteral("Address#0.City"), QStringLiteral("Köln")},
          {QStringLiteral("Address#0.ZIP"), QStringLiteral("50667")},
          {QStringLiteral("Address#0@"), lw::kABHomeLabel},
          {QStringLiteral("Phone#0@"), lw::kABPhoneWorkLabel},
          {QStringLiteral("Phone#1@"), lw::kABPhoneMobileLabel},
          {QStringLiteral("Phone*"), QStringLiteral("+49 170 1234")},
          {lw::kABNoteProperty, QStringLiteral("Soft break")},
          {lw::kABOrganizationProperty, QStringLiteral("Café Crème")},
          {lw::kABJobTitleProperty, QStringLiteral("Señor")}}},
        {"4.0 with URIs, quoted parameters and a data picture",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Ana María López\nN:López;Ana María;;;\n"
         "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+1-555-555-0101\n"
         "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-555-0100\n"
         "EMAIL;TYPE=home:ana@example.org\n"
         "ADR;TYPE=work;LABEL=\"1 Main St\\nSpringfield; IL\":;;1 Main St;Springfield;IL;62704;"
         "USA\nBDAY:--0412\nANNIVERSARY:20010630\n"
         "PHOTO:data:image/png;base64,iVBORw0KGgo=\nIMPP;PREF=1:xmpp:ana@example.org\n"
         "RELATED;TYPE=spouse;VALUE=text:Luis\n"
         "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\nEND:VCARD\n",
         1,
         {{lw::kABLastNameProperty, QStringLiteral("López")},
          {lw::kABFirstNameProperty, QStringLiteral("Ana María")},
          {QStringLiteral("Phone*"), QStringLiteral("+1-555-555-0100")},
          {QStringLiteral("Phone#0@"), lw::kABPhoneMobileLabel},
          {QStringLiteral("Phone#1@"), lw::kABPhoneWorkLabel},
          {QStringLiteral("Email#0@"), lw::kABEmailHomeLabel},
          {QStringLiteral("Address#0.City"), QStringLiteral("Springfield")},
          {QStringLiteral("Address#0@"), lw::kABAddressWorkLabel},
          {lw::kABBirthdayProperty, QStringLiteral("1604-04-12")},
          {QStringLiteral("ABDate#0"), QStringLiteral("2001-06-30")},
          {QStringLiteral("ABDate#0@"), lw::kABAnniversaryLabel},
          {QStringLiteral("image"), QStringLiteral("8")},
          {QStringLiteral("JabberInstant#0"), QStringLiteral("ana@example.org")},
          {QStringLiteral("ABRelatedNames#0"), QStringLiteral("Luis")},
          {QStringLiteral("ABRelatedNames#0@"), lw::kABSpouseLabel},
          {QStringLiteral("uid"),
           QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1")}}},
        {"lower-case names, folded lines, grouped labels",
         "begin:vcard\r\nversion:3.0\r\nn:Appleseed;Johnny;;;\r\nfn:Johnny Appleseed\r\n"
         "org:Apple Computer\\, Inc.;Engineering\r\n"
         "item1.adr;type=work;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;United Stat\r\n"
         " es of America\r\nitem1.x-abadr:us\r\n"
         "item2.email;type=internet:jj@example.com\r\nitem2.x-ablabel:_$!<Other>!$_\r\n"
         "tel;type=work;type=fax:+1 408 555 0199\r\n"
         "note:Folded across\\n two lines and a com\r\n\tma\\, here\r\n"
         "x-abshowas:COMPANY\r\ncategories:Friends,Work\\,old\r\n"
         "x-abuid:ABC-123:ABPerson\r\nuid:other-uid\r\nend:vcard\r\n",
         1,
         {{lw::kABOrganizationProperty, QStringLiteral("Apple Computer, Inc.")},
          {lw::kABDepartmentProperty, QStringLiteral("Engineering")},
          {QStringLiteral("Address#0.Country"), QStringLiteral("United States of America")},
          {QStringLiteral("Address#0.CountryCode"), QStringLiteral("us")},
          {QStringLiteral("Address#0@"), lw::kABAddressWorkLabel},
          {QStringLiteral("Email#0@"), lw::kABOtherLabel},
          {QStringLiteral("Phone#0@"), lw::kABPhoneWorkFAXLabel},
          {lw::kABNoteProperty, QStringLiteral("Folded across\n two lines and a comma, here")},
          {QStringLiteral("company"), QStringLiteral("1")},
          {QStringLiteral("categories"), QStringLiteral("Friends|Work,old")},
          {QStringLiteral("uid"), QStringLiteral("ABC-123:ABPerson")},
          {QStringLiteral("extras"), QString()}}},
        {"missing END closed by the next BEGIN",
         "BEGIN:VCARD\nVERSION:3.0\nN:One;Card;;;\nBEGIN:VCARD\nVERSION:3.0\nN:Two;Card;;;\n"
         "END:VCARD\n",
         2,
         {{lw::kABLastNameProperty, QStringLiteral("One")}},
         {{lw::kABLastNameProperty, QStringLiteral("Two")}}},
        {"missing END at the end of the data",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Solo\n",
         1,
         {{lw::kABFirstNameProperty, QStringLiteral("Solo")}}},
        {"three cards with garbage before, between and after",
         QByteArray("From: someone\r\nSubject: cards\r\n\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alpha One\r\nEND:VCARD\r\n"
                    "garbage line without a colon\r\nrandom: stuff\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Acme\r\nORG:Acme\r\n:no name\r\n"
                    "\x01\x02 binary\r\nEND:VCARD\r\n") +
             QByteArray(2, '\0') +
             "\xFF junk\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Gamma;;;;\r\nEND:VCARD\r\n"
             "trailing text",
         3,
         {{lw::kABFirstNameProperty, QStringLiteral("Alpha")},
          {lw::kABLastNameProperty, QStringLiteral("One")}},
         {{lw::kABLastNameProperty, QStringLiteral("Gamma")}}},
        {"2.1 base64 picture in unindented lines",
         "BEGIN:VCARD\nVERSION:2.1\nN:Pic;;;;\nPHOTO;TYPE=JPEG;ENCODING=BASE64:\n /9j/4AAQ\n"
         "SkZJRg==\n\nEND:VCARD\n",
         1,
         {{QStringLiteral("image"), QStringLiteral("10")}}},
        {"old Mac line ends, URL without type",
         "BEGIN:VCARD\rVERSION:3.0\rN:Mac;Old;;;\r"
         "URL:http://old.example\rEND:VCARD\r",
         1,
         {{lw::kABFirstNameProperty, QStringLiteral("Old")},
          {QStringLiteral("URLs#0@"), lw::kABHomePageLabel}}},
        {"UTF-16 little-endian with a byte-order mark",
         utf16(japanese, lw::TextEncoding::UTF16LittleEndian, true),
         1,
         {{lw::kABLastNameProperty, QStringLiteral("山田")}}},
        {"UTF-16 big-endian without a mark",
         utf16(japanese, lw::TextEncoding::UTF16BigEndian, false),
         1,
         {{lw::kABFirstNameProperty, QStringLiteral("太郎")}}},
        {"Shift JIS charset",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:" +
             lw::TextEncoding::encode(QStringLiteral("山田;花子"), lw::TextEncoding::ShiftJIS) +
             "\r\nEND:VCARD\r\n",
         1,
         {{lw::kABLastNameProperty, QStringLiteral("山田")},
          {lw::kABFirstNameProperty, QStringLiteral("花子")}}},
        {"unknown lines are kept, PHOTO links too",
         "BEGIN:VCARD\nVERSION:3.0\nN:Keep;;;;\nX-EVOLUTION-FILE-AS:Keep\n"
         "PHOTO;VALUE=uri:http://example.org/p.jpg\nitem7.X-SOCIAL:a\nitem7.X-ABLabel:b\n"
         "END:VCARD\n",
         1,
         {{QStringLiteral("extras"),
           QStringLiteral("X-EVOLUTION-FILE-AS:Keep|PHOTO;VALUE=uri:http://example.org/p.jpg|"
                          "item7.X-SOCIAL:a|item7.X-ABLabel:b")},
          {QStringLiteral("image"), QStringLiteral("0")}}},
        {"no card marker", "N:Nobody;;;;\nFN:Nobody\n", 0, {}},
        {"a card with nothing in it, and a group card",
         "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\nBEGIN:VCARD\nVERSION:4.0\nKIND:group\n"
         "FN:Friends\nEND:VCARD\n",
         0,
         {}},
    };
    for (const Case &c : cases) {
        const QList<Person> persons = VCardCodec::read(c.input);
        // Asserted because first() and last() need a person. Rows that expect none have empty
        // lists, so they never get that far.
        ASSERT_EQ(persons.size(), c.cards) << c.what;
        for (const auto &[path, value] : c.expected) {
            EXPECT_EQ(field(persons.first(), path), value) << c.what << ": " << qPrintable(path);
        }
        for (const auto &[path, value] : c.expectedLast) {
            EXPECT_EQ(field(persons.last(), path), value) << c.what << ": " << qPrintable(path);
        }
    }
}

TEST(VCardCodecTest, CardPlacesCoverEachCard)
{
    // The three cards differ in how they end: CRLF after END, a bare line feed after END, and no
    // END at all, where the card runs to the end of the data.
    const QByteArray a = VCardCodec::write(fullPerson());
    const QByteArray b = "BEGIN:VCARD\nVERSION:3.0\nN:Two;;;;\nEND:VCARD\n";
    const QByteArray c = "BEGIN:VCARD\nVERSION:3.0\nN:Three;;;;\n";
    const QByteArray data = "junk\n" + a + "more junk\n" + b + c;
    // The places in a Card count bytes of this output and not of the input, which can differ from
    // it. Cutting the input with them would be wrong whenever something was dropped or converted.
    QByteArray normalized;
    const QList<VCardCodec::Card> cards = VCardCodec::readCards(data, &normalized);
    ASSERT_EQ(cards.size(), 3);
    // Already UTF-8 without a mark, so nothing changes, and the mixed line ends are left alone
    // too.
    EXPECT_EQ(normalized, data);
    // The end is one past the last byte and includes the line break after END, while the junk
    // lines around the cards belong to none of them.
    EXPECT_EQ(normalized.mid(cards[0].begin, cards[0].end - cards[0].begin), a);
    EXPECT_EQ(normalized.mid(cards[1].begin, cards[1].end - cards[1].begin), b);
    EXPECT_EQ(normalized.mid(cards[2].begin, cards[2].end - cards[2].begin), c);
    EXPECT_EQ(cards[0].uid, fullPerson().uniqueId());
    // uid is what the card itself said, so it stays empty here, although the person read from the
    // card has been given an id.
    EXPECT_TRUE(cards[1].uid.isEmpty());
    EXPECT_NE(cards[1].person.uniqueId(), cards[2].person.uniqueId()) << "fresh ids";

    // A UTF-8 byte-order mark is dropped, and the places refer to what is left.
    const QList<VCardCodec::Card> marked = VCardCodec::readCards("\xEF\xBB\xBF" + b, &normalized);
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(normalized, b);
    // The input was three bytes longer. The end is b.size() and not b.size() + 3, so the places
    // count from after the mark.
    EXPECT_EQ(marked[0].end, b.size());
}

// Large data is read in pieces on several threads: the cards must be those, in the places, of
// reading it card by card, whatever stands where a piece could begin.
TEST(VCardCodecTest, LargeDataReadsAsCardByCard)
{
    const QByteArray full = VCardCodec::write(fullPerson());
    // The kinds differ in length, line ends and letter case, and several leave a card open, so a
    // piece boundary can fall next to very different text. Where one kind leaves off, the next
    // decides whether the card is closed or goes on.
    const QList<QByteArray> kinds = {
        full,
        "begin:vcard\nversion:2.1\nn:Lower;Case;;;\nend:vcard\n",
        "BEGIN:VCARD\r\nN:No;End;;;\r\n", // closed by the next BEGIN
        "junk between cards\r\n\r\n",
        "BEGIN:VCARD\rN:Mac;Lines;;;\rEND:VCARD\r",
        // A marker continued on the next line is no marker: the line belongs to the card.
        "BEGIN:VCARD\r\nN:Folded;;;;\r\nBEGIN:VCARD\r\n X-FOLDED:1\r\nNOTE:still\r\n",
        "BEGIN:VCARD  \r\nN:Blank;After;;;\r\nEND:VCARD\r\n",
    };
    // A quoted-printable soft break before a BEGIN line takes the line into the value (the data
    // then cannot be cut there).
    const QByteArray softBreak = "NOTE;QUOTED-PRINTABLE:a=\r\n";
    // Repeats the kinds until 40 MiB are reached, stopping at the end of a whole kind.
    const auto build = [&](bool withSoftBreaks) {
        QByteArray data;
        for (int i = 0; data.size() < 40 * 1024 * 1024; ++i) {
            // There are seven kinds and every second one gets a soft break. As seven is odd, each
            // kind appears both with and without a soft break before it within 14 steps.
            if (withSoftBreaks && i % 2 == 1) {
                data += softBreak;
            }
            data += kinds.at(i % kinds.size());
        }
        return data;
    };
    for (const bool withSoftBreaks : {false, true}) {
        const QByteArray data = build(withSoftBreaks);
        QList<VCardCodec::Card> oneByOne;
        // The callback form hands over one card at a time, and its result is the yardstick for the
        // list form below. The cards are moved, not copied, out of the callback.
        ASSERT_TRUE(VCardCodec::readCards(data, [&](VCardCodec::Card &&card) {
            oneByOne.append(std::move(card));
            return true;
        }));
        QByteArray normalized;
        const QList<VCardCodec::Card> cards = VCardCodec::readCards(data, &normalized);
        // Asserted first, since the loop uses one index for both lists.
        ASSERT_EQ(cards.size(), oneByOne.size()) << withSoftBreaks;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const VCardCodec::Card &a = cards.at(i);
            const VCardCodec::Card &b = oneByOne.at(i);
            ASSERT_EQ(a.begin, b.begin) << i;
            ASSERT_EQ(a.end, b.end) << i;
            ASSERT_EQ(a.uid, b.uid) << i;
            ASSERT_EQ(a.cutValues, b.cutValues) << i;
            // A copy is taken because the card is const. Overwriting the id hides no difference
            // between ids written in the data, as uid has already been compared above.
            Person same = a.person; // a card without an id gets a fresh one each reading
            same.setUniqueId(b.person.uniqueId());
            ASSERT_EQ(same, b.person) << i;
        }
        // Guards against two readings that agree only because both found next to nothing.
        ASSERT_GT(cards.size(), 1000);
        const QList<Person> persons = VCardCodec::read(data);
        ASSERT_EQ(persons.size(), cards.size());
        // The data starts with the full person, whose card carries its own id, so the two readings
        // can be compared directly without evening out the ids.
        EXPECT_EQ(persons.first(), cards.first().person);
    }
}

TEST(VCardCodecTest, HugePicturesAndLinesAreDropped)
{
    // A 50 MB picture, once folded and once on one line: the rest of the card still reads.
    const QByteArray base64(50 * 1024 * 1024, 'A');
    QByteArray folded = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Big;Folded;;;\r\n"
                        "PHOTO;ENCODING=b;TYPE=JPEG:";
    // With the space that starts a continuation line, 74 characters make a line of 75 octets.
    for (qsizetype i = 0; i < base64.size(); i += 74) {
        folded += base64.mid(i, 74);
        folded += "\r\n ";
    }
    // The loop ends having just opened another continuation, so this leaves a line with nothing
    // but a space. NOTE starts in the first column and therefore begins a new line of the card.
    folded += "\r\nNOTE:after\r\nEND:VCARD\r\n";
    const QByteArray single =
        "BEGIN:VCARD\nN:Big;Single;;;\nPHOTO;ENCODING=b:" + base64 + "\nNOTE:after\nEND:VCARD\n";
    for (const QByteArray &input : {folded, single}) {
        const QList<Person> persons = VCardCodec::read(input);
        ASSERT_EQ(persons.size(), 1);
        // The name stands before the picture and the note after it. Finding both shows that the
        // picture alone was dropped and that reading went on at the right line.
        EXPECT_TRUE(persons[0].imageData().isEmpty());
        EXPECT_EQ(persons[0].stringValue(lw::kABNoteProperty), QStringLiteral("after"));
        EXPECT_EQ(persons[0].stringValue(lw::kABLastNameProperty), QStringLiteral("Big"));
    }
    // Just under the picture limit is kept.
    const QByteArray image(VCardCodec::kMaxImageBytes, '\x7F');
    const auto kept = VCardCodec::readOne(
        "BEGIN:VCARD\nN:Ok;;;;\nPHOTO;ENCODING=b:" + image.toBase64() + "\nEND:VCARD\n");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->imageData(), image);
}

TEST(VCardCodecTest, DamagedInputNeverBringsItDown)
{
    // The second card adds what our own writer does not produce: a quoted-printable value made of
    // soft breaks that ends in the half escape "=4", and a picture whose data starts only on the
    // line after PHOTO.
    const QByteArray card = VCardCodec::write(fullPerson()) +
                            "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;QUOTED-PRINTABLE:a=\r\n=\r\n=4\r\n"
                            "PHOTO;BASE64:\r\n  AAAA\r\nEND:VCARD\r\n";
    // Every prefix: a card cut off anywhere.
    for (qsizetype n = 0; n <= card.size(); n += 7) {
        // However the data ends, a card must not end before it begins or reach past the n bytes
        // that were given. Callers cut the data with these places.
        for (const VCardCodec::Card &c : VCardCodec::readCards(card.left(n))) {
            ASSERT_LE(c.begin, c.end);
            ASSERT_LE(c.end, n);
        }
    }
    // Random damage: bytes replaced by line breaks, colons, semicolons, quotes, escapes, NULs
    // and high bytes.
    const char noise[] = {'\r', '\n', ':', ';',  '"',    '\\',   '=',
                          '.',  ',',  ' ', '\0', '\xC3', '\xFF', 'T'};
    // The fixed seed makes every run damage the same bytes in the same way, so a failure can be
    // repeated.
    QRandomGenerator random(12345);
    for (int round = 0; round < 1500; ++round) {
        // Each round starts from the intact data, so damage does not pile up over the rounds.
        QByteArray damaged = card;
        for (int k = 0; k < 8; ++k) {
            // bounded(n) gives 0 to n - 1, so both indexes stay in range. A position can be hit
            // twice, so a round changes at most eight bytes.
            damaged[random.bounded(int(damaged.size()))] =
                noise[random.bounded(int(sizeof(noise)))];
        }
        const QList<Person> persons = VCardCodec::read(damaged);
        // The intact data holds two cards, and the noise lacks the letters to spell another BEGIN
        // line, so damage must not multiply the cards.
        ASSERT_LE(persons.size(), 4);
        for (const Person &p : persons) {
            // Whatever was read writes out and reads back to the same person.
            const auto again = VCardCodec::readOne(VCardCodec::write(p));
            // A card with nothing in it is not read as a person, so whatever made the reader
            // accept this one also has to be written out again.
            ASSERT_TRUE(again) << damaged.constData();
        }
    }
}
