// Barcodes of every general kind scan from 300 dpi TIFF and JPEG exports: zbarimg and
// dmtxread read the exported files themselves.

#include "Barcode.h"
#include "BarcodeSymbolCases.h"
#include "CDDColor.h"
#include "CFTBarCode.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "DocumentExporter.h"
#include "TestSupport.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

using lw::CFTBarCode;
using lw::DocumentExporter;

namespace {

using ScanCase = lwtest::SymbolCase;

// A label of 300 x 200 points with the symbol at (20, 20), on white or on nothing.
std::unique_ptr<lw::CFTCoreDoc> documentWith(const ScanCase &c, bool white)
{
    auto document = std::make_unique<lw::CFTCoreDoc>();
    document->SetLabelSizeX(300.0);
    document->SetLabelSizeY(200.0);
    document->setDocumentSizeX(300.0, 0, false);
    document->setDocumentSizeY(200.0, 0, false);
    if (white) {
        const lw::CDDColor paperColor(1.0f, 1.0f, 1.0f, 1.0f);
        auto *paper = new lw::CFTFilledBasicShape(0.0, 0.0, 300.0, 200.0, nullptr);
        paper->setType(1);
        paper->SetFilled(true);
        paper->SetFillColor(&paperColor);
        paper->SetStroked(false);
        // The paper goes in before the symbol, which has to lie on top of it to be readable.
        document->AddObject(paper, 0, false, false);
    }
    auto *object = new CFTBarCode(c.type, 20.0, 20.0);
    bool ok = false;
    // The text becomes bytes in the encoding that belongs to this kind of symbol, since the
    // barcode takes raw data. Text that the encoding cannot hold shows up in ok.
    const QByteArray bytes =
        lw::TextEncoding::encode(c.text, CFTBarCode::dataTextEncoding(c.type), &ok);
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded here and the document is still built.
    EXPECT_TRUE(ok);
    object->getBarcode()->setDataValue(bytes);
    document->AddObject(object, 0, false, false);
    return document;
}

// Runs the reader that fits the symbol and returns its text. A reader that fails or finds nothing
// gives nullopt, which compares unequal to any expected text.
std::optional<QByteArray> decodeFile(const ScanCase &c, const QString &path)
{
    // For dmtxread, -N1 stops the search after the first symbol. For zbarimg, --raw leaves out the
    // symbol type before the data and -q its statistics, so the output can be compared byte for
    // byte.
    const lwtest::ProcessResult r =
        c.dataMatrix ? lwtest::run(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), path})
                     : lwtest::run(QStringLiteral("zbarimg"),
                                   QStringList{QStringLiteral("--raw"), QStringLiteral("-q")}
                                       << c.zbarArgs << path);
    if (r.exitCode != 0 || r.out.isEmpty()) {
        return std::nullopt;
    }
    QByteArray out = r.out;
    // Removes one line end at most, so that "ABC" and a newline compare as "ABC". Other trailing
    // bytes are kept as data.
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return out;
}

class ExportBarcodeScan : public ::testing::TestWithParam<ScanCase>
{
};

} // namespace

// Each symbol is exported on white and on nothing, in both formats. At 300 dpi the 300 point label
// is 1250 pixels wide.
TEST_P(ExportBarcodeScan, ReadsFromTiffAndJpegAt300Dpi)
{
    if (!lwtest::hasProgram(QStringLiteral("zbarimg")) ||
        !lwtest::hasProgram(QStringLiteral("dmtxread"))) {
        GTEST_SKIP() << "zbarimg or dmtxread missing";
    }
    const ScanCase &c = GetParam();
    // A label without a background leaves the TIFF's empty pixels clear.
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "on white" : "on nothing");
        const auto document = documentWith(c, white);
        QTemporaryDir dir;
        const struct {
            DocumentExporter::Format format;
            const char *file;
        } outputs[] = {{DocumentExporter::Format::TIFF, "symbol.tif"},
                       {DocumentExporter::Format::JPEG, "symbol.jpg"}};
        for (const auto &output : outputs) {
            SCOPED_TRACE(output.file);
            DocumentExporter::Options options;
            options.resolution = 300;
            // The factor is ten times the JPEG quality as a fraction, so 9.0 asks for quality 90
            // and keeps compression noise at the bar edges low.
            options.compressionFactor = 9.0;
            const QString path = dir.filePath(QString::fromLatin1(output.file));
            QString error;
            // Fatal, because decoding a file that was never written would only add a misleading
            // second failure.
            ASSERT_TRUE(DocumentExporter::exportToFile(*document, output.format, options, 0, false,
                                                       {}, path, &error))
                << error.toStdString();
            // Compared with what the reader should report, which the case holds apart from the
            // text that was encoded.
            EXPECT_EQ(decodeFile(c, path), std::optional<QByteArray>(c.decoded));
        }
    }
}

// The suffix of each test comes from the case's name, so names must be unique and made of
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Kinds, ExportBarcodeScan, ::testing::ValuesIn(lwtest::kSymbols),
                         [](const ::testing::TestParamInfo<ScanCase> &info) {
                             return std::string(info.param.name);
                         });
