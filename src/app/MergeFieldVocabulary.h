#pragma once
// MergeFieldVocabulary: the names around the merge-field kinds (`textCategory` numbers), kept in
// this one place: the stored key of each kind (what address-format descriptions, documents and
// settings write), its localized label (strings table "vm", a few fixed texts), the ordered
// merge-field list that menus, toolbars and field pop-ups are built from, and the small
// vocabulary helpers the application environment answers beside them: country recognition in
// free text, the stacked "TO"/"FROM" words of address panels, the name order of person titles
// and the text encodings offered for text import.
//
// All class operations; the application environment answers its operations of the same names
// from here. The merge-field list, the stacked words and the country names are built on first
// use and kept (reload() forgets them after a change of language or resources folder). Safe to
// call from any thread; nothing handed out is owned by the caller beyond its copy.

#include "FTModelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lw {

// One entry of the merge-field list: a field (its kind and label) or a separator.
struct MergeFieldItem {
    textCategory id = textCategoryNone; // textCategoryNone for a separator
    QString lname;                      // the label; empty for a separator

    bool isSeparator() const { return id == textCategoryNone; }
    bool operator==(const MergeFieldItem &) const = default;
};

class MergeFieldVocabulary
{
public:
    MergeFieldVocabulary() = delete;

    // The stored key of a kind ("First Name", "ZIP", "Anniversary", …); a null string for kinds
    // without one (104, 105, 106 among them).
    static QString getKeyFromTextCategory(textCategory category);
    // The kind a stored key stands for; keys compare exactly (case and blanks count). "Address"
    // reads as 104, "Barcode" as 106, "Text" as 128; "Counter", "Other Date", "Other Name",
    // "Note" and every unknown or null key read as textCategoryNone.
    static textCategory getTextCategoryFromKey(const QString &key);
    // The localized label of a kind ("Simple Text" for 128); a null string for kinds without one.
    static QString getLabelFromTextCategory(textCategory category);

    // The merge-field list: 49 fields and 7 separators in menu order.
    static QList<MergeFieldItem> textCategoryTypes();
    // The same list in the form the list providers and bindings take: a QVariantMap with "id"
    // (int) and "lname" (string) per field, a null QVariant per separator.
    static QVariantList textCategoryTypesVariant();

    // The country code (a key of the "Countries.xml" resource) of the first country name that
    // equals, lower-cased, the whole text trimmed of white space or one of its words split at
    // single blanks (tried from the last word to the first); codes are tried in the resource's
    // order. A null string for a null text, no match or a missing resource.
    static QString getCountryCodeFromString(const QString &text);

    // The localized "TO" and "FROM" with a line break after every character but the last, so
    // that the word reads downwards.
    static QString getToSeparatedString();
    static QString getFromSeparatedString();
    // `word` with a line break after every character but the last (a surrogate pair counts as
    // one character).
    static QString stackedWord(const QString &word);

    // Person titles put the first name before the last name.
    static bool orderFirstLast() { return true; }

    // The 13 encodings offered for text import, each the decimal text of its string-encoding
    // number (TextEncoding), in menu order from Unicode (UTF-16) to KOI8-R.
    static QStringList getEncodingList();

    // Forgets the built list, stacked words and country names, so the next call rebuilds them
    // with the current language and resources folder.
    static void reload();
    // Counts the reloads: what was looked up under an older count may have changed.
    static quint64 generation();
};

} // namespace lw
