// CCDocView: the canvas as a drop target. Objects, pictures (image data, files, web pictures,
// catalog pictures), text and colours are accepted; a picture dragged over an object that
// shows one picks that object as the drop target (framed while the drag lasts) and the drop
// replaces its picture. Everything a drop makes is one undo step "Insert".
#include "CCDocView.h"

#include "CADocument.h"
#include "CCDocument.h"
#include "CCDropHandler.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "FTComponentsGeometry.h"
#include "FTImageHelpers.h"
#include "Pasteboard.h"
#include "Strings.h"
#include "UndoManager.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>

namespace lw {

namespace {

// The canvas a drag is over now: its drop target is the one pictures frame.
QPointer<CCDocView> &dragCanvas()
{
    static QPointer<CCDocView> canvas;
    return canvas;
}

void installDropTargetFrame()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        CFTPicture::setPickedComponentProvider([]() -> const CFTComponent * {
            const CCDocView *canvas = dragCanvas();
            return canvas ? canvas->pickedComponent() : nullptr;
        });
    }
}

// The joint size of the objects in document data; empty when none can be read.
QSizeF objectsSize(const QByteArray &data)
{
    CFTComponent::ComponentList objects;
    CADocument::listObjectsWithData(data, &objects);
    QSizeF size;
    if (!objects.empty()) {
        const FTRect bounds = FTBoundsOfComponents(objects);
        size = QSizeF(bounds.size.width, bounds.size.height);
    }
    qDeleteAll(objects);
    return size;
}

// A drop on a filled shape fills it; on any other object that takes a picture, replaces it.
struct DropTarget {
    CFTComponent *object = nullptr;
    CFTComponent *shape = nullptr;
    bool isShape = false;
};

DropTarget refined(CFTComponent *target)
{
    if (target && target->getClassID() == kClassIDFilledBasicShape) {
        return {target->GetFTFillingPicture(), target, true};
    }
    return {target, nullptr, false};
}

} // namespace

void CCDocView::setDropHandler(CCDropHandler *handler)
{
    m_dropHandler = handler;
    setAcceptDrops(handler != nullptr);
    installDropTargetFrame();
}

Qt::DropAction CCDocView::dragOperationForDraggingInfo(const QMimeData *data,
                                                       const QPointF &widgetPoint)
{
    if (!data || !m_coreView || !m_dropHandler) {
        return Qt::IgnoreAction;
    }
    const Pasteboard board(data);
    const QPointF p = pagePointForWidgetPoint(widgetPoint);
    bool selected = false;
    CFTComponent *under = m_coreView->TestObject(p.x(), p.y(), selected, false);
    const auto pickTarget = [&] {
        setPickedComponent(under && under->canSetImage() ? under : nullptr);
        return pickedComponent() ? Qt::MoveAction : Qt::CopyAction;
    };
    if (board.color()) {
        // A colour goes only onto an object.
        return under ? Qt::CopyAction : Qt::IgnoreAction;
    }
    if (board.hasFileNames()) {
        // One picture file can go into the object under it; several become new pictures.
        return board.fileNames().size() == 1 ? pickTarget() : Qt::CopyAction;
    }
    if (board.hasImage()) {
        return pickTarget();
    }
    if (board.hasText() || board.hasType(Pasteboard::kObjectsType)) {
        return Qt::CopyAction;
    }
    if (board.hasType(Pasteboard::kDataRefType)) {
        return Qt::LinkAction;
    }
    return Qt::IgnoreAction;
}

bool CCDocView::concludeDragOperation(const QMimeData *data, const QPointF &widgetPoint)
{
    if (!data || !m_coreView || !m_dropHandler) {
        return false;
    }
    CCDropHandler &handler = *m_dropHandler;
    const Pasteboard board(data);
    const QPointF p = pagePointForWidgetPoint(widgetPoint);
    bool selected = false;
    CFTComponent *under = m_coreView->TestObject(p.x(), p.y(), selected, false);
    const DropTarget target = refined(under && under->canSetImage() ? under : nullptr);

    bool made = false;
    bool insert = true;
    if (board.hasType(Pasteboard::kObjectsType)) {
        const QByteArray objects = board.data(Pasteboard::kObjectsType);
        QPointF offset;
        QSizeF size(0.0, 0.0);
        bool startX = false;
        bool startY = false;
        const double x = board.string(Pasteboard::kDragStartXType).toDouble(&startX);
        const double y = board.string(Pasteboard::kDragStartYType).toDouble(&startY);
        if (startX && startY) {
            // The objects move by the pointer's travel since the drag began.
            const QPointF start = pagePointForWidgetPoint(mapFromGlobal(QPointF(x, y)));
            offset = p - start;
        } else if (board.string(Pasteboard::kDragTextFrameType).toInt() != 0) {
            offset = p;
            const double width = m_coreView->getDocumentSizeX();
            const double height = m_coreView->getDocumentSizeY();
            if (p.x() > 0.0 && p.x() < width && p.y() > 0.0 && p.y() < height) {
                size = QSizeF(width - p.x(), height - p.y());
            }
        } else {
            // The objects' picture is centred on the pointer.
            const QSizeF dragged = objectsSize(objects);
            offset = p - QPointF(dragged.width() / 2.0, dragged.height() / 2.0);
        }
        made = handler.makeNewObjectsWithData(objects, offset, size);
    } else if (!board.url().isEmpty() && !createImageWithPasteboard(data).isNull()) {
        made = handler.makeNewImageFromPasteboard(board, p, target.object, target.shape,
                                                  target.isShape);
    } else if (const std::optional<QColor> colour = board.color()) {
        insert = false;
        if (under) {
            handler.dropColour(under, *colour);
            made = true;
        }
    } else if (board.hasFileNames()) {
        const QStringList files = board.fileNames();
        QStringList refused;
        if (files.size() == 1 && (target.object || target.isShape)) {
            made = handler.makeNewImageFromPasteboard(board, p, target.object, target.shape,
                                                      target.isShape);
            if (!made) {
                refused << QFileInfo(files.first()).fileName();
            }
        } else {
            for (const QString &file : files) {
                if (handler.makeNewImageFromContentsOfFile(file, p)) {
                    made = true;
                } else {
                    refused << QFileInfo(file).fileName();
                }
            }
        }
        if (!refused.isEmpty()) {
            handler.refuseDrop(
                refused.size() == 1
                    ? QStringLiteral("\"%1\" is not a picture.").arg(refused.first())
                    : QStringLiteral("%1 files are not pictures.").arg(refused.size()),
                QStringLiteral("Only picture files can be dropped on a label: %1")
                    .arg(refused.join(QStringLiteral(", "))));
        }
    } else if (board.hasText()) {
        made = handler.makeNewTextFromPasteboard(board, p);
    } else if (const QUrl url = board.url(); !url.isEmpty()) {
        made = handler.makeNewImageFromURL(url, p);
    } else {
        made = handler.makeNewImageFromPasteboard(board, p, target.object, target.shape,
                                                  target.isShape);
    }
    if (made && insert && m_document) {
        m_document->undoManager().setActionName(Strings::cc(QStringLiteral("Insert")));
    }
    setFocus();
    setNeedsDisplay();
    return made;
}

void CCDocView::dragEnterEvent(QDragEnterEvent *event)
{
    dragCanvas() = this;
    setPickedComponent(nullptr);
    dragMoveEvent(event);
}

void CCDocView::dragMoveEvent(QDragMoveEvent *event)
{
    Qt::DropAction action = dragOperationForDraggingInfo(event->mimeData(), event->position());
    // A move asked of another program would let it delete what it gave (a file manager
    // removes the dropped file): replacing a picture copies like any other drop.
    if (action == Qt::MoveAction && !event->source()) {
        action = Qt::CopyAction;
    }
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        if (action != Qt::IgnoreAction && (event->possibleActions() & Qt::CopyAction)) {
            action = Qt::CopyAction;
        } else {
            event->ignore();
            return;
        }
    }
    event->setDropAction(action);
    event->accept();
}

void CCDocView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setPickedComponent(nullptr);
    if (dragCanvas() == this) {
        dragCanvas() = nullptr;
    }
    event->accept();
}

void CCDocView::dropEvent(QDropEvent *event)
{
    setPickedComponent(nullptr);
    if (dragCanvas() == this) {
        dragCanvas() = nullptr;
    }
    if (concludeDragOperation(event->mimeData(), event->position())) {
        event->setDropAction(event->source() ? event->dropAction() : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace lw
