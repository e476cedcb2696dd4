#pragma once
// CAMainWindowController: the application's document window. On top of the common window it
// drops the side control for label documents (one side only), opens a two-sided document on
// its back when only the back holds objects, and answers the postal-guideline and FIM toggles
// of the View menu, and refreshes the address objects when the application asks. Main thread
// only.

#include "CCMainWindowController.h"

namespace lw {

class CAMainWindowController : public CCMainWindowController
{
    Q_OBJECT
public:
    explicit CAMainWindowController(CADocument *document, QObject *parent = nullptr);
    ~CAMainWindowController() override;

    // Draws or hides the postal guideline areas (no undo step).
    void showGuidelineAreas();
    // Shows or hides the document's FIM mark (no undo step).
    void showFIMBarcode();

    // Applies the document's current recipient and sender again to every address object
    // (after a preference change): both are cleared first, so every block and field is
    // formatted and filled anew even when its person is unchanged. Not an undo step.
    void updateComponents();

    // Whether a modal sheet (dialog) of the window is showing.
    bool hasSheet() const;

    bool respondsToAction(const QString &selector) const override;
    bool perform(const QString &selector, QAction *action) override;
    MainWindowMenuValidation::Result validationFor(const QString &selector, int tag,
                                                   const QString &title) const override;
};

} // namespace lw
