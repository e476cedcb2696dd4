// Pictures that would print as nothing: a file gone from the package, a file that does not
// decode, an EPS picture whose PostScript runs past its time limit. Print and export name each
// and stop with the document error unless told to go on without them.

#include "CDDPictureImage.h"
#include "Barcode.h"
#include "CFTADocument.h"
#include "CFTBarCode.h"
#include "CFTPicture.h"
#include "CommandLine.h"
#include "PrintingTestSupport.h"
#include "DocumentFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

using lw::CommandLine;
using lw::PropertyList;

namespace {

// The value with every text equal to `from` replaced by `to`.
PropertyList replacedText(const PropertyList &value, const QString &from, const QString &to)
{
    // Works by recursion: arrays and dictionaries are rebuilt item by item, and a text changes
    // only when the whole of it equals `from`. With `from` "a.tif", the text "a.tif" is replaced
    // but "x/a.tif" stays.
    switch (value.type()) {
    case PropertyList::Type::String:
        return value.toString() == from ? PropertyList::string(to) : value;
    case PropertyList::Type::Array: {
        QList<PropertyList> items;
        for (const PropertyList &item : value.items()) {
            items << replacedText(item, from, to);
        }
        return PropertyList::array(items);
    }
    case PropertyList::Type::Dictionary: {
        PropertyList copy = PropertyList::dictionary();
        // Only values pass through the replacement; a key that happens to equal `from` keeps its
        // name, so the record's structure stays intact.
        for (const QString &key : value.keys()) {
            copy.insert(key, replacedText(value.value(key), from, to));
        }
        return copy;
    }
    // Numbers, booleans and other values that are neither text nor container come back as they
    // are, which ends the recursion.
    default:
        return value;
    }
}

// Rewrites the saved record of a package folder so that its references to `from` name `to`.
bool rewriteReference(const QString &package, const QString &from, const QString &to)
{
    const QString path = QDir(package).filePath(QStringLiteral("doc.thread"));
    const std::optional<PropertyList> record = PropertyList::fromFile(path);
    if (!record) {
        return false;
    }
    // The format has to be read before the file is reopened below, since Truncate empties it. The
    // lambda's own QFile closes on return, so no read handle is left open when writing starts. A
    // binary property list begins with the six bytes "bplist".
    const bool binary = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.peek(6) == "bplist";
    }();
    const PropertyList changed = replacedText(*record, from, to);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Written back in the format it was found in, so the reference is the only thing the test
    // changes about the record.
    file.write(binary ? changed.toBinary() : changed.toXml());
    return true;
}

// Fixture for damaged packages. A test saves a good document at m_package, spoils one stored file
// or reference, then runs the command line on it and checks exit code and messages. The temporary
// folder belongs to the fixture object, so tests share no files.
class MissingPicturesTest : public ::testing::Test
{
protected:
    // The limit is static and would outlive the test that set it. TearDown also runs after a
    // failed ASSERT, so later tests in the same process don't inherit the short limit.
    void TearDown() override { lw::CDDPictureImage::setEpsTimeLimitForTesting(0); }

    // A label document with one picture on its first page (masked when asked), saved; answers
    // the picture's file inside the package (the mask's when masked).
    QString savePictureDocument(bool masked = false)
    {
        // The checks in this helper are EXPECT and ADD_FAILURE, because ASSERT macros return
        // without a value and can't be used in a function that returns a QString. Callers test the
        // returned name for emptiness instead.
        auto document = printingtest::makeDocument(printingtest::SheetGeometry{}, false, false,
                                                   false);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        auto *picture =
            new lw::CFTPicture(lw::CDDPicture(lw::CDDPictureImage::fromImage(image)));
        picture->SetNSBoundRect(QRectF(10, 10, 40, 40));
        QString maskName;
        if (masked) {
            QImage shape(8, 8, QImage::Format_RGB32);
            shape.fill(Qt::black);
            auto maskImage = lw::CDDPictureImage::fromImage(shape);
            maskName = QStringLiteral("PREFIX_MASK round.png");
            maskImage->setName(maskName);
            picture->setMask(lw::CDDPicture(maskImage));
            picture->SetMasked(true);
        }
        // Page 0 here is the "page 1" of the messages, and as the first object added to it the
        // picture is "object 1".
        EXPECT_TRUE(document->appDocument()->AddObject(picture, 0, false, false));
        QString error;
        EXPECT_TRUE(document->writeToPath(m_package, lw::CCDocument::SaveOperation::SaveTo, &error))
            << error.toStdString();
        const QMap<QString, QByteArray> saved = lwtest::documentFiles(m_package);
        const QStringList all = saved.keys();
        // Pictures are stored as .tif files under names chosen on saving, so they are found by
        // suffix: one for the picture, and a second for the mask when there is one.
        const QStringList files = QStringList(all).filter(QStringLiteral(".tif"));
        EXPECT_EQ(files.size(), masked ? 2 : 1) << all.join(' ').toStdString();
        if (masked) {
            // The mask's file is the one the record names under the mask's reference.
            const std::optional<PropertyList> record =
                PropertyList::fromXml(saved.value(QStringLiteral("doc.thread")));
            // The record is turned back into XML text so that the search below can use plain byte
            // positions. A record that can't be parsed gives empty text, no match, and the failure
            // after the loop.
            const QByteArray xml = record ? record->toXml() : QByteArray();
            for (const QString &file : files) {
                // Finds the file name, then the nearest <key> before it; the bytes between the two
                // hold the key the name is stored under. For `<key>Mask Data
                // Ref</key><string>NAME`, the slice runs from `<key>` up to NAME and contains the
                // mask's key, while the picture's own file has another key there.
                const qsizetype at = xml.indexOf(file.toUtf8());
                const qsizetype key = xml.lastIndexOf("<key>", at);
                if (at >= 0 && xml.mid(key, at - key).contains("Mask Data Ref")) {
                    return file;
                }
            }
            ADD_FAILURE() << "no mask file in " << all.join(' ').toStdString();
            return {};
        }
        return files.isEmpty() ? QString() : files.first();
    }

    // The saved document turned into a package folder of an earlier version, in its place.
    void unpackToFolder()
    {
        // The whole content is held in memory first, because the saved file is deleted and a
        // folder of the same name takes its place.
        const QMap<QString, QByteArray> files = lwtest::documentFiles(m_package);
        ASSERT_FALSE(files.isEmpty());
        ASSERT_TRUE(QFile::remove(m_package));
        ASSERT_TRUE(QDir().mkpath(m_package));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // The QFile goes out of scope at the end of each pass, which flushes and closes it
            // before a command reads the folder.
            QFile file(QDir(m_package).filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    }

    // Must stay declared before m_package, whose initializer calls m_dir.filePath(); members are
    // initialized in order of declaration.
    QTemporaryDir m_dir;
    QString m_package = m_dir.filePath(QStringLiteral("picture.lwdoc"));
};

} // namespace

// Runs print and export on the same document, once whole and then with its picture file spoiled in
// different ways. A spoiled one must stop with the document error, and must succeed with a warning
// once the option is given.
TEST_F(MissingPicturesTest, EachIsNamedAndTheRunStopsUnlessToldToGoOn)
{
    enum Damage { None, Removed, Garbage, EndlessPostScript };
    const struct {
        const char *name;
        Damage damage;
        // Part of the expected message. It is empty for the whole document because that case
        // leaves the loop before the text is looked at.
        const char *said;
    } cases[] = {
        {"whole", None, ""},
        {"removed from the package", Removed, "is missing from the package"},
        {"not a picture", Garbage, "cannot be read as a picture"},
        {"PostScript that never ends", EndlessPostScript, "did not finish within 1 s"},
        // The time-out of the run before is not this picture's.
        {"not a picture, after one that ran out of time", Garbage, "cannot be read as a picture"},
    };
    const QString contacts = m_dir.filePath(QStringLiteral("people.vcf"));
    {
        // The inner block closes the file, so the contact is on disk before the print command
        // reads it.
        QFile file(contacts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Amsel;Ann;;;\r\nFN:Ann Amsel\r\nEND:VCARD\r\n");
    }
    // The order of the cases matters: the last one checks that a time-out from the case before it
    // doesn't colour the message for a picture that is merely unreadable.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case needs Ghostscript, so it alone is passed over when the program is absent;
        // GTEST_SKIP would drop the others as well.
        if (c.damage == EndlessPostScript && !lwtest::hasProgram(QStringLiteral("gs"))) {
            continue;
        }
        // Clears the document of the case before. On the first pass there is nothing to delete, so
        // the result is not checked.
        QFile::remove(m_package);
        const QString fileName = savePictureDocument();
        ASSERT_FALSE(fileName.isEmpty());
        QMap<QString, QByteArray> files = lwtest::documentFiles(m_package);
        if (c.damage == Removed) {
            // Only the file goes; the record still refers to it, which is what makes it a missing
            // picture.
            files.remove(fileName);
        } else if (c.damage != None) {
            // The file keeps its .tif name and only its bytes change. The second content starts
            // with an EPS header, and `{} loop` repeats an empty procedure forever, so only the
            // time limit can end it.
            files.insert(fileName, c.damage == Garbage
                                       ? QByteArray("not a picture at all")
                                       : QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"
                                                    "%%BoundingBox: 0 0 40 40\n{} loop\n"));
        }
        ASSERT_TRUE(lwtest::writeDocumentFiles(m_package, files));
        // In milliseconds: 1000 is the "1 s" expected in the message. It also keeps the endless
        // case short, as that picture is tried in several runs.
        lw::CDDPictureImage::setEpsTimeLimitForTesting(1000);

        const QStringList print{QStringLiteral("print"), m_package, QStringLiteral("--contacts"),
                                contacts, QStringLiteral("--pdf"),
                                m_dir.filePath(QStringLiteral("out.pdf"))};
        const QStringList exportPage{QStringLiteral("export"), m_package, QStringLiteral("--format"),
                                     QStringLiteral("pdf"), QStringLiteral("--out"),
                                     m_dir.filePath(QStringLiteral("page.pdf"))};
        for (const QStringList &command : {print, exportPage}) {
            SCOPED_TRACE(command.first().toStdString());
            const printingtest::CommandLineRun stopped = printingtest::runCommandLine(command);
            // The control case: the same document undamaged must succeed quietly, which shows that
            // the errors in the other cases come from the damage.
            if (c.damage == None) {
                EXPECT_EQ(stopped.code, CommandLine::Success) << stopped.err.toStdString();
                // The package itself is called picture.lwdoc, so this also fails if the error
                // output mentions its path.
                EXPECT_FALSE(stopped.err.contains(QStringLiteral("picture"))) << stopped.err.toStdString();
                continue;
            }
            EXPECT_EQ(stopped.code, CommandLine::DocumentError) << stopped.err.toStdString();
            const QString line = QStringLiteral("labelwright: picture (page 1, object 1): ");
            EXPECT_TRUE(stopped.err.contains(line + QStringLiteral("the "))) << stopped.err.toStdString();
            EXPECT_TRUE(stopped.err.contains(QLatin1String(c.said))) << stopped.err.toStdString();
            // Named by its file (a later read in the same run may name its private copy).
            EXPECT_TRUE(stopped.err.contains(QFileInfo(fileName).completeBaseName()))
                << stopped.err.toStdString();
            EXPECT_TRUE(stopped.err.contains(QStringLiteral("--ignore-missing-pictures")));

            // The same command on the same damaged package, with only the option added, so the
            // change of outcome is due to the option.
            const printingtest::CommandLineRun goneOn =
                printingtest::runCommandLine(command + QStringList{QStringLiteral("--ignore-missing-pictures")});
            EXPECT_EQ(goneOn.code, CommandLine::Success) << goneOn.err.toStdString();
            EXPECT_TRUE(goneOn.err.contains(QStringLiteral("labelwright: warning: picture (page 1")))
                << goneOn.err.toStdString();
        }
    }
}

// Whatever keeps a picture or its mask from printing, the run names it by page and place and
// stops, and goes on only when told to.
TEST_F(MissingPicturesTest, RefusedReferencesAndOtherKindsOfFileAreNamedToo)
{
    // Reference kinds alter the record and leave the files alone; Link, Pipe, Folder and
    // MaskRemoved alter the file and leave the record alone.
    enum class Damage { Reference, EmptyReference, Link, Pipe, Folder, MaskRemoved, MaskReference };
    const struct {
        const char *name;
        Damage damage;
        // Also the text the message must quote. Where it is left empty the record is untouched,
        // and the message must give the stored file name instead.
        QString reference; // the stored reference made to name this
        const char *said;
    } cases[] = {
        {"up and out", Damage::Reference, QStringLiteral("../outside.tif"), "is not read"},
        {"absolute", Damage::Reference, QStringLiteral("/etc/outside.tif"), "is not read"},
        {"file address", Damage::Reference, QStringLiteral("file:///tmp/x.tif"), "is not read"},
        {"web address", Damage::Reference, QStringLiteral("http://example.com/x.tif"),
         "is not read"},
        {"the package itself", Damage::Reference, QStringLiteral("."), "is not read"},
        {"sub-folder", Damage::Reference, QStringLiteral("inner/x.tif"), "is not read"},
        // Not a picture waiting to be filled: one whose file is lost, like a missing one.
        {"empty", Damage::EmptyReference, QStringLiteral("\"\""), "names no file"},
        {"link", Damage::Link, {}, "is not read"},
        {"pipe", Damage::Pipe, {}, "is not read"},
        {"folder", Damage::Folder, {}, "is not read"},
        {"mask removed", Damage::MaskRemoved, {}, "is missing from the package"},
        {"mask outside", Damage::MaskReference, QStringLiteral("../mask.tif"), "is not read"},
    };
    // A real, readable picture beside the package. "../outside.tif" and the link both lead to it,
    // so those cases can't pass merely because the target is absent or broken.
    const QString outside = m_dir.filePath(QStringLiteral("outside.tif"));
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(outside, "TIFF"));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a folder at this path, and a folder and a file need different calls
        // to remove; whichever doesn't apply does nothing.
        QDir(m_package).removeRecursively();
        QFile::remove(m_package);
        const bool mask = c.damage == Damage::MaskRemoved || c.damage == Damage::MaskReference;
        const QString fileName = savePictureDocument(mask);
        ASSERT_FALSE(fileName.isEmpty());
        // Links, pipes and folders in a package are found only in folders of earlier versions.
        unpackToFolder();
        const QString file = QDir(m_package).filePath(fileName);
        switch (c.damage) {
        // One branch serves both, because savePictureDocument has already returned the mask's file
        // name for the mask cases.
        case Damage::Reference:
        case Damage::MaskReference:
            ASSERT_TRUE(rewriteReference(m_package, fileName, c.reference));
            break;
        // The record gets a truly empty text. The two quote characters in the table are only what
        // the message shows for it.
        case Damage::EmptyReference:
            ASSERT_TRUE(rewriteReference(m_package, fileName, QString()));
            break;
        case Damage::Link:
            // The stored file has to go first, since QFile::link does not replace an existing
            // name.
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::link(outside, file));
            break;
        case Damage::Pipe:
            ASSERT_TRUE(QFile::remove(file));
            // Opening a pipe for reading normally blocks until something opens it for writing, and
            // nothing here does. A run that tried to read it would hang instead of reporting an
            // error.
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case Damage::Folder:
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkdir(file));
            break;
        // The reference is still an acceptable one, so this is reported as missing, unlike a mask
        // reference that points outside the package.
        case Damage::MaskRemoved:
            ASSERT_TRUE(QFile::remove(file));
            break;
        }
        const QStringList exportPage{QStringLiteral("export"), m_package, QStringLiteral("--format"),
                                     QStringLiteral("pdf"), QStringLiteral("--out"),
                                     m_dir.filePath(QStringLiteral("page.pdf"))};
        const printingtest::CommandLineRun stopped = printingtest::runCommandLine(exportPage);
        EXPECT_EQ(stopped.code, CommandLine::DocumentError) << stopped.err.toStdString();
        const QString line = mask ? QStringLiteral("labelwright: picture mask (page 1, object 1): ")
                                  : QStringLiteral("labelwright: picture (page 1, object 1): ");
        EXPECT_TRUE(stopped.err.contains(line)) << stopped.err.toStdString();
        EXPECT_TRUE(stopped.err.contains(QLatin1String(c.said))) << stopped.err.toStdString();
        // Picks the name to look for: "../outside.tif" for a rewritten reference, the saved file's
        // name for a link, pipe, folder or removed mask.
        EXPECT_TRUE(stopped.err.contains(c.reference.isEmpty() ? fileName : c.reference))
            << stopped.err.toStdString();

        const printingtest::CommandLineRun goneOn = printingtest::runCommandLine(
            exportPage + QStringList{QStringLiteral("--ignore-missing-pictures")});
        EXPECT_EQ(goneOn.code, CommandLine::Success) << goneOn.err.toStdString();
        // Stops at the word "picture" so that it matches both the "picture (" and the "picture
        // mask (" warnings.
        EXPECT_TRUE(goneOn.err.contains(QStringLiteral("labelwright: warning: picture")))
            << goneOn.err.toStdString();
    }
}

// A barcode whose typed value is too short for its symbology prints as nothing: print and
// export name it like a missing picture and stop unless told to go on.
TEST_F(MissingPicturesTest, AnIncompleteBarcodeValueStopsTheRun)
{
    // EAN-13 takes twelve digits plus a check digit that follows from them. For 400638133393 the
    // digits in odd places add up to 20 and those in even places to 23; 20 + 3 × 23 = 89, so the
    // check digit is 1. Twelve typed digits are therefore complete and three are not.
    const struct {
        const char *value;
        bool complete;
    } cases[] = {{"123", false}, {"400638133393", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(m_package);
        auto document = printingtest::makeDocument(printingtest::SheetGeometry{}, false, false,
                                                   false);
        auto *code = new lw::CFTBarCode(lw::CFTBarCode::kEAN13, 20, 20);
        code->getBarcode()->setDataValue(QByteArray(c.value));
        // Makes sure the short value is kept as typed, neither padded nor refused, so that the
        // runs below really meet "123".
        ASSERT_EQ(code->barcode()->dataValue(), QByteArray(c.value));
        ASSERT_TRUE(document->appDocument()->AddObject(code, 0, false, false));
        QString error;
        ASSERT_TRUE(document->writeToPath(m_package, lw::CCDocument::SaveOperation::SaveTo, &error))
            << error.toStdString();
        const QStringList exportPage{QStringLiteral("export"), m_package, QStringLiteral("--format"),
                                     QStringLiteral("tiff"), QStringLiteral("--out"),
                                     m_dir.filePath(QStringLiteral("page.tiff"))};
        const QStringList print{QStringLiteral("print"), m_package, QStringLiteral("--pdf"),
                                m_dir.filePath(QStringLiteral("out.pdf"))};
        // The document needs no contacts here, so print is given none. Export goes to TIFF this
        // time, which covers an output format the picture tests don't use.
        for (const QStringList &command : {exportPage, print}) {
            SCOPED_TRACE(command.first().toStdString());
            const printingtest::CommandLineRun run = printingtest::runCommandLine(command);
            // A complete value only has to succeed; the message checks below are for the short
            // one.
            if (c.complete) {
                EXPECT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
                continue;
            }
            EXPECT_EQ(run.code, CommandLine::DocumentError) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral(
                "labelwright: barcode (page 1, object 1): the value \"123\" is not complete")))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("stopped: a barcode would be left out")))
                << run.err.toStdString();
            // The option named for pictures covers barcodes too: the same command now finishes and
            // turns the error into a warning.
            const printingtest::CommandLineRun goneOn = printingtest::runCommandLine(
                command + QStringList{QStringLiteral("--ignore-missing-pictures")});
            EXPECT_EQ(goneOn.code, CommandLine::Success) << goneOn.err.toStdString();
            EXPECT_TRUE(goneOn.err.contains(QStringLiteral("labelwright: warning: barcode")))
                << goneOn.err.toStdString();
        }
    }
}
