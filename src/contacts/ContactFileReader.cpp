#include "ContactFileReader.h"

#include "CADataSourceContainer.h"
#include "CADelimitedText.h"
#include "MultiValue.h"
#include "SpreadsheetMLReader.h"
#include "VCardCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRunnable>
#include <QThreadPool>
#include <QVariantMap>

#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace lw {

namespace {

// The start of a file is enough to tell an XML spreadsheet by its namespace or processing
// instruction.
constexpr qsizetype kSniffBytes = 64 * 1024;

// The headers the recognition knows, as the message shows them.
const QString kKnownHeaders = QStringLiteral(
    "First Name, Last Name, Company, Street, City, State, ZIP, Country, Phone, Email");

bool isSpreadsheetML(const QByteArray &normalized)
{
    const QByteArrayView head =
        QByteArrayView(normalized).first(std::min(normalized.size(), kSniffBytes));
    const QByteArrayView start = head.trimmed();
    if (!start.startsWith('<')) {
        return false;
    }
    const auto contains = [&head](QByteArrayView needle) {
        const qsizetype n = needle.size();
        for (qsizetype i = 0; i + n <= head.size(); ++i) {
            if (qstrnicmp(head.data() + i, n, needle.data(), n) == 0) {
                return true;
            }
        }
        return false;
    };
    return contains("urn:schemas-microsoft-com:office:spreadsheet") ||
           contains("progid=\"Excel.Sheet\"");
}

bool hasText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A country code alone (from a card's "X-ABADR") is no address.
            if (it.key() != kABAddressCountryCodeKey &&
                !it.value().toString().trimmed().isEmpty()) {
                return true;
            }
        }
        return false;
    }
    return !value.toString().trimmed().isEmpty();
}

bool isBlankRecord(const QStringList &record)
{
    for (const QString &field : record) {
        if (!QStringView(field).trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

QString firstLineOf(const QStringList &record)
{
    QString line = record.join(QLatin1Char(','));
    if (line.size() > 60) {
        line = line.left(57) + QStringLiteral("...");
    }
    return line;
}

const QChar kPilcrowContactFileReader(0x00B6);

QString cutWarning(qsizetype count)
{
    return QStringLiteral("%1 longer than %2 KiB %3 cut to that size")
        .arg(count == 1 ? QStringLiteral("a value") : QStringLiteral("%1 values").arg(count))
        .arg(CADelimitedText::kMaxFieldLength / 1024)
        .arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

} // namespace

QString ContactFileReader::unreadColumnWarning(const QString &column)
{
    return QStringLiteral("the column \"%1\" looks like part of an address, but the program "
                          "does not know which part: it is not read")
        .arg(column);
}

namespace {

// Rows of a table, as they come, to be made persons together.
struct RowBatch {
    QList<QStringList> records;
    QList<qsizetype> rows; // the line (or sheet row) each starts on
};

// What a batch of rows gives: its persons and the rows left out, in the rows' order.
struct MappedRows {
    PersonList persons;
    QStringList skipped;
};

MappedRows mapRows(RowBatch &batch, const CADataSourceContainer::RecordMapping &mapping,
                   ContactFileReader::Kind kind)
{
    MappedRows mapped;
    for (qsizetype i = 0; i < batch.records.size(); ++i) {
        QStringList &record = batch.records[i];
        for (QString &field : record) {
            field.replace(kPilcrowContactFileReader, QLatin1Char('\n'));
        }
        const Person person = mapping.parse(record);
        if (const QString reason = ContactFileReader::missingField(
                person, QStringLiteral("no value in a column the program knows"));
            reason.isEmpty()) {
            mapped.persons.append(person);
        } else {
            // A sheet's rows are its lines as converted (empty rows kept as lines).
            mapped.skipped.append((kind == ContactFileReader::Kind::SpreadsheetML
                                       ? QStringLiteral("row %1: %2")
                                       : QStringLiteral("line %1: %2"))
                                      .arg(batch.rows[i])
                                      .arg(reason));
        }
    }
    return mapped;
}

// Making persons costs several times the cutting of the text: full batches of rows are made
// persons on the thread pool while the text is cut further, and taken back in their order, so
// that persons and skipped rows keep the file's. A batch still queued when its turn comes is
// taken back from the pool and made here (a reader running on the pool never waits for a
// pool it fills itself); a few batches at most are in flight, so memory stays bounded by them.
class RowMapper
{
public:
    static constexpr qsizetype kBatchRows = 1024;

    RowMapper(ContactFileReader::Result &result) : m_result(result) {}
    ~RowMapper() { finish(); }

    void add(QStringList &record, qsizetype row, const QMap<QString, int> &registry)
    {
        if (!m_mapping) {
            m_mapping.emplace(registry); // every record comes with the same registry
        }
        m_batch.records.append(std::move(record));
        m_batch.rows.append(row);
        if (m_batch.records.size() < kBatchRows) {
            return;
        }
        // With one core a second thread would only take turns with this one.
        if (QThreadPool::globalInstance()->maxThreadCount() < 2) {
            take(mapRows(m_batch, *m_mapping, m_result.kind));
            m_batch = RowBatch();
            return;
        }
        while (m_pending.size() >= maxPending()) {
            takeFirst();
        }
        auto job = std::make_unique<Job>(std::move(m_batch), *m_mapping, m_result.kind);
        m_batch = RowBatch();
        QThreadPool::globalInstance()->start(job.get());
        m_pending.push_back(std::move(job));
    }

    // Takes every batch back, the last one made here.
    void finish()
    {
        while (!m_pending.empty()) {
            takeFirst();
        }
        if (!m_batch.records.isEmpty()) {
            take(mapRows(m_batch, *m_mapping, m_result.kind));
            m_batch = RowBatch();
        }
    }

private:
    class Job : public QRunnable
    {
    public:
        Job(RowBatch &&batch, const CADataSourceContainer::RecordMapping &mapping,
            ContactFileReader::Kind kind)
            : m_batch(std::move(batch)), m_mapping(mapping), m_kind(kind)
        {
            setAutoDelete(false);
            m_done = m_promise.get_future();
        }
        void run() override { m_promise.set_value(mapRows(m_batch, m_mapping, m_kind)); }
        MappedRows result() { return m_done.get(); }

    private:
        RowBatch m_batch;
        const CADataSourceContainer::RecordMapping m_mapping;
        const ContactFileReader::Kind m_kind;
        std::promise<MappedRows> m_promise;
        std::future<MappedRows> m_done;
    };

    static std::size_t maxPending()
    {
        return std::size_t(QThreadPool::globalInstance()->maxThreadCount()) + 1;
    }

    void takeFirst()
    {
        std::unique_ptr<Job> job = std::move(m_pending.front());
        m_pending.pop_front();
        if (QThreadPool::globalInstance()->tryTake(job.get())) {
            job->run();
        }
        take(job->result());
    }

    void take(MappedRows &&mapped)
    {
        m_result.persons.append(mapped.persons);
        m_result.skipped.append(mapped.skipped);
    }

    ContactFileReader::Result &m_result;
    std::optional<CADataSourceContainer::RecordMapping> m_mapping;
    RowBatch m_batch;
    std::deque<std::unique_ptr<Job>> m_pending;
};

// Record by record: the table is never kept whole, only the persons made of it.
void readTable(const QByteArray &text, ContactFileReader::Result &result)
{
    RowMapper mapper(result);
    const CADelimitedText::Records read = CADelimitedText::readRecords(
        text, [&mapper](QStringList &record, qsizetype row, const QMap<QString, int> &registry) {
            if (!isBlankRecord(record)) {
                mapper.add(record, row, registry);
            }
        });
    mapper.finish();
    if (read.cutFields > 0) {
        result.warnings.append(cutWarning(read.cutFields));
    }
    for (const QString &column :
         CADelimitedText::unreadAddressColumns(read.header, read.registry)) {
        result.warnings.append(ContactFileReader::unreadColumnWarning(column));
    }
    if (read.count == 0) {
        result.empty = read.decoded && text.trimmed().isEmpty();
        result.error = result.empty ? QStringLiteral("the file is empty")
                                    : QStringLiteral("the file holds no readable text");
        return;
    }
    if (read.registry.isEmpty()) {
        result.error =
            QStringLiteral("its first line (\"%1\") names no column the program knows; the first "
                           "line must name the columns in English, such as %2")
                .arg(firstLineOf(read.firstLine), kKnownHeaders);
        return;
    }
    if (result.persons.isEmpty()) {
        result.error = QStringLiteral("no row below the header holds a value in a column the "
                                      "program knows");
    }
}

void readCards(CADataSourceContainer::VCardContents &&contents,
               ContactFileReader::Result &result)
{
    result.persons = std::move(contents.persons);
    result.skipped = std::move(contents.skipped);
    if (contents.cutValues > 0) {
        result.warnings.append(cutWarning(contents.cutValues));
    }
    if (result.persons.isEmpty()) {
        result.error = QStringLiteral("none of its %1 cards holds a name, company, address or "
                                      "other contact field")
                           .arg(contents.cards);
    }
}

QString contactFieldMissing(const Person &person)
{
    return ContactFileReader::missingField(person, QStringLiteral("no name, company or address"));
}

bool hasAnyOf(const Person &person, std::initializer_list<QString> properties)
{
    for (const QString &property : properties) {
        const MultiValue values = person.multiValue(property);
        for (int i = 0; i < values.count(); ++i) {
            if (hasText(values.valueAtIndex(i))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

ContactFileReader::Kind ContactFileReader::kindOfData(const QByteArray &data)
{
    const QByteArray normalized = VCardCodec::normalized(data);
    if (isSpreadsheetML(normalized)) {
        return Kind::SpreadsheetML;
    }
    if (CADataSourceContainer::readVCardData(data).cards > 0) {
        return Kind::VCard;
    }
    return Kind::DelimitedText;
}

std::optional<QByteArray> ContactFileReader::tableDataOf(const QByteArray &data, Kind *kind,
                                                       QString *error)
{
    const Kind found = kindOfData(data);
    if (kind) {
        *kind = found;
    }
    switch (found) {
    case Kind::SpreadsheetML: {
        QString reason;
        std::optional<QByteArray> text = SpreadsheetMLReader::loadDataFromXmlData(data, &reason);
        if (!text && error) {
            *error = reason.isEmpty() ? QStringLiteral("the spreadsheet cannot be read") : reason;
        }
        return text;
    }
    case Kind::VCard:
        if (error) {
            *error = QStringLiteral("it holds vCards, not a table");
        }
        return std::nullopt;
    case Kind::DelimitedText:
        break;
    }
    return data;
}

QString ContactFileReader::kindName(Kind kind)
{
    switch (kind) {
    case Kind::VCard:
        return QStringLiteral("vCard");
    case Kind::SpreadsheetML:
        return QStringLiteral("SpreadsheetML");
    case Kind::DelimitedText:
        break;
    }
    return QStringLiteral("delimited text");
}

ContactFileReader::Result ContactFileReader::readFile(const QString &path)
{
    Result result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("no such file");
        return result;
    }
    // Pipes and devices would block or never end.
    if (!info.isFile()) {
        result.error = QStringLiteral("not a regular file");
        return result;
    }
    if (info.size() > kMaxFileSize) {
        result.error = QStringLiteral("the file is larger than %1 MiB").arg(kMaxFileSize >> 20);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // 8-bit vCards are read piece by piece, so the file is never held whole beside its persons;
    // everything else as a whole.
    const QByteArray head = file.peek(kSniffBytes);
    const QByteArray unmarked = head.startsWith("\xEF\xBB\xBF") ? head.sliced(3) : head;
    if (!isSpreadsheetML(head) && VCardCodec::normalized(head) == unmarked) {
        CADataSourceContainer::VCardContents cards =
            CADataSourceContainer::readVCardDevice(file, contactFieldMissing);
        if (cards.cards > 0) {
            result.opened = true;
            result.kind = Kind::VCard;
            readCards(std::move(cards), result);
            return result;
        }
        if (!file.seek(0)) {
            result.error = file.errorString();
            return result;
        }
    }
    return readData(file.readAll());
}

ContactFileReader::Result ContactFileReader::readData(const QByteArray &data)
{
    Result result;
    result.opened = true;
    // Told apart as kindOfData() does, reading the cards only once.
    CADataSourceContainer::VCardContents cards;
    if (isSpreadsheetML(VCardCodec::normalized(data))) {
        result.kind = Kind::SpreadsheetML;
    } else if (cards = CADataSourceContainer::readVCardData(data, contactFieldMissing);
               cards.cards > 0) {
        result.kind = Kind::VCard;
    }
    switch (result.kind) {
    case Kind::SpreadsheetML: {
        QString error;
        const std::optional<QByteArray> text =
            SpreadsheetMLReader::loadDataFromXmlData(data, &error);
        if (!text) {
            result.error =
                error.isEmpty() ? QStringLiteral("the spreadsheet cannot be read") : error;
            return result;
        }
        readTable(*text, result);
        break;
    }
    case Kind::VCard:
        readCards(std::move(cards), result);
        break;
    case Kind::DelimitedText:
        if (data.size() > CADelimitedText::kMaxDataSize) {
            result.error = QStringLiteral("the table is larger than %1 MiB")
                               .arg(CADelimitedText::kMaxDataSize >> 20);
            return result;
        }
        readTable(data, result);
        break;
    }
    return result;
}

bool ContactFileReader::hasContactField(const Person &person)
{
    static const QStringList single = [] {
        QStringList names{kABFirstNameProperty,  kABLastNameProperty,     kABMiddleNameProperty,
                          kABTitleProperty,      kABSuffixProperty,       kABNicknameProperty,
                          kABMaidenNameProperty, kABOrganizationProperty, kABJobTitleProperty};
        names.append(Person::extraPropertyNames()); // department and the custom fields
        return names;
    }();
    for (const QString &property : single) {
        if (!person.stringValue(property).trimmed().isEmpty()) {
            return true;
        }
    }
    return hasAnyOf(person, {kABAddressProperty});
}

QString ContactFileReader::missingField(const Person &person, const QString &nothing)
{
    if (hasContactField(person)) {
        return {};
    }
    if (hasAnyOf(person, {kABPhoneProperty, kABEmailProperty, kABURLsProperty})) {
        return QStringLiteral("only a phone number, e-mail address or web address, nothing a "
                              "label prints (no name, company or address)");
    }
    return nothing;
}

} // namespace lw
