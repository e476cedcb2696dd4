#pragma once
// PdfDocumentInfo: sets a PDF's document information (title, creator, author) by appending an
// incremental update (a new information dictionary, a cross-reference section and a trailer
// pointing back to the previous one), so the bytes QPdfWriter wrote stay untouched. QPdfWriter
// itself writes no author.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lw {

class PdfDocumentInfo
{
public:
    // Entries are (key, text) pairs such as ("Title", "Invoice"); keys are PDF names without
    // the slash and must be plain letters. False (the data unchanged) when the PDF has no
    // classic trailer to extend or a key is not a plain name.
    static bool append(QByteArray &pdf, const QList<QPair<QString, QString>> &entries,
                       QString *error = nullptr);
    // A PDF text string: UTF-16BE with its byte-order mark, as a hexadecimal string.
    static QByteArray textString(const QString &text);
};

} // namespace lw
