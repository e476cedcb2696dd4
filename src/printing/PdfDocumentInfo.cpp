/*
 * Extends a finished PDF by text search instead of a full parse: the last trailer supplies the
 * object count, the root reference and the previous cross-reference offset. The entries become one
 * new object, followed by a one-entry table and a new trailer. Each check comes before the update
 * is built, and the data is changed in a single step at the end.
 */
#include "PdfDocumentInfo.h"

#include <QRegularExpression>

namespace lw {

namespace {

void setErrorPdfDocumentInfo(QString *error, const QString &text)
{
    if (error) {
        *error = text;
    }
}

} // namespace

QByteArray PdfDocumentInfo::textString(const QString &text)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : text) {
        // Setting bit 16 forces five hexadecimal digits, and dropping the first keeps the leading
        // zeros: "A" is 0x41, becomes 10041 and then 0041. Characters beyond 16 bits go out as
        // their two surrogates.
        bytes += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    }
    bytes += '>';
    return bytes;
}

bool PdfDocumentInfo::append(QByteArray &pdf, const QList<QPair<QString, QString>> &entries,
                             QString *error)
{
    static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z]+$"));
    for (const auto &entry : entries) {
        if (!nameRe.match(entry.first).hasMatch()) {
            setErrorPdfDocumentInfo(error, QStringLiteral("\"%1\" is not a document information key.").arg(entry.first));
            return false;
        }
    }
    // The last trailer and the cross-reference offset after it.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    // Also catches a missing "startxref", whose -1 is below any valid trailer position.
    if (trailerAt < 0 || startAt < trailerAt) {
        setErrorPdfDocumentInfo(error, QStringLiteral("The PDF has no trailer to extend."));
        return false;
    }
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression startRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QRegularExpressionMatch size = sizeRe.match(trailer);
    const QRegularExpressionMatch root = rootRe.match(trailer);
    const QRegularExpressionMatch start = startRe.match(QString::fromLatin1(pdf.mid(startAt, 64)));
    bool sizeOk = false;
    const qlonglong objects = size.hasMatch() ? size.captured(1).toLongLong(&sizeOk) : 0;
    // /Size is one above the highest object number, so it serves as the number of the new object
    // and cannot be zero.
    if (!sizeOk || objects <= 0 || !root.hasMatch() || !start.hasMatch()) {
        setErrorPdfDocumentInfo(error, QStringLiteral("The PDF trailer cannot be read."));
        return false;
    }

    QByteArray update;
    if (!pdf.endsWith('\n')) {
        update += '\n';
    }
    // Offsets count from the start of the whole file, including the newline that may just have
    // been added, so the pieces must be appended in this order.
    const qsizetype infoOffset = pdf.size() + update.size();
    update += QByteArray::number(objects) + " 0 obj\n<<";
    for (const auto &entry : entries) {
        update += '/' + entry.first.toLatin1() + ' ' + textString(entry.second) + '\n';
    }
    update += ">>\nendobj\n";
    const qsizetype xrefOffset = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(objects) + " 1\n";
    // A table entry is exactly 20 bytes, and readers rely on that. An offset of 1234 is written as
    // 0000001234.
    update += QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n";
    // With /Size 12 the new object is number 12 and the new size 13. /Prev leads readers to the
    // older table for the other objects.
    update += "trailer\n<<\n/Size " + QByteArray::number(objects + 1) + "\n/Root " +
              root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(objects) +
              " 0 R\n/Prev " + start.captured(1).toLatin1() + "\n>>\nstartxref\n" +
              QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}

} // namespace lw
