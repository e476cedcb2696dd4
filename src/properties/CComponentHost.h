#pragma once
// CComponentHost: what an object wrapper needs of the window that shows its document: redraw
// one object, announce that the selection's values changed, bracket a change of one of the
// window controller's own keys ("openImageEditorDialog", "cropMode") and send an action up the
// window's action chain ("openIPhotoImagePathesSelect:"). The document window's controller
// implements it and registers itself for its document; without a host a wrapper changes its
// object and redraws nothing.

#include <QString>
#include <QVariant>

namespace lw {

class CCDocument;
class CFTComponent;

class CComponentHost
{
public:
    virtual ~CComponentHost() = default;

    virtual void invalidateObject(CFTComponent *component) = 0;
    virtual void selectionChanged() = 0;
    virtual void willChangeWindowValueForKey(const QString &key) = 0;
    virtual void didChangeWindowValueForKey(const QString &key) = 0;
    // Sends an action with no target and no sender; false when nothing handled it.
    virtual bool sendAction(const QString &selector) = 0;
    // Inserts the object in front of everything on the edited side as an undoable step,
    // leaving the selection alone; the document owns it then. False (the object is still the
    // caller's) when the window cannot take it.
    virtual bool insertObject(CFTComponent *object) { return false; }
    // While the window edits a text in place, a text style key ("textColor", "textFontSize",
    // "textBold", ...) goes to the edited text's selection, under the editor's own undo; false
    // when no text is edited there or the key has no form for a selection.
    virtual bool applyToEditedText(const QString &key, const QVariant &value)
    {
        (void)key;
        (void)value;
        return false;
    }

    // An object the document replaced by another (a text made a counter) stays selected as
    // its replacement; nothing when `from` is not selected.
    virtual void replaceSelectedObject(CFTComponent *from, CFTComponent *to)
    {
        (void)from;
        (void)to;
    }

    // The host of the document's window, or null. One host per document; registering null
    // removes it. Main thread only.
    static CComponentHost *hostForDocument(const CCDocument *document);
    static void setHostForDocument(const CCDocument *document, CComponentHost *host);
};

} // namespace lw
