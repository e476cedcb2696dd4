/*
 * Builds the layouts, label documents and recipients that the printing tests hand to the print
 * views, and reads the finished PDFs back through the poppler command-line tools. One
 * SheetGeometry drives both directions: makeLayout and makeDocument take label size, counts and
 * spacing from it, and cellAt uses the same numbers to turn a position reported by pdfWords into a
 * label cell. A test therefore has to pass the same geometry to all three. When a tool yields
 * nothing usable, the readers answer with an empty list, -1, an empty string or a null image,
 * which the calling test has to check.
 */
#include "PrintingTestSupport.h"

#include "CALabelFormat.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTAddressText.h"
#include "CFTCounterField.h"
#include "CommandLine.h"
#include "TestSupport.h"
#include "TextCategory.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace printingtest {

CommandLineRun runCommandLine(QStringList arguments)
{
    CommandLineRun result;
    // Standard output goes to a local string that is dropped on return; the caller gets the exit
    // code and the error text alone.
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(&result.err);
    arguments.prepend(QStringLiteral("labelwright"));
    result.code = lw::CommandLine::run(arguments, outStream, errStream);
    errStream.flush();
    return result;
}

std::shared_ptr<lw::CATemplateFormat> makeLayout(const SheetGeometry &g)
{
    auto layout = std::make_shared<lw::CATemplateFormat>();
    layout->addLabel(std::make_unique<lw::CALabelFormat>());
    layout->setColumns(g.columns);
    layout->setRows(g.rows);
    layout->setWidth(g.width);
    layout->setHeight(g.height);
    layout->setHSpace(g.hSpace);
    layout->setVSpace(g.vSpace);
    layout->setLeftMargin(g.left);
    layout->setTopMargin(g.top);
    // The page stays at 612 x 792 points, 8.5 x 11 inches, whatever the geometry. The default grid
    // is centred on it: 18 + 3 x 180 + 2 x 9 = 576 leaves 18 at the right, and 36 + 10 x 72 = 756
    // leaves 36 at the bottom.
    layout->setPageWidth(612.0f);
    layout->setPageHeight(792.0f);
    return layout;
}

// The geometry's left and top margins are not written to the document here; rollDocument in the
// roll tests adds them.
std::unique_ptr<lw::CADocument> makeDocument(const SheetGeometry &g, bool back, bool name,
                                             bool counter)
{
    auto document = std::make_unique<lw::CADocument>(lw::documentType(0));
    lw::CFTADocument *core = document->appDocument();
    core->SetLabelSizeX(double(g.width));
    core->SetLabelSizeY(double(g.height));
    core->mColumns = g.columns;
    core->mRows = g.rows;
    core->mHSpace = g.hSpace;
    core->mVSpace = g.vSpace;
    core->mPageSizeName = lw::CDDString(QStringLiteral("Letter"));
    for (int page = 0; page < int(core->getSidesCount(false)); ++page) {
        core->SetDocumentRotateOn90RelativeLabel(false, page, false);
    }
    const lw::CFTComponent *style = &core->mDefComponentText;
    // Each side gets its own counter object, while the name below goes to page 0 alone, so a back
    // page reads as nothing but the label number.
    for (int page = 0; page < (back ? 2 : 1); ++page) {
        if (counter) {
            auto *field = new lw::CFTCounterField(style);
            field->SetOrigin(10.0, 10.0);
            core->AddObject(field, page, false, false);
        }
    }
    if (name) {
        auto *text = new lw::CFTAddressText(true, lw::textCategoryLastName, 0, style);
        text->SetOrigin(10.0, 40.0);
        core->AddObject(text, 0, false, false);
    }
    return document;
}

void addBlockAndOneCode(lw::CADocument &document, lw::CFTAAddressPanel *block)
{
    block->SetOrigin(9.0, 4.0);
    block->SetSize(160.0, 44.0);
    document.appDocument()->AddObject(block, 0, false, false);
    // The block ends at y = 4 + 44 = 48 and the barcode starts at 52, so 4 points stay free
    // between them.
    auto *postal = new lw::CFTABarcode(160.0, 14.0);
    postal->setUSAOneCodeBarcodeType(true);
    postal->SetOrigin(9.0, 52.0);
    document.appDocument()->AddObject(postal, 0, false, false);
}

lw::Person personNamed(const QString &lastName)
{
    lw::Person person;
    person.setValue(lastName, lw::kABLastNameProperty);
    return person;
}

lw::Person personAt(const QString &lastName, const QVariantMap &address)
{
    lw::Person person = personNamed(lastName);
    lw::MultiValue addresses;
    // The address property holds labelled values, so even a single address is wrapped in a
    // MultiValue.
    addresses.addValue(address, lw::kABAddressHomeLabel);
    person.setValue(QVariant::fromValue(addresses), lw::kABAddressProperty);
    return person;
}

QList<Word> pdfWords(const QString &pdf)
{
    QList<Word> words;
    const lwtest::ProcessResult result = lwtest::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QString text = QString::fromUtf8(result.out);
    static const QRegularExpression pageRe(QStringLiteral("<page "));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    qsizetype at = 0;
    // One cursor walks the markup and consumes whichever comes first, the next page tag or the
    // next word. Counting a page before its words are reached makes the numbers 1-based, and a
    // page without words still counts.
    while (at < text.size()) {
        const qsizetype nextPage = text.indexOf(QStringLiteral("<page "), at);
        const QRegularExpressionMatch match = wordRe.match(text, at);
        if (nextPage >= 0 && (!match.hasMatch() || nextPage < match.capturedStart())) {
            ++page;
            // One character past the tag's start is enough to keep the search from finding the
            // same tag again.
            at = nextPage + 1;
            continue;
        }
        if (!match.hasMatch()) {
            break;
        }
        Word word;
        word.page = page;
        word.text = match.captured(5);
        word.box = QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                          QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
        words.append(word);
        at = match.capturedEnd();
    }
    return words;
}

int pdfPageCount(const QString &pdf)
{
    const lwtest::ProcessResult result = lwtest::run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch match = re.match(QString::fromUtf8(result.out));
    // -1 cannot be mistaken for a real page count when pdfinfo printed no such line.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString &pdf)
{
    const lwtest::ProcessResult result = lwtest::run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([^\\n]+)"));
    const QRegularExpressionMatch match = re.match(QString::fromUtf8(result.out));
    // The rest of the line is kept, including whatever follows the size, so tests compare only its
    // beginning.
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QImage pdfPage(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // Equal first and last page together with -singlefile make the output exactly the stem plus
    // ".png", with no page number in the name. The image is loaded before the temporary folder
    // goes away on return.
    lwtest::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-aa"),
                 QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                 QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                 QString::number(page), QStringLiteral("-l"), QString::number(page),
                 QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

int cellAt(const SheetGeometry &g, const QPointF &point)
{
    const double x = point.x() - g.left;
    const double y = point.y() - g.top;
    const double pitchX = g.width + g.hSpace;
    const double pitchY = g.height + g.vSpace;
    // Checked before the casts, which round towards zero: a point just left of the first column
    // would otherwise count as column 0.
    if (x < 0 || y < 0) {
        return -1;
    }
    const int column = int(x / pitchX);
    const int row = int(y / pitchY);
    // The last test rejects points in the gap to the right of a label. With the default geometry
    // the pitch is 189, so x = 203 is 185 past the margin, beyond the 180 wide label, and gives
    // -1. The point (215, 120) is 197 and 84 past the margins: column 1, row 1, cell 1 x 3 + 1 =
    // 4.
    if (column >= g.columns || row >= g.rows || x - column * pitchX > g.width) {
        return -1;
    }
    return row * g.columns + column;
}

} // namespace printingtest
