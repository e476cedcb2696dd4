#pragma once
// CFTCoreViewHost: what the core view asks of the canvas and window it edits for: the core
// document, whether layout elements and foreground objects are shown, and the requests to
// redraw. The canvas implements it (tests implement it with a plain document); the core view
// never owns it nor the document it answers. Every answer defaults to "no" and every request
// to nothing, so a host only overrides what it has.

namespace lw {

class CFTComponent;
class CFTCoreDoc;

class CFTCoreViewHost
{
public:
    virtual ~CFTCoreViewHost() = default;

    // The document the view edits; null when there is none yet.
    virtual CFTCoreDoc *ftDocument() const = 0;
    virtual bool isShowLayoutElements() const { return false; }
    // The guideline tools turn layout elements on when they place a guideline.
    virtual void setShowLayoutElements(bool) {}
    // While the background is edited: whether the foreground is drawn (at half opacity).
    virtual bool showForegroundObjects() const { return false; }
    // The whole visible canvas needs drawing.
    virtual void setNeedsDisplay() {}
    // The object under a drag in progress (the drop target); null for none.
    virtual CFTComponent *pickedComponent() const { return nullptr; }
    // One object needs drawing.
    virtual void invalidateObject(CFTComponent *) {}
};

} // namespace lw
