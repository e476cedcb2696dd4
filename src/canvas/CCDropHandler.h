#pragma once
// CCDropHandler: what the canvas asks of its window when something is dropped on it. The
// canvas decides what a drop means (CCDocViewDrop.cpp); the handler makes the objects and
// pictures, recolours the object under the drop and tells the user when a drop makes nothing.
// Points are page points. Implemented by the window's CanvasDropCommands.

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>

namespace lw {

class CFTComponent;
class Pasteboard;

class CCDropHandler
{
public:
    virtual ~CCDropHandler() = default;

    virtual bool makeNewObjectsWithData(const QByteArray &data, const QPointF &offset,
                                        const QSizeF &size) = 0;
    virtual bool makeNewImageFromPasteboard(const Pasteboard &board, const QPointF &point,
                                            CFTComponent *target, CFTComponent *shape,
                                            bool isShape) = 0;
    virtual bool makeNewTextFromPasteboard(const Pasteboard &board, const QPointF &point) = 0;
    virtual bool makeNewImageFromContentsOfFile(const QString &path, const QPointF &point) = 0;
    virtual bool makeNewImageFromURL(const QUrl &url, const QPointF &point) = 0;
    // Undoable: the colour goes where the object shows colour (text, line, tint or fill).
    virtual void dropColour(CFTComponent *object, const QColor &colour) = 0;
    // A drop made nothing: the message says why.
    virtual void refuseDrop(const QString &message, const QString &reason) = 0;
};

} // namespace lw
