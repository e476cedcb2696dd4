#pragma once
// Reads the XML layout resources ("CV_Labels", "CV_Envelopes", "CV_Postcards") and the paper
// sizes ("CV_PageSizes") from resources/layouts/. Element names are compared without regard to
// case, white-space text and comments are skipped, attributes are ignored, and an element's
// value is its text. An entry that cannot describe a usable layout or paper (no identifier,
// no label, a size that is not positive, a number that is no number, a broken grid) is refused
// with a warning naming the resource and the entry, and reading goes on with the next one.

#include "CAPageSizeFormat.h"
#include "CATemplateFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lw {

class LayoutResourceReader
{
public:
    LayoutResourceReader() = delete;

    // One element of the resource: its name, its text and its child elements.
    struct Node {
        QString name;
        QString text;
        std::vector<Node> children;
        bool hasContent = false; // any child element or text

        // The first child element of that name (any case), or null.
        const Node *child(QLatin1StringView childName) const;
    };

    // The bytes of resources/layouts/<name>.xml; empty when there is none.
    static QByteArray resourceData(const QString &name);

    // The root element (the document's first element); nothing, with *error set, when the
    // text is no well-formed XML or holds no element. Plain text as the resources are written
    // (ASCII, no attributes, entities, sections or instructions) takes a quick scanner; the
    // rest goes to parseGeneral, with the same answer.
    static std::optional<Node> parse(const QByteArray &xml, QString *error = nullptr);
    // The same for any XML text, through QXmlStreamReader.
    static std::optional<Node> parseGeneral(const QByteArray &xml, QString *error = nullptr);

    // Layouts of the given document type, one per child element of the root that has content.
    // `resourceName` only labels the warnings.
    static LayoutList readLayouts(const Node &root, documentType type, const QString &resourceName);
    // The layout readLayouts would list first with that manufacturer and identifier, read
    // without reading the others (and without warnings); null when there is none. Nothing when
    // only reading the whole text can tell: text that is not plain, or comments inside entries.
    static std::optional<std::shared_ptr<CATemplateFormat>> findLayout(const QByteArray &xml,
                                                                       documentType type,
                                                                       const QString &manufacturer,
                                                                       const QString &ID);
    static QList<CAPageSizeFormat> readPageSizes(const Node &root, const QString &resourceName);
};

} // namespace lw
