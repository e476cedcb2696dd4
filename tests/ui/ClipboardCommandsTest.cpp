// Copy, cut, paste and duplicate through the window's menu, pictures from the open panel and
// the clipboard, and objects turned into pictures. The copied objects' archive is compared
// with the pasted ones' (same document data: nothing but the objects' places may differ), the
// PDF offered to other programs is read by poppler's pdfinfo.
#include "ClipboardTestSupport.h"

#include "CCEnvironment.h"
#include "ClipboardCommands.h"
#include "Pasteboard.h"
#include "PictureCommands.h"

#include <QFile>
#include <QMimeData>
#include <QProcess>

#include <algorithm>

using namespace lw;
using cliptest::ClipboardFixture;

namespace {

// Takes the list by value because the document wants a pointer to a list it may change. The
// caller's list stays as it is.
QByteArray archiveOf(CADocument &document, CFTComponent::ComponentList objects)
{
    return document.documentDataForComponents(&objects);
}

// New objects go to the end of the document's list, so the last ones are those just made. With 6
// objects and a count of 3 these are the indices 3 to 5. count must not exceed the list's size.
CFTComponent::ComponentList lastOf(const CFTComponent::ComponentList &list, size_t count)
{
    return CFTComponent::ComponentList(list.end() - qsizetype(count), list.end());
}

// Expects data made with new, which the test does not delete afterwards.
void putOnClipboard(QMimeData *data)
{
    Pasteboard::general().setMimeData(data);
}

} // namespace

class ClipboardCommandsTest : public ClipboardFixture
{
};

// Follows three objects through copy, paste, undo and a paste into another window. The archive
// taken at the start is the measure for both pastes.
TEST_F(ClipboardCommandsTest, ThreeObjectsPasteAsOneStepEqualToTheOriginals)
{
    addBox(20, 30, 100, 60, Qt::red);
    addBox(200, 40, 80, 80, Qt::green, 2);
    addText(50, 200, QStringLiteral("Hello clipboard"));
    const CFTComponent::ComponentList originals = objects();
    // Taken before anything is copied, so that the clipboard and the pasted objects can be
    // compared with it byte by byte.
    const QByteArray archive = archiveOf(documentOf(window), originals);
    ASSERT_FALSE(archive.isEmpty());

    // Nothing selected: the clipboard stays as it was.
    const int changes = Pasteboard::general().changeCount();
    window->commandSet<ClipboardCommands>()->copy();
    EXPECT_EQ(Pasteboard::general().changeCount(), changes);

    window->ftView()->selectAll();
    ASSERT_TRUE(choose(QStringLiteral("copy:")));
    EXPECT_EQ(Pasteboard::general().data(Pasteboard::kObjectsType), archive);
    EXPECT_TRUE(Pasteboard::general().string(Pasteboard::kTextType).contains(
        QStringLiteral("Hello clipboard")));
    EXPECT_FALSE(undo().canUndo()) << "copying is no edit";

    // Other programs get a PDF page of the objects.
    const QByteArray pdf = Pasteboard::general().data(Pasteboard::kPdfType);
    QFile pdfFile(QDir(files.path()).filePath(QStringLiteral("copied.pdf")));
    ASSERT_TRUE(pdfFile.open(QIODevice::WriteOnly));
    pdfFile.write(pdf);
    // Closing writes out what is still buffered, before another process reads the file.
    pdfFile.close();
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdfFile.fileName()});
    // Also fails when pdfinfo cannot be started, so a missing program does not pass unnoticed.
    ASSERT_TRUE(pdfinfo.waitForFinished(20000));
    // The spaces are those of pdfinfo's aligned output. One page must hold the three objects
    // together.
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("Pages:           1"));
    EXPECT_FALSE(QImage::fromData(Pasteboard::general().data(Pasteboard::kPngType)).isNull());

    ASSERT_TRUE(choose(QStringLiteral("paste:")));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Paste"));
    // One step for three objects, so a single undo takes them back together.
    EXPECT_EQ(undo().undoCount(), 1);
    ASSERT_EQ(objects().size(), 6u);
    const CFTComponent::ComponentList pasted = lastOf(objects(), 3);
    // Equal bytes mean that the copies have the same content and order as the originals, and lie
    // in the same places.
    EXPECT_EQ(archiveOf(documentOf(window), pasted), archive) << "in front, same order";
    EXPECT_EQ(window->ftView()->selection().size(), 3u);
    for (CFTComponent *object : pasted) {
        EXPECT_TRUE(window->ftView()->isSelected(object));
    }

    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    // The lists hold pointers, so this compares the objects themselves and not just their content.
    EXPECT_EQ(objects(), originals);

    // Another window takes the same objects, also once the copying window is gone.
    CAMainWindowController *other = openWindow();
    // Removes the window that copied. The paste below works just if the clipboard's data does not
    // depend on it.
    windows.erase(windows.begin());
    window = other;
    // Despite its name the command brings in the objects when the clipboard has them, with the
    // same archive as before.
    ASSERT_TRUE(choose(QStringLiteral("pasteAsPlainText:"), other));
    ASSERT_EQ(objects(other).size(), 3u);
    EXPECT_EQ(archiveOf(documentOf(other), objects(other)), archive);
    EXPECT_EQ(undo(other).undoActionName(), QStringLiteral("Paste"));
}

// Duplicating offsets the copies and cutting removes the original, and each is undone by one step.
TEST_F(ClipboardCommandsTest, DuplicateOffsetsTheCopiesAndCutIsItsOwnStep)
{
    CFTComponent *a = addBox(20, 30, 100, 60, Qt::red);
    CFTComponent *b = addBox(200, 40, 80, 80, Qt::green);
    window->ftView()->selectAll();
    ASSERT_TRUE(choose(QStringLiteral("duplicate:")));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate"));
    ASSERT_EQ(objects().size(), 4u);
    const CFTComponent::ComponentList copies = lastOf(objects(), 2);
    // A box at 20, 30 gets its copy at 30, 40, so that the copy does not hide the original.
    EXPECT_EQ(copies[0]->GetNSBoundRect(), a->GetNSBoundRect().translated(10, 10));
    EXPECT_EQ(copies[1]->GetNSBoundRect(), b->GetNSBoundRect().translated(10, 10));
    // Unlike paste, which selects what it brought in, duplicating two objects leaves the last copy
    // selected alone.
    EXPECT_EQ(window->ftView()->selection(), CFTComponent::ComponentList{copies[1]});
    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    EXPECT_EQ(objects(), (CFTComponent::ComponentList{a, b}));

    window->ftView()->selectOnly(a);
    ASSERT_TRUE(choose(QStringLiteral("cut:")));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Cut"));
    EXPECT_EQ(objects(), CFTComponent::ComponentList{b});
    EXPECT_TRUE(Pasteboard::general().hasType(Pasteboard::kObjectsType));
    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    // Undoing the cut must also put the object back in its old place in the order, behind b.
    EXPECT_EQ(objects(), (CFTComponent::ComponentList{a, b}));
    ASSERT_TRUE(choose(QStringLiteral("redo:")));
    EXPECT_EQ(objects(), CFTComponent::ComponentList{b});
}

// Pastes one kind of data after another and checks what is made of it and where it lands. A file
// that is no picture is refused with a message, while a web address makes nothing and says
// nothing.
TEST_F(ClipboardCommandsTest, PastedFilesTextAndImagesLandInTheMiddleOfTheVisibleArea)
{
    ClipboardCommands *clipboard = window->commandSet<ClipboardCommands>();
    const QPointF centre = clipboard->pastePoint();
    EXPECT_NEAR(centre.x(), 300.0, 2.0) << "the page is fitted and centred";
    EXPECT_NEAR(centre.y(), 200.0, 2.0);

    struct Case {
        const char *name;
        // A function, so that each case makes fresh data just before it goes on the clipboard.
        std::function<QMimeData *()> data;
        int classID; // of the new object; -1: nothing is made
        bool refused;
    };
    const QString picture = pictureFile(QStringLiteral("small.png"), {60, 40});
    const QString notPicture = QDir(files.path()).filePath(QStringLiteral("notes.txt"));
    {
        QFile text(notPicture);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    const Case cases[] = {
        {"an image file", [&] {
             auto *d = new QMimeData;
             Pasteboard::setFileNames(d, {picture});
             return d;
         }, kClassIDPicture, false},
        {"plain text", [] {
             auto *d = new QMimeData;
             d->setText(QStringLiteral("pasted words"));
             return d;
         }, kClassIDText, false},
        {"image data", [] {
             auto *d = new QMimeData;
             QImage image(30, 20, QImage::Format_RGB32);
             image.fill(Qt::red);
             d->setImageData(image);
             return d;
         }, kClassIDPicture, false},
        {"a file that is no picture", [&] {
             auto *d = new QMimeData;
             Pasteboard::setFileNames(d, {notPicture});
             return d;
         }, -1, true},
        {"a web address", [] {
             auto *d = new QMimeData;
             Pasteboard::setUrl(d, QUrl(QStringLiteral("https://example.org/p.png")));
             return d;
         }, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = objects().size();
        // Clears the messages of the case before, so that refused is judged for this case alone.
        prompts.refusals.clear();
        putOnClipboard(c.data());
        // The result is not checked here, because two of the cases are meant to make nothing.
        choose(QStringLiteral("paste:"));
        EXPECT_EQ(!prompts.refusals.isEmpty(), c.refused);
        if (c.classID < 0) {
            EXPECT_EQ(objects().size(), before);
            continue;
        }
        ASSERT_EQ(objects().size(), before + 1);
        const CFTComponent *made = objects().back();
        EXPECT_EQ(made->getClassID(), c.classID);
        // A picture is centred on the paste point. A text starts there instead: its left edge and
        // its lower edge meet at the point.
        if (c.classID == kClassIDPicture) {
            EXPECT_NEAR(made->GetNSBoundRect().center().x(), centre.x(), 0.01);
            EXPECT_NEAR(made->GetNSBoundRect().center().y(), centre.y(), 0.01);
        } else {
            EXPECT_EQ(made->GetTextData(), QStringLiteral("pasted words"));
            EXPECT_NEAR(made->GetNSBoundRect().left(), centre.x(), 0.01);
            EXPECT_NEAR(made->GetNSBoundRect().bottom(), centre.y(), 0.01);
        }
    }

    // Several files from the picture maker step 10 points right and down each.
    auto *four = new QMimeData;
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << pictureFile(QStringLiteral("f%1.png").arg(i), {40, 40});
    }
    Pasteboard::setFileNames(four, paths);
    // Reads from the data without the system clipboard. The data is deleted at the very end, after
    // its last use.
    const Pasteboard board(four);
    const size_t before = objects().size();
    ASSERT_TRUE(window->commandSet<PictureCommands>()->makeNewImageFromPasteboard(
        board, {100, 100}, nullptr, nullptr, false));
    ASSERT_EQ(objects().size(), before + 4);
    for (int i = 0; i < 4; ++i) {
        const QPointF centre = objects()[before + i]->GetNSBoundRect().center();
        // The first picture is centred on 100, 100 and the fourth, with i = 3, on 130, 130, so
        // that they do not cover one another completely.
        EXPECT_NEAR(centre.x(), 100 + 10 * i, 1e-4);
        EXPECT_NEAR(centre.y(), 100 + 10 * i, 1e-4);
    }
    delete four;
}

// Inserts files through the open panel and checks size, place and the private copy behind each
// picture, then a replacement with its undo.
TEST_F(ClipboardCommandsTest, PicturesFromFilesFitThePageAndReferToPrivateCopies)
{
    const QString big = pictureFile(QStringLiteral("big.png"), {3000, 2000});
    // Stands in for the user's choice in the open panel and stays in force until it is changed, so
    // a later insert gets the same file.
    prompts.files = {QUrl::fromLocalFile(big)};
    ASSERT_TRUE(choose(QStringLiteral("insertImage:")));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Insert"));
    ASSERT_EQ(objects().size(), 1u);
    auto *first = dynamic_cast<CFTPicture *>(objects().front());
    ASSERT_NE(first, nullptr);
    const QRectF bounds = first->GetNSBoundRect();
    // The picture keeps its ratio of 3 to 2. 424.26 by 282.84 is an area of about 120000, half
    // that of a 600 by 400 page.
    EXPECT_NEAR(bounds.width(), 424.26, 0.01);
    EXPECT_NEAR(bounds.height(), 282.84, 0.01);
    EXPECT_NEAR(bounds.center().x(), 300.0, 1e-6);
    EXPECT_NEAR(bounds.center().y(), 200.0, 1e-6);

    // The picture refers to a copy in the run's own folder, which others cannot read.
    const QString copy = first->getDataRef().getData();
    EXPECT_TRUE(copy.startsWith(CCEnvironment::tempPath())) << copy.toStdString();
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("big.png"));
    QFile original(big);
    QFile copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copied.readAll());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Tests the folder above the temporary path: neither the group nor others may read or enter
    // it.
    EXPECT_FALSE(QFile::permissions(QFileInfo(CCEnvironment::tempPath()).path()) & others);

    // The same file again: the image is reused and the copy refreshed under its own name.
    ASSERT_TRUE(choose(QStringLiteral("insertImage:")));
    auto *second = dynamic_cast<CFTPicture *>(objects().back());
    ASSERT_NE(second, first);
    // Both pictures point to one shared image, so inserting the same file again does not load a
    // second one.
    EXPECT_EQ(second->pictureImage(), first->pictureImage());
    // The second picture refers to the copy by its bare name, while the first holds the full path.
    EXPECT_EQ(second->getDataRef().getData(), QStringLiteral("big.png"));
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Another file of the same name gets the next free name.
    const QString namesake =
        pictureFile(QStringLiteral("big.png"), {30, 20}, Qt::red, QStringLiteral("other"));
    prompts.files = {QUrl::fromLocalFile(namesake)};
    ASSERT_TRUE(choose(QStringLiteral("insertImage:")));
    auto *third = dynamic_cast<CFTPicture *>(objects().back());
    // big.png is taken by a file with other content, so a number goes before the extension.
    // Overwriting it would change what the first two pictures refer to.
    EXPECT_EQ(QFileInfo(third->getDataRef().getData()).fileName(), QStringLiteral("big-1.png"));
    // Smaller pictures keep their size (72 dots per inch are 2835 dots per metre, nearly).
    EXPECT_NEAR(third->GetNSBoundRect().width(), 30.0, 0.01);
    EXPECT_NEAR(third->GetNSBoundRect().height(), 20.0, 0.01);

    // Replacing a picture keeps its area.
    const CDDPictureImagePtr small = PictureCommands::imageOfFile(namesake);
    window->commandSet<PictureCommands>()->replaceImage(first, small);
    // replaceImage() is called directly and not through the menu, so the test ends the undo group
    // itself. The undo below then takes back just this replacement.
    undo().closeOpenGroups();
    EXPECT_EQ(first->GetNSBoundRect(), bounds);
    EXPECT_EQ(first->pictureImage(), small);
    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    // The second picture still has the shared image, which serves as the record of what the first
    // one had.
    EXPECT_EQ(first->pictureImage(), second->pictureImage());

    // Nothing chosen, nothing inserted.
    prompts.files.clear();
    const size_t count = objects().size();
    ASSERT_TRUE(choose(QStringLiteral("insertImage:")));
    EXPECT_EQ(objects().size(), count);
}

// Puts the text between two boxes, so that a picture added at the front instead of in the text's
// place would show in the order.
TEST_F(ClipboardCommandsTest, ATurnedTextBecomesAPictureInItsPlaceAsOneStep)
{
    CFTComponent *back = addBox(20, 20, 300, 300, Qt::yellow);
    CFTText *text = addText(100, 100, QStringLiteral("Turned"));
    CFTComponent *front = addBox(400, 20, 50, 50, Qt::red);
    text->SetAngle(0.5);
    // Taken before the conversion, while the text is still in the document.
    const QRectF bounds = text->GetNSBoundRect();
    window->ftView()->selectOnly(text);
    QAction convert;
    setActionSelector(&convert, QStringLiteral("convertTextToImage:"));
    // Asks for permission first, as a menu does before it offers the entry. With a single text
    // selected the command must be available.
    ASSERT_TRUE(window->router()->validate(&convert));
    window->router()->perform(&convert);
    undo().closeOpenGroups();
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Convert Text to Image"));
    ASSERT_EQ(objects().size(), 3u);
    CFTComponent *picture = objects()[1];
    EXPECT_EQ(picture->getClassID(), kClassIDPicture);
    EXPECT_EQ(objects().front(), back);
    EXPECT_EQ(objects().back(), front);
    // The picture carries the angle as a property, so it can be turned back like the text it came
    // from.
    EXPECT_DOUBLE_EQ(picture->GetAngle(), 0.5);
    EXPECT_NEAR(picture->GetNSBoundRect().center().x(), bounds.center().x(), 1.0);
    EXPECT_NEAR(picture->GetNSBoundRect().center().y(), bounds.center().y(), 1.0);
    EXPECT_EQ(window->ftView()->selection(), CFTComponent::ComponentList{picture});
    ASSERT_TRUE(choose(QStringLiteral("undo:")));
    // The original text object returns to the middle, so one undo reverses both the removal and
    // the insertion.
    EXPECT_EQ(objects(), (CFTComponent::ComponentList{back, text, front}));
}
