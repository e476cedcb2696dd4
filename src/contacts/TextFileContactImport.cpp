#include "TextFileContactImport.h"

#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "CAEnvironment.h"
#include "CALaunchScriptController.h"
#include "ContactFileReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace lw::TextFileContactImport {

QString directoryKey()
{
    return QStringLiteral("textFileOpenDialogDirectory");
}

QStringList fileTypes()
{
    return {QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("tab"),
            QStringLiteral("tsv"), QStringLiteral("xml")};
}

TableRead readTable(const QString &path)
{
    TableRead read;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("The file \"%1\" could not be opened.").arg(name);
        return read;
    }
    if (file.size() > CADelimitedText::kMaxDataSize) {
        read.error = QStringLiteral("The file \"%1\" is larger than %2 MB.")
                         .arg(name)
                         .arg(CADelimitedText::kMaxDataSize / (1024 * 1024));
        return read;
    }
    // Told by the content, as the command line tells it: a SpreadsheetML file is its sheet.
    ContactFileReader::Kind kind = ContactFileReader::Kind::DelimitedText;
    QString reason;
    const std::optional<QByteArray> text =
        ContactFileReader::tableDataOf(file.readAll(), &kind, &reason);
    if (!text) {
        read.error = kind == ContactFileReader::Kind::VCard
                         ? QStringLiteral("The file \"%1\" holds vCards: choose File > Import "
                                          "Contacts > From vCard File.")
                               .arg(name)
                         : QStringLiteral("The file \"%1\" could not be read: %2.").arg(name, reason);
        return read;
    }
    auto table = std::make_unique<CADelimitedText>(*text);
    if (table->fieldsCount() == 0) {
        read.error = QStringLiteral("The file \"%1\" holds no text to read contacts from.")
                         .arg(name);
        return read;
    }
    // A first row that names no known column but reads as titles (no digit in it, where the
    // next rows have digits, as postcodes and house numbers give them) is a header all the
    // same: it must never become a person.
    if (table->registry().isEmpty() && !table->hasHeader() &&
        looksLikeHeader(table->lineField())) {
        table->setHasHeader(true);
    }
    read.table = std::move(table);
    return read;
}

bool looksLikeHeader(const QList<QStringList> &records)
{
    if (records.size() < 2) {
        return false;
    }
    const auto hasDigit = [](const QString &text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    const QStringList &first = records.first();
    qsizetype titles = 0;
    for (const QString &field : first) {
        if (hasDigit(field)) {
            return false;
        }
        titles += field.trimmed().isEmpty() ? 0 : 1;
    }
    if (titles < 2) {
        return false;
    }
    // A column whose title has no digit while every row below it (of the first few) has one.
    const qsizetype rows = std::min<qsizetype>(records.size(), 11);
    for (qsizetype column = 0; column < first.size(); ++column) {
        if (first[column].trimmed().isEmpty()) {
            continue;
        }
        bool digits = true;
        for (qsizetype row = 1; row < rows && digits; ++row) {
            digits = column < records[row].size() && hasDigit(records[row][column]);
        }
        if (digits) {
            return true;
        }
    }
    return false;
}

QString unknownHeaderNotice()
{
    return QStringLiteral("The first line names no column the program knows. Choose under "
                          "\"Map To\" the contact field each column holds.");
}

QString unreadColumnsNotice(const QStringList &columns)
{
    if (columns.isEmpty()) {
        return {};
    }
    QStringList quoted;
    for (const QString &column : columns) {
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    }
    return (columns.size() == 1
                ? QStringLiteral("The column %1 looks like part of an address, but no field is "
                                 "chosen for it: choose one under \"Map To\" or it is not read.")
                : QStringLiteral("The columns %1 look like parts of an address, but no field is "
                                 "chosen for them: choose one under \"Map To\" or they are not "
                                 "read."))
        .arg(quoted.join(QStringLiteral(", ")));
}

QString noLabelNotice()
{
    return QStringLiteral("No contact would have a name, company or address: choose under "
                          "\"Map To\" a name or address field for the columns that hold them, "
                          "or Cancel.");
}

bool givesLabels(const QList<QStringList> &records, const QMap<QString, int> &registry)
{
    const CADataSourceContainer::RecordMapping mapping(registry);
    for (QStringList fields : records) {
        for (QString &field : fields) {
            field.replace(QChar(0x00B6), QLatin1Char('\n'));
        }
        if (ContactFileReader::hasContactField(mapping.parse(fields))) {
            return true;
        }
    }
    return false;
}

std::optional<QList<Person>> mapRecords(const QList<QStringList> &records,
                                        const QMap<QString, int> &registry,
                                        CALaunchScriptController *runner)
{
    QList<Person> persons;
    persons.reserve(records.size());
    if (runner) {
        runner->setProgressCount(quint32(records.size()));
    }
    quint32 index = 0;
    const CADataSourceContainer::RecordMapping mapping(registry);
    for (QStringList fields : records) {
        if (runner && runner->shouldStop()) {
            return std::nullopt;
        }
        for (QString &field : fields) {
            field.replace(QChar(0x00B6), QLatin1Char('\n'));
        }
        // As the command line reads a table: a row that gives nothing a label prints is no
        // contact (a blank label).
        Person person = mapping.parse(fields);
        if (ContactFileReader::hasContactField(person)) {
            persons.append(std::move(person));
        }
        if (runner) {
            runner->setProgressIndex(++index);
        }
    }
    return persons;
}

bool launch(CALaunchScriptController &runner, const CADelimitedText &table, Done done)
{
    auto result = std::make_shared<std::optional<QList<Person>>>();
    const QList<QStringList> records = table.personData();
    const QMap<QString, int> registry = table.registry();
    return runner.launchScript(
        ContactsTextFileSource,
        [result, records, registry](CALaunchScriptController &r) {
            *result = mapRecords(records, registry, &r);
        },
        [result, done = std::move(done)](bool stopped) {
            std::optional<qsizetype> count;
            if (!stopped && *result) {
                CADataSourceContainer::sharedDataSourceContainer().keepImportedPersons(
                    ContactsTextFileSource, **result);
                count = (*result)->size();
            }
            if (done) {
                done(count);
            }
        });
}

} // namespace lw::TextFileContactImport
