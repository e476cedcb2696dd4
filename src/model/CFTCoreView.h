#pragma once
// CFTCoreView: the editing logic of one document window, without any widget. The canvas hands
// it every press, drag step and release in page points (MouseLDown, MouseMove, MouseUp,
// MouseRDown) and acts on the answer bits; the view selects, moves and resizes design objects
// under snapping, makes new shapes and layout guidelines, finds what lies under a point and
// draws the edited page with its selection and snap guides.
//
// The view keeps which page or master page and which layer is edited, the selection (in the
// order of selecting), the touched list the canvas redraws, and the state of the mouse
// operation. It owns nothing of the document: objects and guidelines belong to the core
// document, which it asks the host for each time. It owns its drawing context.
//
// Units: page points, y growing downward; tolerances are screen pixels divided by the scale
// (4.5 for picking, handles and snapping, 2.25 for cursor rectangles). Modifier flags are
// Shift 0x20000 and Command 0x100000. Main thread only; one drag at a time uses the snap
// tables, which exist once in the program.

#include "CFTComponent.h"
#include "CFTLayoutGuideline.h"
#include "CFTSnapObject.h"
#include "FTModelTypes.h"
#include "UndoManager.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace lw {

class CDDDrawer;
class CFTCoreDoc;
class CFTCoreViewHost;

// The active tool of the window.
using toolMode = int;

class CFTCoreView : public CFTSnapObject
{
public:
    using ComponentList = std::vector<CFTComponent *>;
    using GuidelineList = std::vector<CFTLayoutGuideline *>;

    static constexpr int kShiftKeyMask = 0x20000;
    static constexpr int kCommandKeyMask = 0x100000;

    // Answer bits of the mouse operations.
    static constexpr int kAnswerBoundsChanged = 0x1;
    static constexpr int kAnswerCreated = 0x2;
    static constexpr int kAnswerSelectionChanged = 0x4;
    static constexpr int kAnswerEditText = 0x20;
    static constexpr int kAnswerSnapGuides = 0x40;
    static constexpr int kAnswerAddressBlockTab = 0x100;
    static constexpr int kAnswerAddressBlockText = 0x200;
    static constexpr int kAnswerGuidelineMoved = 0x10000;

    // One entry of an object table: the object that gave the next `count` values.
    struct SnapEntry {
        CFTSnapObject *object = nullptr;
        long count = 0;
    };
    // The values of one drag step (Data model of the snapping). At most kMaxValues - 1 values
    // are filled in a value table and kMaxObjects entries in an object table.
    struct SnapTables {
        static constexpr int kMaxValues = 512;
        static constexpr int kMaxObjects = 256;
        std::array<float, kMaxValues> xSnapArrayFrom{};
        std::array<float, kMaxValues> ySnapArrayFrom{};
        std::array<float, kMaxValues> xSnapArrayTo{};
        std::array<float, kMaxValues> ySnapArrayTo{};
        int xFilledCountFrom = 0;
        int yFilledCountFrom = 0;
        int xFilledCountTo = 0;
        int yFilledCountTo = 0;
        std::array<SnapEntry, kMaxObjects> xObjectSnapsFrom{};
        std::array<SnapEntry, kMaxObjects> yObjectSnapsFrom{};
        std::array<SnapEntry, kMaxObjects> xObjectSnapsTo{};
        std::array<SnapEntry, kMaxObjects> yObjectSnapsTo{};
    };

    // One snap guide: a vertical line at x (the x guide) or a horizontal one at y.
    struct SnapGuide {
        bool shown = false;
        bool wasShown = false;
        float position = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
    };

    // The geometry of one object at the start of an operation, for undo.
    struct GeometrySnapshot {
        CFTComponent *component = nullptr;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        double angle = 0.0;
        bool flipX = false;
        bool flipY = false;
        // A text's "keeps its width" flag, which starting a drag on it sets; none otherwise.
        std::optional<bool> keepsWidth;
        QVariant sizeLinked; // CFTComponent::sizeLinkedState()
    };

    // `host` (not owned, may be null) answers the document; it must outlive the view.
    explicit CFTCoreView(CFTCoreViewHost *host);
    ~CFTCoreView() override;
    CFTCoreView(const CFTCoreView &) = delete;
    CFTCoreView &operator=(const CFTCoreView &) = delete;

    // The page edges and fold lines as snap targets; no moving values.
    QList<float> getXSnapArrayFrom() const override;
    QList<float> getYSnapArrayFrom() const override;
    QList<float> getXSnapArrayTo() const override;
    QList<float> getYSnapArrayTo() const override;
    float getMinSnapXFrom() const override;
    float getMaxSnapXFrom() const override;
    float getMinSnapYFrom() const override;
    float getMaxSnapYFrom() const override;
    float getMinSnapXTo() const override;
    float getMaxSnapXTo() const override;
    float getMinSnapYTo() const override;
    float getMaxSnapYTo() const override;

    // Builds the snap tables for the drag step; with `targetsOnly` the moving tables stay empty.
    virtual void FillSnapArrays(bool targetsOnly);
    // Draws the edited page, its postal guides and the snap guides with the view's context.
    virtual void Draw() const;
    virtual void DrawPostalGuidelines() const;
    virtual void DrawLayoutGuidelines(const QRectF &rect) const;
    virtual void DrawLayoutGuidelines(double x, double y, double width, double height) const;
    // The position hint of the operated guideline; with `guidelineModesOnly` only while a
    // guideline is pressed or dragged.
    virtual void DrawLayoutGuidelineTooltip(const QRectF &visible, bool guidelineModesOnly) const;
    virtual void Draw(double x, double y, double width, double height) const;
    virtual void DrawSelection() const;
    virtual bool isSelected(const CFTComponent *component) const;
    // The rectangles of a cursor kind for the object (single selection) or for the selection
    // rectangle (multiple selection).
    virtual QList<SRect> getCursorRectsByType(cursorType kind, CFTComponent &component);
    // The colour of a guideline; the application's view takes it from the settings.
    virtual QColor layoutGuidelineColor(bool locked) const;

    // Document access ----------------------------------------------------------------------------

    CFTCoreViewHost *host() const { return m_host; }
    CFTCoreDoc *ftDocument() const;
    // The edited list: the background or foreground of the current master page or page.
    ComponentList GetCurrentComponents() const;
    double getDocumentSizeX() const;
    double getDocumentSizeY() const;
    bool doesCurrentPageHasMaster() const;
    QRectF GetObjectsBound() const;
    void GetObjectsBound(double *left, double *top, double *right, double *bottom) const;
    // The background (true) or foreground list of the current page, whatever the modes.
    ComponentList GetSelectedDocumentComponents(bool background) const;

    unsigned int currentPage() const { return m_currentPage; }
    void setCurrentPage(unsigned int page) { m_currentPage = page; }
    bool isBackgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(bool on) { m_backgroundMode = on; }
    bool isMasterPageMode() const { return m_masterPageMode; }
    void setMasterPageMode(bool on) { m_masterPageMode = on; }
    unsigned int currentMasterPage() const { return m_currentMasterPage; }
    void setCurrentMasterPage(unsigned int index) { m_currentMasterPage = index; }
    // The index passed to the document for the side on show.
    int currentSideIndex() const;

    // Selection ---------------------------------------------------------------------------------

    void select(const CFTComponent *component);
    void deselect(const CFTComponent *component);
    void selectOnly(const CFTComponent *component);
    void deselectAll();
    // Every object of the edited list, nearest the top left corner first.
    void selectAll();
    bool isSmartSelectionMode() const { return m_selection.size() > 1; }
    const ComponentList &selection() const { return m_selection; }
    ComponentList getSelComponentsWithDocZOrder() const;
    // Width and height are written only when all four outputs are given.
    void getSelObjectsRect(double *x, double *y, double *width, double *height) const;

    // The objects the current operation touched; the canvas redraws and then empties it.
    const ComponentList &invalObjects() const { return m_touched; }
    void clearInvalObjects() { m_touched.clear(); }
    void addInvalObject(CFTComponent *component);

    // Hit testing -------------------------------------------------------------------------------

    CFTComponent *PickObject(double x, double y, bool &selected, actionType &action,
                             int modifierFlags);
    CFTComponent *TestObject(double x, double y, bool &selected, bool inSelection);
    CFTComponent *PickDot(double x, double y, int *handle);
    CFTComponent *HighlightedObject(double x, double y, bool &selected);
    bool UpdateHighlightedObject(double x, double y);

    // Mouse operations (answer bits above) -------------------------------------------------------

    int MouseLDown(double x, double y, int modifierFlags);
    // -1 when mode 1 is set with a tool that draws nothing.
    int MouseMove(double x, double y, int modifierFlags);
    int MouseUp(double x, double y, int modifierFlags);
    int MouseRDown(double x, double y, int modifierFlags);
    // One handle-drag step; `outX`/`outY` (may be null) receive the corrections applied.
    int MoveOperObjectDot(double dx, double dy, int modifierFlags, double *outX, double *outY);
    // One snapped move step of the selection or of the operated guideline.
    int MoveSelected(double dx, double dy, int modifierFlags, double *outX, double *outY);
    bool isMoving() const { return m_operMode == 2 || m_operMode == 7; }
    bool isBindToolMode(toolMode tool) const { return m_toolBound && m_tool == tool; }

    // Turns a finished operation into one named undo step: after a release whose answer holds
    // 0x1 (move or resize, from the bounds at the start of the drag), 0x2 (a shape or guideline
    // made) or 0x10000 (a guideline moved). Nothing for other answers.
    void registerUndoForOperation(int answer, UndoManager &undo);

    // Editing steps of the canvas (CFTCoreViewEditing.cpp) -------------------------------------

    // The geometry now of the objects and of what answers for them (a group's members, groups
    // within groups included), each once, the objects first.
    std::vector<GeometrySnapshot> geometryOf(const ComponentList &objects) const;
    // Registers, within the caller's undo step, putting the objects back to `before` exactly
    // (redo: their geometry at undo time).
    void registerGeometryRestore(UndoManager &undo, const std::vector<GeometrySnapshot> &before);
    // One named step that puts the objects back to `before` (redo: their geometry now);
    // false, and nothing registered, when none of them changed.
    bool registerGeometryStep(UndoManager &undo, const std::vector<GeometrySnapshot> &before,
                              const QString &name);
    // Inserts the object on the edited side and layer, selected alone, as one step "Create".
    // False (the object is deleted) when there is no such side.
    bool insertObjectWithUndo(CFTComponent *object, UndoManager &undo);
    // Takes a guideline off the edited side as one step "Delete"; undo puts it back.
    void deleteLayoutGuidelineWithUndo(CFTLayoutGuideline *guideline, UndoManager &undo);

    // Tools and modes -------------------------------------------------------------------------

    toolMode tool() const { return m_tool; }
    // A tool command: sets the tool, clears the bound flag and crop mode.
    void setTool(toolMode tool);
    // A double click on the tool: it stays active after use.
    void bindSelectedToolMode() { m_toolBound = true; }
    bool isToolBound() const { return m_toolBound; }
    bool isCropMode() const { return m_cropMode; }
    void setCropMode(bool on) { m_cropMode = on; }
    operModeType operMode() const { return m_operMode; }

    CFTComponent *operObject() const { return m_operObject; }
    void setOperObject(const CFTComponent *component);
    // Before an object leaves the document: the view forgets it (selection, touched list,
    // operated and highlighted object), so that it keeps no pointer to it.
    void componentWillBeRemoved(const CFTComponent *component);
    CFTLayoutGuideline *operLayoutGuideline() const { return m_operGuideline; }
    // Inside "lockCurrentGuideline" notices to the main window's controller when it changes.
    void setOperLayoutGuideline(CFTLayoutGuideline *guideline);
    int operHandle() const { return m_operHandle; }
    QRectF operRect() const { return m_operRect; }
    CFTComponent *highlightedObject() const { return m_highlighted; }
    QPointF pressPoint() const { return m_pressPoint; }
    QPointF currentPoint() const { return m_currentPoint; }
    QPointF previousPoint() const { return m_previousPoint; }

    double scale() const { return m_scale; }
    // Device pixels per point; a value that is not a positive finite number is ignored.
    void setScale(double scale);
    CDDDrawer *drawer() const { return m_drawer.get(); }

    const SnapGuide &xSnapGuide() const { return m_xGuide; }
    const SnapGuide &ySnapGuide() const { return m_yGuide; }

    // Snapping and guidelines ----------------------------------------------------------------

    // The tables of the last filled step.
    static const SnapTables &snapTables();
    // Signed distance from `value` to the nearest target within `tolerance` (positive when the
    // target lies at a larger coordinate), 0 for none; `target` (may be null) receives the
    // object of that target and `found` (may be null) whether one was found, so that a value
    // lying exactly on a target counts as snapped.
    static float getSnap(float value, const float *targets, int count, float tolerance,
                         const SnapEntry *objects, CFTSnapObject **target, bool *found = nullptr);

    GuidelineList GetLayoutGuidelines() const;
    GuidelineList GetMasterLayoutGuidelinesByCurrentPage() const;
    void AddLayoutGuideline(CFTLayoutGuideline *guideline);
    void DeleteLayoutGuideline(CFTLayoutGuideline *guideline);
    CFTLayoutGuideline *PickLayoutGuideline(double x, double y, bool &selected, actionType &action,
                                            int modifierFlags);
    // The hint text of the operated guideline and where it stands; false when none is drawn.
    bool layoutGuidelineTooltip(const QRectF &visible, bool guidelineModesOnly, QString *text,
                                QPointF *origin) const;

protected:
    // The hit tolerance, 4.5 / scale.
    double tolerance() const { return 4.5 / m_scale; }
    // The window's main controller, the sender of the selection notices.
    static const void *noticeSender();
    // The x of the document's vertical fold lines (xAxis) or the y of its horizontal ones.
    std::vector<float> foldLinePositions(bool xAxis) const;

private:
    // The best snap of one axis among the values offered in one step.
    struct AxisSnap {
        float best = 0.0f;
        bool snapped = false;
        double base = 0.0; // the offered value's point before the snap
        CFTSnapObject *target = nullptr;
        CFTSnapObject *mover = nullptr;
        void offer(float value, double valueBase, const float *targets, int count, float tolerance,
                   const SnapEntry *objects, CFTSnapObject *valueMover);
    };

    // Snapping helpers (CFTCoreViewSnap.cpp).
    // Shows the guide at `position` for a snap with a known target and mover, else hides it.
    void updateGuide(SnapGuide &guide, bool xAxis, const AxisSnap &snap, float position);
    void addSnapValues(CFTSnapObject *object, bool xAxis, bool from);
    void showGuide(SnapGuide &guide, bool xAxis, float position, CFTSnapObject *target,
                   CFTSnapObject *mover);
    static void hideGuide(SnapGuide &guide);
    void drawSnapGuides() const;
    void drawGuideline(const CFTLayoutGuideline *guideline, double x, double y, double width,
                       double height) const;

    // Mouse helpers (CFTCoreViewMouse.cpp).
    int createByTool(int modifierFlags, double *outX, double *outY);
    void startOperation(int modifierFlags);
    int handleStep(int modifierFlags, double *outX, double *outY);
    ComponentList respondingOf(CFTComponent *component) const;

    // Undo helpers (CFTCoreViewUndo.cpp).
    static GeometrySnapshot snapshotOf(CFTComponent *component);
    static bool sameGeometry(const GeometrySnapshot &a, const GeometrySnapshot &b);
    void rememberStartGeometry();
    void registerGeometryUndo(UndoManager &undo, std::vector<GeometrySnapshot> snapshots);
    void registerRemoval(UndoManager &undo, CFTComponent *component, int side, bool background,
                         bool master);
    void registerInsertion(UndoManager &undo, CFTComponent *component, int side, bool background,
                           bool master, CFTComponent *above);
    void registerGuidelineRemoval(UndoManager &undo, CFTLayoutGuideline *guideline, int side,
                                  bool master);
    void registerGuidelineInsertion(UndoManager &undo, CFTLayoutGuideline *guideline, int side,
                                    bool master);
    void registerGuidelinePosition(UndoManager &undo, CFTLayoutGuideline *guideline,
                                   double position);
    void useUndoManager(UndoManager &undo);

    void postSelectionChanged(bool now) const;
    void drawList(const ComponentList &list, bool forEditing) const;

private:
    CFTCoreViewHost *m_host = nullptr;
    ComponentList m_touched;
    unsigned int m_currentPage = 0;
    bool m_backgroundMode = false;
    bool m_masterPageMode = false;
    unsigned int m_currentMasterPage = 0;
    ComponentList m_selection;
    toolMode m_tool = 0;
    bool m_toolBound = false;
    bool m_cropMode = false;
    CFTComponent *m_operObject = nullptr;
    CFTLayoutGuideline *m_operGuideline = nullptr;
    int m_operHandle = 0;
    CFTComponent *m_highlighted = nullptr;
    operModeType m_operMode = 0;
    QPointF m_pressPoint;
    QPointF m_currentPoint;
    QPointF m_previousPoint;
    QRectF m_operRect;
    double m_scale = 1.0;
    SnapGuide m_xGuide;
    SnapGuide m_yGuide;
    std::unique_ptr<CDDDrawer> m_drawer;

    // For undo: the mode the last release ended, the geometry at the start of the drag and
    // the side the last shape or guideline was made on.
    operModeType m_releasedMode = 0;
    // The selection at the last press: a release tells whether the gesture changed it.
    ComponentList m_selectionAtPress;
    std::vector<GeometrySnapshot> m_startGeometry;
    // Undo managers this view registered with; its actions leave them with the view.
    std::vector<QPointer<UndoManager>> m_undoManagers;
    bool m_madeOnMaster = false;
    bool m_madeOnBackground = false;
    int m_madeOnSide = 0;
};

} // namespace lw
