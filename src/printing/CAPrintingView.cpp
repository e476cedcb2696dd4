/*
 * Turns a person and a side into a drawable label: the person is merged into the private copy, the
 * address filters run, the serial is positioned, and the side is drawn live or kept as an image.
 * updateDocumentMap() must come first, because it resets the counters, the clock and the serial
 * layout that getDocumentDictionary() relies on. The merge state m_merge links one person's
 * undoing to the next person's merge, so the two are written as a pair. In a live run the copy
 * stays merged between calls, and anything that changes mode, map or run releases that person
 * first.
 */
#include "CAPrintingView.h"
#include "CAPrintingViewThreads.h"

#include "CADocument.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "CCPageRenderingView.h"
#include "CDDDrawer.h"
#include "CFTABarcode.h"
#include "UserDefaults.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Both are dots per inch and are divided by 72 to get the scale per point: about 1.39 for the
// preview and 8.33 for printing.
constexpr float kPreviewResolution = 100.0f;
constexpr float kPrintResolution = 600.0f;
constexpr double kCounterScale = 300.0 / 72.0;
// Label rolls without a grid may draw this far beyond the label.
constexpr double kRollBleed = 50.0;
// These two IDs are compared with getClassID() when serials are set, so they must match the
// component classes that can carry one.
constexpr int kAddressBlockClassIDPrintingView = 7;
constexpr int kPostalBarcodeClassID = 8;

// Joins the lists for both values of the background flag, so a barcode is found in either one. A
// null document gives an empty list.
CFTComponent::ComponentList sideObjects(const CFTCoreDoc *document, int side)
{
    CFTComponent::ComponentList objects;
    if (document) {
        for (const bool background : {false, true}) {
            const auto &list = document->GetComponents(side, background, false);
            objects.insert(objects.end(), list.begin(), list.end());
        }
    }
    return objects;
}

// Keeps infinity and NaN out of the bleed and calibration arithmetic, where one such value would
// spoil every size derived from it.
double finiteOrZeroPrintingView(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

const QString CAPrintingView::kSuppressCountryField = QStringLiteral("SuppressCountryField");
const QString CAPrintingView::kCommaDelimited = QStringLiteral("CommaDelimited");
const QString CAPrintingView::kFitAddressPanel = QStringLiteral("FitAddressPanel");
const QString CAPrintingView::kDidSuppressCountryField = QStringLiteral("DidSuppressCountryField");
const QString CAPrintingView::kDidCommaDelimited = QStringLiteral("DidCommaDelimited");
const QString CAPrintingView::kRequestProcessOriginal = QStringLiteral("RequestProcessOriginal");
const QString CAPrintingView::kCalibrationHorizontal = QStringLiteral("FTCalibrationHorizontal");
const QString CAPrintingView::kCalibrationVertical = QStringLiteral("FTCalibrationVertical");
const QString CAPrintingView::kCalibrationScale = QStringLiteral("FTCalibrationScale");
const QString CAPrintingView::kCalibrationScaleEnabled =
    QStringLiteral("FTCalibrationScaleEnabled");

// An empty list, a null first entry or a first entry without its inner document leaves m_copy
// null; getDocumentDictionary() then has nothing to render and the view stays usable.
CAPrintingView::CAPrintingView(const QList<CADocument *> &documents, const PersonList &persons,
                               const CAPrintInfo &printInfo, bool vectorPrinting, int printSide)
    : m_printSide(printSide), m_vectorPrinting(vectorPrinting), m_printInfo(printInfo)
{
    m_printRect = QRectF(QPointF(0, 0), printInfo.paperSize);
    m_bounds = m_printRect;
    UserDefaults &defaults = UserDefaults::shared();
    m_suppressCountryField = CAEnvironment::isSuppressCountryField();
    // A fresh install keeps the separating commas and does not fit, as the preferences store.
    m_commaDelimited = defaults.boolean(QStringLiteral("FTCommaDelimitedAddress"), true);
    m_fitAddressPanel = defaults.boolean(QStringLiteral("FTAddressAutoResize"), false);
    // This calls releaseAppliedPerson(), which does nothing here because no person is applied yet.
    setPrintViewMode(kModePreview);

    m_documentList = documents;
    if (!documents.isEmpty() && documents.first() && documents.first()->ftDocument()) {
        CADocument *source = documents.first();
        // The data, type and both persons are stored by value, so further print copies can be made
        // later without going back to the caller's document.
        m_copyData = source->dataOfDocument();
        m_copyType = source->ftDocument()->getDocumentType();
        if (const Person *sender = source->currentPerson(false)) {
            m_senderPerson = *sender;
        }
        if (const Person *recipient = source->currentPerson(true)) {
            m_documentPerson = *recipient;
        }
        QString error;
        m_copy = makePrintCopy(m_copyData, m_copyType, m_senderPerson, m_documentPerson, &error);
        if (!m_copy) {
            // A copy that cannot be read would print empty labels as if all went well.
            m_copyError = QStringLiteral("The document could not be prepared for printing: %1")
                              .arg(error);
            m_error = m_copyError;
        }
    }
    if (!persons.isEmpty()) {
        m_personList = persons;
        m_usePrintList = true;
    }
}

std::unique_ptr<CADocument> CAPrintingView::makePrintCopy(const QByteArray &data, int documentType,
                                                          const std::optional<Person> &sender,
                                                          const std::optional<Person> &recipient,
                                                          QString *error)
{
    auto copy = std::make_unique<CADocument>(documentType, CADocument::ForReading{});
    copy->setPrintMode(true);
    if (!copy->readFromData(data, error)) {
        return nullptr;
    }
    // Undo groups are opened and closed by mergeForSide() alone. Automatic grouping per event
    // could join several merges into one step, and undoMerge() would then take back too much.
    copy->undoManager().setGroupsByEvent(false);
    // The document's own sender and recipient are the base state. With registration off they leave
    // no undo step, so undoing a merge cannot remove them.
    copy->undoManager().disableUndoRegistration();
    copy->setCurrentPerson(sender, false, true, true);
    copy->setCurrentPerson(recipient, true, true, true);
    copy->undoManager().enableUndoRegistration();
    copy->resetObjects();
    copy->clearObjects();
    return copy;
}

CAPrintingView::CAPrintingView(std::shared_ptr<const CATemplateFormat> layout,
                               const CAPrintInfo &printInfo)
    : CAPrintingView(QList<CADocument *>(), PersonList(), printInfo, true, kSideFront)
{
    // The delegated constructor received no documents, so there is no copy to merge into; the
    // layout is all this form adds.
    m_layout = std::move(layout);
}

CAPrintingView::~CAPrintingView()
{
    // Runs in the destructor body, while the copy and the merge state still exist for the undo to
    // work on.
    releaseAppliedPerson();
}

float CAPrintingView::resolutionForViewMode(int mode)
{
    return mode == kModePreview ? kPreviewResolution : kPrintResolution;
}

// The applied person is released before the mode changes, since the mode decides whether labels
// are drawn live and the live image holds the old resolution. Images already in the map are left
// alone; updateDocumentMap() discards them.
float CAPrintingView::setPrintViewMode(int mode)
{
    releaseAppliedPerson();
    m_viewMode = mode;
    m_resolution = resolutionForViewMode(mode);
    if (mode != kModePreview) {
        m_bounds = m_printRect;
    }
    return m_resolution;
}

int CAPrintingView::peopleCount() const
{
    return m_personList.isEmpty() ? 1 : int(m_personList.size());
}

// Only stores the list. Rendered images still show the earlier persons until updateDocumentMap(),
// and usePrintList() decides whether the list is merged at all.
void CAPrintingView::setPersonList(const PersonList &persons)
{
    m_personList = persons;
}

void CAPrintingView::clearDocumentMap()
{
    releaseAppliedPerson();
    m_documentMap.clear();
    m_mapOrder.clear();
    m_mapReady = false;
}

// The order matters: the old person is undone with the old merge state, then the state and notes
// are reset, then the serial layout is counted, and only then is the first side rendered.
void CAPrintingView::updateDocumentMap()
{
    clearDocMapPreviewCache();
    clearDocumentMap();
    // A copy that could not be made stays an error for every run, so its message is restored here
    // instead of being cleared.
    m_error = m_copyError;
    // With the countries unknown, the first merge of the run sets the address formats again
    // instead of trusting those left from the last run.
    m_merge.mergedCountries.reset();
    m_serialHighWater = 0;
    m_renderedImages = 0;
    m_runningPastLabel.clear();
    m_withoutPostalBars.clear();
    m_withoutZipForBars.clear();
    m_barsPastLabel.clear();
    m_partsWithoutPlace.clear();
    m_oneCodeSidesPerPerson = 0;
    m_frontHasOneCode = false;
    if (m_personList.isEmpty()) {
        m_usePrintList = false;
    }
    // One date and time for every label of the run: the clock is read here, not per label.
    m_runClock = m_givenClock ? *m_givenClock : QDateTime::currentDateTime();
    if (m_copy) {
        m_copy->ftDocument()->setRunClock(m_runClock);
        m_copy->resetOneCodeBarcodeSerialNumber();
        const CFTCoreDoc *core = m_copy->ftDocument();
        // Serials run person by person, front before back, over the sides that carry one.
        for (const int side : {0, 1}) {
            if (!core->isEmpty(side) && hasOneCodeBarcode(sideObjects(core, side))) {
                ++m_oneCodeSidesPerPerson;
                m_frontHasOneCode = m_frontHasOneCode || side == 0;
            }
        }
    }
    m_mapReady = true;
    // This render already draws on the clock and the serial layout and adds to the counters and
    // notes reset above, so it has to stay last.
    getDocumentDictionary(0, 0);
}

void CAPrintingView::updateDocumentMapForPrinting()
{
    updateDocumentMap();
}

void CAPrintingView::storeOneCodeSerialNumber() const
{
    if (!m_copy || !CAEnvironment::isOneCodeRememberLastSerialNumber()) {
        return;
    }
    const int width = CAEnvironment::oneCodeMailerIdentifier().size() < 7 ? 9 : 6;
    // The high-water mark is a count, so adding it to the starting serial gives the first unused
    // one: a start of 41 with 10 pieces gives 51, stored as "000051" at width 6.
    const qlonglong next = CAEnvironment::oneCodeSerialNumber().toLongLong() + m_serialHighWater;
    CAEnvironment::setOneCodeSerialNumber(
        QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0')));
}

// An index outside the list, or a list that is switched off, falls back to the document's own
// recipient, which may itself be absent.
std::optional<Person> CAPrintingView::personFor(int personIndex) const
{
    if (m_usePrintList && personIndex >= 0 && personIndex < m_personList.size()) {
        return m_personList.at(personIndex);
    }
    return m_documentPerson;
}

// Picks between two ways of merging. With unchanged countries and a pending put-back, one pass
// writes the new person over the old texts; otherwise the person is set in full, with new formats
// only when the countries differ. The state then records what the copy holds.
void CAPrintingView::applyPerson(const std::optional<Person> &person, CADocument &copy,
                                 MergeState &state)
{
    // A document without a recipient of its own still takes every person of the list; putting
    // it back then clears the recipient again. Every merge field is set from the person, so no
    // clearing pass is needed first. The address formats depend on the person's countries only
    // and are not put back: while the countries stay, the copy already holds their formats.
    if (!person) {
        finishPutBack(copy, state);
        return;
    }
    const QStringList countries = copy.formatCountriesForPerson(&*person, true);
    const bool formats = !state.mergedCountries || *state.mergedCountries != countries;
    if (formats) {
        // New formats may bring other fields; seldom enough to put the texts back first.
        finishPutBack(copy, state);
    }
    // Read before the flag is cleared: blocks that count as emptied have no commas worth keeping,
    // and the flag holds for this one merge only.
    const bool keepCommas = !state.blocksCleared;
    state.blocksCleared = false;
    if (formats && keepCommas) {
        // The commas kept from the last merge belong to the formats being replaced.
        copy.dropKeptCommas(true);
    }
    // A change of formats has already finished the put-back above, so this branch is reached only
    // while the formats stay the same.
    if (state.putBackPending) {
        copy.setCurrentPersonOverPutBack(person, true, *state.putBack);
        state.putBackPending = false;
    } else {
        copy.setCurrentPerson(person, true, true, formats, keepCommas);
    }
    state.mergedCountries = countries;
    state.personMerged = true;
}

void CAPrintingView::finishPutBack(CADocument &copy, MergeState &state)
{
    if (state.putBackPending) {
        copy.updateTextDependentObjectsWithPerson(state.putBack->person, true);
        state.putBackPending = false;
    }
}

// The filter changes are undone first, because they were made on top of the merged texts. What
// follows depends on the next step: a coming merge lets the restoring be postponed or skipped
// through the state flags, while without one the recipient is written back at once.
void CAPrintingView::unmerge(CADocument &copy, MergeState &state, bool anotherFollows) const
{
    undoMerge(copy);
    // No person was merged, but a put-back may still be owed from an earlier one. It is settled
    // here unless the coming merge will do it.
    if (!state.personMerged) {
        if (!anotherFollows) {
            finishPutBack(copy, state);
        }
        return;
    }
    state.personMerged = false;
    state.blocksCleared = false;
    if (anotherFollows && !m_documentPerson) {
        // Emptying the blocks only drops the commas the next merge would keep; it skips them
        // instead and overwrites every field.
        state.blocksCleared = true;
    } else if (anotherFollows) {
        // Putting the recipient's texts back only tells the next merge which commas to keep;
        // that merge reads it from the texts instead of writing them first.
        if (!state.putBack || state.putBack->person != &*m_documentPerson) {
            state.putBack = std::make_shared<MergePutBack>(MergePutBack{&*m_documentPerson, {}});
        }
        state.putBackPending = true;
    } else {
        copy.setCurrentPerson(m_documentPerson, true, true, false);
    }
}

// Derives the serial from the person's index and not from a running counter, so pieces can be
// rendered in any order or repeated. With barcodes on both sides, the back of person 3 gets index
// 3 * 2 + 1 = 7, and the answer is 8, the count used so far.
int CAPrintingView::positionSerialNumber(CADocument &copy, int personIndex, int side) const
{
    if (m_oneCodeSidesPerPerson == 0) {
        return 0;
    }
    const CFTComponent::ComponentList objects = sideObjects(copy.ftDocument(), side);
    if (!hasOneCodeBarcode(objects)) {
        return 0;
    }
    const int index =
        personIndex * m_oneCodeSidesPerPerson + ((side != 0 && m_frontHasOneCode) ? 1 : 0);
    // The reset brings the objects back to the starting serial, so the index counts from there and
    // not from the previous piece. Index 0 needs nothing more.
    resetOneCodeBarcodeSerialNumber(objects);
    if (index > 0) {
        for (CFTComponent *object : objects) {
            const int classID = object->getClassID();
            if (classID == kAddressBlockClassIDPrintingView || classID == kPostalBarcodeClassID) {
                object->SetValue(index);
            }
        }
    }
    return index + 1;
}

// The person goes in before the filters, which work on the texts of the current person. Serials
// are set after the group is closed; each is computed afresh from its index, so a later merge does
// not build on them.
int CAPrintingView::mergeForSide(CADocument &copy, MergeState &state,
                                 const std::optional<Person> &person, int personIndex,
                                 int side) const
{
    UndoManager &undo = copy.undoManager();
    // A group left open would enclose the new one. Closing it keeps the merge a top-level step
    // that a single undo() takes back.
    undo.closeOpenGroups();
    undo.beginUndoGrouping();
    applyPerson(person, copy, state);
    Filter filter;
    filter.suppressCountry = m_suppressCountryField;
    filter.commaDelimited = m_commaDelimited;
    filter.fitAddressPanel = m_fitAddressPanel;
    applyFilter(filter, copy, false, side);
    undo.endUndoGrouping();
    return positionSerialNumber(copy, personIndex, side);
}

// Drops the oldest persons until the limit holds. If the entry to keep is the oldest, it moves to
// the end, so the next round finds another one and the loop ends.
void CAPrintingView::evictMapEntries(int keep)
{
    while (m_mapOrder.size() > kMaxMapEntries) {
        const int oldest = m_mapOrder.first();
        if (oldest == keep) {
            m_mapOrder.move(0, m_mapOrder.size() - 1);
            continue;
        }
        m_mapOrder.removeFirst();
        m_documentMap.erase(oldest);
    }
}

// The preparer is destroyed before the copy is unmerged. Calling this again is harmless: the
// second call finds no preparer and no live person.
void CAPrintingView::releaseAppliedPerson()
{
    m_preparer.reset();
    releaseLivePerson(false);
}

void CAPrintingView::releaseLivePerson(bool anotherFollows)
{
    if (m_livePerson < 0) {
        return;
    }
    m_livePerson = -1;
    m_liveSide = -1;
    // The live image draws from the copy, so it is dropped before the copy is unmerged; later it
    // would show another person's label.
    m_liveEntry = {};
    if (m_copy) {
        unmerge(*m_copy, m_merge, anotherFollows);
    }
}

void CAPrintingView::undoMerge(CADocument &copy)
{
    UndoManager &undo = copy.undoManager();
    undo.closeOpenGroups();
    // A merge that changed nothing undoable leaves no step. Clearing all actions afterwards keeps
    // the history from growing with each person and leaves nothing older for the next undo to
    // reach.
    if (undo.canUndo()) {
        undo.undo();
    }
    undo.removeAllActions();
}

// Looks first at the live entry, then at the map, and then renders: by a page writer, by a
// prepared side, or on this thread when the workers have none. The answered pointer is borrowed: a
// live entry lasts until the person or side changes, a map entry until it is evicted or the map is
// cleared.
const CAPrintingView::DocumentMapEntry *CAPrintingView::getDocumentDictionary(int personIndex,
                                                                              int side)
{
    if (drawsLive() && m_livePerson == personIndex && m_liveSide == side &&
        m_liveEntry.image(side)) {
        return &m_liveEntry;
    }
    auto found = m_documentMap.find(personIndex);
    if (found != m_documentMap.end() && found->second.image(side)) {
        return &found->second;
    }
    if (m_personList.isEmpty()) {
        m_usePrintList = false;
    }
    if (!m_copy) {
        return found != m_documentMap.end() ? &found->second : nullptr;
    }
    if (m_writerLabels && drawsLive()) {
        return deferredSide(personIndex, side);
    }
    if (m_preparer && drawsLive()) {
        if (const DocumentMapEntry *prepared = takePreparedSide(personIndex, side)) {
            return prepared;
        }
    }
    const std::optional<Person> person = personFor(personIndex);
    // The previous person must be undone before the new merge opens its group. Passing on whether
    // a person follows lets unmerge() leave the put-back to that merge.
    releaseLivePerson(person.has_value());
    CADocument &copy = *m_copy;
    // The maximum is kept because persons may be rendered again: after person 4 has brought the
    // count to 5 on a one-sided job, drawing person 0 again answers 1 and must not lower it.
    m_serialHighWater =
        std::max(m_serialHighWater, mergeForSide(copy, m_merge, person, personIndex, side));
    ++m_renderedImages;
    if (drawsLive()) {
        // The person stays applied while its labels are drawn; the next person, another side
        // or the end of the run undoes it.
        const QSizeF size = renderedSideSize(copy, side);
        // m_livePerson is not set yet, so no later release would undo this merge; it has to be
        // undone here.
        if (size.isEmpty()) {
            unmerge(copy, m_merge, false);
            return nullptr;
        }
        m_livePerson = personIndex;
        m_liveSide = side;
        const float resolution = m_resolution;
        // Nothing is drawn yet. The function reads the copy when the image is painted, so it is
        // valid only while this view exists and this person and side stay applied.
        CAImageEx image([this, side, resolution, personIndex](QPainter *painter) {
            if (m_copy) {
                drawSide(painter, *m_copy, resolution, side);
                noteDrawnSide(*m_copy, personIndex, side);
            }
        }, size);
        (side != 0 ? m_liveEntry.previewBack : m_liveEntry.previewFront) = std::move(image);
        return &m_liveEntry;
    }
    CAImageEx image = imageForDocument(copy, previewMode() || m_vectorPrinting, m_resolution, side);
    noteDrawnSide(copy, personIndex, side);
    // The copy is restored before the image is checked, so a failed render leaves no person behind
    // either.
    unmerge(copy, m_merge, false);
    if (image.isNull()) {
        return nullptr;
    }
    // A person's other side, if already rendered, stays in the same entry. Moving the index to the
    // end of the order makes the person the most recent again.
    DocumentMapEntry &entry = m_documentMap[personIndex];
    (side != 0 ? entry.previewBack : entry.previewFront) = std::move(image);
    m_mapOrder.removeAll(personIndex);
    m_mapOrder.append(personIndex);
    evictMapEntries(personIndex);
    return &m_documentMap[personIndex];
}

// Neighbouring labels share the gap between them, so each may use half of it. In a grid the
// smaller gap decides: gaps of 9 and 0 give 0. With a single row or column the larger one does:
// gaps of 0 and 12 give 6.
double CAPrintingView::bleedForDocument(const CADocument &document) const
{
    const CFTCoreDoc *core = document.ftDocument();
    if (!core) {
        return 0.0;
    }
    const CFTADocument *app = document.appDocument();
    if (app && app->isLabelRoll() && (core->mColumns <= 0 || core->mRows <= 0)) {
        return kRollBleed;
    }
    const double h = std::max(0.0, finiteOrZeroPrintingView(core->mHSpace));
    const double v = std::max(0.0, finiteOrZeroPrintingView(core->mVSpace));
    if (core->mColumns == 1 || core->mRows == 1) {
        return std::max(h, v) / 2.0;
    }
    return std::min(h, v) / 2.0;
}

QSizeF CAPrintingView::renderedSideSize(const CADocument &document, int side) const
{
    const CFTCoreDoc *core = document.ftDocument();
    if (!core || side < 0 || side >= int(core->getSidesCount(false))) {
        return {};
    }
    const double width = core->getDocumentSizeX(side, false);
    const double height = core->getDocumentSizeY(side, false);
    // The negated comparisons also reject NaN, which would pass a plain test for zero or less.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height)) {
        return {};
    }
    const double bleed = bleedForDocument(document);
    // The bleed is added on both sides of each dimension: a 100 by 50 label with a bleed of 6
    // gives 112 by 62.
    return QSizeF(width + 2.0 * bleed, height + 2.0 * bleed);
}

void CAPrintingView::drawSide(QPainter *painter, const CADocument &document, float resolution,
                              int side) const
{
    const CFTCoreDoc *core = document.ftDocument();
    const QSizeF size = renderedSideSize(document, side);
    if (!core || size.isEmpty()) {
        return;
    }
    const double bleed = bleedForDocument(document);
    // The clip is given in label coordinates, where the bleed starts at a negative offset, while
    // the renderer's rectangle starts at (0, 0) and is told the bleed separately.
    const CDDBezierPath clip = document.documentSurfacePathForRect(
        QRectF(QPointF(-bleed, -bleed), size));
    const CFTADocument *app = document.appDocument();
    CDDDrawer drawer(false);
    drawer.mdScale = resolution / 72.0;
    drawer.mbMergeRendering = true;
    CCPageRenderingView renderer(QRectF(QPointF(0, 0), size), core, bleed, false, 0, &clip,
                                 app && app->isFIMBarcodeAllow(), &drawer);
    // Sides count from 0 and the renderer's pages from 1, so the front is page 1 and the back page
    // 2.
    renderer.rectForPage(side + 1);
    // Start from a fresh painter's state, as a recording would.
    painter->save();
    painter->setPen(QPen());
    painter->setBrush(Qt::NoBrush);
    painter->setFont(QFont());
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setRenderHint(QPainter::Antialiasing, true);
    renderer.drawRect(painter);
    painter->restore();
}

CAImageEx CAPrintingView::imageForDocument(CADocument &document, bool vectorPrinting,
                                           float resolution, int side) const
{
    const QSizeF size = renderedSideSize(document, side);
    if (size.isEmpty()) {
        return {};
    }
    if (vectorPrinting) {
        QPicture picture;
        QPainter painter;
        if (!painter.begin(&picture)) {
            return {};
        }
        drawSide(&painter, document, resolution, side);
        // The recording is complete only once the painter has ended, so the image is built after
        // this.
        painter.end();
        return CAImageEx(picture, size);
    }
    const double k = resolution / 72.0;
    // Rounding up keeps a partly covered last pixel row or column. A side of 180 by 72 points at
    // 600 dpi becomes 1500 by 600 pixels.
    const QSize pixels(int(std::ceil(size.width() * k)), int(std::ceil(size.height() * k)));
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    // Qt answers a null bitmap when the size is invalid or the memory cannot be had; the caller
    // then gets a null image.
    if (bitmap.isNull()) {
        return {};
    }
    // Qt counts dots per metre, and an inch is 0.0254 m: 600 dpi becomes 23622.
    bitmap.setDotsPerMeterX(int(std::lround(resolution / 0.0254)));
    bitmap.setDotsPerMeterY(int(std::lround(resolution / 0.0254)));
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.scale(k, k);
    drawSide(&painter, document, resolution, side);
    painter.end();
    return CAImageEx(bitmap, size);
}

CAImageEx CAPrintingView::cachedImageForDocument(CADocument &document, int personIndex,
                                                 int documentIndex, bool vectorImage, bool cache,
                                                 int side)
{
    if (personIndex == -1 && documentIndex == -1) {
        return imageForDocument(document, m_vectorPrinting, m_resolution, side);
    }
    // The key holds the document's address, not its content or the resolution, so the cache must
    // be cleared when either changes. A single index of -1 becomes the largest unsigned value and
    // still makes a key of its own.
    const DocMapPreviewType key{&document, unsigned(personIndex), unsigned(documentIndex),
                                vectorImage, side};
    const auto found = m_docMapPreview.find(key);
    if (found != m_docMapPreview.end() &&
        !hasOneCodeBarcode(sideObjects(document.ftDocument(), side))) {
        return found->second;
    }
    CAImageEx image = imageForDocument(document, vectorImage, m_resolution, side);
    if (cache && !image.isNull()) {
        m_docMapPreview.insert_or_assign(key, image);
    }
    return image;
}

QVariantMap CAPrintingView::sharedDocumentFilter()
{
    return {{kSuppressCountryField, CAEnvironment::isSuppressCountryField()},
            {kCommaDelimited,
             UserDefaults::shared().boolean(QStringLiteral("FTCommaDelimitedAddress"), true)}};
}

QVariantMap CAPrintingView::currentDocumentFilter() const
{
    return {{kSuppressCountryField, m_suppressCountryField},
            {kCommaDelimited, m_commaDelimited},
            {kFitAddressPanel, m_fitAddressPanel}};
}

QRectF CAPrintingView::rectForPage(int)
{
    return m_bounds;
}

QPointF CAPrintingView::locationOfPrintRect(const QRectF &) const
{
    return {0.0, 0.0};
}

PropertyList CAPrintingView::calibrationSettings() const
{
    if (calibrationMode()) {
        return {};
    }
    const PropertyList entry =
        CAEnvironment::getCalibrationSettingsForPrinter(m_printInfo.printerName);
    // An entry that is not a dictionary counts as no calibration, so callers meet either a
    // dictionary or a null list.
    return entry.isDictionary() ? entry : PropertyList();
}

// Text is read with a decimal point whatever the system's locale: " 1.5 " gives 1.5, while "1,5"
// cannot be read and gives 0. Text such as "inf" does parse, which is why the result is still
// checked for being finite.
double CAPrintingView::calibrationNumber(const PropertyList &entry, const QString &key)
{
    const PropertyList value = entry.value(key);
    if (value.type() == PropertyList::Type::String) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? finiteOrZeroPrintingView(number) : 0.0;
    }
    return finiteOrZeroPrintingView(value.toReal());
}

void CAPrintingView::drawLabelImage(QPainter *painter, const CAImageEx &image, const QRectF &rect,
                                    bool quarterTurn)
{
    // A live image clips itself to the label's shape, which lies inside the rectangle; another
    // clip would only be written into the output again.
    const bool clip = !image.isLive();
    painter->save();
    if (quarterTurn) {
        // The origin moves right by the height because the clockwise turn makes the label's height
        // run leftwards. A rectangle at (10, 20) of 100 by 50 starts at (60, 20) and covers x from
        // 10 to 60 and y from 20 to 120.
        painter->translate(rect.x() + rect.height(), rect.y());
        painter->rotate(90.0);
        const QRectF turned(0.0, 0.0, rect.width(), rect.height());
        if (clip) {
            painter->setClipRect(turned, Qt::IntersectClip);
        }
        image.drawInRect(painter, turned);
    } else {
        if (clip) {
            painter->setClipRect(rect, Qt::IntersectClip);
        }
        image.drawInRect(painter, rect);
    }
    painter->restore();
}

std::unique_ptr<CDDDrawer> CAPrintingView::makeCounterDrawer(QPainter *painter)
{
    auto drawer = std::make_unique<CDDDrawer>(painter, false);
    drawer->mdScale = kCounterScale;
    return drawer;
}

} // namespace lw
