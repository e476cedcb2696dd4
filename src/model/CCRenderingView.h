#pragma once
// CCRenderingView: an offscreen "view" that draws lists of design objects (or one path) through
// a drawing context into whatever painter it is given: a QPdfWriter, a printer, a QImage. This
// is the object-list form the object images need; the page form with a whole document, page
// ranges and the FIM mark comes with printing.
//
// Units: points; the view's frame is (0, 0, width, height) and its bounds the rectangle of the
// drawing's own coordinates shown in that frame (by default the frame). Ownership: the lists
// and the drawing context belong to the caller, who keeps them alive while the view draws; the
// view owns its copies of the clip and of the single path.

#include "CDDBezierPath.h"
#include "CFTComponent.h"

#include <QByteArray>
#include <QRectF>

#include <optional>

class QPainter;

namespace lw {

class CDDDrawer;

class CCRenderingView
{
public:
    using ComponentList = CFTComponent::ComponentList;

    // The object-list form: margin `markerSize` around the content, foreground and background
    // lists (either may be null), clip (null for none), cut lines, quarter turns (0-3), the FIM
    // flag (kept; the mark itself is drawn by the printing version), content scale and context.
    CCRenderingView(const QRectF &frame, float markerSize, const ComponentList *components,
                    const ComponentList *backComponents, const CDDBezierPath *clip, bool cutLines,
                    int rotateMode, bool fimBarcodeDrawing, float scalingFactor, CDDDrawer *drawer);
    // One path, filled in black, at scale 1.
    CCRenderingView(const QRectF &frame, const CDDBezierPath &path);

    QRectF frame() const { return m_frame; }
    QRectF bounds() const { return m_bounds; }
    // Which rectangle of the drawing's coordinates the frame shows.
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }
    // Master-page lists drawn under the page's own.
    void setMasterComponents(const ComponentList *components, const ComponentList *backComponents);

    // Draws the view into the painter, whose user space must be the view's bounds in points.
    void drawRect(QPainter *painter) const;

    // One PDF page of `rect` (in bounds coordinates, points), or empty data when the page cannot
    // be made (an empty or unreasonable rectangle, a failing writer).
    QByteArray dataWithPDFInsideRect(const QRectF &rect) const;

    // The PDF writer's resolution (dots per inch): fine enough for any position we write.
    static constexpr int kPdfResolution = 1200;
    // The largest PDF page side in points (200 inches, the format's classic limit).
    static constexpr double kMaxPdfSide = 14400.0;

private:
    void drawList(const ComponentList *list) const;

    QRectF m_frame;
    QRectF m_bounds;
    const ComponentList *m_components = nullptr;
    const ComponentList *m_backComps = nullptr;
    const ComponentList *m_masterComponents = nullptr;
    const ComponentList *m_masterBackComps = nullptr;
    bool m_drawCutLines = false;
    int m_rotateMode = 0;
    std::optional<CDDBezierPath> m_clipPath;
    float m_markerSize = 0.0f;
    bool m_fimBarcodeDrawing = false;
    std::optional<CDDBezierPath> m_bezierPath;
    float m_scale = 1.0f;
    CDDDrawer *m_drawer = nullptr;
};

} // namespace lw
