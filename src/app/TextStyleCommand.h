#pragma once
// TextStyleCommand: what each text-style action of the Format menu and the font panel writes
// (a property key of the selected objects and a value), and how a write changes either one
// object's whole text or the selected characters of a text being edited. The window's
// FormatCommands looks the action up here and does the undo and redrawing; kept free of widgets
// so the table and the arithmetic are tested alone.
//
// Units: spacing and baseline shifts in points; a kerning step is 0.1 point. Ligatures: 0 none,
// 1 the font's default, 2 all. Main thread only.

#include "AttributedString.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace lw {

class CFTComponent;
class TextStorage;

struct TextStyleWrite {
    QString key; // "textBold", "textChangeBaseline", ...
    QVariant value;
    friend bool operator==(const TextStyleWrite &, const TextStyleWrite &) = default;
};

class TextStyleCommand
{
public:
    using Range = AttributedString::Range;
    using Attributes = AttributedString::Attributes;

    static constexpr double kKerningStep = 0.1;

    // Every action this table answers ("addFontTrait:", "outline:", ..., the ligature actions).
    static const QStringList &actions();
    // The write of an action; none for "addFontTrait:" with a tag other than 1 or 2 and for an
    // action outside the table.
    static std::optional<TextStyleWrite> writeFor(const QString &action, int tag);

    // Writes the property on the object's whole text; false when the object has no text style
    // to change or the key is unknown.
    static bool applyToObject(CFTComponent &object, const TextStyleWrite &write);

    // Writes the property into the characters of `range` of a text being edited; an empty range
    // changes the typing attributes instead. Toggles read the first character of the range (the
    // typing attributes for a caret). Answers whether anything changed.
    static bool applyToRange(TextStorage &storage, Range range, Attributes &typing,
                             const TextStyleWrite &write);
    // A colour for the range (or the typing attributes for a caret).
    static bool applyColourToRange(TextStorage &storage, Range range, Attributes &typing,
                                   const QVariant &colour);
    // A font (from the font panel) replaces the fonts of the range (or the typing font).
    static bool applyFontToRange(TextStorage &storage, Range range, Attributes &typing,
                                 const QFont &font);
};

} // namespace lw
