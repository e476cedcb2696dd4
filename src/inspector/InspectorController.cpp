/*
 * Runs a floating window of property sheets for the selected objects. The window is built on first
 * need with a toolbar button and a stacked page for each sheet, and its controls are tied to key
 * paths that start at this object and go on through the main window controller. Plain values
 * travel through ControlBinding; masks, size limits and fill groups have slots here. When
 * building, the sheets come first, then the refusal watch, the stored frame and last the sheet
 * selection, which fits the height. Visibility, sheet and frame are kept in UserDefaults.
 */
#include "InspectorController.h"

#include "BindingHelpers.h"
#include "CAEnvironment.h"
#include "CCAngleFormatter.h"
#include "CCMeasurementUnitsFormatter.h"
#include "CCPercentFormatter.h"
#include "IImageView.h"
#include "IMaskCatalog.h"
#include "InspectorIcons.h"
#include "InspectorSheetSupport.h"
#include "InspectorTransforms.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "LabelBuilder.h"
#include "PanelControls.h"
#include "PropertyList.h"
#include "QuitKey.h"
#include "Strings.h"
#include "UndoManager.h"
#include "UserDefaults.h"
#include "WindowFrame.h"

#include "CCMainWindowController.h"
#include "DocumentWindow.h"
#include "ModalPresenter.h"

#include <QAction>
#include <QColorDialog>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace lw {

// Shared with the sheets built in their own files (InspectorSheetSupport.h).
namespace panelsupport {

const QString kVisibleKey = QStringLiteral("FTPropertiesWindowVisible");
const QString kSheetKey = QStringLiteral("FTPropertiesSelectedSheet");
const QString kFrameKey = QStringLiteral("NSWindow Frame Properties");
// Besides being the fallback for a missing entry, this text marks a panel that was not placed yet:
// setVisible compares the stored frame with it before choosing a place beside the document window.
const QString kDefaultFrame = QStringLiteral("805 301 170 439 0 0 1024 746 ");
const QString kVisible = QStringLiteral("visible");
const QString kMainWC = QStringLiteral("mainWCController");
const QString kDocumentContinuous = QStringLiteral("documentContinuous");
// Taken when the stored sheet is one that isSheetBuilt does not know. initialize has replaced
// unlisted names by then.
const QString kFallbackSheet = QStringLiteral("geometry");
constexpr int kMinWidth = 250;
// Half of this height is also the least height of a sheet's scroll area.
constexpr int kMinHeight = 300;

// A sheet in a scroll area that asks for the sheet's whole size: the window takes the sheet's
// height where the screen has room and scrolls where it has not.
class SheetScrollArea : public QScrollArea
{
public:
    explicit SheetScrollArea(QWidget *sheet, QWidget *parent) : QScrollArea(parent)
    {
        // QScrollArea takes over the sheet and installs itself as its event filter, which is how
        // eventFilter below sees the sheet's layout requests.
        setWidget(sheet);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override
    {
        const QWidget *sheet = widget();
        if (!sheet) {
            return QScrollArea::sizeHint();
        }
        const QSize inner = sheet->sizeHint();
        // The scroll bar's width is included even while the bar is hidden, so its appearance does
        // not cut off the sheet, whose horizontal bar is switched off.
        return {inner.width() + verticalScrollBar()->sizeHint().width(), inner.height()};
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Groups shown or hidden change the sheet's size: the window's layout asks again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // The new size hint is announced before the callback runs, because the callback
            // compares the window's height with this area's hint.
            updateGeometry();
            if (sheetGrew) {
                sheetGrew(this);
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }
    QSize minimumSizeHint() const override
    {
        const QWidget *sheet = widget();
        const int width = sheet ? sheet->minimumSizeHint().width() : 0;
        // The width cannot shrink below what the sheet needs, but the height can go down to 150,
        // after which the sheet scrolls.
        return {width + verticalScrollBar()->sizeHint().width(), kMinHeight / 2};
    }
    std::function<void(SheetScrollArea *)> sheetGrew; // told after each change of the sheet
};

QString cc(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

QString vm(const char *key)
{
    return Strings::vm(QString::fromUtf8(key));
}

QList<QPair<QVariant, QString>> pairs(const QVariantList &entries)
{
    // The order of the entries is kept. An entry that is no map, or lacks "id", gives an invalid
    // value in the pair, and its text is empty without "lname".
    QList<QPair<QVariant, QString>> list;
    for (const QVariant &e : entries) {
        const QVariantMap m = e.toMap();
        list.append({m.value(QStringLiteral("id")), m.value(QStringLiteral("lname")).toString()});
    }
    return list;
}

const Options &options()
{
    // Built on the first call and shared by the sheets afterwards. An entry joins the placeholder
    // for markers with the transform that reduces the selection's values, so a control and its
    // neighbours in a group can treat mixed selections differently.
    static const Options o = [] {
        const PanelTransforms &t = panelTransforms();
        Options r;
        r.last = makeOpt(placeholdersNone, t.oneOrLast);
        r.mixed = makeOpt(placeholdersNone, t.oneOrNone);
        r.text = makeOpt(placeholdersText, t.oneOrNone);
        r.textLast = makeOpt(placeholdersText, t.oneOrLast);
        r.colour = makeOpt(placeholdersColor, t.oneOrLast);
        r.list = makeOpt(placeholdersIndex, t.oneOrNone);
        r.anyYes = makeOpt(placeholdersNone, t.contentYes);
        r.anyNo = makeOpt(placeholdersNone, t.contentNo);
        // Angles need both directions: toDegrees for what is shown and fromDegrees for what is
        // written. A set with only the first would write degrees into a model that holds another
        // unit.
        r.textDeg = makeOpt(placeholdersText, t.oneOrNone, t.toDegrees, {}, {}, t.fromDegrees);
        r.lastDeg = makeOpt(placeholdersNone, t.oneOrLast, t.toDegrees, {}, {}, t.fromDegrees);
        // This pair is meant for the thickness slider alone; the field and the stepper beside it
        // use the plain value.
        r.lastStroke =
            makeOpt(placeholdersNone, t.oneOrLast, t.strokeSlider, {}, {}, t.strokeSliderReverse);
        return r;
    }();
    return o;
}

QLabel *label(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *section(const char *title, QWidget *parent)
{
    return lableFor(cc(title), sectionLabel, parent);
}

// Label, field, stepper and (when asked) slider of one number key, laid in a grid row (the
// slider takes the next row).
InspectorController::Group makeGroup(QWidget *parent, QGridLayout *grid, int &row, bool field,
                                     bool stepper, bool slider, const QString &toolTip)
{
    // row comes in as the first free row and goes out as the next one. With field and slider the
    // group takes two rows: starting at 4, label, field and stepper lie in row 4, the slider in
    // row 5, and row leaves as 6. Without a field the slider shares the label's row and row leaves
    // as 5.
    InspectorController::Group g;
    g.label = label(parent);
    grid->addWidget(g.label, row, 0);
    if (field) {
        g.field = new QLineEdit(parent);
        g.field->setAlignment(Qt::AlignRight);
        g.field->setToolTip(toolTip);
        grid->addWidget(g.field, row, 1);
    }
    if (stepper) {
        g.stepper = new Stepper(parent);
        g.stepper->setToolTip(toolTip);
        grid->addWidget(g.stepper, row, 2);
    }
    if (slider) {
        g.slider = new ValueSlider(parent);
        g.slider->setToolTip(toolTip);
        if (field) {
            // The label and the field hold the current row, so the slider moves to the next and
            // spans the columns of field and stepper.
            ++row;
            grid->addWidget(g.slider, row, 1, 1, 2);
        } else {
            grid->addWidget(g.slider, row, 1, 1, 2);
        }
    }
    ++row;
    return g;
}

QCheckBox *checkBox(QWidget *parent, const QString &title, const QString &toolTip)
{
    auto *box = new QCheckBox(parent);
    setLable(title, box);
    box->setToolTip(toolTip);
    if (title.endsWith(QChar(0x2500))) {
        // A section header's rule clips instead of widening the panel.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Ignoring the size hint would let the box shrink to nothing, so the first word of the
        // title, as "Fill" in a title followed by a rule, plus 40 pixels stays as the least width.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(title.section(QLatin1Char(' '), 0, 0)) + 40);
    }
    return box;
}

QPushButton *button(QWidget *parent, const QString &title, const QString &toolTip)
{
    auto *b = new QPushButton(title, parent);
    b->setToolTip(toolTip);
    takesKeys(b);
    return b;
}

void bindEnabled(QWidget *control, KeyValue *root, const QString &keyPath,
                 const ControlBindingOptions &o, ControlBinding::Kind kind)
{
    // The pointer is not kept, because the binding belongs to the control and goes with it.
    // ControlBinding::of finds it again by control and kind.
    new ControlBinding(control, kind, root, keyPath, o);
}

} // namespace panelsupport

using namespace panelsupport;

InspectorController::InspectorController(QObject *parent) : KeyValue(parent)
{
    // Has to run before the stored sheet is read, as it replaces an unknown name by the first
    // sheet's.
    initialize();
    const QString stored = UserDefaults::shared().string(kSheetKey);
    m_selected = isSheetBuilt(stored) ? stored : kFallbackSheet;
}

InspectorController::~InspectorController()
{
    // The window is created without a parent, so nobody else deletes it.
    delete m_window;
}

InspectorController &InspectorController::shared()
{
    // The object is not destroyed at exit, so its destructor saves nothing; saveDefaults has to be
    // called for the frame and the sheet to last.
    static InspectorController *panel = new InspectorController; // lives as long as the process
    return *panel;
}

const QList<InspectorController::Sheet> &InspectorController::sheets()
{
    // The order matters: selectSheet uses an entry's position here as the page index in the stack,
    // and buildWindow adds the pages in the same order. The tag is separate from the position and
    // gives the menu key, so "geometry" with tag 2 answers to Ctrl+2.
    static const QList<Sheet> list{
        {1, QStringLiteral("document"), QStringLiteral("Document"),
         QStringLiteral("inspector_design")},
        {2, QStringLiteral("geometry"), QStringLiteral("Geometry"),
         QStringLiteral("inspector_transform")},
        {3, QStringLiteral("graphic"), QStringLiteral("Fill & Shadow"),
         QStringLiteral("inspector_graphic")},
        {4, QStringLiteral("image"), QStringLiteral("Image"), QStringLiteral("inspector_picture")},
        {5, QStringLiteral("text"), QStringLiteral("Text"), QStringLiteral("inspector_txt")},
        {6, QStringLiteral("align"), QStringLiteral("Alignment"),
         QStringLiteral("inspector_alignment")},
    };
    return list;
}

bool InspectorController::isSheetBuilt(const QString &identifier)
{
    // Has to agree with the chain of builders in buildWindow. A listed sheet missing here is still
    // reachable by its button, but is not restored at the next start.
    return identifier == QLatin1String("document") ||
           identifier == QLatin1String("geometry") || identifier == QLatin1String("graphic") ||
           identifier == QLatin1String("image") || identifier == QLatin1String("align") ||
           identifier == QLatin1String("text");
}

QStringList InspectorController::alignCommandKeys()
{
    // The order is shared with the tool tips in buildAlignmentSheet, which pairs them by index,
    // and with its rows of six, four and two buttons. Moving a key here moves its button and needs
    // the same move among the tips.
    return {QStringLiteral("alignComponentsLeft"),
            QStringLiteral("alignComponentsCenterVertically"),
            QStringLiteral("alignComponentsRight"),
            QStringLiteral("alignComponentsTop"),
            QStringLiteral("alignComponentsCenterHorizontally"),
            QStringLiteral("alignComponentsBottom"),
            QStringLiteral("distributeComponentsSpacingHorizontally"),
            QStringLiteral("distributeComponentsSpacingVertically"),
            QStringLiteral("distributeComponentsCenterHorizontally"),
            QStringLiteral("distributeComponentsCenterVertically"),
            QStringLiteral("alignComponentsToVDocumentCenter"),
            QStringLiteral("alignComponentsToHDocumentCenter")};
}

void InspectorController::initialize()
{
    UserDefaults &defaults = UserDefaults::shared();
    // The type is tested rather than the value, so a stored false is kept and an entry of another
    // type becomes true.
    if (defaults.object(kVisibleKey).type() != PropertyList::Type::Boolean) {
        defaults.setBoolean(kVisibleKey, true);
    }
    const QString stored = defaults.string(kSheetKey);
    bool known = false;
    for (const Sheet &s : sheets()) {
        known = known || s.identifier == stored;
    }
    if (!known) {
        // The first sheet's name is stored, which the constructor then reads back as the selected
        // one.
        defaults.setString(kSheetKey, sheets().constFirst().identifier);
    }
}

void InspectorController::setMainWindowController(KeyValue *controller, UndoManager *undo)
{
    if (controller != m_mainWC) {
        // The notices have to enclose the assignment: the controls' key paths lead through this
        // key, and observers must let go of the old controller and take up the new one.
        willChangeValueForKey(kMainWC);
        m_mainWC = controller;
        didChangeValueForKey(kMainWC);
    }
    if (undo != m_undo) {
        // A different undo manager holds none of the steps begun before, so typing in progress
        // cannot continue its step there.
        m_barcodeTyping = false;
        // The old manager may live on, and without this its undo would keep refreshing a panel
        // that now shows another document.
        for (const QMetaObject::Connection &c : std::as_const(m_undoConnections)) {
            disconnect(c);
        }
        m_undoConnections.clear();
        m_undo = undo;
        if (undo) {
            // Undo and redo may change values without a notice on the selection's path.
            for (auto signal : {&UndoManager::didUndo, &UndoManager::didRedo,
                                &UndoManager::didCloseUndoGroup}) {
                m_undoConnections << connect(undo, signal, this,
                                             &InspectorController::setNeedsRefresh);
            }
            // After undo or redo the next keystroke in the barcode field starts a new step.
            for (auto signal : {&UndoManager::didUndo, &UndoManager::didRedo}) {
                m_undoConnections << connect(undo, signal, this,
                                             [this] { m_barcodeTyping = false; });
            }
        }
    }
    // Asked for even when controller and undo manager are the same as before. The bindings gather
    // such requests, so repeated calls cost one refresh.
    setNeedsRefresh();
}

QWidget *InspectorController::window()
{
    // Built on first use, and again after releaseWindow. Callers that need the window's parts go
    // through here rather than reading the members.
    if (!m_window) {
        buildWindow();
    }
    return m_window;
}

const InspectorController::Outlets &InspectorController::outlets()
{
    // The outlets are filled while the window is built, so this must come before they are handed
    // out. References to the controls are good until releaseWindow.
    window();
    return m_outlets;
}

void InspectorController::applyDefaults()
{
    // When the stored answer is false and no window exists, setVisible returns at once and the
    // panel is not built at all.
    setVisible(UserDefaults::shared().boolean(kVisibleKey, true));
}

void InspectorController::saveDefaults()
{
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setBoolean(kVisibleKey, isVisible());
    defaults.setString(kSheetKey, m_selected);
    // Without a window there is no frame to describe, and the one stored earlier stays as it is.
    if (m_window) {
        storeFrame();
    }
}

void InspectorController::releaseWindow()
{
    // This destroys the toolbar, the stack and the sheets with their bindings, since they are
    // children of the window. The members below are cleared so that nothing points at them; the
    // next call of window() builds them anew. The frame is not stored here, so saveDefaults has to
    // come first where it should last.
    delete m_window;
    m_toolbar = nullptr;
    m_toolbarGroup = nullptr;
    m_stack = nullptr;
    m_outlets = {};
}

bool InspectorController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void InspectorController::setVisible(bool visible)
{
    // Asking for the present state does nothing: no notice is sent, no frame is stored, and an
    // open panel is not raised. focusPanel raises it itself for that reason.
    if (visible == isVisible()) {
        return;
    }
    // Observers of "visible" are told before and after. value() answers this key from the window
    // itself, so the window must change between the two notices.
    willChangeValueForKey(kVisible);
    if (visible) {
        window();
        // Placed beside the document once in the life of the controller, and only while the stored
        // frame is still the default one. A panel the user has moved comes back where it was, even
        // if its window was released and rebuilt.
        if (!m_shownBefore &&
            UserDefaults::shared().string(kFrameKey, kDefaultFrame).trimmed() ==
                kDefaultFrame.trimmed()) {
            placeBesideMainWindow();
        }
        m_shownBefore = true;
        m_window->show();
        m_window->raise();
    } else {
        // The early return above leaves this branch to a window that is open, so it exists and its
        // frame is the one the user sees.
        storeFrame();
        m_window->hide();
    }
    didChangeValueForKey(kVisible);
    // The mark in the sheet menu depends on visibility as well as on the selected sheet.
    updateSheetMenu();
}

void InspectorController::focusPanel()
{
    setVisible(true);
    // Needed explicitly, because the window carries WA_ShowWithoutActivating and showing it leaves
    // the keyboard with the document.
    m_window->activateWindow();
    m_window->raise();
    if (QWidget *first = firstControl()) {
        first->setFocus(Qt::ShortcutFocusReason);
    }
}

QWidget *InspectorController::firstControl() const
{
    // The shown sheet's first control that takes the keyboard, else its sheet button.
    if (QWidget *sheet = m_stack ? m_stack->currentWidget() : nullptr) {
        // The focus chain is a ring through the whole window, so the walk ends when it is back at
        // the page, and widgets outside the page are skipped. Visibility is judged relative to the
        // window, which finds the right control even before the panel is shown.
        for (QWidget *w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain()) {
            if (sheet->isAncestorOf(w) && w->isVisibleTo(m_window) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                return w;
            }
        }
    }
    // Reached when the page has no control to offer, for example because they are all disabled.
    // The toolbar group must exist here, so the window has to be built before the call.
    for (QAction *a : m_toolbarGroup->actions()) {
        if (a->isChecked()) {
            return m_toolbar->widgetForAction(a);
        }
    }
    return nullptr;
}

void InspectorController::focusDocument()
{
    // The document window's own focus (the canvas, as it was) comes back with it.
    if (QWidget *main = mainWindowWidget(m_mainWC)) {
        main->activateWindow();
        main->raise();
    }
}

void InspectorController::changeSheet(const QString &identifier)
{
    // The panel is shown before the name is looked up, so an unknown identifier still opens it, on
    // the sheet selected before.
    setVisible(true);
    for (const Sheet &s : sheets()) {
        if (s.identifier == identifier) {
            selectSheet(identifier);
        }
    }
}

void InspectorController::changeSheetByTag(int tag)
{
    for (const Sheet &s : sheets()) {
        if (s.tag == tag) {
            changeSheet(s.identifier);
            return;
        }
    }
    // A tag that fits no sheet opens the panel as it was, like an unknown identifier in
    // changeSheet.
    setVisible(true);
}

QList<QAction *> InspectorController::sheetMenuActions()
{
    // New actions are made on each call and belong to this controller. They are also remembered in
    // m_menuActions through weak pointers, so several menus can carry the mark and a menu may
    // delete its actions.
    QList<QAction *> actions;
    for (const Sheet &s : sheets()) {
        // "Fill & Shadow" names a sheet; a single & would mark a mnemonic.
        auto *a = new QAction(Strings::cc(s.displayName).replace(QLatin1Char('&'), QStringLiteral("&&")),
                              this);
        a->setData(s.tag);
        // The tag is the digit of the key, so this works for tags 1 to 9.
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(s.tag)));
        // The submenu is filled after the menu bar was built and Qt takes it for a context
        // menu, whose items show no keys unless told.
        a->setShortcutVisibleInContextMenu(true);
        // The tag is copied into the closure; the choice then takes the same way as a call from
        // outside, which also opens the panel.
        connect(a, &QAction::triggered, this, [this, tag = s.tag] { changeSheetByTag(tag); });
        m_menuActions << a;
        actions << a;
    }
    updateSheetMenu();
    return actions;
}

void InspectorController::updateSheetMenu()
{
    const bool visible = isVisible();
    for (const QPointer<QAction> &a : std::as_const(m_menuActions)) {
        // The pointer is null once an action was deleted elsewhere; the entry stays in the list
        // and is passed over.
        if (!a) {
            continue;
        }
        const int tag = a->data().toInt();
        bool on = false;
        for (const Sheet &s : sheets()) {
            // The action knows its tag and the controller knows an identifier, so the list of
            // sheets joins the two. While the panel is hidden no sheet is marked.
            on = on || (s.tag == tag && s.identifier == m_selected);
        }
        // The sheet on show carries a mark; the others draw no empty box.
        a->setCheckable(visible && on);
        a->setChecked(visible && on);
    }
}

bool InspectorController::isActiveColor() const
{
    const Outlets &o = m_outlets;
    for (ColorWell *w : {o.shadowColor, o.lineColor, o.fillColor, o.gradientFirst,
                         o.gradientSecond, o.imageTintColor, o.text.color}) {
        // Wells are null until the sheets are built, so the question can be asked at once and is
        // then answered with false.
        if (w && w->isActive()) {
            return true;
        }
    }
    return false;
}

bool InspectorController::isActiveTextColor() const
{
    return m_outlets.text.color && m_outlets.text.color->isActive();
}

void InspectorController::setNeedsRefresh()
{
    // This just marks the bindings; the reading happens later on the event loop. Undo, redo and a
    // closed undo group can therefore all call it in a row without refreshing the controls three
    // times.
    setBindingsNeedRefresh(m_window);
}

QVariant InspectorController::value(const QString &key) const
{
    // No key has storage of its own for its answer beyond the controller: visibility is asked of
    // the window and the document's continuity is read afresh on each call.
    if (key == kVisible) {
        return isVisible();
    }
    if (key == kMainWC) {
        return m_mainWC ? toVariant(m_mainWC) : QVariant();
    }
    if (key == kDocumentContinuous) {
        const MainDocumentInfo info = mainDocumentInfo(m_mainWC);
        // Without a valid document the answer is nothing rather than false, so a bound control can
        // tell the two apart.
        return info.valid ? QVariant(info.continuous) : QVariant();
    }
    return {};
}

bool InspectorController::setValue(const QString &key, const QVariant &value)
{
    // "visible" is the one key that can be written. The other two are refused with false; the
    // controller is exchanged through setMainWindowController, which also changes the undo
    // manager.
    if (key == kVisible) {
        setVisible(value.toBool());
        return true;
    }
    return false;
}

bool InspectorController::respondsToKey(const QString &key) const
{
    // Has to list the same keys as value() above.
    return key == kVisible || key == kMainWC || key == kDocumentContinuous;
}

void InspectorController::selectSheet(const QString &identifier)
{
    // Makes sure the window exists but does not show it; changeSheet does that. buildWindow itself
    // ends with a call of this method, which is harmless because m_window is set by then and no
    // second window is built.
    window();
    for (int i = 0; i < sheets().size(); ++i) {
        const Sheet &s = sheets()[i];
        if (s.identifier != identifier) {
            continue;
        }
        m_selected = identifier;
        // The position in sheets() serves as the page index, since the pages were added in that
        // order.
        m_stack->setCurrentIndex(i);
        m_window->setWindowTitle(Strings::cc(s.displayName));
        for (QAction *a : m_toolbarGroup->actions()) {
            // Setting the check from here emits no triggered signal, so the buttons' connection to
            // changeSheet is not entered again.
            a->setChecked(a->data().toString() == identifier);
        }
        // Only the shown sheet asks for room; the window keeps the user's width and takes
        // the sheet's height.
        for (int p = 0; p < m_stack->count(); ++p) {
            // QStackedWidget takes the largest hint of its pages, but leaves out a page whose
            // policy is Ignored. Without this a short sheet would be as tall as the tallest one.
            m_stack->widget(p)->setSizePolicy(p == i ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                              p == i ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        }
        m_stack->updateGeometry();
        fitToShownSheet(true);
        // A panel that comes to the front has the keyboard on the sheet's first control, not
        // on the first sheet button.
        if (!m_window->isActiveWindow()) {
            // While the panel is active the focus is left alone, so a user who moves along the
            // sheet buttons with the keyboard is not thrown into the sheet.
            if (QWidget *first = firstControl()) {
                first->setFocus(Qt::OtherFocusReason);
            }
        }
        updateSheetMenu();
        // Sent last, when title, page, size and menu already agree with the new sheet. An unknown
        // identifier leaves the loop without a change and without this signal.
        emit sheetChanged(identifier);
        return;
    }
}

void InspectorController::fitToShownSheet(bool widen)
{
    if (!m_window) {
        return;
    }
    // Summed from the parts: groups shown or hidden just now are not yet in the window's
    // own size hint.
    int height = m_window->sizeHint().height();
    if (auto *area = qobject_cast<QScrollArea *>(m_stack->currentWidget())) {
        // The sheet's layout is activated first so that its size hint counts the groups just shown
        // or hidden; the hint would otherwise be the one from before the change.
        if (QWidget *sheet = area->widget(); sheet && sheet->layout()) {
            sheet->layout()->activate();
        }
        area->updateGeometry();
        height = m_toolbar->sizeHint().height() + area->sizeHint().height();
        // The refusal line lies below the stack and has to be added by hand, as the sum replaces
        // the window's own hint. A hidden line takes no room.
        if (m_outlets.refusalView && !m_outlets.refusalView->isHidden()) {
            height += m_outlets.refusalView->sizeHint().height();
        }
    }
    m_window->layout()->activate();
    // The least height is applied before the limit of the screen, so on a very low screen the
    // screen wins.
    height = std::max(kMinHeight, height);
    // Never taller than the screen: the sheet scrolls instead.
    if (QScreen *screen = m_window->screen()) {
        // resize() sets the inside of the window, while the screen has to hold the title bar too.
        // With 700 available and a frame of 28, a sheet that wants 900 gets 672. Before the window
        // has been framed the difference may not be positive and counts as 0.
        const int frame = m_window->frameGeometry().height() - m_window->height();
        height = std::min(height, screen->availableGeometry().height() - std::max(frame, 0));
    }
    // Changing the sheet may widen the window up to the new sheet's least width, but does not make
    // it narrower. Groups that come and go inside a sheet leave the width alone.
    const int width = widen ? std::max(m_window->width(), m_window->minimumSizeHint().width())
                            : m_window->width();
    m_window->resize(width, height);
}

QString InspectorController::shownSheetIdentifier() const
{
    // Empty before the window is built, although m_selected already holds a name then.
    return m_window && m_stack ? m_selected : QString();
}

void InspectorController::buildWindow()
{
    // No parent is given, so the panel does not belong to one document window and outlives a
    // change of the main window controller.
    m_window = new QWidget(nullptr, Qt::Tool);
    m_window->setObjectName(QStringLiteral("Properties"));
    // Clicking a button of the panel leaves the document window active.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setMinimumSize(kMinWidth, kMinHeight);
    // The filter on the window handles closing, growth and palette changes. The filter on the line
    // edits is installed later, in restoreFrame.
    m_window->installEventFilter(this);
    addQuitKey(m_window);
    auto *back = new QAction(m_window);
    back->setObjectName(QStringLiteral("backToDocument"));
    back->setShortcut(QKeySequence(Qt::Key_F6));
    back->setShortcutContext(Qt::WindowShortcut);
    // F6 goes on to a colour window opened from the panel, else back to the document.
    connect(back, &QAction::triggered, this, [this] {
        const Outlets &o = m_outlets;
        // The first open colour window in this order is taken. Wells can be null, which counts as
        // having no window.
        for (ColorWell *w : {o.shadowColor, o.lineColor, o.fillColor, o.gradientFirst,
                             o.gradientSecond, o.imageTintColor, o.text.color}) {
            if (QWidget *panel = w ? w->shownPanel() : nullptr) {
                panel->activateWindow();
                panel->raise();
                return;
            }
        }
        focusDocument();
    });
    m_window->addAction(back);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new QToolBar(m_window);
    m_toolbar->setObjectName(QStringLiteral("Properties toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);
    m_toolbarGroup = new QActionGroup(m_toolbar);
    m_toolbarGroup->setExclusive(true);
    layout->addWidget(m_toolbar);

    m_stack = new QStackedWidget(m_window);
    layout->addWidget(m_stack, 1);
    for (const Sheet &s : sheets()) {
        // "Fill & Shadow": its "&" is no mnemonic, neither shown nor read aloud.
        const QString title = Strings::cc(s.displayName);
        QString shown = title;
        // Qt takes a single & as the mark of a mnemonic, so the button text needs it doubled,
        // while the tool tip and the accessible name use the title unchanged.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = m_toolbar->addAction(shown);
        setInspectorIcon(a, s.imagesName);
        a->setIconText(shown);
        a->setToolTip(title);
        m_toolbar->widgetForAction(a)->setAccessibleName(title);
        a->setCheckable(true);
        // selectSheet finds the button to check by this identifier, not by its position.
        a->setData(s.identifier);
        m_toolbarGroup->addAction(a);
        // The sheet buttons are in the Tab order (a toolbar keeps its buttons out of it).
        m_toolbar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
        // The identifier is copied into the closure because s ends with the loop pass.
        connect(a, &QAction::triggered, this, [this, id = s.identifier] { changeSheet(id); });
        QWidget *sheet = nullptr;
        // A new sheet needs an entry in sheets(), a branch here and its name in isSheetBuilt.
        // Without the branch it appears with the plain page that shows its name.
        if (s.identifier == QLatin1String("geometry")) {
            sheet = buildGeometrySheet();
        } else if (s.identifier == QLatin1String("graphic")) {
            sheet = buildGraphicSheet();
        } else if (s.identifier == QLatin1String("image")) {
            sheet = buildImageSheet();
        } else if (s.identifier == QLatin1String("align")) {
            sheet = buildAlignmentSheet();
        } else if (s.identifier == QLatin1String("document")) {
            sheet = buildDocumentSheet();
        } else if (s.identifier == QLatin1String("text")) {
            sheet = buildTextSheet();
        } else {
            sheet = buildPlaceholderSheet(s);
        }
        sheet->setObjectName(s.identifier);
        auto *area = new SheetScrollArea(sheet, m_stack);
        // A sheet whose groups grew makes the window taller, as far as the screen allows.
        area->sheetGrew = [this](SheetScrollArea *changed) {
            // Only growth of the page on show counts. A sheet that became shorter leaves the
            // window's height to the user, and a hidden page that changes has no effect. The width
            // is kept.
            if (m_window && m_stack && m_stack->currentWidget() == changed &&
                m_window->height() < m_toolbar->sizeHint().height() + changed->sizeHint().height()) {
                fitToShownSheet(false);
            }
        };
        m_stack->addWidget(area);
    }
    m_outlets.refusalView = new QWidget(m_window);
    m_outlets.refusalView->setObjectName(QStringLiteral("refusal"));
    auto *refusalRow = new QHBoxLayout(m_outlets.refusalView);
    auto *sign = new QLabel(m_outlets.refusalView);
    const int iconSize = m_window->style()->pixelMetric(QStyle::PM_SmallIconSize);
    sign->setPixmap(m_window->style()
                        ->standardIcon(QStyle::SP_MessageBoxWarning)
                        .pixmap(iconSize, iconSize));
    sign->setAlignment(Qt::AlignTop);
    m_outlets.refusal = new QLabel(m_outlets.refusalView);
    m_outlets.refusal->setWordWrap(true);
    m_outlets.refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refusalRow->addWidget(sign);
    refusalRow->addWidget(m_outlets.refusal, 1);
    m_outlets.refusalView->hide();
    layout->addWidget(m_outlets.refusalView);
    // The observer is a child of the refusal line and goes with the window. A refusal concerns the
    // objects selected when it was given, so another selection removes the message, as does
    // another sheet.
    auto *selectionWatch = new KeyValueObserver(this, selCompKey(), m_outlets.refusalView);
    connect(selectionWatch, &KeyValueObserver::valueChanged, this,
            &InspectorController::clearRefusal);
    connect(this, &InspectorController::sheetChanged, this, &InspectorController::clearRefusal);

    // The colour window's F6 takes the keyboard back to the document.
    const Outlets &o = m_outlets;
    for (ColorWell *w : {o.shadowColor, o.lineColor, o.fillColor, o.gradientFirst,
                         o.gradientSecond, o.imageTintColor, o.text.color}) {
        if (w) {
            // Connected after the sheets are built, as the wells are created there; a null well is
            // passed over.
            connect(w, &ColorWell::leftByKey, this, &InspectorController::focusDocument);
        }
    }

    // These three steps depend on their order. The refusals are collected from bindings that exist
    // now, restoreFrame puts its key filter on the line edits that exist now and sets the width,
    // and selectSheet comes last because it keeps that width and replaces the height by the
    // sheet's.
    watchRefusals();
    restoreFrame();
    selectSheet(m_selected);
}

QWidget *InspectorController::buildPlaceholderSheet(const Sheet &s)
{
    // Stands in for a sheet without a builder: its name in grey, with no bindings to refresh.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(Strings::cc(s.displayName), page);
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    layout->addWidget(note, 1);
    return page;
}

QWidget *InspectorController::buildGeometrySheet()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    Outlets &o = m_outlets;
    const Options &opt = options();
    int row = 0;
    grid->addWidget(section("Position", page), row++, 0, 1, 3);
    // makeGroup moves row on by itself, while the titles and single controls do it with row++.
    // Mixing the two up would lay controls over one another.
    o.x = makeGroup(page, grid, row, true, true, false,
                    cc("Set horizontal distance from the object's left edge to the origin of "
                       "the document"));
    o.y = makeGroup(page, grid, row, true, true, false,
                    cc("Set vertical distance from the object's top edge to the origin of the "
                       "document"));
    grid->addWidget(section("Size", page), row++, 0, 1, 3);
    o.width = makeGroup(page, grid, row, true, true, false, cc("Set object's width"));
    o.height = makeGroup(page, grid, row, true, true, false, cc("Set object's height"));
    o.fixAspectRatio = checkBox(page, cc("Fix aspect ratio"),
                                cc("Maintain the ratio between the object's width and height "
                                   "when entering new values"));
    grid->addWidget(o.fixAspectRatio, row++, 1, 1, 2);
    grid->addWidget(section("Rotation", page), row++, 0, 1, 3);
    o.angle = makeGroup(page, grid, row, true, true, true, cc("Set the angle of the object"));
    auto *flipLabel = label(page);
    setLable(lableFor(cc("Flip"), colonLabel), flipLabel);
    o.flipX = button(page, QString(), cc("Flip horizontally"));
    setInspectorIcon(o.flipX, QStringLiteral("flipX"));
    o.flipY = button(page, QString(), cc("Flip vertically"));
    setInspectorIcon(o.flipY, QStringLiteral("flipY"));
    auto *flips = new QHBoxLayout;
    flips->addWidget(o.flipX);
    flips->addWidget(o.flipY);
    flips->addStretch(1);
    grid->addWidget(flipLabel, row, 0);
    grid->addLayout(flips, row++, 1, 1, 2);
    grid->addWidget(section("Smart Shape", page), row++, 0, 1, 3);
    o.curve = makeGroup(page, grid, row, false, false, true,
                        cc("Adjust the curvature or the angle between lines for supported Smart "
                           "Shapes"));
    o.sideCount = makeGroup(page, grid, row, false, false, true,
                            cc("Adjust the number of sides of Smart Shapes such as polygons and "
                               "stars"));
    grid->setRowStretch(row, 1);

    // Bindings.
    auto lengthGroup = [&](Group &g, const char *title, const char *key, double min) {
        // The four lengths differ in title, key and lower limit alone. They have no slider, step
        // by 5, and the formatter is a child of the field. Positions may be negative, so they pass
        // -kNoLimit; width and height start at 0.
        bindGroup(this, selComp2Key(QString::fromLatin1(key)), g.label,
                  lableFor(cc(title), colonLabel), nullptr, 0, 0, 0, {}, g.field,
                  new CCMeasurementUnitsFormatter(static_cast<QObject *>(g.field)), min, kNoLimit,
                  opt.text, g.stepper, 5, false, opt.last);
    };
    lengthGroup(o.x, "X", ".originX", -kNoLimit);
    lengthGroup(o.y, "Y", ".originY", -kNoLimit);
    lengthGroup(o.width, "Width", ".sizeX", 0);
    lengthGroup(o.height, "Height", ".sizeY", 0);
    // Slider and stepper work within one turn, while the field accepts an angle without limits.
    // All three convert between the stored unit and degrees.
    bindGroup(this, selComp2Key(QStringLiteral(".rotateAngle")), o.angle.label,
              lableFor(cc("Angle"), colonLabel), o.angle.slider, 0, 360, 0, opt.lastDeg,
              o.angle.field, new CCAngleFormatter, -kNoLimit, kNoLimit, opt.textDeg,
              o.angle.stepper, 1, true, opt.lastDeg);
    o.angle.stepper->setMinimum(0); // wraps over a whole turn
    o.angle.stepper->setMaximum(360);
    // Curve and side count are a label and a slider, so the places for field, formatter and
    // stepper are null and their numbers have no effect.
    bindGroup(this, selCompKey(QStringLiteral(".smartShapeCurveRadius")), o.curve.label,
              lableFor(cc("Curve"), colonLabel), o.curve.slider, 0, 1, 0, opt.last, nullptr,
              nullptr, 0, 0, {}, nullptr, 0, false, {});
    bindGroup(this, selCompKey(QStringLiteral(".smartShapeSideCount")), o.sideCount.label,
              lableFor(cc("Side Count"), colonLabel), o.sideCount.slider, 3, 32, 0, opt.last,
              nullptr, nullptr, 0, 0, {}, nullptr, 0, false, {});
    // The slider runs from 3 to 32, and 32 - 3 + 1 = 30 marks put one on each whole number. A
    // change of the range needs a change of this count.
    o.sideCount.slider->setNumberOfTickMarks(30, true); // whole numbers of sides

    // Every position, size and angle control follows whether all objects can change geometry.
    const PanelTransforms &t = panelTransforms();
    const ControlBindingOptions canChange = makeOpt(placeholdersNone, t.oneOrNone, t.isOne);
    const QString canKey = selComp2Key(QStringLiteral(".canChnageGeometry"));
    for (QWidget *w : {static_cast<QWidget *>(o.x.field), static_cast<QWidget *>(o.x.stepper),
                       static_cast<QWidget *>(o.y.field), static_cast<QWidget *>(o.y.stepper),
                       static_cast<QWidget *>(o.angle.field),
                       static_cast<QWidget *>(o.angle.stepper),
                       static_cast<QWidget *>(o.angle.slider)}) {
        // The angle controls get their first enabling condition here, under the kind Enabled,
        // which is why the next condition has to use the second kind.
        bindEnabled(w, this, canKey, canChange);
    }
    // Objects that cannot turn leave the rotation controls off.
    const QString rotateKey = selComp2Key(QStringLiteral(".canRotate"));
    for (QWidget *w : {static_cast<QWidget *>(o.angle.field), static_cast<QWidget *>(o.angle.stepper),
                       static_cast<QWidget *>(o.angle.slider)}) {
        // ControlBinding::of tells bindings apart by control and kind, so a second condition takes
        // Enabled2. The control is enabled when both conditions allow it.
        bindEnabled(w, this, rotateKey, canChange, ControlBinding::Kind::Enabled2);
    }
    for (Group *g : {&o.width, &o.height}) {
        const QString depends = selComp2Key(QStringLiteral(".sizeDependsOnContents"));
        // Objects whose size follows from their contents cannot be given one, so both fields are
        // switched off by this key, in addition to the general right to change geometry.
        bindEnabled(g->field, this, depends, opt.anyNo);
        bindEnabled(g->stepper, this, depends, opt.anyNo);
        bindEnabled(g->field, this, canKey, canChange, ControlBinding::Kind::Enabled2);
        bindEnabled(g->stepper, this, canKey, canChange, ControlBinding::Kind::Enabled2);
    }
    for (auto [b, key] : {std::pair{o.flipX, ".toggleFlipX"}, std::pair{o.flipY, ".toggleFlipY"}}) {
        // A click writes YES to the key, which runs the flip; there is no state to show on the
        // button.
        bindTo(this, selComp2Key(QString::fromLatin1(key)), nullptr, {}, b, opt.last);
    }
    // The environment's switch is a plain property of its own.
    CCEnvironment &env = CAEnvironment::sharedEnvironment();
    // The present state is set before the connections are made, so it is not written back. After
    // that both sides follow each other, and the exchange ends because QCheckBox emits toggled
    // only when its state changes.
    o.fixAspectRatio->setChecked(env.fixAspectRatio());
    connect(o.fixAspectRatio, &QCheckBox::toggled, &env, &CCEnvironment::setFixAspectRatio);
    connect(&env, &CCEnvironment::fixAspectRatioChanged, o.fixAspectRatio, &QCheckBox::setChecked);

    // Size limits follow the selected objects.
    for (Group *g : {&o.width, &o.height}) {
        if (ControlBinding *b = ControlBinding::of(g->field)) {
            // The field's binding is refreshed after a change of the selection or the value, which
            // is when the limits may differ. The limits come from the objects and not from a key
            // path, so they need this hook.
            connect(b, &ControlBinding::refreshed, this, &InspectorController::updateSizeLimits);
        }
    }
    return page;
}

void InspectorController::updateSizeLimits()
{
    // One set of limits is worked out for the whole selection and then given to the width group
    // and the height group.
    const SizeLimits limits = selectionSizeLimits(m_mainWC);
    const auto apply = [](Group &g, double min, double max) {
        if (ControlBinding *b = ControlBinding::of(g.field)) {
            if (CCNumberFormatter *f = b->formatter()) {
                // Unchanged limits leave the formatter alone: a change redraws the field.
                const std::optional<double> lo =
                    std::isinf(min) ? std::nullopt : std::optional<double>(min);
                // An infinite limit means no limit. The formatter expresses that with an empty
                // optional, while the stepper below takes the infinite number itself: limits of 10
                // and infinity give the formatter a minimum of 10 and no maximum.
                const std::optional<double> hi =
                    std::isinf(max) ? std::nullopt : std::optional<double>(max);
                if (f->minimum() != lo) {
                    f->setMinimum(lo);
                }
                if (f->maximum() != hi) {
                    f->setMaximum(hi);
                }
            }
        }
        g.stepper->setMinimum(min);
        g.stepper->setMaximum(max);
    };
    apply(m_outlets.width, limits.minWidth, limits.maxWidth);
    apply(m_outlets.height, limits.minHeight, limits.maxHeight);
}

QWidget *InspectorController::buildGraphicSheet()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    Outlets &o = m_outlets;
    const Options &opt = options();
    auto groupView = [&](QWidget *&view) {
        // The groups are stacked in the page in the order of creation, and updateFillGroups shows
        // those that fit the fill type. They have no margins, so a shown group lines up with the
        // rest.
        view = new QWidget(page);
        auto *grid = new QGridLayout(view);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnStretch(1, 1);
        layout->addWidget(view);
        return grid;
    };

    // Fill header.
    auto *header = new QHBoxLayout;
    o.fillHas = checkBox(page, lableFor(cc("Fill"), sectionLabel),
                         cc("Select to set the object's fill"));
    o.fillStyle = new QComboBox(page);
    o.fillStyle->setToolTip(cc("Choose color, gradient or image fill"));
    header->addWidget(o.fillHas, 1);
    header->addWidget(o.fillStyle);
    layout->addLayout(header);
    // The check box uses the mixed set, so objects that disagree give its in-between state instead
    // of the last object's answer.
    bindTo(this, selCompKey(QStringLiteral(".hasFill")), nullptr, {}, o.fillHas, opt.mixed);
    bindTo(this, selCompKey(QStringLiteral(".fillingType")), nullptr, {}, o.fillStyle,
           panelList(QStringLiteral("fillingTypes")), opt.list);

    // Fill colour.
    QGridLayout *grid = groupView(o.fillColorView);
    int row = 0;
    auto *colorLabel = label(o.fillColorView);
    o.fillColor = new ColorWell(o.fillColorView);
    o.fillColor->setToolTip(cc("Click to set fill color"));
    o.fillColor->setAlphaKept(true); // the Opacity field below is its alpha
    grid->addWidget(colorLabel, row, 0);
    grid->addWidget(o.fillColor, row++, 1, Qt::AlignLeft);
    bindTo(this, selCompKey(QStringLiteral(".fillColorColor")), colorLabel,
           lableFor(cc("Color"), colonLabel), o.fillColor, opt.colour);
    o.fillOpacity = makeGroup(o.fillColorView, grid, row, true, true, true, cc("Set fill opacity"));
    // The value runs from 0 to 1 for all three controls, and the stepper's 0.01 is one hundredth
    // of that range.
    bindGroup(this, selCompKey(QStringLiteral(".fillColorOpacity")), o.fillOpacity.label,
              lableFor(cc("Opacity"), colonLabel), o.fillOpacity.slider, 0, 1, 5, opt.last,
              o.fillOpacity.field, new CCPercentFormatter, 0, 1, opt.text, o.fillOpacity.stepper,
              0.01, false, opt.last);

    // Fill image.
    grid = groupView(o.fillImageView);
    row = 0;
    auto *styleLabel = label(o.fillImageView);
    o.fillImageStyle = new QComboBox(o.fillImageView);
    o.fillImageStyle->setToolTip(cc("Change the image size"));
    grid->addWidget(styleLabel, row, 0);
    grid->addWidget(o.fillImageStyle, row++, 1);
    bindTo(this, selCompKey(QStringLiteral(".fillImageStyle")), styleLabel,
           lableFor(cc("Scale type"), colonLabel), o.fillImageStyle,
           panelList(QStringLiteral("fillImageStyles")), opt.list);
    o.fillImage = new IImageView(o.fillImageView);
    o.fillImage->setToolTip(cc("Drag and drop an image into this box"));
    o.fillImageBrowse = button(o.fillImageView, lableFor(cc("Browse"), ellipsisLabel),
                               cc("Select an image file"));
    grid->addWidget(o.fillImage, row, 1, Qt::AlignLeft);
    grid->addWidget(o.fillImageBrowse, row++, 2, Qt::AlignBottom);
    bindTo(this, selCompKey(QStringLiteral(".fillImageImage")), nullptr, {}, o.fillImage, opt.last);
    // The picture well writes a dropped picture through its binding. The button has no value of
    // its own and goes through browseForImage, which writes to the same key.
    connect(o.fillImageBrowse, &QPushButton::clicked, this, [this] { browseForImage(false); });

    // Gradient colours and settings.
    grid = groupView(o.fillGradHeadView);
    o.gradientFirst = new ColorWell(o.fillGradHeadView);
    o.gradientFirst->setToolTip(cc("Click to set the start color for a gradient fill"));
    o.gradientSecond = new ColorWell(o.fillGradHeadView);
    o.gradientSecond->setToolTip(cc("Click to set the end color for a gradient fill"));
    o.gradientSwap = button(o.fillGradHeadView, QString(),
                            cc("Click to swap the start and end colors of a gradient fill"));
    setInspectorIcon(o.gradientSwap, QStringLiteral("swapColors"));
    grid->addWidget(o.gradientFirst, 0, 0);
    grid->addWidget(o.gradientSwap, 0, 1, Qt::AlignCenter);
    grid->addWidget(o.gradientSecond, 0, 2);
    bindTo(this, selCompKey(QStringLiteral(".fillGradientFirstColor")), nullptr, {},
           o.gradientFirst, opt.colour);
    bindTo(this, selCompKey(QStringLiteral(".fillGradientSecondColor")), nullptr, {},
           o.gradientSecond, opt.colour);
    bindTo(this, selCompKey(QStringLiteral(".fillGradientSwapColors")), nullptr, {},
           o.gradientSwap, opt.mixed);

    grid = groupView(o.fillGradRadialView);
    row = 0;
    o.gradientRadius = makeGroup(o.fillGradRadialView, grid, row, true, true, true,
                                 cc("Set the radius of the gradient fill"));
    // The slider ends at 2, but the field has no upper limit, so a larger radius can be typed than
    // dragged.
    bindGroup(this, selCompKey(QStringLiteral(".fillGradientRadialRadius")),
              o.gradientRadius.label, lableFor(cc("Radius"), colonLabel), o.gradientRadius.slider,
              0, 2, 5, opt.last, o.gradientRadius.field, new CCPercentFormatter, 0, kNoLimit,
              opt.text, o.gradientRadius.stepper, 0.01, false, opt.last);
    grid = groupView(o.fillGradLinerView);
    row = 0;
    o.gradientBlend = makeGroup(o.fillGradLinerView, grid, row, true, true, true,
                                cc("Set color transition"));
    // Here slider and field share the range from -1 to 1; a negative blend is a valid value.
    bindGroup(this, selCompKey(QStringLiteral(".fillGradientLinerWidth")), o.gradientBlend.label,
              lableFor(cc("Blend"), colonLabel), o.gradientBlend.slider, -1, 1, 0, opt.last,
              o.gradientBlend.field, new CCPercentFormatter, -1, 1, opt.text,
              o.gradientBlend.stepper, 0.01, false, opt.last);
    grid = groupView(o.fillGradTailView);
    row = 0;
    o.gradientOffset = makeGroup(o.fillGradTailView, grid, row, false, false, true,
                                 cc("Move the gradient off the center"));
    bindGroup(this, selCompKey(QStringLiteral(".fillGradientOffset")), o.gradientOffset.label,
              lableFor(cc("Center"), colonLabel), o.gradientOffset.slider, 0, 100, 0, opt.last,
              nullptr, nullptr, 0, 0, {}, nullptr, 0, false, {});
    o.gradientAngle = makeGroup(o.fillGradTailView, grid, row, true, true, true,
                                cc("Set the gradient angle"));
    bindGroup(this, selCompKey(QStringLiteral(".fillGradientAngle")), o.gradientAngle.label,
              lableFor(cc("Angle"), colonLabel), o.gradientAngle.slider, 0, 360, 0, opt.lastDeg,
              o.gradientAngle.field, new CCAngleFormatter, -kNoLimit, kNoLimit, opt.textDeg,
              o.gradientAngle.stepper, 1, true, opt.lastDeg);
    // The stepper needs the ends of one turn to wrap; the field next to it takes larger and
    // negative angles.
    o.gradientAngle.stepper->setMinimum(0);
    o.gradientAngle.stepper->setMaximum(360);

    // Line.
    auto *lineView = new QWidget(page);
    grid = new QGridLayout(lineView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    layout->addWidget(lineView);
    row = 0;
    o.lineHas = checkBox(lineView, lableFor(cc("Line"), sectionLabel),
                         cc("Select to make the stroke visible"));
    grid->addWidget(o.lineHas, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".hasStroke")), nullptr, {}, o.lineHas, opt.mixed);
    auto *lineColorLabel = label(lineView);
    o.lineColor = new ColorWell(lineView);
    o.lineColor->setToolTip(cc("Click to set the line color"));
    grid->addWidget(lineColorLabel, row, 0);
    grid->addWidget(o.lineColor, row++, 1, Qt::AlignLeft);
    bindTo(this, selCompKey(QStringLiteral(".strokeColor")), lineColorLabel,
           lableFor(cc("Color"), colonLabel), o.lineColor, opt.colour);
    o.lineThickness =
        makeGroup(lineView, grid, row, true, true, true, cc("Change the line thickness"));
    auto *thicknessFormat = new CCNumberFormatter;
    thicknessFormat->setFormat(QStringLiteral("0.00 pt"));
    // The slider covers 0 to 5 through its own transform pair, while the field takes the thickness
    // itself, from 0.01 without an upper limit. The stepper moves the plain value by 1.
    bindGroup(this, selCompKey(QStringLiteral(".strokeWidth")), o.lineThickness.label,
              lableFor(cc("Thickness"), colonLabel), o.lineThickness.slider, 0, 5, 6,
              opt.lastStroke, o.lineThickness.field, thicknessFormat, 0.01, kNoLimit, opt.text,
              o.lineThickness.stepper, 1, false, opt.last);
    // Six marks over 0 to 5 stand one apart.
    o.lineThickness.slider->setNumberOfTickMarks(6, true);
    auto *patternLabel = label(lineView);
    o.linePattern = new QComboBox(lineView);
    o.linePattern->setToolTip(cc("Choose the line pattern"));
    o.linePattern->setIconSize(QSize(96, 16));
    grid->addWidget(patternLabel, row, 0);
    grid->addWidget(o.linePattern, row++, 1, 1, 2);
    bindTo(this, selCompKey(QStringLiteral(".strokeStyle")), patternLabel,
           lableFor(cc("Pattern"), colonLabel), o.linePattern,
           panelList(QStringLiteral("strokeStyles")), opt.list);
    // Has to follow bindTo, which fills the pop-up; before that there are no entries to give an
    // icon. The entry's data is the style the icon is drawn for.
    for (int i = 0; i < o.linePattern->count(); ++i) {
        o.linePattern->setItemIcon(i, dashPatternIcon(o.linePattern->itemData(i).toInt()));
    }

    // Shadow.
    auto *shadowView = new QWidget(page);
    grid = new QGridLayout(shadowView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    layout->addWidget(shadowView);
    row = 0;
    o.shadowHas = checkBox(shadowView, lableFor(cc("Shadow"), sectionLabel),
                           cc("Select to enable the object's shadow"));
    grid->addWidget(o.shadowHas, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".hasShadow")), nullptr, {}, o.shadowHas, opt.mixed);
    o.shadowAngle =
        makeGroup(shadowView, grid, row, true, true, true, cc("Change the angle of the shadow"));
    bindGroup(this, selCompKey(QStringLiteral(".shadowAngle")), o.shadowAngle.label,
              lableFor(cc("Angle"), colonLabel), o.shadowAngle.slider, 0, 360, 0, opt.lastDeg,
              o.shadowAngle.field, new CCAngleFormatter, -kNoLimit, kNoLimit, opt.textDeg,
              o.shadowAngle.stepper, 1, true, opt.lastDeg);
    o.shadowAngle.stepper->setMinimum(0);
    o.shadowAngle.stepper->setMaximum(360);
    // An angle without a shadow changes nothing that shows.
    {
        const PanelTransforms &t = panelTransforms();
        // The angle is the only shadow setting bound to this condition; distance, blur and colour
        // stay usable while the shadow is off.
        const ControlBindingOptions hasShadow = makeOpt(placeholdersNone, t.oneOrNone, t.isOne);
        for (QWidget *w : {static_cast<QWidget *>(o.shadowAngle.field),
                           static_cast<QWidget *>(o.shadowAngle.stepper),
                           static_cast<QWidget *>(o.shadowAngle.slider)}) {
            bindEnabled(w, this, selCompKey(QStringLiteral(".hasShadow")), hasShadow);
        }
    }
    o.shadowDistance =
        makeGroup(shadowView, grid, row, true, true, true, cc("Change the offset of the shadow"));
    // The slider stops at 99.9 while the field goes on without a limit. The formatter is made for
    // a fixed unit, cardUnitsPoints, unlike those of the geometry fields.
    bindGroup(this, selCompKey(QStringLiteral(".shadowDistance")), o.shadowDistance.label,
              lableFor(cc("Distance"), colonLabel), o.shadowDistance.slider, 0, 99.9, 0,
              opt.last, o.shadowDistance.field,
              new CCMeasurementUnitsFormatter(cardUnitsPoints), 0, kNoLimit, opt.text,
              o.shadowDistance.stepper, 1, false, opt.last);
    o.shadowBlur = makeGroup(shadowView, grid, row, true, true, true,
                             cc("Change how much to soften the edges of the shadow"));
    bindGroup(this, selCompKey(QStringLiteral(".shadowBlur")), o.shadowBlur.label,
              lableFor(cc("Blur"), colonLabel), o.shadowBlur.slider, 0, 50, 0, opt.last,
              o.shadowBlur.field, new CCMeasurementUnitsFormatter(cardUnitsPoints), 0, kNoLimit,
              opt.text, o.shadowBlur.stepper, 1, false, opt.last);
    auto *shadowColorLabel = label(shadowView);
    o.shadowColor = new ColorWell(shadowView);
    o.shadowColor->setToolTip(cc("Click to set the shadow color"));
    grid->addWidget(shadowColorLabel, row, 0);
    grid->addWidget(o.shadowColor, row++, 1, Qt::AlignLeft);
    bindTo(this, selCompKey(QStringLiteral(".shadowColor")), shadowColorLabel,
           lableFor(cc("Color"), colonLabel), o.shadowColor, opt.colour);
    layout->addStretch(1);

    // The fill group shown follows the selection's fill type.
    if (ControlBinding *b = ControlBinding::of(o.fillStyle)) {
        // The groups follow the pop-up's binding rather than the user's click, so a change of
        // selection or an undo switches them too.
        connect(b, &ControlBinding::refreshed, this, &InspectorController::updateFillGroups);
    }
    // Called once by hand, because the groups are created visible and would otherwise all be shown
    // until the first refresh.
    updateFillGroups();
    return page;
}

void InspectorController::updateFillGroups()
{
    Outlets &o = m_outlets;
    const ControlBinding *b = ControlBinding::of(o.fillStyle);
    // Objects with different fill types give a marker, which is turned into nothing here so that
    // it is not taken for a type.
    const QVariant type = b ? nilInsteadOfMarker(b->value()) : QVariant();
    const FillGroup group = fillGroupOf(type);
    o.fillColorView->setVisible(group == FillGroup::Color);
    o.fillImageView->setVisible(group == FillGroup::Image);
    // Linear and radial gradients share the colour row above and the offset and angle below; only
    // the middle group differs between them.
    o.fillGradHeadView->setVisible(group == FillGroup::Linear || group == FillGroup::Radial);
    o.fillGradLinerView->setVisible(group == FillGroup::Linear);
    o.fillGradRadialView->setVisible(group == FillGroup::Radial);
    o.fillGradTailView->setVisible(group == FillGroup::Linear || group == FillGroup::Radial);
    // Another fill type shows other groups: the window takes their height, the Shadow group
    // below them keeps its own.
    if (shownSheetIdentifier() == QLatin1String("graphic")) {
        // Done after all groups were switched, so the height is worked out for the final set. On
        // another sheet it would resize the window for a page nobody sees.
        fitToShownSheet(false);
    }
    // Only the fill types every selected object supports can be chosen.
    const QList<QVariant> supported = supportedFillingTypes(m_mainWC);
    for (int i = 0; i < o.fillStyle->count(); ++i) {
        // An empty list is read as no restriction, so with nothing to ask the pop-up stays fully
        // usable.
        const bool on = supported.isEmpty() || supported.contains(o.fillStyle->itemData(i));
        // Single entries can be switched off through the standard item model alone; with another
        // model they would all stay enabled.
        if (auto *model = qobject_cast<QStandardItemModel *>(o.fillStyle->model())) {
            if (QStandardItem *item = model->item(i)) {
                item->setEnabled(on);
            }
        }
    }
}

QWidget *InspectorController::buildImageSheet()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    Outlets &o = m_outlets;
    const Options &opt = options();
    int row = 0;
    o.imageTintHas = checkBox(page, cc("Tint image"), cc("Tint the image with the selected color"));
    o.imageTintColor = new ColorWell(page);
    o.imageTintColor->setToolTip(cc("Click to set the tint color"));
    grid->addWidget(o.imageTintHas, row, 0, 1, 2);
    grid->addWidget(o.imageTintColor, row++, 2);
    // The tint is a switch and a colour bound independently, so the colour can be chosen before
    // the tint is switched on.
    bindTo(this, selCompKey(QStringLiteral(".imageTinted")), nullptr, {}, o.imageTintHas,
           opt.mixed);
    bindTo(this, selCompKey(QStringLiteral(".imageTintColor")), nullptr, {}, o.imageTintColor,
           opt.colour);

    o.imageMaskHas = checkBox(page, cc("Mask image"), cc("Apply or disable a mask from the list below"));
    grid->addWidget(o.imageMaskHas, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".imageMasked")), nullptr, {}, o.imageMaskHas,
           opt.mixed);
    o.imageMaskCatalog = new IMaskCatalog(page);
    grid->addWidget(o.imageMaskCatalog, row++, 0, 1, 3, Qt::AlignHCenter);
    // Catalog and custom view have bindings for enabling but none for their value. The mask goes
    // out through maskCatalogAction and maskViewAction and comes back through imageMaskChanged,
    // because two controls share one key and only one of them may be marked.
    bindEnabled(o.imageMaskCatalog, this, selCompKey(QStringLiteral(".hasImage")), opt.anyYes);
    connect(o.imageMaskCatalog, &IMaskCatalog::maskChosen, this,
            &InspectorController::maskCatalogAction);
    o.imageMaskView = new IImageView(page);
    o.imageMaskView->setToolTip(
        cc("Drag and drop an image into this box to use it as a custom mask"));
    bindEnabled(o.imageMaskView, this, selCompKey(QStringLiteral(".hasImage")), opt.anyYes);
    connect(o.imageMaskView, &IImageView::imageDropped, this, &InspectorController::maskViewAction);
    o.imageMaskBrowse = button(page, lableFor(cc("Browse"), ellipsisLabel),
                               cc("Click to navigate to the image to be used as the mask"));
    connect(o.imageMaskBrowse, &QPushButton::clicked, this, [this] { browseForImage(true); });
    grid->addWidget(o.imageMaskView, row, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(o.imageMaskBrowse, row++, 2, Qt::AlignBottom);
    bindEnabled(o.imageMaskBrowse, this, selCompKey(QStringLiteral(".hasImage")), opt.anyYes);
    // The catalog and the custom-mask view follow the selection's mask.
    auto *maskWatch = new KeyValueObserver(this, selCompKey(QStringLiteral(".imageMask")), page);
    connect(maskWatch, &KeyValueObserver::valueChanged, this,
            &InspectorController::imageMaskChanged);

    o.imageOpacity = makeGroup(page, grid, row, true, true, true,
                               cc("Change the object's transparency"));
    bindGroup(this, selCompKey(QStringLiteral(".imageOpacity")), o.imageOpacity.label,
              lableFor(cc("Opacity"), colonLabel), o.imageOpacity.slider, 0, 1, 5, opt.last,
              o.imageOpacity.field, new CCPercentFormatter, 0, 1, opt.text,
              o.imageOpacity.stepper, 0.01, false, opt.last);

    o.imageTileHas = checkBox(page, lableFor(cc("Tile"), colonLabel),
                              cc("Select to tile the image"));
    grid->addWidget(o.imageTileHas, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".imageTiled")), nullptr, {}, o.imageTileHas, opt.mixed);
    o.imageTile = makeGroup(page, grid, row, true, true, true, cc("Adjust the size of image tiles"));
    auto *tileFormat = new CCNumberFormatter;
    tileFormat->setFormat(QStringLiteral("0.000"));
    // This group has no label, as the check box above names it. The slider runs from 1 to 11 and
    // the field goes on above that.
    bindGroup(this, selCompKey(QStringLiteral(".imageTile")), nullptr, {}, o.imageTile.slider, 1,
              11, 0, opt.last, o.imageTile.field, tileFormat, 1, kNoLimit, opt.text,
              o.imageTile.stepper, 0.01, false, opt.last);

    auto *buttons = new QHBoxLayout;
    o.imageEdit = button(page, lableFor(cc("Edit"), ellipsisLabel),
                         cc("Click to apply effects, transform or crop the image"));
    o.imageGenerate = button(page, lableFor(cc("Generate"), ellipsisLabel), cc("Generate an image"));
    buttons->addWidget(o.imageEdit);
    buttons->addWidget(o.imageGenerate);
    grid->addLayout(buttons, row++, 0, 1, 3);
    // These two keys belong to the main window controller and not to the selection; a click writes
    // YES and opens the dialog.
    bindTo(this, mainWCKey(QStringLiteral(".openImageEditorDialog")), nullptr, {}, o.imageEdit, {});
    bindTo(this, mainWCKey(QStringLiteral(".openImageGenerator")), nullptr, {}, o.imageGenerate,
           {});

    o.imageMerged = checkBox(page, cc("Merged Image"),
                             cc("Select to automatically substitute the image with images from a "
                                "specified source"));
    grid->addWidget(o.imageMerged, row++, 0, 1, 3);
    bindTo(this, selCompKey(QStringLiteral(".imageMerged")), nullptr, {}, o.imageMerged, opt.mixed);
    o.imageMergedSource = new QComboBox(page);
    o.imageMergedSource->setToolTip(cc("Choose the source for image merge"));
    o.imageMergedListChoose =
        button(page, lableFor(cc("Browse"), ellipsisLabel),
               cc("Select the plain text file where the image paths are listed"));
    o.imageMergedPhotosChoose = button(page, lableFor(cc("Choose"), ellipsisLabel),
                                       cc("Click to select Photos pictures for merging"));
    o.imageMergedIPhotoChoose = button(page, lableFor(cc("Choose"), ellipsisLabel),
                                       cc("Click to select iPhoto pictures for merging"));
    o.imageMergedApertureChoose = button(page, lableFor(cc("Choose"), ellipsisLabel),
                                         cc("Click to select Aperture pictures for merging"));
    o.imageMergedListChoose->setObjectName(QStringLiteral("imageMergedListChoose"));
    o.imageMergedPhotosChoose->setObjectName(QStringLiteral("imageMergedPhotosChoose"));
    o.imageMergedIPhotoChoose->setObjectName(QStringLiteral("imageMergedIPhotoChoose"));
    o.imageMergedApertureChoose->setObjectName(QStringLiteral("imageMergedApertureChoose"));
    // Source kinds of the pop-up's entries: 1 iPhoto, 2 image list, 3 Aperture, 4 Photos.
    const QList<std::pair<int, QPushButton *>> sourceButtons{
        {1, o.imageMergedIPhotoChoose},
        {2, o.imageMergedListChoose},
        {3, o.imageMergedApertureChoose},
        {4, o.imageMergedPhotosChoose}};
    auto *sourceButtonBox = new QHBoxLayout;
    sourceButtonBox->setContentsMargins(0, 0, 0, 0);
    for (const auto &[kind, sourceButton] : sourceButtons) {
        sourceButtonBox->addWidget(sourceButton);
        // Hidden until the pop-up's index change below picks the button that fits the source.
        sourceButton->hide();
        static const char *const actions[] = {nullptr, "openIPhotoImagePathesSelect:",
                                              "openListImagePathesSelect:",
                                              "openApertureImagePathesSelect:",
                                              "openPhotosImagePathesSelect:"};
        // The table is indexed by the source kind, so its first place is empty: kind 2 gives the
        // list command. The kinds in sourceButtons must stay within 1 to 4.
        const QString action = QString::fromLatin1(actions[kind]);
        connect(sourceButton, &QPushButton::clicked, this, [this, action, kind = kind] {
            // Asked first, because a command that nobody answers would leave the click without any
            // effect the user can see.
            if (canPerformOnMainWindow(m_mainWC, action)) {
                performOnMainWindow(m_mainWC, action);
            } else {
                sayNoPhotoLibrary(kind);
            }
        });
    }
    grid->addWidget(o.imageMergedSource, row, 0, 1, 2);
    grid->addLayout(sourceButtonBox, row++, 2);
    QComboBox *sourcePopUp = o.imageMergedSource;
    // A library source chosen while no library is set up: the component's command finds no
    // one to answer it, so say why nothing opens.
    connect(sourcePopUp, &QComboBox::activated, this, [this, sourcePopUp] {
        // The place of kind 2 is null, since a list file needs no library. The activated signal
        // comes from a choice by the user and not from a refresh, so selecting an object with such
        // a source raises no alert.
        static const char *const actions[] = {nullptr, "openIPhotoImagePathesSelect:", nullptr,
                                              "openApertureImagePathesSelect:",
                                              "openPhotosImagePathesSelect:"};
        const int kind = sourcePopUp->currentData().toInt();
        if (kind >= 1 && kind <= 4 && actions[kind] &&
            !canPerformOnMainWindow(m_mainWC, QString::fromLatin1(actions[kind]))) {
            sayNoPhotoLibrary(kind);
        }
    });
    connect(sourcePopUp, &QComboBox::currentIndexChanged, this, [sourcePopUp, sourceButtons] {
        // With differing sources the pop-up has no entry chosen, its data is invalid and no button
        // shows. The validity test keeps that case apart from a number.
        const QVariant kind = sourcePopUp->currentData();
        for (const auto &[buttonKind, sourceButton] : sourceButtons) {
            sourceButton->setVisible(kind.isValid() && kind.toInt() == buttonKind);
        }
    });
    // Bound after the connections above, so that filling the pop-up and the first value already
    // switch the buttons.
    bindTo(this, selCompKey(QStringLiteral(".imageMergedSourceType")), nullptr, {},
           o.imageMergedSource, panelList(QStringLiteral("imageMergedSourceTypes")), opt.list);
    grid->setRowStretch(row, 1);
    return page;
}

void InspectorController::sayNoPhotoLibrary(int sourceKind)
{
    const QString library = sourceKind == 1   ? QStringLiteral("iPhoto")
                            : sourceKind == 3 ? QStringLiteral("Aperture")
                                              : QStringLiteral("Photos");
    AlertRequest request;
    request.style = AlertRequest::Style::Warning;
    request.message = cc("No %1 library is set up.").arg(library);
    // QString::arg replaces all places marked %1 at once, so the name is given a single time
    // although the text uses it twice.
    request.informativeText = cc("There are no %1 pictures to merge until the %1 library is "
                                 "chosen: Choose\u2026 in the pictures pane or in Preferences.")
                                  .arg(library);
    auto *controller = qobject_cast<QObject *>(m_mainWC.data());
    QWidget *owner = nullptr;
    // For a controller of another class, or none, the owner stays null and the alert is presented
    // without a window to belong to.
    if (auto *window = qobject_cast<CCMainWindowController *>(controller)) {
        owner = window->window();
    }
    ModalPresenter::current().presentAlert(owner, request, [](const AlertAnswer &) {});
}

QWidget *InspectorController::buildAlignmentSheet()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QStringList keys = alignCommandKeys();
    // Paired by index with alignCommandKeys, so twelve keys need twelve tips in the same order.
    const QStringList tips{
        cc("Align the left edges of selected objects to the left edge of the leftmost object"),
        cc("Vertically align the centers of selected objects to their common center"),
        cc("Align the right edges of selected objects to the right edge of the rightmost "
           "object"),
        cc("Align the top edges of selected objects to the top edge of the top object"),
        cc("Horizontally align the centers of selected objects to their common center"),
        cc("Align the bottom edges of selected objects to the bottom edge of the bottom object"),
        cc("Arrange three or more selected objects to make equal horizontal spacings between "
           "their edges"),
        cc("Arrange three or more selected objects to make equal vertical spacings between "
           "their edges"),
        cc("Arrange three or more selected objects to make equal horizontal spacings between "
           "their centers"),
        cc("Arrange three or more selected objects to make equal vertical spacings between "
           "their centers"),
        cc("Move the selected objects vertically to the center of the document"),
        cc("Move the selected objects horizontally to the center of the document"),
    };
    int row = 0;
    int index = 0;
    const auto addRow = [&](const char *title, int count) {
        grid->addWidget(section(title, page), row++, 0, 1, 3);
        // index runs on over the calls while i starts again for the grid: "Alignment" takes keys 0
        // to 5, "Distribute" 6 to 9 and "Move To" 10 and 11.
        for (int i = 0; i < count; ++i, ++index) {
            QPushButton *b = button(page, QString(), tips[index]);
            setInspectorIcon(b, keys[index]);
            b->setIconSize(QSize(24, 24));
            // Three buttons a row: with i = 4 the button lies one row down in column 1.
            grid->addWidget(b, row + i / 3, i % 3);
            bindTo(this, mainWCKey(QLatin1Char('.') + keys[index]), nullptr, {}, b, {});
            m_outlets.alignButtons << b;
        }
        // Rounded up to whole rows, so four buttons take (4 + 2) / 3 = 2 rows.
        row += (count + 2) / 3;
    };
    addRow("Alignment", 6);
    addRow("Distribute", 4);
    addRow("Move To", 2);
    grid->setRowStretch(row, 1);
    return page;
}

void InspectorController::maskCatalogAction()
{
    // Mask and index are read before anything is written. The first write below can bring a change
    // notice, and imageMaskChanged then sets the catalog to the object's old mask.
    const QImage mask = m_outlets.imageMaskCatalog->maskImage();
    const int chosen = m_outlets.imageMaskCatalog->selectedIndex();
    // Left before the undo group is opened, so that its begin and end stay paired.
    if (mask.isNull() || !m_mainWC) {
        return;
    }
    // One undo step for the switch and the mask.
    if (m_undo) {
        m_undo->beginUndoGrouping();
    }
    setValueForKeyPath(selCompKey(QStringLiteral(".imageMasked")), true);
    // Puts the user's choice back in case the write above moved it.
    m_outlets.imageMaskCatalog->selectIndex(chosen);
    // valueFromImage carries the name along, by which imageMaskChanged finds the cell again when
    // the notice of this write arrives.
    setValueForKeyPath(selCompKey(QStringLiteral(".imageMask")), valueFromImage(mask));
    if (m_undo) {
        m_undo->endUndoGrouping();
    }
}

void InspectorController::maskViewAction()
{
    // Kept in a local copy, because the notice of the first write below may put another picture
    // into the view.
    const QImage mask = m_outlets.imageMaskView->image();
    if (mask.isNull() || !m_mainWC) {
        return;
    }
    if (m_undo) {
        m_undo->beginUndoGrouping();
    }
    // As in maskCatalogAction, the switch goes first and the mask second within one undo group;
    // without an undo manager the two values are written ungrouped.
    setValueForKeyPath(selCompKey(QStringLiteral(".imageMasked")), true);
    setValueForKeyPath(selCompKey(QStringLiteral(".imageMask")), valueFromImage(mask));
    if (m_undo) {
        m_undo->endUndoGrouping();
    }
}

void InspectorController::imageMaskChanged()
{
    Outlets &o = m_outlets;
    const QImage mask = lastSelectedMask(m_mainWC);
    if (!mask.isNull()) {
        // setMaskImage answers true for a mask of the catalog and has then marked its cell. On
        // false it has cleared its selection, so the mark passes to the custom view and just one
        // of the two carries it.
        if (o.imageMaskCatalog->setMaskImage(mask)) {
            o.imageMaskView->setOn(false);
        } else {
            o.imageMaskView->setOn(true);
            o.imageMaskView->setImage(mask);
        }
    } else {
        o.imageMaskCatalog->clearSelection();
        // Only the mark is taken away; the last custom picture stays visible in the view.
        o.imageMaskView->setOn(false);
    }
}

void InspectorController::browseForImage(bool mask)
{
    // A window-modal file panel; its answer arrives later.
    auto *dialog = new QFileDialog(m_window, mask ? cc("Mask image") : cc("Select an image file"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Not called when the user cancels, in which case nothing changes. The reader goes by the file
    // alone, so another kind of file gives a null image.
    connect(dialog, &QFileDialog::fileSelected, this, [this, mask](const QString &path) {
        QImageReader reader(path);
        QImage image = reader.read();
        if (image.isNull()) {
            return; // a file that is no picture changes nothing
        }
        if (mask) {
            setImageName(image, QStringLiteral("PREFIX_MASK") + path);
            // maskViewAction takes the mask from the view, so the picture has to be there first.
            // From here on a chosen file is handled like a dropped one.
            m_outlets.imageMaskView->setImage(image);
            maskViewAction();
        } else {
            setImageName(image, QStringLiteral("PREFIX_FILE") + path);
            // Written to the key rather than into the well, which then shows the picture through
            // its binding.
            setValueForKeyPath(selCompKey(QStringLiteral(".fillImageImage")), valueFromImage(image));
        }
    });
    // Returns at once. The dialog is a child of the panel and deletes itself on closing, so its
    // answer cannot arrive after the window and its outlets are gone.
    dialog->open();
}

void InspectorController::watchRefusals()
{
    // Finds the bindings below the window at this moment, since they are children of their
    // controls. One created later would refuse values without a message.
    for (ControlBinding *b : m_window->findChildren<ControlBinding *>()) {
        connect(b, &ControlBinding::refused, this, [this, b](const QString &message) {
            showRefusal(b->control(), message);
        });
        // A value taken by one control also removes the message left by another.
        connect(b, &ControlBinding::accepted, this, &InspectorController::clearRefusal);
    }
}

void InspectorController::showRefusal(QWidget *control, const QString &message)
{
    // A refusal without a reason still needs a text, as the label and the signal below both use
    // it.
    const QString said =
        message.isEmpty() ? Strings::cc(QStringLiteral("The value could not be set.")) : message;
    // The tool tip goes with the next focus change; the line under the sheets stays.
    if (control && control->isVisible()) {
        QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), said, control);
    }
    if (m_outlets.refusal) {
        m_outlets.refusal->setText(said);
        // The window is fitted only when the line appears. A further refusal replaces the text and
        // leaves the size as it is.
        if (m_outlets.refusalView->isHidden()) {
            m_outlets.refusalView->show();
            m_window->layout()->activate();
            if (m_window->height() < m_window->sizeHint().height()) {
                fitToShownSheet(false);
            }
        }
    }
    QApplication::beep();
    // Sent even when no control is visible to carry the tool tip, so listeners hear of each
    // refusal.
    emit valueRefused(control, said);
}

void InspectorController::clearRefusal()
{
    // Called for each accepted value and each change of selection, so the usual case of a hidden
    // line ends here. The height gained for the line is not given back.
    if (m_outlets.refusalView && !m_outlets.refusalView->isHidden()) {
        m_outlets.refusalView->hide();
        m_outlets.refusal->clear();
    }
}

bool InspectorController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        // However the panel grew (a wider sheet, a group shown), it stays on the screen: at the
        // screen's right edge it moves left.
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only growth can push the panel off the screen; a panel made smaller by the user is not
        // moved.
        if (m_window->isVisible() && (resize->size().width() > resize->oldSize().width() ||
                                      resize->size().height() > resize->oldSize().height())) {
            // Put off until the resize is finished, since the window's place and size are still
            // changing during the event. By then it may be hidden or deleted, hence the weak
            // pointer and the second test.
            QTimer::singleShot(0, m_window, [window = QPointer<QWidget>(m_window)] {
                if (window && window->isVisible()) {
                    WindowFrame::keepInsideScreen(*window);
                }
            });
        }
    }
    if (watched == m_window && (event->type() == QEvent::PaletteChange ||
                                event->type() == QEvent::ApplicationPaletteChange)) {
        // The icons are tied to the palette in use, so a change between light and dark has to
        // renew them.
        refreshInspectorIcons(m_window);
    }
    if (watched == m_window && event->type() == QEvent::Close) {
        // The close button hides the panel.
        willChangeValueForKey(kVisible);
        // The same steps as in setVisible(false): the frame is stored while the window is still
        // open, and the notices enclose the hiding.
        storeFrame();
        m_window->hide();
        didChangeValueForKey(kVisible);
        updateSheetMenu();
        // Ignoring the event and returning true keeps Qt from closing the window itself, so the
        // panel and its bindings stay for the next showing.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // The key is consumed here, so the line edit does not handle it and would not finish
        // editing by itself; that is why its signal is emitted by hand. The value is thus applied
        // before the document window is activated.
        if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Return applies the value and gives the keyboard back to the document.
            emit edit->editingFinished();
            if (QWidget *main = mainWindowWidget(m_mainWC)) {
                main->activateWindow();
                main->raise();
            }
            return true;
        }
    }
    return KeyValue::eventFilter(watched, event);
}

void InspectorController::restoreFrame()
{
    WindowFrame::restore(*m_window, UserDefaults::shared().string(kFrameKey, kDefaultFrame),
                         QSize(kMinWidth, kMinHeight), QSize(kMinWidth, kMinHeight));
    // Covers the line edits that exist now, so it must run after the sheets are built. Through
    // this filter Return and Enter reach eventFilter above.
    for (QLineEdit *edit : m_window->findChildren<QLineEdit *>()) {
        edit->installEventFilter(this);
    }
}

void InspectorController::storeFrame()
{
    // Called from several places, some of which may find no window; the stored frame is then left
    // untouched.
    if (!m_window) {
        return;
    }
    UserDefaults::shared().setString(kFrameKey, WindowFrame::describe(*m_window));
}

void InspectorController::placeBesideMainWindow()
{
    QWidget *main = mainWindowWidget(m_mainWC);
    const QScreen *screen = main ? WindowFrame::screenOf(*main) : nullptr;
    // With no visible document window there is nothing to stand beside, and the panel keeps the
    // place restoreFrame gave it.
    if (!main || !screen || !main->isVisible()) {
        return;
    }
    // Right of the document window, else left of it; on a screen too small for both, at the
    // screen's edge.
    constexpr int kGap = 8;
    const QRect document = main->frameGeometry();
    // The panel is not shown yet, so its own size lacks the title bar and borders; they are added
    // to judge whether it fits.
    const QSize frame = m_window->size().grownBy(WindowFrame::decoration());
    const QRect available = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: a document at x 100 with width 1000
    // has right() 1099, and the panel goes to 1108.
    QPoint place(document.right() + 1 + kGap, document.top());
    // On a screen 1280 wide, a document at 400 with width 800 puts a 260 wide panel at 1208, which
    // would end at 1468. The left side offers 400 - 8 - 260 = 132, which is on the screen, so it
    // goes there. If the left has no room either, the right place is kept and placeInside brings
    // it onto the screen, over the document.
    if (place.x() + frame.width() > available.right() + 1 &&
        document.left() - kGap - frame.width() >= available.left()) {
        place.setX(document.left() - kGap - frame.width());
    }
    m_window->move(WindowFrame::placeInside(place, frame, available, {}, 0));
}

} // namespace lw
