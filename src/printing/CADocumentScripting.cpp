#include "CADocumentScripting.h"

#include "ContactFileReader.h"

#include "CADataSourceContainer.h"
#include "CADocument.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcScripting, "lw.printing.scripting")

// `checked`: every person of `read` is known to hold a contact field (ContactFileReader's
// persons do), so none needs unpacking to be asked.
CADocumentScripting::Outcome store(CADocument &document, const PersonList &read, bool add,
                                   bool checked = false)
{
    // As the command line's reading: a record with nothing a label prints (a header row no rule
    // knew, a row of unknown columns, a card with only a phone number) is no person to merge.
    const qsizetype kept = checked ? read.size()
                                   : qsizetype(std::count_if(read.begin(), read.end(),
                                                             ContactFileReader::hasContactField));
    if (kept == 0) {
        return CADocumentScripting::Outcome::NoPersons;
    }
    // Packing a person again costs as much as reading it: a list of nothing but persons to
    // merge is kept as read.
    PersonList persons = read;
    if (kept < read.size()) {
        persons = PersonList();
        for (const Person &person : read) {
            if (ContactFileReader::hasContactField(person)) {
                persons.append(person);
            }
        }
    }
    document.setPersonList(add ? document.personList() + persons : persons);
    return CADocumentScripting::Outcome::Imported;
}

} // namespace

CADocumentScripting::Outcome
CADocumentScripting::importContactsFromVCFFileScriptCommand(CADocument &document,
                                                            const QString &filename)
{
    return importVCFContactsFromFile(document, filename, true);
}

CADocumentScripting::Outcome
CADocumentScripting::importContactsFromTextFileScriptCommand(CADocument &document,
                                                             const QString &filename)
{
    return importTextFileContactsFromFile(document, filename, true);
}

CADocumentScripting::Outcome
CADocumentScripting::importContactsFromFile(CADocument &document, const QString &path,
                                            ContactFileReader::Result *report)
{
    // Told apart by content: "people.VCF", a SpreadsheetML file or a README named ".csv" must
    // not turn into pages of blank labels.
    ContactFileReader::Result result = ContactFileReader::readFile(path);
    // The reader gives only persons with a contact field.
    const Outcome outcome = !result.opened             ? Outcome::Unreadable
                            : result.persons.isEmpty() ? Outcome::NoPersons
                                                       : store(document, result.persons, false,
                                                               true);
    if (report) {
        *report = std::move(result);
    }
    return outcome;
}

CADocumentScripting::Outcome CADocumentScripting::importVCFContactsFromFile(CADocument &document,
                                                                             const QString &path,
                                                                             bool add)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return Outcome::Unreadable;
    }
    file.close();
    return store(document, CADataSourceContainer::personFromVCFFile(path), add);
}

CADocumentScripting::Outcome
CADocumentScripting::importTextFileContactsFromFile(CADocument &document, const QString &path,
                                                    bool add)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcScripting, "AppleScript: invalid filename '%s'", qUtf8Printable(path));
        return Outcome::Unreadable;
    }
    const QByteArray data = file.readAll();
    const std::optional<QList<Person>> persons =
        CADataSourceContainer::sharedDataSourceContainer().peopleFromData(data, false, false,
                                                                          false, false, nullptr);
    if (!persons) {
        return Outcome::NoPersons;
    }
    return store(document, *persons, add);
}

} // namespace lw
