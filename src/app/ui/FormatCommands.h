#pragma once
// FormatCommands: the window's text-style and colour commands. Each Format menu action
// ("addFontTrait:", "outline:", "underline:", the kerning, ligature and baseline actions) and
// the font panel's font write one property (TextStyleCommand, src/app): into the selected
// characters of the text being edited in this window (the typing style for a caret), else into
// the whole text of every selected object (groups resolved into their members) as one undo
// step named after the change. While a merge field of a linked frame's text is highlighted,
// the font, Bold, Italic, kerning, ligature and colour changes go to that field alone. The
// colour panel's colour goes to the edited text's selection, else becomes the main colour of
// the selected objects ("Change Default Color"); the window's hidden colour well lets the
// panel show the colour of a single selected object and, while it is active, keeps a later
// multiple selection from taking panel changes.
//
// Ligatures are kept as a text attribute and saved with the document; drawing uses the font's
// default ligatures whatever the attribute says. Main thread only.

#include "TextStyleCommand.h"
#include "WindowCommandSet.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>

#include <vector>

namespace lw {

class CCFieldEditor;
class CCTextView;
class CFTComponent;

class FormatCommands : public WindowCommandSet
{
public:
    using ObjectList = std::vector<CFTComponent *>;

    explicit FormatCommands(CCMainWindowController &window);
    ~FormatCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The selected objects with groups resolved into their members, in selection order.
    ObjectList selectedComponents() const;
    bool selectionCanChangeTextStyle() const;
    // A text of this window is being edited in place.
    bool isEditingText() const;
    // The editor of the text this window edits (CCTextView::activeEditor() when this window
    // shows it): the rich text view of a linked frame or the field editor; else null.
    CCFieldEditor *editedTextEditor() const;

    // Writes the property: see the class comment. False when nothing took it.
    bool writeTextStyle(const TextStyleWrite &write);
    // A properties-panel write of a text style key into the selection of the text edited here
    // (colour, font size and its steps, the style commands); false when no text is edited or
    // the key has no form for a selection.
    bool applyToEditedText(const QString &key, const QVariant &value);
    // The action's write ("addFontTrait:" reads the tag); nothing for other tags.
    bool performTextStyleAction(const QString &selector, int tag);
    void changeFont(const QFont &font);
    void changeColor(const QColor &colour);
    // Lets the colour panel show the colour of a single selected object.
    void updateColorPanel();
    // New texts of the document start in the environment's default font from now on.
    void updateDefaultFont();
    bool isDefaultColorWellActive() const;

    // The object's main colour (text, line, picture tint or fill); invalid without one.
    static QColor mainColourOf(const CFTComponent *object);

private:
    // The rich text view while it edits here with a merge field highlighted; else null.
    CCTextView *highlightedFieldEditor() const;
    // The ligature, kerning, Bold and Italic actions on a highlighted field alone, one named
    // undo step; false when no field is highlighted or the action has no field-wise form.
    bool performFieldCommand(const QString &selector, int tag);

    QMetaObject::Connection m_selectionWatch;
    QMetaObject::Connection m_mainWatch;
};

} // namespace lw
