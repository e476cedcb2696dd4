#include "CADocumentScripting.h"

#include "CADataSourceContainer.h"
#include "CADocument.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace lw {

namespace {

Q_LOGGING_CATEGORY(lcScripting, "lw.printing.scripting")

CADocumentScripting::Outcome store(CADocument &document, const QList<Person> &persons, bool add)
{
    if (persons.isEmpty()) {
        return CADocumentScripting::Outcome::NoPersons;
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

CADocumentScripting::Outcome CADocumentScripting::importContactsFromFile(CADocument &document,
                                                                          const QString &path)
{
    // The extension test is exact: "people.VCF" is read as text.
    if (QFileInfo(path).suffix() == QStringLiteral("vcf")) {
        return importVCFContactsFromFile(document, path, false);
    }
    return importTextFileContactsFromFile(document, path, false);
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
