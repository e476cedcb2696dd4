/*
 * Carries out a window's edits on design objects: menu selectors lead to methods that build,
 * place, delete, reshape or select objects in the document and its view. A new object gets its
 * size and origin first and is then handed to insertObject. That method and deleteObject register
 * each other as undo steps, so the same pair serves doing, undoing and redoing. Each step carries
 * the place recorded at the time of the edit, because the window may show another side when the
 * undo runs. A change in text wrapping comes in by notification instead of a selector and has the
 * text boxes laid out again.
 */
#include "ObjectCommands.h"

#include "ArrangeGeometry.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CCDocScrollView.h"
#include "CCLayoutManager.h"
#include "CCMainWindowController.h"
#include "CCTextExtContainer.h"
#include "CFTBarCode.h"
#include "CFTCircleText.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTFilledBasicShape.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "FTHelpers.h"
#include "FTModelHelpers.h"
#include "FTModelNotifications.h"
#include "MainMenu.h"
#include "MainWindowMenuValidation.h"
#include "NotificationCenter.h"
#include "SpellingCommands.h"
#include "Strings.h"
#include "TextFormats.h"
#include "UndoManager.h"

#include <QAction>
#include <QScrollBar>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lw {

namespace {

const QStringList &handledActionsObjectCommands()
{
    // Keep this list in step with the branches of performAction: a selector listed here without a
    // branch there would be accepted and do nothing.
    static const QStringList actions{
        QStringLiteral("delete:"),           QStringLiteral("insertTextField:"),
        QStringLiteral("insertDataField:"),  QStringLiteral("insertCounter:"),
        QStringLiteral("insertTextExtBox:"), QStringLiteral("insertVerticalTextExt:"),
        QStringLiteral("insertBarcode:"),    QStringLiteral("replaceBasicShapeWithMenu:"),
        QStringLiteral("replaceBasicShape:"), QStringLiteral("insertCircleText:")};
    return actions;
}

// New objects that would stand on an earlier one's origin step by this much (points).
constexpr double kCascadeStep = 10.0;
// Two origins count as the same spot when they differ by less than this on both axes. It is far
// below kCascadeStep, so one step is enough to get clear of the origin that caused it.
constexpr double kSameSpot = 0.5;
// Ends the search on a crowded page: a new object moves by at most 50 * 10 = 500 points on each
// axis.
constexpr int kMaxCascade = 50;

// The side of a square whose inscribed circle holds the text on one line along its baseline
// circle with a quarter of the circle left free, so that the ends do not meet.
double circleSideHoldingText(const CFTCircleText &text)
{
    const QFont font = text.GetFont(nullptr).value_or(TextFormats::defaultFont());
    const double width = TextFormats::stringWidth(text.GetTextData(), font);
    const double lineHeight = TextFormats::defaultLineHeight(font);
    // The text is to cover three quarters of the circle, so width = 0.75 * 2 * pi * r and r =
    // width / (1.5 * pi). A text 300 points wide gives a radius of about 63.66; with a line height
    // of 14 the side becomes ceil(2 * 77.66) = 156.
    const double baselineRadius = width / (1.5 * std::numbers::pi);
    return std::ceil(2.0 * (baselineRadius + lineHeight));
}

// Looks for the object by address in the list of one place only, so an object on another side or
// layer does not count as lying here.
bool lies(const CFTCoreDoc &doc, const CFTComponent *object, const ObjectPlace &place)
{
    const CFTCoreDoc::ComponentList &list =
        doc.GetComponents(place.side, place.background, place.master);
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Gives one object a shape type, undoably.
void setShapeType(UndoManager &undo, const void *target, CFTComponent *object, compType type)
{
    const compType before = object->getType();
    if (before == type) {
        return;
    }
    // The step calls this same function with the old type, and that call registers the opposite
    // step, which is how redo comes about. Going from type A to B, undo sets A and records B.
    // `target` is the key by which the destructor can remove the steps. An unchanged type has
    // already returned and leaves no step.
    undo.registerUndo(
        target, [&undo, target, object, before] { setShapeType(undo, target, object, before); });
    object->setType(type);
}

} // namespace

ObjectCommands::ObjectCommands(CCMainWindowController &window) : WindowCommandSet(window)
{
    if (window.mainMenu()) {
        window.mainMenu()->fillListMenu(Strings::cc(QStringLiteral("Barcode")), barcodeTypes(),
                                        QStringLiteral("insertBarcode:"));
    }
    // `this` is the owner under which the destructor removes the observer, and the window limits
    // it to notifications meant for this window.
    NotificationCenter::shared().addObserver(
        this, kFTMaybeChangeTextWrapping, &window,
        [this](const Notification &) { relayoutTextWrapping(); });
}

ObjectCommands::~ObjectCommands()
{
    // The observer and the undo steps hold a raw `this`, so both must be gone before the object
    // is. The undo manager is asked for only while the window has a document.
    NotificationCenter::shared().removeObserversOwnedBy(this);
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool ObjectCommands::respondsToAction(const QString &selector) const
{
    return handledActionsObjectCommands().contains(selector);
}

bool ObjectCommands::validateAction(const QString &selector, QAction *action)
{
    // Every command here needs both a view and a document. Beyond that only delete: has a
    // condition of its own, taken from the shared menu validation; the others are enabled at once.
    if (!window().ftView() || !window().ftDocument()) {
        return false;
    }
    if (selector == QLatin1String("delete:")) {
        return MainWindowMenuValidation::validate(selector, actionTag(action),
                                                  action ? action->text() : QString(),
                                                  window().menuValidationState())
            .enabled;
    }
    return true;
}

void ObjectCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == QLatin1String("delete:")) {
        deleteSelection();
    } else if (selector == QLatin1String("insertTextField:")) {
        insertTextField();
    } else if (selector == QLatin1String("insertDataField:")) {
        insertDataField();
    } else if (selector == QLatin1String("insertCounter:")) {
        insertCounter();
    } else if (selector == QLatin1String("insertTextExtBox:")) {
        insertTextExtBox(false);
    } else if (selector == QLatin1String("insertVerticalTextExt:")) {
        insertTextExtBox(true);
    } else if (selector == QLatin1String("insertCircleText:")) {
        insertCircleText();
    } else if (selector == QLatin1String("insertBarcode:")) {
        bool ok = false;
        const int type = actionRepresentedObject(action).toInt(&ok);
        // toInt() gives 0 for a value that is not a number, so without this check a menu item
        // lacking its type would ask for barcode type 0.
        if (ok) {
            insertBarcode(type);
        }
    } else if (selector == QLatin1String("replaceBasicShapeWithMenu:") ||
               selector == QLatin1String("replaceBasicShape:")) {
        const QVariant represented = actionRepresentedObject(action);
        QString name = represented.toMap().value(QStringLiteral("shapeName")).toString();
        // The "shapeName" entry of the represented map comes first and the item's visible text
        // stands in when it is missing. If both are empty, replaceBasicShapeWithName returns
        // without a change.
        if (name.isEmpty() && action) {
            name = action->text();
        }
        replaceBasicShapeWithName(name);
    }
}

QVariantList ObjectCommands::barcodeTypes()
{
    static const struct {
        const char *title;
        int type;
    } kTypes[] = {{"Code 128", CFTBarCode::kCode128},
                  {"Code 39", CFTBarCode::kCode39},
                  {"Code 39 Extended", CFTBarCode::kCode39Extended},
                  {"Interleaved 2 of 5", CFTBarCode::kInterleaved2of5},
                  {"ISBN 13", CFTBarCode::kISBN13},
                  {"EAN 13", CFTBarCode::kEAN13},
                  {"EAN 8", CFTBarCode::kEAN8},
                  {"UPC-A", CFTBarCode::kUPCA},
                  {"UPC-E", CFTBarCode::kUPCE},
                  {"Data Matrix ASCII", CFTBarCode::kDataMatrix},
                  {"QR Code", CFTBarCode::kQRCodeKanji}};
    QVariantList entries;
    for (const auto &t : kTypes) {
        entries.append(
            QVariantMap{{QStringLiteral("id"), t.type},
                        {QStringLiteral("lname"), Strings::cc(QString::fromLatin1(t.title))}});
    }
    return entries;
}

ObjectPlace ObjectCommands::currentPlace() const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        // The default place is side 0, not background and not master. It leads to no edit, since
        // insertObject and deleteObject both refuse to work without a view.
        return {};
    }
    return {view->currentSideIndex(), view->isBackgroundMode(), view->isMasterPageMode()};
}

// The common last step of inserting and deleting, to be called once the document's list has
// changed. After a deletion the object still exists, because the document keeps it for the undo,
// so it can be passed on for the redraw.
void ObjectCommands::objectsChanged(CFTComponent *object)
{
    // A running spelling check starts anew from the next object it reaches.
    if (SpellingCommands *spelling = window().commandSet<SpellingCommands>()) {
        spelling->objectsInsertedOrDeleted();
    }
    window().invalidateObject(object);
    window().docView()->selectionChanged();
    postDocViewBoundsMayBeChanged(&window(), NotificationQueue::PostingStyle::ASAP);
}

bool ObjectCommands::insertObject(CFTComponent *object, const ObjectPlace &place, bool selectOnly,
                                  CFTComponent *behind)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    // All checks come before the first change, so false means that no undo step was registered and
    // the caller still owns the object. insertCentred and replaceBasicShapeWithName rely on this
    // when they delete the object after a failure.
    if (!object || !doc || !view ||
        !doc->GetComponentsPtr(place.side, place.background, place.master)) {
        return false;
    }
    UndoManager &undo = window().undoManager();
    undo.registerUndo(this, [this, object, place] { deleteObject(object, place); });
    doc->AddObject(object, place.side, place.background, place.master, place.side, behind);
    if (selectOnly) {
        view->selectOnly(object);
    } else {
        view->deselect(object);
    }
    objectsChanged(object);
    undo.setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("Create")));
    return true;
}

bool ObjectCommands::insertObject(CFTComponent *object, bool selectOnly, CFTComponent *behind)
{
    return insertObject(object, currentPlace(), selectOnly, behind);
}

bool ObjectCommands::deleteObject(CFTComponent *object, const ObjectPlace &place)
{
    CFTCoreDoc *doc = window().ftDocument();
    CFTCoreView *view = window().ftView();
    // Refused before any editing is ended or any step registered. Deleting the same object twice
    // thus returns false the second time instead of recording a second removal.
    if (!object || !doc || !view || !lies(*doc, object, place)) {
        return false;
    }
    // Must come before the removal: endAnyEditing walks the view's current list and would not find
    // the object once it is gone from there.
    endAnyEditing();
    // The neighbour has to be read while the object is still in the list. With A, B and C from
    // back to front, deleting B remembers C, and undo puts B directly behind C, between A and C
    // again.
    CFTComponent *above =
        doc->higherCompInZOrder(object, place.side, place.background, place.master);
    UndoManager &undo = window().undoManager();
    undo.registerUndo(this,
                      [this, object, place, above] { insertObject(object, place, false, above); });
    undo.setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("Delete")));
    // The object and the view are told before the document drops the object, while it still has
    // its place in the list.
    object->onDelete();
    view->componentWillBeRemoved(object);
    doc->DeleteObject(object, place.side, place.background, place.master, place.side);
    objectsChanged(object);
    return true;
}

bool ObjectCommands::deleteObject(CFTComponent *object)
{
    return deleteObject(object, currentPlace());
}

void ObjectCommands::deleteSelection()
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    // A copy, because deleting changes the view's selection during the loop. Undo runs the steps
    // in reverse, which keeps the z order right: if A and then B are deleted below C, A remembers
    // B and B remembers C, so B is back before A is placed behind it.
    const CFTCoreView::ComponentList selected = view->selection();
    for (CFTComponent *object : selected) {
        deleteObject(object);
    }
}

void ObjectCommands::moveSelectedBy(double dx, double dy)
{
    const CFTCoreView *view = window().ftView();
    CADocument *document = window().document();
    if (!view || !document) {
        return;
    }
    const CFTCoreView::ComponentList selected = view->selection();
    for (CFTComponent *object : selected) {
        // The offset becomes an absolute origin: an object at (20, 30) moved by (5, -10) goes to
        // (25, 20). That target differs from object to object, hence one call for each instead of
        // one for the whole selection.
        document->setX(object->GetOriginX() + dx, object->GetOriginY() + dy, std::nullopt,
                       std::nullopt, false, {object}, true);
    }
}

// Selection ---------------------------------------------------------------------------------

void ObjectCommands::select(CFTComponent *object)
{
    if (CFTCoreView *view = window().ftView()) {
        view->select(object);
    }
    window().invalidateObject(object);
}

void ObjectCommands::selectOnly(CFTComponent *object)
{
    if (CFTCoreView *view = window().ftView()) {
        view->selectOnly(object);
    }
    window().invalidateObject(object);
}

void ObjectCommands::deselect(CFTComponent *object)
{
    if (CFTCoreView *view = window().ftView()) {
        view->deselect(object);
    }
    window().invalidateObject(object);
}

bool ObjectCommands::isSelected(const CFTComponent *object) const
{
    const CFTCoreView *view = window().ftView();
    return view && object && view->isSelected(object);
}

void ObjectCommands::selectAll()
{
    CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    view->selectAll();
    for (CFTComponent *object : view->selection()) {
        window().invalidateObject(object);
    }
}

void ObjectCommands::deselectAll()
{
    CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    // The redraw is requested before the selection is cleared, as afterwards the view could no
    // longer name the objects concerned. selectAll works the other way round, since there the list
    // is complete only after the change.
    for (CFTComponent *object : view->selection()) {
        window().invalidateObject(object);
    }
    view->deselectAll();
}

void ObjectCommands::endAnyEditing()
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    // deleteObject calls this for each object it removes. Objects that are not being edited are
    // passed over without a redraw, so repeated calls cost little.
    for (CFTComponent *object : view->GetCurrentComponents()) {
        if (object && object->isEditing()) {
            object->endEditText();
            window().invalidateObject(object);
        }
    }
}

// New objects -------------------------------------------------------------------------------

QRectF ObjectCommands::visiblePageRect() const
{
    const CADocView *canvas = window().docView();
    const CCDocScrollView *scroll = window().scrollView();
    // An empty rectangle stands for "nothing visible yet"; insertCentred then falls back on the
    // whole side.
    if (!canvas || !scroll || !canvas->geometryInfo().valid) {
        return {};
    }
    // The viewport's rectangle as the canvas sees it, limited to the canvas.
    const QRect viewport = scroll->viewport()->rect();
    // mapFrom() requires the canvas to be a descendant of the viewport. With the canvas scrolled
    // down by 200 pixels, the viewport's corner (0, 0) becomes (0, 200) on the canvas. The
    // intersection cuts off the empty area around a canvas smaller than the viewport.
    const QRectF seen =
        QRectF(canvas->mapFrom(scroll->viewport(), viewport.topLeft()), QSizeF(viewport.size()))
            .intersected(QRectF(canvas->rect()));
    if (seen.isEmpty()) {
        return {};
    }
    // Converting both corners leaves scale and offset entirely to the canvas, and normalized()
    // keeps width and height positive even if an axis were flipped.
    return QRectF(canvas->pagePointForWidgetPoint(seen.topLeft()),
                  canvas->pagePointForWidgetPoint(seen.bottomRight()))
        .normalized();
}

QRectF ObjectCommands::clearOfEarlierOrigins(QRectF frame) const
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return frame;
    }
    const CFTCoreView::ComponentList present = view->GetCurrentComponents();
    const auto taken = [&present](const QRectF &r) {
        return std::any_of(present.begin(), present.end(), [&r](const CFTComponent *c) {
            return c && std::abs(c->GetOriginX() - r.x()) < kSameSpot &&
                   std::abs(c->GetOriginY() - r.y()) < kSameSpot;
        });
    };
    // Only origins are compared, so objects may still overlap. With objects at (100, 100) and
    // (110, 110), a frame at (100, 100) ends up at (120, 120). When the steps run out, the last
    // position is used even if it is taken.
    for (int step = 0; step < kMaxCascade && taken(frame); ++step) {
        frame.translate(kCascadeStep, kCascadeStep);
    }
    return frame;
}

// The object must have its final size before it comes here, because the origin is worked out from
// it: a 100 by 50 object centred on (200, 150) gets the origin (150, 125). The origin is set
// directly, before the insertion, so undoing "Create" is all it takes to reverse the command.
CFTComponent *ObjectCommands::insertCentred(CFTComponent *object)
{
    const CFTCoreView *view = window().ftView();
    QRectF visible = visiblePageRect();
    if (visible.isEmpty() && view) {
        visible = QRectF(0.0, 0.0, view->getDocumentSizeX(), view->getDocumentSizeY());
    }
    // The centre in single precision, as the canvas's coordinates are.
    const QPointF centre = centerRect(visible);
    const QRectF frame = clearOfEarlierOrigins(
        makeRectByCenterAndSize(QPointF(double(float(centre.x())), double(float(centre.y()))),
                                QSizeF(object->GetSizeX(), object->GetSizeY())));
    object->SetOrigin(frame.x(), frame.y());
    // After a null result the pointer passed in is dangling, so callers may go on only with the
    // returned one or after checking it.
    if (!insertObject(object)) {
        delete object;
        return nullptr;
    }
    return object;
}

CFTComponent *ObjectCommands::insertTextField()
{
    CFTCoreDoc *doc = window().ftDocument();
    return doc ? insertCentred(new CFTText(0.0, 0.0, &doc->mDefComponentText, false)) : nullptr;
}

CFTComponent *ObjectCommands::insertDataField()
{
    CFTCoreDoc *doc = window().ftDocument();
    return doc ? insertCentred(new CFTFileField(&doc->mDefComponentText)) : nullptr;
}

CFTComponent *ObjectCommands::insertCounter()
{
    CFTCoreDoc *doc = window().ftDocument();
    return doc ? insertCentred(new CFTCounterField(&doc->mDefComponentText)) : nullptr;
}

CFTComponent *ObjectCommands::insertTextExtBox(bool verticalForms)
{
    if (!window().ftDocument()) {
        return nullptr;
    }
    auto *box = new CFTTextExt(0.0, 0.0, 100.0, 50.0);
    if (verticalForms) {
        box->SetVerticalForms(true);
    }
    if (!insertCentred(box)) {
        return nullptr;
    }
    // Editing starts only once the box is in the view's list; before that endAnyEditing could not
    // find it to end the edit.
    box->startEditText(nullptr);
    return box;
}

CFTComponent *ObjectCommands::insertCircleText()
{
    CFTCoreDoc *doc = window().ftDocument();
    if (!doc) {
        return nullptr;
    }
    auto *circle = new CFTCircleText(0.0, 0.0, &doc->mDefComponentText);
    // The object never sizes itself to its text, so the command gives it a circle that holds
    // its sample text: otherwise the box is one character small and its handles pile up.
    const double side = circleSideHoldingText(*circle);
    circle->SetSize(side, side);
    CFTComponent *text = insertCentred(circle);
    // Its text is edited in its own sheet, as after a double click.
    if (text && window().docView()) {
        // The sheet is asked for by name through the canvas's signal. The new object is already
        // the only selected one by then, because insertCentred inserts with the default
        // `selectOnly`.
        emit window().docView()->editorRequested(QStringLiteral("openCircleTextEditor"));
    }
    return text;
}

CFTComponent *ObjectCommands::insertBarcode(int barcodeType)
{
    if (!window().ftDocument()) {
        return nullptr;
    }
    CFTBarCode *barcode = nullptr;
    try {
        // If the constructor throws, C++ releases the memory from `new` itself, so the handler has
        // nothing to delete.
        barcode = new CFTBarCode(barcodeType, 0.0, 0.0);
    } catch (const CFTBarCode::NotAllowedTypeOfBarcodeException &) {
        // Only the menu's own numbers reach here; anything else inserts nothing.
        return nullptr;
    }
    return insertCentred(barcode);
}

QSizeF ObjectCommands::prepareShapeSize(int shapeType) const
{
    const CFTCoreView *view = window().ftView();
    return ArrangeGeometry::shapeSize(shapeType, view ? view->getDocumentSizeY() : 0.0);
}

void ObjectCommands::replaceBasicShapeWithName(const QString &name)
{
    CFTCoreView *view = window().ftView();
    CFTCoreDoc *doc = window().ftDocument();
    if (name.isEmpty() || !view || !doc) {
        return;
    }
    const compType type = compType(componentTypeByFileName(name));
    UndoManager &undo = window().undoManager();
    const CFTCoreView::ComponentList members =
        GetRespondingComponentsFromComponents(view->selection(), ftSituationContent);
    // Becomes true for any object that can take a shape, even one that already has this type and
    // so registers no step. Only when no selected object can take one does the code go on to
    // insert a new shape.
    bool taken = false;
    for (CFTComponent *object : members) {
        if (object && object->canSetShape()) {
            setShapeType(undo, this, object, type);
            window().invalidateObject(object);
            taken = true;
        }
    }
    if (!members.empty()) {
        undo.setActionName(Strings::cc(QStringLiteral("Replace")));
    }
    if (taken) {
        return;
    }
    const QSizeF size = prepareShapeSize(type);
    // Centred on the whole side, not on its visible part as insertCentred does. On a side of 800
    // by 600, a shape of 100 by 100 starts at (350, 250), then steps aside if that origin is
    // taken.
    const QRectF frame = clearOfEarlierOrigins(
        QRectF(view->getDocumentSizeX() / 2.0 - size.width() / 2.0,
               view->getDocumentSizeY() / 2.0 - size.height() / 2.0, size.width(), size.height()));
    auto *shape = new CFTFilledBasicShape(frame.x(), frame.y(), size.width(), size.height(),
                                          &doc->mDefComponentBox);
    // Set directly and not through setShapeType: the shape is not in the document yet, and undoing
    // its insertion covers the type as well.
    shape->setType(type);
    if (!insertObject(shape)) {
        delete shape;
        return;
    }
    // insertObject has by now offered the name "Create", and a selection without a fitting object
    // may have set "Replace"; this call gives the step its final name.
    undo.setActionName(Strings::cc(QStringLiteral("Insert")));
}

void ObjectCommands::relayoutTextWrapping()
{
    const CFTCoreView *view = window().ftView();
    if (!view) {
        return;
    }
    for (CFTComponent *object : view->GetCurrentComponents()) {
        // The cast gives null for other kinds of object and for a null entry alike, so the list
        // needs no check of its own.
        if (auto *box = dynamic_cast<CFTTextExt *>(object)) {
            CCLayoutManager *manager = box->layoutManager();
            if (manager && box->textBlock().textContainer()) {
                // The container itself need not have changed. Reporting a new geometry is the way
                // to make the layout manager flow the text again around objects that moved. A box
                // without a manager or container is only redrawn.
                manager->textContainerChangedGeometry(box->textBlock().textContainer());
            }
            window().invalidateObject(box);
        }
    }
}

} // namespace lw
