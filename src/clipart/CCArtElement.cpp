/*
 * Loads the clip-art word list and matches typed text against a record's keywords. readWordList()
 * streams through the XML by nesting depth: the root is 1, a record 2 and its fields 3. It fills
 * one element at a time and adds it when the record closes.
 */
#include "CCArtElement.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtDebug>

namespace lw {

bool CCArtElement::haveWord(const QString &text) const
{
    for (const QString &keyword : searchStr) {
        // For "flower" the text needs at least 3 letters, so "flo" matches and "fl" does not.
        // Empty text matches only a keyword of at most one letter.
        if (keyword.startsWith(text, Qt::CaseInsensitive) && text.size() >= keyword.size() / 2) {
            return true;
        }
    }
    return false;
}

std::optional<QList<CCArtElement>> CCArtElement::readWordList(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Search XML was not found");
        return std::nullopt;
    }
    QXmlStreamReader xml(&file);
    QList<CCArtElement> elements;
    int depth = 0;
    CCArtElement current;
    bool recordHasChildren = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                current = CCArtElement();
                recordHasChildren = false;
            } else if (depth == 3) {
                recordHasChildren = true;
                const QString name = xml.name().toString();
                // Text of this field only; a field holding elements has no text of its own.
                const QString text =
                    xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth; // readElementText consumed the end element
                // An empty field still counts as a child but leaves any earlier value in place.
                if (text.isEmpty()) {
                    continue;
                }
                if (name.compare(QLatin1String("File"), Qt::CaseInsensitive) == 0) {
                    current.fileName = text;
                } else if (name.compare(QLatin1String("Category"), Qt::CaseInsensitive) == 0) {
                    current.category = text;
                } else if (name.compare(QLatin1String("Words"), Qt::CaseInsensitive) == 0) {
                    // A repeated field replaces the earlier keywords. "cat, ,dog" gives "cat" and
                    // "dog".
                    current.searchStr.clear();
                    for (const QString &word : text.split(QLatin1Char(','))) {
                        const QString trimmed = word.trimmed();
                        if (!trimmed.isEmpty()) {
                            current.searchStr.append(trimmed);
                        }
                    }
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The category is added at the record's end, so the order of the fields does not
            // matter. Records without child elements are skipped.
            if (depth == 2 && recordHasChildren) {
                if (!current.searchStr.isEmpty() && !current.category.isEmpty()) {
                    current.searchStr.append(current.category);
                }
                elements.append(current);
            }
            --depth;
        }
    }
    // A parse error also ends the loop, and the records read before it are discarded.
    if (xml.hasError()) {
        qWarning().noquote() << QStringLiteral("Search XML was not found");
        return std::nullopt;
    }
    return elements;
}

} // namespace lw
