#pragma once
// CCDocScrollView: the scroll view of a document window. It holds the application canvas
// (CADocView), the two rulers with the measurement-unit box in their corner, and in the band
// of the horizontal scroller the split handle, the layer control, the side control and the
// zoom pop-up. It keeps the window's zoom (fit mode, display factor) and recomputes the
// canvas's geometry whenever what it must show may have changed.
//
// Use: make the scroll view, make the core view with `docView()` as its host, then
// `setCoreView(view, document)`. The core view and the document are not owned and must
// outlive the scroll view or be taken away with setCoreView(nullptr, nullptr).
//
// The zoom operations are the window's zoom commands; each explicit zoom leaves the fit modes,
// choosing a fit mode keeps the page fitted while the window changes. Main thread only.

#include "CCRulerView.h"
#include "CCZoomGeometry.h"

#include <QScrollArea>

class QMenu;
class QToolButton;

namespace lw {

class BackgoundForegroundButton;
class CADocView;
class CCDocument;
class CCInternetView;
class CCUnitsView;
class CCVerticalSplitHandler;
class CFTAView;
class CFTComponent;
class CFTCoreView;
class FirstSecondSideButton;

class CCDocScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit CCDocScrollView(QWidget *parent = nullptr);
    ~CCDocScrollView() override;

    // The canvas (owned by the scroll view).
    CADocView *docView() const { return m_docView; }
    // The edited core view and its document (not owned; null to take them away). Computes
    // the geometry at once.
    void setCoreView(CFTCoreView *view, CCDocument *document);
    CFTCoreView *coreView() const;

    // Zoom -----------------------------------------------------------------------------------
    void zoomIn();
    void zoomOut();
    void setZoom100();
    // Leaves every fit mode and shows that percent, keeping the centre of the view in place.
    void setZoomByValue(double percent);
    // A zoom menu item was chosen: a tagged item chooses a fit mode (-1 when it is checked),
    // an untagged one the percent in its title.
    void setZoomFromItem(int tag, const QString &title, bool itemIsOn);
    void zoomFitPage() { setFitSizeMode(CCZoomGeometry::FitPage); }
    void zoomFitWidth() { setFitSizeMode(CCZoomGeometry::FitWidth); }
    void zoomFitHeight() { setFitSizeMode(CCZoomGeometry::FitHeight); }
    int fitSizeMode() const { return m_zoom.fitSizeMode(); }
    void setFitSizeMode(int mode);
    // The percent the user sees (canvas scale over display factor times 100).
    double zoomPercent() const;
    // The core view's zoom factor (screen points per page point).
    double zoomFactor() const;
    const CCZoomGeometry &zoom() const { return m_zoom; }
    // Screen points per page point at 100 % (the canvas's display factor).
    void setDisplayFactor(double factor);

    // Recomputes the canvas's size, scale and place and the rulers' origin. The scroll view
    // runs it itself after resizes, zooms, mouse operations and undo/redo of its document;
    // the window runs it on "FTDocViewBoundsMayBeChanged".
    void setupGeometryForDisplayCurrentPage();
    // Scrolls so that the given page point is in the middle of the visible part.
    void scrollToCentreOn(const QPointF &pagePoint);

    // Rulers -----------------------------------------------------------------------------------
    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool visible);
    // Shows the rulers when hidden and hides them when shown; stores "FTRulersVisible".
    void showRuler();
    // The rulers' unit from a display unit of the settings (cardUnits).
    void setMeasurementUnits(int cardUnit);
    void setRulerUnits(CCRulerView::Units units);
    CCRulerView *horizontalRuler() const { return m_horizontalRuler; }
    CCRulerView *verticalRuler() const { return m_verticalRuler; }

    // Controls ---------------------------------------------------------------------------------
    // A label document has no back side: the side control takes no room.
    void removeFrontBack();
    void setCurrentSide(int side);
    void setEditBackgroundMode(bool on);
    QToolButton *zoomPopUpButton() const { return m_zoomPopUp; }
    QMenu *zoomMenu() const { return m_zoomMenu; }
    FirstSecondSideButton *sideControl() const { return m_sideControl; }
    BackgoundForegroundButton *layerControl() const { return m_layerControl; }
    CCUnitsView *unitsView() const { return m_unitsView; }
    CCVerticalSplitHandler *splitHandler() const { return m_splitHandler; }

    // Redraws the canvas.
    void invalidateObject(CFTComponent *component);

    // The web-site strip below the canvas, made on first use; shown on request of the web
    // search commands (the canvas shrinks by its height).
    CCInternetView *internetView();
    void setShowGoogleImageSearchWarningPanel(bool show);
    bool showsGoogleImageSearchWarningPanel() const { return m_showInternet; }

signals:
    // When the percent the user sees changed (a zoom, a fit, a geometry pass).
    void zoomChanged(double percent);
    // When page points land elsewhere on the canvas widget (a geometry pass fitted the canvas
    // to the objects anew): widgets placed over the page follow.
    void canvasMappingChanged();
    void fitSizeModeChanged(int mode);
    void rulersVisibleChanged(bool visible);
    // The user chose a side (0 front, 1 back) or a layer (true background).
    void currentSideChosen(int side);
    void editBackgroundModeChosen(bool background);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildZoomMenu();
    void updateZoomTitle();
    void updateZoomChecks();
    void updateRulerMapping();
    void layoutRulers();
    // The page rectangle of the visible part of the canvas.
    QRectF visiblePageRect() const;
    void scrollToShowPageRect(const QRectF &pageRect);

    CCZoomGeometry m_zoom;
    CADocView *m_docView = nullptr;
    CCRulerView *m_horizontalRuler = nullptr;
    CCRulerView *m_verticalRuler = nullptr;
    CCUnitsView *m_unitsView = nullptr;
    QToolButton *m_zoomPopUp = nullptr;
    QMenu *m_zoomMenu = nullptr;
    FirstSecondSideButton *m_sideControl = nullptr;
    BackgoundForegroundButton *m_layerControl = nullptr;
    CCVerticalSplitHandler *m_splitHandler = nullptr;
    bool m_rulersVisible = true;
    CCInternetView *m_internetView = nullptr;
    bool m_showInternet = false;
    bool m_inGeometry = false;
    double m_lastPercent = -1.0;
    QPointF m_lastCanvasOrigin;
    double m_lastCanvasScale = 0.0;
    bool m_centreOnShow = false;
    QMetaObject::Connection m_undoConnection;
    QMetaObject::Connection m_redoConnection;
    QMetaObject::Connection m_screenConnection;
};

} // namespace lw
