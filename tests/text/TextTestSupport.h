#pragma once
// Shared pieces of the text engine's tests: the bundled DejaVu fonts, attributed strings in
// them, and measurements taken through Qt's own font metrics (at 72 dpi, so that one unit is
// one point) to judge the layout against.

#include "AttributedString.h"
#include "ParagraphStyle.h"
#include "TextContainer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <ostream>

// Readable failure messages.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s;
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << l.join(QStringLiteral("|"));
}
inline void PrintTo(const QFont &f, std::ostream *os)
{
    *os << f.toString();
}

namespace lw {
inline void PrintTo(const AttributedString::Range &r, std::ostream *os)
{
    *os << '{' << r.location << ", " << r.length << '}';
}
inline void PrintTo(const AttributedString &s, std::ostream *os)
{
    *os << s.text();
    for (const AttributedString::Run &r : s.runs()) {
        *os << " [" << r.length << ':';
        for (auto it = r.attributes.cbegin(); it != r.attributes.cend(); ++it) {
            *os << ' ' << it.key().toStdString();
        }
        *os << ']';
    }
}
} // namespace lw

namespace lwtest {

inline QFont dejaVu(double size = 12.0, const QString &family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
    font.setPointSizeF(size);
    return font;
}

inline lw::AttributedString::Attributes fontAttributes(const QFont &font = dejaVu())
{
    return {{lw::TextAttribute::Font, font}};
}

inline lw::AttributedString::Attributes paragraphAttributes(const lw::ParagraphStyle &style,
                                                            const QFont &font = dejaVu())
{
    return {{lw::TextAttribute::Font, font},
            {lw::TextAttribute::Paragraph, QVariant::fromValue(style)}};
}

// Font metrics for a 72-dpi device, independent of the engine's own helpers.
inline QFontMetricsF metrics72(const QFont &font)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835); // 72.009 dpi, which Qt rounds to 72
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

inline double width72(const QString &text, const QFont &font = dejaVu())
{
    return metrics72(font).horizontalAdvance(text);
}

inline double lineHeight72(const QFont &font = dejaVu())
{
    const QFontMetricsF m = metrics72(font);
    return m.ascent() + m.descent() + m.leading();
}

// An editor that is nothing but a selection.
struct FakeEditor : lw::TextView {
    lw::AttributedString::Range selection;
    lw::AttributedString::Range selectedRange() const override { return selection; }
    void setSelectedRange(lw::AttributedString::Range range) override { selection = range; }
    void setNeedsDisplay() override {}
};

} // namespace lwtest
