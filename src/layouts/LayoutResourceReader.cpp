#include "LayoutResourceReader.h"

#include "FTStringHelpers.h"
#include "Paths.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace lw {

namespace {

// A refused entry: the reason goes into the warning.
struct Refused {
    QString why;
};

bool is(const LayoutResourceReader::Node &node, QLatin1StringView name)
{
    return node.name.compare(name, Qt::CaseInsensitive) == 0;
}

// A length: a leading run of digits, "." and "-" holding a digit; inches when the text holds
// an "i", millimetres otherwise.
float lengthValue(const LayoutResourceReader::Node &node, cardUnits *units = nullptr)
{
    static const QRegularExpression leading(QStringLiteral("^[-.0-9]*[0-9]"));
    if (!leading.match(node.text).hasMatch()) {
        throw Refused{QStringLiteral("%1 is no length: \"%2\"").arg(node.name, node.text)};
    }
    const float v = GetFloatFromCFStringWithUnits(node.text, units);
    if (!std::isfinite(v)) {
        throw Refused{QStringLiteral("%1 is out of range: \"%2\"").arg(node.name, node.text)};
    }
    return v;
}

int integerValue(const LayoutResourceReader::Node &node)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?[0-9]"));
    if (!leading.match(node.text).hasMatch()) {
        throw Refused{QStringLiteral("%1 is no integer: \"%2\"").arg(node.name, node.text)};
    }
    return GetIntFromCFString(node.text);
}

float numberValue(const LayoutResourceReader::Node &node)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?\\.?[0-9]"));
    const float v = GetFloatFromCFString(node.text);
    if (!leading.match(node.text).hasMatch() || !std::isfinite(v)) {
        throw Refused{QStringLiteral("%1 is no number: \"%2\"").arg(node.name, node.text)};
    }
    return v;
}

FoldLineList readFoldLines(const LayoutResourceReader::Node &node)
{
    FoldLineList lines;
    _foldLine previous;
    for (const LayoutResourceReader::Node &lineNode : node.children) {
        const LayoutResourceReader::Node *x1 = lineNode.child(QLatin1StringView("X1"));
        if (!x1 || !x1->hasContent) {
            continue;
        }
        // A missing end takes the previous line's value: a row of parallel lines need not
        // repeat what they share.
        _foldLine line = previous;
        line.x1 = lengthValue(*x1);
        for (const LayoutResourceReader::Node &v : lineNode.children) {
            if (!v.hasContent) {
                continue;
            }
            if (is(v, QLatin1StringView("Y1"))) {
                line.y1 = lengthValue(v);
            } else if (is(v, QLatin1StringView("X2"))) {
                line.x2 = lengthValue(v);
            } else if (is(v, QLatin1StringView("Y2"))) {
                line.y2 = lengthValue(v);
            }
        }
        lines.push_back(line);
        previous = line;
    }
    return lines;
}

std::unique_ptr<CALabelFormat> readLabel(const LayoutResourceReader::Node &node, documentType type,
                                         CATemplateFormat &layout)
{
    auto label = std::make_unique<CALabelFormat>();
    label->setLabelType(type);
    for (const LayoutResourceReader::Node &v : node.children) {
        if (!v.hasContent) {
            continue;
        }
        cardUnits units = cardUnitsMillimeters;
        if (is(v, QLatin1StringView("BackgroundFile"))) {
            label->setBackgroundFile(v.text);
        } else if (is(v, QLatin1StringView("LabelDescription"))) {
            label->setDescription(v.text);
        } else if (is(v, QLatin1StringView("LeftMargin"))) {
            label->setLeftMargin(lengthValue(v));
        } else if (is(v, QLatin1StringView("TopMargin"))) {
            label->setTopMargin(lengthValue(v));
        } else if (is(v, QLatin1StringView("Width"))) {
            label->setWidth(lengthValue(v, &units));
            layout.setUnits(units);
        } else if (is(v, QLatin1StringView("Height"))) {
            label->setHeight(lengthValue(v));
        } else if (is(v, QLatin1StringView("CornerRadius"))) {
            label->setCornerRadius(lengthValue(v));
        } else if (is(v, QLatin1StringView("Columns"))) {
            label->setColumns(integerValue(v));
        } else if (is(v, QLatin1StringView("Rows"))) {
            label->setRows(integerValue(v));
        } else if (is(v, QLatin1StringView("HSpace"))) {
            label->setHSpace(lengthValue(v));
        } else if (is(v, QLatin1StringView("VSpace"))) {
            label->setVSpace(lengthValue(v));
        } else if (is(v, QLatin1StringView("IsEllipse"))) {
            label->setEllipse(integerValue(v) != 0);
        } else if (is(v, QLatin1StringView("IsHorizontal"))) {
            const int flag = integerValue(v);
            if (flag == 0 || flag == 1) {
                label->setHorizontal(flag == 1);
            }
        } else if (is(v, QLatin1StringView("WinWidth"))) {
            label->setWinWidth(lengthValue(v));
            label->setHasWindow(true);
        } else if (is(v, QLatin1StringView("WinHeight"))) {
            label->setWinHeight(lengthValue(v));
            label->setHasWindow(true);
        } else if (is(v, QLatin1StringView("WinBottomOffset"))) {
            label->setWinBottomOffset(lengthValue(v));
            label->setHasWindow(true);
        } else if (is(v, QLatin1StringView("WinLeftOffset"))) {
            label->setWinLeftOffset(lengthValue(v));
            label->setHasWindow(true);
        } else if (is(v, QLatin1StringView("SizeGroup"))) {
            label->setSizeGroup(v.text);
        } else if (is(v, QLatin1StringView("FoldLines"))) {
            label->setFoldLines(readFoldLines(v));
        }
    }
    return label;
}

// What makes a label unusable for drawing and printing.
void checkLabel(const CALabelFormat &label)
{
    if (!(label.width() > 0.0f) || !(label.height() > 0.0f)) {
        throw Refused{QStringLiteral("the label size is not positive")};
    }
    if (label.cornerRadius() < 0.0f) {
        throw Refused{QStringLiteral("the corner radius is negative")};
    }
    if (label.getColumns() < 0 || label.getRows() < 0 ||
        (label.getColumns() == 0) != (label.getRows() == 0)) {
        throw Refused{QStringLiteral("the grid of %1 columns and %2 rows is broken")
                          .arg(label.getColumns())
                          .arg(label.getRows())};
    }
    if ((label.getColumns() > 1 && !(label.width() + label.getHSpace() > 0.0f)) ||
        (label.getRows() > 1 && !(label.height() + label.getVSpace() > 0.0f))) {
        throw Refused{QStringLiteral("the labels do not advance across the sheet")};
    }
}

std::shared_ptr<CATemplateFormat> readLayout(const LayoutResourceReader::Node &node,
                                             documentType type)
{
    auto layout = std::make_shared<CATemplateFormat>();
    layout->setPredef(true);
    for (const LayoutResourceReader::Node &v : node.children) {
        if (!v.hasContent) {
            continue;
        }
        cardUnits units = cardUnitsMillimeters;
        if (is(v, QLatin1StringView("Manufacturer"))) {
            layout->setManufacturer(v.text);
        } else if (is(v, QLatin1StringView("ID"))) {
            layout->setID(v.text);
        } else if (is(v, QLatin1StringView("Category"))) {
            layout->setCategory(v.text);
        } else if (is(v, QLatin1StringView("Description"))) {
            layout->setDescription(v.text);
        } else if (is(v, QLatin1StringView("Continuous"))) {
            if (v.text.compare(QLatin1StringView("Width"), Qt::CaseInsensitive) == 0) {
                layout->setContinuous(1);
            } else if (v.text.compare(QLatin1StringView("Height"), Qt::CaseInsensitive) == 0) {
                layout->setContinuous(2);
            } else {
                layout->setContinuous(0);
            }
        } else if (is(v, QLatin1StringView("PageSize"))) {
            layout->setPageSize(v.text);
        } else if (is(v, QLatin1StringView("PageWidth"))) {
            layout->setPageWidth(lengthValue(v, &units));
            layout->setUnits(units);
        } else if (is(v, QLatin1StringView("PageHeight"))) {
            layout->setPageHeight(lengthValue(v, &units));
            layout->setUnits(units);
        } else if (is(v, QLatin1StringView("PrintRotation"))) {
            layout->setPrintRotation(numberValue(v));
        } else if (is(v, QLatin1StringView("Labels"))) {
            for (const LayoutResourceReader::Node &labelNode : v.children) {
                if (labelNode.hasContent) {
                    layout->addLabel(readLabel(labelNode, type, *layout));
                }
            }
        } else if (is(v, QLatin1StringView("Models"))) {
            for (const LayoutResourceReader::Node &model : v.children) {
                for (const LayoutResourceReader::Node &d : model.children) {
                    if (d.hasContent && is(d, QLatin1StringView("Description"))) {
                        layout->addModel(d.text);
                    }
                }
            }
        }
    }
    if (layout->ID().isEmpty()) {
        throw Refused{QStringLiteral("it has no ID")};
    }
    if (layout->labelCount() == 0) {
        throw Refused{QStringLiteral("it has no label")};
    }
    for (int i = 0; i < layout->labelCount(); ++i) {
        checkLabel(*layout->labelAtIndex(i));
    }
    return layout;
}

} // namespace

const LayoutResourceReader::Node *
LayoutResourceReader::Node::child(QLatin1StringView childName) const
{
    for (const Node &c : children) {
        if (c.name.compare(childName, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

QByteArray LayoutResourceReader::resourceData(const QString &name)
{
    QFile file(Paths::resourcePath(QStringLiteral("layouts/%1.xml").arg(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

std::optional<LayoutResourceReader::Node> LayoutResourceReader::parse(const QByteArray &xml,
                                                                      QString *error)
{
    QXmlStreamReader reader(xml);
    std::vector<Node> open;
    std::optional<Node> root;
    // The resources use a few dozen element names many thousand times: share one string each.
    std::vector<QString> names;
    const auto internedName = [&names](QStringView name) {
        for (const QString &known : names) {
            if (known == name) {
                return known;
            }
        }
        names.push_back(name.toString());
        return names.back();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!open.empty()) {
                open.back().hasContent = true;
            }
            open.push_back(Node{internedName(reader.name()), {}, {}, false});
            break;
        case QXmlStreamReader::EndElement: {
            Node done = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                root = std::move(done);
            } else {
                open.back().children.push_back(std::move(done));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // The value is the text before any child element; white space alone is no value.
            if (!open.empty() && open.back().children.empty() &&
                (!reader.isWhitespace() || !open.back().text.isEmpty())) {
                open.back().text += reader.text();
                open.back().hasContent = true;
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error) {
            *error =
                QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        }
        return std::nullopt;
    }
    if (!root) {
        if (error) {
            *error = QStringLiteral("no root element");
        }
        return std::nullopt;
    }
    return root;
}

LayoutList LayoutResourceReader::readLayouts(const Node &root, documentType type,
                                             const QString &resourceName)
{
    LayoutList layouts;
    int index = 0;
    for (const Node &node : root.children) {
        if (!node.hasContent) {
            continue;
        }
        ++index;
        try {
            layouts.append(readLayout(node, type));
        } catch (const Refused &refused) {
            const Node *id = node.child(QLatin1StringView("ID"));
            qWarning().noquote() << QStringLiteral("%1: layout %2 (\"%3\") refused: %4")
                                        .arg(resourceName)
                                        .arg(index)
                                        .arg(id ? id->text : QString(), refused.why);
        }
    }
    return layouts;
}

QList<CAPageSizeFormat> LayoutResourceReader::readPageSizes(const Node &root,
                                                            const QString &resourceName)
{
    QList<CAPageSizeFormat> papers;
    int index = 0;
    for (const Node &node : root.children) {
        if (!node.hasContent) {
            continue;
        }
        ++index;
        try {
            CAPageSizeFormat paper;
            bool hasWidth = false;
            bool hasHeight = false;
            for (const Node &v : node.children) {
                if (!v.hasContent) {
                    continue;
                }
                if (is(v, QLatin1StringView("ID"))) {
                    paper.setId(v.text);
                } else if (is(v, QLatin1StringView("Width"))) {
                    paper.setWidth(lengthValue(v));
                    hasWidth = true;
                } else if (is(v, QLatin1StringView("Height"))) {
                    paper.setHeight(lengthValue(v));
                    hasHeight = true;
                }
            }
            if (paper.getId().isEmpty()) {
                throw Refused{QStringLiteral("it has no ID")};
            }
            if (!hasWidth || !hasHeight || !(paper.getWidth() > 0.0f) ||
                !(paper.getHeight() > 0.0f)) {
                throw Refused{QStringLiteral("its size is missing or not positive")};
            }
            papers.append(paper);
        } catch (const Refused &refused) {
            const Node *id = node.child(QLatin1StringView("ID"));
            qWarning().noquote() << QStringLiteral("%1: paper %2 (\"%3\") refused: %4")
                                        .arg(resourceName)
                                        .arg(index)
                                        .arg(id ? id->text : QString(), refused.why);
        }
    }
    return papers;
}

} // namespace lw
