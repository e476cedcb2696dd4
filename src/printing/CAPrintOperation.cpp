#include "CAPrintOperation.h"

#include "CAPrintingView.h"
#include "CoalescingPaintDevice.h"
#include "DrawingRecorder.h"
#include "FTModelHooks.h"
#include "MissingGlyphReport.h"
#include "PdfPageWriters.h"
#include "WriteFailure.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

#include <cmath>

#include <cerrno>

namespace lw {

namespace {

// The recorded label images resolve their fonts for the device they are replayed on: output
// at the recording resolution keeps text at its size. Positions stay exact (PDF coordinates
// are written as real numbers).
int outputResolution()
{
    return QPicture().logicalDpiX();
}

void setErrorPrintOperation(QString *error, const QString &text)
{
    if (error) {
        *error = text;
    }
}

bool setupPage(QPagedPaintDevice &device, const QSizeF &paper)
{
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!size.isValid()) {
        return false;
    }
    QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    if (device.setPageLayout(layout)) {
        return true;
    }
    // A printer refuses margins narrower than it can print (a CUPS queue's imageable area):
    // the paper alone, its margins kept. The labels are still placed from the paper's corner
    // (full-page mode), as on a file. A printer knows a wide paper (an envelope) by its
    // upright name only: that paper, printed across.
    QPageSize paperSize = size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (paper.width() > paper.height()) {
        const QPageSize upright(paper.transposed(), QPageSize::Point, QString(),
                                QPageSize::ExactMatch);
        if (upright.isValid() && upright.id() != QPageSize::Custom) {
            paperSize = upright;
            orientation = QPageLayout::Landscape;
        }
    }
    if (!device.setPageSize(paperSize)) {
        return false;
    }
    QPageLayout kept = device.pageLayout();
    kept.setMode(QPageLayout::FullPageMode);
    kept.setOrientation(orientation);
    return device.setPageLayout(kept) &&
           device.pageLayout().fullRect(QPageLayout::Point).size() == size.size(QPageSize::Point);
}

// Where the pages go: straight onto the device, or recorded and handed to PDF writers on
// threads of their own.
class PageOutput
{
public:
    virtual ~PageOutput() = default;
    // The painter for the next page, null when the output refused it.
    virtual QPainter *beginPage() = 0;
    virtual void endPage() = 0;
};

class DeviceOutput final : public PageOutput
{
public:
    DeviceOutput(QPagedPaintDevice &device, QPainter &painter) : m_device(device), m_painter(painter) {}

    QPainter *beginPage() override
    {
        if (m_started && !m_device.newPage()) {
            return nullptr;
        }
        m_started = true;
        return &m_painter;
    }
    void endPage() override {}

private:
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    bool m_started = false;
};

class SplitPdfOutput final : public PageOutput
{
public:
    // The page's recording holds its labels as the view leaves them: drawings the page's writer
    // makes (drawLabelsOnPageWriters) or workers' recordings, replayed there with fonts of its
    // own.
    SplitPdfOutput(const QPaintDevice &device, PdfPageWriters &writers)
        : m_writers(writers), m_recorder(PaintDeviceProfile::of(device))
    {
    }

    QPainter *beginPage() override
    {
        if (!m_painter.begin(&m_recorder)) {
            return nullptr;
        }
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        return &m_painter;
    }
    void endPage() override
    {
        m_painter.end();
        m_writers.addPage(m_recorder.take());
    }

private:
    PdfPageWriters &m_writers;
    DrawingRecorder m_recorder;
    QPainter m_painter;
};

// The run's copy back to the document's own recipient; like the labels, nothing a window shows.
void releaseCopy(CAPrintingView &view)
{
    const FTModelHooks::DetachedScope detached;
    view.releaseAppliedPerson();
}

// One pass over the view's pages; `offset` and `total` count pages across passes.
bool printPass(CAPrintingView &view, const QPaintDevice &device, PageOutput &output, int pages,
               int &done, int total, QString *error, const CAPrintOperation::Progress &progress)
{
    const double k = device.logicalDpiX() / 72.0;
    const QRectF paper = view.printRect();
    for (int page = 1; page <= pages; ++page) {
        QPainter *painter = output.beginPage();
        if (!painter) {
            setErrorPrintOperation(error, QStringLiteral("The output refused a new page."));
            return false;
        }
        const QRectF bounds = view.rectForPage(page);
        const QPointF location = view.locationOfPrintRect(bounds);
        painter->save();
        painter->resetTransform();
        painter->scale(k, k);
        painter->translate(location);
        if (bounds.width() > 0.0 && bounds.height() > 0.0) {
            painter->scale(paper.width() / bounds.width(), paper.height() / bounds.height());
        }
        painter->setClipRect(bounds, Qt::ReplaceClip);
        {
            // The labels merged here belong to the run's copy, which no window shows.
            const FTModelHooks::DetachedScope detached;
            view.drawPage(painter, page);
        }
        painter->restore();
        output.endPage();
        ++done;
        if (!view.errorString().isEmpty()) {
            setErrorPrintOperation(error, view.errorString());
            return false;
        }
        if (progress && !progress(done, total)) {
            setErrorPrintOperation(error, QStringLiteral("Printing was cancelled."));
            return false;
        }
    }
    return true;
}

// The print run onto the device, or, given `split` (the device is then a QPdfWriter nothing
// has painted on yet), into `split`'s file when the labels are prepared on worker threads.
bool printView(CAPrintingView &view, QPagedPaintDevice &device, QString *error,
               const CAPrintOperation::Progress &progress, CAPrintOperation::Passes passes,
               int copies, QIODevice *split, PdfPageWriters::Setup splitSetup)
{
    using Passes = CAPrintOperation::Passes;
    copies = std::max(copies, 1);
    // Characters no installed font has are told once per run, not once per label.
    const MissingGlyphReport glyphs(true);
    if (!view.isReadyDocumentMap()) {
        view.updateDocumentMapForPrinting();
    }
    if (!view.errorString().isEmpty()) {
        setErrorPrintOperation(error, view.errorString());
        return false;
    }
    const bool twoPasses = view.printSide() == CAPrintingView::kSideBoth;
    view.setBackSidePrinting(false);
    const int pages = view.pageCount();
    if (pages <= 0) {
        setErrorPrintOperation(error, view.errorString().isEmpty()
                            ? QStringLiteral("There is nothing to print.")
                            : view.errorString());
        return false;
    }
    if (!setupPage(device, view.printRect().size())) {
        setErrorPrintOperation(error, QStringLiteral("The paper size cannot be set up."));
        return false;
    }
    // The views save, restore and clip per object; the device in front passes on to the output
    // only the state changes that something is drawn with.
    CoalescingPaintDevice front(&device);
    const bool both = twoPasses && passes == Passes::Both;
    const int total = (both ? 2 * pages : pages) * copies;
    // Into a file, PDF writers of their own take the PDF engine and its compression off the
    // print thread, and draw the labels of their pages themselves; elsewhere workers prepare
    // the labels, which the print thread replays onto the device.
    const int labelWriters = split && total > 1 ? view.drawLabelsOnPageWriters() : 0;
    if (labelWriters == 0) {
        view.prepareLabelsOnThreads(front);
    }
    std::unique_ptr<PdfPageWriters> writers;
    std::unique_ptr<PageOutput> output;
    QPainter painter;
    if (labelWriters > 0) {
        splitSetup.paper = view.printRect().size();
        writers = std::make_unique<PdfPageWriters>(std::min(labelWriters, total), splitSetup);
        output = std::make_unique<SplitPdfOutput>(front, *writers);
    } else {
        if (!painter.begin(&front)) {
            releaseCopy(view);
            setErrorPrintOperation(error, QStringLiteral("The output cannot be opened for printing."));
            return false;
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        output = std::make_unique<DeviceOutput>(device, painter);
    }
    int done = 0;
    bool ok = true;
    // Copies of a file are whole sets, one after the other, as a printer collates them.
    for (int copy = 0; ok && copy < copies; ++copy) {
        view.setBackSidePrinting(twoPasses && passes == Passes::BackOnly);
        ok = printPass(view, front, *output, pages, done, total, error, progress);
        view.setBackSidePrinting(false);
        if (ok && both) {
            view.setBackSidePrinting(true);
            ok = printPass(view, front, *output, pages, done, total, error, progress);
            view.setBackSidePrinting(false);
        }
    }
    output.reset();
    if (painter.isActive()) {
        painter.end();
    }
    releaseCopy(view);
    if (ok && writers) {
        ok = writers->finish(*split, error);
    }
    writers.reset(); // the writers are done with the labels
    if (!view.endLabelsOnPageWriters() && ok) {
        setErrorPrintOperation(error, view.errorString());
        ok = false;
    }
    if (ok) {
        view.storeOneCodeSerialNumber();
    }
    return ok;
}

} // namespace

bool CAPrintOperation::printToDevice(CAPrintingView &view, QPagedPaintDevice &device,
                                     QString *error, const Progress &progress, Passes passes,
                                     int copies)
{
    return printView(view, device, error, progress, passes, copies, nullptr, {});
}

bool CAPrintOperation::printToPdf(CAPrintingView &view, const QString &path, QString *error,
                                  const Progress &progress, int copies)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setErrorPrintOperation(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    bool ok = false;
    {
        PdfPageWriters::Setup setup;
        setup.resolution = outputResolution();
        setup.creator = QStringLiteral("Labelwright");
        setup.title = QFileInfo(path).completeBaseName();
        // Nothing is painted on this writer when the pages go through writers of their own:
        // it then writes nothing, and the joined pages go into the file instead.
        QPdfWriter writer(&file);
        writer.setResolution(setup.resolution);
        writer.setCreator(setup.creator);
        writer.setTitle(setup.title);
        ok = printView(view, writer, error, progress, Passes::Both, copies, &file, setup);
    }
    // QSaveFile::commit() can report success after a failed buffered write: flush first. The
    // writer does not tell failed writes; the file keeps them until commit() closes it.
    errno = 0;
    if (!ok || !file.flush() || file.error() != QFileDevice::NoError) {
        if (ok) {
            setErrorPrintOperation(error, QStringLiteral("Cannot write \"%1\": %2")
                                .arg(path, writeFailureReason(file, errno)));
        }
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        setErrorPrintOperation(error, QStringLiteral("Cannot write \"%1\": %2")
                            .arg(path, writeFailureReason(file, errno)));
        return false;
    }
    return true;
}

bool CAPrintOperation::printToConfiguredPrinter(CAPrintingView &view, QPrinter &printer,
                                                QString *error, const Progress &progress,
                                                Passes passes)
{
    printer.setResolution(outputResolution());
    printer.setFullPage(true);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        view.printInfo().printerName = printer.printerName();
    }
    return printToDevice(view, printer, error, progress, passes);
}

bool CAPrintOperation::printToPrinter(CAPrintingView &view, const QString &printerName,
                                      QString *error, const Progress &progress, Passes passes)
{
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        setErrorPrintOperation(error, printerName.isEmpty()
                            ? QStringLiteral("No printer is set up.")
                            : QStringLiteral("Unknown printer \"%1\".").arg(printerName));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setResolution(outputResolution());
    printer.setFullPage(true);
    printer.setCopyCount(1);
    view.printInfo().printerName = info.printerName();
    return printToDevice(view, printer, error, progress, passes);
}

} // namespace lw
