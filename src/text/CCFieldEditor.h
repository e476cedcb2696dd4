#pragma once
// CCFieldEditor: the one editor that edits every plain attributed text (CDDText), address text
// and table cell in place: the part of it that needs no widget. It is attached to the main
// container of the text being edited (so it edits that text's own storage through that text's
// layout manager), keeps the selection and the typing attributes, decides what the keys that
// end editing do, and passes the text system's notices (text changed, storage processed,
// editing ended) on to the document side through hooks the application sets. The widget that
// shows it on the canvas (user-interface library) derives from it and overrides the view
// operations (frame, redraw).
//
// One editor exists per process (CDDText::sharedEditor); it does not own the container, the
// layout manager or the storage it is attached to. Main thread only.

#include "AttributedString.h"
#include "TextContainer.h"
#include "TextStorage.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace lw {

class CCLayoutManager;

class CCFieldEditor : public TextView, public TextStorageDelegate
{
public:
    using Range = AttributedString::Range;

    // The platform's text movements that end editing.
    enum TextMovement { MovementNone = 0, MovementTab = 17, MovementBacktab = 18 };
    // What a key does in the editor.
    enum class KeyAction { Interpret, EndEditing, EndEditingWithTab, EndEditingWithBacktab };

    // The document side, reached through the main window; each hook may be unset, and then the
    // notice ends quietly.
    struct Hooks {
        // The operated object of the main window's core view changed its text (address blocks
        // grow with it).
        std::function<void()> textDidChange;
        // A text storage whose delegate the editor is finished a batch of changes (the document
        // finds the object owning it, has it refitted and updates the contact from it).
        std::function<void(TextStorage &storage)> textStorageDidProcessEditing;
        // Editing ended, with the movement that ended it (MovementNone, Tab or Backtab).
        std::function<void(int movement)> textDidEndEditing;
        // True while the colour panel serves an object colour of the properties panel.
        std::function<bool()> colourPanelServesObjectColour;
    };
    static Hooks &hooks();

    CCFieldEditor();
    ~CCFieldEditor() override;
    CCFieldEditor(const CCFieldEditor &) = delete;
    CCFieldEditor &operator=(const CCFieldEditor &) = delete;

    bool isAddressFieldEditor() const { return m_isAddressFieldEditor; }
    void setAddressFieldEditor(bool on) { m_isAddressFieldEditor = on; }
    bool isTableCellFieldEditor() const { return m_isTableCellFieldEditor; }
    void setTableCellFieldEditor(bool on) { m_isTableCellFieldEditor = on; }

    // Attaching ----------------------------------------------------------------------------------

    // Attaches the editor to a container (null detaches): its layout manager and storage are
    // then the ones edited.
    void setTextContainer(TextContainer *container);
    TextContainer *textContainer() const { return m_container; }
    CCLayoutManager *layoutManager() const;
    TextStorage *textStorage() const;

    // Frame in document-view coordinates (points); the widget moves itself there.
    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF &frame) { m_frame = frame; }

    // Selection and typing -----------------------------------------------------------------------

    Range selectedRange() const override { return m_selection; }
    // Cut to the text.
    void setSelectedRange(Range range) override;
    void setNeedsDisplay() override {}
    void selectAll();

    AttributedString::Attributes typingAttributes() const { return m_typingAttributes; }
    void setTypingAttributes(const AttributedString::Attributes &attributes);

    // Replaces the selection by the text (typed text gets the typing attributes) and puts the
    // caret after it. Nothing without a storage.
    void insertText(const QString &text);
    void insertText(const AttributedString &text);
    void deleteSelection();

    // Keys -------------------------------------------------------------------------------------

    // What a key press does: in an address editor the keypad Enter (U+0003) ends editing; in an
    // address or table-cell editor Tab (0x09) and back-tab (0x19) end it with a movement
    // (Shift gives the back-tab movement); everything else is the ordinary text key.
    KeyAction keyAction(const QString &charactersIgnoringModifiers, bool shift) const;
    // Acts on a key that ends editing (sends the end-of-editing notice); false for any other
    // key, which the widget then interprets.
    bool handleKey(const QString &charactersIgnoringModifiers, bool shift);

    // Notices ------------------------------------------------------------------------------------

    void textDidChange();
    void textStorageDidProcessEditing(TextStorage &storage) override;
    void textDidEndEditing(int movement);
    // False (the colour is ignored) while the colour panel serves an object colour; otherwise
    // applies the colour to the selection (to the typing attributes for a caret) and answers
    // true.
    bool changeColor(const QColor &color);

private:
    bool m_isAddressFieldEditor = false;
    bool m_isTableCellFieldEditor = false;
    TextContainer *m_container = nullptr;
    QRectF m_frame{0.0, 0.0, 100.0, 100.0};
    Range m_selection;
    AttributedString::Attributes m_typingAttributes;
};

} // namespace lw
