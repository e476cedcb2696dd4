#pragma once
// PersonListFile: reading and writing the property-list files of the person-list stores, and
// the sibling product's preferences file their content is taken over from once.
//
// Writing keeps every other root key of the existing file and replaces the store's own keys;
// the file is written atomically. A file that exists but cannot be read as a dictionary is
// never overwritten in place: it is renamed aside (".damaged", ".damaged-2", …) first, and the
// new file holds only the store's keys. Stateless apart from the test override of the sibling
// path; main thread only.

#include "CAPersonListDictionary.h"
#include "PropertyList.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace lw {

class PersonListFile
{
public:
    PersonListFile() = delete;

    enum class Status { Missing, Damaged, Read };

    // The file's root dictionary in `*root` when the status is Read.
    static Status read(const QString &path, PropertyList *root);
    // Sets the entries into the file's root dictionary and writes it; false (with a warning)
    // when the folder or the file cannot be written.
    static bool write(const QString &path, const QList<QPair<QString, PropertyList>> &entries);
    // Renames a damaged file aside; answers the new path, or empty when renaming failed.
    static QString moveAside(const QString &path);

    // The sibling product's preferences file (read, never written): the override when set,
    // else the one the layout store uses; empty when there is none.
    static QString siblingPreferencesFile();
    static void setSiblingPreferencesFile(const QString &path); // empty: back to the default

    // Loading of the sender list and the own recipients: the store file, else the sibling file
    // (then `takeOver` is set and the caller stores); `fallback` becomes the only person when
    // neither gives a person array. A sorting value of 0 becomes 18 (last name).
    struct SingleList {
        CAPersonListDictionary list;
        bool takeOver = false;
    };
    static SingleList loadSingleList(const QString &path, const QString &personKey,
                                     const QString &sortKey, const std::optional<Person> &fallback);
    static bool storeSingleList(const QString &path, const QString &personKey,
                                const QString &sortKey, const CAPersonListDictionary &list);
};

} // namespace lw
