#include "LayoutResourceReader.h"

#include "FTStringHelpers.h"
#include "Paths.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace lw {

namespace {

// A refused entry: the reason goes into the warning.
struct Refused {
    QString why;
};

bool is(const LayoutResourceReader::Node &node, QLatin1StringView name)
{
    // The length first: most names asked about are not the node's.
    return node.name.size() == name.size() && node.name.compare(name, Qt::CaseInsensitive) == 0;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The blanks a regular expression's \s stands for in ASCII.
bool isSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Whether the text starts with a number: blanks, an optional sign, with `point` an optional
// ".", then a digit.
bool startsWithNumber(const QString &text, bool point)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text.at(i))) {
        ++i;
    }
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        ++i;
    }
    if (point && i < text.size() && text.at(i) == u'.') {
        ++i;
    }
    return i < text.size() && isDigit(text.at(i));
}

// Whether the text's leading run of digits, "." and "-" holds a digit.
bool startsWithLength(const QString &text)
{
    for (const QChar c : text) {
        if (isDigit(c)) {
            return true;
        }
        if (c != u'.' && c != u'-') {
            return false;
        }
    }
    return false;
}

// A length: a leading run of digits, "." and "-" holding a digit; inches when the text holds
// an "i", millimetres otherwise.
float lengthValue(const LayoutResourceReader::Node &node, cardUnits *units = nullptr)
{
    if (!startsWithLength(node.text)) {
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
    if (!startsWithNumber(node.text, false)) {
        throw Refused{QStringLiteral("%1 is no integer: \"%2\"").arg(node.name, node.text)};
    }
    return GetIntFromCFString(node.text);
}

float numberValue(const LayoutResourceReader::Node &node)
{
    const float v = GetFloatFromCFString(node.text);
    if (!startsWithNumber(node.text, true) || !std::isfinite(v)) {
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

// A reader for the plain XML our generated resources use: ASCII text, elements without
// attributes, comments, an optional declaration. It answers exactly the tree the general
// reader builds, or nothing as soon as it meets anything else (the general reader then
// decides, errors included), so it never has to be a complete XML parser.
class PlainXmlScanner
{
public:
    // With `entries`, no tree is built: the scan only checks the text and lists where the root's
    // child elements lie, and refuses comments inside them.
    explicit PlainXmlScanner(QByteArrayView xml, std::vector<QByteArrayView> *entries = nullptr)
        : m_p(xml.data()), m_end(xml.data() + xml.size()), m_entries(entries)
    {
    }

    std::optional<LayoutResourceReader::Node> scan()
    {
        if (!skipDeclaration()) {
            return std::nullopt;
        }
        // The open elements: their raw names (for matching the end tags) and, building the
        // tree, their nodes.
        std::vector<std::pair<const char *, qsizetype>> tags;
        std::vector<LayoutResourceReader::Node> open;
        std::optional<LayoutResourceReader::Node> root;
        while (m_p < m_end) {
            if (*m_p != '<') {
                const char *start = m_p;
                while (m_p < m_end && (kClass[byte(*m_p)] & kText)) {
                    ++m_p;
                }
                // "&", "\r", controls and non-ASCII are the general reader's.
                if (m_p < m_end && *m_p != '<') {
                    return std::nullopt;
                }
                const QByteArrayView run(start, m_p - start);
                if (run.contains(']') && run.contains("]]>")) {
                    return std::nullopt; // not allowed in text
                }
                if (tags.empty()) {
                    if (!isBlank(run)) {
                        return std::nullopt; // text outside the root element
                    }
                    continue;
                }
                if (m_entries) {
                    continue;
                }
                // The general reader's rule: the text before any child element, white space
                // alone being no value.
                LayoutResourceReader::Node &node = open.back();
                if (node.children.empty() && (!node.text.isEmpty() || !isBlank(run))) {
                    node.text += QLatin1StringView(run);
                    node.hasContent = true;
                }
                continue;
            }
            const char next = m_end - m_p > 1 ? m_p[1] : '\0';
            if (next == '!') {
                if (!startsWith("<!--") || !skipComment() || (m_entries && tags.size() > 1)) {
                    return std::nullopt;
                }
                continue;
            }
            if (next == '/') {
                m_p += 2;
                const char *name = m_p;
                if (!skipName() || tags.empty()) {
                    return std::nullopt;
                }
                const qsizetype size = m_p - name;
                if (size != tags.back().second ||
                    std::memcmp(name, tags.back().first, size_t(size)) != 0) {
                    return std::nullopt;
                }
                skipBlanks();
                if (m_p >= m_end || *m_p != '>') {
                    return std::nullopt;
                }
                ++m_p;
                if (m_entries && tags.size() == 2) {
                    m_entries->emplace_back(tags.back().first - 1, m_p);
                }
                tags.pop_back();
                if (m_entries) {
                    if (tags.empty()) {
                        root.emplace();
                    }
                    continue;
                }
                LayoutResourceReader::Node done = std::move(open.back());
                open.pop_back();
                closeElement(open, root, std::move(done));
                continue;
            }
            // A start tag: a name, blanks, then ">" or "/>"; attributes are left to the
            // general reader.
            ++m_p;
            const char *name = m_p;
            if (!skipName()) {
                return std::nullopt;
            }
            const qsizetype size = m_p - name;
            skipBlanks();
            bool empty = false;
            if (m_p < m_end && *m_p == '/') {
                empty = true;
                ++m_p;
            }
            if (m_p >= m_end || *m_p != '>') {
                return std::nullopt;
            }
            ++m_p;
            if (tags.empty() && root) {
                return std::nullopt; // a second root element
            }
            if (!empty) {
                tags.emplace_back(name, size);
            }
            if (m_entries) {
                if (empty && tags.size() == 1) {
                    m_entries->emplace_back(name - 1, m_p);
                } else if (empty && tags.empty()) {
                    root.emplace();
                }
                continue;
            }
            if (!open.empty()) {
                open.back().hasContent = true;
            }
            LayoutResourceReader::Node node{internedName(name, size), {}, {}, false};
            if (empty) {
                closeElement(open, root, std::move(node));
            } else {
                open.push_back(std::move(node));
            }
        }
        if (!tags.empty() || !root) {
            return std::nullopt;
        }
        return root;
    }

private:
    const char *m_p;
    const char *m_end;
    std::vector<QByteArrayView> *m_entries;
    // The resources use a few dozen element names many thousand times: one string each.
    std::vector<std::pair<QByteArray, QString>> m_names;

    static constexpr unsigned char kBlank = 1;     // blanks of XML except "\r"
    static constexpr unsigned char kText = 2;      // text taken as it is
    static constexpr unsigned char kNameStart = 4; // the names we read are ASCII
    static constexpr unsigned char kName = 8;
    static constexpr std::array<unsigned char, 256> kClass = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0x20; c <= 0x7e; ++c) {
            table[c] = kText;
        }
        table['<'] = table['&'] = 0;
        table[' '] = table['\t'] = table['\n'] = kBlank | kText;
        for (int c = 'A'; c <= 'Z'; ++c) {
            table[c] |= kNameStart | kName;
            table[c + 'a' - 'A'] |= kNameStart | kName;
        }
        table['_'] |= kNameStart | kName;
        for (int c = '0'; c <= '9'; ++c) {
            table[c] |= kName;
        }
        table['-'] |= kName;
        table['.'] |= kName;
        return table;
    }();

    static unsigned char byte(char c) { return static_cast<unsigned char>(c); }
    static bool isBlank(char c) { return kClass[byte(c)] & kBlank; }
    static bool isBlank(QByteArrayView run)
    {
        return std::all_of(run.begin(), run.end(), [](char c) { return isBlank(c); });
    }
    // What a comment may hold here.
    static bool isPlainChar(char c) { return c == '<' || c == '&' || (kClass[byte(c)] & kText); }
    static bool isNameStart(char c) { return kClass[byte(c)] & kNameStart; }
    static bool isNameChar(char c) { return kClass[byte(c)] & kName; }

    bool startsWith(std::string_view s) const
    {
        return size_t(m_end - m_p) >= s.size() && std::memcmp(m_p, s.data(), s.size()) == 0;
    }

    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p)) {
            ++m_p;
        }
    }

    bool skipName()
    {
        if (m_p >= m_end || !isNameStart(*m_p)) {
            return false;
        }
        while (m_p < m_end && isNameChar(*m_p)) {
            ++m_p;
        }
        return m_p < m_end && *m_p != ':';
    }

    // Only the two declarations our resources are written with.
    bool skipDeclaration()
    {
        for (const std::string_view declaration :
             {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"}) {
            if (startsWith(declaration)) {
                m_p += declaration.size();
                return true;
            }
        }
        return !startsWith("<?");
    }

    bool skipComment()
    {
        m_p += 4;
        for (; m_p < m_end; ++m_p) {
            if (*m_p == '-' && m_p + 1 < m_end && m_p[1] == '-') {
                // "--" may only end the comment.
                if (m_p + 2 >= m_end || m_p[2] != '>') {
                    return false;
                }
                m_p += 3;
                return true;
            }
            if (!isPlainChar(*m_p)) {
                return false;
            }
        }
        return false;
    }

    QString internedName(const char *name, qsizetype size)
    {
        const QByteArrayView raw(name, size);
        for (const auto &known : m_names) {
            if (known.first == raw) {
                return known.second;
            }
        }
        m_names.emplace_back(raw.toByteArray(), QString::fromLatin1(raw));
        return m_names.back().second;
    }

    static void closeElement(std::vector<LayoutResourceReader::Node> &open,
                             std::optional<LayoutResourceReader::Node> &root,
                             LayoutResourceReader::Node &&done)
    {
        if (open.empty()) {
            root = std::move(done);
        } else {
            open.back().children.push_back(std::move(done));
        }
    }
};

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
    if (std::optional<Node> root = PlainXmlScanner(xml).scan()) {
        return root;
    }
    return parseGeneral(xml, error);
}

std::optional<LayoutResourceReader::Node> LayoutResourceReader::parseGeneral(const QByteArray &xml,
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

std::optional<std::shared_ptr<CATemplateFormat>>
LayoutResourceReader::findLayout(const QByteArray &xml, documentType type,
                                 const QString &manufacturer, const QString &ID)
{
    std::vector<QByteArrayView> entries;
    if (!PlainXmlScanner(xml, &entries).scan()) {
        return std::nullopt;
    }
    // A value is the whole text of its element here, so an entry holding it holds it between
    // ">" and "<"; only such entries are read, and their values are then compared.
    const QByteArray wantedID = '>' + ID.toUtf8() + '<';
    const QByteArray wantedMaker = '>' + manufacturer.toUtf8() + '<';
    for (const QByteArrayView entry : entries) {
        if ((!ID.isEmpty() && !entry.contains(wantedID)) ||
            (!manufacturer.isEmpty() && !entry.contains(wantedMaker))) {
            continue;
        }
        const std::optional<Node> node = PlainXmlScanner(entry).scan();
        if (!node) {
            return std::nullopt;
        }
        if (!node->hasContent) {
            continue;
        }
        try {
            std::shared_ptr<CATemplateFormat> layout = readLayout(*node, type);
            if (layout->Manufacturer() == manufacturer && layout->ID() == ID) {
                return layout;
            }
        } catch (const Refused &) {
            // Reported when the whole list is read.
        }
    }
    return std::shared_ptr<CATemplateFormat>();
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
