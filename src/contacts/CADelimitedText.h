#pragma once
// CADelimitedText: one table of contact data, either decoded and split from delimited text
// (text files, spreadsheet exports) or handed over already split into records (database dumps).
// It detects the encoding by content (a byte-order mark, the zero bytes of UTF-16 without one,
// else UTF-8, else ISO Latin 1), the line end (line feed or carriage return) and the field
// delimiter (tab, comma or semicolon) outside double quotes, and recognises a header row by the
// words of its column names, recording which column holds which contact field in the registry
// ("firstname" → 0, …).
//
// Title lines: when the first line is no header, up to kMaxTitleLines lines holding one value at
// most (a spreadsheet's title cell, "Contacts,,,,") may stand above a header that names at least
// two known columns; they are no records and are left out. A first line without any delimiter
// that is no header leaves the delimiter to the line below it.
//
// Fields longer than kMaxFieldLength characters are cut to that length (counted in
// cutFields()): a label shows far less, and a runaway field must not cost memory many times
// its size further on.
//
// Quoting: a double quote toggles the in-quotes state wherever it stands; line ends and
// delimiters inside quotes are plain characters. A field wrapped in quotes loses the wrapping
// quotes only; doubled quotes inside it stay doubled. An unbalanced quote makes the rest of the
// text one line (and the rest of that line one field).
//
// A value type owned by its import; not thread-safe. Data above kMaxDataSize bytes is refused
// (an empty table), so that memory stays bounded by a few times the input.

#include "TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace lw {

class CADelimitedText
{
public:
    static constexpr qsizetype kMaxDataSize = 128 * 1024 * 1024;
    static constexpr qsizetype kMaxFieldLength = 64 * 1024;
    static constexpr qsizetype kMaxTitleLines = 5;

    // Decodes `data` as UTF-8, or as ISO Latin 1 when it is no valid UTF-8, splits it and
    // recognises the header. Data that cannot be read leaves an empty table.
    explicit CADelimitedText(const QByteArray &data);
    // Records that arrive split; no header recognition is run. The delimiter is a line feed.
    CADelimitedText(const QList<QStringList> &records, bool hasHeader);

    // The encoding the bytes announce: the one of a byte-order mark, UTF-16 when the zero bytes
    // of ASCII text give it away, else UTF-8.
    static quint32 detectEncoding(const QByteArray &data);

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
    // Fields cut to kMaxFieldLength by the last reading.
    qsizetype cutFields() const { return m_cutFields; }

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

    // Field key → column of a header row, as parseHeader() recognises it.
    // Exporters' own column names (Google Contacts, Outlook, Thunderbird) are read by name
    // first; Google's numbered groups register as "address1street", "address1label",
    // "phone1value", … (the label column decides per record which address it is).
    static QMap<QString, int> registryForHeader(const QStringList &header);
    // The header's columns that name a part of a postal address but that the registry reads
    // not, as written: for saying so rather than dropping them in silence.
    static QStringList unreadAddressColumns(const QStringList &header,
                                            const QMap<QString, int> &registry);

    // Reads data as the constructor does, record by record, without keeping the table: for
    // readers that map each record as it comes and keep only what they make of it.
    struct Records {
        bool decoded = false;   // false: too large or not decodable
        qsizetype count = 0;    // records, the header and title lines included
        QStringList firstLine;  // the first record
        QStringList header;     // the header row; empty without one
        QMap<QString, int> registry; // the header's; empty: no header, no record handed over
        qsizetype cutFields = 0;
    };
    // `take` gets each record below the header, the number of the line it starts on in the
    // file (from 1; blank lines and line ends inside quotes counted) and the header's registry.
    // Fields are decoded one by one, so beside the data only a record is held.
    using RecordTake = std::function<void(QStringList &record, qsizetype number,
                                          const QMap<QString, int> &registry)>;
    static Records readRecords(const QByteArray &data, const RecordTake &take);

private:
    // The text of data; false when it is not valid in the encoding.
    static bool decodeData(const QByteArray &data, quint32 encoding, QString *text);
    // Splits UTF-8 or ISO Latin 1 data as bytes into m_lineField: false when it is not valid,
    // nothing when the encoding or delimiter asks for the decoded text.
    std::optional<bool> readBytes();
    // The non-empty lines of text, as cut outside quotes.
    static QList<QStringView> linesOf(QStringView text);
    // The delimiter of the first line; a first line without one that is no header leaves it to
    // the next lines below (a title line).
    static QString detectDelimiter(const QList<QStringView> &lines);
    // The index of the header among the first records (0, or below title lines), -1 when none;
    // `registry` receives its registry.
    static qsizetype headerIndex(const QList<QStringList> &head, QMap<QString, int> *registry);
    static bool hasText(const QStringList &record);
    void raiseParagraphs(QStringView field);

    std::optional<QByteArray> m_data; // nothing for a table made from records
    quint32 m_encoding = 0;
    std::optional<QString> m_delimiter;
    QList<QStringList> m_lineField;
    QMap<QString, int> m_registry;
    bool m_hasHeader = false;
    int m_numberOfParagraphs = 1;
    qsizetype m_cutFields = 0;
};

} // namespace lw
