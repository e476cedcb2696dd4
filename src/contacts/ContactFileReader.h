#pragma once
// ContactFileReader: reads one contact file of any kind the program takes, told apart by its
// content, never by its name: vCard (2.1, 3.0, 4.0, markers and names in any case),
// SpreadsheetML 2003 (the XML spreadsheet of Excel 2002/2003) or delimited text whose first
// line names the columns.
//
// Every record gives either a person holding at least one contact field or a reason why it was
// skipped; blank rows of a table are no records. A file that gives no person at all is an
// error, with a sentence saying why (a headerless table, a header in words the header
// recognition does not know, cards without names or addresses, …), so that a caller never
// prints blank labels for it.
//
// Persons are kept packed as they are read (PersonList), and a table is mapped record by record
// without keeping it whole, so that memory stays a small multiple of the file. A header column
// that looks like part of an address but that no rule reads gives a warning naming it. A value longer
// than 64 KiB (kMaxFieldBytes of a vCard as written, kMaxFieldLength characters of a table) is
// cut to that size with a warning.
//
// Stateless; safe from any thread. A table's rows are made persons on the global thread pool,
// batch by batch, while the text is cut further (a batch still queued when its turn comes is
// made by the reading thread, so a reader on the pool never waits for it).

#include "Person.h"
#include "PersonList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class ContactFileReader
{
public:
    ContactFileReader() = delete;

    enum class Kind { VCard, SpreadsheetML, DelimitedText };

    struct Result {
        bool opened = false; // the file could be read at all
        Kind kind = Kind::DelimitedText;
        PersonList persons;
        QStringList skipped; // one reason per record left out, "line 4: …" (the line the row starts on), "card 2 (line 9): …"
        QStringList warnings; // what was read otherwise than written: "card 3: a value …"
        QString error;       // why no person came out; empty when some did
        bool empty = false;  // nothing but white space: a file of no kind
    };

    // Files above this size are refused.
    static constexpr qint64 kMaxFileSize = 512 * 1024 * 1024;

    static Result readFile(const QString &path);
    static Result readData(const QByteArray &data);

    static Kind kindOfData(const QByteArray &data);
    // The delimited text a table import (the window's text-file import and its dialog) reads
    // from a file's bytes, the kind told as readData() tells it: a SpreadsheetML file's sheet
    // as text, delimited text as it is. Nothing for vCards (imported as cards) or a spreadsheet
    // that cannot be read; `kind` and `error` say which and why.
    static std::optional<QByteArray> tableDataOf(const QByteArray &data, Kind *kind,
                                                 QString *error);
    // The sentence for a header column that names a part of an address the reading does not
    // take (CADelimitedText::unreadAddressColumns).
    static QString unreadColumnWarning(const QString &column);
    // "vCard", "SpreadsheetML", "delimited text".
    static QString kindName(Kind kind);

    // Whether the person holds anything an address label shows: a part of the name, the
    // company, department or job title, a custom field or a postal address. A phone number,
    // e-mail address or URL alone would print a blank label.
    static bool hasContactField(const Person &person);
    // Why a person gives no label (empty when hasContactField): nothing at all, or only a
    // phone number, e-mail address or URL; `nothing` is the reason for nothing at all.
    static QString missingField(const Person &person, const QString &nothing);
};

} // namespace lw
