#pragma once
// Text with attributes: a QString plus runs of attribute dictionaries (name → QVariant) that
// cover the text exactly. Runs are kept normalised: no empty runs, and neighbouring runs always
// differ (equal neighbours are merged, comparing values with QVariant ==). Positions and lengths
// count UTF-16 code units, as the platform's attributed strings do. Implicitly shared.
//
// Attribute names are the platform's where it has one (see TextAttribute below) with these value
// types: "NSFont" QFont, "NSColor"/"NSBackgroundColor"/"NSStrokeColor" QColor,
// "NSParagraphStyle" lw::ParagraphStyle, "NSKern"/"NSBaselineOffset"/"NSStrokeWidth" double,
// "NSUnderline"/"NSStrikethrough"/"NSSuperScript"/"NSLigature" int, "NSLanguage" QString (the
// text's language, "de_DE", which hyphenates it); and the program's own
// "FTTextTag" lw::TextTagValue, "FTTextList" lw::TextListValue, "FTAnchorText" bool.

#include "ParagraphStyle.h"
#include "TextListValue.h"
#include "TextTagValue.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace lw {

namespace TextAttribute {
inline const QString Font = QStringLiteral("NSFont");
inline const QString ForegroundColor = QStringLiteral("NSColor");
inline const QString BackgroundColor = QStringLiteral("NSBackgroundColor");
inline const QString Paragraph = QStringLiteral("NSParagraphStyle");
inline const QString Kern = QStringLiteral("NSKern");
inline const QString BaselineOffset = QStringLiteral("NSBaselineOffset");
inline const QString Underline = QStringLiteral("NSUnderline");
inline const QString Strikethrough = QStringLiteral("NSStrikethrough");
inline const QString StrokeWidth = QStringLiteral("NSStrokeWidth");
inline const QString StrokeColor = QStringLiteral("NSStrokeColor");
inline const QString Superscript = QStringLiteral("NSSuperScript");
inline const QString Ligature = QStringLiteral("NSLigature");
inline const QString Language = QStringLiteral("NSLanguage");
inline const QString TextTag = QStringLiteral("FTTextTag");
inline const QString TextList = QStringLiteral("FTTextList");
inline const QString AnchorText = QStringLiteral("FTAnchorText");
// Tab-stop option marking the tab stops that belong to a list.
inline const QString TextListTabOption = QStringLiteral("FTTextListTab");
} // namespace TextAttribute

class AttributedStringData;

class AttributedString
{
public:
    using Attributes = QVariantMap;

    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        qsizetype end() const { return location + length; }
        bool operator==(const Range &o) const = default;
    };

    struct Run {
        qsizetype length = 0;
        Attributes attributes;
        bool operator==(const Run &o) const = default;
    };

    AttributedString();
    explicit AttributedString(const QString &text, const Attributes &attributes = {});
    // Text with the given runs, normalised. Runs beyond the text are cut; text beyond the runs
    // has no attributes.
    static AttributedString fromRuns(const QString &text, const QList<Run> &runs);
    AttributedString(const AttributedString &);
    AttributedString(AttributedString &&) noexcept;
    AttributedString &operator=(const AttributedString &);
    AttributedString &operator=(AttributedString &&) noexcept;
    ~AttributedString();

    const QString &text() const;
    qsizetype length() const;
    bool isEmpty() const { return length() == 0; }

    // The attributes at `pos` and, when asked, the range of the run holding it. A position
    // outside the text answers no attributes and the empty range at the clamped position.
    Attributes attributesAt(qsizetype pos, Range *effectiveRange = nullptr) const;
    // One attribute at `pos` (invalid when absent); the range is the longest one around `pos`
    // over which the attribute keeps that value.
    QVariant attribute(const QString &name, qsizetype pos, Range *effectiveRange = nullptr) const;
    QList<Run> runs() const;

    // Ranges are cut to the text. An invalid QVariant value removes the attribute.
    void setAttributes(Range range, const Attributes &attributes);
    void addAttribute(Range range, const QString &name, const QVariant &value);
    void addAttributes(Range range, const Attributes &attributes);
    void removeAttribute(Range range, const QString &name);

    void append(const AttributedString &other);
    void append(const QString &text, const Attributes &attributes);
    // Replaces the characters of `range` by `with`, which keeps its own attributes.
    void replace(Range range, const AttributedString &with);
    // Replaces the characters of `range` by plain text, which takes the attributes of the first
    // replaced character, or of the character before an empty range (of the first character
    // when the range is at the start).
    void replace(Range range, const QString &text);
    AttributedString mid(Range range) const;

    bool operator==(const AttributedString &other) const;
    bool operator!=(const AttributedString &other) const { return !(*this == other); }

private:
    Range clamp(Range range) const;
    QSharedDataPointer<AttributedStringData> d;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::AttributedString)
