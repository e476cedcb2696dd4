#include "SpreadsheetMLReader.h"

#include "CADelimitedText.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace lw {

namespace {

const QString kSpreadsheetNamespace =
    QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// Elements are named without regard to case, either unprefixed (Excel writes the spreadsheet
// namespace as the default one) or with any prefix bound to the spreadsheet namespace.
bool isNamed(const QXmlStreamReader &xml, QLatin1StringView name)
{
    if (xml.qualifiedName().compare(name, Qt::CaseInsensitive) == 0) {
        return true;
    }
    return xml.namespaceUri() == kSpreadsheetNamespace &&
           xml.name().compare(name, Qt::CaseInsensitive) == 0;
}

// The attribute "ss:<name>"; a null view when it is missing.
QStringView spreadsheetAttribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        const QStringView qualified = a.qualifiedName();
        if ((qualified.startsWith(QLatin1StringView("ss:")) && qualified.sliced(3) == name) ||
            (a.namespaceUri() == kSpreadsheetNamespace && a.name() == name)) {
            return a.value();
        }
    }
    return {};
}

bool isWhitespaceOnly(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// A cell's text as a comma-separated field.
QString csvField(QString text, bool numeric)
{
    if (numeric) {
        text = text.trimmed();
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    // Tabs and semicolons are wrapped too, so that a cell of the first row cannot be taken for
    // the delimiter when the text is read back.
    for (const QChar c : {u',', u'\n', u'\t', u';'}) {
        if (text.contains(c)) {
            return QLatin1Char('"') + text + QLatin1Char('"');
        }
    }
    return text;
}

class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_xml(data) {}

    std::optional<QByteArray> run(QString *error)
    {
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
        }
        if (m_xml.isStartElement()) {
            readWorkbook();
        }
        // The rest is read too: a document that is not well-formed is refused as a whole.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
        }
        if (m_xml.hasError()) {
            return fail(error, QStringLiteral("Not a well-formed XML document (line %1): %2")
                                   .arg(m_xml.lineNumber())
                                   .arg(m_xml.errorString()));
        }
        if (m_tooLarge) {
            return fail(error, QStringLiteral("The spreadsheet is too large to import"));
        }
        if (m_rows == 0) {
            return fail(error, QStringLiteral("The spreadsheet holds no rows"));
        }
        return m_out.toUtf8();
    }

private:
    static std::optional<QByteArray> fail(QString *error, const QString &message)
    {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    }

    bool stopped() const { return m_xml.hasError() || m_tooLarge; }

    void readWorkbook()
    {
        bool done = false;
        while (!stopped() && m_xml.readNextStartElement()) {
            if (!done && isNamed(m_xml, QLatin1StringView("Worksheet"))) {
                done = readWorksheet();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    // Answers whether the worksheet had content.
    bool readWorksheet()
    {
        bool hasContent = false;
        while (!stopped() && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                break;
            }
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
                hasContent = true;
            } else if (token == QXmlStreamReader::StartElement) {
                hasContent = true;
                if (isNamed(m_xml, QLatin1StringView("Table"))) {
                    readTable();
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        }
        return hasContent;
    }

    void readTable()
    {
        bool ok = false;
        qsizetype columns =
            spreadsheetAttribute(m_xml.attributes(), QLatin1StringView("ExpandedColumnCount"))
                .toLongLong(&ok);
        columns = ok ? std::clamp<qsizetype>(columns, 0, SpreadsheetMLReader::kMaxColumns) : 0;
        while (!stopped() && m_xml.readNextStartElement()) {
            if (isNamed(m_xml, QLatin1StringView("Row"))) {
                readRow(columns);
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    void readRow(qsizetype columns)
    {
        QStringList fields(columns);
        qsizetype column = 0;
        bool hasContent = false;
        while (!stopped() && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                break;
            }
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
                hasContent = true;
            } else if (token == QXmlStreamReader::StartElement) {
                hasContent = true;
                if (isNamed(m_xml, QLatin1StringView("Cell"))) {
                    readCell(fields, column);
                    ++column;
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        }
        if (hasContent && !stopped()) {
            appendLine(fields);
        }
    }

    void readCell(QStringList &fields, qsizetype &column)
    {
        // An index below 1 (or no number at all) is ignored: the cell follows the previous one.
        bool ok = false;
        const qlonglong index =
            spreadsheetAttribute(m_xml.attributes(), QLatin1StringView("Index")).toLongLong(&ok);
        if (ok && index >= 1) {
            column = qsizetype(index - 1);
        }
        while (!stopped() && m_xml.readNextStartElement()) {
            if (!isNamed(m_xml, QLatin1StringView("Data"))) {
                m_xml.skipCurrentElement();
                continue;
            }
            const bool numeric =
                spreadsheetAttribute(m_xml.attributes(), QLatin1StringView("Type")) ==
                QLatin1StringView("Number");
            const QString field = csvField(readDataText(), numeric);
            // The index places the cell whether or not the table says how many columns it
            // has: a left-out empty cell must not move the ones after it to the left.
            if (column >= fields.size() && column < SpreadsheetMLReader::kMaxColumns) {
                fields.resize(column + 1);
            }
            if (column < fields.size()) {
                fields[column] = field;
            } else {
                fields.append(field);
            }
        }
    }

    // The text of a Data element and everything inside it (rich text comes as child elements);
    // runs of white space alone between markup are left out.
    QString readDataText()
    {
        QString text;
        QString run;
        auto endRun = [&]() {
            if (!isWhitespaceOnly(run)) {
                text += run;
            }
            run.clear();
        };
        int depth = 1;
        while (!stopped() && !m_xml.atEnd() && depth > 0) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Characters:
                run += m_xml.text();
                break;
            case QXmlStreamReader::StartElement:
                endRun();
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                endRun();
                --depth;
                break;
            default:
                endRun();
                break;
            }
            if (text.size() > CADelimitedText::kMaxDataSize) {
                m_tooLarge = true;
            }
        }
        return text;
    }

    void appendLine(const QStringList &fields)
    {
        if (m_rows > 0) {
            m_out += QLatin1Char('\n');
        }
        m_out += fields.join(QLatin1Char(','));
        ++m_rows;
        if (m_out.size() > CADelimitedText::kMaxDataSize) {
            m_tooLarge = true;
        }
    }

    QXmlStreamReader m_xml;
    QString m_out;
    qsizetype m_rows = 0;
    bool m_tooLarge = false;
};

} // namespace

std::optional<QByteArray> SpreadsheetMLReader::loadDataFromXmlFile(const QString &path,
                                                                   QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    // Read with a bound: a device or pipe may not announce its size.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize) {
        if (error) {
            *error = QStringLiteral("%1 is too large to import").arg(path);
        }
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    return loadDataFromXmlData(data, error);
}

std::optional<QByteArray> SpreadsheetMLReader::loadDataFromXmlData(const QByteArray &xml,
                                                                   QString *error)
{
    return Reader(xml).run(error);
}

} // namespace lw
