#include "PersonListFile.h"

#include "CATemplateFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lw {

namespace {

QString &siblingOverride()
{
    static QString path;
    return path;
}

constexpr int kLastNameCategory = 18;

} // namespace

PersonListFile::Status PersonListFile::read(const QString &path, PropertyList *root)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return Status::Missing;
    }
    QString error;
    std::optional<PropertyList> list = PropertyList::fromFile(path, &error);
    if (!list || !list->isDictionary()) {
        qWarning("Person-list file %s cannot be read: %s", qPrintable(path),
                 qPrintable(error.isEmpty() ? QStringLiteral("not a dictionary") : error));
        return Status::Damaged;
    }
    if (root) {
        *root = *list;
    }
    return Status::Read;
}

QString PersonListFile::moveAside(const QString &path)
{
    QString target = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = path + QStringLiteral(".damaged-%1").arg(n);
    }
    if (!QFile::rename(path, target)) {
        return {};
    }
    qWarning("Person-list file %s could not be read; kept as %s", qPrintable(path),
             qPrintable(target));
    return target;
}

bool PersonListFile::write(const QString &path, const QList<QPair<QString, PropertyList>> &entries)
{
    PropertyList root = PropertyList::dictionary();
    switch (read(path, &root)) {
    case Status::Read:
        break;
    case Status::Missing:
        root = PropertyList::dictionary();
        break;
    case Status::Damaged:
        // The damaged file may still hold the user's lists: keep it for repair.
        if (moveAside(path).isEmpty()) {
            qWarning("Person-list file %s could not be moved aside; not written", qPrintable(path));
            return false;
        }
        root = PropertyList::dictionary();
        break;
    }
    for (const auto &[key, value] : entries) {
        root.insert(key, value);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning("Cannot make the folder of %s", qPrintable(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    const QByteArray bytes = root.toXml();
    // QSaveFile::commit() may report success after a failed buffered write: check first.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

QString PersonListFile::siblingPreferencesFile()
{
    const QString &path = siblingOverride();
    return path.isEmpty() ? CATemplateFormat::siblingPreferencesFile() : path;
}

void PersonListFile::setSiblingPreferencesFile(const QString &path)
{
    siblingOverride() = path;
}

PersonListFile::SingleList PersonListFile::loadSingleList(const QString &path,
                                                          const QString &personKey,
                                                          const QString &sortKey,
                                                          const std::optional<Person> &fallback)
{
    SingleList result;
    int sortingValue = 0;
    std::optional<PropertyList> stored;
    PropertyList root;
    if (read(path, &root) == Status::Read) {
        if (root.contains(sortKey)) {
            sortingValue = int(root.value(sortKey).toInteger());
        }
        if (root.contains(personKey)) {
            stored = root.value(personKey);
        }
    }
    if (!stored) {
        PropertyList sibling;
        if (read(siblingPreferencesFile(), &sibling) == Status::Read) {
            result.takeOver = true;
            if (sibling.contains(personKey)) {
                stored = sibling.value(personKey);
            }
        }
    }
    QList<Person> persons;
    if (stored) {
        persons = CAPersonListDictionary::personsFromStored(*stored);
    } else if (fallback) {
        persons << *fallback;
    }
    result.list.replacePersonList(persons);
    result.list.setSortingValue(sortingValue == 0 ? kLastNameCategory : sortingValue);
    return result;
}

bool PersonListFile::storeSingleList(const QString &path, const QString &personKey,
                                     const QString &sortKey, const CAPersonListDictionary &list)
{
    return write(path, {{personKey, CAPersonListDictionary::storedPersons(list.personList())},
                        {sortKey, PropertyList::integer(list.sortingValue())}});
}

} // namespace lw
