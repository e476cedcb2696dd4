#pragma once
// CCCursorTable: the mouse cursors of the canvas, the rulers and the format editor by cursor
// type (the `cursorType` values design objects give their handles and edges). Each cursor is
// made once per process from its named image (registered in ImageRegistry under the name, or
// drawn here when no resource image of that name exists) and the same object is answered on
// every later call. Main thread only (cursors need the GUI application).
//
// Types 15 and 16 are the cursors of dragged guide lines: objects of their own, distinct from
// the cursors of types 0 and 1 although they show the same pictures.

#include <QImage>
#include <QString>

class QCursor;

namespace lw {

class CCCursorTable
{
public:
    CCCursorTable() = delete;

    // The cursor of a type; null for a type without a cursor (17 to 256, above 266, negative).
    // Type 265 answers the cursor the application shows now (the arrow when none is set).
    static const QCursor *cursorFromType(int type);
    // The image name and hot spot of a custom cursor type; an empty name for the others.
    static QString imageNameForType(int type);
    static QPoint hotSpotForType(int type);
    // The picture of a named cursor image: the registered or resource image, else the one
    // drawn here. A null image for an unknown name.
    static QImage cursorImage(const QString &name);
};

} // namespace lw
