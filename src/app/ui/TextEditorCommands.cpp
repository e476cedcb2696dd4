/*
 * Serves one menu action and two keys that open text editors. The keys work as commands: setValue
 * opens the editor and ignores the value passed, while value() only tells whether the selection
 * fits. Both go through onlySelected, so availability and action follow the same test. The editors
 * are created lazily by the two accessors, which return null while the view or window they would
 * belong to is absent.
 */
#include "TextEditorCommands.h"

#include "CADocView.h"
#include "CCDCircleTextEditor.h"
#include "CCMainWindowController.h"
#include "CCSmartFieldEditor.h"
#include "CFTCircleText.h"
#include "CFTCoreView.h"
#include "DocumentWindow.h"
#include "KeyValueMarker.h"

namespace lw {

namespace {

const QString kForDateTime = QStringLiteral("openSmartFieldEditorForDateTime");
const QString kSmartFieldEditor = QStringLiteral("openSmartFieldEditor");
const QString kCircleTextEditor = QStringLiteral("openCircleTextEditor");

// The one selected object when it has the class; null otherwise.
CFTComponent *onlySelected(const CCMainWindowController &window, int classID)
{
    const CFTCoreView *view = window.ftView();
    // No view, an empty selection and two selected objects all end here, so callers need only one
    // null test.
    if (!view || view->selection().size() != 1) {
        return nullptr;
    }
    CFTComponent *object = view->selection().front();
    return object && object->getClassID() == classID ? object : nullptr;
}

} // namespace

TextEditorCommands::TextEditorCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
}

TextEditorCommands::~TextEditorCommands() = default;

bool TextEditorCommands::respondsToAction(const QString &selector) const
{
    return selector == kForDateTime;
}

bool TextEditorCommands::validateAction(const QString &selector, QAction *)
{
    // Asks for the core view as well as the document view, though starting the editor uses only
    // the latter.
    return selector == kForDateTime && window().docView() && window().ftView();
}

void TextEditorCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kForDateTime && window().docView()) {
        if (CCSmartFieldEditor *editor = smartFieldEditor()) {
            editor->startSmartFieldEditorForDateTime();
        }
    }
}

bool TextEditorCommands::respondsToKey(const QString &key) const
{
    return key == kSmartFieldEditor || key == kCircleTextEditor;
}

QVariant TextEditorCommands::value(const QString &key) const
{
    // An unknown key also gets the circle text's class here; the respondsToKey test below turns it
    // away before that matters.
    const int classID = key == kSmartFieldEditor ? kClassIDSmartField : kClassIDCircleText;
    if (!respondsToKey(key) || !onlySelected(window(), classID)) {
        return notApplicableMarker();
    }
    // An invalid value, unlike the marker, means the command is available; there is no state to
    // read.
    return {};
}

bool TextEditorCommands::setValue(const QString &key, const QVariant &)
{
    if (key == kSmartFieldEditor) {
        if (CFTComponent *field = onlySelected(window(), kClassIDSmartField)) {
            if (CCSmartFieldEditor *editor = smartFieldEditor()) {
                editor->startSmartFieldEditorForObject(field);
            }
        }
        // True says that the key belongs to this set, not that an editor opened: with nothing
        // suitable selected the key is still used up.
        return true;
    }
    if (key == kCircleTextEditor) {
        // The cast passes a null through, so one test covers both a wrong selection and an object
        // of another type.
        auto *text = dynamic_cast<CFTCircleText *>(onlySelected(window(), kClassIDCircleText));
        if (text && window().docView()) {
            if (CCDCircleTextEditor *editor = circleTextEditor()) {
                editor->runSheetForComponent(text, window().docView());
            }
        }
        return true;
    }
    return false;
}

QStringList TextEditorCommands::selectionKeys() const
{
    return {kSmartFieldEditor, kCircleTextEditor};
}

CCSmartFieldEditor *TextEditorCommands::smartFieldEditor()
{
    // The QPointer turns null when the view deletes the editor, so a later call makes a new one
    // instead of returning a dangling pointer.
    if (!m_smartFieldEditor && window().docView()) {
        m_smartFieldEditor = new CCSmartFieldEditor(window().docView());
    }
    return m_smartFieldEditor.data();
}

CCDCircleTextEditor *TextEditorCommands::circleTextEditor()
{
    // This editor belongs to the window rather than to the document view, so it depends on
    // window() being there.
    if (!m_circleTextEditor && window().window()) {
        m_circleTextEditor = new CCDCircleTextEditor(window().window());
    }
    return m_circleTextEditor.data();
}

} // namespace lw
