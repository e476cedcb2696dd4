// CADocument: copying objects to and from document data, the pasteboard owner side, and the
// geometry edits over several objects or the whole document.
#include "CADocument.h"

#include "CCRenderingView.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "FTComponentsGeometry.h"
#include "FTModelNotifications.h"
#include "Strings.h"

#include <QDebug>
#include <QPainter>

#include <cmath>
#include <exception>

namespace lw {

// Turns objects into pasteboard formats and pictures, and changes their geometry. Rendering starts
// from XML property list data: listObjectsWithData reads it into an OwnedObjects holder,
// jointBounds gives the area covered, and a CCRenderingView draws that area as PDF or into an
// image. The pasteboard methods work from m_cacheOfCompsForPasteBoard, not from the live document.
// The geometry half acts on live objects: setX moves and resizes a selection as one undoable step,
// while the last two methods walk master and normal sides, layer by layer, to shift every object
// or to find one.
const QString CADocument::kProductDocumentType = QStringLiteral("ProductDocumentType");

namespace {

const QString kPdfType = QStringLiteral("application/pdf");
constexpr double kPasteboardImageResolution = 150.0;
constexpr double kPasteboardPdfResolution = 600.0;
// Larger images are refused rather than allocated.
constexpr double kMaxImageSide = 20000.0;

// Objects read for rendering only; destroyed with the holder.
struct OwnedObjects {
    // The pointers are owned, so copying is deleted: two holders of the same list would each
    // delete the same objects.
    CFTComponent::ComponentList list;
    OwnedObjects() = default;
    OwnedObjects(const OwnedObjects &) = delete;
    OwnedObjects &operator=(const OwnedObjects &) = delete;
    ~OwnedObjects()
    {
        for (CFTComponent *object : list) {
            delete object;
        }
    }
};

QRectF jointBounds(const CFTComponent::ComponentList &objects)
{
    const FTRect bounds = FTBoundsOfComponents(objects);
    return QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
}

// A number the caller gave, or nothing for a missing or non-finite one.
std::optional<double> finiteOrNone(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// A scale factor from `current` to `target`; 1 where none can be formed.
double scaleFactor(double target, double current)
{
    // The quotient is formed before it is tested. A zero `current` yields infinity or NaN, which
    // the next line turns into 1, as it does a zero or negative target. From 100 to 150 the factor
    // is 1.5.
    const double factor = target / current;
    return current > 0.0 && factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

} // namespace

// Document data
// ------------------------------------------------------------------------------

bool CADocument::listObjectsWithData(const QByteArray &data, CFTComponent::ComponentList *list)
{
    if (!list || data.isEmpty()) {
        return false;
    }
    QString parseError;
    const std::optional<PropertyList> root = PropertyList::fromXml(data, &parseError);
    // A property list that parses but has something other than a dictionary at its root is refused
    // as well; parseError may then be empty in the log.
    if (!root || !root->isDictionary()) {
        qWarning() << "Could not read the objects:" << parseError;
        return false;
    }
    // Exceptions thrown while reading end here, so callers have just the bool to check.
    try {
        const CDDArchive archive(false, kPackageTypeInline, CDDString());
        if (!archive.Attach(*root)) {
            return false;
        }
        return CFTCoreDoc::SerializeComponents(archive, list) != 0;
    } catch (const std::exception &failure) {
        qWarning() << "Could not read the objects:" << failure.what();
        return false;
    }
}

// Pasteboard owner
// ------------------------------------------------------------------------------

QByteArray CADocument::pasteboardDataForType(const QString &type) const
{
    return pasteboardDataForType(m_cacheOfCompsForPasteBoard, type);
}

// The product type hands the stored bytes back without parsing them. PDF is rendered on demand
// from freshly read objects, and an unknown type, empty data or unreadable data gives an empty
// array.
QByteArray CADocument::pasteboardDataForType(const QByteArray &objectsData, const QString &type)
{
    if (objectsData.isEmpty()) {
        return {};
    }
    if (type == kProductDocumentType) {
        return objectsData;
    }
    if (type != kPdfType) {
        return {};
    }
    OwnedObjects objects;
    if (!listObjectsWithData(objectsData, &objects.list) ||
        objects.list.empty()) {
        return {};
    }
    const QRectF bounds = jointBounds(objects.list);
    CDDDrawer drawer(false);
    drawer.mdScale = kPasteboardPdfResolution / 72.0;
    // The view's frame starts at the origin and has the size of the objects' area, while its
    // bounds are set to the area itself, in document coordinates. The rectangle asked for below
    // must be in those same coordinates.
    CCRenderingView view(QRectF(QPointF(0.0, 0.0), bounds.size()), 0.0f, &objects.list, nullptr,
                         nullptr, false, 0, false, 1.0f, &drawer);
    view.setBounds(bounds);
    return view.dataWithPDFInsideRect(bounds);
}

QImage CADocument::pasteboardImage(bool whiteBackground) const
{
    // The holder must outlive the drawing, because the view gets a pointer to the list. An empty
    // list is turned away by imageForComponents.
    OwnedObjects objects;
    if (!listObjectsWithData(m_cacheOfCompsForPasteBoard, &objects.list)) {
        return {};
    }
    return imageForComponents(objects.list, kPasteboardImageResolution, whiteBackground);
}

QImage CADocument::imageForComponents(const CFTComponent::ComponentList &objects, double dpi,
                                      bool whiteBackground)
{
    // Written as a negated comparison so that a NaN resolution is refused along with zero and
    // negative ones.
    if (objects.empty() || !(dpi > 0.0)) {
        return {};
    }
    const QRectF bounds = jointBounds(objects);
    const double scale = dpi / 72.0;
    // Sizes are rounded to whole pixels: an area of 200 by 100 at 150 dpi becomes 416.67 by
    // 208.33, hence 417 by 208.
    const double width = std::round(bounds.width() * scale);
    const double height = std::round(bounds.height() * scale);
    // This has to come before the conversion to int, which is undefined for values out of range.
    // The negated tests also catch NaN.
    if (!(width >= 1.0) || !(height >= 1.0) || width > kMaxImageSide || height > kMaxImageSide) {
        return {};
    }
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    // A new QImage has uninitialised pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed further and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The factors come from the rounded pixel size, not from `scale`, so the area fills the
        // image exactly: 417 / 200 is 2.085 where `scale` is 2.083.
        painter.scale(width / bounds.width(), height / bounds.height());
        // Painter transforms apply to a point in reverse order of these calls: it is first shifted
        // by the area's corner, then scaled, so the corner lands on pixel 0, 0.
        painter.translate(-bounds.topLeft());
        CDDDrawer drawer(false);
        drawer.mdScale = float(scale);
        CCRenderingView view(QRectF(QPointF(0.0, 0.0), bounds.size()), 0.0f, &objects, nullptr,
                             nullptr, false, 0, false, 1.0f, &drawer);
        view.setBounds(bounds);
        view.drawRect(&painter);
        if (whiteBackground) {
            // White behind what is drawn, leaving the drawing as it is.
            painter.resetTransform();
            // DestinationOver puts the white underneath the pixels already there. The transform is
            // reset first because image.rect() is in pixels, not document units.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            painter.fillRect(image.rect(), Qt::white);
        }
    }
    // An inch is 0.0254 metres, so 150 dpi is stored as 5906 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// Geometry of several objects
// ------------------------------------------------------------------------------

void CADocument::setX(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                      std::optional<double> h, bool fixAspectRatio,
                      const CFTComponent::ComponentList &objects, bool withUndo)
{
    // Null entries are dropped first, so the choice between one object and several below counts
    // real objects.
    CFTComponent::ComponentList list;
    for (CFTComponent *object : objects) {
        if (object) {
            list.push_back(object);
        }
    }
    if (list.empty()) {
        return;
    }
    double curX, curY, curW, curH;
    // One object is measured by its own origin and size, several by their joint bounds. The new
    // values are applied by the same split further down, so both must keep using the same measure.
    if (list.size() == 1) {
        curX = list.front()->GetOriginX();
        curY = list.front()->GetOriginY();
        curW = list.front()->GetSizeX();
        curH = list.front()->GetSizeY();
    } else {
        const FTRect bounds = FTBoundsOfComponents(list);
        curX = bounds.origin.x;
        curY = bounds.origin.y;
        curW = bounds.size.width;
        curH = bounds.size.height;
    }
    // A NaN or infinite value counts as not given, and the current value then stays.
    x = finiteOrNone(x);
    y = finiteOrNone(y);
    w = finiteOrNone(w);
    h = finiteOrNone(h);
    const double newX = x.value_or(curX);
    const double newY = y.value_or(curY);
    double newW = w.value_or(curW);
    double newH = h.value_or(curH);

    if (fixAspectRatio) {
        const bool widthChanges = newW != curW;
        const bool heightChanges = newH != curH;
        // The else branch is also reached when neither side changes, where it merely assigns the
        // values already held.
        if ((widthChanges || heightChanges) && curW != 0.0 && curH != 0.0) {
            // When both sides change, the one with the smaller ratio decides, so the result fits
            // inside the requested size. From 200 by 100 to 300 by 300 the ratios are 1.5 and 3,
            // width decides and the height becomes 150.
            const bool byWidth = widthChanges && (!heightChanges || newH / curH > newW / curW);
            if (byWidth) {
                newH = newW * curH / curW;
            } else {
                newW = newH * curW / curH;
            }
            // If the proportion was not kept, the old size stays, though a requested move still
            // goes ahead.
            if (!doublesEqual(newW / newH, curW / curH)) {
                newW = curW;
                newH = curH;
            }
        } else {
            // Without a current extent no proportion can be kept.
            newW = curW;
            newH = curH;
        }
    }

    const bool moves = newX != curX || newY != curY;
    const bool resizes = newW != curW || newH != curH;
    // Leaving here keeps an edit without effect from adding an undo step.
    if (!moves && !resizes) {
        return;
    }

    if (withUndo) {
        // The step calls setX with the former values and withUndo set, so undoing registers the
        // redo in turn. It holds plain pointers, so the objects must live as long as the step
        // does.
        undoManager().registerUndo(this, [this, curX, curY, curW, curH, fixAspectRatio, list] {
            setX(curX, curY, curW, curH, fixAspectRatio, list, true);
        });
        if (moves) {
            undoManager().setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("Move")));
        }
        if (resizes) {
            undoManager().setActionNameOnlyIfEmpty(Strings::cc(QStringLiteral("Change Size")));
        }
    }

    for (CFTComponent *object : list) {
        if (object->isEditing()) {
            object->setEditing(false);
        }
    }

    if (list.size() == 1) {
        list.front()->SetOrigin(newX, newY);
        list.front()->SetSize(newW, newH);
    } else {
        // The move comes first, so that the group's corner is already at newX, newY when that
        // point is handed to the scaling.
        FTTranslatePointsOfComponents(list, newX - curX, newY - curY);
        // A group without extent in one direction, such as a single column of zero width, gets the
        // factor 1 there instead of a division by zero.
        FTScalePointsOfComponents(list, scaleFactor(newW, curW), scaleFactor(newH, curH),
                                  FTPoint{newX, newY});
    }

    updateDocView();
    postFTSelectionOfObjectsChanged(windowController(), NotificationQueue::PostingStyle::ASAP);
}

// The whole document
// ------------------------------------------------------------------------------

void CADocument::setOffsetForAllObjects(const QSizeF &offset)
{
    // Shifts by reading and setting each origin. Unlike setX, this registers no undo step and does
    // not call updateDocView.
    const CFTCoreDoc *document = ftDocument();
    if (!document) {
        return;
    }
    for (const bool master : {true, false}) {
        const int count = int(document->getSidesCount(master));
        for (int side = 0; side < count; ++side) {
            for (const bool background : {true, false}) {
                CFTCoreDoc::ComponentList *list =
                    document->GetComponentsPtr(side, background, master);
                if (!list) {
                    continue;
                }
                for (CFTComponent *object : *list) {
                    if (object) {
                        object->SetOrigin(object->GetOriginX() + offset.width(),
                                          object->GetOriginY() + offset.height());
                    }
                }
            }
        }
    }
}

// Looks for the object by pointer among the objects listed directly on a side: normal sides before
// master sides, foreground before background. The first match wins. Each out parameter may be
// null, and none is written when the object is not found.
bool CADocument::componentLaysOnSide(const CFTComponent *object, int *side, bool *backLayer,
                                     bool *master) const
{
    const CFTCoreDoc *document = ftDocument();
    if (!document || !object) {
        return false;
    }
    for (const bool onMaster : {false, true}) {
        const int count = int(document->getSidesCount(onMaster));
        for (int index = 0; index < count; ++index) {
            for (const bool background : {false, true}) {
                const CFTCoreDoc::ComponentList &list =
                    document->GetComponents(index, background, onMaster);
                // The direction of the search does not affect the answer, since the position
                // within the list is not reported.
                for (auto it = list.rbegin(); it != list.rend(); ++it) {
                    if (*it != object) {
                        continue;
                    }
                    if (side) {
                        *side = index;
                    }
                    if (backLayer) {
                        *backLayer = background;
                    }
                    if (master) {
                        *master = onMaster;
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace lw
