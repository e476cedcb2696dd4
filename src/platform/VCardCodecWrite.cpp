// Writing half of VCardCodec: vCard 3.0 as the system address book writes it.
#include "VCardCodec.h"

#include "PersonName.h"

#include <QSet>

namespace lw {

namespace {

// Builds the bytes of a card from a Person. CardWriter takes the person's properties in a fixed
// order, the free helpers turn labels and values into parameters and escaped text, and the
// finished logical lines pass through appendFolded() into one buffer. The constructor scans the
// kept lines before the first group number is handed out, because newGroup() depends on the names
// found there. Writing a list joins the cards of its persons, each made by a writer of its own.
constexpr qsizetype kFoldOctets = 75;

// TEXT value escaping of vCard 3.0: backslash, line breaks, commas and semicolons.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none can be mistaken for the ASCII characters tested below.
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 8);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ',':
            out += "\\,";
            break;
        case ';':
            out += "\\;";
            break;
        case '\r':
            // CR LF counts as one break, so its LF is skipped here; a lone CR or a lone LF gives
            // one "\n" as well.
            if (i + 1 < utf8.size() && utf8.at(i + 1) == '\n') {
                ++i;
            }
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Joins components with bare semicolons after escaping each one, so a semicolon inside a component
// is not read as a separator. Empty components keep their place, since a reader tells them apart
// by position: "Doe" and four empty ones give "Doe;;;;".
QByteArray structured(const QStringList &components)
{
    QByteArray out;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0) {
            out += ';';
        }
        out += escaped(components.at(i));
    }
    return out;
}

// Appends one logical line, folded so that no physical line exceeds 75 octets, never
// cutting a UTF-8 sequence apart.
void appendFolded(QByteArray &out, const QByteArray &line)
{
    qsizetype pos = 0;
    // A line of exactly 75 octets stays whole. With 200 ASCII octets the pieces are 75, 74 and 51.
    qsizetype room = kFoldOctets;
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        // A byte of the form 10xxxxxx continues a character, so the cut moves back until the next
        // piece starts on a character's first byte. Stopping at pos + 1 guarantees progress even
        // when the bytes are not valid UTF-8.
        while (cut > pos + 1 && (uchar(line.at(cut)) & 0xC0) == 0x80) {
            --cut;
        }
        out.append(line.constData() + pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        // The blank that opens a continuation line counts towards its 75 octets, which leaves 74
        // for content.
        room = kFoldOctets - 1;
    }
    out.append(line.constData() + pos, line.size() - pos);
    out += "\r\n";
}

// Recognizes the picture format by its leading bytes. An empty answer means unknown, and card()
// then leaves the TYPE parameter out.
QByteArray imageType(const QByteArray &data)
{
    if (data.startsWith("\xFF\xD8\xFF")) {
        return "JPEG";
    }
    if (data.startsWith("\x89PNG")) {
        return "PNG";
    }
    if (data.startsWith("GIF8")) {
        return "GIF";
    }
    // The length is passed explicitly because these signatures contain a NUL, at which a plain C
    // string would end.
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4))) {
        return "TIFF";
    }
    if (data.startsWith("BM")) {
        return "BMP";
    }
    return {};
}

QString composedName(const Person &p)
{
    QStringList parts;
    const QString first = p.stringValue(kABFirstNameProperty).trimmed();
    const QString last = p.stringValue(kABLastNameProperty).trimmed();
    // A middle name rules out the family-first form, because that branch does not write one and FN
    // would lose it.
    if (isFamilyFirstName(first, last) && p.stringValue(kABMiddleNameProperty).trimmed().isEmpty()) {
        // Written as the name is written: family name first, no space.
        for (const QString &part : {p.stringValue(kABTitleProperty).trimmed(),
                                    composedPersonName(first, last),
                                    p.stringValue(kABSuffixProperty).trimmed()}) {
            if (!part.isEmpty()) {
                parts.append(part);
            }
        }
        return parts.join(QLatin1Char(' '));
    }
    // Blank parts are skipped so that no double spaces arise: "Dr", "Ann", no middle name and
    // "Lee" give "Dr Ann Lee".
    for (const QString &key : {kABTitleProperty, kABFirstNameProperty, kABMiddleNameProperty,
                               kABLastNameProperty, kABSuffixProperty}) {
        const QString v = p.stringValue(key).trimmed();
        if (!v.isEmpty()) {
            parts.append(v);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Writes the lines of one card, numbering "itemN" groups around those its kept lines use.
class CardWriter
{
public:
    explicit CardWriter(const Person &person) : m_person(person)
    {
        // Kept lines may carry "itemN." groups of their own; ours must not collide.
        for (const QString &line : person.vCardExtras()) {
            // The text before the first dot is a group only if no colon or semicolon comes
            // earlier: "item3.URL:x" yields "item3", while in "NOTE:see a.b" the dot belongs to
            // the value.
            const qsizetype dot = line.indexOf(QLatin1Char('.'));
            if (dot > 0) {
                const QString head = line.left(dot);
                if (!head.contains(QLatin1Char(':')) && !head.contains(QLatin1Char(';'))) {
                    // Stored in lower case to match the names newGroup() builds, so a kept
                    // "ITEM3." also blocks "item3".
                    m_taken.insert(head.toLower());
                }
            }
        }
    }

    QByteArray card();

private:
    // Counts upwards through the whole card and passes over taken names: with "item1" kept, the
    // first new group is "item2".
    QByteArray newGroup()
    {
        for (;;) {
            const QByteArray g = "item" + QByteArray::number(++m_item);
            if (!m_taken.contains(QString::fromLatin1(g))) {
                return g;
            }
        }
    }

    void line(const QByteArray &text) { appendFolded(m_out, text); }
    void text(const char *name, const QString &property)
    {
        const QString v = m_person.stringValue(property);
        if (!v.isEmpty()) {
            line(QByteArray(name) + ':' + escaped(v));
        }
    }

    // Writes each entry of a multi-value. `typesFor` answers the type parameters for a label
    // (empty: the label needs an X-ABLabel line); `alwaysGrouped` entries always carry one.
    template <typename TypesFor, typename ValueOf, typename Extra>
    void entries(const char *name, const MultiValue &mv, const QByteArray &baseTypes,
                 TypesFor typesFor, ValueOf valueOf, Extra extraLine, bool alwaysGrouped)
    {
        // Only a primary entry that was chosen is marked: marking the first of values that
        // nobody ranked would make it the contact's preferred one when read back.
        const int primary = mv.hasChosenPrimary() ? mv.primaryIndex() : -1;
        for (int i = 0; i < mv.count(); ++i) {
            const QString label = mv.labelAtIndex(i);
            const QByteArray types = alwaysGrouped ? QByteArray() : typesFor(label);
            const bool labelled = alwaysGrouped || types.isEmpty();
            const QByteArray extra = extraLine(mv.valueAtIndex(i));
            QByteArray head;
            QByteArray group;
            // The value line, its extra line and its label line share one group, which is what
            // ties them together for a reader. A work address with country code "de" is grouped
            // for the extra line alone: it keeps ";type=WORK" and gets no X-ABLabel.
            if (labelled || !extra.isEmpty()) {
                group = newGroup();
                head = group + '.';
            }
            head += name;
            head += baseTypes;
            if (!labelled) {
                head += types;
            }
            if (i == primary) {
                head += ";type=pref";
            }
            line(head + ':' + valueOf(mv.valueAtIndex(i)));
            if (!extra.isEmpty()) {
                line(group + '.' + extra);
            }
            if (labelled) {
                line(group + ".X-ABLabel:" + escaped(label));
            }
        }
    }

    // A reference, not a copy: the person must outlive the writer.
    const Person &m_person;
    QByteArray m_out;
    QSet<QString> m_taken;
    int m_item = 0;
};

QByteArray workHomeTypes(const QString &label)
{
    if (label == kABWorkLabel) {
        return ";type=WORK";
    }
    if (label == kABHomeLabel) {
        return ";type=HOME";
    }
    return {};
}

QByteArray phoneTypes(const QString &label)
{
    static const QHash<QString, QByteArray> types = {
        {kABPhoneWorkLabel, ";type=WORK"},
        {kABPhoneHomeLabel, ";type=HOME"},
        {kABPhoneMobileLabel, ";type=CELL"},
        {kABPhoneMainLabel, ";type=MAIN"},
        {kABPhoneHomeFAXLabel, ";type=HOME;type=FAX"},
        {kABPhoneWorkFAXLabel, ";type=WORK;type=FAX"},
        {kABPhonePagerLabel, ";type=PAGER"},
    };
    // A label not in the table gives an empty array, which makes entries() write it as an
    // X-ABLabel line instead.
    return types.value(label);
}

QByteArray noExtra(const QVariant &)
{
    return {};
}

QByteArray textValue(const QVariant &v)
{
    return escaped(v.toString());
}

QByteArray dateValue(const QVariant &v)
{
    return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

QByteArray CardWriter::card()
{
    const Person &p = m_person;
    m_out.clear();
    line("BEGIN:VCARD");
    line("VERSION:3.0");
    // N has its own order: family, given, middle, prefix, suffix. "Dr Ann Lee" becomes
    // "Lee;Ann;;Dr;". The line is written even when all parts are empty, as vCard 3.0 requires it.
    line("N:" + structured({p.stringValue(kABLastNameProperty), p.stringValue(kABFirstNameProperty),
                            p.stringValue(kABMiddleNameProperty), p.stringValue(kABTitleProperty),
                            p.stringValue(kABSuffixProperty)}));
    const QString organization = p.stringValue(kABOrganizationProperty);
    const QString department = p.stringValue(kABDepartmentProperty);
    QString fn = composedName(p);
    // The organization stands in for a missing name and takes precedence for a company. A company
    // without an organization keeps its composed name.
    if (fn.isEmpty() || (p.showsAsCompany() && !organization.isEmpty())) {
        fn = organization;
    }
    line("FN:" + escaped(fn));
    text("X-MAIDENNAME", kABMaidenNameProperty);
    text("NICKNAME", kABNicknameProperty);
    text("X-PHONETIC-FIRST-NAME", kABFirstNamePhoneticProperty);
    text("X-PHONETIC-MIDDLE-NAME", kABMiddleNamePhoneticProperty);
    text("X-PHONETIC-LAST-NAME", kABLastNamePhoneticProperty);
    // A department alone still gets the separator, as in "ORG:;Sales", so that it is not read as
    // the organization.
    if (!organization.isEmpty() || !department.isEmpty()) {
        line("ORG:" + structured({organization, department}));
    }
    text("TITLE", kABJobTitleProperty);

    // INTERNET is passed as a base type, apart from the label's types; otherwise an address with a
    // custom label would seem to have a type already and lose its X-ABLabel line.
    entries("EMAIL", p.multiValue(kABEmailProperty), ";type=INTERNET", workHomeTypes, textValue,
            noExtra, false);
    entries("TEL", p.multiValue(kABPhoneProperty), {}, phoneTypes, textValue, noExtra, false);
    entries(
        "ADR", p.multiValue(kABAddressProperty), {}, workHomeTypes,
        [](const QVariant &v) {
            const QVariantMap a = v.toMap();
            // The two leading empty components are ADR's post office box and extended address;
            // without them the street and everything after it would shift.
            return structured(
                {QString(), QString(), a.value(kABAddressStreetKey).toString(),
                 a.value(kABAddressCityKey).toString(), a.value(kABAddressStateKey).toString(),
                 a.value(kABAddressZIPKey).toString(), a.value(kABAddressCountryKey).toString()});
        },
        [](const QVariant &v) {
            const QString code = v.toMap().value(kABAddressCountryCodeKey).toString();
            return code.isEmpty() ? QByteArray() : "X-ABADR:" + escaped(code);
        },
        false);
    text("NOTE", kABNoteProperty);

    MultiValue urls = p.multiValue(kABURLsProperty);
    const QString homePage = p.stringValue(kABHomePageProperty);
    if (!homePage.isEmpty()) {
        bool present = false;
        for (int i = 0; i < urls.count() && !present; ++i) {
            // The comparison is by exact text, so a home page that differs from a listed URL only
            // by a final slash is written as an entry of its own.
            present = urls.valueAtIndex(i).toString() == homePage;
        }
        if (!present) {
            urls.addValue(homePage, kABHomePageLabel);
        }
    }
    entries("URL", urls, {}, workHomeTypes, textValue, noExtra, false);

    const QDate birthday = p.valueForProperty(kABBirthdayProperty).toDate();
    if (birthday.isValid()) {
        // The system marks a birthday without a year by the year 1604.
        line(birthday.year() == 1604 ? "BDAY;X-APPLE-OMIT-YEAR=1604:" + dateValue(birthday)
                                     : "BDAY;value=date:" + dateValue(birthday));
    }
    // Being always grouped, these entries carry even work and home labels as X-ABLabel, and
    // workHomeTypes is not called for them.
    entries("X-ABDATE", p.multiValue(kABOtherDatesProperty), {}, workHomeTypes, dateValue, noExtra,
            true);
    entries("X-ABRELATEDNAMES", p.multiValue(kABRelatedNamesProperty), {}, workHomeTypes, textValue,
            noExtra, true);
    const std::pair<const char *, const QString *> messaging[] = {
        {"X-AIM", &kABAIMInstantProperty},     {"X-JABBER", &kABJabberInstantProperty},
        {"X-MSN", &kABMSNInstantProperty},     {"X-ICQ", &kABICQInstantProperty},
        {"X-YAHOO", &kABYahooInstantProperty},
    };
    for (const auto &[name, property] : messaging) {
        entries(name, p.multiValue(*property), {}, workHomeTypes, textValue, noExtra, false);
    }
    if (p.showsAsCompany()) {
        line("X-ABShowAs:COMPANY");
    }
    for (int i = 1; i <= 9; ++i) {
        // The number stays with its field: if only Custom3 is filled, only X-LABELWRIGHT-CUSTOM3
        // is written.
        const QString v = p.stringValue(QStringLiteral("Custom%1").arg(i));
        if (!v.isEmpty()) {
            line("X-LABELWRIGHT-CUSTOM" + QByteArray::number(i) + ':' + escaped(v));
        }
    }
    if (!p.categories().isEmpty()) {
        QByteArray value;
        for (const QString &c : p.categories()) {
            if (!value.isEmpty()) {
                value += ',';
            }
            // Commas within a category are escaped while those between categories stay bare: "a,b"
            // and "c" give "a\,b,c".
            value += escaped(c);
        }
        line("CATEGORIES:" + value);
    }
    const QByteArray image = p.imageData();
    if (!image.isEmpty()) {
        const QByteArray type = imageType(image);
        // Base64 contains no character that needs escaping, so the picture goes out directly and
        // is only folded.
        line("PHOTO;ENCODING=b" + (type.isEmpty() ? QByteArray() : ";TYPE=" + type) + ':' +
             image.toBase64());
    }
    const QDateTime modified = p.modificationDate();
    if (modified.isValid()) {
        // The "Z" is literal text in the format, so the conversion to UTC must come first: 14:00
        // at +02:00 is written as 12:00:00Z.
        line("REV:" + modified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1());
    }
    for (const QString &extra : p.vCardExtras()) {
        // A kept line that would read as a card's start or end, or as more than one line, would
        // cut the card in two when read again: it is not written.
        QString bare = extra;
        // Only this copy is stripped, so that a byte-order mark or leading blanks cannot hide a
        // BEGIN or END from the test; the line itself goes out as kept.
        bare.remove(QChar(0xFEFF));
        bare = bare.trimmed();
        if (bare.startsWith(QLatin1String("BEGIN:"), Qt::CaseInsensitive) ||
            bare.startsWith(QLatin1String("END:"), Qt::CaseInsensitive) ||
            extra.contains(QLatin1Char('\r')) || extra.contains(QLatin1Char('\n'))) {
            continue;
        }
        // Kept lines are already in vCard form; escaping them again would double their
        // backslashes. Only the folding is applied.
        line(extra.toUtf8());
    }
    const QByteArray uid = escaped(p.uniqueId());
    line("X-ABUID:" + uid);
    line("UID:" + uid);
    line("END:VCARD");
    return m_out;
}

} // namespace

QByteArray VCardCodec::write(const Person &person)
{
    // A new writer for each card starts the group numbers afresh.
    return CardWriter(person).card();
}

QByteArray VCardCodec::write(const QList<Person> &persons)
{
    QByteArray out;
    for (const Person &p : persons) {
        // No separator is needed, since a card ends with the line break after END:VCARD.
        out += write(p);
    }
    return out;
}

} // namespace lw
