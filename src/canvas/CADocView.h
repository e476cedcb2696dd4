#pragma once
// CADocView: the application's canvas. A press, the drag that follows and the release go to
// the core view's mouse operations, which select, move and resize under snapping; the canvas
// redraws what they touched, echoes the moving selection on the rulers and, at the release,
// turns the operation into one named undo step of the document ("MOVE_OBJECT",
// "CHANGE_BOUND", "Crop Image", "CREATE_OBJECT"). Moving the pointer without a button
// highlights the object under it. Under the objects it draws the layout's background picture.
//
// Undoable geometry setters (`setObjectBound`, `setObjectCrop`) serve the steps other commands
// register. Main thread only.

#include "CCDocView.h"

class QMouseEvent;

namespace lw {

class CFTComponent;
class UndoManager;

class CADocView : public CCDocView
{
    Q_OBJECT
public:
    explicit CADocView(QWidget *parent = nullptr);
    ~CADocView() override;

    // Makes the undo step of a finished operation from the core view's answer bits.
    void endOperation(int answer);

    // Undoable: gives the object that origin and size (the inverse is registered first).
    void setObjectBound(CFTComponent *object, const QRectF &bounds);
    // Undoable: a picture's source rectangle and origin (the size follows the source).
    void setObjectCrop(CFTComponent *object, const QRectF &sourceRect, const QRectF &bounds);

    // The document's undo manager; null without a document.
    UndoManager *undoManager() const;

protected:
    void drawBackground(QPainter &painter, const QRectF &pageRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The page point of an event: the centre of the pixel under the pointer, as floats.
    QPointF documentPoint(const QPointF &widgetPoint) const;
    void actOnAnswer(int answer, bool stillDragging);
    void invalidateTouched();

    bool m_dragging = false;
    CFTComponent *m_pressedObject = nullptr;
};

} // namespace lw
