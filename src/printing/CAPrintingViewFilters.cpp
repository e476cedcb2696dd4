// The per-record address filters of the print views: the country line, the comma delimiters and
// fitting the recipient's address block into the label; and what a printed label showed that a
// run warns about.

#include "CAPrintingView.h"

#include "AddressPlacement.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTAddressText.h"
#include "FTHelpers.h"
#include "PersonFieldAccess.h"
#include "PersonName.h"
#include "Strings.h"
#include "TextCategory.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <limits>

namespace lw {

namespace {

// addressBlock compares this ID before it casts, so an object with another ID is not treated as an
// address block whatever its C++ type.
constexpr int kAddressBlockClassID = 7;
constexpr double kSmallestFontSize = 4.0;
// Mode that applyFilter sets on the country line to hide it. A line already in this mode is left
// alone and gets no undo step.
constexpr fieldMode kHiddenFieldMode = 0;
constexpr int kPostalBarcodeClassIDPrintingViewFilters = 8;
// Points a block may pass the label's edge before a run warns: rounding, not a design.
constexpr double kEdgeTolerance = 0.5;

// Gives null for a null object, another class ID or a failed cast, so entries of a component list
// can be passed in unchecked.
CFTAAddressPanel *addressBlock(CFTComponent *object)
{
    if (!object || object->getClassID() != kAddressBlockClassID) {
        return nullptr;
    }
    return dynamic_cast<CFTAAddressPanel *>(object);
}

// The country code of the person's country for the address type, or the default.
QString countryOf(const Person *person, std::optional<addressType> type, const QString &fallback)
{
    if (!person || !type) {
        return fallback;
    }
    const QString text = stringForPersonCategory(person, *type, textCategoryCountry, true);
    // Country text that yields no code falls back just like missing text. A sender without a
    // country therefore matches a recipient whose country is the default one.
    const QString code = text.isEmpty() ? QString() : CAEnvironment::getCountryCodeFromString(text);
    return code.isEmpty() ? fallback : code;
}

// Without a font the size is 0.0, which fitBlock takes as having reached the smallest size, so its
// loops end after one step instead of running on.
double fontSizeOf(const CFTComponent &object)
{
    bool mixed = false;
    const std::optional<QFont> font = object.GetFont(&mixed);
    return font ? font->pointSizeF() : 0.0;
}

// The block's extents with its anchored edges replaced: left, right, top, bottom.
struct Extents {
    // Index 0 is the left or top edge, index 1 the right or bottom one. replaceAnchored and fits
    // index both lists unchecked, so they may be used only after readExtents has returned true.
    QList<float> x;
    QList<float> y;
};

// Lays the block out again before reading, so the extents match its current font size and origin;
// the call changes the block. On false the lists do not hold two values each and must not be
// indexed.
bool readExtents(CFTAAddressPanel &block, Extents &out)
{
    block.ExpandByText();
    block.updateFormat();
    out.x = block.getXSnapArrayFrom();
    out.y = block.getYSnapArrayFrom();
    return out.x.size() == 2 && out.y.size() == 2;
}

// An edge counts as anchored when it stays in place while the font grows by a point; fitBlock
// finds this out by trying. Shrinking cannot move such an edge.
struct Anchors {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
};

// Puts each anchored edge at a coordinate that passes fits, so that only edges the font size can
// move decide the result. On a label 200 points wide an anchored right edge becomes 199, which is
// below the excluded border at 200. Left at its real place, an anchored edge on the border would
// keep the block shrinking down to the smallest size.
void replaceAnchored(Extents &e, const Anchors &a, double width, double height)
{
    if (a.left) {
        e.x[0] = 0.0f;
    }
    if (a.right) {
        e.x[1] = float(width - 1.0);
    }
    if (a.top) {
        e.y[0] = 0.0f;
    }
    if (a.bottom) {
        e.y[1] = float(height - 1.0);
    }
}

bool fits(const Extents &e, const QRectF &label)
{
    // Points on the right and bottom borders lie outside.
    const auto inside = [&label](double x, double y) {
        return x >= label.left() && x < label.right() && y >= label.top() && y < label.bottom();
    };
    return inside(e.x[0], e.y[0]) && inside(e.x[0], e.y[1]) && inside(e.x[1], e.y[0]) &&
           inside(e.x[1], e.y[1]);
}

// An edge that stays where it is while the text grows cannot be brought onto the label by
// shrinking: where it lies past the label, the block moves inside as a new block would, and
// its first lines print.
bool moveAnchoredEdgesInside(CFTAAddressPanel &block, const QRectF &label, const Anchors &anchors,
                             Extents &extents, UndoManager &undo)
{
    const QRectF rect(QPointF(extents.x[0], extents.y[0]), QPointF(extents.x[1], extents.y[1]));
    const QRectF inside = AddressPlacement::keptInside(
        rect, AddressPlacement::insideRect(label.size()));
    // Only an anchored edge past its own side of the label asks for a move. A free edge that
    // sticks out is left to the shrinking in fitBlock.
    const bool outsideX = (anchors.left && rect.left() < label.left()) ||
                          (anchors.right && rect.right() > label.right());
    const bool outsideY = (anchors.top && rect.top() < label.top()) ||
                          (anchors.bottom && rect.bottom() > label.bottom());
    // The axes are handled apart: keptInside may shift the rectangle both ways, but an axis
    // without an offending anchored edge keeps its position.
    const double dx = outsideX ? inside.x() - rect.x() : 0.0;
    const double dy = outsideY ? inside.y() - rect.y() : 0.0;
    if (dx == 0.0 && dy == 0.0) {
        return true;
    }
    // The old origin is captured by value before the move, while the block is captured by
    // reference and so has to outlive the undo step.
    const double x = block.GetOriginX();
    const double y = block.GetOriginY();
    undo.registerUndo(&block, [&block, x, y] {
        block.SetOrigin(x, y);
        block.ExpandByText();
        block.updateFormat();
    });
    block.SetOrigin(x + dx, y + dy);
    // The move made the caller's extents stale, so they are read again. A failed reading returns
    // false and fitBlock gives up before using them.
    return readExtents(block, extents);
}

// Shrinks the block by whole points until it fits, grows it back by 0.2 while it fits and
// shrinks it by 0.1 until it fits again; never below 4 points.
void fitBlock(CFTAAddressPanel &block, const QRectF &label, UndoManager &undo)
{
    Extents extents;
    if (!readExtents(block, extents)) {
        return;
    }
    // Read before the trial growth below, so undo can restore an absolute size rather than reverse
    // a series of small steps.
    const double originalSize = fontSizeOf(block);
    // Trial growth by one point: edges that keep their coordinate are anchored. If the top stays
    // at 10 while the bottom goes from 60 to 64, the top is anchored and the bottom is free. The
    // size is put back and the block laid out again whether or not the reading worked.
    block.ChangeFontSize(1.0);
    Extents grown;
    const bool grownRead = readExtents(block, grown);
    block.ChangeFontSize(-1.0);
    block.ExpandByText();
    block.updateFormat();
    Anchors anchors;
    // Without a second reading no edge counts as anchored, and all four have to fit by shrinking.
    if (grownRead) {
        anchors.left = doublesEqual(grown.x[0], extents.x[0]);
        anchors.right = doublesEqual(grown.x[1], extents.x[1]);
        anchors.top = doublesEqual(grown.y[0], extents.y[0]);
        anchors.bottom = doublesEqual(grown.y[1], extents.y[1]);
    }
    if (!moveAnchoredEdgesInside(block, label, anchors, extents, undo)) {
        return;
    }
    replaceAnchored(extents, anchors, label.width(), label.height());
    // A block that fits by now keeps its font size and needs no undo step for it.
    if (fits(extents, label)) {
        return;
    }
    // Registered before the first step, so each early return in the loops below leaves a size that
    // undo can restore.
    undo.registerUndo(&block, [&block, originalSize] {
        block.SetFontSize(originalSize);
        block.ExpandByText();
        block.updateFormat();
    });
    // Coarse, then fine. If a 12 point block fits up to 10.55 points, the first pass goes 11, 10
    // and stops; the second goes 10.2, 10.4, 10.6 and stops because 10.6 no longer fits; the third
    // goes to 10.5, which fits.
    for (const double step : {-1.0, 0.2, -0.1}) {
        for (;;) {
            const bool fitting = fits(extents, label);
            // A negative step runs while the block does not fit, a positive one while it does, so
            // each pass ends at the first size on the other side of the limit.
            const bool apply = (!fitting && step < 0.0) || (fitting && step >= 0.0);
            if (!apply) {
                break;
            }
            block.ChangeFontSize(step);
            if (!readExtents(block, extents)) {
                return;
            }
            // The new reading brought back the real anchored edges, so they have to be replaced
            // again before the next fits.
            replaceAnchored(extents, anchors, label.width(), label.height());
            // Leaves the whole function, not just this pass: a block that reaches the smallest
            // size is not grown back and may still be too large for the label.
            if (fontSizeOf(block) <= kSmallestFontSize) {
                return;
            }
        }
    }
}

// The postal barcode an object shows: itself, or an address block's member.
CFTABarcode *shownPostalBarcode(CFTComponent *object)
{
    // The object must not be null here; sideNotes skips null entries before it calls.
    if (object->getClassID() == kPostalBarcodeClassIDPrintingViewFilters) {
        return dynamic_cast<CFTABarcode *>(object);
    }
    CFTAAddressPanel *block = addressBlock(object);
    if (!block) {
        return nullptr;
    }
    // The cast gives null when the member found is not a postal barcode, and callers read null as
    // no barcode to check.
    return dynamic_cast<CFTABarcode *>(block->GetObjectForTextCategory(CFTABarcode::kTextCategory));
}

// Whether the block's address lines, as last laid out for drawing, pass an edge of the label.
// The postal barcode is not an address line: its width is its own matter.
bool linesRunPastLabel(const CFTAAddressPanel &block, double width, double height)
{
    // The bounds start inverted so that the first counted field sets all four. If no field counts,
    // left stays greater than right, and the test after the loop reports nothing past the label.
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (int i = 0; i < block.memberCount(); ++i) {
        const auto *field = dynamic_cast<const CFTAddressText *>(block.memberAt(i));
        // The cast drops members that are not address text. Disabled and empty fields are skipped
        // too, since their boxes would widen the bounds without showing a line.
        if (!field || !field->isEnabled(false) || field->GetTextData().isEmpty()) {
            continue;
        }
        left = std::min(left, field->GetOriginX());
        top = std::min(top, field->GetOriginY());
        right = std::max(right, field->GetOriginX() + field->GetSizeX());
        bottom = std::max(bottom, field->GetOriginY() + field->GetSizeY());
    }
    if (left > right) {
        return false;
    }
    // The lines turn with the block, so the centre is that of the whole block and not that of the
    // lines' bounds.
    const double cx = block.GetOriginX() + block.GetSizeX() / 2.0;
    const double cy = block.GetOriginY() + block.GetSizeY() / 2.0;
    // The two arrays pair up by index as corners: top left, top right, bottom right, bottom left.
    // Testing corners is enough, because a rectangle whose four corners lie within the limits lies
    // within them entirely, at any angle.
    std::array<double, 4> xs{left, right, right, left};
    std::array<double, 4> ys{top, top, bottom, bottom};
    for (size_t i = 0; i < xs.size(); ++i) {
        if (block.GetAngle() != 0.0) {
            rotatePoint(&xs[i], &ys[i], block.GetAngle(), cx, cy);
        }
        // With a width of 200, a corner at 200.4 still passes and one at 200.6 is reported.
        if (xs[i] < -kEdgeTolerance || ys[i] < -kEdgeTolerance || xs[i] > width + kEdgeTolerance ||
            ys[i] > height + kEdgeTolerance) {
            return true;
        }
    }
    return false;
}

// Whether the postal bars an object prints pass an edge of the label. Bars on a turned object
// are measured by their turned corners.
bool barsRunPastLabel(const CFTComponent &object, CFTABarcode &postal, double width,
                      double height)
{
    const std::optional<QRectF> bars = postal.printedBarsRect();
    if (!bars || bars->isEmpty()) {
        return false;
    }
    // For a barcode inside an address block, object is the block, so the bars are turned about the
    // block's centre and not their own.
    const double cx = object.GetOriginX() + object.GetSizeX() / 2.0;
    const double cy = object.GetOriginY() + object.GetSizeY() / 2.0;
    std::array<double, 4> xs{bars->left(), bars->right(), bars->right(), bars->left()};
    std::array<double, 4> ys{bars->top(), bars->top(), bars->bottom(), bars->bottom()};
    for (size_t i = 0; i < xs.size(); ++i) {
        if (object.GetAngle() != 0.0) {
            rotatePoint(&xs[i], &ys[i], object.GetAngle(), cx, cy);
        }
        if (xs[i] < -kEdgeTolerance || ys[i] < -kEdgeTolerance || xs[i] > width + kEdgeTolerance ||
            ys[i] > height + kEdgeTolerance) {
            return true;
        }
    }
    return false;
}

} // namespace

// drawnSideNotes returns empty notes outside printing mode, so drawing in another mode adds
// nothing to the run's record.
void CAPrintingView::noteDrawnSide(const CADocument &document, int personIndex, int side)
{
    noteSide(personIndex, drawnSideNotes(document, side));
}

// Only adds to the record, so what one side of a label showed stays noted when the other side
// shows nothing. Bars outside an address block are not recorded here; labelsCrossingEdges does
// count them.
void CAPrintingView::noteSide(int personIndex, const SideNotes &notes)
{
    if (notes.runsPastLabel) {
        m_runningPastLabel.insert(personIndex);
    }
    if (notes.withoutPostalBars) {
        m_withoutPostalBars.insert(personIndex);
    }
    if (notes.withoutZipForBars) {
        m_withoutZipForBars.insert(personIndex);
    }
    if (notes.barsPastLabel) {
        m_barsPastLabel.insert(personIndex);
    }
    for (const int part : notes.partsWithoutPlace) {
        m_partsWithoutPlace[part].insert(personIndex);
    }
}

CAPrintingView::SideNotes CAPrintingView::drawnSideNotes(const CADocument &document,
                                                         int side) const
{
    if (m_viewMode != kModePrinting) {
        return {};
    }
    return sideNotes(document, side);
}

// Measures the positions the last layout left behind, so the side must have been drawn or laid out
// for output with the person merged in. labelsCrossingEdges calls layOutForOutput for that reason.
CAPrintingView::SideNotes CAPrintingView::sideNotes(const CADocument &document, int side) const
{
    SideNotes notes;
    const CFTCoreDoc *core = document.ftDocument();
    if (!core) {
        return notes;
    }
    const double width = core->getDocumentSizeX(side, false);
    const double height = core->getDocumentSizeY(side, false);
    for (const bool background : {false, true}) {
        for (CFTComponent *object : core->GetComponents(side, background, false)) {
            if (!object) {
                continue;
            }
            const CFTAAddressPanel *block = addressBlock(object);
            // Only a filled recipient block is measured, and only with fitting off; with it on,
            // fitBlock deals with the size.
            if (block && !m_fitAddressPanel && block->GetToFrom() && !block->isEmpty() &&
                linesRunPastLabel(*block, width, height)) {
                notes.runsPastLabel = true;
            }
            // Stays null for other objects and for sender blocks, which makes the loop over the
            // address parts do nothing. A person also implies a block, so the loop uses block
            // without testing it again.
            const Person *person = block && block->GetToFrom() ? document.currentPerson(true)
                                                               : nullptr;
            for (const textCategory part : {textCategoryStreet, textCategoryCity,
                                            textCategoryState, textCategoryZIP}) {
                // A part is noted when the person has text for it but the block's format has no
                // key for it. A state on record with a format of only street, city and ZIP is
                // noted as a state without a place; blank text is not.
                if (person && block->getFormat() && !block->getFormat()->containKey(part) &&
                    !stringForPersonCategory(person, block->GetAddressType(), part, true)
                         .trimmed()
                         .isEmpty()) {
                    notes.partsWithoutPlace.insert(part);
                }
            }
            CFTABarcode *postal = shownPostalBarcode(object);
            // Hiding can also come from the block, so the barcode's own enabled flag is not enough
            // for a member barcode.
            if (postal && postal->isEnabled() && !(block && block->isBarcodeHidden())) {
                if (barsRunPastLabel(*object, *postal, width, height)) {
                    (block ? notes.barsPastLabel : notes.looseBarsPastLabel) = true;
                }
            }
            if (postal && postal->isEnabled() && !(block && block->isBarcodeHidden()) &&
                postal->getBarcodeType() != BarcodeTypeNone && postal->zipText().isEmpty() &&
                document.currentPerson(true)) {
                // Left out rather than printed as bars that carry no address.
                notes.withoutZipForBars = true;
            }
            if (postal && postal->getBarcodeType() == BarcodeTypeCPC && postal->isEnabled() &&
                !postal->zipText().isEmpty()) {
                // Drawing cached the bars; none means the encoder refused the address.
                postal->CacheCodeBars();
                if (postal->codeBarCount() == 0) {
                    notes.withoutPostalBars = true;
                }
            }
        }
    }
    return notes;
}

// Falls back from the composed name to the organization and then to a fixed text. simplified()
// reduces a value of nothing but spaces to an empty one, so such a name does not stop the search.
// An index without a person gets the fixed text too.
QString CAPrintingView::personName(int personIndex) const
{
    const std::optional<Person> person = personFor(personIndex);
    if (person) {
        const QString name = composedPersonName(person->stringValue(kABFirstNameProperty),
                                                person->stringValue(kABLastNameProperty))
                                 .simplified();
        if (!name.isEmpty()) {
            return name;
        }
        const QString company = person->stringValue(kABOrganizationProperty).simplified();
        if (!company.isEmpty()) {
            return company;
        }
    }
    return Strings::vm(QStringLiteral("No Name"));
}

// A trial run on a private copy: each person is merged into each side to be printed, laid out,
// measured and unmerged again. Nothing is added to the sets that noteSide fills.
CAPrintingView::EdgeCrossings CAPrintingView::labelsCrossingEdges() const
{
    EdgeCrossings found;
    if (m_copyData.isEmpty()) {
        return found;
    }
    QString error;
    const std::unique_ptr<CADocument> copy =
        makePrintCopy(m_copyData, m_copyType, m_senderPerson, m_documentPerson, &error);
    // Empty findings also result when there is no copy to measure, so they do not prove that the
    // labels fit.
    if (!copy) {
        return found;
    }
    copy->ftDocument()->setRunClock(m_runClock);
    QList<int> sides;
    const CFTCoreDoc *core = copy->ftDocument();
    // Index 0 is the front and 1 the back. The back counts only if the document has one and it is
    // not empty; printing just the back of a one-sided document leaves no sides, and the loops
    // find nothing.
    if (m_printSide != kSideBack) {
        sides.append(0);
    }
    if (m_printSide != kSideFront && core->getSidesCount(false) > 1 && !core->isEmpty(1)) {
        sides.append(1);
    }
    MergeState state;
    // Without the print list there is a single pass, with index 0.
    const int persons = m_usePrintList ? peopleCount() : 1;
    for (int i = 0; i < persons; ++i) {
        const std::optional<Person> person = personFor(i);
        for (qsizetype s = 0; s < sides.size(); ++s) {
            mergeForSide(*copy, state, person, i, sides.at(s));
            for (const bool background : {false, true}) {
                for (CFTComponent *object : core->GetComponents(sides.at(s), background, false)) {
                    if (CFTAAddressPanel *block = addressBlock(object)) {
                        // Has to come after the merge and before sideNotes, which would otherwise
                        // measure the positions of an earlier layout.
                        block->layOutForOutput();
                    }
                }
            }
            const SideNotes notes = sideNotes(*copy, sides.at(s));
            if (notes.runsPastLabel) {
                found.lines.insert(i);
            }
            if (notes.barsPastLabel || notes.looseBarsPastLabel) {
                found.bars.insert(i);
            }
            for (const int part : notes.partsWithoutPlace) {
                found.partsWithoutPlace[part].insert(i);
            }
            // The last argument tells whether another merge follows. With two persons and two
            // sides it is true three times and false after the second person's second side.
            unmerge(*copy, state, i + 1 < persons || s + 1 < sides.size());
        }
    }
    return found;
}

// Translates between the keyed map and applyFilter, which does the work. A result key is present
// only if there is something to report, so callers have to treat a missing key as not done.
QVariantMap CAPrintingView::processFilter(const QVariantMap &filter, CADocument &document,
                                          bool checkFilterOnly, int side) const
{
    Filter flags;
    flags.suppressCountry = filter.value(kSuppressCountryField).toBool();
    // A missing key is not the same as false: missing leaves the delimiters alone, while false
    // still runs the delimiter rules with commas off.
    if (filter.contains(kCommaDelimited)) {
        flags.commaDelimited = filter.value(kCommaDelimited).toBool();
    }
    flags.fitAddressPanel = filter.value(kFitAddressPanel).toBool();
    flags.alreadyDelimited = filter.value(kDidCommaDelimited).toBool();
    const FilterResult done = applyFilter(flags, document, checkFilterOnly, side);
    QVariantMap result;
    if (done.didSuppressCountry) {
        result.insert(kDidSuppressCountryField, true);
    }
    if (done.didCommaDelimited) {
        result.insert(kDidCommaDelimited, *done.didCommaDelimited);
    }
    if (done.requestProcessOriginal) {
        result.insert(kRequestProcessOriginal, true);
    }
    return result;
}

// Hiding the country line, moving a block and changing its font size each register an undo step
// with the document; the delimiter updates register none here. checkFilterOnly holds back only the
// hiding of the country line.
CAPrintingView::FilterResult CAPrintingView::applyFilter(const Filter &filter,
                                                         CADocument &document,
                                                         bool checkFilterOnly, int side) const
{
    FilterResult result;
    const CFTCoreDoc *core = document.ftDocument();
    if (!core) {
        return result;
    }
    const bool suppress = filter.suppressCountry;
    const bool commaPresent = filter.commaDelimited.has_value();
    const bool comma = filter.commaDelimited.value_or(false);
    const bool fit = filter.fitAddressPanel;
    // The side being rendered: its foreground objects, then its background objects.
    CFTComponent::ComponentList objects = core->GetComponents(side, false, false);
    // The component list is copied before the background is appended, so the document's own
    // foreground list does not grow.
    const auto &background = core->GetComponents(side, true, false);
    objects.insert(objects.end(), background.begin(), background.end());

    std::optional<addressType> senderType;
    std::optional<addressType> recipientType;
    for (CFTComponent *object : objects) {
        if (senderType && recipientType) {
            break;
        }
        if (!object || object->getClassID() != kAddressBlockClassID) {
            continue;
        }
        // The first block of each kind decides the address type; later sender or recipient blocks
        // do not change the comparison of countries.
        std::optional<addressType> &type = object->GetToFrom() ? recipientType : senderType;
        if (!type) {
            type = object->GetAddressType();
        }
    }
    if (!suppress && !commaPresent && !fit) {
        return result;
    }
    // The countries matter only to the country line.
    bool sameCountry = false;
    if (suppress) {
        const QString defaultCountry = CAEnvironment::defaultCountry();
        sameCountry = countryOf(document.currentPerson(false), senderType, defaultCountry) ==
                      countryOf(document.currentPerson(true), recipientType, defaultCountry);
    }
    const bool alreadyDelimited = filter.alreadyDelimited;
    bool delimited = false;
    UndoManager &undo = document.undoManager();
    const QRectF label(0.0, 0.0, core->getDocumentSizeX(side, false),
                       core->getDocumentSizeY(side, false));
    for (CFTComponent *object : objects) {
        if (!object) {
            continue;
        }
        CFTAAddressPanel *block = addressBlock(object);
        if (suppress && sameCountry && block) {
            if (!checkFilterOnly) {
                const fieldMode previous = block->getMode(textCategoryCountry);
                if (previous != kHiddenFieldMode) {
                    undo.registerUndo(block, [block, previous] {
                        block->setMode(textCategoryCountry, previous);
                    });
                    block->setMode(textCategoryCountry, kHiddenFieldMode);
                }
            }
            // Reported in a check as well, and also when the line was already hidden: it says that
            // the rule applies, not that something changed.
            result.didSuppressCountry = true;
        }
        if (commaPresent) {
            // Lines already delimited are not processed a second time. The caller is asked to
            // start from the original, and the filter ends at the first object, before any
            // fitting.
            if (alreadyDelimited) {
                result.requestProcessOriginal = true;
                return result;
            }
            // Every object gets both rules, also after an earlier one changed a line.
            bool commas = false;
            if (block) {
                commas = block->updateDelimiterRules(comma);
            } else {
                // The first result is stored so that both updates run. Joined directly with ||, a
                // true from the first would skip the second.
                const bool rules = object->updateFormatRules();
                commas = object->updatePhoneticRules(comma) || rules;
            }
            delimited = delimited || commas;
            result.didCommaDelimited = delimited;
        }
        // Fitting comes after the country and delimiter steps because both can change the lines
        // that it measures.
        if (fit && block && block->GetToFrom()) {
            fitBlock(*block, label, undo);
            // Laying the block out to measure it applied the format's delimiters again.
            if (commaPresent) {
                block->updatePhoneticRules(comma);
            }
        }
    }
    return result;
}

} // namespace lw
