#include "CAPrintOperation.h"

#include "CAPrintingView.h"
#include "CoalescingPaintDevice.h"
#include "MissingGlyphReport.h"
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

// One pass over the view's pages; `offset` and `total` count pages across passes.
bool printPass(CAPrintingView &view, QPagedPaintDevice &device, QPainter &painter, int pages,
               int &done, int total, QString *error, const CAPrintOperation::Progress &progress)
{
    const double k = device.logicalDpiX() / 72.0;
    const QRectF paper = view.printRect();
    for (int page = 1; page <= pages; ++page) {
        if (done > 0 && !device.newPage()) {
            setErrorPrintOperation(error, QStringLiteral("The output refused a new page."));
            return false;
        }
        const QRectF bounds = view.rectForPage(page);
        const QPointF location = view.locationOfPrintRect(bounds);
        painter.save();
        painter.resetTransform();
        painter.scale(k, k);
        painter.translate(location);
        if (bounds.width() > 0.0 && bounds.height() > 0.0) {
            painter.scale(paper.width() / bounds.width(), paper.height() / bounds.height());
        }
        painter.setClipRect(bounds, Qt::ReplaceClip);
        view.drawPage(&painter, page);
        painter.restore();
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

} // namespace

bool CAPrintOperation::printToDevice(CAPrintingView &view, QPagedPaintDevice &device,
                                     QString *error, const Progress &progress, Passes passes,
                                     int copies)
{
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
    QPainter painter;
    if (!painter.begin(&front)) {
        setErrorPrintOperation(error, QStringLiteral("The output cannot be opened for printing."));
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    view.prepareLabelsOnThreads(front);
    const bool both = twoPasses && passes == Passes::Both;
    const int total = (both ? 2 * pages : pages) * copies;
    int done = 0;
    bool ok = true;
    // Copies of a file are whole sets, one after the other, as a printer collates them.
    for (int copy = 0; ok && copy < copies; ++copy) {
        view.setBackSidePrinting(twoPasses && passes == Passes::BackOnly);
        ok = printPass(view, device, painter, pages, done, total, error, progress);
        view.setBackSidePrinting(false);
        if (ok && both) {
            view.setBackSidePrinting(true);
            ok = printPass(view, device, painter, pages, done, total, error, progress);
            view.setBackSidePrinting(false);
        }
    }
    painter.end();
    view.releaseAppliedPerson();
    if (ok) {
        view.storeOneCodeSerialNumber();
    }
    return ok;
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
        QPdfWriter writer(&file);
        writer.setResolution(outputResolution());
        writer.setCreator(QStringLiteral("Labelwright"));
        writer.setTitle(QFileInfo(path).completeBaseName());
        ok = printToDevice(view, writer, error, progress, Passes::Both, copies);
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
