/*
 * Wraps design objects in observable, undoable key-value objects. componentWithFTComponent() makes
 * a wrapper on demand and files it in a process-wide table; the end of the object, the removal of
 * its document or the wrapper's own destructor takes it out again. Access by key goes through one
 * table of getter and setter pointers. runPattern() is the common course of a setter: compare,
 * announce, register the inverse, apply, redraw, name the step; undo comes back in through
 * setValue(). A wrapper searches the open documents for its own and remembers it, and without one
 * undo, naming and redrawing quietly do nothing.
 */
#include "CComponent.h"

#include "CADocument.h"
#include "CADocumentController.h"
#include "CCEnvironment.h"
#include "CComponentHost.h"
#include "CComponentKeys.h"
#include "CFTCoreDoc.h"
#include "FTGeometry.h"
#include "FTModelTypes.h"
#include "FTModelHooks.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <numbers>

namespace lw {

// ---- Cache -------------------------------------------------------------------------------------

struct CComponentCache {
    // Keyed by the object's address. An entry has to go when its object does, or a later object at
    // the same address would be given the old wrapper.
    QHash<const CFTComponent *, CComponent *> wrappers;
    // Empty until setComponentMaker() is called; plain CComponent wrappers are made meanwhile.
    CComponent::Maker maker;
    // Turned on by the first wrapper or by installAsWrapperProvider(), whichever comes first, so
    // that componentWithFTComponent() does not set the listener on every call.
    bool listening = false;
};

namespace {

// Never destroyed: design objects destroyed late in the process's exit still find it.
CComponentCache &cache()
{
    static auto *instance = new CComponentCache;
    return *instance;
}

// Like cache(), allocated once and never freed. It holds plain pointers, so an entry stays until
// setHostForDocument() is called with null for that document, which has to happen before the host
// is destroyed.
QHash<const CCDocument *, CComponentHost *> &hosts()
{
    static auto *instance = new QHash<const CCDocument *, CComponentHost *>;
    return *instance;
}

// Keeps a wrapper alive while one of its setters runs: an object destroyed meanwhile drops the
// wrapper only when the setter is done.
class BusyScope
{
public:
    explicit BusyScope(int &counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    // A count and not a flag, because setters can nest: an outer setter makes it 1, an inner one
    // 2, and when the inner one ends it is 1, still busy. The reference points into the wrapper,
    // so the wrapper must outlive the scope; that is why busy wrappers are deleted later.
    int &m_counter;
};

bool containsObject(const std::vector<CFTComponent *> &list, const CFTComponent *object)
{
    // Compares addresses only and follows none, so null entries and an object that is half
    // destroyed do no harm.
    for (CFTComponent *c : list) {
        if (c == object) {
            return true;
        }
    }
    return false;
}

// Every object of the core document as the wrapper search sees it: master pages, then pages;
// on each the background, then the foreground; group and address-block members (one level)
// before their owner.
bool coreDocHolds(const CFTCoreDoc &doc, const CFTComponent *object)
{
    for (bool master : {true, false}) {
        const unsigned int count = doc.getSidesCount(master);
        for (unsigned int i = 0; i < count; ++i) {
            for (bool background : {true, false}) {
                for (CFTComponent *c : doc.GetComponents(int(i), background, master)) {
                    if (!c) {
                        continue;
                    }
                    if (c == object || containsObject(c->getSubComponents(), object)) {
                        return true;
                    }
                }
            }
        }
    }
    // An object that lies on no page is not found, so its wrapper has no document until a later
    // search succeeds or setDocument() gives it one.
    return false;
}

} // namespace

// Does not enter the wrapper in the table; componentWithFTComponent() does that after the maker
// returns.
CComponent::CComponent(CFTComponent *component) : m_comp(component) {}

CComponent::~CComponent()
{
    // Never touches the document: it may be on its way out.
    auto &wrappers = cache().wrappers;
    // Removes the entry only if it names this very wrapper, since another one may be filed for the
    // same object. When objectDestroyed() or removeCashedComonentsRelatedTo() does the deleting,
    // m_comp is already null and there is nothing left to do here.
    if (m_comp) {
        auto it = wrappers.find(m_comp);
        if (it != wrappers.end() && it.value() == this) {
            wrappers.erase(it);
        }
    }
}

CComponent *CComponent::componentWithFTComponent(CFTComponent *component)
{
    if (!component) {
        return nullptr;
    }
    CComponentCache &c = cache();
    if (!c.listening) {
        // From the first wrapper on, destroyed objects take their wrappers with them.
        c.listening = true;
        FTModelHooks::setComponentDestructionListener(&CComponent::objectDestroyed);
    }
    CComponent *wrapper = c.wrappers.value(component);
    if (!wrapper) {
        wrapper = c.maker ? c.maker(component) : new CComponent(component);
        if (!wrapper) {
            return nullptr;
        }
        // Set here whatever the maker did with its argument, so that the table's key and the
        // wrapper's own pointer agree; the destructor and setftComponent() look the entry up by
        // m_comp.
        wrapper->m_comp = component;
        c.wrappers.insert(component, wrapper);
    }
    wrapper->document(); // finds the document while it has none
    return wrapper;
}

CComponent *CComponent::cachedComponent(const CFTComponent *component)
{
    // Only looks up. An object nobody has asked a wrapper for yet gives null, where
    // componentWithFTComponent() would make one.
    return component ? cache().wrappers.value(component) : nullptr;
}

void CComponent::setComponentMaker(Maker maker)
{
    // Counts for wrappers made from now on. Those already in the table keep their class, so the
    // maker belongs in place before the first wrapper is asked for.
    cache().maker = std::move(maker);
}

void CComponent::removeCashedComonentsRelatedTo(const CCDocument *document)
{
    if (!document) {
        return;
    }
    // The wrappers are collected first and deleted after the loop, because deleting a QObject can
    // run connected code, and a change to the table from there would spoil the iterator.
    QList<CComponent *> dropped;
    auto &wrappers = cache().wrappers;
    for (auto it = wrappers.begin(); it != wrappers.end();) {
        // Compares the remembered document and starts no search, so a wrapper that has not found
        // its document yet stays in the table.
        if (it.value()->m_doc == document) {
            dropped.append(it.value());
            it = wrappers.erase(it);
        } else {
            ++it;
        }
    }
    for (CComponent *wrapper : dropped) {
        // With both pointers null, document() answers null without searching. A wrapper that lives
        // on until deleteLater() takes effect can therefore no longer reach the document that is
        // going away.
        wrapper->m_comp = nullptr;
        wrapper->m_doc = nullptr;
        // Busy means one of its setters is still on the call stack. deleteLater() waits for the
        // event loop, so the setter can finish and its BusyScope can still write the counter.
        if (wrapper->m_busy) {
            wrapper->deleteLater();
        } else {
            delete wrapper;
        }
    }
}

int CComponent::cachedComponentCount()
{
    return int(cache().wrappers.size());
}

void CComponent::installAsWrapperProvider()
{
    // The const_cast is needed because the provider is handed const objects while a wrapper also
    // edits its object.
    CCEnvironment::setComponentWrapperProvider([](const CFTComponent *component) {
        return static_cast<FTComponentWrapper *>(
            componentWithFTComponent(const_cast<CFTComponent *>(component)));
    });
    cache().listening = true;
    FTModelHooks::setComponentDestructionListener(&CComponent::objectDestroyed);
}

void CComponent::uninstallWrapperProvider()
{
    // Only the provider goes. The destruction listener stays, because wrappers already made must
    // still be dropped with their objects.
    CCEnvironment::setComponentWrapperProvider({});
}

void CComponent::objectDestroyed(const CFTComponent *component)
{
    // The object is being destroyed, so its pointer serves only as a key here and is never
    // followed.
    auto &wrappers = cache().wrappers;
    auto it = wrappers.find(component);
    if (it == wrappers.end()) {
        return;
    }
    CComponent *wrapper = it.value();
    wrappers.erase(it);
    // m_doc is left alone, so a setter that is still running can finish its undo registration and
    // naming with the document it had. A null m_comp makes redraw() and runPattern() turn back.
    wrapper->m_comp = nullptr;
    if (wrapper->m_busy) {
        wrapper->deleteLater();
    } else {
        delete wrapper;
    }
}

// ---- Context -----------------------------------------------------------------------------------

CCDocument *CComponent::document() const
{
    // Once found, the document is remembered and no search is made again. While none is found,
    // each call walks the pages of the open documents anew, which is costly for an object that is
    // in none of them.
    if (m_doc || !m_comp) {
        return m_doc;
    }
    for (CADocument *doc : CADocumentController::sharedDocumentController().documents()) {
        if (doc && doc->ftDocument() && coreDocHolds(*doc->ftDocument(), m_comp)) {
            m_doc = doc;
            break;
        }
    }
    return m_doc;
}

void CComponent::setDocument(CCDocument *document)
{
    // Takes the document as given, without checking that it holds the object, and so spares the
    // search in document().
    m_doc = document;
}

void CComponent::setftComponent(CFTComponent *component)
{
    if (component == m_comp) {
        return;
    }
    auto &wrappers = cache().wrappers;
    // The old entry goes only if it is this wrapper's, and the new object is entered only if it
    // has no wrapper yet; an existing wrapper keeps its place. The remembered document is not
    // touched, so a caller moving to an object of another document has to call setDocument() too.
    if (m_comp && wrappers.value(m_comp) == this) {
        wrappers.remove(m_comp);
    }
    m_comp = component;
    if (m_comp && !wrappers.contains(m_comp)) {
        wrappers.insert(m_comp, this);
    }
}

CComponentHost *CComponent::windowController() const
{
    CCDocument *doc = document();
    return doc ? CComponentHost::hostForDocument(doc) : nullptr;
}

UndoManager *CComponent::undoManager() const
{
    CCDocument *doc = document();
    return doc ? &doc->undoManager() : nullptr;
}

const void *CComponent::documentWindowController() const
{
    CCDocument *doc = document();
    // Handed out as an untyped address, good for telling windows apart. It comes from the document
    // itself, whereas windowController() gives the host registered in hosts().
    return doc ? doc->windowController() : nullptr;
}

// The dependencies are one table for all wrappers (a document may hold thousands of objects),
// so the notices of dependent keys are sent here rather than declared per object.
void CComponent::willChangeValueForKey(const QString &key)
{
    // A slot connected to any of these notices may delete the wrapper. The guard is tested before
    // each further signal, because emitting from a deleted object would touch freed memory.
    QPointer<CComponent> guard(this);
    KeyValue::willChangeValueForKey(key);
    for (const QString &d : componentDependentKeys().value(key)) {
        if (!guard) {
            return;
        }
        // Emits the signal directly instead of calling willChangeValueForKey(d), so the table is
        // followed one level only: every key that depends on another, even at second hand, must be
        // listed under that key itself.
        emit valueWillChange(d);
    }
}

void CComponent::didChangeValueForKey(const QString &key)
{
    QPointer<CComponent> guard(this);
    KeyValue::didChangeValueForKey(key);
    // The dependent keys follow the key itself, and the change is already applied by then, so a
    // listener that reads a dependent value gets the new one.
    for (const QString &d : componentDependentKeys().value(key)) {
        if (!guard) {
            return;
        }
        emit valueChanged(d);
    }
}

QStringList CComponent::dependentKeys(const QString &key)
{
    return componentDependentKeys().value(key);
}

CComponentHost *CComponentHost::hostForDocument(const CCDocument *document)
{
    // Null for a document without a registered host; redraw() then does nothing, and setters still
    // work without a window.
    return hosts().value(document);
}

void CComponentHost::setHostForDocument(const CCDocument *document, CComponentHost *host)
{
    if (host) {
        hosts().insert(document, host);
    } else {
        hosts().remove(document);
    }
}

// ---- Undo bracket and editing ------------------------------------------------------------------

void CComponent::willSetForSubcomponents()
{
    // A group edit runs will, member changes, did. Undo runs backwards: the step left by did calls
    // will, the members get their old values, and the step left here calls did, which lays the
    // owner out last. Each of the two registers the other as its inverse, so redo runs in the same
    // order again.
    if (UndoManager *um = undoManager()) {
        // The step can outlive the wrapper, hence the guard: if the wrapper is gone, the step does
        // nothing.
        um->registerUndo(this, [guard = QPointer<CComponent>(this)] {
            if (guard) {
                guard->didSetForSubcomponents();
            }
        });
    }
}

void CComponent::didSetForSubcomponents()
{
    if (UndoManager *um = undoManager()) {
        um->registerUndo(this, [guard = QPointer<CComponent>(this)] {
            if (guard) {
                guard->willSetForSubcomponents();
            }
        });
    }
    // The layout belongs to this half only, since it must see the members' final values. It also
    // runs when there is no undo manager.
    if (m_comp) {
        m_comp->didSetForSubcomponents();
        redraw();
    }
}

QVariant CComponent::isEditing() const
{
    return m_comp ? QVariant(m_comp->isEditing()) : QVariant();
}

void CComponent::setEditing(const QVariant &value)
{
    // isEditing() is invalid without an object, so passing this test also means m_comp is set for
    // the call below. No undo step is registered: switching editing on or off is not a change the
    // user takes back.
    const QVariant current = isEditing();
    if (!current.isValid() || !value.isValid() || keyValuesEqual(current, value)) {
        return;
    }
    BusyScope busy(m_busy);
    willChangeValueForKey(QStringLiteral("editing"));
    m_comp->setEditing(value.toBool());
    redraw();
    didChangeValueForKey(QStringLiteral("editing"));
}

// ---- Setter helpers ----------------------------------------------------------------------------

void CComponent::registerUndo(const QString &key, const QVariant &oldValue)
{
    UndoManager *um = undoManager();
    if (!um) {
        return;
    }
    // Undo goes in through the virtual setValue(), so it also reaches keys a subclass adds, and
    // the key must be one setValue() can write. For a key set through runPattern() from 1 to 3,
    // this step holds 1; running it makes the setter register 3, and that becomes the redo.
    um->registerUndo(this, [guard = QPointer<CComponent>(this), key, oldValue] {
        if (guard) {
            guard->setValue(key, oldValue);
        }
    });
}

void CComponent::redraw(bool beforeChange)
{
    CComponentHost *host = windowController();
    if (!host || !m_comp) {
        return;
    }
    host->invalidateObject(m_comp);
    // Before a change only the object's present place is marked; the host hears of a changed
    // selection once the new state is there to be read.
    if (!beforeChange) {
        host->selectionChanged();
    }
}

void CComponent::nameStep(const QString &englishName, bool onlyIfEmpty)
{
    UndoManager *um = undoManager();
    if (!um) {
        return;
    }
    const QString name = Strings::cc(englishName);
    // Keeps a name the step already has, so that a change made as part of a larger one does not
    // rename the whole.
    if (onlyIfEmpty) {
        um->setActionNameOnlyIfEmpty(name);
    } else {
        um->setActionName(name);
    }
}

bool CComponent::runPattern(const QString &key, const QVariant &newValue,
                            const std::function<void()> &defaults,
                            const std::function<void()> &apply, const QString &actionName,
                            bool outlineChanges)
{
    // Read before defaults() and apply() run, so that undo returns to the value from before the
    // whole edit.
    const QVariant current = value(key);
    const std::optional<bool> gate = gateOpen(key);
    // Where a key has a gate, the gate alone decides, and the validity of the current value is not
    // asked. That lets a key whose feature is on but which has no value yet receive its first one.
    // Nothing has been announced or registered at this point, so a refusal leaves no trace.
    if (!m_comp || !newValue.isValid() || (gate ? !*gate : !current.isValid()) ||
        keyValuesEqual(current, newValue)) {
        return false;
    }
    // Must cover everything below: notices, defaults() and apply() can all run code that destroys
    // the design object, and the lines after them still use this wrapper.
    BusyScope busy(m_busy);
    willChangeValueForKey(key);
    CCDocument *doc = document();
    if (defaults && doc && doc->ftDocument()) {
        defaults();
    }
    // Registered ahead of apply(), so that steps apply() registers itself are undone before the
    // old value is put back.
    registerUndo(key, current);
    // For changes of shape, size or place the area covered until now is marked as well; otherwise
    // parts of the old picture could stay where the object no longer reaches.
    if (outlineChanges) {
        redraw(true);
    }
    apply();
    redraw();
    nameStep(actionName);
    didChangeValueForKey(key);
    return true;
}

// ---- Key-value access --------------------------------------------------------------------------

namespace {

// A null set marks a key as read-only. get must never be null, because value() calls it without a
// test.
struct Accessor {
    QVariant (CComponent::*get)() const = nullptr;
    void (CComponent::*set)(const QVariant &) = nullptr;
};

const QStringList &textStyleCommandKeys()
{
    // Keys are matched letter by letter, so the spellings have to stay exactly as they are
    // wherever these keys are used.
    static const QStringList keys{
        QStringLiteral("textIncreseFontSize"), QStringLiteral("textDecreseFontSize"),
        QStringLiteral("textBold"),            QStringLiteral("textItalic"),
        QStringLiteral("textOutline"),         QStringLiteral("textUnderline"),
        QStringLiteral("textTightenKerning"),  QStringLiteral("textLoosenKerning"),
        QStringLiteral("textBaseline"),        QStringLiteral("textChangeBaseline")};
    return keys;
}

const QHash<QString, Accessor> &accessors()
{
    static const QHash<QString, Accessor> made = [] {
    using C = CComponent;
    // Pointers to virtual members still dispatch by the object's class: the entry for
    // "compCapitalization" runs a subclass's setCompCapitalization() where there is one. A
    // subclass with further keys has to override value(), setValue(), respondsToKey() and
    // wouldChangeValue(), since this table knows CComponent's members only.
    QHash<QString, Accessor> table{
        {QStringLiteral("editing"), {&C::isEditing, &C::setEditing}},
        {QStringLiteral("counterStart"), {&C::counterStart, &C::setCounterStart}},
        {QStringLiteral("counterIncrement"), {&C::counterIncrement, &C::setCounterIncrement}},
        {QStringLiteral("counterQtyDigits"), {&C::counterQtyDigits, &C::setCounterQtyDigits}},
        {QStringLiteral("fileFieldOptions"), {&C::fileFieldOptions, &C::setFileFieldOptions}},
        {QStringLiteral("fileFieldFilename"), {&C::fileFieldFilename, nullptr}},
        {QStringLiteral("fileFieldColumn"), {&C::fileFieldColumn, nullptr}},
        {QStringLiteral("fileFieldDataArray"),
         {&C::fileFieldDataArray, &C::setFileFieldDataArray}},
        {QStringLiteral("fileFieldDataArrayQty"), {&C::fileFieldDataArrayQty, nullptr}},
        {QStringLiteral("photosTitleDataArray"),
         {&C::photosTitleDataArray, &C::setPhotosTitleDataArray}},
        {QStringLiteral("iPhotoTitleDataArray"),
         {&C::iPhotoTitleDataArray, &C::setIPhotoTitleDataArray}},
        {QStringLiteral("apertureTitleDataArray"),
         {&C::apertureTitleDataArray, &C::setApertureTitleDataArray}},
        {QStringLiteral("fillDefaultColor"), {&C::fillDefaultColor, &C::setFillDefaultColor}},
        {QStringLiteral("hasFill"), {&C::hasFill, &C::setHasFill}},
        {QStringLiteral("fillingType"), {&C::fillingType, &C::setFillingType}},
        {QStringLiteral("supportedFillingTypes"), {&C::supportedFillingTypes, nullptr}},
        {QStringLiteral("fillColorColor"), {&C::fillColorColor, &C::setFillColorColor}},
        {QStringLiteral("fillColorOpacity"), {&C::fillColorOpacity, &C::setFillColorOpacity}},
        {QStringLiteral("fillImageImage"), {&C::fillImageImage, &C::setFillImageImage}},
        {QStringLiteral("fillImageStyle"), {&C::fillImageStyle, &C::setFillImageStyle}},
        {QStringLiteral("fillGradientFirstColor"),
         {&C::fillGradientFirstColor, &C::setFillGradientFirstColor}},
        {QStringLiteral("fillGradientSecondColor"),
         {&C::fillGradientSecondColor, &C::setFillGradientSecondColor}},
        {QStringLiteral("fillGradientSwapColors"),
         {&C::fillGradientSwapColors, &C::setFillGradientSwapColors}},
        {QStringLiteral("fillGradientOffset"), {&C::fillGradientOffset, &C::setFillGradientOffset}},
        {QStringLiteral("fillGradientAngle"), {&C::fillGradientAngle, &C::setFillGradientAngle}},
        {QStringLiteral("fillGradientRadialRadius"),
         {&C::fillGradientRadialRadius, &C::setFillGradientRadialRadius}},
        {QStringLiteral("fillGradientLinerWidth"),
         {&C::fillGradientLinerWidth, &C::setFillGradientLinerWidth}},
        {QStringLiteral("hasStroke"), {&C::hasStroke, &C::setHasStroke}},
        {QStringLiteral("strokeWidth"), {&C::strokeWidth, &C::setStrokeWidth}},
        {QStringLiteral("strokeStyle"), {&C::strokeStyle, &C::setStrokeStyle}},
        {QStringLiteral("strokeColor"), {&C::strokeColor, &C::setStrokeColor}},
        {QStringLiteral("hasShadow"), {&C::hasShadow, &C::setHasShadow}},
        {QStringLiteral("shadowAngle"), {&C::shadowAngle, &C::setShadowAngle}},
        {QStringLiteral("shadowDistance"), {&C::shadowDistance, &C::setShadowDistance}},
        {QStringLiteral("shadowBlur"), {&C::shadowBlur, &C::setShadowBlur}},
        {QStringLiteral("shadowColor"), {&C::shadowColor, &C::setShadowColor}},
        {QStringLiteral("smartShapeType"), {&C::smartShapeType, &C::setSmartShapeType}},
        {QStringLiteral("smartShapeSideCount"),
         {&C::smartShapeSideCount, &C::setSmartShapeSideCount}},
        {QStringLiteral("smartShapeCurveRadius"),
         {&C::smartShapeCurveRadius, &C::setSmartShapeCurveRadius}},
        {QStringLiteral("hasImage"), {&C::hasImage, nullptr}},
        {QStringLiteral("imageTinted"), {&C::imageTinted, &C::setImageTinted}},
        {QStringLiteral("imageTintColor"), {&C::imageTintColor, &C::setImageTintColor}},
        {QStringLiteral("imageMasked"), {&C::imageMasked, &C::setImageMasked}},
        {QStringLiteral("imageMask"), {&C::imageMask, &C::setImageMask}},
        {QStringLiteral("imageOpacity"), {&C::imageOpacity, &C::setImageOpacity}},
        {QStringLiteral("imageTiled"), {&C::imageTiled, &C::setImageTiled}},
        {QStringLiteral("imageTile"), {&C::imageTile, &C::setImageTile}},
        {QStringLiteral("imageOriginalSize"), {&C::imageOriginalSize, &C::setImageOriginalSize}},
        {QStringLiteral("imageMerged"), {&C::isImageMerged, &C::setImageMerged}},
        {QStringLiteral("imageMergedSourceType"),
         {&C::imageMergedSourceType, &C::setImageMergedSourceType}},
        {QStringLiteral("imageMergedDataArray"),
         {&C::imageMergedDataArray, &C::setImageMergedDataArray}},
        {QStringLiteral("canChnageGeometry"), {&C::canChnageGeometry, nullptr}},
        {QStringLiteral("canRotate"), {&C::canRotate, nullptr}},
        {QStringLiteral("originX"), {&C::originX, &C::setOriginX}},
        {QStringLiteral("originY"), {&C::originY, &C::setOriginY}},
        {QStringLiteral("sizeX"), {&C::sizeX, &C::setSizeX}},
        {QStringLiteral("sizeY"), {&C::sizeY, &C::setSizeY}},
        {QStringLiteral("sizeDependsOnContents"), {&C::sizeDependsOnContents, nullptr}},
        {QStringLiteral("rotateAngle"), {&C::rotateAngle, &C::setRotateAngle}},
        {QStringLiteral("flipX"), {&C::flipX, &C::setFlipX}},
        {QStringLiteral("flipY"), {&C::flipY, &C::setFlipY}},
        {QStringLiteral("toggleFlipX"), {&C::toggleFlipX, &C::setToggleFlipX}},
        {QStringLiteral("toggleFlipY"), {&C::toggleFlipY, &C::setToggleFlipY}},
        {QStringLiteral("canChangeTextStyle"), {&C::canChangeTextStyle, nullptr}},
        {QStringLiteral("textAlignment"), {&C::textAlignment, &C::setTextAlignment}},
        {QStringLiteral("vAlignment"), {&C::vAlignment, &C::setVAlignment}},
        {QStringLiteral("textColor"), {&C::textColor, &C::setTextColor}},
        {QStringLiteral("textFont"), {&C::textFont, &C::setTextFont}},
        {QStringLiteral("textFontSize"), {&C::textFontSize, &C::setTextFontSize}},
        {QStringLiteral("textBetweenCharecter"),
         {&C::textBetweenCharecter, &C::setTextBetweenCharecter}},
        {QStringLiteral("textBetweenLine"), {&C::textBetweenLine, &C::setTextBetweenLine}},
        {QStringLiteral("textBeforeParagraph"),
         {&C::textBeforeParagraph, &C::setTextBeforeParagraph}},
        {QStringLiteral("textAfterParagraph"), {&C::textAfterParagraph, &C::setTextAfterParagraph}},
        {QStringLiteral("textInsetMargin"), {&C::textInsetMargin, &C::setTextInsetMargin}},
        {QStringLiteral("textListType"), {&C::textListType, &C::setTextListType}},
        {QStringLiteral("textHyphenation"), {&C::textHyphenation, &C::setTextHyphenation}},
        {QStringLiteral("textHasWrap"), {&C::textHasWrap, &C::setTextHasWrap}},
        {QStringLiteral("textWrapType"), {&C::textWrapType, &C::setTextWrapType}},
        {QStringLiteral("textWrapInset"), {&C::textWrapInset, &C::setTextWrapInset}},
        {QStringLiteral("canSetTextCapitalization"), {&C::canSetTextCapitalization, nullptr}},
        {QStringLiteral("textCapitalization"),
         {&C::textCapitalization, &C::setTextCapitalization}},
        {QStringLiteral("compCapitalization"),
         {&C::compCapitalization, &C::setCompCapitalization}},
        {QStringLiteral("textUppercase"), {&C::textUppercase, &C::setTextUppercase}},
        {QStringLiteral("textLowercase"), {&C::textLowercase, &C::setTextLowercase}},
        {QStringLiteral("textCapitalize"), {&C::textCapitalize, &C::setTextCapitalize}},
        {QStringLiteral("barcodeType"), {&C::barcodeType, &C::setBarcodeType}},
        {QStringLiteral("barcodeInputType"), {&C::barcodeInputType, &C::setBarcodeInputType}},
        {QStringLiteral("isBarcodeFromFile"), {&C::isBarcodeFromFile, nullptr}},
        {QStringLiteral("isBarcodeFromFileSavedInOldVersion"),
         {&C::isBarcodeFromFileSavedInOldVersion, nullptr}},
        {QStringLiteral("barcodeData"), {&C::barcodeData, &C::setBarcodeData}},
        {QStringLiteral("barcodeDataArray"), {&C::barcodeDataArray, &C::setBarcodeDataArray}},
        {QStringLiteral("barcodeDataArrayQty"), {&C::barcodeDataArrayQty, nullptr}},
        {QStringLiteral("barcodeDataArrayFileName"), {&C::barcodeDataArrayFileName, nullptr}},
        {QStringLiteral("barcodeDataArrayOptions"),
         {&C::barcodeDataArrayOptions, &C::setBarcodeDataArrayOptions}},
        {QStringLiteral("barcodeDataArrayFileColumn"), {&C::barcodeDataArrayFileColumn, nullptr}},
        {QStringLiteral("barcodeHaveChecksum"),
         {&C::barcodeHaveChecksum, &C::setBarcodeHaveChecksum}},
        {QStringLiteral("barcodeCanChangeHaveChecksum"),
         {&C::barcodeCanChangeHaveChecksum, nullptr}},
        {QStringLiteral("barcodeHaveBearerBar"),
         {&C::barcodeHaveBearerBar, &C::setBarcodeHaveBearerBar}},
        {QStringLiteral("barcodeCanChangeHaveBearerBar"),
         {&C::barcodeCanChangeHaveBearerBar, nullptr}},
        {QStringLiteral("barcodeHaveHumanReadableText"),
         {&C::barcodeHaveHumanReadableText, &C::setBarcodeHaveHumanReadableText}},
        {QStringLiteral("barcodeCanChangeHaveHumanReadableText"),
         {&C::barcodeCanChangeHaveHumanReadableText, nullptr}},
        {QStringLiteral("barcodeConstrainStandard"),
         {&C::barcodeConstrainStandard, &C::setBarcodeConstrainStandard}},
        {QStringLiteral("barcodeCounterStart"),
         {&C::barcodeCounterStart, &C::setBarcodeCounterStart}},
        {QStringLiteral("barcodeCounterIncrement"),
         {&C::barcodeCounterIncrement, &C::setBarcodeCounterIncrement}},
        {QStringLiteral("barcodeCounterQtyDigits"),
         {&C::barcodeCounterQtyDigits, &C::setBarcodeCounterQtyDigits}},
        {QStringLiteral("barcodeCanChangeQtyDigits"), {&C::barcodeCanChangeQtyDigits, nullptr}},
        {QStringLiteral("barcodeScale"), {&C::barcodeScale, &C::setBarcodeScale}},
    };
    // The text style commands: YES while the style can change; the setter runs the command.
    for (const QString &key : textStyleCommandKeys()) {
        // The null setter is never reached, because setValue() sends these keys to
        // runTextStyleCommand() first.
        table.insert(key, {&C::textStyleCommand, nullptr});
    }
    return table;
    }();
    return made;
}

} // namespace

QVariant CComponent::value(const QString &key) const
{
    // An unknown key and a key that does not apply to this object both answer an invalid QVariant;
    // respondsToKey() tells the two apart.
    const auto it = accessors().constFind(key);
    if (it == accessors().constEnd()) {
        return {};
    }
    return (this->*(it->get))();
}

bool CComponent::setValue(const QString &key, const QVariant &value)
{
    const auto it = accessors().constFind(key);
    if (it == accessors().constEnd()) {
        return false;
    }
    // Has to come before the test for a null setter, or the commands would be turned away as
    // read-only keys.
    if (textStyleCommandKeys().contains(key)) {
        runTextStyleCommand(key, value);
        return true;
    }
    // Read-only keys ("hasImage", "canChnageGeometry", ...) cannot be written.
    if (!it->set) {
        return false;
    }
    (this->*(it->set))(value);
    // True says that the key can be written, not that something changed: the setter may have
    // refused the value or found it equal to the current one.
    return true;
}

bool CComponent::respondsToKey(const QString &key) const
{
    return accessors().contains(key);
}

QStringList CComponent::keys()
{
    QStringList list = accessors().keys();
    // QHash gives its keys in no fixed order, so sorting makes the list the same from run to run.
    list.sort();
    return list;
}

std::optional<bool> CComponent::gateOpen(const QString &key) const
{
    // An object without a filling type answers false, which shuts the gate for the fill keys
    // instead of leaving the decision to the current value.
    const auto typeIs = [this](std::initializer_list<int> types) {
        const QVariant type = fillingType();
        if (!type.isValid()) {
            return false;
        }
        for (int t : types) {
            if (type.toInt() == t) {
                return true;
            }
        }
        return false;
    };
    if (key == QLatin1String("fillColorColor")) {
        return typeIs({fillTypeColor});
    }
    if (key == QLatin1String("fillImageImage")) {
        return typeIs({fillTypeImage});
    }
    if (key == QLatin1String("fillGradientFirstColor") ||
        key == QLatin1String("fillGradientSecondColor")) {
        return typeIs({fillTypeLinearGradient, fillTypeRadialGradient});
    }
    if (key == QLatin1String("strokeColor")) {
        return hasStroke().toBool();
    }
    if (key == QLatin1String("shadowColor")) {
        return hasShadow().toBool();
    }
    if (key == QLatin1String("imageTintColor")) {
        return imageTinted().toBool();
    }
    if (key == QLatin1String("imageMask")) {
        return imageMasked().toBool();
    }
    // A picture merging from a photo library or list takes its first list too.
    if (key == QLatin1String("imageMergedDataArray")) {
        const QVariant source = imageMergedSourceType();
        // Source 0, the contacts, takes no list and keeps the gate shut; 1 to 4 are the other
        // entries of imageMergedSourceTypes(). A new source with a list needs this range widened.
        return source.isValid() && source.toInt() >= 1 && source.toInt() <= 4;
    }
    // No gate: the callers then go by whether the key has a valid current value.
    return std::nullopt;
}

bool CComponent::isCommandKey(const QString &key) const
{
    // Setting one of these keys performs an action and stores no value, so comparing old and new
    // would say nothing. wouldChangeValue() asks only whether the command applies.
    return key == QLatin1String("fillGradientSwapColors") ||
           key == QLatin1String("toggleFlipX") || key == QLatin1String("toggleFlipY") ||
           textStyleCommandKeys().contains(key);
}

bool CComponent::wouldChangeValue(const QString &key, const QVariant &newValue) const
{
    if (isCommandKey(key)) {
        return value(key).isValid();
    }
    const QVariant current = value(key);
    // The same gate and validity test as in runPattern(). The two have to stay in step, or a
    // caller would be promised a step that the setter then does not make.
    const std::optional<bool> gate = gateOpen(key);
    if (gate ? !*gate : !current.isValid()) {
        return false;
    }
    // Values the setter would refuse make no step.
    if (key == QLatin1String("barcodeData") && !barcodeDataAccepted(newValue)) {
        return false;
    }
    struct Range {
        double min, max;
        bool minIncluded;
    };
    static const QHash<QString, Range> accepted{
        {QStringLiteral("barcodeCounterQtyDigits"), {1.0, 1e18, true}},
        {QStringLiteral("textFontSize"), {0.0, 1e18, false}},
        {QStringLiteral("barcodeScale"), {0.0, 1e18, false}},
        {QStringLiteral("barcodeType"), {0.0, 11.0, true}},
        {QStringLiteral("barcodeInputType"), {0.0, 2.0, true}},
    };
    if (const auto r = accepted.constFind(key); r != accepted.constEnd()) {
        const double v = isNumericVariant(newValue) ? newValue.toDouble() : std::nan("");
        // Both tests are written so that NaN fails them, which is how anything that is not a
        // number is refused. With these ranges barcodeType 11 passes and 12 does not, and a
        // textFontSize of 0 is refused because its minimum is excluded, while a
        // barcodeCounterQtyDigits of 1 is allowed.
        if (!(r->minIncluded ? v >= r->min : v > r->min) || !(v <= r->max)) {
            return false;
        }
    }
    QVariant compared = newValue;
    if (key == QLatin1String("rotateAngle") || key == QLatin1String("shadowAngle")) {
        // The angle is normalised in a copy first, so an entry that comes down to the present
        // angle counts as no change.
        validateValue(key, &compared);
    }
    return !keyValuesEqual(current, compared);
}

bool CComponent::validateValue(const QString &key, QVariant *value) const
{
    if (!value) {
        return true;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Limits {
        double min;
        double max;
    };
    // Values outside are pulled to the nearer limit, not refused: a fillColorOpacity of 1.5
    // becomes 1, a smartShapeSideCount of 2 becomes 3. A textFontSize of -3 becomes 0 here, which
    // wouldChangeValue() does not count as a change.
    static const QHash<QString, Limits> limits{
        {QStringLiteral("fillColorOpacity"), {0.0, 1.0}},
        {QStringLiteral("fillGradientRadialRadius"), {0.0, inf}},
        {QStringLiteral("fillGradientLinerWidth"), {-1.0, 1.0}},
        {QStringLiteral("strokeWidth"), {0.01, inf}},
        {QStringLiteral("shadowDistance"), {0.0, inf}},
        {QStringLiteral("shadowBlur"), {0.0, inf}},
        {QStringLiteral("smartShapeSideCount"), {3.0, 32.0}},
        {QStringLiteral("smartShapeCurveRadius"), {0.0, 1.0}},
        {QStringLiteral("imageOpacity"), {0.0, 1.0}},
        {QStringLiteral("imageTile"), {1.0, inf}},
        {QStringLiteral("textFontSize"), {0.0, inf}},
        {QStringLiteral("textBeforeParagraph"), {0.0, inf}},
        {QStringLiteral("textAfterParagraph"), {0.0, inf}},
        {QStringLiteral("textInsetMargin"), {0.0, inf}},
        {QStringLiteral("textWrapInset"), {0.0, inf}},
        {QStringLiteral("barcodeCounterQtyDigits"), {1.0, inf}},
    };
    static const QStringList angles{QStringLiteral("fillGradientAngle"),
                                    QStringLiteral("shadowAngle"),
                                    QStringLiteral("rotateAngle")};
    const bool sizeKey = key == QLatin1String("sizeX") || key == QLatin1String("sizeY");
    const bool angleKey = angles.contains(key);
    const auto found = limits.constFind(key);
    // Keys without limits pass untouched whatever the type of their value, so true does not mean
    // that a number was given.
    if (!sizeKey && !angleKey && found == limits.constEnd()) {
        return true;
    }
    // Text or a key-value marker cannot be pulled into a range, so it is refused and left as it
    // was.
    if (!isNumericVariant(*value) || isKeyValueMarker(*value)) {
        return false;
    }
    const double v = value->toDouble();
    if (angleKey) {
        *value = FTNormalizeMathAngle(v);
        // Angles go round and do not stop at a limit, so they leave before the clamping below.
        return true;
    }
    Limits l{0.0, inf};
    if (sizeKey) {
        const bool x = key == QLatin1String("sizeX");
        // The least size is asked of the object each time, because it is the object's own and can
        // differ between the two directions. Without an object it is 0.
        l.min = m_comp ? (x ? m_comp->GetMinSizeX() : m_comp->GetMinSizeY()) : 0.0;
    } else {
        l = *found;
    }
    if (v < l.min) {
        *value = l.min;
    } else if (v > l.max) {
        *value = l.max;
    }
    return true;
}

// ---- Pop-up lists ------------------------------------------------------------------------------

namespace {

QVariantMap entryCComponent(int id, const QString &title)
{
    // "id" is the value that the matching key stores and "lname" the title shown, so a choice has
    // to be read by its id and not by its place in the list.
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), title}};
}

} // namespace

QVariantList CComponent::fillingTypes()
{
    // Built at the first call and kept, so the titles stay in the language in use then. The order
    // is that of the menu, which is why the ids run 0, 2, 3, 1.
    static const QVariantList list{
        entryCComponent(0, Strings::cc(QStringLiteral("Color Fill"))),
        entryCComponent(2, Strings::cc(QStringLiteral("Linear Gradient Fill"))),
        entryCComponent(3, Strings::cc(QStringLiteral("Radial Gradient Fill"))),
        entryCComponent(1, Strings::cc(QStringLiteral("Image Fill"))),
    };
    return list;
}

QVariantList CComponent::fillImageStyles()
{
    // Listed in menu order again: the first entry has id 1, not 0.
    static const QVariantList list{
        entryCComponent(1, Strings::cc(QStringLiteral("Fill"))),
        entryCComponent(0, Strings::cc(QStringLiteral("Stretch"))),
        entryCComponent(2, Strings::cc(QStringLiteral("Fit"))),
    };
    return list;
}

QVariantList CComponent::strokeStyles()
{
    static const QVariantList list = [] {
        QVariantList l;
        // Ids 0 to 23, all with a blank title, so only the id tells the entries apart.
        for (int id = 0; id < 24; ++id) {
            l.append(entryCComponent(id, QStringLiteral(" ")));
        }
        return l;
    }();
    return list;
}

// Titles given without Strings::cc() read the same in every language. The ids are the values of
// "imageMergedSourceType", which gateOpen() tests.
QVariantList CComponent::imageMergedSourceTypes()
{
    // Every source is offered here: the platform version test has no counterpart on Linux.
    static const QVariantList list{
        entryCComponent(0, Strings::cc(QStringLiteral("Contacts"))),
        entryCComponent(4, QStringLiteral("Photos")),
        entryCComponent(1, QStringLiteral("iPhoto")),
        entryCComponent(3, QStringLiteral("Aperture")),
        entryCComponent(2, Strings::cc(QStringLiteral("Image List"))),
    };
    return list;
}

// ---- Conversions -------------------------------------------------------------------------------

QList<CComponent *> cComponentsFromFTComps(const std::vector<CFTComponent *> &components)
{
    QList<CComponent *> list;
    for (CFTComponent *c : components) {
        // Objects that get no wrapper, null ones among them, are left out. The list can thus be
        // shorter than the input, and positions need not match.
        if (CComponent *wrapper = CComponent::componentWithFTComponent(c)) {
            list.append(wrapper);
        }
    }
    return list;
}

std::vector<CFTComponent *> ftCompsFromCComponents(const QList<KeyValue *> &components)
{
    std::vector<CFTComponent *> list;
    list.reserve(std::size_t(components.size()));
    for (KeyValue *k : components) {
        auto *wrapper = qobject_cast<CComponent *>(k);
        // Unlike the conversion above, this keeps one entry for each input, with null for what is
        // no CComponent or has lost its object. Positions match, and callers have to expect nulls.
        list.push_back(wrapper ? wrapper->ftComponent() : nullptr);
    }
    return list;
}

// ---- Tile scale --------------------------------------------------------------------------------

double CComponent::tileSizeForScale(float scale)
{
    // The division in single precision, as the object stores the scale.
    const float ratio = 487764.0f / scale;
    // The scale goes with the inverse cube of the size: scale 1 gives a size of about 78.72, and
    // scale 8 gives half of that, about 39.36. The scale must not be 0, which has no finite size.
    return std::cbrt(double(ratio));
}

float CComponent::tileScaleForSize(double size)
{
    // The inverse of tileSizeForScale(): a size of 39.36 gives about 8. It is worked out in double
    // and narrowed only at the end, so a value sent both ways may differ in its last digits. The
    // size must not be 0.
    return float(487764.0 / (size * size * size));
}

} // namespace lw
