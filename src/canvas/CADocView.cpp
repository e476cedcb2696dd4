#include "CADocView.h"

#include "CAEnvironment.h"
#include "CCCursorTable.h"
#include "CCDocument.h"
#include "CCFieldEditor.h"
#include "CCTextExtContainer.h"
#include "CCTextView.h"
#include "CDDText.h"
#include "CFTCoreDoc.h"
#include "CFTAAddressPanel.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "CFTTextExt.h"
#include "FTHelpers.h"
#include "FTModelNotifications.h"
#include "ImageRegistry.h"
#include "NotificationCenter.h"
#include "UndoManager.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace lw {

namespace {

constexpr int kShiftFlag = 0x20000;
constexpr int kControlFlag = 0x40000;
constexpr int kOptionFlag = 0x80000;
constexpr int kCommandFlag = 0x100000;
constexpr compType kTypeSingleAddressField = 5;

} // namespace

int CADocView::modifierFlags(Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (modifiers & Qt::ShiftModifier) {
        flags |= kShiftFlag;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= kCommandFlag;
    }
    if (modifiers & Qt::AltModifier) {
        flags |= kOptionFlag;
    }
    if (modifiers & Qt::MetaModifier) {
        flags |= kControlFlag;
    }
    return flags;
}

namespace {

// The size of an image in points: its pixels at its own resolution (72 per inch when unset).
QSizeF imageSizeInPoints(const QImage &image)
{
    const double dpmX = image.dotsPerMeterX();
    const double dpmY = image.dotsPerMeterY();
    const double sx = dpmX > 0.0 ? 72.0 / (dpmX * 0.0254) : 1.0;
    const double sy = dpmY > 0.0 ? 72.0 / (dpmY * 0.0254) : 1.0;
    return {image.width() * sx, image.height() * sy};
}

// A document names its background picture; only a plain file name inside the backgrounds
// folder is looked up, never a path that leads elsewhere.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

} // namespace

CADocView::CADocView(QWidget *parent) : CCDocView(parent) {}

CADocView::~CADocView() = default;

UndoManager *CADocView::undoManager() const
{
    return m_document ? &m_document->undoManager() : nullptr;
}

QPointF CADocView::documentPoint(const QPointF &widgetPoint) const
{
    // Qt reports a pixel by its top left corner; the point meant is the pixel's centre, where
    // whole page coordinates lie (the canvas origin is snapped to pixel centres).
    const QPointF shifted = widgetPoint + QPointF(0.5, 0.5);
    const QPointF page = pagePointForWidgetPoint(shifted);
    return {double(float(page.x())), double(float(page.y()))};
}

void CADocView::invalidateTouched()
{
    if (!m_coreView) {
        return;
    }
    for (CFTComponent *component : m_coreView->invalObjects()) {
        invalidateObject(component);
    }
}

void CADocView::mousePressEvent(QMouseEvent *event)
{
    if (m_coreView && event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        rightPress(event->position(), event->globalPosition().toPoint(), event->modifiers());
        event->accept();
        return;
    }
    if (!m_coreView || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_editorDrag = nullptr;
    if (pressIntoEditedChain(*event)) {
        event->accept();
        return;
    }
    leftPress(event->position(), event->modifiers());
}

bool CADocView::pressIntoEditedChain(const QMouseEvent &event)
{
    CCTextView *textView = CCTextView::shared();
    if (m_coreView->tool() != 0 || !textView->textContainer() || !textView->view()) {
        return false;
    }
    const QPointF p = documentPoint(event.position());
    for (CFTComponent *object : m_coreView->GetCurrentComponents()) {
        auto *frame = dynamic_cast<CFTTextExt *>(object);
        TextContainer *container = frame ? frame->textBlock().textContainer() : nullptr;
        if (!container || !frame->isEditing() || container == textView->textContainer() ||
            !frame->GetNSBoundRect().contains(p)) {
            continue;
        }
        textView->makeCurrentContainer(container);
        if (textView->textContainer() != container) {
            return false; // a frame of another text
        }
        textView->passStartingEvent(event);
        invalidateObject(frame);
        return true;
    }
    return false;
}

void CADocView::leftPress(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers)
{
    m_nudged.clear();
    const QPointF p = documentPoint(widgetPoint);
    // On a rotation handle the press turns the selection.
    if (m_coreView->tool() == 0 && currentCursorType() >= 257 &&
        currentCursorType() <= 264) {
        sendAction(QStringLiteral("rotateMode:"));
    }
    if (m_coreView->tool() == 0 && pressOnLinkHandle(p)) {
        return;
    }
    if (pressWithTool(p, modifiers)) {
        return;
    }
    setNeedsDisplay();
    m_pressedObject = m_coreView->operObject();
    m_coreView->clearInvalObjects();
    const int answer = m_coreView->MouseLDown(p.x(), p.y(), modifierFlags(modifiers));
    if (answer & (CFTCoreView::kAnswerAddressBlockTab | CFTCoreView::kAnswerAddressBlockText)) {
        // The address block's own menus come with the address commands; no drag here.
        m_coreView->clearInvalObjects();
        return;
    }
    CFTComponent *operated = m_coreView->operObject();
    if ((answer & CFTCoreView::kAnswerEditText) && startsEditingAtPress(operated)) {
        invalidateTouched();
        selectionChanged();
        operated->startEditText2(nullptr, p.x(), p.y());
        // The press goes on to the line it started editing, so that its drag selects there.
        if (CCFieldEditor *editor = CDDText::sharedEditor();
            operated->isEditing() && editor->textContainer() && editor->view() &&
            editor->frame().contains(p)) {
            const QMouseEvent press(QEvent::MouseButtonPress, widgetPoint,
                                    mapToGlobal(widgetPoint), Qt::LeftButton, Qt::LeftButton,
                                    modifiers);
            editor->passStartingEvent(press);
            m_editorDrag = editor;
        }
        postDocViewBoundsMayBeChanged(this, NotificationQueue::PostingStyle::ASAP);
        invalidateObject(operated);
        selectionChanged();
        endOperation(answer);
        m_coreView->clearInvalObjects();
        return;
    }
    // A press on a line of a selected address block that is not being edited may still
    // become a move; a click without a drag edits that line at the release.
    m_pressedObject = operated;
    m_dragging = true;
    actOnAnswer(answer, true);
    m_coreView->clearInvalObjects();
}

void CADocView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_editorDrag) {
        if ((event->buttons() & Qt::LeftButton) && m_editorDrag->textContainer() &&
            m_editorDrag->view()) {
            m_editorDrag->mouseDragged(m_editorDrag->view()->editorPointForEvent(*event));
            event->accept();
            return;
        }
        m_editorDrag = nullptr;
    }
    if (m_toolGesture >= 0 && m_coreView) {
        CCDocView::mouseMoveEvent(event);
        dragWithTool(documentPoint(event->position()), event->modifiers());
        return;
    }
    if (!m_dragging || !m_coreView) {
        CCDocView::mouseMoveEvent(event);
        if (m_coreView && !m_dragging && m_coreView->tool() == 0 &&
            rect().contains(event->position().toPoint())) {
            const QPointF p = documentPoint(event->position());
            if (m_coreView->UpdateHighlightedObject(p.x(), p.y())) {
                invalidateTouched();
            }
            m_coreView->clearInvalObjects();
        }
        return;
    }
    CCDocView::mouseMoveEvent(event);
    leftDrag(event->position(), event->modifiers());
}

void CADocView::leftDrag(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers)
{
    const QPointF q = documentPoint(widgetPoint);
    const int answer = m_coreView->MouseMove(q.x(), q.y(), modifierFlags(modifiers));
    if (!m_coreView->selection().empty()) {
        double x = 0.0;
        double y = 0.0;
        double w = 0.0;
        double h = 0.0;
        m_coreView->getSelObjectsRect(&x, &y, &w, &h);
        continueEchoingMoveToRulers(QRectF(x, y, w, h));
    } else {
        stopEchoingMoveToRulers();
    }
    // Keep the pointer in view while dragging past the edge.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            const QPoint at = widgetPoint.toPoint();
            scroll->ensureVisible(at.x(), at.y(), 10, 10);
            break;
        }
    }
    actOnAnswer(answer > 0 ? answer : 0, true);
    m_coreView->clearInvalObjects();
    // A guideline dragged out of sight is about to vanish.
    if (m_coreView->operLayoutGuideline() && !m_coreView->operObject()) {
        const CFTLayoutGuideline *g = m_coreView->operLayoutGuideline();
        const int type = guidelineInView(q) ? (g->getGuidelineType() == guidelineVertical ? 15 : 16) : 12;
        if (const QCursor *c = CCCursorTable::cursorFromType(type)) {
            setCursor(*c);
            setCurrentCursorType(type);
        }
    }
    setNeedsDisplay();
}

void CADocView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_editorDrag) {
        m_editorDrag = nullptr;
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (event->button() == Qt::LeftButton && m_toolGesture >= 0 && m_coreView) {
        dragWithTool(documentPoint(event->position()), event->modifiers());
        releaseWithTool();
        return;
    }
    if (!m_dragging || !m_coreView || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    leftRelease(event->position(), event->modifiers());
}

void CADocView::leftRelease(const QPointF &widgetPoint, Qt::KeyboardModifiers modifiers)
{
    m_dragging = false;
    const QPointF q = documentPoint(widgetPoint);
    const bool guidelineTool = isGuideLineState();
    const int answer = m_coreView->MouseUp(q.x(), q.y(), modifierFlags(modifiers));
    stopEchoingMoveToRulers();
    if (!dropGuidelineOutside(answer, q)) {
        actOnAnswer(answer > 0 ? answer : 0, false);
    }
    CFTComponent *operated = m_coreView->operObject();
    if (answer > 0 && (answer & CFTCoreView::kAnswerEditText) && operated &&
        operated == m_pressedObject) {
        operated->startEditText2(nullptr, q.x(), q.y());
        postDocViewBoundsMayBeChanged(this, NotificationQueue::PostingStyle::ASAP);
        invalidateObject(operated);
    }
    m_coreView->clearInvalObjects();
    m_pressedObject = nullptr;
    if (guidelineTool) {
        updateCursor(q);
    }
    // The core view fell back to the selection tool unless the tool is bound.
    emit toolChanged();
    setNeedsDisplay();
}

bool CADocView::startsEditingAtPress(const CFTComponent *object)
{
    if (!object) {
        return false;
    }
    // A single address field, or a block whose lines are being edited already.
    if (object->getType() == kTypeSingleAddressField) {
        return true;
    }
    const auto *block = dynamic_cast<const CFTAAddressPanel *>(object);
    return block && block->isEditMode();
}

void CADocView::actOnAnswer(int answer, bool stillDragging)
{
    if ((answer & CFTCoreView::kAnswerCreated) && !stillDragging) {
        endOperation(answer);
        // The new object is the selection now; the window and its panels follow it.
        selectionChanged();
    }
    if (answer & CFTCoreView::kAnswerBoundsChanged) {
        invalidateObject(m_coreView->operObject());
        selectionChanged();
        if (!stillDragging && !(answer & CFTCoreView::kAnswerCreated)) {
            endOperation(answer);
        }
    }
    if (answer & CFTCoreView::kAnswerSelectionChanged) {
        for (CFTComponent *component : m_coreView->invalObjects()) {
            invalidateObject(component);
            selectionChanged();
        }
        NotificationCenter::shared().post(QStringLiteral("Change Address Selection Notification"),
                                          this);
        selectionChanged();
    }
    if (!stillDragging && (answer & CFTCoreView::kAnswerGuidelineMoved)) {
        endOperation(answer);
    }
    if (answer & CFTCoreView::kAnswerSnapGuides) {
        const auto &xg = m_coreView->xSnapGuide();
        const auto &yg = m_coreView->ySnapGuide();
        if (xg.shown != xg.wasShown) {
            setNeedsDisplayInRect(QRectF(xg.position - 1.0, xg.from, 2.0, xg.to - xg.from));
        }
        if (yg.shown != yg.wasShown) {
            setNeedsDisplayInRect(QRectF(yg.from, yg.position - 1.0, yg.to - yg.from, 2.0));
        }
    }
}

void CADocView::endOperation(int answer)
{
    UndoManager *undo = undoManager();
    if (m_coreView && undo) {
        m_coreView->registerUndoForOperation(answer, *undo);
    }
    emit operationEnded(answer);
}

void CADocView::setObjectBound(CFTComponent *object, const QRectF &bounds)
{
    if (!object) {
        return;
    }
    if (UndoManager *undo = undoManager()) {
        const QRectF current = object->GetNSBoundRect();
        undo->registerUndo(this, [this, object, current]() { setObjectBound(object, current); });
    }
    if (object->isEditing()) {
        object->endEditText();
    }
    object->SetOrigin(bounds.x(), bounds.y());
    object->SetSize(bounds.width(), bounds.height());
    invalidateObject(object);
    selectionChanged();
}

void CADocView::setObjectCrop(CFTComponent *object, const QRectF &sourceRect, const QRectF &bounds)
{
    if (auto *picture = dynamic_cast<CFTPicture *>(object)) {
        if (UndoManager *undo = undoManager()) {
            const QRectF source(picture->getSrcRectX(), picture->getSrcRectY(),
                                picture->getSrcRectWidth(), picture->getSrcRectHeight());
            const QRectF current = picture->GetNSBoundRect();
            undo->registerUndo(this, [this, object, source, current]() {
                setObjectCrop(object, source, current);
            });
        }
        picture->SetOrigin(bounds.x(), bounds.y());
        picture->setSrcRect(sourceRect.x(), sourceRect.y(), sourceRect.width(),
                            sourceRect.height());
    }
    invalidateObject(object);
    selectionChanged();
}

void CADocView::drawBackground(QPainter &painter, const QRectF &pageRect)
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return;
    }
    const QString name = doc->mBackgroundFile.getData();
    if (!isPlainFileName(name)) {
        return;
    }
    QImage image = ImageRegistry::image(name);
    if (image.isNull()) {
        image = QImage(QDir(CAEnvironment::layoutBackgroundsPath()).filePath(name));
        if (image.isNull()) {
            return;
        }
        ImageRegistry::setImage(name, image);
    }
    const QSizeF size = imageSizeInPoints(image);
    double w = std::ceil(pageRect.width());
    double h = std::ceil(pageRect.height());
    const bool upright = (w >= h && size.width() >= size.height()) ||
                         (h >= w && size.height() >= size.width());
    painter.save();
    // Centred at its own size; a picture of the other orientation is turned a quarter.
    painter.translate(pageRect.x() + w / 2.0, pageRect.y() + h / 2.0);
    if (!upright) {
        painter.rotate(-90.0);
    }
    painter.drawImage(QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(),
                             size.height()),
                      image);
    painter.restore();
}

} // namespace lw
