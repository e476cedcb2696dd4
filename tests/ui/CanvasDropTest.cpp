// Drops on the canvas, sent as the drag events a drag from another program delivers: what each
// kind of data makes, the drop target framed while a picture is dragged over a picture, colours
// onto objects, and files that are not pictures refused with a message.
#include "ClipboardTestSupport.h"

#include "CanvasDropCommands.h"
#include "Pasteboard.h"
#include "PictureCommands.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

using namespace lw;
using cliptest::ClipboardFixture;

// Sends synthesized drag events straight to the canvas widget and checks the resulting objects,
// undo steps, refusals and painted pixels. Each test builds a QMimeData, hovers or drops it at a
// page point, and reads the document afterwards. A drop is preceded by a hover, as in a real drag,
// and then closes the undo groups so that step counts and names are settled. The events only
// borrow the data, so the tests keep it in a unique_ptr that outlives them.
class CanvasDropTest : public ClipboardFixture
{
protected:
    CADocView *canvas() const { return window->docView(); }
    // Rounds to whole widget pixels, so a position derived from it can be slightly off the page
    // point asked for.
    QPoint at(const QPointF &page) const
    {
        return canvas()->widgetPointForPagePoint(page).toPoint();
    }
    // Enters and moves over the page point; answers the action the canvas accepted (ignore
    // when it refused).
    Qt::DropAction hover(QMimeData *data, const QPointF &page)
    {
        // All three actions are offered, so the answer shows the canvas's own choice and not a
        // limit set by the source.
        QDragEnterEvent enter(at(page), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                              Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &enter);
        // A refused event still carries a proposed action, so acceptance has to be checked before
        // dropAction() means anything.
        return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
    bool drop(QMimeData *data, const QPointF &page)
    {
        // The hover's answer is ignored: the drop event is sent even after a refusal, which lets
        // the tests show that such a drop makes nothing.
        hover(data, page);
        QDropEvent event(at(page), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas(), &event);
        undo().closeOpenGroups();
        return event.isAccepted();
    }
    // The returned object has no parent; the caller must delete it.
    QMimeData *filesData(const QStringList &paths) const
    {
        auto *data = new QMimeData;
        Pasteboard::setFileNames(data, paths);
        return data;
    }
    QColor pixel(const QPointF &page) const
    {
        // The grabbed image is indexed with widget coordinates, which match its pixels only at a
        // device pixel ratio of 1.
        return canvas()->grab().toImage().pixelColor(at(page));
    }
};

TEST_F(CanvasDropTest, APictureDraggedOverAPictureFramesItAndReplacesItsImage)
{
    const QString red = pictureFile(QStringLiteral("red.png"), {200, 100}, Qt::red);
    // Its size differs from the red picture's, so the later bounds check would notice if the
    // replacement resized the object.
    const QString blue = pictureFile(QStringLiteral("blue.png"), {50, 50}, Qt::blue);
    CFTPicture *picture = window->commandSet<PictureCommands>()->insertImage(
        PictureCommands::imageOfFile(red), {300, 200});
    ASSERT_NE(picture, nullptr);
    // Selection handles sit at the middle of an edge too and would disturb the pixel probed just
    // above the picture.
    window->ftView()->deselectAll();
    // Drops the step of the setup insert, so the "Insert" name checked later can only come from
    // the drop.
    undo().removeAllActions();
    const QRectF bounds = picture->GetNSBoundRect();
    // Just outside the top edge: bare paper until the frame is painted there.
    const QPointF justAbove(bounds.center().x(), bounds.top() - 1.5);
    QCoreApplication::processEvents();
    const QColor paper = pixel(justAbove);

    std::unique_ptr<QMimeData> data(filesData({blue}));
    EXPECT_EQ(canvas()->dragOperationForDraggingInfo(data.get(),
                                                     canvas()->widgetPointForPagePoint(bounds.center())),
              Qt::MoveAction);
    // The query above also has a side effect: it records the picture as the drop target.
    EXPECT_EQ(canvas()->pickedComponent(), picture);
    // Another program is never asked to move (it would delete its file).
    EXPECT_EQ(hover(data.get(), bounds.center()), Qt::CopyAction);
    EXPECT_NE(pixel(justAbove), paper) << "the drop-target frame";

    // Over bare paper the file is still welcome, but the target and its frame must go.
    EXPECT_EQ(hover(data.get(), {20, 20}), Qt::CopyAction);
    EXPECT_EQ(canvas()->pickedComponent(), nullptr);
    EXPECT_EQ(pixel(justAbove), paper);

    ASSERT_TRUE(drop(data.get(), bounds.center()));
    // The list still holds the same pointer alone: the image was exchanged in place and no second
    // picture was added.
    EXPECT_EQ(objects(), CFTComponent::ComponentList{picture});
    EXPECT_EQ(picture->pictureImage(), PictureCommands::imageOfFile(blue));
    EXPECT_EQ(picture->GetNSBoundRect(), bounds) << "the picture keeps its area";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Insert"));
    EXPECT_EQ(canvas()->pickedComponent(), nullptr);
    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    EXPECT_EQ(picture->pictureImage(), PictureCommands::imageOfFile(red));
}

TEST_F(CanvasDropTest, EachKindOfDropMakesItsObjects)
{
    const QString a = pictureFile(QStringLiteral("a.png"), {40, 30});
    const QString b = pictureFile(QStringLiteral("b.png"), {40, 30});
    const QString c = pictureFile(QStringLiteral("c.png"), {40, 30});
    const QString text = QDir(files.path()).filePath(QStringLiteral("readme.txt"));
    {
        // The inner scope closes the file, so its contents are written out before any drop can
        // read it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello");
    }
    struct Case {
        const char *name;
        // A factory, so that each case's data is created inside the loop and owned there.
        std::function<QMimeData *()> data;
        Qt::DropAction hovering;
        int made;      // new objects
        // Refusal comes at the drop, not while hovering: a text file hovers as Copy, then makes
        // nothing and shows a message. Data of no usable kind hovers as Ignore and stays silent.
        bool refused;  // a message was shown
        // Objects of earlier cases stay on the page, so the case that needs empty paper names a
        // point of its own.
        QPointF where = {500, 300};
    };
    const Case cases[] = {
        {"three picture files", [&] { return filesData({a, b, c}); }, Qt::CopyAction, 3, false},
        {"a file that is no picture", [&] { return filesData({text}); }, Qt::CopyAction, 0,
         true},
        {"a picture and a text file", [&] { return filesData({a, text}); }, Qt::CopyAction, 1,
         true},
        {"plain text", [] {
             auto *d = new QMimeData;
             d->setText(QStringLiteral("dropped"));
             return d;
         }, Qt::CopyAction, 1, false},
        {"image data", [] {
             auto *d = new QMimeData;
             QImage image(20, 20, QImage::Format_RGB32);
             image.fill(Qt::green);
             d->setImageData(image);
             return d;
         }, Qt::CopyAction, 1, false, {200, 300}},
        {"only a file reference", [] {
             auto *d = new QMimeData;
             d->setData(Pasteboard::kDataRefType, "/nowhere/photo.jpg");
             return d;
         }, Qt::LinkAction, 0, false},
        {"a colour over empty paper", [] {
             auto *d = new QMimeData;
             Pasteboard::setColor(d, Qt::red);
             // Read as plain text, this would hover as Copy and make one object; the expected
             // Ignore and 0 show that the colour decides.
             d->setText(QStringLiteral("#ff0000"));
             return d;
         }, Qt::IgnoreAction, 0, false, {80, 350}},
        {"nothing usable", [] {
             auto *d = new QMimeData;
             d->setData(QStringLiteral("application/x-unknown"), "x");
             return d;
         }, Qt::IgnoreAction, 0, false},
    };
    // This c hides the file path c, which the first case's lambda still reaches through its
    // capture.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.refusals.clear();
        // The document is not reset between cases, so counts are compared with their values before
        // the drop.
        const size_t before = objects().size();
        const int steps = undo().undoCount();
        std::unique_ptr<QMimeData> data(c.data());
        EXPECT_EQ(hover(data.get(), c.where), c.hovering);
        drop(data.get(), c.where);
        EXPECT_EQ(objects().size(), before + c.made);
        EXPECT_EQ(!prompts.refusals.isEmpty(), c.refused);
        // Three files add three objects but one step; a drop that makes nothing must leave no
        // empty step.
        EXPECT_EQ(undo().undoCount(), steps + (c.made > 0 ? 1 : 0)) << "one step per drop";
        if (c.made > 0) {
            EXPECT_EQ(undo().undoActionName(), QStringLiteral("Insert"));
        }
        // New objects are at the end of the list, so three files occupy before to before + 2.
        // Cases that made fewer than two have nothing to compare.
        for (size_t i = before; i < objects().size() && c.made > 1; ++i) {
            EXPECT_EQ(objects()[i]->GetNSBoundRect().center(),
                      objects()[before]->GetNSBoundRect().center())
                << "files dropped together land on one point";
        }
    }
}

TEST_F(CanvasDropTest, ColoursGoWhereTheObjectShowsColourAndPicturesFillShapes)
{
    CFTComponent *line = addBox(20, 20, 200, 10, Qt::white, 38);
    // Without a stroke, shown() gives an invalid colour, so the drop has to switch the stroke on
    // as well as colour it, and undo has to switch it off again.
    line->SetStroked(false);
    CFTText *text = addText(20, 100, QStringLiteral("Colour me"));
    CFTComponent *box = addBox(300, 50, 100, 100, Qt::white);
    struct Case {
        const char *name;
        CFTComponent *object;
        QColor colour;
        std::function<QColor()> shown;
    };
    const Case cases[] = {
        {"a line takes it as its stroke", line, Qt::red,
         [&] { return line->IsStroked() ? line->GetStrokeColor()->getData() : QColor(); }},
        {"a text as its text colour", text, Qt::blue,
         [&] { return text->GetTextColor()->getData(); }},
        {"a box as its fill", box, Qt::green,
         [&] { return box->IsFilled() ? box->GetFillColor()->getData() : QColor(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor before = c.shown();
        auto *data = new QMimeData;
        Pasteboard::setColor(data, c.colour);
        std::unique_ptr<QMimeData> owned(data);
        const QPointF centre = c.object->GetNSBoundRect().center();
        EXPECT_EQ(hover(data, centre), Qt::CopyAction);
        ASSERT_TRUE(drop(data, centre));
        // rgb() compares the red, green and blue channels only, ignoring alpha and how the QColor
        // stores its value.
        EXPECT_EQ(c.shown().rgb(), c.colour.rgb());
        ASSERT_TRUE(choose(QStringLiteral("undo:")));
        EXPECT_EQ(c.shown(), before);
    }

    // A picture dropped on a filled shape becomes its fill.
    const QString photo = pictureFile(QStringLiteral("photo.png"), {64, 64}, Qt::magenta);
    std::unique_ptr<QMimeData> files(filesData({photo}));
    ASSERT_TRUE(drop(files.get(), box->GetNSBoundRect().center()));
    // Still the line, the text and the box: the photo made no picture object of its own.
    EXPECT_EQ(objects().size(), 3u);
    EXPECT_TRUE(box->IsFilled());
    EXPECT_EQ(box->GetFillingType(), fillTypeImage);
    // Probes the canvas as well, since the fill type alone would not show that the photo is
    // painted.
    EXPECT_EQ(pixel(box->GetNSBoundRect().center()).rgb(), QColor(Qt::magenta).rgb());
}

TEST_F(CanvasDropTest, DraggedObjectsMoveByThePointersTravel)
{
    CFTComponent *box = addBox(100, 100, 50, 40, Qt::red);
    CFTComponent::ComponentList list{box};
    // The drop works from this serialized record, not from the box itself.
    const QByteArray record = window->document()->documentDataForComponents(&list);
    auto *data = new QMimeData;
    std::unique_ptr<QMimeData> owned(data);
    data->setData(Pasteboard::kObjectsType, record);
    // The drag's start travels in global screen coordinates, as decimal text, beside the objects.
    const QPoint start = canvas()->mapToGlobal(at({110, 110}));
    data->setData(Pasteboard::kDragStartXType, QByteArray::number(start.x()));
    data->setData(Pasteboard::kDragStartYType, QByteArray::number(start.y()));
    EXPECT_EQ(hover(data, {310, 210}), Qt::CopyAction);
    ASSERT_TRUE(drop(data, {310, 210}));
    // The original stays and a copy is added, in keeping with the accepted Copy action.
    ASSERT_EQ(objects().size(), 2u);
    const QRectF moved = objects().back()->GetNSBoundRect();
    // The pointer goes from (110, 110) to (310, 210), a travel of (200, 100), so the corner at
    // (100, 100) lands on (300, 200), not under the pointer. The tolerance absorbs the rounding to
    // whole pixels.
    EXPECT_NEAR(moved.left(), 300.0, 1.0);
    EXPECT_NEAR(moved.top(), 200.0, 1.0);
    EXPECT_EQ(moved.size(), QSizeF(50, 40));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Insert"));
}
