/*
 * Reads an XML property list in three stages: a streaming pass measures the nesting, the DOM
 * parser builds the tree, and two mutually recursive functions turn elements into values. Failures
 * of the whole file give nullopt, while an unreadable value inside it becomes Null and is left out
 * by the array or dictionary around it. The order of the stages matters, because the nesting check
 * has to come before the DOM parser. The element functions can also be called directly, and then
 * only their own depth limit applies.
 */
#include "SafePropertyList.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace lw::safeplist {

namespace {

// Limits nested arrays and dictionaries. The scan of the file allows 8 levels more because it
// counts every element: 256 containers inside "plist" with a leaf in the innermost make 258
// levels, within its 264.
constexpr int kMaxDepth = 256;

// The deepest element nesting of the document, counted in one linear pass: the tree parser
// slows down badly on absurd nesting, so such files are refused before it sees them.
int elementDepth(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            deepest = std::max(deepest, ++depth);
            // Stops at the first element past the limit, so a huge file is not read to its end;
            // the answer is then 265, which the caller refuses. Malformed XML also ends the loop,
            // and the DOM parser reports that error later.
            if (deepest > kMaxDepth + 8) {
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return deepest;
}

// Collects elements only, so white space and comments between them cannot upset the pairing of
// keys and values.
QList<QDomElement> childElements(const QDomElement &element)
{
    QList<QDomElement> children;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        children.append(c);
    }
    return children;
}

// Leading blanks, an optional sign, then digits up to the first other character; 0 without
// digits, clamped to the 32-bit range.
qint64 integerPrefix(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    // One more than the largest 32-bit value, so that "-2147483648" survives negation. A positive
    // number of that size is brought down to 2147483647 by the final clamp.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Capping at each digit keeps the product far inside 64 bits, however many digits follow.
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    }
    value = negative ? -value : value;
    return std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                              std::numeric_limits<qint32>::max());
}

// Reads the longest number at the start and ignores the rest: "3.5x" gives 3.5, and "1e" gives 1
// because an exponent needs digits. Text without a number gives 0.
double realPrefix(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// "2004-06-15 10:20:30 +0200" only; anything else (ISO 8601 included) answers no date.
QDateTime parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) ([+-])(\\d{2})(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The offset is in seconds: "+0530" gives 5 * 3600 + 30 * 60 = 19800.
    int offset = m.captured(8).toInt() * 3600 + m.captured(9).toInt() * 60;
    if (m.captured(7) == u'-') {
        offset = -offset;
    }
    // The pattern checks only the count of digits, so a month 13 or an hour 25 gets this far and
    // is refused here.
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    // Stored in UTC: 10:20:30 +0200 becomes 08:20:30.
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

// Declared ahead because this function and the next call each other. `depth` is the number of
// containers around the element, 0 for the one the caller passed in.
PropertyList objectAtDepth(const QDomElement &element, int depth);

PropertyList dictionaryAtDepth(const QDomElement &dict, int depth);

} // namespace

PropertyList objectWithXMLNode(const QDomElement &element)
{
    return objectAtDepth(element, 0);
}

PropertyList dictionaryWithXMLNode(const QDomElement &dict)
{
    return dictionaryAtDepth(dict, 0);
}

namespace {

PropertyList objectAtDepth(const QDomElement &element, int depth)
{
    const QString name = element.tagName();
    // Simple values at this depth are still read; only further containers are turned away.
    if ((name == u"array" || name == u"dict") && depth >= kMaxDepth) {
        return {}; // nesting this deep is no library; reading on would exhaust the stack
    }
    if (name == u"array") {
        PropertyList array = PropertyList::array();
        for (const QDomElement &child : childElements(element)) {
            PropertyList value = objectAtDepth(child, depth + 1);
            // Dropping a Null closes the gap, so later elements move down: an unknown element
            // between 1 and 3 leaves an array of two.
            if (!value.isNull()) {
                array.append(value);
            }
        }
        return array;
    }
    if (name == u"dict") {
        return dictionaryAtDepth(element, depth);
    }
    if (name == u"string") {
        return PropertyList::string(element.text());
    }
    if (name == u"data") {
        const QByteArray text = element.text().toLatin1();
        // Qt's decoder skips characters outside the Base64 alphabet by default, so line breaks and
        // indentation in the text do no harm.
        return PropertyList::data(QByteArray::fromBase64(text));
    }
    if (name == u"date") {
        const QDateTime date = parseDate(element.text());
        return date.isValid() ? PropertyList::date(date) : PropertyList();
    }
    if (name == u"true" || name == u"false") {
        return PropertyList::boolean(name == u"true");
    }
    if (name == u"integer") {
        return PropertyList::integer(integerPrefix(element.text()));
    }
    if (name == u"real") {
        return PropertyList::real(realPrefix(element.text()));
    }
    return {};
}

PropertyList dictionaryAtDepth(const QDomElement &dict, int depth)
{
    PropertyList result = PropertyList::dictionary();
    const QList<QDomElement> children = childElements(dict);
    // Rounds down to whole pairs, so the last of five children is not read and the access to i + 1
    // stays in range.
    const qsizetype paired = children.size() - children.size() % 2;
    for (qsizetype i = 0; i < paired; i += 2) {
        const QDomElement &keyElement = children.at(i);
        // A first element that is no key costs the whole pair; reading goes on two elements
        // further, without a search for the next key.
        if (keyElement.tagName() != u"key") {
            qWarning().noquote()
                << QStringLiteral("Dictionary key is not found: %1").arg(keyElement.tagName());
            continue;
        }
        const QString key = keyElement.text();
        const QDomElement &valueElement = children.at(i + 1);
        PropertyList value = objectAtDepth(valueElement, depth + 1);
        if (value.isNull()) {
            qWarning().noquote() << QStringLiteral("Could not read value of type %1 for key %2")
                                        .arg(valueElement.tagName(), key);
            continue;
        }
        result.insert(key, value);
    }
    return result;
}

} // namespace

std::optional<PropertyList> dictionaryWithURL(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Held in memory because it is read twice, by the nesting check and by the DOM parser.
    const QByteArray xml = file.readAll();
    if (elementDepth(xml) > kMaxDepth + 8) {
        qWarning().noquote()
            << QStringLiteral("%1: elements nested deeper than %2 levels").arg(path).arg(kMaxDepth);
        return std::nullopt;
    }
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &error, &line, &column)) {
        qWarning().noquote()
            << QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column);
        return std::nullopt;
    }
    QList<QDomElement> dicts;
    const QDomElement root = document.documentElement();
    // Only direct children of "plist" count. Another root element leaves the list empty and is
    // reported below as 0 dictionaries.
    if (root.tagName() == u"plist") {
        for (QDomElement c = root.firstChildElement(QStringLiteral("dict")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("dict"))) {
            dicts.append(c);
        }
    }
    if (dicts.size() != 1) {
        qWarning().noquote() << QStringLiteral(
                                    "Malformed plist at  %1. It has %2 top level dictionaries.")
                                    .arg(QUrl::fromLocalFile(path).toString())
                                    .arg(dicts.size());
        return std::nullopt;
    }
    return dictionaryWithXMLNode(dicts.first());
}

std::optional<PropertyList> initSafeWithContentsOfFile(const QString &path)
{
    // Returns before the file is opened, so an empty path logs nothing.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return dictionaryWithURL(path);
}

} // namespace lw::safeplist
