#include "RtfCodec.h"

#include "PostScriptFontName.h"
#include "TextEncoding.h"

#include <QColor>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace lw::RtfCodec {

namespace {

using Attributes = AttributedString::Attributes;

// Code page 1252 between 0x80 and 0x9F; the five unassigned bytes map to the C1 controls.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t cp1252ToUnicode(uchar b)
{
    return b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b);
}

// The code-page 1252 byte of a character, -1 when it has none.
int unicodeToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

int twips(double points)
{
    return int(std::lround(std::clamp(points, -1.0e6, 1.0e6) * 20.0));
}

QRgb rgbOf(const QVariant &v)
{
    const QColor c = v.value<QColor>().toRgb();
    return qRgb(c.red(), c.green(), c.blue());
}

bool isColor(const QVariant &v)
{
    return v.typeId() == QMetaType::QColor && v.value<QColor>().isValid();
}

// ---------------------------------------------------------------------------------------------
// Writing

// The character properties the writer tracks; -1 marks "not yet written".
struct WriterFormat {
    int font = -1;
    int fontSize = -1; // half points
    bool bold = false;
    bool italic = false;
    int underline = 0;
    bool strike = false;
    int strokeWidth = 0; // twentieths of the stroke width
    int strokeColor = 0;
    int foreground = 0;
    int background = 0;
    int kern = 0;     // twips
    int baseline = 0; // half points
    int superscript = 0;
};

class Writer
{
public:
    QByteArray write(const AttributedString &string)
    {
        collectTables(string);
        m_out = "{\\rtf1\\ansi\\ansicpg1252\\uc0";
        if (!m_fonts.isEmpty()) {
            m_out += "\\deff0\n{\\fonttbl";
            for (qsizetype i = 0; i < m_fonts.size(); ++i) {
                word("f", int(i));
                word("fnil");
                word("fcharset", 0);
                for (QChar c : m_fonts[i]) {
                    if (c != u';' && c != u'{' && c != u'}' && c != u'\\') {
                        character(c.unicode());
                    }
                }
                m_out += ';';
                m_needDelimiter = false;
            }
            m_out += '}';
        }
        if (!m_colors.isEmpty()) {
            m_out += "\n{\\colortbl;";
            for (QRgb c : m_colors) {
                m_out += "\\red" + QByteArray::number(qRed(c)) + "\\green" +
                         QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c)) +
                         ';';
            }
            m_out += '}';
        }
        m_out += '\n';
        m_needDelimiter = false;
        body(string);
        m_out += "}";
        return m_out;
    }

private:
    void collectTables(const AttributedString &string)
    {
        for (const AttributedString::Run &run : string.runs()) {
            const QVariant font = run.attributes.value(TextAttribute::Font);
            if (font.typeId() == QMetaType::QFont) {
                const QString name = PostScriptFontName::fromFont(font.value<QFont>());
                if (!m_fonts.contains(name)) {
                    m_fonts.append(name);
                }
            }
            for (const QString &key :
                 {TextAttribute::ForegroundColor, TextAttribute::BackgroundColor,
                  TextAttribute::StrokeColor}) {
                const QVariant c = run.attributes.value(key);
                if (isColor(c) && !m_colors.contains(rgbOf(c))) {
                    m_colors.append(rgbOf(c));
                }
            }
        }
    }

    void word(const char *w)
    {
        m_out += '\\';
        m_out += w;
        m_needDelimiter = true;
    }

    void word(const char *w, int n)
    {
        m_out += '\\';
        m_out += w;
        m_out += QByteArray::number(n);
        m_needDelimiter = true;
    }

    void raw(char c)
    {
        if (m_needDelimiter) {
            m_out += ' ';
            m_needDelimiter = false;
        }
        m_out += c;
    }

    void character(char16_t c)
    {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            m_out += '\\';
            m_out += char(c);
            m_needDelimiter = false;
            return;
        case u'\t':
            word("tab");
            return;
        case u'\n':
            m_out += "\\\n";
            m_needDelimiter = false;
            return;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            raw(char(c));
            return;
        }
        const int b = c >= 0x20 ? unicodeToCp1252(c) : -1;
        if (b >= 0x80) {
            m_out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            m_needDelimiter = false;
            return;
        }
        word("u", c > 0x7FFF ? int(c) - 0x10000 : int(c));
    }

    WriterFormat formatOf(const Attributes &a) const
    {
        WriterFormat f = m_current;
        const QVariant font = a.value(TextAttribute::Font);
        if (font.typeId() == QMetaType::QFont) {
            const QFont qf = font.value<QFont>();
            f.font = int(m_fonts.indexOf(PostScriptFontName::fromFont(qf)));
            f.fontSize = int(std::lround(std::clamp(qf.pointSizeF(), 0.5, 10000.0) * 2.0));
            f.bold = qf.weight() >= QFont::Bold;
            f.italic = qf.italic();
        }
        auto colorIndex = [&](const QString &key) {
            const QVariant c = a.value(key);
            return isColor(c) ? int(m_colors.indexOf(rgbOf(c))) + 1 : 0;
        };
        f.foreground = colorIndex(TextAttribute::ForegroundColor);
        f.background = colorIndex(TextAttribute::BackgroundColor);
        f.strokeColor = colorIndex(TextAttribute::StrokeColor);
        f.underline = a.value(TextAttribute::Underline).toInt();
        f.strike = a.value(TextAttribute::Strikethrough).toInt() != 0;
        f.strokeWidth = twips(a.value(TextAttribute::StrokeWidth).toDouble());
        f.kern = twips(a.value(TextAttribute::Kern).toDouble());
        f.baseline = int(std::lround(
            std::clamp(a.value(TextAttribute::BaselineOffset).toDouble(), -1.0e6, 1.0e6) * 2.0));
        const int super = a.value(TextAttribute::Superscript).toInt();
        f.superscript = super > 0 ? 1 : super < 0 ? -1 : 0;
        return f;
    }

    void switchTo(const WriterFormat &f)
    {
        WriterFormat &c = m_current;
        if (f.font != c.font && f.font >= 0) {
            word("f", f.font);
        }
        if (f.fontSize != c.fontSize && f.fontSize >= 0) {
            word("fs", f.fontSize);
        }
        if (f.bold != c.bold) {
            f.bold ? word("b") : word("b", 0);
        }
        if (f.italic != c.italic) {
            f.italic ? word("i") : word("i", 0);
        }
        if (f.underline != c.underline) {
            switch (f.underline) {
            case 0:
                word("ulnone");
                break;
            case 2:
                word("ulth");
                break;
            case 9:
                word("uldb");
                break;
            default:
                word("ul");
                break;
            }
        }
        if (f.strike != c.strike) {
            f.strike ? word("strike") : word("strike", 0);
        }
        if (f.strokeWidth != c.strokeWidth) {
            f.strokeWidth > 0 ? word("outl") : word("outl", 0);
            word("strokewidth", f.strokeWidth);
        }
        if (f.strokeColor != c.strokeColor) {
            word("strokec", f.strokeColor);
        }
        if (f.foreground != c.foreground) {
            word("cf", f.foreground);
        }
        if (f.background != c.background) {
            word("cb", f.background);
        }
        if (f.kern != c.kern) {
            word("expnd", int(std::lround(f.kern / 5.0)));
            word("expndtw", f.kern);
        }
        if (f.baseline != c.baseline) {
            f.baseline >= 0 ? word("up", f.baseline) : word("dn", -f.baseline);
        }
        if (f.superscript != c.superscript) {
            f.superscript > 0   ? word("super")
            : f.superscript < 0 ? word("sub")
                                : word("nosupersub");
        }
        m_current = f;
    }

    void paragraph(const std::optional<ParagraphStyle> &style)
    {
        word("pard");
        if (!style) {
            return;
        }
        const ParagraphStyle &s = *style;
        for (const ParagraphStyle::TabStop &tab : s.tabStops) {
            switch (tab.type) {
            case ParagraphStyle::TabStop::RightTab:
                word("tqr");
                break;
            case ParagraphStyle::TabStop::CenterTab:
                word("tqc");
                break;
            case ParagraphStyle::TabStop::DecimalTab:
                word("tqdec");
                break;
            default:
                break;
            }
            word("tx", twips(tab.location));
        }
        const int li = twips(s.headIndent);
        const int fi = twips(s.firstLineHeadIndent) - li;
        const int ri = s.tailIndent < 0 ? twips(-s.tailIndent) : 0;
        const std::pair<const char *, int> lengths[] = {
            {"li", li},
            {"fi", fi},
            {"ri", ri},
            {"sb", twips(s.paragraphSpacingBefore)},
            {"sa", twips(s.paragraphSpacing)},
        };
        for (const auto &[w, n] : lengths) {
            if (n != 0) {
                word(w, n);
            }
        }
        if (s.lineHeightMultiple != 0) {
            word("sl", int(std::lround(std::clamp(s.lineHeightMultiple, -1.0e4, 1.0e4) * 240)));
            word("slmult", 1);
        }
        if (twips(s.lineSpacing) != 0) {
            word("slleading", twips(s.lineSpacing));
        }
        if (twips(s.minimumLineHeight) != 0) {
            word("slminimum", twips(s.minimumLineHeight));
        }
        if (twips(s.maximumLineHeight) != 0) {
            word("slmaximum", twips(s.maximumLineHeight));
        }
        switch (s.alignment) {
        case ParagraphStyle::Left:
            word("ql");
            break;
        case ParagraphStyle::Right:
            word("qr");
            break;
        case ParagraphStyle::Center:
            word("qc");
            break;
        case ParagraphStyle::Justified:
            word("qj");
            break;
        default:
            break;
        }
    }

    void body(const AttributedString &string)
    {
        const QString &text = string.text();
        const QList<AttributedString::Run> runs = string.runs();
        qsizetype run = 0;
        qsizetype runStart = 0;
        qsizetype pos = 0;
        bool first = true;
        std::optional<ParagraphStyle> previous;
        while (pos < text.size()) {
            const qsizetype newline = text.indexOf(u'\n', pos);
            const qsizetype end = newline < 0 ? text.size() : newline + 1;
            while (runStart + runs[run].length <= pos) {
                runStart += runs[run].length;
                ++run;
            }
            std::optional<ParagraphStyle> style;
            const QVariant p = runs[run].attributes.value(TextAttribute::Paragraph);
            if (p.metaType() == QMetaType::fromType<ParagraphStyle>()) {
                style = p.value<ParagraphStyle>();
            }
            if (first || style != previous) {
                paragraph(style);
                previous = style;
                first = false;
            }
            while (pos < end) {
                while (runStart + runs[run].length <= pos) {
                    runStart += runs[run].length;
                    ++run;
                }
                switchTo(formatOf(runs[run].attributes));
                const qsizetype segmentEnd = std::min(end, runStart + runs[run].length);
                for (; pos < segmentEnd; ++pos) {
                    character(text[pos].unicode());
                }
            }
        }
    }

    QByteArray m_out;
    bool m_needDelimiter = false;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    WriterFormat m_current;
};

// ---------------------------------------------------------------------------------------------
// Reading

constexpr int MaxGroupDepth = 256;

struct CharState {
    int font = -1; // -1: the default font
    int fontSize = 24;
    bool bold = false;
    bool italic = false;
    int underline = 0;
    bool strike = false;
    bool outline = false;
    int strokeWidth = 0;
    int strokeColor = 0;
    int foreground = 0;
    int background = 0;
    int kern = 0;
    int baseline = 0;
    int superscript = 0;
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int alignment = ParagraphStyle::Natural;
    int li = 0;
    int fi = 0;
    int ri = 0;
    int sb = 0;
    int sa = 0;
    int sl = 0;
    bool slmult = false;
    int slleading = 0;
    int slminimum = 0;
    int slmaximum = 0;
    int pendingTabType = ParagraphStyle::TabStop::LeftTab;
    QList<ParagraphStyle::TabStop> tabs;
    bool operator==(const ParaState &) const = default;
};

enum class Destination { Text, FontTable, ColorTable, Skip };

struct Group {
    CharState chr;
    ParaState para;
    Destination dest = Destination::Text;
    int unicodeSkip = 1;
    bool attachment = false; // a picture group: its placeholder character follows it
};

struct FontEntry {
    QString name;
    int charset = 0;
};

struct CharRun {
    qsizetype length;
    CharState state;
};

struct Paragraph {
    qsizetype start;
    qsizetype end;
    ParaState state;
};

int codePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 204:
        return 1251;
    case 238:
        return 1250;
    default:
        return documentCodePage;
    }
}

quint32 encodingOfCodePage(int codePage)
{
    switch (codePage) {
    case 10000:
        return TextEncoding::MacOSRoman;
    case 932:
        return TextEncoding::ShiftJIS;
    case 1250:
        return TextEncoding::WindowsCP1250;
    case 1251:
        return TextEncoding::WindowsCP1251;
    case 1253:
        return TextEncoding::WindowsCP1253;
    case 1254:
        return TextEncoding::WindowsCP1254;
    default:
        return TextEncoding::WindowsCP1252;
    }
}

bool isSkippedDestination(const QByteArray &w)
{
    static const QList<QByteArray> words = {"stylesheet",
                                            "info",
                                            "pict",
                                            "object",
                                            "header",
                                            "headerl",
                                            "headerr",
                                            "headerf",
                                            "footer",
                                            "footerl",
                                            "footerr",
                                            "footerf",
                                            "footnote",
                                            "listtable",
                                            "listoverridetable",
                                            "rsidtbl",
                                            "generator",
                                            "xmlnstbl",
                                            "themedata",
                                            "colorschememapping",
                                            "datastore",
                                            "latentstyles",
                                            "fldinst",
                                            "bkmkstart",
                                            "bkmkend",
                                            "filetbl",
                                            "revtbl",
                                            "pgdsctbl",
                                            "author",
                                            "operator",
                                            "title",
                                            "comment",
                                            "annotation",
                                            "atnid",
                                            "atnauthor",
                                            "shppict",
                                            "nonshppict",
                                            "pn",
                                            "private",
                                            "txe",
                                            "xe",
                                            "tc"};
    return words.contains(w);
}

class Reader
{
public:
    std::optional<AttributedString> read(const QByteArray &rtf, QString *error)
    {
        qsizetype at = 0;
        while (at < rtf.size() && std::isspace(uchar(rtf[at]))) {
            ++at;
        }
        if (!rtf.mid(at, 5).startsWith("{\\rtf")) {
            return failed(error, QStringLiteral("not RTF"));
        }
        m_data = rtf;
        m_at = at;
        if (!parse()) {
            return failed(error, m_error);
        }
        flushBytes();
        if (m_paragraphStart < m_text.size()) {
            m_paragraphs.append({m_paragraphStart, m_text.size(), m_lastTextPara});
        }
        return build();
    }

private:
    static std::optional<AttributedString> failed(QString *error, const QString &message)
    {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    }

    Group &group() { return m_groups.last(); }

    bool parse()
    {
        while (m_at < m_data.size()) {
            const char c = m_data[m_at];
            if (c == '{') {
                ++m_at;
                flushBytes();
                m_skip = 0;
                if (m_groups.size() >= MaxGroupDepth) {
                    m_error = QStringLiteral("RTF groups nested too deeply");
                    return false;
                }
                Group g = m_groups.isEmpty() ? Group() : group();
                g.attachment = false;
                m_groups.append(g);
            } else if (c == '}') {
                ++m_at;
                flushBytes();
                m_skip = 0;
                if (m_groups.isEmpty()) {
                    return true;
                }
                closeGroup();
                if (m_groups.isEmpty()) {
                    return true; // end of the document
                }
            } else if (c == '\\') {
                ++m_at;
                control();
            } else if (c == '\r' || c == '\n' || c == '\0') {
                ++m_at;
            } else {
                ++m_at;
                if (m_groups.isEmpty()) {
                    continue;
                }
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                textByte(uchar(c));
            }
        }
        return true; // unbalanced braces: take what was read
    }

    void closeGroup()
    {
        const Group closing = m_groups.takeLast();
        if (closing.dest == Destination::FontTable && !m_fontName.isEmpty()) {
            commitFont();
        }
        if (closing.attachment) {
            m_attachmentPending = true;
        }
    }

    void commitFont()
    {
        if (m_fontNumber >= 0 && !m_fonts.contains(m_fontNumber)) {
            m_fonts.insert(m_fontNumber, FontEntry{m_fontName.trimmed(), m_fontCharset});
        }
        m_fontName.clear();
    }

    void textByte(uchar b)
    {
        const Destination dest = group().dest;
        if (dest == Destination::Skip) {
            return;
        }
        if (b == ';' && dest != Destination::Text) {
            flushBytes();
            if (dest == Destination::FontTable) {
                commitFont();
            } else {
                m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                    ? QColor()
                                    : QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                             std::clamp(m_blue, 0, 255)));
                m_red = m_green = m_blue = -1;
            }
            return;
        }
        if (dest == Destination::ColorTable) {
            return;
        }
        if (b == '\t') {
            flushBytes();
            put(u'\t');
            return;
        }
        if (b < 0x20) {
            return;
        }
        m_bytes.append(char(b));
    }

    int currentCodePage()
    {
        if (group().dest == Destination::Text) {
            const int font = group().chr.font >= 0 ? group().chr.font : m_defaultFont;
            if (auto it = m_fonts.constFind(font); it != m_fonts.cend()) {
                return codePageOfCharset(it->charset, m_codePage);
            }
        } else if (group().dest == Destination::FontTable) {
            return codePageOfCharset(m_fontCharset, m_codePage);
        }
        return m_codePage;
    }

    // Decodes the bytes gathered since the last control word in the code page in force.
    void flushBytes()
    {
        if (m_bytes.isEmpty() || m_groups.isEmpty()) {
            m_bytes.clear();
            return;
        }
        const int codePage = currentCodePage();
        QString decoded;
        if (codePage == 1252) {
            decoded.reserve(m_bytes.size());
            for (char b : std::as_const(m_bytes)) {
                decoded.append(QChar(cp1252ToUnicode(uchar(b))));
            }
        } else {
            decoded = TextEncoding::decode(m_bytes, encodingOfCodePage(codePage));
        }
        m_bytes.clear();
        for (QChar ch : std::as_const(decoded)) {
            put(ch.unicode());
        }
    }

    void put(char16_t c)
    {
        switch (group().dest) {
        case Destination::Text:
            break;
        case Destination::FontTable:
            m_fontName.append(QChar(c));
            return;
        default:
            return;
        }
        if (m_attachmentPending) {
            m_attachmentPending = false;
            c = 0xFFFC; // the placeholder of the picture that was skipped
        }
        m_text.append(QChar(c));
        m_lastTextPara = group().para;
        const CharState &state = group().chr;
        if (!m_runs.isEmpty() && m_runs.last().state == state) {
            ++m_runs.last().length;
        } else {
            m_runs.append({1, state});
        }
        if (c == u'\n') {
            m_paragraphs.append({m_paragraphStart, m_text.size(), group().para});
            m_paragraphStart = m_text.size();
        }
    }

    void control()
    {
        if (m_at >= m_data.size()) {
            return;
        }
        const char c = m_data[m_at];
        if (!std::isalpha(uchar(c))) {
            ++m_at;
            symbol(c);
            return;
        }
        const qsizetype start = m_at;
        while (m_at < m_data.size() && std::isalpha(uchar(m_data[m_at])) && m_at - start < 32) {
            ++m_at;
        }
        const QByteArray word = m_data.mid(start, m_at - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (m_at < m_data.size() && m_data[m_at] == '-' && m_at + 1 < m_data.size() &&
            std::isdigit(uchar(m_data[m_at + 1]))) {
            negative = true;
            ++m_at;
        }
        int digits = 0;
        while (m_at < m_data.size() && std::isdigit(uchar(m_data[m_at]))) {
            if (digits++ < 10) {
                param = param * 10 + (m_data[m_at] - '0');
            }
            ++m_at;
            hasParam = true;
        }
        if (m_at < m_data.size() && m_data[m_at] == ' ') {
            ++m_at;
        }
        if (m_groups.isEmpty()) {
            return;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        param = std::clamp<qint64>(negative ? -param : param, INT_MIN, INT_MAX);
        flushBytes();
        controlWord(word, hasParam, int(param));
    }

    void symbol(char c)
    {
        if (m_groups.isEmpty()) {
            return;
        }
        if (c == '\'') {
            // Two hex digits; both are consumed even when a fallback character is skipped.
            if (m_at + 2 > m_data.size() || !std::isxdigit(uchar(m_data[m_at])) ||
                !std::isxdigit(uchar(m_data[m_at + 1]))) {
                return;
            }
            const uint b = m_data.mid(m_at, 2).toUInt(nullptr, 16);
            m_at += 2;
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            textByte(uchar(b));
            return;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        flushBytes();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            put(char16_t(c));
            break;
        case '~':
            put(0x00A0);
            break;
        case '_':
            put(0x2011);
            break;
        case '-':
            put(0x00AD);
            break;
        case '\n':
        case '\r':
            paragraphBreak();
            break;
        case '*':
            group().dest = Destination::Skip;
            break;
        default:
            break;
        }
    }

    void paragraphBreak()
    {
        if (group().dest == Destination::Text) {
            put(u'\n');
        }
    }

    void controlWord(const QByteArray &w, bool hasParam, int n)
    {
        Group &g = group();
        if (w == "bin") {
            // Raw bytes follow; they are never text of ours.
            m_at = std::min<qsizetype>(m_data.size(), m_at + std::max(n, 0));
            return;
        }
        if (g.dest == Destination::Skip) {
            return;
        }
        CharState &chr = g.chr;
        ParaState &para = g.para;
        const bool on = !hasParam || n != 0;

        // Destinations and document settings.
        if (w == "fonttbl") {
            g.dest = Destination::FontTable;
        } else if (w == "colortbl") {
            g.dest = Destination::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = -1;
        } else if (w == "NeXTGraphic") {
            g.dest = Destination::Skip;
            g.attachment = true;
        } else if (isSkippedDestination(w)) {
            g.dest = Destination::Skip;
        } else if (w == "ansi") {
            m_codePage = 1252;
        } else if (w == "mac") {
            m_codePage = 10000;
        } else if (w == "ansicpg" && hasParam) {
            m_codePage = n;
        } else if (w == "deff" && hasParam) {
            m_defaultFont = n;
        } else if (w == "uc" && hasParam) {
            g.unicodeSkip = std::clamp(n, 0, 16);
        } else if (w == "u" && hasParam) {
            put(char16_t(n < 0 ? n + 0x10000 : n));
            m_skip = g.unicodeSkip;
        } else if (g.dest == Destination::FontTable) {
            if (w == "f" && hasParam) {
                if (!m_fontName.isEmpty()) {
                    commitFont();
                }
                m_fontNumber = n;
                m_fontCharset = 0;
            } else if (w == "fcharset" && hasParam) {
                m_fontCharset = n;
            }
        } else if (g.dest == Destination::ColorTable) {
            if (w == "red") {
                m_red = n;
            } else if (w == "green") {
                m_green = n;
            } else if (w == "blue") {
                m_blue = n;
            }
        }
        // Characters.
        else if (w == "par" || w == "sect") {
            paragraphBreak();
        } else if (w == "line") {
            put(0x2028);
        } else if (w == "tab") {
            put(u'\t');
        } else if (w == "lquote") {
            put(0x2018);
        } else if (w == "rquote") {
            put(0x2019);
        } else if (w == "ldblquote") {
            put(0x201C);
        } else if (w == "rdblquote") {
            put(0x201D);
        } else if (w == "bullet") {
            put(0x2022);
        } else if (w == "endash") {
            put(0x2013);
        } else if (w == "emdash") {
            put(0x2014);
        } else if (w == "enspace") {
            put(0x2002);
        } else if (w == "emspace") {
            put(0x2003);
        }
        // Character formatting.
        else if (w == "plain") {
            chr = CharState();
        } else if (w == "f" && hasParam) {
            chr.font = n;
        } else if (w == "fs" && hasParam) {
            chr.fontSize = std::clamp(n, 1, 20000);
        } else if (w == "b") {
            chr.bold = on;
        } else if (w == "i") {
            chr.italic = on;
        } else if (w == "ul" || w == "ulw" || w == "uld" || w == "uldash") {
            chr.underline = on ? 1 : 0;
        } else if (w == "ulth") {
            chr.underline = on ? 2 : 0;
        } else if (w == "uldb") {
            chr.underline = on ? 9 : 0;
        } else if (w == "ulnone") {
            chr.underline = 0;
        } else if (w == "strike" || w == "striked") {
            chr.strike = on;
        } else if (w == "outl") {
            chr.outline = on;
        } else if (w == "strokewidth") {
            chr.strokeWidth = n;
        } else if (w == "strokec") {
            chr.strokeColor = n;
        } else if (w == "cf") {
            chr.foreground = n;
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            chr.background = n;
        } else if (w == "expnd") {
            chr.kern = int(std::clamp<qint64>(qint64(n) * 5, INT_MIN, INT_MAX));
        } else if (w == "expndtw") {
            chr.kern = n;
        } else if (w == "up") {
            chr.baseline = hasParam ? n : 6;
        } else if (w == "dn") {
            chr.baseline = hasParam ? (n == INT_MIN ? INT_MAX : -n) : -6;
        } else if (w == "super") {
            chr.superscript = 1;
        } else if (w == "sub") {
            chr.superscript = -1;
        } else if (w == "nosupersub") {
            chr.superscript = 0;
        }
        // Paragraph formatting.
        else if (w == "pard") {
            para = ParaState();
        } else if (w == "ql") {
            para.alignment = ParagraphStyle::Left;
        } else if (w == "qr") {
            para.alignment = ParagraphStyle::Right;
        } else if (w == "qc") {
            para.alignment = ParagraphStyle::Center;
        } else if (w == "qj") {
            para.alignment = ParagraphStyle::Justified;
        } else if (w == "li") {
            para.li = n;
        } else if (w == "fi") {
            para.fi = n;
        } else if (w == "ri") {
            para.ri = n;
        } else if (w == "sb") {
            para.sb = n;
        } else if (w == "sa") {
            para.sa = n;
        } else if (w == "sl") {
            para.sl = n;
        } else if (w == "slmult") {
            para.slmult = on;
        } else if (w == "slleading") {
            para.slleading = n;
        } else if (w == "slminimum") {
            para.slminimum = n;
        } else if (w == "slmaximum") {
            para.slmaximum = n;
        } else if (w == "tqr") {
            para.pendingTabType = ParagraphStyle::TabStop::RightTab;
        } else if (w == "tqc") {
            para.pendingTabType = ParagraphStyle::TabStop::CenterTab;
        } else if (w == "tqdec") {
            para.pendingTabType = ParagraphStyle::TabStop::DecimalTab;
        } else if ((w == "tx" || w == "tb") && hasParam) {
            if (para.tabs.size() < 1000) {
                para.tabs.append({n / 20.0, para.pendingTabType, {}});
            }
            para.pendingTabType = ParagraphStyle::TabStop::LeftTab;
        }
    }

    Attributes charAttributes(const CharState &c)
    {
        for (const auto &[state, attributes] : m_charCache) {
            if (state == c) {
                return attributes;
            }
        }
        Attributes a;
        const int fontNumber = c.font >= 0 ? c.font : m_defaultFont;
        QString name = m_fonts.value(fontNumber).name;
        if (name.isEmpty()) {
            name = QStringLiteral("Helvetica");
        }
        QFont font = PostScriptFontName::toFont(name, c.fontSize / 2.0);
        if (c.bold && font.weight() < QFont::Bold) {
            font.setWeight(QFont::Bold);
        }
        if (c.italic) {
            font.setItalic(true);
        }
        a.insert(TextAttribute::Font, font);
        auto color = [&](const QString &key, int index) {
            if (index > 0 && index < m_colors.size() && m_colors[index].isValid()) {
                a.insert(key, m_colors[index]);
            }
        };
        color(TextAttribute::ForegroundColor, c.foreground);
        color(TextAttribute::BackgroundColor, c.background);
        color(TextAttribute::StrokeColor, c.strokeColor);
        if (c.underline != 0) {
            a.insert(TextAttribute::Underline, c.underline);
        }
        if (c.strike) {
            a.insert(TextAttribute::Strikethrough, 1);
        }
        if (c.strokeWidth != 0) {
            a.insert(TextAttribute::StrokeWidth, c.strokeWidth / 20.0);
        } else if (c.outline) {
            a.insert(TextAttribute::StrokeWidth, 3.0);
        }
        if (c.kern != 0) {
            a.insert(TextAttribute::Kern, c.kern / 20.0);
        }
        if (c.baseline != 0) {
            a.insert(TextAttribute::BaselineOffset, c.baseline / 2.0);
        }
        if (c.superscript != 0) {
            a.insert(TextAttribute::Superscript, c.superscript);
        }
        m_charCache.append({c, a});
        return a;
    }

    static std::optional<ParagraphStyle> paragraphStyle(const ParaState &p)
    {
        if (p == ParaState()) {
            return std::nullopt; // a bare \pard
        }
        ParagraphStyle s;
        s.tabStops = p.tabs;
        s.alignment = p.alignment;
        s.headIndent = p.li / 20.0;
        s.firstLineHeadIndent = (double(p.li) + p.fi) / 20.0;
        s.tailIndent = p.ri != 0 ? -p.ri / 20.0 : 0.0;
        s.paragraphSpacingBefore = p.sb / 20.0;
        s.paragraphSpacing = p.sa / 20.0;
        if (p.sl != 0) {
            if (p.slmult) {
                s.lineHeightMultiple = p.sl / 240.0;
            } else if (p.sl > 0) {
                s.minimumLineHeight = p.sl / 20.0;
            } else {
                s.minimumLineHeight = s.maximumLineHeight = -(p.sl / 20.0);
            }
        }
        if (p.slleading != 0) {
            s.lineSpacing = p.slleading / 20.0;
        }
        if (p.slminimum != 0) {
            s.minimumLineHeight = p.slminimum / 20.0;
        }
        if (p.slmaximum != 0) {
            s.maximumLineHeight = p.slmaximum / 20.0;
        }
        return s;
    }

    std::optional<ParagraphStyle> paragraphStyleCached(const ParaState &p)
    {
        for (const auto &[state, style] : m_paraCache) {
            if (state == p) {
                return style;
            }
        }
        const std::optional<ParagraphStyle> style = paragraphStyle(p);
        m_paraCache.append({p, style});
        return style;
    }

    AttributedString build()
    {
        // Character runs split at paragraph ends, each segment with its paragraph's style.
        QList<AttributedString::Run> runs;
        qsizetype paragraph = 0;
        qsizetype pos = 0;
        for (const CharRun &run : std::as_const(m_runs)) {
            const Attributes chars = charAttributes(run.state);
            qsizetype left = run.length;
            while (left > 0) {
                while (paragraph < m_paragraphs.size() && m_paragraphs[paragraph].end <= pos) {
                    ++paragraph;
                }
                qsizetype segment = left;
                Attributes a = chars;
                if (paragraph < m_paragraphs.size()) {
                    segment = std::min(segment, m_paragraphs[paragraph].end - pos);
                    if (const std::optional<ParagraphStyle> style =
                            paragraphStyleCached(m_paragraphs[paragraph].state)) {
                        a.insert(TextAttribute::Paragraph, QVariant::fromValue(*style));
                    }
                }
                runs.append({segment, a});
                pos += segment;
                left -= segment;
            }
        }
        return AttributedString::fromRuns(m_text, runs);
    }

    QByteArray m_data;
    qsizetype m_at = 0;
    QString m_error;
    QList<Group> m_groups;
    int m_skip = 0; // fallback characters still to skip after \uN
    int m_codePage = 1252;
    int m_defaultFont = 0;
    QByteArray m_bytes; // text bytes not yet decoded

    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    bool m_attachmentPending = false;

    QString m_text;
    QList<CharRun> m_runs;
    QList<Paragraph> m_paragraphs;
    qsizetype m_paragraphStart = 0;
    ParaState m_lastTextPara; // for a last paragraph without \par
    QList<std::pair<CharState, Attributes>> m_charCache;
    QList<std::pair<ParaState, std::optional<ParagraphStyle>>> m_paraCache;
};

} // namespace

QByteArray toRtf(const AttributedString &string)
{
    return Writer().write(string);
}

std::optional<AttributedString> fromRtf(const QByteArray &rtf, QString *error)
{
    return Reader().read(rtf, error);
}

QByteArray toRtfd(const AttributedString &string)
{
    return toRtf(string);
}

std::optional<AttributedString> fromRtfd(const QByteArray &data, QString *error)
{
    if (data.startsWith("rtfd")) {
        const qsizetype start = data.indexOf("{\\rtf");
        if (start < 0) {
            if (error) {
                *error = QStringLiteral("RTFD container without RTF");
            }
            return std::nullopt;
        }
        return fromRtf(data.mid(start), error);
    }
    return fromRtf(data, error);
}

} // namespace lw::RtfCodec
