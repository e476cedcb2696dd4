#pragma once
// Shared pieces of the printing tests: a label document with a per-label counter and the
// recipient's last name, a sheet layout, and poppler as the judge of the PDF written.

#include "AddressClasses.h"
#include "CADocument.h"
#include "CAPrintOperation.h"
#include "CAPrintingView.h"
#include "CATemplateFormat.h"
#include "Person.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lw {
class CFTAAddressPanel;
}

namespace printingtest {

// A command line run through the program's own entry (`labelwright` put in front of the
// arguments): its exit code and what it wrote to the error stream.
struct CommandLineRun {
    int code = -1;
    QString err;
};
CommandLineRun runCommandLine(QStringList arguments);

// A sheet layout of columns x rows labels.
struct SheetGeometry {
    int columns = 3;
    int rows = 10;
    float width = 180.0f;
    float height = 72.0f;
    float hSpace = 9.0f;
    float vSpace = 0.0f;
    float left = 18.0f;
    float top = 36.0f;
};
std::shared_ptr<lw::CATemplateFormat> makeLayout(const SheetGeometry &geometry);

// A label document of the layout's label size whose front holds a counter (label number) at
// (10, 10) and the recipient's last name at (10, 40); with `back`, the back holds a counter
// too. Pages are not turned relative to the label.
std::unique_ptr<lw::CADocument> makeDocument(const SheetGeometry &geometry, bool back = false,
                                             bool name = true, bool counter = true);

// Puts `block` (taken over) at (9, 4), 160 x 44, and an Intelligent Mail barcode at (9, 52),
// 160 x 14, on the document's first page.
void addBlockAndOneCode(lw::CADocument &document, lw::CFTAAddressPanel *block);
lw::Person personNamed(const QString &lastName);
// A person with that last name and one home address (keys of the address dictionary).
lw::Person personAt(const QString &lastName, const QVariantMap &address);

// One word of `pdftotext -bbox`, in points from the page's top left.
struct Word {
    int page = 0; // 1-based
    QString text;
    QRectF box;
};
QList<Word> pdfWords(const QString &pdf);
int pdfPageCount(const QString &pdf);
QString pdfPageSize(const QString &pdf); // "612 x 792 pts ..." as pdfinfo says
// Page `page` rasterised in grey at `dpi` without anti-aliasing.
QImage pdfPage(const QString &pdf, int page, int dpi);

// The label cell (0-based position) a point lies in, or -1.
int cellAt(const SheetGeometry &geometry, const QPointF &point);

// A test that prints views into PDF files of its own temporary folder; skipped without poppler.
class PrintToPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lw::registerAddressClasses();
        ASSERT_TRUE(m_dir.isValid());
        if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
            GTEST_SKIP() << "poppler-utils missing";
        }
    }

    // Prints and answers the PDF path (empty on failure, with the error in m_error).
    QString print(lw::CAPrintingView &view, const QString &name = QStringLiteral("out.pdf"))
    {
        const QString path = m_dir.filePath(name);
        view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view.updateDocumentMapForPrinting();
        m_error.clear();
        return lw::CAPrintOperation::printToPdf(view, path, &m_error) ? path : QString();
    }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace printingtest
