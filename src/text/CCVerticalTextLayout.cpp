#include "CCVerticalTextLayout.h"

#include "MissingGlyphReport.h"
#include "TextFormats.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace lw {

namespace {

// How far a glyph may reach past the frame and still count as inside it (points).
constexpr double kFitTolerance = 1.0e-3;

bool isParagraphEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

} // namespace

void CCVerticalTextLayout::setText(const AttributedString &text)
{
    m_text = text;
    m_laidOutSize = QSizeF(-1.0, -1.0);
    m_glyphs.clear();
    m_columns.clear();
    m_visibleLength = 0;
}

void CCVerticalTextLayout::layout(QSizeF size)
{
    if (size == m_laidOutSize) {
        return;
    }
    m_laidOutSize = size;
    m_glyphs.clear();
    m_columns.clear();
    m_visibleLength = 0;

    const QString string = m_text.text();
    MissingGlyphReport::noteDrawnText(string);
    const double height = size.height();
    double right = size.width();

    // The column being filled: its glyphs (x still unknown), width and characters.
    std::vector<Glyph> pending;
    std::vector<double> widths; // each pending glyph's advance, to centre it
    double columnWidth = 0.0;
    double y = 0.0;
    qsizetype columnEnd = 0;

    // Places the pending column left of the ones before it; false when it does not fit.
    auto closeColumn = [&]() {
        const double left = right - columnWidth;
        if (left < -kFitTolerance) {
            return false;
        }
        const int column = int(m_columns.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            Glyph g = pending[i];
            g.column = column;
            const double x = left + (columnWidth - widths[i]) * 0.5;
            g.box = QRectF(left, g.box.top(), columnWidth, g.box.height());
            g.baseline.setX(x);
            m_glyphs.push_back(g);
        }
        m_columns.push_back(QRectF(left, 0.0, columnWidth, std::max(0.0, height)));
        right = left;
        m_visibleLength = columnEnd;
        pending.clear();
        widths.clear();
        columnWidth = 0.0;
        y = 0.0;
        return true;
    };

    for (qsizetype i = 0; i < string.size();) {
        const QFont font = TextFormats::fontOf(m_text.attributesAt(i));
        const double lineHeight = TextFormats::defaultLineHeight(font);
        const QChar c = string[i];
        if (isParagraphEnd(c)) {
            const int length =
                c == QLatin1Char('\r') && i + 1 < string.size() && string[i + 1] == QLatin1Char('\n')
                    ? 2
                    : 1;
            columnWidth = std::max(columnWidth, lineHeight);
            columnEnd = i + length;
            if (!closeColumn()) {
                return;
            }
            i += length;
            continue;
        }
        const int length = c.isHighSurrogate() && i + 1 < string.size() &&
                                   string[i + 1].isLowSurrogate()
                               ? 2
                               : 1;
        const double ascent = TextFormats::ascender(font);
        const double cell = ascent - TextFormats::descender(font);
        if (y + cell > height + kFitTolerance) {
            if (pending.empty() || !closeColumn()) {
                return; // not even one glyph fits a column, or no column is left
            }
        }
        Glyph g;
        g.index = i;
        g.length = length;
        g.box = QRectF(0.0, y, 0.0, cell);
        g.baseline = QPointF(0.0, y + ascent);
        pending.push_back(g);
        widths.push_back(TextFormats::stringWidth(string.mid(i, length), font));
        columnWidth = std::max(columnWidth, lineHeight);
        y += cell;
        i += length;
        columnEnd = i;
    }
    if (!pending.empty()) {
        closeColumn();
    }
    if (m_glyphs.empty() && string.isEmpty()) {
        m_visibleLength = 0;
    }
}

void CCVerticalTextLayout::draw(QPainter *painter, const QRectF &frame)
{
    layout(frame.size());
    m_needDrawSpecialDot = !allTextFits();
    if (!painter) {
        return;
    }
    const QString string = m_text.text();
    for (const Glyph &g : m_glyphs) {
        const AttributedString::Attributes attributes = m_text.attributesAt(g.index);
        QTextLayout layout(string.mid(g.index, g.length),
                           TextFormats::layoutFont(TextFormats::fontOf(attributes)),
                           TextFormats::layoutDevice());
        QTextCharFormat format = TextFormats::charFormat(attributes);
        if (!format.hasProperty(QTextFormat::ForegroundBrush)) {
            format.setForeground(QColor(Qt::black));
        }
        layout.setFormats({{0, int(g.length), format}});
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0.0, 0.0));
        layout.endLayout();
        if (!line.isValid()) {
            continue;
        }
        const QPointF origin = frame.topLeft() + g.baseline - QPointF(0.0, line.ascent());
        layout.draw(painter, origin);
    }
}

} // namespace lw
