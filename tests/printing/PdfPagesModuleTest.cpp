// PDF pictures and EPS export when the program's PDF-pages module is deleted or one of another
// build was left in its place: PDF pictures read as damaged ones, EPS export fails with its
// reason and a non-zero exit, one line is logged, and nothing crashes.

#include "CDDPictureImage.h"
#include "CFTADocument.h"
#include "CFTPicture.h"
#include "CommandLine.h"
#include "PdfPagesPrivate.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

using lw::CommandLine;

namespace {

class PdfPagesLog
{
public:
    PdfPagesLog() { m_previous = qInstallMessageHandler(&PdfPagesLog::handle); }
    ~PdfPagesLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArray(context.category) == "lw.pdfpages") {
            s_lines.append(message);
        }
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A label document holding one picture, saved at `path`.
void savePictureDocument(const std::shared_ptr<lw::CDDPictureImage> &image, const QString &path)
{
    ASSERT_TRUE(image);
    auto document = printingtest::makeDocument(printingtest::SheetGeometry{}, false, false, false);
    auto *picture = new lw::CFTPicture(lw::CDDPicture(image));
    picture->SetNSBoundRect(QRectF(10, 10, 40, 40));
    ASSERT_TRUE(document->appDocument()->AddObject(picture, 0, false, false));
    QString error;
    ASSERT_TRUE(document->writeToPath(path, lw::CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
}

QStringList exportCommand(const QString &document, const char *format, const QString &out)
{
    return {QStringLiteral("export"),   document,
            QStringLiteral("--format"), QString::fromLatin1(format),
            QStringLiteral("--out"),    out};
}

} // namespace

TEST(PdfPagesModuleTest, WithoutItsModulePdfPicturesDoNotReadAndEpsExportFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&dir](const char *name) { return dir.filePath(QString::fromUtf8(name)); };

    // A document with a bitmap, its page exported as PDF, and that PDF placed as a picture of
    // a second document: all while the module is there.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    savePictureDocument(lw::CDDPictureImage::fromImage(red), path("bitmap.lwdoc"));
    const printingtest::CommandLineRun made = printingtest::runCommandLine(
        exportCommand(path("bitmap.lwdoc"), "pdf", path("picture.pdf")));
    ASSERT_EQ(made.code, CommandLine::Success) << made.err.toStdString();
    const auto pdfPicture = lw::CDDPictureImage::fromFile(path("picture.pdf"));
    ASSERT_TRUE(pdfPicture && pdfPicture->isPdf());
    savePictureDocument(pdfPicture, path("pdf.lwdoc"));

    const struct {
        const char *what;
        QString module;
        const char *logged;
    } cases[] = {
        {"deleted", dir.filePath(QStringLiteral("pdf-pages.so")), "No such file"},
        {"of another build", QStringLiteral(LW_TEST_OTHER_VERSION_PDF_PAGES), "is of version"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lw::setPdfPagesModuleForTesting(c.module);
        PdfPagesLog log;

        // Imported, the PDF is no picture; in a document it is one that cannot be read.
        EXPECT_FALSE(lw::CDDPictureImage::fromFile(path("picture.pdf")));
        const printingtest::CommandLineRun pdf =
            printingtest::runCommandLine(exportCommand(path("pdf.lwdoc"), "pdf", path("out.pdf")));
        EXPECT_EQ(pdf.code, CommandLine::DocumentError) << pdf.err.toStdString();
        EXPECT_TRUE(pdf.err.contains(QStringLiteral("cannot be read as a picture")))
            << pdf.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.pdf")));

        // EPS of a page without PDF pictures fails with its reason, and writes nothing.
        const printingtest::CommandLineRun eps = printingtest::runCommandLine(
            exportCommand(path("bitmap.lwdoc"), "eps", path("out.eps")));
        EXPECT_NE(eps.code, CommandLine::Success);
        EXPECT_TRUE(eps.err.contains(QStringLiteral("could not be converted to EPS")) &&
                    eps.err.contains(QStringLiteral("pdf-pages.so")))
            << eps.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.eps")));

        // One line for the whole run, however often the module is asked for.
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.lines().first().contains(QLatin1String(c.logged)))
            << log.lines().first().toStdString();
    }

    // The program's own module again: the same files read and convert.
    lw::setPdfPagesModuleForTesting({});
    EXPECT_TRUE(lw::CDDPictureImage::fromFile(path("picture.pdf")));
    const printingtest::CommandLineRun eps =
        printingtest::runCommandLine(exportCommand(path("pdf.lwdoc"), "eps", path("out.eps")));
    EXPECT_EQ(eps.code, CommandLine::Success) << eps.err.toStdString();
    QFile written(path("out.eps"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(64).startsWith("%!PS-Adobe-3.0 EPSF"))
        << path("out.eps").toStdString();
}
