#pragma once
// CADelimitedText: one table of contact data, either decoded and split from delimited text
// (text files, spreadsheet exports) or handed over already split into records (database dumps).
// It detects the line end (line feed or carriage return) and the field delimiter (tab, comma or
// semicolon) outside double quotes, and recognises a header row by the words of its column names,
// recording which column holds which contact field in the registry ("firstname" → 0, …).
//
// Quoting: a double quote toggles the in-quotes state wherever it stands; line ends and
// delimiters inside quotes are plain characters. A field wrapped in quotes loses the wrapping
// quotes only; doubled quotes inside it stay doubled. An unbalanced quote makes the rest of the
// text one line (and the rest of that line one field).
//
// A value type owned by its import; not thread-safe. Data above kMaxDataSize bytes is refused
// (an empty table), so that memory stays bounded by a few times the input.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace lw {

class CADelimitedText
{
public:
    static constexpr qsizetype kMaxDataSize = 128 * 1024 * 1024;

    // Decodes `data` as UTF-8, or as ISO Latin 1 when it is no valid UTF-8, splits it and
    // recognises the header. Data that cannot be read leaves an empty table.
    explicit CADelimitedText(const QByteArray &data);
    // Records that arrive split; no header recognition is run. The delimiter is a line feed.
    CADelimitedText(const QList<QStringList> &records, bool hasHeader);

    // The string-encoding number (TextEncoding) the data was decoded with; 0 without data.
    quint32 encoding() const { return m_encoding; }
    // Stores the encoding and reads the data again with it.
    void setEncoding(quint32 encoding);

    // Nothing until set or detected; the empty string when detection found none (each line is
    // then one field).
    const std::optional<QString> &delimiter() const { return m_delimiter; }
    // When it differs from the current one: stores it, reads the data again and recognises the
    // header again; otherwise nothing.
    void setDelimiter(const std::optional<QString> &delimiter);

    bool hasHeader() const { return m_hasHeader; }
    void setHasHeader(bool hasHeader) { m_hasHeader = hasHeader; }

    // Field key → column index (from 0).
    const QMap<QString, int> &registry() const { return m_registry; }
    void setRegistry(const QMap<QString, int> &registry) { m_registry = registry; }

    // The largest number of lines found in any one field, at least 1; never decreases.
    int numberOfParagraphs() const { return m_numberOfParagraphs; }

    // The field of a record (counted without the header row); nothing outside the table.
    std::optional<QString> dataForLine(qsizetype line, qsizetype field) const;
    // The header row's text of a column; nothing without a header row or outside it.
    std::optional<QString> headerForField(qsizetype field) const;
    // The records without the header row.
    QList<QStringList> personData() const;
    // Every record, the header row included.
    const QList<QStringList> &lineField() const { return m_lineField; }
    // The largest number of fields of any record, the header row included.
    qsizetype fieldsCount() const;
    // The number of records without the header row.
    qsizetype recordsCount() const;

    // Decodes and splits the data again; false without data, with encoding 0, for data that
    // cannot be decoded or is too large (the table is then empty).
    bool reloadData();
    // Recognises the header row (when there is at least one record) and answers the registry;
    // a non-empty registry sets the header flag.
    const QMap<QString, int> &parseHeader();

    // The candidate whose first character occurs first outside quotes ("\n" when none does).
    static QString determineLineEndDelimiter(QStringView text, const QStringList &candidates);
    // The same over one line ("" when none occurs); also stored as the table's delimiter.
    QString determineDelimiter(QStringView line, const QStringList &candidates);

    // Splits at the first character of `lineEnd` outside quotes; a line feed right after a cut
    // is skipped, so CR LF ends one line. No line end: the whole text.
    static QStringList divideStringWithLineEnd(QStringView text, const QString &lineEnd);
    // Splits at the first character of `delimiter` outside quotes and unwraps quoted fields. No
    // delimiter: the whole line.
    static QStringList divideStringWithDelimiter(QStringView line, const QString &delimiter);

    static QStringList lineEndCandidates();   // line feed, carriage return
    static QStringList delimiterCandidates(); // tab, comma, semicolon

private:
    void raiseParagraphs(QStringView field);

    std::optional<QByteArray> m_data; // nothing for a table made from records
    quint32 m_encoding = 0;
    std::optional<QString> m_delimiter;
    QList<QStringList> m_lineField;
    QMap<QString, int> m_registry;
    bool m_hasHeader = false;
    int m_numberOfParagraphs = 1;
};

} // namespace lw
