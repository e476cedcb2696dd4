/*
 * Carries out drops on a window's canvas. Data, pictures, text and URLs are handed to the window's
 * ClipboardCommands or PictureCommands, while a colour is applied here with undo. The object makes
 * itself the canvas's drop handler when constructed and withdraws when destroyed. For a colour,
 * colourPlaceFor() picks the place on the object, and setColourState() records the old settings
 * before writing the new ones; undo calls that same function with the old settings.
 */
#include "CanvasDropCommands.h"

#include "CADocView.h"
#include "CCMainWindowController.h"
#include "CDDColor.h"
#include "CFTComponent.h"
#include "ClipboardCommands.h"
#include "DocumentWindow.h"
#include "PictureCommands.h"
#include "PicturePrompts.h"
#include "Strings.h"
#include "UndoManager.h"

namespace lw {

namespace {

// The colour settings of one place on an object, for undo.
struct ColourState {
    // Not every place uses every field: text has no switch, so `on` is ignored there, and `type`
    // matters for a fill only.
    bool on = false;
    fillType type = fillTypeColor;
    CDDColor colour;
};

// Turns a getter's null into a default colour, so that a ColourState holds a value of its own and
// no pointer into the object.
CDDColor colourOr(const CDDColor *colour)
{
    return colour ? *colour : CDDColor();
}

ColourState stateOfCanvasDropCommands(const CFTComponent *object, CanvasDropCommands::ColourPlace place)
{
    using Place = CanvasDropCommands::ColourPlace;
    switch (place) {
    case Place::Text:
        return {true, fillTypeColor, colourOr(object->GetTextColor())};
    case Place::Stroke:
        return {object->IsStroked(), fillTypeColor, colourOr(object->GetStrokeColor())};
    case Place::Tint:
        return {object->isTintedImage(), fillTypeColor, colourOr(object->GetTintImageColor())};
    case Place::Fill:
        break;
    }
    // Fill is handled after the switch, so every path returns a state. It alone reads the real
    // filling type; the other places carry fillTypeColor as a filler that apply() ignores.
    return {object->IsFilled(), object->GetFillingType(), colourOr(object->GetFillColor())};
}

void apply(CFTComponent *object, CanvasDropCommands::ColourPlace place, const ColourState &state)
{
    using Place = CanvasDropCommands::ColourPlace;
    switch (place) {
    case Place::Text:
        object->SetTextColor(&state.colour);
        return;
    case Place::Stroke:
        object->SetStroked(state.on);
        object->SetStrokeColor(&state.colour);
        return;
    case Place::Tint:
        object->setTintedImage(state.on);
        object->SetTintImageColor(&state.colour);
        return;
    case Place::Fill:
        // All three are written back, so undo restores a fill that was off or of another type, not
        // just its colour.
        object->SetFilled(state.on);
        object->SetFillingType(state.type);
        object->SetFillColor(&state.colour);
        return;
    }
}

void setColourState(CCMainWindowController &window, const void *target, CFTComponent *object,
                    CanvasDropCommands::ColourPlace place, const ColourState &state)
{
    // Must be read before apply(), or undo would restore the new colour. Dropping red on an
    // unfilled object saves on = false with the old type and colour, then writes on = true,
    // fillTypeColor and red.
    const ColourState before = stateOfCanvasDropCommands(object, place);
    CCMainWindowController *owner = &window;
    // Calling itself registers the opposite step each time, so a change can go back and forth. The
    // lambda keeps plain pointers: object and window must still exist when it runs. `target` is
    // only the key by which the destructor removes these steps.
    window.undoManager().registerUndo(target, [owner, target, object, place, before] {
        setColourState(*owner, target, object, place, before);
    });
    apply(object, place, state);
    window.invalidateObject(object);
}

} // namespace

CanvasDropCommands::CanvasDropCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
    , m_canvas(window.docView())
{
    if (m_canvas) {
        m_canvas->setDropHandler(this);
    }
}

CanvasDropCommands::~CanvasDropCommands()
{
    // Another handler may have been set in the meantime, and that one must stay.
    if (m_canvas && m_canvas->dropHandler() == this) {
        m_canvas->setDropHandler(nullptr);
    }
    // The recorded steps use this object as their target, so they go with it. The undo manager is
    // asked for only while there is a document.
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool CanvasDropCommands::makeNewObjectsWithData(const QByteArray &data, const QPointF &offset,
                                                const QSizeF &size)
{
    ClipboardCommands *clipboard = window().commandSet<ClipboardCommands>();
    // False when the window has no such command set, just as when the command itself reports
    // failure. The four methods below follow the same rule with PictureCommands.
    return clipboard && clipboard->makeNewObjectsWithData(data, offset, size);
}

bool CanvasDropCommands::makeNewImageFromPasteboard(const Pasteboard &board, const QPointF &point,
                                                    CFTComponent *target, CFTComponent *shape,
                                                    bool isShape)
{
    PictureCommands *pictures = window().commandSet<PictureCommands>();
    return pictures &&
           pictures->makeNewImageFromPasteboard(board, point, target, shape, isShape);
}

bool CanvasDropCommands::makeNewTextFromPasteboard(const Pasteboard &board, const QPointF &point)
{
    PictureCommands *pictures = window().commandSet<PictureCommands>();
    return pictures && pictures->makeNewTextFromPasteboard(board, point);
}

bool CanvasDropCommands::makeNewImageFromContentsOfFile(const QString &path,
                                                        const QPointF &point)
{
    PictureCommands *pictures = window().commandSet<PictureCommands>();
    return pictures && pictures->makeNewImageFromContentsOfFile(path, point);
}

bool CanvasDropCommands::makeNewImageFromURL(const QUrl &url, const QPointF &point)
{
    PictureCommands *pictures = window().commandSet<PictureCommands>();
    return pictures && pictures->makeNewImageFromURL(url, point);
}

CanvasDropCommands::ColourPlace CanvasDropCommands::colourPlaceFor(const CFTComponent *object)
{
    const int classID = object->getClassID();
    const compType type = object->getType();
    // The first match wins, so the order matters: an object of type 38 that also has an image gets
    // its stroke coloured, not its tint. Whatever matches none of the tests gets a fill.
    if (classID == kClassIDText || classID == kClassIDTextExt || type == 5 || type == 3) {
        return ColourPlace::Text;
    }
    if (type == 38 || type == 39 || type == 2) {
        return ColourPlace::Stroke;
    }
    if (object->hasImage()) {
        return ColourPlace::Tint;
    }
    return ColourPlace::Fill;
}

void CanvasDropCommands::dropColour(CFTComponent *object, const QColor &colour)
{
    // Leaves before anything is registered, so a drop without an object or a valid colour adds no
    // undo step.
    if (!object || !colour.isValid()) {
        return;
    }
    const ColourPlace place = colourPlaceFor(object);
    // The leading true switches the place on, so a colour dropped on an object without stroke or
    // fill becomes visible in that place.
    setColourState(window(), this, object, place, {true, fillTypeColor, CDDColor(colour)});
    // Named here and not in setColourState(), which undo runs as well.
    window().undoManager().setActionName(Strings::cc(QStringLiteral("Color")));
}

void CanvasDropCommands::refuseDrop(const QString &message, const QString &reason)
{
    PicturePrompts::shared().showRefusal(window().window(), message, reason);
}

} // namespace lw
