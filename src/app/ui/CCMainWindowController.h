#pragma once
// CCMainWindowController: the controller of one document window and the hub of its editing.
// It owns the window and the document's core view, shows the canvas in its scroll view (with rulers and zoom controls)
// inside the window's split view (the left side is kept for the side catalog), keeps the
// window's title, its layout settings ("FTRulersVisible", "FTMainSplitterPosition", the frame
// "NSWindow Frame Document") and answers the window's actions: saving, reverting, closing,
// undo and redo, zoom and rulers, with the menu validation rules of MainWindowMenuValidation.
// It is the window's link of the action chain (ActionTarget) and the key-value object the main
// menu's bound items observe ("zoomFitPage", "fitSizeMode", ...). Its two selected-objects
// controllers ("selectedComponentsController": the objects that respond to properties, group
// members included; "selectedComponents2Controller": the selected objects themselves) follow
// the canvas's selection; it is the object wrappers' host for its document (CComponentHost). The window's menu bar is the
// main menu, routed through the window's ActionRouter.
//
// The document (CADocument) is not owned: the application delegate keeps it in the document
// controller and removes it once the window is gone. Failures of saving are shown through
// DocumentPrompts and never lose the file on disk. Main thread only.

#include "ActionTarget.h"
#include "CComponentHost.h"
#include "KeyValue.h"
#include "MainWindowMenuValidation.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSplitter;

namespace lw {

class ActionRouter;
class CADocView;
class CADocument;
class CCFieldEditor;
class CCFieldEditorWidget;
class CCTextRulerClient;
class CCDocScrollView;
class CCatalogTabView;
class CFTComponent;
class CFTCoreDoc;
class CFTCoreView;
class IArrayController;
class DocumentWindow;
class MainMenu;
class UndoManager;
class WindowCommandSet;

class CCMainWindowController : public KeyValue, public ActionTarget, public CComponentHost
{
    Q_OBJECT
public:
    explicit CCMainWindowController(CADocument *document, QObject *parent = nullptr);
    ~CCMainWindowController() override;

    DocumentWindow *window() const { return m_window; }
    ActionRouter *router() const { return m_router; }
    MainMenu *mainMenu() const { return m_mainMenu; }
    // Shows the window and brings it to the front.
    void showWindow();
    // Asks the window to close (as the window's close button does); false when it stays open.
    bool close();

    CADocument *document() const { return m_document; }
    CFTCoreDoc *ftDocument() const;
    UndoManager &undoManager() const;

    // The core view (owned): the setter destroys the one held so far.
    CFTCoreView *ftView() const { return m_ftView.get(); }
    // The web-site strip below the canvas (a web picture was placed / another picture was).
    void showInternet();
    void hideInternet();
    // The document data of a new smart shape (a catalog file name), for a drag out of the
    // clip-art pane; empty without a document.
    QByteArray smartShapeData(const QString &shapeName) const;
    void setftView(std::unique_ptr<CFTCoreView> view);

    CCDocScrollView *scrollView() const { return m_scrollView; }
    // The in-place text editor over this window's canvas; it serves the shared field editor
    // while the window is the main one.
    CCFieldEditorWidget *fieldEditorWidget() const { return m_fieldEditor; }
    // The same for the rich text view of linked text frames (CCTextView::shared).
    CCFieldEditorWidget *textViewWidget() const { return m_textViewWidget; }
    // The horizontal ruler's client while a linked frame is edited, and the ruler's tab menu
    // ("Left Tab", "Right Tab", "Center Tab", "Decimal Tab", tags 0 to 3).
    CCTextRulerClient *textRulerClient() const { return m_textRulerClient.get(); }
    QMenu *rulerTabMenu() const { return m_rulerTabMenu; }
    // Shows the edited paragraph's tab stops on the ruler, or gives the ruler back.
    void updateTextRuler();
    // Keeps the text editor's page-to-canvas mapping in step with zoom and scrolling.
    void updateFieldEditorTransform();
    CADocView *docView() const;
    QSplitter *splitView() const { return m_splitView; }
    // The side catalog in the left side of the split view.
    CCatalogTabView *catalogTabView() const { return m_catalogTabView; }
    void invalidateObject(CFTComponent *component) override;

    // The selected-objects controllers (owned) and the wrappers' host calls.
    IArrayController *selectedComponentsController() const { return m_selectedComponents; }
    IArrayController *selectedComponents2Controller() const { return m_selectedComponents2; }
    void selectionChanged() override;
    void willChangeWindowValueForKey(const QString &key) override;
    void didChangeWindowValueForKey(const QString &key) override;
    bool sendAction(const QString &selector) override;
    bool insertObject(CFTComponent *object) override;
    bool applyToEditedText(const QString &key, const QVariant &value) override;
    void replaceSelectedObject(CFTComponent *from, CFTComponent *to) override;

    // Title ----------------------------------------------------------------------------------------
    // The file's name without its extension, or "Untitled" (numbered from the second one).
    QString displayName() const;
    // The title for a display name: "[Template Maker Mode] NAME" while saving as templates.
    QString windowTitleForDocumentDisplayName(const QString &name) const;
    void synchronizeWindowTitleWithDocumentName();

    // Layout ---------------------------------------------------------------------------------------
    bool isLeftPanelCollapsed() const;
    // Collapses the left panel when open, opens it when collapsed; stores "FTShowClipartPanel".
    void collapseClipartPanel();
    int fitSizeMode() const;
    void setFitSizeMode(int mode);
    bool rulersVisible() const;
    // Shows or hides the rulers and stores "FTRulersVisible".
    void showRuler();

    // Documents ----------------------------------------------------------------------------------
    // Save: the document's file, or Save As while untitled. False when cancelled or failed
    // (the failure has been shown).
    bool saveDocument();
    bool saveDocumentAs();
    // Save As into the user's templates folder, under the template extension.
    bool saveDocumentAsTemplate();
    // Asks, then reads the saved file again.
    bool revertDocumentToSaved();
    // Closes the window, asking to save unsaved changes first; false when it stays open.
    bool performClose();
    // Writes unsaved changes without asking: in place for a saved document (asking first when
    // the file was changed by someone else), as a recovery copy for an untitled one. False
    // when nothing was written.
    bool autosave();
    // Whether a text of this window is being edited in place with typing that is not yet a step
    // of the document; the title's change mark and Revert count it.
    bool hasEditInProgress() const;
    // Ends the edit in progress, so that what was typed becomes a step of the document.
    // Closing, saving, reverting, printing and exporting do this first.
    void endEditingInProgress();
    // Marks the document changed by an edit that registers no undo step.
    void noteChangeWithoutUndo();
    // The recovery copy of an untitled document; empty while there is none.
    QString autosaveCopyPath() const { return m_autosaveCopyPath; }
    void setAutosaveCopyPath(const QString &path) { m_autosaveCopyPath = path; }

    // Actions --------------------------------------------------------------------------------------
    // The window's link of the action chain (selectors such as "saveDocument:").
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
    // The state the window gives an item of a handled action with that tag and title.
    virtual MainWindowMenuValidation::Result validationFor(const QString &selector, int tag,
                                                           const QString &title) const;
    // Runs a handled action; false when the window does not handle it.
    virtual bool perform(const QString &selector, QAction *action);
    // What the validation rules read now.
    MainWindowMenuValidation::State menuValidationState() const;

    // Keys the main menu binds: "zoomFitWidth", "zoomFitHeight", "zoomFitPage" (booleans that
    // choose the fit mode when set) and "fitSizeMode".
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool respondsToKey(const QString &key) const override;

    // Command sets (owned) asked after the controller's own actions and keys, in the order added.
    void addCommandSet(std::unique_ptr<WindowCommandSet> set);
    template <class T> T *commandSet() const
    {
        for (const auto &set : m_commandSets) {
            if (auto *found = dynamic_cast<T *>(set.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // The untitled number given to the next new window ("Untitled", "Untitled 2", ...).
    static void resetUntitledNumbering();

signals:
    // The document was written by Save or Save As (not by an autosave).
    void documentSaved(lw::CCMainWindowController *window);
    // The window became the main window, or stopped being it.
    void mainWindowChanged(lw::CCMainWindowController *window, bool isMain);
    // The user agreed to close: the window is hidden; its owner deletes the controller.
    void windowWillClose(lw::CCMainWindowController *window);

private:
    // The text editor typing into a text of this window, or null.
    CCFieldEditor *editedTextOfThisWindow() const;
    // Whether the window may close: asks to save unsaved changes first.
    bool windowShouldClose();
    void fitSizeModeChanged();
    // Steps of creation once the widgets are made (the application's window adds its own in
    // its constructor).
    void windowDidLoad();
    bool writeDocument(const QString &path, bool saveAs);
    void documentChanged();
    // Notices the selection-dependent keys of the command sets again.
    void selectionDidChange();
    // Fills the selected-objects controllers with the wrappers of the canvas's selection.
    void updateSelectedComponents();
    WindowCommandSet *commandSetForAction(const QString &selector) const;
    WindowCommandSet *commandSetForKey(const QString &key) const;
    // The side catalog's width from the stored one, widened to what its words need.
    int leftPanelWidth(double stored) const;
    void storeSplitterPosition();
    void restoreFrame();
    void storeFrame();

    CADocument *m_document;
    DocumentWindow *m_window = nullptr;
    ActionRouter *m_router = nullptr;
    MainMenu *m_mainMenu = nullptr;
    std::unique_ptr<CFTCoreView> m_ftView;
    QSplitter *m_splitView = nullptr;
    QWidget *m_viewLeftSplit = nullptr;
    CCatalogTabView *m_catalogTabView = nullptr;
    CCDocScrollView *m_scrollView = nullptr;
    CCFieldEditorWidget *m_fieldEditor = nullptr;
    CCFieldEditorWidget *m_textViewWidget = nullptr;
    std::unique_ptr<CCTextRulerClient> m_textRulerClient;
    QMenu *m_rulerTabMenu = nullptr;
    int m_untitledNumber = 0;
    QString m_autosaveCopyPath;
    quint64 m_autosavedGeneration = 0; // the document's change generation the copy holds
    bool m_closeAgreed = false;
    bool m_savingNow = false;
    // A selection notice of the core view waits for the event loop, so that the window sees
    // the settled selection, not the empty one between a deselect-all and the next select.
    bool m_selectionNoticeQueued = false;
    std::vector<std::unique_ptr<WindowCommandSet>> m_commandSets;
    IArrayController *m_selectedComponents = nullptr;
    IArrayController *m_selectedComponents2 = nullptr;
};

} // namespace lw
