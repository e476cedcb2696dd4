// Text of an exported or printed PDF can be found again: pdftotext (poppler) reads each word of
// Arabic, Hebrew, Latin text that the font draws with ligatures ("fi", "ffi") and emoji back as
// the characters that were typed, in their logical order, whatever glyphs drew them; and the
// glyphs stand where they stood without the characters being told (pdftoppm).
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "CDDString.h"
#include "CFTCoreDoc.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "DocumentExporter.h"
#include "GoldenImage.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

using lw::CDDString;
using lw::DocumentExporter;

namespace {

constexpr double kPageWidthSearchable = 400.0;
constexpr double kPageHeightSearchable = 260.0;

struct SearchableLine {
    const char *name;
    const char *text;
    const char *words[3];
};

// One text object each; the words are what a search in the PDF looks for.
const SearchableLine kSearchableLines[] = {
    {"Arabic", "مرحبا بالعالم", {"مرحبا", "بالعالم"}},
    {"Hebrew", "שלום עולם", {"שלום", "עולם"}},
    {"ligatures", "office filing final", {"office", "filing", "final"}},
    {"emoji", "party 🎉 time", {"party", "🎉", "time"}},
    {"mixed", "Tel אביב and دبي", {"אביב", "دبي", "and"}},
};

bool hasEmojiFont()
{
    return QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"));
}

QFont searchableFont(double size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

// A page with one text object per line and the same lines in one linked-frame text; without
// `emoji`, the emoji line is left out and an Arabic text turned by 30 degrees takes its place.
std::unique_ptr<lw::CFTCoreDoc> makeSearchableDocument(bool emoji = true)
{
    auto document = std::make_unique<lw::CFTCoreDoc>();
    document->SetLabelSizeX(kPageWidthSearchable);
    document->SetLabelSizeY(kPageHeightSearchable);
    document->setDocumentSizeX(kPageWidthSearchable, 0, false);
    document->setDocumentSizeY(kPageHeightSearchable, 0, false);
    const lw::CFTComponent *style = &document->mDefComponentText;
    double y = 10.0;
    QStringList all;
    for (const SearchableLine &line : kSearchableLines) {
        const bool turned = !emoji && QByteArray(line.name) == "emoji";
        auto *text = new lw::CFTText(10, y, 180, 30, style, false);
        text->SetFont(searchableFont(16));
        text->SetString(CDDString(QString::fromUtf8(turned ? kSearchableLines[0].text : line.text)));
        if (turned) {
            text->SetAngle(30.0);
        }
        document->AddObject(text, 0, false, false);
        if (emoji || QByteArray(line.name) != "emoji") {
            all.append(QString::fromUtf8(line.text));
        }
        y += 40.0;
    }
    auto *frame = new lw::CFTTextExt(210, 10, 180, 240);
    document->AddObject(frame, 0, false, false);
    frame->SetAttributedString(lw::AttributedString(all.join(QLatin1Char('\n')),
                                                    {{lw::TextAttribute::Font, searchableFont(14)}}));
    return document;
}

QString searchableTextOf(const QString &pdf)
{
    return QString::fromUtf8(lwtest::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out);
}

// Every word of every line is found in the text, once for each time it was drawn.
void expectEveryTypedWord(const QString &text, int times)
{
    for (const SearchableLine &line : kSearchableLines) {
        SCOPED_TRACE(line.name);
        if (QByteArray(line.name) == "emoji" && !hasEmojiFont()) {
            continue;
        }
        for (const char *word : line.words) {
            if (!word) {
                break;
            }
            EXPECT_EQ(text.count(QString::fromUtf8(word)), times)
                << word << " in:\n" << text.toStdString();
        }
    }
}

// The page rendered with anti-aliasing (poppler fills outlines and glyphs alike then).
QImage searchableRaster(const QString &pdf)
{
    const QString stem = pdf + QStringLiteral("-page");
    lwtest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace

TEST(ExportSearchableTextTest, ExportedPdfGivesBackTheTypedWords)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    if (!hasEmojiFont()) {
        ADD_FAILURE() << "the emoji font (fonts-noto-color-emoji) is missing: scripts/setup";
    }
    const auto document = makeSearchableDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.pdf"));
    QString error;
    ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::PDF, {}, 0,
                                               false, {}, path, &error))
        << error.toStdString();
    expectEveryTypedWord(searchableTextOf(path), 2);
}

// Merge printing draws the same texts through its own road (labels laid out on worker threads
// and replayed on the one writing the PDF): the recipients' names come back as typed too.
TEST(ExportSearchableTextTest, MergedNamesAreFoundInThePrintedPdf)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    lw::registerAddressClasses();
    const printingtest::SheetGeometry geometry;
    auto document = printingtest::makeDocument(geometry, false, true, false);
    const QStringList names = {QStringLiteral("العربية"), QStringLiteral("עברית"),
                               QStringLiteral("Griffin"), QStringLiteral("Joy 🎉 Fun")};
    QList<lw::Person> persons;
    for (const QString &name : names) {
        persons.append(printingtest::personNamed(name));
    }
    QTemporaryDir dir;
    for (const char *threads : {"0", "2"}) {
        SCOPED_TRACE(threads);
        lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(),
                                     printingtest::makeLayout(geometry), persons, true, 0);
        view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view.updateDocumentMapForPrinting();
        const QString pdf = dir.filePath(QStringLiteral("merge%1.pdf").arg(QLatin1String(threads)));
        qputenv("LABELWRIGHT_PRINT_THREADS", threads);
        QString error;
        const bool printed = lw::CAPrintOperation::printToPdf(view, pdf, &error);
        qunsetenv("LABELWRIGHT_PRINT_THREADS");
        ASSERT_TRUE(printed) << error.toStdString();
        const QString text = searchableTextOf(pdf);
        for (const QString &name : names) {
            for (const QString &word : name.split(QLatin1Char(' '))) {
                if (word == QStringLiteral("🎉") && !hasEmojiFont()) {
                    continue;
                }
                EXPECT_EQ(text.count(word), 1) << word.toStdString() << " in:\n" << text.toStdString();
            }
        }
    }
}

// The glyphs written inside spans stand where Qt draws them: the page looks as the same page
// exported with text as outlines (which draws no text at all), turned text included.
TEST(ExportSearchableTextTest, GlyphsInSpansStandWhereTheOutlinesDo)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftoppm"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    const auto document = makeSearchableDocument(false);
    QTemporaryDir dir;
    QImage pages[2];
    for (const bool curves : {false, true}) {
        DocumentExporter::Options options;
        options.convertTextToCurves = curves;
        const QString path = dir.filePath(curves ? QStringLiteral("curves.pdf") : QStringLiteral("text.pdf"));
        QString error;
        ASSERT_TRUE(DocumentExporter::exportToFile(*document, DocumentExporter::Format::PDF,
                                                   options, 0, false, {}, path, &error))
            << error.toStdString();
        pages[curves ? 1 : 0] = searchableRaster(path);
        ASSERT_FALSE(pages[curves ? 1 : 0].isNull());
    }
    EXPECT_EQ(lwtest::differingBlocks(pages[0], pages[1], 8), 0);
}
