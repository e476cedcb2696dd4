#pragma once
// CanvasDropCommands: the window's side of drops on its canvas (CCDropHandler). New objects
// and pictures come from ClipboardCommands and PictureCommands; a dropped colour goes where the
// object under it shows colour (its text, its line, the tint of its picture, else its fill) as
// one undo step; a drop that makes nothing is explained through PicturePrompts. Installed on
// the canvas when the window is made. Main thread only.

#include "CCDropHandler.h"
#include "WindowCommandSet.h"

#include <QPointer>

namespace lw {

class CADocView;

class CanvasDropCommands : public WindowCommandSet, public CCDropHandler
{
public:
    explicit CanvasDropCommands(CCMainWindowController &window);
    ~CanvasDropCommands() override;

    bool makeNewObjectsWithData(const QByteArray &data, const QPointF &offset,
                                const QSizeF &size) override;
    bool makeNewImageFromPasteboard(const Pasteboard &board, const QPointF &point,
                                    CFTComponent *target, CFTComponent *shape,
                                    bool isShape) override;
    bool makeNewTextFromPasteboard(const Pasteboard &board, const QPointF &point) override;
    bool makeNewImageFromContentsOfFile(const QString &path, const QPointF &point) override;
    bool makeNewImageFromURL(const QUrl &url, const QPointF &point) override;
    void dropColour(CFTComponent *object, const QColor &colour) override;
    void refuseDrop(const QString &message, const QString &reason) override;

    // Where a colour goes on an object.
    enum class ColourPlace { Text, Stroke, Tint, Fill };
    static ColourPlace colourPlaceFor(const CFTComponent *object);

private:
    QPointer<CADocView> m_canvas;
};

} // namespace lw
