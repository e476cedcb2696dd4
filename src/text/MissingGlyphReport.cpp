#include "MissingGlyphReport.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QTextLayout>

#include <algorithm>
#include <bitset>
#include <memory>

namespace lw {

namespace {

constexpr qsizetype kShownTextLength = 40;

thread_local MissingGlyphReport *t_current = nullptr;

// Characters judged so far: the Basic Multilingual Plane in two bit sets, the rest in a hash.
struct Verdicts {
    std::bitset<0x10000> known;
    std::bitset<0x10000> shown;
    QHash<char32_t, bool> astral;
};

Verdicts &verdicts()
{
    thread_local std::unique_ptr<Verdicts> v = std::make_unique<Verdicts>();
    return *v;
}

bool needsNoGlyph(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // a broken pair; nothing a font could fix
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        // The object replacement character stands for an attachment, not a glyph.
        return c == 0xFFFC;
    }
}

bool judge(char32_t c)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return true; // no fonts to ask
    }
    QTextLayout layout(QString::fromUcs4(&c, 1), QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) {
        return false;
    }
    for (const QGlyphRun &run : runs) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) { // .notdef: the box every font draws for what it lacks
                return false;
            }
        }
    }
    return true;
}

QString shortened(const QString &text)
{
    QString plain = text.simplified();
    if (plain.size() > kShownTextLength) {
        plain = plain.left(kShownTextLength - 1) + QChar(0x2026);
    }
    return plain;
}

} // namespace

MissingGlyphReport::MissingGlyphReport(bool publishWhenClosed)
    : m_outer(t_current), m_publishWhenClosed(publishWhenClosed)
{
    t_current = this;
}

MissingGlyphReport::~MissingGlyphReport()
{
    t_current = m_outer;
    if (m_publishWhenClosed) {
        publish();
    }
    if (m_outer) {
        for (const QString &text : std::as_const(m_texts)) {
            m_outer->add(text);
        }
    }
}

QString MissingGlyphReport::message() const
{
    if (m_texts.isEmpty()) {
        return QString();
    }
    QStringList quoted;
    for (const QString &text : m_texts) {
        quoted.append(QLatin1Char('"') + shortened(text) + QLatin1Char('"'));
    }
    return QStringLiteral("No installed font has some characters of %1; they print as empty "
                          "boxes. Install a font that covers them.")
        .arg(quoted.join(QStringLiteral(", ")));
}

bool MissingGlyphReport::publish()
{
    if (m_outer || m_published || m_texts.isEmpty()) {
        return false;
    }
    m_published = true;
    qWarning("%s", qUtf8Printable(message()));
    return true;
}

void MissingGlyphReport::add(const QString &text)
{
    if (!m_texts.contains(text)) {
        m_texts.append(text);
    }
}

void MissingGlyphReport::noteDrawnText(const QString &text)
{
    MissingGlyphReport *report = t_current;
    if (!report || text.isEmpty()) {
        return;
    }
    // Most drawn texts are plain ASCII letters and signs: one quick pass tells.
    if (std::all_of(text.cbegin(), text.cend(),
                    [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; })) {
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!isShown(c)) {
            report->add(text);
            return;
        }
    }
}

bool MissingGlyphReport::isShown(char32_t c)
{
    // Plain ASCII letters and signs: every text font has them.
    if (c >= 0x20 && c < 0x7F) {
        return true;
    }
    Verdicts &v = verdicts();
    if (c < 0x10000) {
        if (!v.known.test(c)) {
            v.shown.set(c, needsNoGlyph(c) || judge(c));
            v.known.set(c);
        }
        return v.shown.test(c);
    }
    if (const auto it = v.astral.constFind(c); it != v.astral.cend()) {
        return it.value();
    }
    const bool shown = needsNoGlyph(c) || judge(c);
    v.astral.insert(c, shown);
    return shown;
}

} // namespace lw
