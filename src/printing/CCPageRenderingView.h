#pragma once
// CCPageRenderingView: the page renderer. Draws one page of a core document (its master page's
// lists, then its own background list, the FIM mark of an envelope, then its foreground list)
// through a drawing context into whatever painter it is given: a QPdfWriter, a QPrinter, a
// QPicture or a QImage. Around the page content it can leave a margin for bleeds and cut
// marks, turn the content by quarter turns, scale it about its centre and clip it to the label
// shape. The object-list form (drags, copied objects) is CCRenderingView of the model library;
// this is its page form for printing and export.
//
// Units: points, y growing downward (origin top left). The frame is (0, 0, width, height); the
// page content occupies the frame minus the margin on every side: W = width - 2 * margin,
// H = height - 2 * margin (for quarter turns 1 and 3 the caller passes a frame whose sides are
// the page's exchanged).
//
// Ownership: the document and the drawing context belong to the caller and must outlive the
// view; the view owns its copy of the clip. One operation at a time, on the thread that owns
// the document.

#include "CDDBezierPath.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace lw {

class CDDDrawer;
class CFTCoreDoc;

class CCPageRenderingView
{
public:
    // The facing identification marks of United States mail.
    enum class FIMType { A = 0, B = 1, C = 2, D = 3 };

    // Bar width and pitch of the FIM mark; its bars are 45 points high.
    static constexpr double kFIMBarWidth = 2.25;
    static constexpr double kFIMBarPitch = 4.5;
    static constexpr double kFIMBarHeight = 45.0;
    // The mark starts this far left of the right edge: 144 + 9 * 4.5.
    static constexpr double kFIMRightOffset = 184.5;
    // Cut lines end this far from the content.
    static constexpr double kCutLineGap = 4.5;

    // The page form: the document (may be null: nothing is drawn), margin, cut lines, quarter
    // turns (0-3; others count as 0), clip in content coordinates (null for none), FIM flag and
    // drawing context (null: nothing is drawn).
    CCPageRenderingView(const QRectF &frame, const CFTCoreDoc *document, double markerSize,
                        bool cutLines, int rotateMode, const CDDBezierPath *clip,
                        bool fimBarcodeDrawing, CDDDrawer *drawer);

    QRectF frame() const { return m_frame; }
    QRectF bounds() const { return m_frame; }
    double markerSize() const { return m_markerSize; }
    // The page content's width and height (W, H above).
    double contentWidth() const;
    double contentHeight() const;

    // Content scale about the centre (1 = none); a non-positive or non-finite scale counts as 1.
    void setScale(double scale) { m_scale = scale; }
    double scale() const { return m_scale; }

    // Renders only that 1-based page; a page beyond the document's page count (1 without a
    // document) becomes page 1; 0 renders all pages.
    void setRenderVisiblePage(int page);
    int renderVisiblePage() const { return m_visiblePage; }

    // The pages an operation prints: first page and count.
    struct PageRange {
        int first = 1;
        int count = 1;
    };
    PageRange knowsPageRange() const;

    // Makes `page` (1-based) the page drawRect draws and answers the bounds.
    QRectF rectForPage(int page);
    int currentPage() const { return m_currPage; }

    // Draws the current page. The painter's user space must be the frame in points (origin at
    // the frame's top left). A page index without a page draws nothing but the cut lines.
    void drawRect(QPainter *painter) const;

    // Where drawRect puts the FIM mark on a content of width W: x = max(0, W - 184.5), y = 45.
    static QPointF fimPosition(double contentWidth);
    // Strokes the mark of that type with its bars from x rightwards, each from y up to y - 45.
    static void drawFIMBarcode(QPainter *painter, double x, double y, FIMType type);

private:
    QRectF m_frame;
    const CFTCoreDoc *m_document = nullptr;
    double m_markerSize = 0.0;
    bool m_drawCutLines = false;
    int m_rotateMode = 0;
    std::optional<CDDBezierPath> m_clipPath;
    bool m_fimBarcodeDrawing = false;
    double m_scale = 1.0;
    CDDDrawer *m_drawer = nullptr;
    int m_currPage = 1;
    int m_visiblePage = 0;
};

} // namespace lw
