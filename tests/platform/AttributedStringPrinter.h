#pragma once
// Readable test failure messages for attributed strings: the text, then each run's length and
// attributes.

#include "AttributedString.h"

#include <QColor>
#include <QFont>

#include <ostream>

namespace lw {

inline QString describeValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QFont) {
        return v.value<QFont>().toString();
    }
    if (v.typeId() == QMetaType::QColor) {
        const QColor c = v.value<QColor>();
        return c.spec() == QColor::Cmyk ? QStringLiteral("cmyk(%1,%2,%3,%4,%5)")
                                              .arg(c.cyanF())
                                              .arg(c.magentaF())
                                              .arg(c.yellowF())
                                              .arg(c.blackF())
                                              .arg(c.alphaF())
                                        : c.name(QColor::HexArgb);
    }
    if (v.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        const ParagraphStyle s = v.value<ParagraphStyle>();
        QString tabs;
        for (const ParagraphStyle::TabStop &t : s.tabStops) {
            tabs += QStringLiteral(" %1/%2%3")
                        .arg(t.location)
                        .arg(t.type)
                        .arg(t.options.isEmpty() ? QString() : QStringLiteral("*"));
        }
        return QStringLiteral("style(align %1, spacing %2/%3/%4, lhm %5, min %6, max %7, "
                              "indent %8/%9/%10, deftab %11, break %12, tabs%13)")
            .arg(s.alignment)
            .arg(s.lineSpacing)
            .arg(s.paragraphSpacingBefore)
            .arg(s.paragraphSpacing)
            .arg(s.lineHeightMultiple)
            .arg(s.minimumLineHeight)
            .arg(s.maximumLineHeight)
            .arg(s.headIndent)
            .arg(s.firstLineHeadIndent)
            .arg(s.tailIndent)
            .arg(s.defaultTabInterval)
            .arg(s.lineBreakMode)
            .arg(tabs);
    }
    if (v.metaType() == QMetaType::fromType<TextTagValue>()) {
        return QStringLiteral("tag %1 #%2")
            .arg(v.value<TextTagValue>().tag())
            .arg(v.value<TextTagValue>().identity());
    }
    if (v.metaType() == QMetaType::fromType<TextListValue>()) {
        return QStringLiteral("list %1").arg(v.value<TextListValue>().listType());
    }
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
}

inline void PrintTo(const AttributedString &s, std::ostream *os)
{
    *os << '"' << s.text().toStdString() << '"';
    for (const AttributedString::Run &r : s.runs()) {
        *os << "\n  [" << r.length << "]";
        for (auto it = r.attributes.cbegin(); it != r.attributes.cend(); ++it) {
            *os << ' ' << it.key().toStdString() << '=' << describeValue(it.value()).toStdString();
        }
    }
}

} // namespace lw
