#pragma once
// SpreadsheetMLReader: reads the XML spreadsheet format of Excel 2002/2003 ("SpreadsheetML",
// <Workbook> of urn:schemas-microsoft-com:office:spreadsheet) into comma-separated text for the
// text-import path (CADelimitedText).
//
// Only the first worksheet with content is read. Every row becomes one line; a table's
// "ss:ExpandedColumnCount" gives each line that many fields, a cell's "ss:Index" (from 1) places
// it, and a cell past the column count is appended. Cell texts stay exactly as written: numbers
// are never converted, so phone numbers, ZIP+4 codes and long digit strings survive. A double
// quote in a cell is doubled, a carriage return becomes a line feed, and a field holding a comma,
// line feed, tab or semicolon is wrapped in double quotes.
//
// Stateless class operations, safe from any thread. Malformed XML, an unreadable or oversized
// file, a sheet without rows or an output above CADelimitedText::kMaxDataSize give nothing.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lw {

class SpreadsheetMLReader
{
public:
    SpreadsheetMLReader() = delete;

    static constexpr qsizetype kMaxFileSize = 256 * 1024 * 1024;
    // Excel's own column limit; a larger "ss:ExpandedColumnCount" is cut to it.
    static constexpr qsizetype kMaxColumns = 16384;

    // The file's first worksheet with content as UTF-8 comma-separated text, or nothing; *error
    // (when given) says why.
    static std::optional<QByteArray> loadDataFromXmlFile(const QString &path,
                                                         QString *error = nullptr);
    // The same from the file's bytes.
    static std::optional<QByteArray> loadDataFromXmlData(const QByteArray &xml,
                                                         QString *error = nullptr);
};

} // namespace lw
