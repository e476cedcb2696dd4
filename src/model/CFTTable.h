#pragma once
// CFTTable: a table on the page (class ID 20): cells that lie between straight rule lines. It
// owns its guides (kept sorted by position, one list per orientation) and cells, keeps a
// selection of cells and a set of highlighted guides, hands style changes to its responders
// (the edited cell, else the selected cells, else everything), walks from cell to cell, edits a
// cell's text in place, moves guides, draws, and archives the whole structure as one record.
// Nothing in the program makes a table and the reading factory has no maker for it; a table
// is made with its constructor.
//
// Units: points; guide positions are relative to the table's origin, y grows downwards.
// Ownership: guides and cells belong to the table; removed ones wait in the released lists
// until they are added again or the table goes. Main thread only.

#include "CDDColor.h"
#include "CDDPen.h"
#include "CFTComponent.h"
#include "CFTTableCell.h"
#include "CFTTableDirectGuide.h"

#include <QRectF>

#include <stdexcept>
#include <vector>

namespace lw {

class CFTTable : public CFTComponent
{
public:
    using GuideList = std::vector<CFTTableDirectGuide *>;
    using CellList = std::vector<CFTTableCell *>;

    enum directionSearchNextCell : int { forward = 0, backward = 1 };
    // 0 wraps round to the other end of the table; any other value stops.
    enum whenNotExistNext : int { wrapRound = 0, stop = 1 };

    // Raised for a request the table's own callers never make.
    class tableError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The drag distance a guide keeps from the far edges of its neighbouring cells.
    static constexpr double kGuideMargin = 5.0;

    // No guides, no cells, the styles of no component.
    CFTTable();
    CFTTable(double x, double y, double width, double height, unsigned columns, unsigned rows,
             const CFTComponent *style);
    ~CFTTable() override;

    // Empties the lists (without deleting what they held) and builds a grid of equal columns
    // and rows; nothing more for 0 columns or rows.
    void initWithSizeAndDimension(double width, double height, unsigned columns, unsigned rows);
    void initWithDimension(unsigned columns, unsigned rows);
    // Stroke from the style component (opaque black stroked without one), fill handed to the
    // cells, the selection and drop pens and colours.
    void initTextStyles(const CFTComponent *style);

    // Guides ------------------------------------------------------------------------------------
    std::size_t tableDirectGuideCount(tableDirectGuideOrientation orientation) const;
    CFTTableDirectGuide *tableDirectGuideAtIndex(std::size_t index,
                                                 tableDirectGuideOrientation orientation) const;
    CFTTableDirectGuide *firstTableDirectGuide(tableDirectGuideOrientation orientation) const;
    CFTTableDirectGuide *lastTableDirectGuide(tableDirectGuideOrientation orientation) const;
    const GuideList &guides(tableDirectGuideOrientation orientation) const;
    // The index of the first guide of the same orientation at exactly the same position; -1.
    int indexOfDirectGuide(const CFTTableDirectGuide *guide) const;
    // 1/2 for the first/last vertical guide, 3/4 for the first/last horizontal one, else 0.
    tablePlugSide plugSideForDirectGuide(const CFTTableDirectGuide *guide) const;
    CFTTableDirectGuide *tableDirectGuideWithPlugSide(tablePlugSide side,
                                                      tableDirectGuideOrientation orientation) const;
    CFTTableDirectGuide *enclosedDirectGuideWithPlugSide(tablePlugSide side, double value) const;
    CFTTableDirectGuide *directGuideAtPoint(double x, double y, double tolerance) const;
    // The hit band of a guide in page points; empty for an unknown orientation.
    QRectF rectOfDirectGuide(const CFTTableDirectGuide *guide, double tolerance) const;
    // The extent of the cells along the guide: their far positions across it.
    void oppositeDirectGuidePositions(const CFTTableDirectGuide *guide, double *first,
                                      double *second) const;
    // The horizontal, then the vertical guides that no cell uses.
    GuideList listNotUsedDirectGuide() const;
    void addDirectGuide(CFTTableDirectGuide *guide);
    void deleteDirectGuide(CFTTableDirectGuide *guide);
    void rearrangeDirectGuides(tableDirectGuideOrientation orientation);
    // Moves the guide and every later one of its list by dy, stopping before the first that
    // would come closer than the margin to the top of the cells above the moved guide; action
    // 12 when all moved.
    void rearrangeDirectGuides(CFTTableDirectGuide *guide, double dx, double dy, actionType &action);
    void rearrangeCellsByRate(double rx, double ry);
    void rearrangeCellsByOffset(tableDirectGuideOrientation orientation, double offset,
                                std::size_t skip);
    void rearrangeCellsByOffset(double, double) {}

    // Cells --------------------------------------------------------------------------------------
    const CellList &cells() const { return m_cells; }
    CFTTableCell *cellAtPoint(double x, double y) const;
    // The cells whose rectangles (shrunk by the tolerance) meet the page rectangle, grown until
    // whole merged cells are covered.
    CellList cellsInRect(const QRectF &rect) const;
    CellList cellsForDirectGuide(const CFTTableDirectGuide *guide, tablePlugSide side) const;
    CFTTableCell *enclosedCellWithDirectGuides(const CFTTableDirectGuide *left,
                                               const CFTTableDirectGuide *right,
                                               const CFTTableDirectGuide *top,
                                               const CFTTableDirectGuide *bottom) const;
    // The cell's rectangle on the page.
    QRectF GetCellNSBoundRect(const CFTTableCell *cell) const;
    static void cellsBoundBox(const CellList &cells, double *left, double *top, double *right,
                              double *bottom);
    QRectF unionRectsOfCells(const CellList &cells) const;
    static CFTTableCell *tableNearestCell(const CellList &cells, tablePlugSide side);
    static CFTTableCell *tableSortedNearestCell(const CellList &cells);
    static CFTTableCell *mostLeftTopCell(const CellList &cells);
    static CFTTableCell *mostRightBottomCell(const CellList &cells);
    CFTTableCell *tableNeighbourCell(const CFTTableCell *cell, tablePlugSide side) const;
    // One cell per row level, in row order.
    CellList levels() const;
    // The cells of the cell's row, left to right.
    CellList cellsOfLevel(const CFTTableCell *cell) const;
    // Raises tableError for a missing cell.
    CFTTableCell *nextCell(const CFTTableCell *cell, directionSearchNextCell direction,
                           bool wrap) const;
    unsigned columnsCount() const;
    unsigned rowsCount() const;
    bool hasColumnHeader() const;
    bool hasRowHeader() const;
    double cellsHorizontalSpace() const;
    double cellsVerticalSpace() const;
    void addCell(CFTTableCell *cell);
    void deleteCell(CFTTableCell *cell);
    const CellList &releasedCells() const { return m_releasedCells; }
    const GuideList &releasedGuides() const { return m_releasedGuides; }

    // Selection ----------------------------------------------------------------------------------
    void addSelectedCell(CFTTableCell *cell);
    void selectCells(const CellList &cells);
    const CellList &selectedCells() const { return m_selectedCells; }
    std::size_t selectedCellsCount() const { return m_selectedCells.size(); }
    virtual void deselectAll();
    void clearSelectedSubComponents() override;
    void selectNextCell(void *unused, directionSearchNextCell direction, whenNotExistNext when);
    ComponentList getSubComponents() override;
    ComponentList getSelectedSubComponents() override;
    ComponentList getHighlightedItems() override;
    // The edited cell; else the selected cells; else all cells, vertical and horizontal guides.
    ComponentList responders() const;

    // Guide tracking -----------------------------------------------------------------------------
    bool setHighlightTrackingAtPoint(bool on, double x, double y, double tolerance);
    bool addHighlightTrackingAtPoint(double x, double y, double tolerance);
    int moveHighlightTracking(double dx, double dy, actionType &action);
    CFTTableDirectGuide *lastHighlightTrackingObject() const;
    double lastHighlightTrackingPosition() const { return m_trackedPosition; }
    const GuideList &highlightedGuides() const { return m_highlightedGuides; }
    bool pushFollowingGuides() const { return m_pushFollowingGuides; }
    void setPushFollowingGuides(bool push) { m_pushFollowingGuides = push; }

    // Text editing -------------------------------------------------------------------------------
    void startEditText(void *event) override;
    virtual void startEditText(void *event, double x, double y);
    CFTComponent *endEditText() override;
    CFTTableCell *editingCell() const { return m_editingCell; }
    bool isEditing() const override { return m_editingCell != nullptr; }
    double GetEditingOriginX() const override;
    double GetEditingOriginY() const override;
    double GetEditingSizeX() const override;
    double GetEditingSizeY() const override;

    // Overrides ----------------------------------------------------------------------------------
    int getClassID() const override;
    compType getType() const override;
    bool canHighlighted() const override { return true; }
    bool canSetImage() const override { return true; }
    bool canSetInsetOffset() const override { return true; }
    bool canPickSubComponents() const override { return true; }
    bool CanHaveShadow() const override { return false; }

    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    CFTComponent *PickSubComponent(double x, double y, bool &selected, double tolerance,
                                   actionType &action, int modifierFlags) override;
    CFTComponent *PickMyRect(double x1, double y1, double x2, double y2, bool &selected,
                             double tolerance, actionType &action, int modifierFlags) override;
    QList<SRect> getCursorRectsByType(cursorType kind, double halfSize,
                                                                   pointsOfRectForCursorRects corners) const override;
    // Resizes the bounds and scales the guide positions with them.
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    void ResizeWithGroupSize(double oldX, double oldY, double oldWidth, double oldHeight,
                             double newX, double newY, double newWidth,
                             double newHeight) override;
    void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                        int handle) override;
    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawSelection(CDDDrawer *drawer, const CFTCoreView *view) override;
    // The base record, then "Table Vert Guides", "Table Horiz Guides" and "Table Cells" (each
    // cell's record with the indexes of its guides).
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

    // Style fan-out ------------------------------------------------------------------------------
    bool canFill() const override;
    bool IsFilled() const override;
    void SetFilled(bool filled) override;
    fillType GetFillingType() const override;
    void SetFillingType(fillType type) override;
    const CDDColor *GetFillColor() const override;
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    fillingMode GetFillingStyle() const override;
    void SetFillingStyle(fillingMode mode) override;
    QImage GetFillingPicture() const override;
    void SetFillingPicture(const QImage &picture, const CDDString &reference) override;
    placingMode GetDataPlacing() const;
    void SetDataPlacing(placingMode mode);
    float GetTileScale() const override;
    void SetTileScale(float scale) override;
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;

    bool canStrok() const override;
    bool IsStroked() const override;
    void SetStroked(bool stroked) override;
    const CDDColor *GetStrokeColor() const override;
    void SetStrokeColor(const CDDColor *color) override;
    float GetStrokeWidth() const override;
    void SetLineWidth(double width) override;
    lineStyle GetLineStyle() const override;
    void SetLineStyle(lineStyle style) override;

    bool canChangeTextStyle() const override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    void SetTextColor(const CDDColor *color) override;
    std::optional<QFont> GetFont(bool *mixed) const override;
    void SetFont(const QFont &font) override;
    void SetFontAttr(const QVariantMap &attributes) override;
    double GetInsetOffset() const override;
    void SetInsetOffset(double inset) override;
    float GetSpacingCharacter() const override;
    void SetSpacingCharacter(float spacing) override;
    float GetSpacingLine() const override;
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override;
    void SetSpacingAfterParagraph(float spacing) override;

private:
    GuideList &guideList(tableDirectGuideOrientation orientation);
    bool firstLineIsHeader(tableDirectGuideOrientation orientation, tablePlugSide side) const;
    QRectF editingArea() const;
    // The guides' rectangle of a cell relative to the table.
    static QRectF cellRect(const CFTTableCell *cell);
    bool isOuterGuide(const CFTTableDirectGuide *guide) const;
    GuideList outerGuides() const;
    void highlight(CFTTableDirectGuide *guide);
    // Moves an inner guide by the delta inside the limits of its neighbouring cells.
    void moveGuideWithinCells(CFTTableDirectGuide *guide, double delta);
    void startEditingCell(CFTTableCell *cell, void *event, bool caretAtEnd);
    void deleteOwned();
    void forgetGuidesAndCells();

    bool m_pushFollowingGuides = true;
    GuideList m_verticalGuides;
    GuideList m_horizontalGuides;
    GuideList m_highlightedGuides;
    CellList m_cells;
    CellList m_selectedCells;
    GuideList m_releasedGuides;
    CellList m_releasedCells;
    double m_dropX = 0.0;
    double m_dropY = 0.0;
    CFTTableDirectGuide *m_trackedGuide = nullptr;
    double m_trackedPosition = 0.0;
    CDDPen m_selectionPen{4.0, 0};
    CDDColor m_selectionColor{0.34f, 0.68f, 0.95f, 1.0f};
    CDDPen m_dropPen{3.0, 0};
    CDDColor m_dropColor{1.0f, 0.0f, 0.0f, 1.0f};
    CFTTableCell *m_editingCell = nullptr;
};

} // namespace lw
