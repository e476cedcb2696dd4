#pragma once
// ClipboardCommands: copy, cut, paste and duplicate of design objects, and turning objects
// into pictures. Copying puts the selected objects' document data on the clipboard together
// with a PDF, a PNG and their plain text for other programs, each made only when a reader asks
// (Pasteboard); the data is held by the clipboard, so pasting works in any window, also after
// the copying window closed. Pasting takes, in this order, objects, files, a web address, text,
// then any image; objects come back at their stored positions. Each command is one undo step
// ("Cut", "Paste", "Duplicate", "Convert Text to Image").
//
// Reached through `window.commandSet<ClipboardCommands>()`. Main thread only.

#include "WindowCommandSet.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>


namespace lw {

class ObjectCommands;
class PictureCommands;

class ClipboardCommands : public WindowCommandSet
{
public:
    explicit ClipboardCommands(CCMainWindowController &window);
    ~ClipboardCommands() override;

    // "copy:", "cut:", "paste:", "pasteAsPlainText:", "duplicate:", "convertTextToImage:".
    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // Nothing happens without a selection.
    void copy();
    void cut();
    void paste();
    void duplicate();
    void convertTextToImage();

    // Reads document data into new objects, moves each by `offset`, gives it `size` when both
    // sides are positive, inserts each (front of the current list) and ends with all of them
    // selected. False when the data could not be read completely (what was read is inserted).
    bool makeNewObjectsWithData(const QByteArray &data, const QPointF &offset,
                                const QSizeF &size);
    // The page point in the middle of the visible canvas.
    QPointF pastePoint() const;

private:
    PictureCommands *pictures() const;
    // Every insertion and deletion goes through the window's object commands (undo, z order).
    ObjectCommands *objectCommands() const;
    void named(const QString &name) const;
};

} // namespace lw
