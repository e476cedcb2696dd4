/*
 * Runs one document window: it builds the catalog and canvas, owns the core view the canvas draws,
 * and handles saving, closing, autosaving, menu state and the window's bound keys. Menu commands
 * arrive at performAction, which tries perform() first and then the command sets added from
 * outside. Selection changes go through the canvas, whose signal refreshes the two selection
 * controllers and the dependent keys. The text editors are shared by the whole process, so the
 * code checks that an editor's view is this window's before acting on it. The save commands and
 * revert end open typing first, so that it counts as part of the document.
 */
#include "CCMainWindowController.h"

#include "AccessibleNaming.h"

#include "ActionRouter.h"
#include "AutosaveStore.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CCatalogTabView.h"
#include "FTModelHelpers.h"
#include "CFTFilledBasicShape.h"
#include "ArrangeGeometry.h"
#include "CCPictBrowserView.h"
#include "CCCatalogPictureView.h"
#include "CComponent.h"
#include "CCDocScrollView.h"
#include "CCInternetView.h"
#include "CCFieldEditorWidget.h"
#include "CCRulerView.h"
#include "CCTextRulerClient.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTAView.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "DocumentPrompts.h"
#include "TemplateCatalog.h"
#include "TemplateDocument.h"
#include "DocumentWindow.h"
#include "MainMenu.h"
#include "ObjectCommands.h"
#include "FTModelNotifications.h"
#include "FormatCommands.h"
#include "FTHelpers.h"
#include "IArrayController.h"
#include "MeasurementUnits.h"
#include "PageCommands.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "Strings.h"
#include "UndoManager.h"
#include "UserDefaults.h"
#include "WindowCommandSet.h"
#include "WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

const QString kRulersVisible = QStringLiteral("FTRulersVisible");
const QString kShowClipartPanel = QStringLiteral("FTShowClipartPanel");
const QString kMainSplitterPosition = QStringLiteral("FTMainSplitterPosition");
// Width of the side catalog when no other was stored.
constexpr double kDefaultLeftWidth = 200.0;
const QString kFrameKey = QStringLiteral("NSWindow Frame Document");

// Handed out by reference so that the constructor can raise the one count all windows share and
// resetUntitledNumbering can set it back.
int &untitledCounter()
{
    static int counter = 0;
    return counter;
}

// The actions this window answers itself; the rest of the menu belongs to other targets.
const QStringList &ownActions()
{
    // validateAction looks here before it asks the command sets, so a selector in this list gets
    // its menu state from validationFor even if a command set answers it as well.
    static const QStringList actions{
        QStringLiteral("saveDocument:"),   QStringLiteral("saveDocumentAs:"),
        QStringLiteral("saveDocumentAsTemplate:"),
        QStringLiteral("revertDocumentToSaved:"), QStringLiteral("performClose:"),
        QStringLiteral("undo:"),           QStringLiteral("redo:"),
        QStringLiteral("zoomIn:"),         QStringLiteral("zoomOut:"),
        QStringLiteral("setZoom100:"),     QStringLiteral("setZoom:"),
        QStringLiteral("showRuler:"),      QStringLiteral("selectAll:"),
        QStringLiteral("toggleContinuousSpellChecking:"),
        QStringLiteral("performMiniaturize:"), QStringLiteral("arrangeInFront:")};
    return actions;
}

// The three zoom keys are on/off views of the one number behind fitSizeMode. A key added here also
// has to be handled in value(), setValue() and respondsToKey().
const QString kZoomFitWidth = QStringLiteral("zoomFitWidth");
const QString kZoomFitHeight = QStringLiteral("zoomFitHeight");
const QString kZoomFitPage = QStringLiteral("zoomFitPage");
const QString kFitSizeMode = QStringLiteral("fitSizeMode");
const QString kFullScreenMode = QStringLiteral("fullScreenMode");

} // namespace

// Builds from the inside out: window, canvas, core view, text editors, menu, observers. The stored
// settings are loaded at the very end, because windowDidLoad already uses the canvas, the rulers
// and the editors.
CCMainWindowController::CCMainWindowController(CADocument *document, QObject *parent)
    : KeyValue(parent)
    , m_document(document)
{
    // Every window from now on names its controls for screen readers.
    AccessibleNaming::install();
    // fitSizeModeChanged announces fitSizeMode alone; through these entries the three check marks
    // in the menu follow it.
    setKeysAffecting(kZoomFitWidth, {kFitSizeMode});
    setKeysAffecting(kZoomFitHeight, {kFitSizeMode});
    setKeysAffecting(kZoomFitPage, {kFitSizeMode});
    // Keys of the page commands that follow the side on show and the layer.
    const QString currentSide = QStringLiteral("currentSide");
    // Turning the page swaps its width and height.
    const QString orientation = QStringLiteral("currentPageOrientation");
    setKeysAffecting(QStringLiteral("currentPageSizeX"), {currentSide, orientation});
    setKeysAffecting(QStringLiteral("currentPageSizeY"), {currentSide, orientation});
    setKeysAffecting(QStringLiteral("currentSideForMenu"), {currentSide});
    setKeysAffecting(QStringLiteral("currentPageOrientation"),
                     {QStringLiteral("currentPageSizeX"), QStringLiteral("currentPageSizeY")});
    setKeysAffecting(QStringLiteral("showForegroundObjects"),
                     {QStringLiteral("editBackgroundMode")});
    m_window = new DocumentWindow;
    // close() and performClose() merely ask the window to close. The question about unsaved
    // changes comes in through this callback, which can refuse.
    m_window->setShouldClose([this] { return windowShouldClose(); });
    // View > Enter/Exit Full Screen follows the window, whoever changed it.
    connect(m_window, &DocumentWindow::windowStateChanged, this, [this] {
        // The state has already changed when this signal comes, so the pair just makes observers
        // read the key again.
        willChangeValueForKey(kFullScreenMode);
        didChangeValueForKey(kFullScreenMode);
    });
    connect(m_window, &DocumentWindow::activeChanged, this, [this](bool active) {
        // The shared text editor shows in the main window, unless a text elsewhere is being
        // edited right now.
        CCFieldEditor *editor = CDDText::sharedEditor();
        if (active && m_fieldEditor && !editor->textContainer()) {
            editor->setView(m_fieldEditor);
        }
        CCTextView *textView = CCTextView::shared();
        if (active && m_textViewWidget && !textView->textContainer()) {
            textView->setView(m_textViewWidget);
        }
        emit mainWindowChanged(this, active);
    });
    // A document without a file takes the next number, starting at 1; one opened from a file, or
    // no document at all, gets 0 and uses up no number.
    m_untitledNumber = document && document->filePath().isEmpty() ? ++untitledCounter() : 0;
    if (m_document) {
        m_document->setWindowController(this);
    }

    // The split view: the side catalog on the left, the canvas on the right.
    m_splitView = new QSplitter(Qt::Horizontal, m_window);
    m_splitView->setObjectName(QStringLiteral("splitView"));
    m_viewLeftSplit = new QWidget(m_splitView);
    m_viewLeftSplit->setObjectName(QStringLiteral("viewLeftSplit"));
    auto *leftLayout = new QVBoxLayout(m_viewLeftSplit);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_catalogTabView = new CCatalogTabView(m_viewLeftSplit);
    leftLayout->addWidget(m_catalogTabView);
    m_scrollView = new CCDocScrollView(m_splitView);
    m_scrollView->setObjectName(QStringLiteral("docScrollView"));
    m_splitView->addWidget(m_viewLeftSplit);
    m_splitView->addWidget(m_scrollView);
    m_splitView->setCollapsible(0, true);
    m_splitView->setCollapsible(1, false);
    // Extra width goes to the canvas when the window grows, while the catalog keeps its own.
    m_splitView->setStretchFactor(1, 1);
    // Closed until the window has loaded its settings.
    m_splitView->setSizes({0, 1});
    m_window->setCentralWidget(m_splitView);
    // QSplitter sends this for a dragged handle but not for setSizes, which is why
    // collapseClipartPanel stores both settings itself.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this] {
        storeSplitterPosition();
        UserDefaults::shared().setBoolean(kShowClipartPanel, !isLeftPanelCollapsed());
    });

    if (m_document) {
        // The controller owns the core view and the scroll view is lent a plain pointer. The
        // destructor therefore takes the pointer back before it frees the view.
        setftView(std::make_unique<CFTAView>(docView()));
        m_scrollView->setCoreView(m_ftView.get(), m_document);
        UndoManager &undo = m_document->undoManager();
        connect(&undo, &UndoManager::checkpoint, this, &CCMainWindowController::documentChanged);
        connect(&undo, &UndoManager::didUndo, this, &CCMainWindowController::documentChanged);
        connect(&undo, &UndoManager::didRedo, this, &CCMainWindowController::documentChanged);
    }
    m_selectedComponents = new IArrayController(this);
    m_selectedComponents2 = new IArrayController(this);
    if (m_document) {
        m_selectedComponents->setUndoManager(&m_document->undoManager());
        m_selectedComponents2->setUndoManager(&m_document->undoManager());
        // Makes this controller the one that component code finds for the document. The destructor
        // withdraws it again, provided no other host has been set since.
        CComponentHost::setHostForDocument(m_document, this);
    }

    connect(m_scrollView, &CCDocScrollView::fitSizeModeChanged, this,
            &CCMainWindowController::fitSizeModeChanged);
    // Two editing widgets lie on the canvas, one for each shared editor: this one for plain texts,
    // the next for linked text frames. Both get their position and scale from
    // updateFieldEditorTransform.
    m_fieldEditor = new CCFieldEditorWidget(docView());
    m_textViewWidget = new CCFieldEditorWidget(docView(), CCTextView::shared());
    m_textViewWidget->setObjectName(QStringLiteral("textView"));
    connect(m_scrollView, &CCDocScrollView::zoomChanged, this,
            &CCMainWindowController::updateFieldEditorTransform);
    connect(m_scrollView, &CCDocScrollView::canvasMappingChanged, this,
            &CCMainWindowController::updateFieldEditorTransform);

    // The horizontal ruler edits the tab stops of linked text frames while one is edited.
    m_textRulerClient = std::make_unique<CCTextRulerClient>(CCTextView::shared());
    m_rulerTabMenu = new QMenu(m_window);
    // The order fixes the tag each item carries: Left 0, Right 1, Center 2, Decimal 3. Moving a
    // title changes the number that goes with it.
    const char *const tabTitles[] = {"Left Tab", "Right Tab", "Center Tab", "Decimal Tab"};
    for (int tag = 0; tag < 4; ++tag) {
        QAction *item = m_rulerTabMenu->addAction(Strings::cc(QString::fromLatin1(tabTitles[tag])));
        item->setProperty("tag", tag);
        connect(item, &QAction::triggered, this, [this, item] {
            if (CCRulerView *ruler = m_scrollView->horizontalRuler()) {
                ruler->changeRulerFromMenu(item);
            }
        });
    }
    if (CCRulerView *ruler = m_scrollView->horizontalRuler()) {
        ruler->setContextMenu(m_rulerTabMenu);
    }
    // Once the pop-up has gone, the keys go back to the text being edited.
    connect(m_rulerTabMenu, &QMenu::aboutToHide, this, [this] {
        // Queued because aboutToHide is sent while the menu is still up; focus set at that moment
        // could be taken away again as the menu closes.
        if (m_textViewWidget && m_textViewWidget->isVisible()) {
            m_textViewWidget->setFocus(Qt::PopupFocusReason);
        }
    }, Qt::QueuedConnection);
    // Typing shows the change mark at once, before it becomes a step of the document.
    for (CCFieldEditorWidget *widget : {m_fieldEditor, m_textViewWidget}) {
        connect(widget, &CCFieldEditorWidget::editorDisplayChanged, this,
                &CCMainWindowController::documentChanged);
        connect(widget, &CCFieldEditorWidget::editingEnded, this,
                &CCMainWindowController::documentChanged);
    }
    connect(m_textViewWidget, &CCFieldEditorWidget::editingStarted, this,
            &CCMainWindowController::updateTextRuler);
    connect(m_textViewWidget, &CCFieldEditorWidget::editingEnded, this,
            &CCMainWindowController::updateTextRuler);
    connect(m_textViewWidget, &CCFieldEditorWidget::editorDisplayChanged, this,
            &CCMainWindowController::updateTextRuler);

    // The menu bar asks this window's chain: canvas, this controller, then the application.
    m_router = new ActionRouter(this);
    // The router keeps a plain pointer to this controller, so the destructor has to clear this
    // link.
    m_router->setTarget(ActionRouter::Link::WindowController, this);
    m_mainMenu = new MainMenu(m_window, m_router, this);
    m_mainMenu->setBindingRoot(this);
    // The clip-art pane sends its grid's actions through this window's chain (unless a
    // registered factory says otherwise).
    if (!m_catalogTabView->hasPaneFactory(QStringLiteral("clipart"))) {
        m_catalogTabView->setPaneFactory(QStringLiteral("clipart"), [this](CCatalogTabView &) {
            return std::make_unique<ClipArtPane>([this](const QString &selector,
                                                        const QVariant &object) {
                // The catalog has no menu item to send, so a temporary action carries the selector
                // and the object. It lives just for this call, and a receiver must not keep its
                // address.
                QAction action;
                setActionSelector(&action, selector);
                setActionRepresentedObject(&action, object);
                if (m_router) {
                    m_router->perform(&action);
                }
            }, [this](const QString &shapeName) {
                return smartShapeData(shapeName);
            });
        });
    }

    // The pictures pane sends its clicks through the same chain.
    if (!m_catalogTabView->hasPaneFactory(QStringLiteral("picture"))) {
        m_catalogTabView->setPaneFactory(QStringLiteral("picture"), [this](CCatalogTabView &) {
            return std::make_unique<CCCatalogPictureController>(
                [this](const QString &selector, const QVariant &object) {
                    QAction action;
                    setActionSelector(&action, selector);
                    setActionRepresentedObject(&action, object);
                    if (m_router) {
                        m_router->perform(&action);
                    }
                },
                [this]() -> const CFTCoreView * { return m_ftView.get(); });
        });
    }

    connect(docView(), &CCDocView::selectionDidChange, this,
            &CCMainWindowController::selectionDidChange);

    NotificationCenter &center = NotificationCenter::shared();
    // The core view announces every change of its selection, however made (a shift-click
    // included); the canvas passes it on to the window and everything that follows it.
    center.addObserver(this, kFTSelectionOfObjectsChanged, nullptr,
                       [this](const Notification &notice) {
                           // Notices that name another sender are not for this window. Those
                           // without a sender are let through.
                           if ((notice.sender && notice.sender != static_cast<const void *>(this)) ||
                               m_selectionNoticeQueued) {
                               return;
                           }
                           // Folds a burst of notices into one update: if ten objects are selected
                           // in one event pass, the first notice queues the call and the other
                           // nine return above.
                           m_selectionNoticeQueued = true;
                           QMetaObject::invokeMethod(
                               this,
                               [this] {
                                   // Cleared before the canvas is told, so that a selection change
                                   // made while it reacts queues a new update instead of being
                                   // lost.
                                   m_selectionNoticeQueued = false;
                                   if (docView()) {
                                       docView()->selectionChanged();
                                   }
                               },
                               Qt::QueuedConnection);
                       });
    center.addObserver(this, kFTDocViewBoundsMayBeChanged, this, [this](const Notification &) {
        m_scrollView->setupGeometryForDisplayCurrentPage();
        // A new page geometry moves the page origin on the canvas, and an open text editor has to
        // move with it.
        updateFieldEditorTransform();
    });
    if (m_document) {
        // The document keeps this function, which captures the controller; the destructor replaces
        // it with an empty one.
        m_document->setCanvasCentring([this](const QPointF &point) {
            m_scrollView->scrollToCentreOn(point);
            updateFieldEditorTransform();
        });
    }
    center.addObserver(this, MeasurementUnits::changedNotificationName, nullptr,
                       [this](const Notification &) {
                           m_scrollView->setMeasurementUnits(CCEnvironment::measurementUnits());
                       });

    // The frame comes first, since windowDidLoad divides the splitter's width and fits the page to
    // the window.
    restoreFrame();
    windowDidLoad();
    synchronizeWindowTitleWithDocumentName();
}

// Takes the window apart in dependency order. First everything that holds a pointer to this
// controller lets go, then open text editing ends while the core view still exists, then the
// widgets are deleted, and the core view goes last because the canvas draws from it.
CCMainWindowController::~CCMainWindowController()
{
    // Another controller may have become the host in the meantime; its registration must stay.
    if (m_document && CComponentHost::hostForDocument(m_document) == this) {
        CComponentHost::setHostForDocument(m_document, nullptr);
    }
    NotificationCenter::shared().removeObserversOwnedBy(this);
    m_router->setTarget(ActionRouter::Link::WindowController, nullptr);
    m_mainMenu->setBindingRoot(nullptr);
    if (m_scrollView) {
        m_scrollView->setCoreView(nullptr, nullptr);
    }
    // The canvas goes with the window, before the core view it draws; the text editor first
    // stops editing in it.
    if (m_fieldEditor && CDDText::sharedEditor()->view() == m_fieldEditor) {
        // Reached just when the shared editor sits in this window. An edit running in another
        // window is left alone.
        if (CDDText::sharedEditor()->textContainer() && m_ftView) {
            for (CFTComponent *component : m_ftView->selection()) {
                if (component->isEditing()) {
                    component->endEditText();
                }
            }
        }
    }
    if (m_textViewWidget && CCTextView::shared()->view() == m_textViewWidget) {
        if (CCTextView::shared()->textContainer() && m_ftView) {
            for (CFTComponent *component : m_ftView->selection()) {
                if (component->isEditing()) {
                    component->endEditText();
                }
            }
        }
    }
    // The client belongs to this controller, so the ruler has to drop it first. A ruler that has
    // some other client keeps it.
    if (CCRulerView *ruler = m_scrollView ? m_scrollView->horizontalRuler() : nullptr;
        ruler && ruler->client() == m_textRulerClient.get()) {
        ruler->setClient(nullptr);
    }
    // The pointers are set to null after the deletion because updateFieldEditorTransform and
    // updateTextRuler test them, and signals may still arrive while the rest is torn down.
    delete m_textViewWidget;
    m_textViewWidget = nullptr;
    delete m_fieldEditor;
    m_fieldEditor = nullptr;
    delete m_mainMenu;
    delete m_window;
    // The document can outlive this window and may already have a new controller; just a link that
    // still points here is cut.
    if (m_document && m_document->windowController() == this) {
        m_document->setWindowController(nullptr);
        m_document->setCanvasCentring({});
    }
    setftView(nullptr);
}

void CCMainWindowController::showWindow()
{
    m_window->show();
    // The first window of a run learns the size of its frame only now.
    WindowFrame::keepInsideScreen(*m_window);
    m_window->raise();
    m_window->activateWindow();
}

// False means the window stayed open, for instance because windowShouldClose got a Cancel or the
// save did not succeed.
bool CCMainWindowController::close()
{
    return m_window->close();
}

void CCMainWindowController::windowDidLoad()
{
    UserDefaults &defaults = UserDefaults::shared();
    // The side catalog opens unless it was closed last time.
    if (defaults.boolean(kShowClipartPanel, true)) {
        // The canvas gets what the catalog leaves, but at least 1: a splitter 800 wide with a
        // catalog of 200 gives 200 and 600, one 150 wide gives 200 and 1, which QSplitter then
        // scales to the space there is. With the setting off, the closed sizes from the
        // constructor stay.
        const int left = leftPanelWidth(defaults.real(kMainSplitterPosition, kDefaultLeftWidth));
        m_splitView->setSizes({left, std::max(1, m_splitView->width() - left)});
    }
    m_scrollView->setRulersVisible(defaults.boolean(kRulersVisible, true));
    m_scrollView->setMeasurementUnits(CCEnvironment::measurementUnits());
    // The window opens with the page fitted.
    m_scrollView->setFitSizeMode(0);
    m_scrollView->setupGeometryForDisplayCurrentPage();
    updateFieldEditorTransform();
    docView()->setFocus();
}

// Keeps the two text widgets lined up with the page after a zoom, a scroll or a change of
// geometry.
void CCMainWindowController::updateFieldEditorTransform()
{
    if (!m_fieldEditor) {
        return;
    }
    const QPointF origin = docView()->widgetPointForPagePoint(QPointF(0.0, 0.0));
    // Two page points are enough, as the mapping has no rotation or shear. If page (0,0) lies at
    // (20,30) and (1,1) at (22,32), the scale is 2 and the offset (20,30), so page point (10,10)
    // lands at (40,50).
    const QPointF unit = docView()->widgetPointForPagePoint(QPointF(1.0, 1.0));
    const QTransform transform(unit.x() - origin.x(), 0.0, 0.0, unit.y() - origin.y(),
                               origin.x(), origin.y());
    m_fieldEditor->setDocumentTransform(transform);
    if (m_textViewWidget) {
        m_textViewWidget->setDocumentTransform(transform);
    }
}

// Runs when editing in the rich text view starts, ends or changes its display, and makes the ruler
// show that text's tab stops or lets go of them.
void CCMainWindowController::updateTextRuler()
{
    CCRulerView *ruler = m_scrollView ? m_scrollView->horizontalRuler() : nullptr;
    if (!ruler || !m_textRulerClient || !m_textViewWidget) {
        return;
    }
    // Only the window whose canvas shows the text view hands its ruler over.
    if (CCTextView::shared()->view() == m_textViewWidget) {
        m_textRulerClient->refresh(ruler);
    } else if (ruler->client() == m_textRulerClient.get()) {
        // The text view has moved to another window or has no view. The ruler gives up this
        // window's client but keeps one set by somebody else.
        ruler->setClient(nullptr);
    }
}

CFTCoreDoc *CCMainWindowController::ftDocument() const
{
    return m_document ? m_document->ftDocument() : nullptr;
}

// Returns a reference and so cannot report "none": it may be called just with a document present,
// which validationFor tests beforehand.
UndoManager &CCMainWindowController::undoManager() const
{
    return m_document->undoManager();
}

// The previous view is destroyed right here. Whoever replaces it must already have taken its
// pointer away from the scroll view.
void CCMainWindowController::setftView(std::unique_ptr<CFTCoreView> view)
{
    m_ftView = std::move(view);
}

CADocView *CCMainWindowController::docView() const
{
    return m_scrollView->docView();
}

void CCMainWindowController::invalidateObject(CFTComponent *component)
{
    m_scrollView->invalidateObject(component);
}

void CCMainWindowController::selectionChanged()
{
    docView()->selectionChanged();
    // The internet panel is not connected to the canvas's signal and is told by hand, but just
    // while it is on show.
    if (m_scrollView && m_ftView && m_scrollView->showsGoogleImageSearchWarningPanel()) {
        m_scrollView->internetView()->selectionChanged(m_ftView->selection());
    }
}

void CCMainWindowController::showInternet()
{
    if (m_scrollView) {
        m_scrollView->setShowGoogleImageSearchWarningPanel(true);
        if (m_ftView) {
            // While hidden, the panel was not told about selection changes, so it is given the
            // current selection when it opens.
            m_scrollView->internetView()->selectionChanged(m_ftView->selection());
        }
    }
}

void CCMainWindowController::hideInternet()
{
    if (m_scrollView) {
        m_scrollView->setShowGoogleImageSearchWarningPanel(false);
    }
}

void CCMainWindowController::willChangeWindowValueForKey(const QString &key)
{
    willChangeValueForKey(key);
}

void CCMainWindowController::didChangeWindowValueForKey(const QString &key)
{
    didChangeValueForKey(key);
}

// Sends a command as the menu would, except that nothing is validated and no sender is passed.
// True says that a target was found, not that the command had an effect.
bool CCMainWindowController::sendAction(const QString &selector)
{
    ActionTarget *target = m_router->targetFor(selector);
    if (!target) {
        return false;
    }
    target->performAction(selector, nullptr);
    return true;
}

// False for a null object, and also as long as no ObjectCommands set has been added to this
// window.
bool CCMainWindowController::insertObject(CFTComponent *object)
{
    ObjectCommands *objects = commandSet<ObjectCommands>();
    return object && objects && objects->insertObject(object, false, nullptr);
}

// Swaps the two in the selection and leaves the document's own lists alone. Nothing happens unless
// the old object is selected, so an object replaced elsewhere does not suddenly become selected.
void CCMainWindowController::replaceSelectedObject(CFTComponent *from, CFTComponent *to)
{
    if (!m_ftView || !from || !to || !m_ftView->isSelected(from)) {
        return;
    }
    m_ftView->deselect(from);
    m_ftView->select(to);
    selectionChanged();
}

// False when no FormatCommands set was added or when that set did not apply the value.
bool CCMainWindowController::applyToEditedText(const QString &key, const QVariant &value)
{
    FormatCommands *format = commandSet<FormatCommands>();
    return format && format->applyToEditedText(key, value);
}

// Fills the two controllers that bound controls work on. The first receives the components that
// respond for the content situation, the second the selected objects themselves; both also receive
// the whole selection as the enclosing components.
void CCMainWindowController::updateSelectedComponents()
{
    if (!m_ftView) {
        m_selectedComponents->setSelectedObjects({});
        m_selectedComponents2->setSelectedObjects({});
        return;
    }
    const CFTComponent::ComponentList &top = m_ftView->selection();
    const auto wrappersOf = [this](const CFTComponent::ComponentList &objects) {
        QList<CComponent *> wrappers = cComponentsFromFTComps(objects);
        for (CComponent *w : wrappers) {
            // A wrapper that already has a document keeps it; the others are given this window's.
            if (!w->document()) {
                w->setDocument(m_document);
            }
        }
        return wrappers;
    };
    const QList<CComponent *> selected = wrappersOf(top);
    m_selectedComponents->setSelectedObjects(
        wrappersOf(GetRespondingComponentsFromComponents(top, ftSituationContent)));
    m_selectedComponents->setSuperComps(selected);
    m_selectedComponents2->setSelectedObjects(selected);
    m_selectedComponents2->setSuperComps(selected);
}

// Title ------------------------------------------------------------------------------------------

QString CCMainWindowController::displayName() const
{
    // Only the last suffix is cut, so "card.v2.ext" shows as "card.v2". Without a file, number 1
    // shows as "Untitled" and number 2 as "Untitled 2".
    if (m_document && !m_document->filePath().isEmpty()) {
        return QFileInfo(m_document->filePath()).completeBaseName();
    }
    return m_untitledNumber > 1 ? QStringLiteral("Untitled %1").arg(m_untitledNumber)
                                : QStringLiteral("Untitled");
}

QString CCMainWindowController::windowTitleForDocumentDisplayName(const QString &name) const
{
    // The prefix is put on the title alone. displayName() stays plain, because the save panels
    // build their proposed file name from it.
    if (CAEnvironment::saveAsTemplate()) {
        return QStringLiteral("[Template Maker Mode] %1").arg(name);
    }
    return name;
}

void CCMainWindowController::synchronizeWindowTitleWithDocumentName()
{
    // "[*]" is where the platform marks unsaved changes.
    m_window->setWindowTitle(windowTitleForDocumentDisplayName(displayName()) +
                             QStringLiteral("[*]"));
    documentChanged();
    // Does not disturb the title, since Qt builds one from the file path just when no window title
    // was set.
    m_window->setWindowFilePath(m_document ? m_document->filePath() : QString());
}

// Sets the unsaved mark from two sources: the document's own steps, and typing that has not become
// a step yet. It is connected to the undo manager and to both text widgets, so it must stay cheap.
void CCMainWindowController::documentChanged()
{
    m_window->setWindowModified(m_document &&
                                (m_document->isDocumentEdited() || hasEditInProgress()));
}

bool CCMainWindowController::hasEditInProgress() const
{
    // The rich text view edits linked frames, the field editor every other text; each edits
    // in this window while its view is this window's.
    const CCFieldEditor *editors[] = {CCTextView::shared(), CDDText::sharedEditor()};
    // Paired by index with the editors above, so both arrays need the same order.
    const CCFieldEditor::View *views[] = {m_textViewWidget, m_fieldEditor};
    for (int i = 0; i < 2; ++i) {
        // An editor that was opened but not typed into has nothing to undo and does not count as a
        // change.
        if (views[i] && editors[i]->view() == views[i] && editors[i]->textContainer() &&
            editors[i]->canUndoTyping()) {
            return true;
        }
    }
    return false;
}

// Turns what is being typed into a finished step of the document. Save, revert, close, print and
// export call it first, as they would otherwise work without the latest text.
void CCMainWindowController::endEditingInProgress()
{
    if (!m_ftView || !m_document) {
        return;
    }
    bool ended = false;
    // Both lists are searched, since the edited object need not be selected. One that is in both
    // is handled once, because it is no longer editing at the second look. The braces hold copies,
    // so the loop is not upset if ending an edit changes the selection.
    for (const CFTComponent::ComponentList &objects :
         {m_ftView->selection(), m_ftView->GetCurrentComponents()}) {
        for (CFTComponent *object : objects) {
            if (object && object->isEditing()) {
                object->endEditText();
                invalidateObject(object);
                ended = true;
            }
        }
    }
    if (ended) {
        docView()->setNeedsDisplay();
    }
    // The typing's step closes now, not at the end of the event pass.
    m_document->undoManager().closeOpenGroups();
    documentChanged();
}

// For changes that leave no undo step: the change count is raised by hand, then the unsaved mark
// is refreshed.
void CCMainWindowController::noteChangeWithoutUndo()
{
    if (m_document) {
        m_document->updateChangeCountDone();
        documentChanged();
    }
}

// Called after the scroll view has switched modes, so observers that read the key now get the new
// one.
void CCMainWindowController::fitSizeModeChanged()
{
    willChangeValueForKey(kFitSizeMode);
    didChangeValueForKey(kFitSizeMode);
}

// Layout -----------------------------------------------------------------------------------------

bool CCMainWindowController::isLeftPanelCollapsed() const
{
    // value(0) gives 0 for an empty list as well, so a splitter without sizes counts as collapsed.
    return m_splitView->sizes().value(0) == 0;
}

// Toggles the catalog, in spite of its name. If it is open at 240, the call closes it and the
// stored width stays 240, so the next call opens it at 240 again.
void CCMainWindowController::collapseClipartPanel()
{
    const int total = std::max(1, m_splitView->width());
    if (isLeftPanelCollapsed()) {
        const int left =
            leftPanelWidth(UserDefaults::shared().real(kMainSplitterPosition, kDefaultLeftWidth));
        m_splitView->setSizes({left, std::max(1, total - left)});
    } else {
        m_splitView->setSizes({0, total});
    }
    UserDefaults::shared().setBoolean(kShowClipartPanel, !isLeftPanelCollapsed());
    storeSplitterPosition();
}

// Turns a stored width into a usable one. A stored 200 where the titles need 260 gives 260; a
// stored 300 stays 300; the result is at least 1, so an open panel cannot come out as collapsed.
int CCMainWindowController::leftPanelWidth(double stored) const
{
    // Never narrower than its words need at the desktop's font (the tabs' titles, the fields'
    // placeholders), whatever width was stored under a smaller one.
    const int needed = std::max(m_viewLeftSplit->minimumSizeHint().width(),
                                m_catalogTabView->tabTitlesWidth());
    // Infinity and not-a-number are caught before the cast, as their conversion to int is
    // undefined. A fraction is cut off, 240.7 becoming 240.
    const int width = std::isfinite(stored) ? static_cast<int>(stored) : int(kDefaultLeftWidth);
    return std::max({1, width, needed});
}

void CCMainWindowController::storeSplitterPosition()
{
    const int left = m_splitView->sizes().value(0);
    // A closed panel has width 0. Storing that would lose the width to reopen with.
    if (left > 0) {
        UserDefaults::shared().setReal(kMainSplitterPosition, left);
    }
}

int CCMainWindowController::fitSizeMode() const
{
    return m_scrollView->fitSizeMode();
}

// Modes as value() and setValue() use them: 0 fits the page, 1 the width, 2 the height, and -1
// stands for no fit.
void CCMainWindowController::setFitSizeMode(int mode)
{
    m_scrollView->setFitSizeMode(mode);
}

bool CCMainWindowController::rulersVisible() const
{
    return m_scrollView->rulersVisible();
}

void CCMainWindowController::showRuler()
{
    m_scrollView->setRulersVisible(!m_scrollView->rulersVisible());
    // The state is read back from the scroll view, so what gets stored is what is really on show.
    UserDefaults::shared().setBoolean(kRulersVisible, m_scrollView->rulersVisible());
}

void CCMainWindowController::restoreFrame()
{
    // A second window opens cascaded from the first, not over it.
    QList<const QWidget *> others;
    // Collects the program's other document windows, hidden ones included. This window is already
    // in the list of top-level widgets and has to be left out.
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window && qobject_cast<const DocumentWindow *>(widget)) {
            others.append(widget);
        }
    }
    WindowFrame::restore(*m_window,
                         UserDefaults::shared().string(
                             kFrameKey, QStringLiteral("80 327 800 550 0 0 1024 746")),
                         QSize(300, 200), QSize(800, 550), others);
}

// All document windows share one key, so the window closed last decides where the next one opens.
void CCMainWindowController::storeFrame()
{
    UserDefaults::shared().setString(kFrameKey, WindowFrame::describe(*m_window));
}

// Documents --------------------------------------------------------------------------------------

bool CCMainWindowController::writeDocument(const QString &path, bool saveAs)
{
    // Common last stage of Save, Save As and Save As Template. It returns true just when the file
    // was written; a refusal by the user ends it quietly, a failed write after an error message.
    if (!m_document) {
        return false;
    }
    // An edit still open in this event pass belongs to what is saved.
    m_document->undoManager().closeOpenGroups();
    // The answer is passed on to writeToPath below, so a protected file is replaced only after the
    // user has agreed.
    const bool replaceProtected = CCDocument::isWriteProtected(path);
    if (replaceProtected && !DocumentPrompts::shared().askReplaceProtected(
                                m_window, QFileInfo(path).completeBaseName())) {
        return false;
    }
    QString error;
    // autosave() returns at once while this is set, which keeps it from running in the middle of a
    // write. It is cleared before any message is shown, on success and on failure alike.
    m_savingNow = true;
    const bool written = m_document->writeToPath(
        path, saveAs ? CCDocument::SaveOperation::SaveAs : CCDocument::SaveOperation::Save,
        &error, replaceProtected);
    m_savingNow = false;
    if (!written) {
        DocumentPrompts::shared().showError(
            m_window,
            QStringLiteral("The document \"%1\" could not be saved.")
                .arg(saveAs ? QFileInfo(path).completeBaseName() : displayName()),
            error);
        return false;
    }
    // The document now has a name of its own, so the number must not show up again.
    m_untitledNumber = 0;
    synchronizeWindowTitleWithDocumentName();
    if (const QString notice = m_document->takeSaveNotice(); !notice.isEmpty()) {
        DocumentPrompts::shared().showNotice(
            m_window, notice,
            QStringLiteral("Restore the folder from the trash to keep the earlier version."));
    }
    emit documentSaved(this);
    return true;
}

bool CCMainWindowController::saveDocument()
{
    if (!m_document) {
        return false;
    }
    // Comes before all checks, so that the text being typed is part of what is saved.
    endEditingInProgress();
    const QString path = m_document->filePath();
    if (path.isEmpty()) {
        return saveDocumentAs();
    }
    // The question is asked just when the changed file still exists. One that was deleted
    // meanwhile holds nothing to overwrite and is simply written anew.
    if (m_document->isFileChangedOnDisk() && QFileInfo::exists(path) &&
        !DocumentPrompts::shared().askOverwriteChangedFile(m_window, displayName())) {
        return false;
    }
    return writeDocument(path, false);
}

bool CCMainWindowController::saveDocumentAs()
{
    if (!m_document) {
        return false;
    }
    endEditingInProgress();
    m_document->setExport(false);
    // A saved document's copy most likely goes beside it; an untitled one where the last went.
    const QString directory = m_document->filePath().isEmpty()
                                  ? m_document->savePanelDirectory()
                                  : QFileInfo(m_document->filePath()).absolutePath();
    QString path = DocumentPrompts::shared().askSavePath(
        m_window, directory, displayName() + QLatin1Char('.') + CCDocument::kPackageExtension);
    // An empty path means the panel was cancelled. The document stays as it was and the caller
    // gets false, which also stops a close in progress.
    if (path.isEmpty()) {
        return false;
    }
    // The extension is appended, not exchanged: "card.txt" becomes "card.txt" plus the package
    // extension.
    if (QFileInfo(path).suffix() != CCDocument::kPackageExtension) {
        path += QLatin1Char('.') + CCDocument::kPackageExtension;
    }
    return writeDocument(path, true);
}

bool CCMainWindowController::saveDocumentAsTemplate()
{
    if (!m_document) {
        return false;
    }
    endEditingInProgress();
    m_document->setExport(false);
    // The panel starts in the user's templates folder while the save mode is 1.
    m_document->setSaveMode(1);
    const QString directory = m_document->savePanelDirectory();
    // Put back before the panel opens, so that the mode affects nothing but the directory lookup.
    m_document->setSaveMode(0);
    const QString path = TemplateDocument::savePathFor(DocumentPrompts::shared().askSavePath(
        m_window, directory, displayName() + QLatin1Char('.') + TemplateCatalog::kTemplateExtension));
    // Without a path nothing is written, and the result is false as for a cancelled Save As.
    return !path.isEmpty() && writeDocument(path, true);
}

bool CCMainWindowController::revertDocumentToSaved()
{
    // Has to come before canRevert(): typing that is the sole change becomes a step here.
    // validationFor enables the menu item for that case by asking hasEditInProgress().
    endEditingInProgress();
    if (!m_document || !m_document->canRevert() ||
        !DocumentPrompts::shared().askRevert(m_window, displayName())) {
        return false;
    }
    // The selection points into the objects that reading replaces.
    if (m_ftView) {
        m_ftView->deselectAll();
        m_ftView->setBackgroundMode(false);
    }
    QString error;
    if (!m_document->revertToSaved(&error)) {
        DocumentPrompts::shared().showError(
            m_window, QStringLiteral("The document \"%1\" could not be reverted.").arg(displayName()),
            error);
        return false;
    }
    // The reverted document may hold fewer pages than the one on show.
    if (auto *pages = commandSet<PageCommands>()) {
        // The page commands adjust first, since the geometry set up below is that of the page on
        // show.
        pages->documentReloaded();
    }
    m_scrollView->setupGeometryForDisplayCurrentPage();
    docView()->setNeedsDisplay();
    synchronizeWindowTitleWithDocumentName();
    return true;
}

bool CCMainWindowController::performClose()
{
    return m_window->close();
}

// Writes or refreshes the recovery copy; true only if a copy was written in this call. Unlike the
// save commands it does not end text editing, so the user can type on undisturbed.
bool CCMainWindowController::autosave()
{
    if (!m_document || m_savingNow) {
        return false;
    }
    m_document->undoManager().closeOpenGroups();
    if (!m_document->isDocumentEdited()) {
        // Back to what is saved (undone): a copy of undone work must not come back.
        if (!m_autosaveCopyPath.isEmpty()) {
            AutosaveStore::discard(m_autosaveCopyPath);
            m_autosaveCopyPath.clear();
        }
        return false;
    }
    // If the copy was written at generation 7, another call at 7 returns here and one at 8 writes
    // again. The path is tested too, because a discarded copy holds nothing whatever its
    // generation was.
    if (m_document->changeGeneration() == m_autosavedGeneration && !m_autosaveCopyPath.isEmpty()) {
        return false; // the copy already holds these changes
    }
    // The user's own file changes only when the user saves: an autosave, of a titled document
    // as of an untitled one, writes a recovery copy that the next start offers after a crash.
    QString error;
    // The path is chosen once and kept until the copy is discarded, so later autosaves replace the
    // same copy instead of piling up new ones.
    if (m_autosaveCopyPath.isEmpty()) {
        m_autosaveCopyPath = AutosaveStore::newCopyPath(
            m_document->filePath().isEmpty() ? QString() : displayName());
    }
    const bool written = AutosaveStore::writeCopy(*m_document, m_autosaveCopyPath, &error);
    if (written) {
        // Noted after a success only; a failed write is tried again at the next autosave.
        m_autosavedGeneration = m_document->changeGeneration();
    }
    if (!written) {
        DocumentPrompts::shared().showError(
            m_window,
            QStringLiteral("The document \"%1\" could not be autosaved.").arg(displayName()),
            error);
    }
    return written;
}

void CCMainWindowController::resetUntitledNumbering()
{
    // Windows already open keep their numbers; the next untitled document gets 1 again.
    untitledCounter() = 0;
}

// Decides whether the window may close. Once that was agreed, a further call skips the question
// but still stores the frame and sends windowWillClose.
bool CCMainWindowController::windowShouldClose()
{
    if (!m_closeAgreed && m_document) {
        endEditingInProgress();
        if (m_document->isDocumentEdited()) {
            switch (DocumentPrompts::shared().askSaveChanges(m_window, displayName())) {
            case DocumentPrompts::SaveChangesAnswer::Save:
                // A cancelled Save As panel, a refused overwrite or a failed write all give false
                // here, and the window stays open with the changes in it.
                if (!saveDocument()) {
                    return false;
                }
                break;
            case DocumentPrompts::SaveChangesAnswer::DontSave:
                break;
            case DocumentPrompts::SaveChangesAnswer::Cancel:
                return false;
            }
        }
    }
    m_closeAgreed = true;
    storeFrame();
    emit windowWillClose(this);
    return true;
}

// Actions ----------------------------------------------------------------------------------------

bool CCMainWindowController::respondsToAction(const QString &selector) const
{
    // Tells whether this window can answer the selector at all; whether it is enabled right now is
    // for validateAction.
    return ownActions().contains(selector) || commandSetForAction(selector);
}

// The controller takes ownership. Sets are searched in the order they were added, so when two
// answer the same selector or key, the earlier one wins. A null set is ignored.
void CCMainWindowController::addCommandSet(std::unique_ptr<WindowCommandSet> set)
{
    if (set) {
        m_commandSets.push_back(std::move(set));
    }
}

// The pointer is borrowed from m_commandSets; null when no set answers.
WindowCommandSet *CCMainWindowController::commandSetForAction(const QString &selector) const
{
    for (const auto &set : m_commandSets) {
        if (set->respondsToAction(selector)) {
            return set.get();
        }
    }
    return nullptr;
}

WindowCommandSet *CCMainWindowController::commandSetForKey(const QString &key) const
{
    for (const auto &set : m_commandSets) {
        if (set->respondsToKey(key)) {
            return set.get();
        }
    }
    return nullptr;
}

// Gives the active editor if it is shown in one of this window's two text widgets, otherwise null.
// Undo, Redo and their menu titles rely on this to leave typing in another window alone.
CCFieldEditor *CCMainWindowController::editedTextOfThisWindow() const
{
    CCFieldEditor *editor = CCTextView::activeEditor();
    if (!editor || !editor->textStorage() || !editor->view()) {
        return nullptr;
    }
    // Compared as View pointers, since the editor knows its widget just through that base class
    // and the addresses must be of the same type.
    const CCFieldEditor::View *view = editor->view();
    if ((m_fieldEditor && view == static_cast<const CCFieldEditor::View *>(m_fieldEditor)) ||
        (m_textViewWidget && view == static_cast<const CCFieldEditor::View *>(m_textViewWidget))) {
        return editor;
    }
    return nullptr;
}

void CCMainWindowController::selectionDidChange()
{
    // Must run before the keys below are announced, because observers then read values that may
    // depend on the refreshed controllers.
    updateSelectedComponents();
    // The generators' add button follows the selection.
    if (auto *pictures = dynamic_cast<CCCatalogPictureController *>(
            m_catalogTabView ? m_catalogTabView->pane(QStringLiteral("picture")) : nullptr)) {
        // Skipped when the pane does not exist yet, or when a registered factory built one of
        // another type.
        pictures->selectionChanged();
    }
    for (const auto &set : m_commandSets) {
        // The selection has already changed by now; each pair of calls makes observers read that
        // key anew.
        for (const QString &key : set->selectionKeys()) {
            willChangeValueForKey(key);
            didChangeValueForKey(key);
        }
    }
}

bool CCMainWindowController::validateAction(const QString &selector, QAction *action)
{
    // The controller's own actions come first; a subclass may answer more through perform().
    if (!ownActions().contains(selector)) {
        if (WindowCommandSet *set = commandSetForAction(selector)) {
            return set->validateAction(selector, action);
        }
    }
    const MainWindowMenuValidation::Result result =
        validationFor(selector, actionTag(action), action ? action->text() : QString());
    // Mark and title are optional. An empty one leaves the action as it is, so a plain command is
    // not made checkable.
    if (action && result.checked) {
        action->setCheckable(true);
        action->setChecked(*result.checked);
    }
    if (action && result.title) {
        action->setText(*result.title);
    }
    return result.enabled;
}

void CCMainWindowController::performAction(const QString &selector, QAction *action)
{
    // Printing and exporting take the text being typed as it stands.
    if (selector == QLatin1String("printDocument:") || selector == QLatin1String("saveDocumentTo:")) {
        endEditingInProgress();
    }
    // Here perform() goes before the command sets, in keeping with validateAction, which favours
    // the window's own actions too. A selector that nobody knows is dropped without a message.
    if (perform(selector, action)) {
        return;
    }
    if (WindowCommandSet *set = commandSetForAction(selector)) {
        set->performAction(selector, action);
    }
}

QVariant CCMainWindowController::value(const QString &key) const
{
    if (key == QLatin1String("selectedComponentsController")) {
        return KeyValue::toVariant(m_selectedComponents);
    }
    if (key == QLatin1String("selectedComponents2Controller")) {
        return KeyValue::toVariant(m_selectedComponents2);
    }
    // In mode -1 all three zoom keys are false, so no fit item is checked.
    const int mode = m_scrollView->fitSizeMode();
    if (key == kZoomFitWidth) {
        return mode == 1;
    }
    if (key == kZoomFitHeight) {
        return mode == 2;
    }
    if (key == kZoomFitPage) {
        return mode == 0;
    }
    if (key == kFitSizeMode) {
        return mode;
    }
    if (key == kFullScreenMode) {
        return m_window && m_window->isFullScreen();
    }
    if (const WindowCommandSet *set = commandSetForKey(key)) {
        return set->value(key);
    }
    // An unknown key gives an invalid QVariant.
    return {};
}

bool CCMainWindowController::setValue(const QString &key, const QVariant &value)
{
    // Choosing a checked fit item leaves the fit mode.
    const bool on = value.toBool();
    if (key == kZoomFitWidth) {
        // With mode 1 active, setting zoomFitWidth to false gives -1, and setting zoomFitHeight to
        // true gives 2. The change is announced by the scroll view's signal, not here.
        setFitSizeMode(on ? 1 : -1);
    } else if (key == kZoomFitHeight) {
        setFitSizeMode(on ? 2 : -1);
    } else if (key == kZoomFitPage) {
        setFitSizeMode(on ? 0 : -1);
    } else if (key == kFitSizeMode) {
        setFitSizeMode(value.toInt());
    } else if (key == kFullScreenMode) {
        // Nothing is done if the window is already in the wanted state, so showNormal() is not
        // called on a window that is not full screen.
        if (m_window && on != m_window->isFullScreen()) {
            willChangeValueForKey(kFullScreenMode);
            on ? m_window->showFullScreen() : m_window->showNormal();
            didChangeValueForKey(kFullScreenMode);
        }
    } else if (WindowCommandSet *set = commandSetForKey(key)) {
        return set->setValue(key, value);
    } else {
        return false;
    }
    return true;
}

bool CCMainWindowController::respondsToKey(const QString &key) const
{
    // Has to name the same keys that value() handles.
    return key == kZoomFitWidth || key == kZoomFitHeight || key == kZoomFitPage ||
           key == kFitSizeMode || key == kFullScreenMode ||
           key == QLatin1String("selectedComponentsController") ||
           key == QLatin1String("selectedComponents2Controller") || commandSetForKey(key);
}

// True means the selector was recognised, even if the command was cancelled or had nothing to do;
// false lets performAction go on to the command sets. The results of the save commands are
// therefore dropped here.
bool CCMainWindowController::perform(const QString &action, QAction *sender)
{
    if (action == QLatin1String("saveDocument:")) {
        saveDocument();
    } else if (action == QLatin1String("saveDocumentAs:")) {
        saveDocumentAs();
    } else if (action == QLatin1String("saveDocumentAsTemplate:")) {
        saveDocumentAsTemplate();
    } else if (action == QLatin1String("revertDocumentToSaved:")) {
        revertDocumentToSaved();
    } else if (action == QLatin1String("performClose:")) {
        performClose();
    } else if (action == QLatin1String("undo:") || action == QLatin1String("redo:")) {
        // While a text is typed into, Undo and Redo act on the typing first, as in a plain
        // text; the document's steps come after the editing ends.
        if (CCFieldEditor *editor = editedTextOfThisWindow()) {
            // When the editor has no typing step left to take back, the code goes on to the
            // document's own history.
            if (action == QLatin1String("undo:") ? editor->undoTyping() : editor->redoTyping()) {
                docView()->setNeedsDisplay();
                return true;
            }
        }
        UndoManager &undo = undoManager();
        // A step that is still open must be closed before canUndo() is asked, or the latest change
        // might be missed.
        undo.closeOpenGroups();
        if (action == QLatin1String("undo:") ? undo.canUndo() : undo.canRedo()) {
            action == QLatin1String("undo:") ? undo.undo() : undo.redo();
        }
        // The step may have added, removed or altered selected objects, so everything that follows
        // the selection is refreshed.
        docView()->selectionChanged();
        docView()->setNeedsDisplay();
    } else if (action == QLatin1String("performMiniaturize:")) {
        if (m_window) {
            m_window->showMinimized();
        }
    } else if (action == QLatin1String("arrangeInFront:")) {
        // Every document window of the program, this one last so that it stays in front.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != m_window && qobject_cast<DocumentWindow *>(top) && top->isVisible()) {
                top->raise();
            }
        }
        if (m_window) {
            m_window->raise();
            m_window->activateWindow();
        }
    } else if (action == QLatin1String("zoomIn:")) {
        m_scrollView->zoomIn();
    } else if (action == QLatin1String("zoomOut:")) {
        m_scrollView->zoomOut();
    } else if (action == QLatin1String("setZoom100:")) {
        m_scrollView->setZoom100();
    } else if (action == QLatin1String("setZoom:")) {
        // Tag and title of the item say which zoom is meant, so the command cannot work without a
        // sender.
        if (sender) {
            const int tag = actionTag(sender);
            // Worked out afresh instead of read from the item: Qt flips a checkable action before
            // it reports the click, so the item's own mark no longer tells the state before it.
            const MainWindowMenuValidation::Result state =
                validationFor(action, tag, sender->text());
            m_scrollView->setZoomFromItem(tag, sender->text(), state.checked.value_or(false));
        }
    } else if (action == QLatin1String("showRuler:")) {
        showRuler();
    } else if (action == QLatin1String("selectAll:")) {
        if (m_ftView) {
            m_ftView->selectAll();
            docView()->selectionChanged();
            docView()->setNeedsDisplay();
        }
    } else {
        return false;
    }
    return true;
}

MainWindowMenuValidation::State CCMainWindowController::menuValidationState() const
{
    // A snapshot of everything the menu rules need, taken anew for each request. Without a core
    // view, the selection and page fields keep their defaults.
    MainWindowMenuValidation::State state;
    if (m_ftView) {
        state.selectionCount = static_cast<int>(m_ftView->selection().size());
        state.currentListCount = static_cast<int>(m_ftView->GetCurrentComponents().size());
        state.editBackgroundMode = m_ftView->isBackgroundMode();
        if (const CFTCoreDoc *doc = ftDocument(); doc && commandSet<PageCommands>()) {
            for (int page : commandSet<PageCommands>()->selectedPages()) {
                // Selected pages that share a master add a single entry: two pages on master 0
                // give just 0. A negative page number is entered as -1 and not looked up, as the
                // cast to unsigned would make it huge.
                state.selectedPagesMasters.insert(
                    page >= 0 ? doc->getMasterPageIndexForPage(unsigned(page)) : -1);
            }
            state.currentSideMaster =
                doc->getMasterPageIndexForPage(unsigned(m_ftView->currentSideIndex()));
        }
    }
    state.rulersVisible = m_scrollView->rulersVisible();
    state.spellingAsYouTypeDefault = CCEnvironment::checkSpellingAsYouTypeOnDefault();
    state.fitSizeMode = m_scrollView->fitSizeMode();
    state.zoomPercent = m_scrollView->zoomPercent();
    state.leftPanelExpanded = !isLeftPanelCollapsed();
    state.catalogPane = m_catalogTabView->selectedIdentifier();
    state.clipartSubView = m_catalogTabView->clipartSubViewWithIdentifier();
    return state;
}

MainWindowMenuValidation::Result
CCMainWindowController::validationFor(const QString &action, int tag, const QString &title) const
{
    MainWindowMenuValidation::Result result;
    // Typing is examined before the document's steps, in the same order as in perform(), so the
    // title shown in the menu names what the command will undo.
    const CCFieldEditor *typing = editedTextOfThisWindow();
    if (action == QLatin1String("undo:") && typing && typing->canUndoTyping()) {
        result.enabled = true;
        result.title = Strings::cc(QStringLiteral("Undo Typing"));
        return result;
    }
    if (action == QLatin1String("redo:") && typing && typing->canRedoTyping()) {
        result.enabled = true;
        result.title = Strings::cc(QStringLiteral("Redo Typing"));
        return result;
    }
    if (action == QLatin1String("undo:")) {
        result.enabled = m_document && undoManager().canUndo();
        result.title = m_document ? undoManager().undoMenuItemTitle() : QStringLiteral("Undo");
        return result;
    }
    if (action == QLatin1String("redo:")) {
        result.enabled = m_document && undoManager().canRedo();
        result.title = m_document ? undoManager().redoMenuItemTitle() : QStringLiteral("Redo");
        return result;
    }
    if (action == QLatin1String("revertDocumentToSaved:")) {
        // Typing not yet turned into a step also enables the item, but only for a document with a
        // file, as there is nothing to go back to otherwise.
        result.enabled = m_document && (m_document->canRevert() ||
                                        (!m_document->filePath().isEmpty() && hasEditInProgress()));
        return result;
    }
    if (action == QLatin1String("performMiniaturize:") ||
        action == QLatin1String("arrangeInFront:")) {
        result.enabled = m_window != nullptr;
        return result;
    }
    if (action == QLatin1String("saveDocument:") || action == QLatin1String("saveDocumentAs:") ||
        action == QLatin1String("saveDocumentAsTemplate:") ||
        action == QLatin1String("performClose:")) {
        result.enabled = m_document != nullptr;
        return result;
    }
    // The remaining selectors depend on the window's state alone and are judged from the snapshot.
    return MainWindowMenuValidation::validate(action, tag, title, menuValidationState());
}

// Makes the document data for a new shape that the clip-art pane asks for by name. The shape is
// temporary and is not inserted into the document; an empty name or a missing view or document
// gives empty data.
QByteArray CCMainWindowController::smartShapeData(const QString &shapeName) const
{
    CFTCoreView *view = ftView();
    CFTCoreDoc *doc = ftDocument();
    if (shapeName.isEmpty() || !view || !doc || !m_document) {
        return {};
    }
    // Styled like the window's new shapes, at the size the Insert menu gives that shape.
    const compType type = compType(componentTypeByFileName(shapeName));
    const QSizeF size = ArrangeGeometry::shapeSize(type, view->getDocumentSizeY());
    auto shape = std::make_unique<CFTFilledBasicShape>(0.0, 0.0, size.width(), size.height(),
                                                       &doc->mDefComponentBox);
    shape->setType(type);
    // The list borrows the shape, which the unique_ptr frees on return, after the data has been
    // produced.
    CFTComponent::ComponentList list{shape.get()};
    return m_document->documentDataForComponents(&list);
}

} // namespace lw
