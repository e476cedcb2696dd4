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

using lw::CommandLine;

namespace {

struct CommandRunMissingPictures {
    int code = -1;
    QString err;
};

CommandRunMissingPictures runCommandMissingPictures(QStringList arguments)
{
    CommandRunMissingPictures result;
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(&result.err);
    arguments.prepend(QStringLiteral("labelwright"));
    result.code = CommandLine::run(arguments, outStream, errStream);
    errStream.flush();
    return result;
}

class MissingPicturesTest : public ::testing::Test
{
protected:
    void TearDown() override { lw::CDDPictureImage::setEpsTimeLimitForTesting(0); }

    // A label document with one picture on its first page, saved; answers the picture's file
    // inside the package.
    QString savePictureDocument()
    {
        auto document = printingtest::makeDocument(printingtest::SheetGeometry{}, false, false,
                                                   false);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        auto *picture =
            new lw::CFTPicture(lw::CDDPicture(lw::CDDPictureImage::fromImage(image)));
        picture->SetNSBoundRect(QRectF(10, 10, 40, 40));
        EXPECT_TRUE(document->appDocument()->AddObject(picture, 0, false, false));
        QString error;
        EXPECT_TRUE(document->writeToPath(m_package, lw::CCDocument::SaveOperation::SaveTo, &error))
            << error.toStdString();
        const QStringList files =
            QStringList(lwtest::documentFiles(m_package).keys()).filter(QStringLiteral(".tif"));
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : files.first();
    }

    QTemporaryDir m_dir;
    QString m_package = m_dir.filePath(QStringLiteral("picture.lwdoc"));
};

} // namespace

TEST_F(MissingPicturesTest, EachIsNamedAndTheRunStopsUnlessToldToGoOn)
{
    enum Damage { None, Removed, Garbage, EndlessPostScript };
    const struct {
        const char *name;
        Damage damage;
        const char *said;
    } cases[] = {
        {"whole", None, ""},
        {"removed from the package", Removed, "is missing from the package"},
        {"not a picture", Garbage, "cannot be read as a picture"},
        {"PostScript that never ends", EndlessPostScript, "did not finish within 1 s"},
    };
    const QString contacts = m_dir.filePath(QStringLiteral("people.vcf"));
    {
        QFile file(contacts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Amsel;Ann;;;\r\nFN:Ann Amsel\r\nEND:VCARD\r\n");
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damage == EndlessPostScript && !lwtest::hasProgram(QStringLiteral("gs"))) {
            continue;
        }
        QFile::remove(m_package);
        const QString fileName = savePictureDocument();
        ASSERT_FALSE(fileName.isEmpty());
        QMap<QString, QByteArray> files = lwtest::documentFiles(m_package);
        if (c.damage == Removed) {
            files.remove(fileName);
        } else if (c.damage != None) {
            files.insert(fileName, c.damage == Garbage
                                       ? QByteArray("not a picture at all")
                                       : QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"
                                                    "%%BoundingBox: 0 0 40 40\n{} loop\n"));
        }
        ASSERT_TRUE(lwtest::writeDocumentFiles(m_package, files));
        lw::CDDPictureImage::setEpsTimeLimitForTesting(1000);

        const QStringList print{QStringLiteral("print"), m_package, QStringLiteral("--contacts"),
                                contacts, QStringLiteral("--pdf"),
                                m_dir.filePath(QStringLiteral("out.pdf"))};
        const QStringList exportPage{QStringLiteral("export"), m_package, QStringLiteral("--format"),
                                     QStringLiteral("pdf"), QStringLiteral("--out"),
                                     m_dir.filePath(QStringLiteral("page.pdf"))};
        for (const QStringList &command : {print, exportPage}) {
            SCOPED_TRACE(command.first().toStdString());
            const CommandRunMissingPictures stopped = runCommandMissingPictures(command);
            if (c.damage == None) {
                EXPECT_EQ(stopped.code, CommandLine::Success) << stopped.err.toStdString();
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

            const CommandRunMissingPictures goneOn =
                runCommandMissingPictures(command + QStringList{QStringLiteral("--ignore-missing-pictures")});
            EXPECT_EQ(goneOn.code, CommandLine::Success) << goneOn.err.toStdString();
            EXPECT_TRUE(goneOn.err.contains(QStringLiteral("labelwright: warning: picture (page 1")))
                << goneOn.err.toStdString();
        }
    }
}

// A barcode whose typed value is too short for its symbology prints as nothing: print and
// export name it like a missing picture and stop unless told to go on.
TEST_F(MissingPicturesTest, AnIncompleteBarcodeValueStopsTheRun)
{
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
        for (const QStringList &command : {exportPage, print}) {
            SCOPED_TRACE(command.first().toStdString());
            const CommandRunMissingPictures run = runCommandMissingPictures(command);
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
            const CommandRunMissingPictures goneOn = runCommandMissingPictures(
                command + QStringList{QStringLiteral("--ignore-missing-pictures")});
            EXPECT_EQ(goneOn.code, CommandLine::Success) << goneOn.err.toStdString();
            EXPECT_TRUE(goneOn.err.contains(QStringLiteral("labelwright: warning: barcode")))
                << goneOn.err.toStdString();
        }
    }
}
