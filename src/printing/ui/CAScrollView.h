#pragma once

#include <functional>
// CAScrollView: the print sheet's live preview pane. It shows the sheet's print view (the page
// the view's current page names, drawn in preview mode) scaled to fit, zoomed by percentages,
// and moved by dragging with the open-hand and closed-hand cursors, never farther than needed
// to bring the page's edges to the pane's edges; a page smaller than the pane is centred. The
// pane paints a white background only while it waits for its first print view.
//
// The print view belongs to the sheet's controller; the pane only points at it and must be told
// when it is replaced (setPrintView). Main thread only.

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace lw {

class CAPrintingView;

class CAScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit CAScrollView(QWidget *parent = nullptr);

    // One axis of the clamp: the content's origin for its extent in the pane's extent.
    static double clampedOrigin(double origin, double extent, double paneExtent);
    // The zoom buttons' steps: times or by 1.5, within the slider's range.
    static double zoomedIn(double percent, double maximum);
    static double zoomedOut(double percent, double minimum);

    void drawBackground(bool on);
    bool drawsBackground() const { return m_drawBackground; }
    // Where the print view comes from, asked at each use: its owner may replace or drop it
    // between two paints (an empty source: none). Sized to fit at the current zoom.
    void setPrintViewSource(std::function<CAPrintingView *()> source);
    CAPrintingView *printView() const { return m_viewSource ? m_viewSource() : nullptr; }
    // Refits after the source's view changed.
    void printViewChanged();
    // Zoom in percent (100: fitted).
    void setZoomByValue(double percent);
    double zoom() const { return m_zoom; }
    // The page's place in the pane, in pixels.
    QRectF contentFrame() const { return m_frame; }
    // Moves the page by a drag's distance, clamped.
    void dragBy(const QPointF &delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSizeF pageSize() const;
    void fit();
    void checkBounds();

    std::function<CAPrintingView *()> m_viewSource;
    bool m_drawBackground = false;
    double m_zoom = 100.0;
    QRectF m_frame;
    QPointF m_lastPoint;
    bool m_dragging = false;
};

} // namespace lw
