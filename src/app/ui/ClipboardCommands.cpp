/*
 * Objects travel as document data: copy, paste and duplicate all turn a selection into bytes or
 * bytes into fresh objects. Copy gives the clipboard a function that derives each format from
 * those bytes on request, while paste and duplicate read them back and hand each object to
 * ObjectCommands. An object that insertObject accepts is no longer owned here; a refused one is
 * deleted by the caller. Conversion to a picture draws each object to PDF, inserts the picture and
 * then deletes the original, so it also has to mend the text chain the original belonged to.
 */
#include "ClipboardCommands.h"

#include "CADocView.h"
#include "CADocument.h"
#include "CCDocScrollView.h"
#include "CCLayoutManager.h"
#include "CCMainWindowController.h"
#include "CCTextExtContainer.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "CFTTextExt.h"
#include "DocumentWindow.h"
#include "FTComponentImages.h"
#include "ObjectCommands.h"
#include "Pasteboard.h"
#include "PictureCommands.h"
#include "PicturePrompts.h"
#include "Strings.h"
#include "TextStorage.h"
#include "UndoManager.h"

#include <QAction>
#include <QBuffer>
#include <QPointer>
#include <QScrollBar>

namespace lw {

namespace {

const QString kCopy = QStringLiteral("copy:");
const QString kCut = QStringLiteral("cut:");
const QString kPaste = QStringLiteral("paste:");
const QString kPastePlain = QStringLiteral("pasteAsPlainText:");
const QString kDuplicate = QStringLiteral("duplicate:");
const QString kConvert = QStringLiteral("convertTextToImage:");

// Applied to both x and y, so that a copy does not lie exactly over its original.
constexpr double kDuplicateOffset = 10.0;
constexpr double kClipboardImageResolution = 150.0;

// Objects read from document data and not inserted yet; whatever is left is destroyed.
struct ReadObjects {
    // Owned while listed. Code that passes an object on must take it out of the list first, or the
    // destructor deletes it as well; copying is disabled for the same reason.
    CFTComponent::ComponentList list;
    ReadObjects() = default;
    ReadObjects(const ReadObjects &) = delete;
    ReadObjects &operator=(const ReadObjects &) = delete;
    ~ReadObjects() { qDeleteAll(list); }
};

// What the clipboard answers for copied objects, from their document data alone.
QByteArray clipboardFormat(const QByteArray &objectsData, const QString &type)
{
    // The stored bytes already are this format, so no objects need to be built.
    if (type == Pasteboard::kObjectsType) {
        return objectsData;
    }
    if (type == Pasteboard::kPdfType) {
        return CADocument::pasteboardDataForType(objectsData, type);
    }
    // Text and PNG need real objects. They are rebuilt for this one request and destroyed on
    // return, so nothing here touches the document that was copied from.
    ReadObjects objects;
    CADocument::listObjectsWithData(objectsData, &objects.list);
    if (type == Pasteboard::kTextType) {
        QStringList texts;
        for (const CFTComponent *object : objects.list) {
            const QString text = object->GetTextData();
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        // Objects without text leave no blank line: texts "A", "" and "B" give "A" and "B" on two
        // lines.
        return texts.join(QLatin1Char('\n')).toUtf8();
    }
    if (type == Pasteboard::kPngType) {
        const QImage image =
            CADocument::imageForComponents(objects.list, kClipboardImageResolution, false);
        QByteArray png;
        QBuffer buffer(&png);
        // If there is no image the bytes stay empty, and the reader gets an empty answer instead
        // of a broken PNG.
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly)) {
            image.save(&buffer, "PNG");
        }
        return png;
    }
    return {};
}

// Undoable: the whole text of a chain.
void setStorageText(UndoManager &undo, const void *target, TextStorage *storage,
                    const AttributedString &text)
{
    // The old text is taken by value before the change. Undoing calls this same function, which
    // registers the opposite step again, and that is what makes redo work.
    const AttributedString before = storage->attributedString();
    undo.registerUndo(target, [&undo, target, storage, before] {
        setStorageText(undo, target, storage, before);
    });
    storage->setAttributedString(text);
}

} // namespace

ClipboardCommands::ClipboardCommands(CCMainWindowController &window)
    : WindowCommandSet(window)
{
}

ClipboardCommands::~ClipboardCommands()
{
    // convertTextToImage registers its text changes with this object as target; they are withdrawn
    // here so that no step stays filed under a destroyed target.
    if (window().document()) {
        window().undoManager().removeAllActionsWithTarget(this);
    }
}

bool ClipboardCommands::respondsToAction(const QString &selector) const
{
    return selector == kCopy || selector == kCut || selector == kPaste ||
           selector == kPastePlain || selector == kDuplicate || selector == kConvert;
}

bool ClipboardCommands::validateAction(const QString &selector, QAction *action)
{
    const CFTCoreView *view = window().ftView();
    if (!view || !window().document()) {
        return false;
    }
    if (selector == kPaste || selector == kPastePlain) {
        // Any type at all enables pasting; whether something can be made from it is found out only
        // in paste().
        return !Pasteboard::general().types().isEmpty();
    }
    if (selector == kConvert) {
        // Pictures are pictures already.
        return std::any_of(view->selection().begin(), view->selection().end(),
                           [](const CFTComponent *object) {
                               return object->getClassID() != kClassIDPicture;
                           });
    }
    // Copy, cut and duplicate are judged by the window's own validation; a missing action counts
    // as an empty title.
    return window()
        .validationFor(selector, actionTag(action), action ? action->text() : QString())
        .enabled;
}

void ClipboardCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kCopy) {
        copy();
    } else if (selector == kCut) {
        cut();
    } else if (selector == kPaste || selector == kPastePlain) {
        paste();
    } else if (selector == kDuplicate) {
        duplicate();
    } else if (selector == kConvert) {
        convertTextToImage();
    }
}

PictureCommands *ClipboardCommands::pictures() const
{
    // Can be null, so paste() tests it before each use.
    return window().commandSet<PictureCommands>();
}

ObjectCommands *ClipboardCommands::objectCommands() const
{
    // Can be null; the commands that insert or delete give up early in that case.
    return window().commandSet<ObjectCommands>();
}

void ClipboardCommands::named(const QString &name) const
{
    window().undoManager().setActionName(Strings::cc(name));
}

QPointF ClipboardCommands::pastePoint() const
{
    CCDocScrollView *scroll = window().scrollView();
    CADocView *canvas = window().docView();
    if (!scroll || !canvas) {
        // Without a canvas the answer is the point (0, 0).
        return {};
    }
    const QWidget *viewport = scroll->viewport();
    // A viewport of 800 by 600 gives (400, 300). That point is mapped into the canvas and from
    // there to the page, so it follows the scroll position.
    const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);
    return canvas->pagePointForWidgetPoint(canvas->mapFrom(viewport, centre));
}

// Copy and cut -----------------------------------------------------------------------------------

void ClipboardCommands::copy()
{
    CADocument *document = window().document();
    const CFTCoreView *view = window().ftView();
    if (!document || !view) {
        return;
    }
    // Taken in document z order instead of selection order, so the data lists the objects as they
    // are stacked.
    CFTComponent::ComponentList objects = view->getSelComponentsWithDocZOrder();
    if (objects.empty()) {
        return;
    }
    const QByteArray data = document->documentDataForComponents(&objects);
    document->setCacheOfCompsForPasteBoard(data);
    // The clipboard keeps its own copy of the data, so that it outlives the document.
    QPointer<CCMainWindowController> owner(&window());
    // The format function holds the bytes by value and no pointer to the window or document. The
    // last callback does need the window, so it goes through a QPointer and does nothing once the
    // window or its document is gone.
    Pasteboard::general().declareTypes(
        {Pasteboard::kObjectsType, Pasteboard::kPdfType, Pasteboard::kPngType,
         Pasteboard::kTextType},
        [data](const QString &type) { return clipboardFormat(data, type); }, nullptr,
        [owner] {
            if (owner && owner->document()) {
                owner->document()->pasteboardChangedOwner();
            }
        });
}

void ClipboardCommands::cut()
{
    const CFTCoreView *view = window().ftView();
    ObjectCommands *objects = objectCommands();
    // Tested before copying, so an empty selection neither deletes anything nor names an undo
    // step.
    if (!view || !objects || view->selection().empty()) {
        return;
    }
    // Has to run before the deletion, because it reads the selection that is about to vanish.
    copy();
    objects->deleteSelection();
    named(QStringLiteral("Cut"));
}

// Paste -------------------------------------------------------------------------------------------

bool ClipboardCommands::makeNewObjectsWithData(const QByteArray &data, const QPointF &offset,
                                               const QSizeF &size)
{
    CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objectCommands();
    if (!view || !commands) {
        return false;
    }
    ReadObjects objects;
    // An incomplete read does not stop the work: the objects that were read are still inserted,
    // and only the answer turns false.
    const bool complete = CADocument::listObjectsWithData(data, &objects.list);
    CFTComponent::ComponentList inserted;
    while (!objects.list.empty()) {
        CFTComponent *object = objects.list.front();
        // Removed from the list before anything else happens to it, so that at each moment the
        // object has one owner: the list, this loop, or whoever accepted it.
        objects.list.erase(objects.list.begin());
        object->Move(offset.x(), offset.y(), view);
        // Only a real size is given; an empty or invalid one keeps the stored size.
        if (size.width() > 0.0 && size.height() > 0.0) {
            object->SetSize(size.width(), size.height());
        }
        // True means the object was taken over; on false it is still ours and must be deleted.
        if (commands->insertObject(object)) {
            inserted.push_back(object);
        } else {
            delete object;
        }
    }
    // Only accepted objects are in this list, so no deleted one can be selected.
    for (CFTComponent *object : inserted) {
        commands->select(object);
    }
    return complete;
}

void ClipboardCommands::paste()
{
    const Pasteboard &board = Pasteboard::general();
    PictureCommands *maker = pictures();
    // Used for files, addresses, text and images; copied objects ignore it.
    const QPointF point = pastePoint();
    const QString paste = QStringLiteral("Paste");

    bool done = false;
    bool triedFiles = false;
    if (board.hasType(Pasteboard::kObjectsType)) {
        // A zero offset and an empty size leave the objects with their stored place and size.
        done = makeNewObjectsWithData(board.data(Pasteboard::kObjectsType), QPointF(0.0, 0.0),
                                      QSizeF(0.0, 0.0));
        named(paste);
    } else if (board.hasFileNames() && maker) {
        triedFiles = true;
        // All files are placed at the same point.
        for (const QString &file : board.fileNames()) {
            done = maker->makeNewImageFromContentsOfFile(file, point);
        }
        named(paste);
    } else if (board.url().isValid() && maker) {
        done = maker->makeNewImageFromURL(board.url(), point);
        named(paste);
    } else if (board.hasText() && maker) {
        // Text ends the command either way: if no text object is made, no image is tried and no
        // undo name is set.
        if (maker->makeNewTextFromPasteboard(board, point)) {
            named(paste);
        }
        return;
    }
    // Goes on when the chosen branch made nothing or when no branch matched, so that a clipboard
    // holding just an image is handled here.
    if (done || !maker) {
        return;
    }
    // The image attempt stands first in the condition so that it runs in each case. The message
    // appears only if files were tried and the image failed too; other failures stay silent.
    if (!maker->makeNewImageFromPasteboard(board, point, nullptr, nullptr, false) && triedFiles) {
        PicturePrompts::shared().showRefusal(
            window().window(), QStringLiteral("The files could not be pasted."),
            QStringLiteral("Only pictures can be pasted from files."));
    }
}

// Duplicate and conversion -------------------------------------------------------------------

void ClipboardCommands::duplicate()
{
    CADocument *document = window().document();
    const CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objectCommands();
    if (!document || !view || !commands) {
        return;
    }
    CFTComponent::ComponentList objects = view->getSelComponentsWithDocZOrder();
    if (objects.empty()) {
        return;
    }
    // The copies pass through document data directly and not through the clipboard, so what the
    // user copied earlier remains there.
    const QByteArray data = document->documentDataForComponents(&objects);
    ReadObjects copies;
    CADocument::listObjectsWithData(data, &copies.list);
    named(QStringLiteral("Duplicate"));
    while (!copies.list.empty()) {
        CFTComponent *copy = copies.list.front();
        copies.list.erase(copies.list.begin());
        // An object at (20, 30) gets its copy at (30, 40).
        copy->Move(kDuplicateOffset, kDuplicateOffset, view);
        // Same ownership rule as in makeNewObjectsWithData: a refused copy is deleted here.
        if (!commands->insertObject(copy)) {
            delete copy;
        }
    }
}

void ClipboardCommands::convertTextToImage()
{
    CADocument *document = window().document();
    CFTCoreView *view = window().ftView();
    ObjectCommands *commands = objectCommands();
    if (!document || !view || !commands) {
        return;
    }
    // A copy of the list, because inserting and deleting in the loop can change the view's
    // selection.
    const CFTComponent::ComponentList selected = view->selection();
    for (CFTComponent *object : selected) {
        if (object->getClassID() == kClassIDPicture) {
            continue;
        }
        // Drawn unturned; the picture takes the angle instead.
        const double angle = object->GetAngle();
        object->SetAngle(0.0);
        CFTComponent::ComponentList alone{object};
        const QByteArray pdf = FTComponentImages::PDFDataForComponents(&alone);
        // Put back before the checks below, so an object that cannot be converted keeps its angle,
        // and before the picture copies from the object.
        object->SetAngle(angle);
        const CDDPictureImagePtr image = CDDPictureImage::fromData(pdf);
        // An object that cannot be drawn stays as it is, and the loop goes on with the next.
        if (!image || !image->isValid()) {
            continue;
        }
        ObjectPlace place;
        // Looked up while the object is still in the document; the same place serves the insertion
        // of the picture and the deletion of the object.
        if (!document->componentLaysOnSide(object, &place.side, &place.background,
                                           &place.master)) {
            continue;
        }
        auto *picture = new CFTPicture(CDDPicture(image));
        // Copy comes first and the size last, so that the picture ends with the size of the drawn
        // image whatever it took from the object.
        picture->Copy(object);
        picture->SetWrapType(object->GetWrapType());
        picture->SetInset(object->GetInset());
        picture->SetSize(image->size().width(), image->size().height());
        // Inserted while the object still exists, since the call needs the object itself and
        // whether it is selected.
        if (!commands->insertObject(picture, place, view->isSelected(object), object)) {
            delete picture;
            continue;
        }
        // The text this frame shows leaves the chain, so that it does not flow on into the
        // next frame.
        if (auto *frame = dynamic_cast<CFTTextExt *>(object);
            frame && frame->textExtCount() > 1 && frame->layoutManager() &&
            frame->textStorage()) {
            // Applies only to a chain of several frames. If the chain holds "ABCDEF" and this
            // frame shows "ABC", the storage keeps "DEF" for the others. The range comes from the
            // frame's own container, so this has to happen before the frame is deleted.
            TextStorage *storage = frame->textStorage();
            AttributedString after = storage->attributedString();
            after.replace(frame->layoutManager()->characterRangeForTextContainer(
                              frame->textBlock().textContainer()),
                          QString());
            // Goes through the undo manager, so that undoing the conversion brings back the text
            // along with the frame.
            setStorageText(window().undoManager(), this, storage, after);
        }
        // Last step for the object: everything that reads it is done.
        commands->deleteObject(object, place);
    }
    named(QStringLiteral("Convert Text to Image"));
}

} // namespace lw
