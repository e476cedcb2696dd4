// The jobs the READMEs give, run on the shipped examples: the main job's Intelligent Mail
// barcodes are printed whole and read back bar for bar as the encoder made them, and the
// postcard's address side prints without false warnings.
#include "Barcode_OneCode.h"
#include "CAEnvironment.h"
#include "CommandLine.h"
#include "OneCodeTracking.h"
#include "PersonFieldAccess.h"
#include "PrintingTestSupport.h"
#include "VCardCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using lw::CommandLine;

QString examplePath(const QString &name)
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../examples")).absoluteFilePath(name);
}

struct PrintRun {
    int code = -1;
    QString out;
    QString err;
    QStringList logged;
};

QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

void logHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines().append(message);
}

PrintRun print(const QStringList &arguments)
{
    PrintRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&logHandler);
    run.code = CommandLine::run(
        QStringList{QStringLiteral("labelwright"), QStringLiteral("print")} + arguments, out, err);
    qInstallMessageHandler(previous);
    run.logged = logLines();
    return run;
}

// One printed bar, in pixels of the page image.
struct Bar {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Runs of inked columns in `area`, each with the extent of its ink.
QList<Bar> barsIn(const QImage &page, const QRect &area)
{
    QList<Bar> bars;
    bool inBar = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (page.constScanLine(y)[x] < 128) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        if (top < 0) {
            inBar = false;
            continue;
        }
        if (!inBar) {
            bars.append({x, x, top, bottom});
            inBar = true;
        }
        Bar &bar = bars.last();
        bar.right = x;
        bar.top = std::min(bar.top, top);
        bar.bottom = std::max(bar.bottom, bottom);
    }
    return bars;
}

// The bars as the encoder's letters: full, ascender, descender or tracker by which of the
// outer quarters of the symbol's height they reach.
std::string lettersOf(const QList<Bar> &bars)
{
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Bar &bar : bars) {
        top = std::min(top, bar.top);
        bottom = std::max(bottom, bar.bottom);
    }
    const int quarter = (bottom - top) / 4;
    std::string letters;
    for (const Bar &bar : bars) {
        const bool up = bar.top <= top + quarter;
        const bool down = bar.bottom >= bottom - quarter;
        letters += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
    }
    return letters;
}

lw::OneCodeSettings currentSettings()
{
    lw::OneCodeSettings settings;
    settings.barcodeIdentifier = lw::CAEnvironment::oneCodeBarcodeIdentifier();
    settings.serviceTypeIdentifier = lw::CAEnvironment::oneCodeServiceTypeIdentifier();
    settings.mailerIdentifier = lw::CAEnvironment::oneCodeMailerIdentifier();
    settings.serialNumber = lw::CAEnvironment::oneCodeSerialNumber();
    return settings;
}

class ExampleJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *program : {"pdftotext", "pdftoppm"}) {
            if (!lwtest::hasProgram(QString::fromLatin1(program))) {
                GTEST_SKIP() << program << " missing";
            }
        }
    }

    QTemporaryDir m_dir;
};

} // namespace

// The README's main job: ten contacts on Avery 5163 (2 x 5 labels of 4 x 2 in). Every label's
// Intelligent Mail barcode lies inside the label and reads back as the encoder's bars for
// that contact's ZIP and serial number.
TEST_F(ExampleJobsTest, MainJobPrintsIntelligentMailBarcodesThatReadBack)
{
    QFile contactsFile(examplePath(QStringLiteral("contacts.vcf")));
    ASSERT_TRUE(contactsFile.open(QIODevice::ReadOnly));
    const QList<lw::Person> persons = lw::VCardCodec::read(contactsFile.readAll());
    ASSERT_EQ(persons.size(), 10);

    // Read before the run: the run stores the next serial number back.
    const lw::OneCodeSettings settings = currentSettings();

    const QString pdf = m_dir.filePath(QStringLiteral("labels.pdf"));
    const PrintRun run = print(
        {examplePath(QStringLiteral("address-labels-5163.lwdoc")), QStringLiteral("--contacts"),
         examplePath(QStringLiteral("contacts.vcf")), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("warning"))) << run.err.toStdString();
    ASSERT_EQ(printingtest::pdfPageCount(pdf), 1);

    constexpr int dpi = 300;
    constexpr double scale = dpi / 72.0;
    const QImage page = printingtest::pdfPage(pdf, 1, dpi);
    ASSERT_FALSE(page.isNull());
    const QList<printingtest::Word> words = printingtest::pdfWords(pdf);
    // Avery 5163: left margin 0.1625 in, top 0.5 in, gap 0.1875 in between the columns.
    const double left = 0.1625 * 72;
    const double top = 0.5 * 72;
    const double width = 288;
    const double height = 144;
    const double gap = 0.1875 * 72;
    for (int cell = 0; cell < 10; ++cell) {
        SCOPED_TRACE(cell);
        const QRectF label(left + (cell % 2) * (width + gap), top + (cell / 2) * height, width,
                           height);
        // The bars stand below the address, the only ink there.
        double textBottom = label.top();
        for (const printingtest::Word &word : words) {
            if (label.contains(word.box.center())) {
                textBottom = std::max(textBottom, word.box.bottom());
            }
        }
        ASSERT_GT(textBottom, label.top());
        const QRect area(QPoint(int(label.left() * scale) + 2, int((textBottom + 1) * scale)),
                         QPoint(int(label.right() * scale) - 2, int(label.bottom() * scale) - 2));
        const QList<Bar> bars = barsIn(page, area);
        ASSERT_EQ(bars.size(), lw::Barcode_OneCode::barCount);
        EXPECT_LT(bars.last().right, area.right()) << "cut at the label's right edge";

        lw::OneCodeTracking tracking;
        tracking.update(settings);
        tracking.advance(cell);
        const QString zip = lw::stringForPersonCategory(&persons.at(cell), lw::addressTypeWork,
                                                        lw::textCategoryZIP, true);
        const std::string expected = lw::Barcode_OneCode::OneCodeBars(tracking.encoderInput(zip));
        ASSERT_EQ(expected.size(), 65u) << zip.toStdString();
        EXPECT_EQ(lettersOf(bars), expected) << zip.toStdString();
    }
}

// The postcard's address side is on its back; printing it reads the picture side's file from
// the package without a false "not a package file" warning.
TEST_F(ExampleJobsTest, PostcardAddressSidePrintsWithoutFalseWarnings)
{
    const QString pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    const PrintRun run =
        print({examplePath(QStringLiteral("postcard.lwdoc")), QStringLiteral("--contacts"),
               examplePath(QStringLiteral("contacts.vcf")), QStringLiteral("--side"),
               QStringLiteral("duplex"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    for (const QString &line : run.logged) {
        EXPECT_FALSE(line.contains(QStringLiteral("package"))) << line.toStdString();
    }
    EXPECT_EQ(printingtest::pdfPageCount(pdf), 20);
    QStringList backs;
    for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
        if (word.text == QStringLiteral("Emily") || word.text == QStringLiteral("Daniel")) {
            backs.append(QStringLiteral("%1@%2").arg(word.text).arg(word.page));
        }
    }
    // Front, back, front, back: the addresses on pages 2 and 4.
    EXPECT_EQ(backs, (QStringList{QStringLiteral("Emily@2"), QStringLiteral("Daniel@4")}));
}
