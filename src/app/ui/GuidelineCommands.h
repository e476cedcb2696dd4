#pragma once
// GuidelineCommands: the window's layout guidelines as undoable steps: adding, deleting,
// moving and locking them, the two items that add one through the middle of the side, the end
// of a guideline drag on the canvas, and the show-layout-elements switch (no undo).
//
// A guideline's place is its side (page or master-page index) and the master flag; the master
// side is the same side (callers pass the current side twice). Keys of the window controller:
// "lockAllGuidelines" (the not-applicable marker while the pages have no guideline),
// "lockCurrentGuideline" (the guideline the last press picked) and "showLayoutElements".
// Reached through `window.commandSet<GuidelineCommands>()`. Main thread only.

#include "WindowCommandSet.h"

namespace lw {

class CFTLayoutGuideline;

class GuidelineCommands : public WindowCommandSet
{
public:
    explicit GuidelineCommands(CCMainWindowController &window);
    ~GuidelineCommands() override;

    // "addCenteredHorizontalLayoutGuideline:", "addCenteredVerticalLayoutGuideline:",
    // "deleteLayoutGuideline:", "showLayoutElements:".
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;

    // Adds the guideline to the side's list (turning layout elements on) with undo; nothing
    // when it is there already. False when the side does not exist (the caller keeps it).
    bool insertLayoutGuideline(CFTLayoutGuideline *guideline, int side, bool master,
                               int masterSide);
    // Removes it with undo ("Delete" unless named); the document keeps it for the undo.
    void deleteLayoutGuideline(CFTLayoutGuideline *guideline, int side, bool master,
                               int masterSide);
    // Moves it with undo (no name).
    void setLayoutGuideline(CFTLayoutGuideline *guideline, double position);
    // Deletes the guideline the last press picked; nothing without one.
    void deleteOperatedGuideline();
    // A guideline through the middle of the current side; null without a document.
    CFTLayoutGuideline *addCenteredGuideline(bool horizontal);

    // The end of a guideline drag on the canvas. `created`: the drag made the guideline;
    // `startPosition`: where an existing one stood at the press; `onPage`: whether it was
    // dropped on the page. A new guideline dropped off the page is taken away without any
    // undo step; an existing one is deleted as "Delete" (undo puts it back where it stood); a
    // guideline dropped on the page makes "Create" or "Move" (none when it did not move).
    void guidelineDragEnded(CFTLayoutGuideline *guideline, int side, bool master, bool created,
                            double startPosition, bool onPage);

    // The not-applicable marker while the pages hold no guideline, else the lock of the first.
    QVariant lockAllGuidelines() const;
    // Locks or unlocks every guideline; one undo gives back the single former value.
    void setLockAllGuidelines(bool lock);
    void setLockTheGuideline(CFTLayoutGuideline *guideline, bool lock);
    bool lockCurrentGuideline() const;
    void setLockCurrentGuideline(bool lock);

    bool isShowLayoutElements() const;
    void setShowLayoutElements(bool show);
    void toggleShowLayoutElements();

private:
    void redisplay();
};

} // namespace lw
