/*
 * Translates between merge-field kinds, their stored keys and their localized labels, and answers
 * a few related word, country and encoding questions. Constant tables drive it: kKeys and
 * kReadOnlyKeys for stored keys, kList for labels and menu order. What depends on the language or
 * the resources folder sits in one Cache behind a mutex, is built by the first call that needs it
 * and is dropped by reload(), which also raises a counter. The key hash and the encoding list
 * depend on neither, so they are built once and stay.
 */
#include "MergeFieldVocabulary.h"

#include "CountryNameIndex.h"
#include "Paths.h"
#include "PropertyList.h"
#include "Strings.h"
#include "TextEncoding.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>

#include <atomic>
#include <iterator>
#include <optional>

namespace lw {

namespace {

// Stored keys. `readsBack` is false for the four keys that are written but read as no kind.
struct KeyRow {
    textCategory category;
    const char *key;
    bool readsBack;
};

// A kind has at most one row here and a key occurs only once, so lookups in both directions are
// unambiguous. The texts are not localized, because they end up in stored data: after renaming
// one, data written earlier no longer reads as that kind unless the old text joins kReadOnlyKeys.
constexpr KeyRow kKeys[] = {
    {2, "Company", true},
    {4, "Job Title", true},
    {5, "Street", true},
    {7, "Phone", true},
    {8, "Fax", true},
    {9, "Mobile", true},
    {10, "Email", true},
    {11, "Homepage", true},
    {13, "City", true},
    {14, "State", true},
    {15, "ZIP", true},
    {16, "Country", true},
    {17, "First Name", true},
    {18, "Last Name", true},
    {19, "Prefix", true},
    {20, "Department", true},
    {21, "Custom1", true},
    {22, "Custom2", true},
    {23, "Custom3", true},
    {24, "Suffix", true},
    {25, "Counter", false},
    {28, "Custom4", true},
    {29, "Custom5", true},
    {30, "Custom6", true},
    {31, "Custom7", true},
    {32, "Custom8", true},
    {33, "Custom9", true},
    {100, "Anniversary", true},
    {101, "Birthday", true},
    {102, "Other Date", false},
    {103, "Pager", true},
    {107, "Nick Name", true},
    {108, "Middle Name", true},
    {109, "Maiden Name", true},
    {110, "Mother Name", true},
    {111, "Father Name", true},
    {112, "Parent Name", true},
    {113, "Sister Name", true},
    {114, "Brother Name", true},
    {115, "Child Name", true},
    {116, "Friend Name", true},
    {117, "Spouse Name", true},
    {118, "Partner Name", true},
    {119, "Assistant Name", true},
    {120, "Manager Name", true},
    {121, "Other Name", false},
    {122, "AIM", true},
    {123, "Jabber", true},
    {124, "MSN", true},
    {125, "ICQ", true},
    {126, "Yahoo", true},
    {127, "Note", false},
    {128, "Simple Text", true},
};

// Keys that are read but never written.
constexpr KeyRow kReadOnlyKeys[] = {
    {104, "Address", true},
    {106, "Barcode", true},
    {128, "Text", true},
};

// The merge-field list in menu order; category 0 marks a separator. A fixed label is shown as
// it stands; the others are keys of the strings table "vm".
struct ListRow {
    textCategory category;
    // Not the stored key: kind 100 is stored as "Anniversary" but listed as "Date", and kind 107
    // as "Nick Name" but listed as "Nickname".
    const char *label;
    bool fixed;
};

// Labels are looked up here too: apart from plain text, a kind without a row gets no label from
// getLabelFromTextCategory().
constexpr ListRow kList[] = {
    {19, "Prefix", false},
    {17, "First Name", false},
    {18, "Last Name", false},
    {24, "Suffix", false},
    {108, "Middle Name", false},
    {107, "Nickname", false},
    {109, "Maiden Name", false},
    {0, nullptr, false},
    {4, "Job Title", false},
    {2, "Company", false},
    {20, "Department", false},
    {0, nullptr, false},
    {5, "Street", false},
    {13, "City", false},
    {14, "State/Province", false},
    {15, "ZIP/Postal Code", false},
    {16, "Country", false},
    {0, nullptr, false},
    {11, "Homepage", false},
    {10, "Email", false},
    {7, "Phone", false},
    {9, "Mobile", false},
    {8, "Fax", false},
    {103, "Pager", false},
    {0, nullptr, false},
    {110, "Mother", false},
    {111, "Father", false},
    {112, "Parent", false},
    {114, "Brother", false},
    {113, "Sister", false},
    {115, "Child", false},
    {116, "Friend", false},
    {117, "Spouse", false},
    {118, "Partner", false},
    {119, "Assistant", false},
    {120, "Manager", false},
    {0, nullptr, false},
    {122, "AIM", true},
    {125, "ICQ", true},
    {123, "Jabber", true},
    {124, "MSN", true},
    {126, "Yahoo", true},
    {0, nullptr, false},
    {100, "Date", false},
    {101, "Birthday", false},
    {127, "Note", false},
    {0, nullptr, false},
    {21, "Custom 1", false},
    {22, "Custom 2", false},
    {23, "Custom 3", false},
    {28, "Custom 4", false},
    {29, "Custom 5", false},
    {30, "Custom 6", false},
    {31, "Custom 7", false},
    {32, "Custom 8", false},
    {33, "Custom 9", false},
};

// Kinds that never have a label, whatever the list holds.
bool hasNoLabel(textCategory category)
{
    // None of these kinds has a row in kList, so the list search would also find nothing;
    // answering here spares the lock and keeps them unlabelled should a row be added.
    switch (category) {
    case -1:
    case 1:
    case 3:
    case 6:
    case 12:
    case 25:
    case 26:
    case 102:
    case 104:
    case 105:
    case 106:
    case 121:
        return true;
    default:
        return category >= 129 && category <= 135;
    }
}

// What is built on first use and kept until reload().
struct Cache {
    // Guards the four values below. QMutex is not recursive, so code holding it must not call a
    // method that locks it again.
    QMutex mutex;
    // An optional without a value means not built yet, as distinct from built but empty.
    std::optional<QList<MergeFieldItem>> list;
    std::optional<QString> to;
    std::optional<QString> from;
    std::optional<CountryNameIndex> countries;
};

Cache &cache()
{
    static Cache c;
    return c;
}

// Runs with the cache mutex held, so it must not call back into the locking methods of
// MergeFieldVocabulary.
QList<MergeFieldItem> buildList()
{
    QList<MergeFieldItem> items;
    items.reserve(qsizetype(std::size(kList)));
    for (const ListRow &row : kList) {
        // Tested before the label is touched, because a separator row has a null label. The
        // default item carries textCategoryNone, which is what isSeparator() checks.
        if (row.category == 0) {
            items.append(MergeFieldItem{});
            continue;
        }
        const QString label = QString::fromLatin1(row.label);
        items.append(MergeFieldItem{row.category, row.fixed ? label : Strings::vm(label)});
    }
    return items;
}

// The country-name resource in its own order, names folded; empty when it is missing or
// not a dictionary of name arrays.
CountryNameIndex loadCountries(const QString &path)
{
    const std::optional<PropertyList> plist = PropertyList::fromFile(path);
    return plist ? CountryNameIndex(*plist) : CountryNameIndex();
}

} // namespace

QString MergeFieldVocabulary::getKeyFromTextCategory(textCategory category)
{
    // Only kKeys is searched: kinds 104 and 106 stand in kReadOnlyKeys alone and so fall through
    // to the null string.
    for (const KeyRow &row : kKeys) {
        if (row.category == category) {
            return QString::fromLatin1(row.key);
        }
    }
    return QString();
}

textCategory MergeFieldVocabulary::getTextCategoryFromKey(const QString &key)
{
    // Built once, by whichever thread comes first, and only read afterwards, so it needs no mutex.
    static const QHash<QString, textCategory> byKey = [] {
        QHash<QString, textCategory> h;
        for (const KeyRow &row : kKeys) {
            if (row.readsBack) {
                h.insert(QString::fromLatin1(row.key), row.category);
            }
        }
        // "Text" is a second spelling of kind 128: it reads as 128, while
        // getKeyFromTextCategory(128) writes "Simple Text".
        for (const KeyRow &row : kReadOnlyKeys) {
            h.insert(QString::fromLatin1(row.key), row.category);
        }
        return h;
    }();
    return key.isNull() ? textCategoryNone : byKey.value(key, textCategoryNone);
}

QString MergeFieldVocabulary::getLabelFromTextCategory(textCategory category)
{
    if (hasNoLabel(category)) {
        return QString();
    }
    // Plain text has a label but no row in kList, so the search below would miss it.
    if (category == textCategoryPlainText) {
        return Strings::vm(QStringLiteral("Simple Text"));
    }
    // textCategoryTypes() takes and releases the mutex itself, so this loop runs unlocked over its
    // own copy; calling this method with the mutex held would deadlock.
    for (const MergeFieldItem &item : textCategoryTypes()) {
        if (!item.isSeparator() && item.id == category) {
            return item.lname;
        }
    }
    return QString();
}

QList<MergeFieldItem> MergeFieldVocabulary::textCategoryTypes()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    if (!c.list) {
        c.list = buildList();
    }
    // The copy is made before the lock is released, so a reload() right afterwards cannot change
    // what the caller holds.
    return *c.list;
}

QVariantList MergeFieldVocabulary::textCategoryTypesVariant()
{
    QVariantList list;
    for (const MergeFieldItem &item : textCategoryTypes()) {
        if (item.isSeparator()) {
            list.append(QVariant());
        } else {
            list.append(QVariantMap{{QStringLiteral("id"), item.id},
                                    {QStringLiteral("lname"), item.lname}});
        }
    }
    return list;
}

QString MergeFieldVocabulary::getCountryCodeFromString(const QString &text)
{
    // Answered before the lock, so a null text never triggers loading the resource.
    if (text.isNull()) {
        return QString();
    }
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    // Merging asks for every record: the resource is looked up once, until reload().
    if (!c.countries) {
        // A missing resource is stored as an empty index, which still counts as built: the file is
        // not tried again until reload().
        c.countries = loadCountries(Paths::resourcePath(QStringLiteral("Countries.xml")));
    }
    // The search stays under the lock, since reload() on another thread would otherwise destroy
    // the index while it is in use.
    return c.countries->codeForText(text);
}

QString MergeFieldVocabulary::stackedWord(const QString &word)
{
    QString stacked;
    // Enough for n characters and at most n - 1 breaks: "FROM" becomes 7 characters with 8
    // reserved.
    stacked.reserve(word.size() * 2);
    for (qsizetype i = 0; i < word.size(); ++i) {
        // A break goes before each character except the first, so "TO" gives T, break, O. None
        // goes before a low surrogate, as it would tear the pair apart.
        if (i > 0 && !word[i].isLowSurrogate()) {
            stacked.append(QLatin1Char('\n'));
        }
        stacked.append(word[i]);
    }
    return stacked;
}

QString MergeFieldVocabulary::getToSeparatedString()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    if (!c.to) {
        c.to = stackedWord(Strings::vm(QStringLiteral("TO")));
    }
    return *c.to;
}

QString MergeFieldVocabulary::getFromSeparatedString()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    if (!c.from) {
        c.from = stackedWord(Strings::vm(QStringLiteral("FROM")));
    }
    return *c.from;
}

QStringList MergeFieldVocabulary::getEncodingList()
{
    // The numbers do not depend on the language, so reload() leaves this list alone.
    static const QStringList list = [] {
        const quint32 encodings[] = {
            TextEncoding::Unicode,
            TextEncoding::UTF8,
            TextEncoding::MacOSRoman,
            TextEncoding::fromCFStringEncoding(TextEncoding::CFWindowsLatin1),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFISOLatin1),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFISOLatin3),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFISOLatin9),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFMacJapanese),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFDOSJapanese),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFMacChineseTrad),
            TextEncoding::fromCFStringEncoding(TextEncoding::CFMacCyrillic),
            TextEncoding::WindowsCP1251,
            TextEncoding::fromCFStringEncoding(TextEncoding::CFKOI8R),
        };
        QStringList l;
        for (quint32 e : encodings) {
            l.append(QString::number(e));
        }
        return l;
    }();
    return list;
}

namespace {
std::atomic<quint64> vocabularyGeneration{0};
}

quint64 MergeFieldVocabulary::generation()
{
    return vocabularyGeneration.load(std::memory_order_acquire);
}

void MergeFieldVocabulary::reload()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    // Raised under the same mutex the lookups take: a caller that sees the new count and then asks
    // for a cached value waits until the old ones are gone. Callers should therefore read
    // generation() before the lookup, not after it, or they may file an old value under the new
    // count.
    vocabularyGeneration.fetch_add(1, std::memory_order_acq_rel);
    c.list.reset();
    c.to.reset();
    c.from.reset();
    c.countries.reset();
}

} // namespace lw
