/*
 * Surrounds the canvas with scroll bars, rulers, a units corner and a band of controls, and keeps
 * zoom, scroll position and rulers in step. Nearly everything meets in
 * setupGeometryForDisplayCurrentPage: it computes the page's layout from viewport, page size,
 * objects and fit mode, hands it to the canvas, restores the place the user was looking at and
 * refreshes rulers and zoom title. The canvas holds the resulting geometry, and the scrolling and
 * ruler methods do nothing until it is valid. The scale lives in the core view, the fit mode and
 * display factor in m_zoom.
 */
#include "CCDocScrollView.h"

#include "BackgoundForegroundButton.h"
#include "CADocView.h"
#include "CCUnitsView.h"
#include "CCVerticalSplitHandler.h"
#include "CCDocument.h"
#include "CCInternetView.h"
#include "CFTCoreView.h"
#include "FirstSecondSideButton.h"
#include "MeasurementUnits.h"
#include "NotificationCenter.h"
#include "Strings.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

const QString kRulersVisibleKey = QStringLiteral("FTRulersVisible");
// Dynamic property on the zoom menu's actions: 0 marks a fixed percentage, 1 to 3 the fit items.
const char kTagProperty[] = "lwZoomTag";

struct ZoomItem {
    const char *title;
    double factor;
};
// The titles do real work: updateZoomChecks compares them with the current zoom's title, and
// setZoomFromItem reads the percentage back out of them. They are therefore not translated.
constexpr ZoomItem kZoomItems[] = {{"25%", 0.25}, {"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0},
                                   {"150%", 1.5}, {"200%", 2.0}, {"400%", 4.0}};

} // namespace

CCDocScrollView::CCDocScrollView(QWidget *parent) : QScrollArea(parent)
{
    // Permanent bars keep the viewport's size steady, and the fit modes are computed from that
    // size. They also keep the band with the controls on screen.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The canvas gets its size from the computed geometry, so the scroll area must not stretch it
    // to the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);

    m_docView = new CADocView;
    setWidget(m_docView);
    // An object dragged beyond the page widens the area to scroll.
    connect(m_docView, &CCDocView::operationEnded, this,
            &CCDocScrollView::setupGeometryForDisplayCurrentPage, Qt::QueuedConnection);
    // Taken from the canvas so that both reckon with the same factor from the start.
    m_zoom.setDisplayFactor(m_docView->displayModeFactor());

    m_horizontalRuler = new CCRulerView(Qt::Horizontal, this);
    m_verticalRuler = new CCRulerView(Qt::Vertical, this);
    m_docView->setRulers(m_horizontalRuler, m_verticalRuler);
    m_unitsView = new CCUnitsView(this);
    m_unitsView->setUnitName(CCRulerView::shortName(m_horizontalRuler->units()));

    // The band of the horizontal scroller: grip, layer, side on the left, zoom on the right.
    m_splitHandler = new CCVerticalSplitHandler;
    m_layerControl = new BackgoundForegroundButton;
    m_sideControl = new FirstSecondSideButton;
    // Each widget added on the left goes before the ones already there.
    addScrollBarWidget(m_sideControl, Qt::AlignLeft);
    addScrollBarWidget(m_layerControl, Qt::AlignLeft);
    addScrollBarWidget(m_splitHandler, Qt::AlignLeft);
    connect(m_sideControl, &FirstSecondSideButton::sideChosen, this,
            &CCDocScrollView::currentSideChosen);
    connect(m_layerControl, &BackgoundForegroundButton::layerChosen, this,
            &CCDocScrollView::editBackgroundModeChosen);

    m_zoomPopUp = new QToolButton;
    m_zoomPopUp->setPopupMode(QToolButton::InstantPopup);
    m_zoomPopUp->setAutoRaise(true);
    m_zoomPopUp->setFixedSize(61, 17);
    m_zoomPopUp->setToolTip(Strings::cc(QStringLiteral("Click to enlarge or reduce the view")));
    QFont small = m_zoomPopUp->font();
    small.setPointSizeF(9.0);
    m_zoomPopUp->setFont(small);
    // Needs the button made above, which becomes the menu's parent and shows it.
    buildZoomMenu();
    m_zoomPopUp->setText(QStringLiteral("200%"));
    addScrollBarWidget(m_zoomPopUp, Qt::AlignRight);

    // The rulers measure in the user's display unit and follow its changes.
    setMeasurementUnits(MeasurementUnits::measurementUnits());
    // The callback captures this widget, so it is registered with the widget as its owner, and the
    // destructor removes it by that owner.
    NotificationCenter::shared().addObserver(
        this, MeasurementUnits::changedNotificationName, nullptr,
        [this](const Notification &n) {
            // The notification may carry the new unit as a number. If it does not, the current
            // setting is read instead.
            bool ok = false;
            const int unit = n.object.toInt(&ok);
            setMeasurementUnits(ok ? unit : int(MeasurementUnits::measurementUnits()));
        });

    const PropertyList stored = UserDefaults::shared().object(kRulersVisibleKey);
    // Rulers are shown unless the user has stored a choice against them.
    m_rulersVisible = stored.isNull() || stored.toBool();
    layoutRulers();
}

CCDocScrollView::~CCDocScrollView()
{
    NotificationCenter::shared().removeObserversOwnedBy(this);
    // The canvas goes first: it is the host of a core view that may outlive this widget.
    if (m_docView) {
        m_docView->setCoreView(nullptr, nullptr);
    }
}

void CCDocScrollView::buildZoomMenu()
{
    m_zoomMenu = new QMenu(m_zoomPopUp);
    for (const ZoomItem &item : kZoomItems) {
        QAction *action = m_zoomMenu->addAction(QString::fromLatin1(item.title));
        action->setData(item.factor);
        action->setProperty(kTagProperty, 0);
    }
    m_zoomMenu->addSeparator();
    // These titles are translated, so the handler recognises the items by tag and not by text.
    const std::pair<const char *, int> fits[] = {
        {"Fit Width", 1}, {"Fit Height", 2}, {"Fit Page", 3}};
    for (const auto &[title, tag] : fits) {
        QAction *action = m_zoomMenu->addAction(Strings::cc(QString::fromLatin1(title)));
        action->setProperty(kTagProperty, tag);
    }
    // The marks are brought up to date just before the menu opens, as the zoom can change in many
    // ways while it is closed.
    connect(m_zoomMenu, &QMenu::aboutToShow, this, &CCDocScrollView::updateZoomChecks);
    connect(m_zoomMenu, &QMenu::triggered, this, [this](QAction *action) {
        // Only the item on is checkable, and its mark has already flipped when it fires.
        const bool wasOn = action->isCheckable() && !action->isChecked();
        setZoomFromItem(action->property(kTagProperty).toInt(), action->text(), wasOn);
        // Needed even if the choice changed nothing: the click has already flipped the item's
        // mark, and this sets it right again.
        updateZoomChecks();
    });
    m_zoomPopUp->setMenu(m_zoomMenu);
}

void CCDocScrollView::updateZoomChecks()
{
    const int mode = m_zoom.fitSizeMode();
    const QString title = CCZoomGeometry::zoomTitle(m_docView->convertToPoint(1.0),
                                                    m_zoom.displayFactor());
    for (QAction *action : m_zoomMenu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const int tag = action->property(kTagProperty).toInt();
        bool on = false;
        // Tags 1 and 2 are compared with the mode directly; tag 3 is translated to FitPage first.
        if (tag == 1 || tag == 2 || tag == 3) {
            on = mode == (tag == 3 ? CCZoomGeometry::FitPage : tag);
        } else if (tag != 0) {
            on = mode == CCZoomGeometry::FitNone;
        } else {
            // A percentage is marked only when no fit mode is active and the titles agree. A zoom
            // that is not in the list marks nothing.
            on = mode == CCZoomGeometry::FitNone && action->text() == title;
        }
        // The item on carries a mark; the others draw no empty box beside them.
        action->setCheckable(on);
        action->setChecked(on);
    }
}

void CCDocScrollView::setCoreView(CFTCoreView *view, CCDocument *document)
{
    // Undo in the document shown before must no longer move this view about.
    disconnect(m_undoConnection);
    disconnect(m_redoConnection);
    // A new view is to open at the middle of its page. The flag waits for the first pass made
    // while the widget is visible.
    m_centreOnShow = view != nullptr;
    m_docView->setCoreView(view, document);
    if (document) {
        // Undone moves may bring objects back from beyond the page, or take them there.
        UndoManager *undo = &document->undoManager();
        m_undoConnection = connect(undo, &UndoManager::didUndo, this,
                                   &CCDocScrollView::setupGeometryForDisplayCurrentPage,
                                   Qt::QueuedConnection);
        m_redoConnection = connect(undo, &UndoManager::didRedo, this,
                                   &CCDocScrollView::setupGeometryForDisplayCurrentPage,
                                   Qt::QueuedConnection);
    }
    // Called directly, unlike the queued calls above, so the geometry is current on return.
    // Without a view it only resets the zoom title.
    setupGeometryForDisplayCurrentPage();
}

CFTCoreView *CCDocScrollView::coreView() const
{
    return m_docView->coreView();
}

double CCDocScrollView::zoomFactor() const
{
    return coreView() ? coreView()->scale() : m_docView->convertToPoint(1.0);
}

double CCDocScrollView::zoomPercent() const
{
    return CCZoomGeometry::percentForScale(m_docView->convertToPoint(1.0), m_zoom.displayFactor());
}

// m_zoom takes over what the canvas answers and not the argument, so the two cannot differ. The
// geometry has to follow, since sizes on screen depend on the factor.
void CCDocScrollView::setDisplayFactor(double factor)
{
    m_docView->setDisplayModeFactor(factor);
    m_zoom.setDisplayFactor(m_docView->displayModeFactor());
    setupGeometryForDisplayCurrentPage();
}

// Moves to the next zoom step above the present value. Like zoomOut it goes through setZoomByValue
// and so ends any fit mode.
void CCDocScrollView::zoomIn()
{
    setZoomByValue(CCZoomGeometry::zoomValueBoundaryTo(m_docView->convertToPoint(1.0) * 100.0,
                                                       m_zoom.displayFactor(), true));
}

void CCDocScrollView::zoomOut()
{
    setZoomByValue(CCZoomGeometry::zoomValueBoundaryTo(m_docView->convertToPoint(1.0) * 100.0,
                                                       m_zoom.displayFactor(), false));
}

void CCDocScrollView::setZoom100()
{
    setZoomByValue(100.0);
}

void CCDocScrollView::setZoomByValue(double percent)
{
    // Also catches a percentage that could not be worked out: NaN, infinity, zero and negative
    // values leave zoom and fit mode alone.
    if (!std::isfinite(percent) || percent <= 0.0) {
        return;
    }
    // Must come before the new scale is set, because in a fit mode the next geometry pass would
    // replace that scale with its own.
    setFitSizeMode(CCZoomGeometry::FitNone);
    const QRectF before = visiblePageRect();
    if (CFTCoreView *view = coreView()) {
        view->setScale(m_zoom.zoomForPercent(percent));
    }
    setupGeometryForDisplayCurrentPage();
    const QRectF after = visiblePageRect();
    // Keeps the middle of the view in place. If the view was centred on (300, 200) and now shows
    // 100 by 80 page units, the target runs from (250, 160) to (350, 240).
    if (before.isValid() && after.isValid()) {
        QRectF target(QPointF(), after.size());
        target.moveCenter(before.center());
        scrollToShowPageRect(target);
    }
}

void CCDocScrollView::setZoomFromItem(int tag, const QString &title, bool itemIsOn)
{
    // Fit items go by their tag. Whether the item was already on is passed along, because
    // fitModeForItem chooses the mode from both.
    if (tag != 0) {
        setFitSizeMode(CCZoomGeometry::fitModeForItem(tag, itemIsOn));
    } else {
        setZoomByValue(CCZoomGeometry::percentForItemTitle(title));
    }
}

void CCDocScrollView::setFitSizeMode(int mode)
{
    // A mode that is already set, or not accepted, ends here, so nothing is recomputed and no
    // signal is sent.
    if (!m_zoom.setFitSizeMode(mode)) {
        return;
    }
    setupGeometryForDisplayCurrentPage();
    // A newly chosen fit shows the middle of the page. When fitting ends, the view stays where the
    // geometry pass left it.
    if (m_zoom.fitSizeMode() != CCZoomGeometry::FitNone) {
        CFTCoreView *view = coreView();
        const QPointF centre = view ? QPointF(view->getDocumentSizeX() / 2.0,
                                              view->getDocumentSizeY() / 2.0)
                                    : QPointF();
        QRectF target(QPointF(), visiblePageRect().size());
        target.moveCenter(centre);
        scrollToShowPageRect(target);
    }
    updateZoomChecks();
    emit fitSizeModeChanged(m_zoom.fitSizeMode());
}

void CCDocScrollView::scrollToCentreOn(const QPointF &pagePoint)
{
    // The scroll ranges must be current before the target is computed, or the clamping would use
    // old limits.
    setupGeometryForDisplayCurrentPage();
    QRectF target(QPointF(), visiblePageRect().size());
    target.moveCenter(pagePoint);
    scrollToShowPageRect(target);
}

QRectF CCDocScrollView::visiblePageRect() const
{
    const auto &g = m_docView->geometryInfo();
    if (!g.valid) {
        return {};
    }
    const QPointF topLeft(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QSizeF size = viewport()->size();
    // A canvas smaller than the viewport limits the area, so the empty space beside it does not
    // count as page. With a canvas scale of 2, an area of 800 by 600 pixels shows 400 by 300 page
    // units.
    const QSizeF visible(std::min(size.width(), g.canvasSize.width()),
                         std::min(size.height(), g.canvasSize.height()));
    return QRectF(g.toPage(topLeft), visible / g.canvasScale);
}

// Scrolls no further than needed to bring the rectangle into view. An invalid geometry or an empty
// rectangle changes nothing.
void CCDocScrollView::scrollToShowPageRect(const QRectF &pageRect)
{
    const auto &g = m_docView->geometryInfo();
    if (!g.valid || !pageRect.isValid()) {
        return;
    }
    const QRectF r = g.toCanvas(pageRect);
    const auto scrollAxis = [](QScrollBar *bar, double from, double length, double visible) {
        const int current = bar->value();
        int target = current;
        // Too long to fit, or exactly as long as the view: it is centred. From 100 with length 500
        // in a view of 300, the target is 200.
        if (length >= visible) {
            target = int(std::lround(from + (length - visible) / 2.0));
        } else if (from < current) {
            target = int(std::floor(from));
        } else if (from + length > current + visible) {
            // Rounding goes outwards, up here and down in the branch above, so that a fraction of
            // a pixel is not cut off. From 700 with length 100, in a view of 400 scrolled to 300,
            // the target is 400.
            target = int(std::ceil(from + length - visible));
        }
        bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    };
    scrollAxis(horizontalScrollBar(), r.x(), r.width(), viewport()->width());
    scrollAxis(verticalScrollBar(), r.y(), r.height(), viewport()->height());
    // Called explicitly because the scroll bars report nothing when their values stay the same,
    // while the scale may have changed.
    updateRulerMapping();
}

// Recomputes the layout of the page and applies it. The order matters: the visible area is read
// under the old geometry, the new one is installed, and then the scroll bars move.
void CCDocScrollView::setupGeometryForDisplayCurrentPage()
{
    CFTCoreView *view = coreView();
    // Applying a geometry can resize the canvas and lead back here. Such nested calls, and calls
    // without a document, only refresh the title.
    if (m_inGeometry || !view || !m_docView->ftDocument()) {
        updateZoomTitle();
        return;
    }
    m_inGeometry = true;
    const QRectF before = visiblePageRect();
    const QSizeF content = viewport()->size();
    const QSizeF page(view->getDocumentSizeX(), view->getDocumentSizeY());
    // Without components an empty rectangle is passed, so the bounds are not asked for when there
    // is nothing to bound.
    const QRectF objects =
        view->GetCurrentComponents().empty() ? QRectF() : view->GetObjectsBound();
    const CCZoomGeometry::Geometry g =
        CCZoomGeometry::compute(m_zoom.fitSizeMode(), content, page, objects, view->scale());
    if (g.valid) {
        // A fit mode dictates the scale; otherwise the core view's own scale went into the
        // computation and stays as it is.
        if (m_zoom.fitSizeMode() != CCZoomGeometry::FitNone) {
            view->setScale(g.zoom);
        }
        m_docView->setGeometryInfo(g);
        if (m_centreOnShow && isVisible()) {
            // The first pass on screen shows the middle of the page.
            m_centreOnShow = false;
            QRectF middle(QPointF(), visiblePageRect().size());
            middle.moveCenter(QPointF(page.width() / 2.0, page.height() / 2.0));
            scrollToShowPageRect(middle);
        } else if (before.isValid()) {
            // Goes back to the same part of the page, since the same scroll values can mean
            // another place under the new geometry.
            scrollToShowPageRect(before);
        }
    }
    updateRulerMapping();
    m_docView->setNeedsDisplay();
    // Released before the title is updated, so that a receiver of zoomChanged can start a full
    // pass of its own.
    m_inGeometry = false;
    updateZoomTitle();
}

void CCDocScrollView::updateZoomTitle()
{
    const QString title = m_docView->coreView()
                              ? CCZoomGeometry::zoomTitle(m_docView->convertToPoint(1.0),
                                                          m_zoom.displayFactor())
                              : QStringLiteral("0%");
    m_zoomPopUp->setText(title);
    const double percent = zoomPercent();
    // The value is stored before the signal goes out. A receiver that leads back here with the
    // same zoom does not set off a second signal.
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit zoomChanged(percent);
    }
}

void CCDocScrollView::updateRulerMapping()
{
    const auto &g = m_docView->geometryInfo();
    if (!g.valid) {
        return;
    }
    // The canvas position turns negative as the user scrolls. With the page at 40 on the canvas
    // and the canvas at -100, the rulers start their zero at -60.
    const QPointF origin = g.pageOriginOnCanvas() + QPointF(m_docView->pos());
    m_horizontalRuler->setMapping(origin.x(), g.canvasScale);
    m_verticalRuler->setMapping(origin.y(), g.canvasScale);
    // Compared without the scroll position, so plain scrolling moves the rulers but does not emit
    // canvasMappingChanged.
    if (g.pageOriginOnCanvas() != m_lastCanvasOrigin || g.canvasScale != m_lastCanvasScale) {
        m_lastCanvasOrigin = g.pageOriginOnCanvas();
        m_lastCanvasScale = g.canvasScale;
        emit canvasMappingChanged();
    }
}

// Changes the display only. The choice is stored by showRuler, so callers can hide the rulers for
// a while without altering the user's setting.
void CCDocScrollView::setRulersVisible(bool visible)
{
    if (visible == m_rulersVisible) {
        return;
    }
    m_rulersVisible = visible;
    layoutRulers();
    setupGeometryForDisplayCurrentPage();
    emit rulersVisibleChanged(visible);
}

void CCDocScrollView::showRuler()
{
    setRulersVisible(!m_rulersVisible);
    UserDefaults::shared().setBoolean(kRulersVisibleKey, m_rulersVisible);
}

void CCDocScrollView::setMeasurementUnits(int cardUnit)
{
    setRulerUnits(CCRulerView::unitsForMeasurementUnit(cardUnit));
}

// Both rulers and the label in the corner must name the same unit, so they are changed together
// here.
void CCDocScrollView::setRulerUnits(CCRulerView::Units units)
{
    m_horizontalRuler->setUnits(units);
    m_verticalRuler->setUnits(units);
    m_unitsView->setUnitName(CCRulerView::shortName(units));
}

void CCDocScrollView::layoutRulers()
{
    const int t = m_rulersVisible ? CCRulerView::kThickness : 0;
    const int strip = m_showInternet ? CCInternetView::kHeight : 0;
    // The margins make the room in which rulers and strip are placed. They come first because the
    // viewport rectangles read below depend on them.
    setViewportMargins(t, t, 0, strip);
    if (m_internetView) {
        m_internetView->setVisible(m_showInternet);
        if (m_showInternet) {
            const QRect vp = viewport()->geometry();
            // QRect::bottom() is the last row inside: a viewport from 20 with height 300 ends at
            // 319, so the strip starts at 320.
            m_internetView->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), strip);
            m_internetView->raise();
        }
    }
    m_horizontalRuler->setVisible(m_rulersVisible);
    m_verticalRuler->setVisible(m_rulersVisible);
    m_unitsView->setVisible(m_rulersVisible);
    if (m_rulersVisible) {
        const QRect vp = viewport()->geometry();
        m_horizontalRuler->setGeometry(vp.left(), vp.top() - t, vp.width(), t);
        m_verticalRuler->setGeometry(vp.left() - t, vp.top(), t, vp.height());
        m_unitsView->setGeometry(vp.left() - t, vp.top() - t, t, t);
        m_unitsView->raise();
    }
    // Showing or hiding the rulers shifts the viewport, so their zero points are set again at the
    // end.
    updateRulerMapping();
}

// Made on first demand and hidden until layoutRulers gives it a place. This widget is its parent
// and deletes it.
CCInternetView *CCDocScrollView::internetView()
{
    if (!m_internetView) {
        m_internetView = new CCInternetView(this);
        m_internetView->hide();
    }
    return m_internetView;
}

void CCDocScrollView::setShowGoogleImageSearchWarningPanel(bool show)
{
    if (show == m_showInternet) {
        return;
    }
    m_showInternet = show;
    // Called for its side effect: the strip must exist before layoutRulers runs, which passes over
    // one that has not been made.
    internetView();
    layoutRulers();
    setupGeometryForDisplayCurrentPage();
}

void CCDocScrollView::removeFrontBack()
{
    m_sideControl->removeFrontBack();
}

void CCDocScrollView::setCurrentSide(int side)
{
    m_sideControl->setCurrentSide(side);
}

void CCDocScrollView::setEditBackgroundMode(bool on)
{
    // Sets the button without its signal, so that a change made by the program does not come back
    // as the user's choice of a layer.
    const QSignalBlocker blocker(m_layerControl);
    m_layerControl->setChecked(on);
}

void CCDocScrollView::invalidateObject(CFTComponent *component)
{
    m_docView->invalidateObject(component);
}

void CCDocScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The rulers go first because they settle the viewport; the pass after it uses that size, and
    // a fit mode derives its scale from it.
    layoutRulers();
    setupGeometryForDisplayCurrentPage();
}

void CCDocScrollView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Actual size follows the window to a screen of another resolution.
    if (!m_screenConnection) {
        // A window has no handle until it is created natively, so the connection is tried on
        // showing and not in the constructor. The test above keeps it to a single connection.
        if (QWindow *handle = window()->windowHandle()) {
            m_screenConnection = connect(handle, &QWindow::screenChanged, this, [this] {
                m_docView->updateDisplayModeFactor();
                setDisplayFactor(m_docView->displayModeFactor());
            });
        }
    }
    // Passes made while hidden had no scroll ranges to place the page with.
    if (m_centreOnShow) {
        setupGeometryForDisplayCurrentPage();
    }
}

void CCDocScrollView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the canvas, and the ruler mapping reads its position, so this call has
    // to come first.
    QScrollArea::scrollContentsBy(dx, dy);
    updateRulerMapping();
    updateZoomTitle();
}

} // namespace lw
