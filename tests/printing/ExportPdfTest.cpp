// PDF export of a document: pages, sizes, document info, and the rules of the one running
// operation; poppler's pdfinfo is the judge.

#include "CCPDFWriteOperation.h"
#include "CCPageRenderingView.h"
#include "CDDDrawer.h"
#include "DocumentExporter.h"
#include "ExportTestSupport.h"
#include "PdfDocumentInfo.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using lw::CCPDFWriteOperation;
using lw::DocumentExporter;

namespace {

// Gives the text after "field:" on its own line of pdfinfo's output. MultilineOption lets ^ and $
// match at every line, so "Title" is found wherever it stands. A missing field and a field without
// a value both come back as an empty string. The field name goes into the pattern unescaped, so it
// must hold no regular expression characters.
QString pdfInfoField(const QString &pdf, const QString &field)
{
    const QString info =
        QString::fromUtf8(lwtest::run(QStringLiteral("pdfinfo"), {pdf}).out);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1:\\s*([^\\n]*)$").arg(field),
                           QRegularExpression::MultilineOption)
            .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// Returns void because ASSERT_TRUE can only leave a void function; the caller carries on after a
// failed open. The file closes at the end of the scope, so the bytes are written out before the
// export under test starts.
void writeFileExportPdf(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened reads as empty, which fails a comparison with expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ExportPdfTest, CurrentPageByDefaultEveryPageOnRequest)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "pdfinfo missing";
    }
    const auto document = exporttest::makeRedBoxDocument(3);
    QTemporaryDir dir;
    // The bleed is added on both sides of each dimension: 100 + 2 * 9 = 118 and 50 + 2 * 9 = 68.
    const struct {
        bool allPages;
        double bleed;
        int pages;
        const char *size;
    } cases[] = {{false, 0.0, 1, "100 x 50 pts"}, {true, 0.0, 3, "100 x 50 pts"},
                 {true, 9.0, 3, "118 x 68 pts"}};
    // Every case writes the same doc.pdf. The pixel checks after the loop read what the last case
    // left, so the case with three pages and a bleed of 9 has to stay last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pages);
        DocumentExporter::Options options;
        options.useBleeds = c.bleed > 0.0;
        options.bleedsSize = c.bleed;
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        QString error;
        ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::PDF,
                                                   options, 0, c.allPages, {}, path, &error))
            << error.toStdString();
        EXPECT_EQ(printingtest::pdfPageCount(path), c.pages);
        // Only the start is compared, so text that follows the size does no harm.
        EXPECT_TRUE(printingtest::pdfPageSize(path).startsWith(QLatin1String(c.size)))
            << printingtest::pdfPageSize(path).toStdString();
    }
    // The red box of the page is where the page puts it: left half red, right half blank.
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    const QImage page = printingtest::pdfPage(path, 2, 72);
    ASSERT_FALSE(page.isNull());
    // The coordinates take one pixel as one point, and the 9 steps over the bleed. The red box
    // spans x 9 to 59 and the blank half 59 to 109, so x = 34 and x = 84 fall well inside them.
    // Pure red has a qGray of 87, below 128, and white has 255, above 200.
    EXPECT_LT(qGray(page.pixel(9 + 25, 9 + 25)), 128);
    EXPECT_GT(qGray(page.pixel(9 + 75, 9 + 25)), 200);
}

TEST(ExportPdfTest, DocumentInfoHoldsTitleCreatorAuthorUpToTheFirstMissing)
{
    if (!lwtest::hasProgram(QStringLiteral("pdfinfo"))) {
        GTEST_SKIP() << "pdfinfo missing";
    }
    const auto document = exporttest::makeRedBoxDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.pdf"));
    lw::CAPrintInfo info;
    // Accents and guillemets lie outside ASCII, so this also checks that the encoding of the info
    // strings survives the trip to pdfinfo and back.
    info.dictionary.insert(CCPDFWriteOperation::kDocumentTitleKey, QStringLiteral("Étiquettes « été »"));
    info.dictionary.insert(CCPDFWriteOperation::kDocumentAuthorKey, QStringLiteral("Zoë"));
    ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::PDF, {}, 0,
                                               false, info, path));
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Title")), QStringLiteral("Étiquettes « été »"));
    // The dictionary holds no creator; the export takes it from the application name.
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Creator")), QCoreApplication::applicationName());
    EXPECT_EQ(pdfInfoField(path, QStringLiteral("Author")), QStringLiteral("Zoë"));
    EXPECT_EQ(printingtest::pdfPageCount(path), 1);

    // Without a title none of the three is written.
    info.dictionary.remove(CCPDFWriteOperation::kDocumentTitleKey);
    // The author is still in the dictionary here, so its absence from the file comes from the
    // missing title alone.
    ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::PDF, {}, 0,
                                               false, info, path));
    EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Title")).isEmpty());
    EXPECT_TRUE(pdfInfoField(path, QStringLiteral("Author")).isEmpty());
    EXPECT_EQ(printingtest::pdfPageCount(path), 1);

    // A trailer-less file is refused untouched.
    QByteArray notPdf("%PDF-1.4 nothing");
    // The array is handed over to be edited in place, so the return value is not enough: the bytes
    // are compared as well.
    EXPECT_FALSE(lw::PdfDocumentInfo::append(notPdf, {{QStringLiteral("Title"), QStringLiteral("x")}}));
    EXPECT_EQ(notPdf, QByteArray("%PDF-1.4 nothing"));
}

TEST(ExportPdfTest, CancelledExportLeavesTheDestinationAsItWas)
{
    const auto document = exporttest::makeRedBoxDocument(3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.pdf"));
    // The old content is not a PDF, so the slightest write to the destination would show.
    writeFileExportPdf(path, "previous");
    // One drawer serves all three runs of this test, so it has to stay usable after a cancelled
    // and a failed one.
    auto drawer = DocumentExporter::makeDrawer(DocumentExporter::Format::PDF, {});
    QList<int> seen;
    QString error;
    // Cancelled while the second page of three is asked for.
    const auto result = DocumentExporter::writePdfFile(
        *document, 0.0, false, path, *drawer, 0, {}, &error,
        [&seen](int current, int low, int high) {
            seen.append(current);
            EXPECT_EQ(low, 1);
            EXPECT_EQ(high, 3);
            // Page 1 gives 1 < 2 and goes on; page 2 gives false and stops the run, so page 3 is
            // never asked for.
            return current < 2;
        });
    EXPECT_EQ(result, CCPDFWriteOperation::Result::Cancelled);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(seen, (QList<int>{1, 2}));
    EXPECT_EQ(readFile(path), QByteArray("previous"));
    // Listing the folder also catches a temporary file left beside the destination.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.pdf")});

    // A destination that cannot be written fails with the reason and leaves nothing.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    EXPECT_EQ(DocumentExporter::writePdfFile(*document, 0.0, false, missing, *drawer, 0, {},
                                             &error),
              CCPDFWriteOperation::Result::Failed);
    // The string still held the cancel message before this call; finding the file name in it shows
    // that it was replaced.
    EXPECT_TRUE(error.contains(QStringLiteral("out.pdf"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // An export after those starts normally.
    EXPECT_EQ(DocumentExporter::writePdfFile(*document, 0.0, false, path, *drawer, 2, {}, &error),
              CCPDFWriteOperation::Result::Completed);
    // The "previous" bytes are gone: a completed run does replace the destination that the
    // cancelled one kept.
    EXPECT_TRUE(readFile(path).startsWith("%PDF"));
}

TEST(ExportPdfTest, OneOperationAtATime)
{
    const auto document = exporttest::makeRedBoxDocument();
    lw::CDDDrawer drawer(false);
    lw::CCPageRenderingView view(QRectF(0, 0, 100, 50), document.get(), 0.0, false, 0, nullptr,
                                 false, &drawer);
    QTemporaryDir dir;
    // Creating the operation already makes it the current one, before it runs.
    auto first = CCPDFWriteOperation::operationWithView(view, dir.filePath(QStringLiteral("a.pdf")), {});
    ASSERT_TRUE(first);
    EXPECT_EQ(CCPDFWriteOperation::currentOperation(), first.get());
    QString error;
    // Refused although the path differs and the first operation has not started: the limit holds
    // for the whole process, not for each file.
    EXPECT_FALSE(CCPDFWriteOperation::operationWithView(view, dir.filePath(QStringLiteral("b.pdf")),
                                                        {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(first->runOperation());
    // `first` is still alive here, so it is the end of the run that clears the current operation,
    // not the destructor.
    EXPECT_EQ(CCPDFWriteOperation::currentOperation(), nullptr);
    // A view without a page range answers one page of its bounds.
    EXPECT_EQ(first->lowPageNumber(), 1);
    EXPECT_EQ(first->highPageNumber(), 1);
    auto second = CCPDFWriteOperation::operationWithView(view, dir.filePath(QStringLiteral("b.pdf")), {});
    EXPECT_TRUE(second);
    // This one never runs, so destroying it has to clear the current operation; otherwise later
    // exports in the process would be refused.
    second.reset();
    EXPECT_EQ(CCPDFWriteOperation::currentOperation(), nullptr);
}
