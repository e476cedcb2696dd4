// CDDText: in-place editing in the shared field editor. The editor is attached to the text's
// own main container, so every keystroke lands in the contents at once; nothing is written back
// when editing ends.
#include "CDDText.h"

#include "CCFieldEditor.h"
#include "TextContainer.h"
#include "TextStorage.h"

#include <QInputEvent>

#include <cfloat>

namespace lw {

namespace {

// The sum in double precision of a coordinate rounded to float, kept as a float.
double floatSum(double coordinate, double offset)
{
    return double(float(double(float(coordinate)) + offset));
}

} // namespace

void CDDText::startEditing(double x, double y, double width, double height, textAlignment,
                           const QInputEvent *event, bool addressEditor, double,
                           bool tableCellEditor, bool caretAtEnd, bool) const
{
    CCFieldEditor *editor = sharedEditor();
    // The editor serves one text at a time; a text still attached ends first, so that its
    // edits keep their undo step.
    if (const CDDText *other = editor->editedText(); other && other != this) {
        other->endEditing();
    }
    m_bIsEditing = true;
    editor->setAddressFieldEditor(addressEditor);
    editor->setTableCellFieldEditor(tableCellEditor);
    editor->setTextContainer(mMainContainer.get());

    _editorFrame = QRectF(floatSum(x, _inset), floatSum(y, _inset), floatSum(width, -2.0 * _inset),
                          floatSum(height, -2.0 * _inset));
    editor->setMinSize(QSizeF(3.0, minSizeY()));
    editor->setMaxSize(QSizeF(FLT_MAX, FLT_MAX));
    editor->setFrame(_editorFrame);
    editor->setSelectedRange({0, 0});
    if (CCFieldEditor::View *view = editor->view()) {
        view->editorDidStartEditing();
    }

    if (m_bIsNewText || mContents->isEmpty()) {
        // A new text starts empty in its style, without a placeholder to remove.
        editor->setTypingAttributes(GetFontAttr(nullptr));
        mContents->setAttributedString(AttributedString());
    }
    editor->beginSession(this);
    if (caretAtEnd) {
        editor->setSelectedRange({mContents->length(), 0});
    }
    if (event) {
        editor->passStartingEvent(*event);
    }
}

void CDDText::endEditing() const
{
    if (!m_bIsEditing) {
        return;
    }
    m_bIsEditing = false;
    m_bIsNewText = false;
    CCFieldEditor *editor = sharedEditor();
    const bool attached = editor->textContainer() == mMainContainer.get();
    if (attached) {
        // Text still being composed counts as typed.
        editor->unmarkText();
    }

    // The style for the next editing: the first character's, or what was typed last in an
    // emptied text.
    Attributes style;
    if (!mContents->isEmpty()) {
        style = mContents->attributesAt(0);
    } else if (attached) {
        style = editor->typingAttributes();
    }
    if (!mContents->isEmpty() || !style.isEmpty()) {
        const Range all{0, mDefText->length()};
        mDefText->beginEditing();
        mDefText->setAttributes(all, style);
        mDefText->endEditing();
        mDefText->fixAttributesInRange(all);
    }

    if (!attached) {
        return;
    }
    editor->endSession();
    if (CCFieldEditor::View *view = editor->view()) {
        view->editorDidEndEditing();
    }
    editor->setTextContainer(nullptr);
}

void CDDText::selectAll() const
{
    if (editingNow()) {
        sharedEditor()->selectAll();
    }
}

} // namespace lw
